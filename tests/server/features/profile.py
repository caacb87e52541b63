"""The town server's citizen cards, ribbons and clubs.

    profile {id}          -> "profile": that citizen's card with the relation to the asker
                             ("missing" for an unknown id); {npc} a townsperson's card when the
                             town has one ("ruth"), else "missing"
    card                  -> "card": the asker's editable card with its option lists
                             ("stars" banner and "gold" frame locked)
    cardSave {...}        stores the card's members; no answer
    ribbons               -> "ribbons" {rank, count, live, pinsMax, pins, earned, progress, stats}
    pinRibbon {slot, ribbon}, unpinRibbon {slot}
                          change the pins (earned ribbons, slots below pinsMax); -> "ribbons"
    clubMine, clubs {q?}, club {id}
                          -> "clubMine", "clubList", "clubPage"
    clubJoin, clubAnswer, clubStart, clubReport, clubRole, clubKick, clubDecide, clubLeave,
    clubDisband           each applied as far as the asker may, then answered by "clubMine"
                          and "clubPage" (of the club concerned, else the asker's)

A citizen's ribbons start from the account's "ribbons" member ({earned, pinsMax, pins, rank});
without it nothing is earned and no slot is open. Two clubs exist from the start: "Pond Owls"
(open) and "Knit Circle" (invite only).
"""
import copy

LIVE = ["r-walk", "r-fish", "r-hall", "r-chat", "r-odd"]
STATS = {"r-fish": {"n": 12}, "r-walk": {"pct": 40.5}, "r-odd": {"few": True}}
SINCE = 1700000000000
OWL = "0" * 34 + "77" + "0" * 12 + "7777" * 2 + "0" * 200
OWL = (OWL + "0" * 256)[:256]
PEOPLE = {"ruth": {"character": "ruth", "name": "Ruth", "group": "Library", "role": "Librarian",
                   "where": "The library", "bio": "Reads every book twice."}}
CARD = {"bio": "", "status": "", "layout": "classic", "banner": "meadow", "accent": "green",
        "frame": "round", "pronouns": "", "show": {}, "ribbonsAll": "everyone"}
OPTIONS = {
    "layouts": [{"id": "classic", "name": "Classic"}, {"id": "wide", "name": "Wide"},
                {"id": "showcase", "name": "Showcase"}],
    "banners": [{"id": b, "name": b.title(), "open": b != "stars"} for b in
                ["meadow", "stripes", "dots", "checks", "waves", "sunburst", "stars", "ties"]],
    "accents": [{"id": "green", "colour": "#17b566"}, {"id": "rose", "colour": "#e0507a"},
                {"id": "gold", "colour": "#e3b341"}],
    "frames": [{"id": f, "name": f.title(), "open": f != "gold"} for f in
               ["round", "tag", "leaf", "snow", "paw", "gold", "club"]],
}


def reset(town):
    town.cards = {}        # lower name -> card members
    town.ribbon_state = {}  # lower name -> {earned, pins, pinsMax, rank}
    town.clubs = [
        {"id": 1, "name": "Pond Owls", "motto": "Hoot at the pond", "emblem": OWL,
         "back": "round", "joinRule": "open", "status": "open", "cap": 20,
         "members": [["@dot", "president", 901, "Dot"]], "requests": [], "pins": ["r-fish"],
         "ribbons": ["r-fish"]},
        {"id": 2, "name": "Knit Circle", "motto": "Purl two", "emblem": "3" * 256,
         "back": "shield", "joinRule": "invite", "status": "open", "cap": 8,
         "members": [["@kim", "president", 902, "Kim"]], "requests": [], "pins": [],
         "ribbons": []}]
    town.next_club = 3


def ribbons_of(town, who, account):
    if who not in town.ribbon_state:
        start = copy.deepcopy(account.get("ribbons") or {})
        town.ribbon_state[who] = {"earned": start.get("earned", {}),
                                  "pins": start.get("pins", []),
                                  "pinsMax": start.get("pinsMax", 0),
                                  "rank": start.get("rank", 0)}
    return town.ribbon_state[who]


def ribbons_message(town, who, account):
    r = ribbons_of(town, who, account)
    progress = {"r-walk": [250, 1000]} if "r-walk" not in r["earned"] else {}
    return {"t": "ribbons", "rank": r["rank"], "count": len(r["earned"]), "live": LIVE,
            "pinsMax": r["pinsMax"], "pins": r["pins"], "earned": r["earned"],
            "progress": progress, "stats": STATS}


def club_of(town, who):
    for c in town.clubs:
        for m in c["members"]:
            if m[0] == who:
                return c, m[1]
    return None, ""


def club_record(town, c, who):
    role = next((m[1] for m in c["members"] if m[0] == who), "")
    pres = next((m for m in c["members"] if m[1] == "president"), None)
    rec = {k: c[k] for k in ("id", "name", "motto", "emblem", "back", "joinRule", "status",
                             "cap", "pins", "ribbons")}
    rec.update({"members": len(c["members"]), "myRole": role,
                "president": {"name": pres[3]} if pres else None,
                "people": [{"id": m[2], "name": m[3], "role": m[1]} for m in c["members"]],
                "requests": [{"id": r[1], "name": r[2]} for r in c["requests"]]
                if role in ("president", "vp") else []})
    return rec


def club_mine(town, who):
    mine, _ = club_of(town, who)
    return {"t": "clubMine", "club": club_record(town, mine, who) if mine else None,
            "invites": [], "asked": [{"id": c["id"]} for c in town.clubs
                                     if any(r[0] == who for r in c["requests"])],
            "declined": None}


def find_club(town, value):
    return next((c for c in town.clubs if not isinstance(value, bool) and c["id"] == value), None)


def card_record(town, session, a):
    me = session.name.lower()
    who = a["name"].lower()
    card = dict(CARD, **town.cards.get(who, {}))
    rel = "none"
    if frozenset((me, who)) in getattr(town, "friendships", set()):
        rel = "friends"
    elif (me, who) in getattr(town, "friend_asks", []):
        rel = "asked"
    elif (who, me) in getattr(town, "friend_asks", []):
        rel = "asked-you"
    r = ribbons_of(town, who, a)
    friends = sum(1 for p in getattr(town, "friendships", set()) if who in p)
    online = any(s.name.lower() == who and s.map is not None and not s.closing
                 for s in town.sessions.values())
    hidden = who != me and (card["ribbonsAll"] == "me" or
                            (card["ribbonsAll"] == "friends" and rel != "friends"))
    out = {"t": "profile", "id": a["id"], "name": a["name"], "relation": rel,
           "look": a.get("look"), "title": "Citizen", "since": SINCE, "friendsCount": friends,
           "mutual": 0, "presence": {"online": online},
           "ribbons": [p for p in r["pins"] if p], "count": len(r["earned"]),
           "total": len(LIVE), "allHidden": hidden, "pets": []}
    if not hidden:
        out["all"] = r["earned"]
    out.update({k: card[k] for k in ("bio", "status", "layout", "banner", "accent", "frame",
                                     "pronouns", "show")})
    club, role = club_of(town, who)
    if club:
        out["club"] = {"name": club["name"], "role": role, "emblem": club["emblem"],
                       "back": club["back"]}
    return out


def club_intent(town, session, msg, who, account):
    t = msg.get("t")
    mine, role = club_of(town, who)
    target = find_club(town, msg.get("id") if "id" in msg else msg.get("club")) or mine
    me_rec = [who, "member", account.get("id", 0), session.name]
    if t == "clubJoin" and target and not mine and len(target["members"]) < target["cap"]:
        if target["joinRule"] == "open":
            target["members"].append(me_rec)
        elif target["joinRule"] != "invite" and not any(r[0] == who for r in target["requests"]):
            target["requests"].append([who, account.get("id", 0), session.name])
    elif t == "clubStart" and not mine and all(isinstance(msg.get(k), str) for k in
                                               ("name", "motto", "joinRule", "emblem", "back")):
        target = {"id": town.next_club, "name": msg["name"], "motto": msg["motto"],
                  "emblem": msg["emblem"], "back": msg["back"], "joinRule": msg["joinRule"],
                  "status": "pending", "cap": 20, "members": [[who, "president",
                                                               account.get("id", 0),
                                                               session.name]],
                  "requests": [], "pins": [], "ribbons": []}
        town.next_club += 1
        town.clubs.append(target)
    elif t == "clubLeave" and mine:
        mine["members"] = [m for m in mine["members"] if m[0] != who]
        if not mine["members"]:
            town.clubs.remove(mine)
        target = None
    elif t == "clubDisband" and mine is target and role == "president":
        town.clubs.remove(mine)
        target = None
    elif t in ("clubRole", "clubKick", "clubDecide") and mine is target and \
            role in ("president", "vp"):
        user = msg.get("user")
        member = next((m for m in mine["members"] if m[2] == user), None)
        if t == "clubRole" and role == "president" and member and member[1] != "president" \
                and msg.get("role") in ("vp", "member"):
            member[1] = msg["role"]
        if t == "clubKick" and member and member[0] != who and \
                (role == "president" or member[1] == "member"):
            mine["members"].remove(member)
        if t == "clubDecide":
            req = next((r for r in mine["requests"] if r[1] == user), None)
            if req:
                mine["requests"].remove(req)
                if msg.get("yes") is True:
                    mine["members"].append([req[0], "member", req[1], req[2]])
    page = target or club_of(town, who)[0]
    town.queue_to(session, [club_mine(town, who),
                            {"t": "clubPage", "club": club_record(town, page, who) if page else None}])


def react(town, session, msg, account):
    t = msg.get("t")
    who = session.name.lower()
    if t == "profile":
        if "npc" in msg:
            npc = PEOPLE.get(msg.get("npc"))
            town.queue_to(session, [dict(npc, t="profile", relation="character") if npc else
                                    {"t": "profile", "character": msg.get("npc"), "missing": True}])
            return True
        a = next((x for x in town.accounts.values()
                  if not isinstance(msg.get("id"), bool) and x["id"] == msg.get("id")), None)
        town.queue_to(session, [card_record(town, session, a) if a else
                                {"t": "profile", "id": msg.get("id"), "missing": True}])
        return True
    if t == "card":
        town.queue_to(session, [dict(CARD, **town.cards.get(who, {}), t="card", **OPTIONS)])
        return True
    if t == "cardSave":
        town.cards[who] = {k: msg[k] for k in CARD if k in msg}
        return True
    if t == "ribbons":
        town.queue_to(session, [ribbons_message(town, who, account)])
        return True
    if t in ("pinRibbon", "unpinRibbon"):
        r = ribbons_of(town, who, account)
        slot = msg.get("slot")
        if isinstance(slot, int) and not isinstance(slot, bool) and 0 <= slot < r["pinsMax"]:
            r["pins"] += [""] * (slot + 1 - len(r["pins"]))
            if t == "unpinRibbon":
                r["pins"][slot] = ""
            elif msg.get("ribbon") in r["earned"]:
                r["pins"][slot] = msg["ribbon"]
        town.queue_to(session, [ribbons_message(town, who, account)])
        return True
    if t == "clubMine":
        town.queue_to(session, [club_mine(town, who)])
        return True
    if t == "clubs":
        q = str(msg.get("q", "")).lower()
        town.queue_to(session, [{"t": "clubList", "clubs": [club_record(town, c, who)
                                                            for c in town.clubs
                                                            if q in c["name"].lower()]}])
        return True
    if t == "club":
        c = find_club(town, msg.get("id"))
        town.queue_to(session, [{"t": "clubPage", "club": club_record(town, c, who) if c else None}])
        return True
    if t in ("clubJoin", "clubAnswer", "clubStart", "clubReport", "clubRole", "clubKick",
             "clubDecide", "clubLeave", "clubDisband"):
        club_intent(town, session, msg, who, account)
        return True
    return False
