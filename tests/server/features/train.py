"""The train line of the fixture town: one train state (as the real town's timetable would send
it) carried as "train" by every "map" message and broadcast as {"t":"train","train":{...}} when
a test sets it with POST /_control/train {"train": {...}} (null clears it). "trainTicket" sells
one rail ticket while the citizen holds fewer than the line's "most": it answers "trainTicket"
{bought, when} and the citizen's "inventory" with the new "railticket" count. "trainCall" is
only recorded. POST /_control/train {"goto": {"user", "map", "cell"}} takes that citizen's
session to another place of the line, as a door would."""
import os
import json

HERE = os.path.dirname(os.path.abspath(__file__))


def state(town):
    if not hasattr(town, "train_state"):
        town.train_state = None
    return town.train_state


def reset(town):
    town.train_state = None
    town.train_tickets = {}


def ticket_rules(town):
    try:
        with open(os.path.join(town.root, "shared", "train.json")) as f:
            t = json.load(f).get("ticket", {})
        return int(t.get("price", 0)), int(t.get("most", 1))
    except (OSError, ValueError, AttributeError):
        return 0, 1


def map_members(town, session, name):
    s = state(town)
    return {"train": s} if s is not None else {}


def react(town, session, msg, account):
    t = msg.get("t")
    if t == "trainTicket":
        if not hasattr(town, "train_tickets"):
            town.train_tickets = {}
        price, most = ticket_rules(town)
        key = session.name.lower()
        held = town.train_tickets.get(key, 0)
        if held < most and account.get("coins", 0) >= price:
            held += 1
            town.train_tickets[key] = held
            account["coins"] = account.get("coins", 0) - price
            town.queue_to(session, [
                {"t": "trainTicket", "bought": True, "when": "Ticket bought: the next train leaves soon."},
                {"t": "inventory", "materials": {"railticket": held}},
                {"t": "wallet", "coins": account["coins"], "tb": account.get("tb", 0)}])
        return True
    return t == "trainCall"


def control(town, what, req):
    if what != "train":
        return None
    goto = req.get("goto")
    if isinstance(goto, dict):
        moved = 0
        for s in list(town.sessions.values()):
            if s.name.lower() == str(goto.get("user", "")).lower() and not s.closing:
                town.queue_to(s, town.enter(s, str(goto.get("map", "")), goto.get("cell", [1, 1])))
                moved += 1
        return 200, {"moved": moved}
    town.train_state = req.get("train")
    for s in list(town.sessions.values()):
        if s.map is not None and not s.closing:
            town.queue_to(s, [{"t": "train", "train": town.train_state}])
    return 200, {"train": town.train_state}
