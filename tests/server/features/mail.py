"""The town server's mail: a mailbox per account, and the messages that read and change it.

    mailbox                  -> "mail" {letters, box, unread, blocked, open}
    read {id}                marks the letter read; "mailCount" {unread}
    unwrap {id}              opens a gift: "unwrapped" {id, item, coins}, then "mailCount"
                             {unread}
    discard {id}             removes the letter: "discarded" {id, returned}, then "mailCount"
                             {unread}; an unopened gift from a citizen goes back to its sender
    block {id}               blocks the sender of letter id; unblock {id} unblocks citizen id;
                             both answer with "mail"
    mailPrefs {open}         -> "mailPrefs" {open}
    send {to, card, stamp, text}, gift {to, coins, wrap, text, item?}
                             to an unknown name: "notice" {text}; else "sent" {to, kind} and
                             "newMail" {unread, from} to the recipient's sessions
    names {q}                -> "names" {q, names: account names starting with q when q starts
                             with "q", else the town's names starting with q}
    mailReport {id, reason}  recorded in town.mail_reports

    /_control/mail {hold: true}   a post is delivered and its "sent" waits
    /_control/mail {hold: false}  the held "sent" answers go out, in order

An account created through the account control with "mailSeed": true starts with an unread
postcard and an unopened gift from citizens, a gift from "didev" holding a cap, a city letter
and a returned gift; one signed up through the form starts with the guide's gift and the city
letter. The box number is the one "welcome" gives (1000 + the account's id), and "welcome"'s
"mail" is the box's unread count, so the HUD's mail button follows the box from the start.
"""

DAY = 86400000
T0 = 1700000000000


def reset(town):
    town.mailboxes = {}      # lower name -> {"letters": [...], "blocked": [...], "open": bool}
    town.mail_reports = []
    town.mail_next = 1000
    town.mail_hold = False
    town.mail_held = []      # (session, messages) kept while answers are held


# What the town puts in a new citizen's box: the guide's welcome gift (holding a cap) and the
# city's letter.
def welcome_mail():
    return [
        {"id": 3, "kind": "gift", "box": "city", "from": {"id": 0, "name": "Didev",
                                                       "badge": "didev"},
         "wrap": {"paper": "plain", "colour": "red", "ribbon": "gold", "bow": "bow"},
         "text": "Welcome to town!", "sent": T0 + 2 * DAY, "item": "", "coins": 0},
        {"id": 4, "kind": "letter", "box": "city", "from": {"id": 0, "name": "City Hall",
                                                         "badge": "city"},
         "text": "Welcome, citizen. Your box is ready.", "sent": T0 + 3 * DAY, "read": True},
    ]


def seed(town, account):
    m = {"letters": [], "blocked": [], "open": True}
    if account.get("mailSeed"):
        m["letters"] = [
            {"id": 1, "kind": "postcard", "box": "friends", "card": "greetings", "stamp": "peach",
             "from": {"id": 77, "name": "Mara", "badge": "",
                      "look": {"sex": "female", "hair": "bob", "hairColour": 1, "skin": 2}},
             "text": "Greetings from the beach!", "sent": T0, "read": False},
            {"id": 2, "kind": "gift", "box": "friends", "from": {"id": 78, "name": "Quill"},
             "wrap": {"paper": "dots", "colour": "blue", "ribbon": "gold", "bow": "bow"},
             "text": "For you", "sent": T0 + DAY, "item": "", "coins": 0},
            *welcome_mail(),
            {"id": 5, "kind": "gift", "box": "friends", "from": {"id": 79, "name": "Rook"},
             "returned": True, "text": "", "sent": T0 + 4 * DAY, "read": True},
        ]
    elif account.get("registered"):
        # Signed up through the form: the tour's post office chapter sends the newcomer to
        # this mail.
        m["letters"] = welcome_mail()
    return m


CONTENTS = {3: ("cap-red", 0), 2: ("", 25)}


def box_of(town, account):
    who = account["name"].lower()
    if who not in town.mailboxes:
        town.mailboxes[who] = seed(town, account)
    return town.mailboxes[who]


def unread(m):
    return sum(1 for l in m["letters"] if not l.get("read"))


def welcome_members(town, account):
    return {"mail": unread(box_of(town, account))}


def mail_message(town, account, m):
    return {"t": "mail", "letters": m["letters"], "box": town.box_number(account),
            "unread": unread(m), "blocked": m["blocked"], "open": m["open"]}


def find(m, value):
    for l in m["letters"]:
        if l["id"] == value:
            return l
    return None


def post(town, session, account, msg, kind):
    to = str(msg.get("to", "")).strip().lower()
    other = town.accounts.get(to)
    if other is None:
        town.queue_to(session, [{"t": "notice", "text": "There is no citizen by that name."}])
        return
    m = box_of(town, other)
    town.mail_next += 1
    letter = {"id": town.mail_next, "kind": kind, "box": "friends",
              "from": {"id": account["id"], "name": account["name"]},
              "text": str(msg.get("text", "")), "sent": T0, "read": False}
    if kind == "postcard":
        letter.update(card=str(msg.get("card", "")), stamp=str(msg.get("stamp", "")))
    else:
        letter.update(wrap=msg.get("wrap") or {}, item="", coins=0)
    m["letters"].append(letter)
    answer = [{"t": "sent", "to": other["name"], "kind": kind}]
    if town.mail_hold:
        town.mail_held.append((session, answer))
    else:
        town.queue_to(session, answer)
    for s in town.sessions.values():
        if s.name.lower() == to and not s.closing:
            town.queue_to(s, [{"t": "newMail", "unread": unread(m), "from": account["name"]}])


def react(town, session, msg, account):
    t = msg.get("t")
    if not account or t not in ("mailbox", "read", "unwrap", "discard", "block", "unblock",
                                    "mailPrefs", "send", "gift", "names", "mailReport"):
        return False
    if t == "send" and str(msg.get("to", "")).strip().lower() == "didev":
        return False  # a card to the guide: the tour takes it
    m = box_of(town, account)
    if t == "mailbox":
        town.queue_to(session, [mail_message(town, account, m)])
    elif t == "read":
        l = find(m, msg.get("id"))
        if l is not None:
            l["read"] = True
        town.queue_to(session, [{"t": "mailCount", "unread": unread(m)}])
    elif t == "unwrap":
        l = find(m, msg.get("id"))
        if l is not None and l["kind"] == "gift":
            item, coins = CONTENTS.get(l["id"], ("", 10))
            l.update(read=True, opened=True, item=item, coins=coins)
            town.queue_to(session, [{"t": "unwrapped", "id": l["id"], "item": item,
                                     "coins": coins},
                                    {"t": "mailCount", "unread": unread(m)}])
    elif t == "discard":
        l = find(m, msg.get("id"))
        if l is not None:
            m["letters"].remove(l)
            back = l["kind"] == "gift" and not l.get("opened") and \
                l["from"].get("id", 0) != 0 and not l.get("returned")
            town.queue_to(session, [{"t": "discarded", "id": l["id"], "returned": back},
                                    {"t": "mailCount", "unread": unread(m)}])
    elif t == "block":
        l = find(m, msg.get("id"))
        if l is not None and l["from"].get("id", 0) != 0 and \
                all(b["id"] != l["from"]["id"] for b in m["blocked"]):
            m["blocked"].append({"id": l["from"]["id"], "name": l["from"].get("name", "")})
        town.queue_to(session, [mail_message(town, account, m)])
    elif t == "unblock":
        m["blocked"] = [b for b in m["blocked"] if b["id"] != msg.get("id")]
        town.queue_to(session, [mail_message(town, account, m)])
    elif t == "mailPrefs":
        m["open"] = msg.get("open") is True
        town.queue_to(session, [{"t": "mailPrefs", "open": m["open"]}])
    elif t == "send":
        post(town, session, account, msg, "postcard")
    elif t == "gift":
        post(town, session, account, msg, "gift")
    elif t == "names":
        q = str(msg.get("q", "")).lower()
        names = [a["name"] for a in town.accounts.values() if a["name"].lower().startswith(q)] \
            if q.startswith("q") else \
            [a["name"] for a in town.accounts.values() if a["name"].lower().startswith(q)][:5]
        town.queue_to(session, [{"t": "names", "q": q, "names": names}])
    elif t == "mailReport":
        town.mail_reports.append({"id": msg.get("id"), "reason": msg.get("reason")})
    return True


def control(town, what, req):
    if what != "mail":
        return None
    if "hold" in req:
        town.mail_hold = bool(req["hold"])
        if not town.mail_hold:
            for session, messages in town.mail_held:
                town.queue_to(session, messages)
            town.mail_held = []
    return 200, {}
