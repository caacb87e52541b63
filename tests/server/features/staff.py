"""Reports, staff tools and the police in the fixture town.

Messages from citizens:
- "report" {id, reason, line?}: recorded in town.reports; staff online get "reports" {open, about}.
- "who", "watch", "goto", "ghost", "police": staff or admins only; anyone else gets a refusing
  "notice" and nothing more.
  - "who": "who" {n, people: [{id, name, as, place, ghost, visitable}]} of the other citizens.
  - "watch" {id}: "watching" {id, name}; {id: null} stops ({id: 0, name: ""}).
  - "goto" {id}: the target's "map".
  - "ghost" {on}: "ghost" {on} to the sender, "unseen" {id, on} to the others on the map.
  - "police" {id, rule, action, fine, minutes, note}: the target gets a "ticket", or for
    "arrest" an "event" (police car, officers, an actor playing the target, "jail" {id, at})
    and, at "at", the "jail" map carrying "jail" {until, why}.
- Opening a place also brings "online" {n} once a test turned it on (the HUD's count chip would
  otherwise change the pictures of every other test).
Controls:
- "staff" {withholdJail?: bool, online?: bool}: an arrest brings no jail map when withholdJail
  is set; online turns the "online" count on opening on.
- "reports": the recorded reports."""
import threading
import time

def now_ms():
    return int(time.time() * 1000)


def reset(town):
    town.reports = []
    town.withhold_jail = False
    town.send_online = False
    town.sentences = {}


def _state(town):
    if not hasattr(town, "reports"):
        reset(town)


def _account_by_id(town, pid):
    for a in town.accounts.values():
        if a.get("id") == pid:
            return a
    return None


def _sessions_of(town, account):
    return [s for s in town.sessions.values()
            if not s.closing and account and s.name.lower() == account["name"].lower()]


def _online(town):
    return [s for s in town.sessions.values() if not s.closing]


def _refuse(town, session):
    town.queue_to(session, [{"t": "notice", "text": "Only staff can do that."}])


def _police_rules(town):
    import json
    import os
    try:
        with open(os.path.join(town.root, "shared", "game.json")) as f:
            return json.load(f).get("police", {}).get("rules", [])
    except (OSError, ValueError):
        return []


def _jail_map(town, session, until, rule, name):
    """The jail place with the sentence; lock held."""
    _state(town)
    town.sentences[session.name.lower()] = {"until": until, "why": {"rule": rule, "name": name}}
    town.queue_to(session, town.enter(session, "jail", [6, 5]))


def _arrest(town, session, target, rule, name, minutes):
    at = now_ms() + 3000
    pid = target.get("id", 0)
    ev = {"id": "arrest-%d-%d" % (pid, at), "kind": "arrest", "room": session.map or "",
          "t0": now_ms(), "t1": at + 500, "jail": {"id": pid, "at": at},
          "actors": [
              {"id": "car", "what": "car", "car": "police", "show": [now_ms(), at + 500],
               "lights": [[now_ms(), at + 500]], "keys": [[now_ms(), 60, 60, 0, "dl"]]},
              {"id": "o1", "what": "person", "npc": "haith", "show": [now_ms(), at + 500],
               "keys": [[now_ms(), 40, 60, 0, "dr"]]},
              {"id": "o2", "what": "person", "npc": "pike", "show": [now_ms(), at + 500],
               "keys": [[now_ms(), 80, 60, 0, "dl"]]},
              {"id": "me", "what": "person",
               "player": {"id": pid, "name": target["name"], "look": target.get("look") or {}},
               "show": [now_ms(), at + 500], "keys": [[now_ms(), 60, 70, 0, "dl"]]}]}
    sessions = _sessions_of(town, target)
    for s in sessions:
        town.queue_to(s, [{"t": "event", "ev": ev}])
    if town.withhold_jail:
        return
    until = at + max(1, minutes) * 60000

    def take():
        with town.lock:
            for s in sessions:
                if town.sessions.get(s.sid) is s:
                    _jail_map(town, s, until, rule, name)
    timer = threading.Timer(max(0.0, (at - now_ms()) / 1000), take)
    timer.daemon = True
    town.timers.append(timer)
    timer.start()


def _number(v, default=0):
    return int(v) if isinstance(v, (int, float)) and not isinstance(v, bool) else default


def react(town, session, msg, account):
    _state(town)
    t = msg.get("t")
    if t == "report":
        town.reports.append({"by": session.name, "id": msg.get("id"), "reason": msg.get("reason"),
                             "line": msg.get("line")})
        target = _account_by_id(town, msg.get("id"))
        about = {"kind": "chat" if msg.get("line") else "report", "by": session.name,
                 "about": target["name"] if target else "someone", "reason": msg.get("reason")}
        for s in _online(town):
            a = town.accounts.get(s.name.lower(), {})
            if a.get("staff") or a.get("admin"):
                town.queue_to(s, [{"t": "reports", "open": len(town.reports), "about": about}])
        return True
    if t not in ("who", "watch", "goto", "ghost", "police"):
        return False
    if not (account.get("staff") or account.get("admin")):
        _refuse(town, session)
        return True
    if t == "who":
        people = []
        for s in _online(town):
            if s is session:
                continue
            a = town.accounts.get(s.name.lower(), {})
            people.append({"id": a.get("id", 0), "name": s.name, "as": "",
                           "place": s.map or "", "ghost": bool(getattr(s, "ghost", False)),
                           "visitable": s.map is not None})
        town.queue_to(session, [{"t": "who", "n": len(_online(town)), "people": people}])
    elif t == "watch":
        target = _account_by_id(town, msg.get("id"))
        town.queue_to(session, [{"t": "watching", "id": target["id"] if target else 0,
                                 "name": target["name"] if target else ""}])
    elif t == "goto":
        target = _account_by_id(town, msg.get("id"))
        there = [s for s in _sessions_of(town, target) if s.map is not None]
        if there:
            town.queue_to(session, town.enter(session, there[0].map, list(there[0].cell)))
    elif t == "ghost":
        on = bool(msg.get("on"))
        session.ghost = on
        town.queue_to(session, [{"t": "ghost", "on": on}])
        for s in town.around(session):
            town.queue_to(s, [{"t": "unseen", "id": account.get("id", 0), "on": on}])
    elif t == "police":
        target = _account_by_id(town, msg.get("id"))
        if target is None:
            return True
        rules = _police_rules(town)
        rule = _number(msg.get("rule"))
        name = rules[rule].get("name", "") if 0 <= rule < len(rules) else ""
        if msg.get("action") == "arrest":
            _arrest(town, session, target, rule + 1, name, _number(msg.get("minutes")))
        else:
            fine = _number(msg.get("fine"))
            paid = min(fine, target.get("coins", 0))
            target["coins"] = target.get("coins", 0) - paid
            for s in _sessions_of(town, target):
                town.queue_to(s, [{"t": "ticket", "rule": rule + 1, "fine": fine, "paid": paid,
                                   "name": name, "note": str(msg.get("note", ""))}])
    return True


def map_members(town, session, name):
    _state(town)
    sentence = town.sentences.get(session.name.lower())
    if name == "jail" and sentence and sentence["until"] > now_ms():
        return {"jail": sentence}
    return {}


def enter(town, session, name):
    _state(town)
    if not town.send_online:
        return []
    return [{"t": "online", "n": len([s for s in town.sessions.values() if not s.closing])}]


def control(town, what, req):
    _state(town)
    if what == "staff":
        town.withhold_jail = bool(req.get("withholdJail"))
        town.send_online = bool(req.get("online"))
        return 200, {}
    if what == "reports":
        return 200, {"reports": list(town.reports)}
    return None
