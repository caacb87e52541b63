"""Trades in the town server between two citizens, one of whom may be server-driven (a citizen
joined with /_control/join whose messages the tests send with /_control/act):
    tradeAsk {id}            "tradeAsked" {from: {id, name}} to the asked citizen's sessions
    tradeAnswer {from, yes}  yes: a trade opens with "v" 1 and both get "trade"
    tradeOffer {offer}       replaces the sender's side, clears both ticks, moves "v"
    tradeReady {v, ready}    a "v" other than the trade's is stale and ignored; with both ticked
                             the things move between the inventories and both get "tradeDone"
                             {with} and their "inventory" (held back while "holdDone" is set)
    tradeCancel              both get "tradeClosed" {why}
Control "trade": {holdDone?: bool, release?: true} answers {trades, done}; "release" completes a
held-back trade."""
import importlib.util
import os

_spec = importlib.util.spec_from_file_location(
    "town_feature_bag_for_trade", os.path.join(os.path.dirname(os.path.abspath(__file__)), "bag.py"))
bag = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(bag)

EMPTY = {"materials": {}, "pieces": [], "clothes": [], "pets": [], "coins": 0, "tb": 0}


def reset(town):
    town.trade = {"next": 1, "open": [], "holdDone": False, "held": None, "done": []}


def state(town):
    if not hasattr(town, "trade"):
        reset(town)
    return town.trade


def account_by_id(town, value):
    if isinstance(value, bool) or not isinstance(value, (int, float)):
        return None
    return next((a for a in town.accounts.values() if a["id"] == int(value)), None)


def sessions_of(town, name):
    return [s for s in town.sessions.values() if s.name.lower() == name.lower() and not s.closing]


def trade_of(town, name):
    return next((t for t in state(town)["open"] if name.lower() in (t["a"].lower(), t["b"].lower())),
                None)


def record(town, t, me):
    other = t["b"] if t["a"].lower() == me.lower() else t["a"]
    acc = town.accounts.get(other.lower(), {})
    return {"t": "trade", "id": t["id"], "with": {"id": acc.get("id", 0), "name": other},
            "mine": t["offers"][me.lower()], "theirs": t["offers"][other.lower()],
            "ready": [t["ready"][me.lower()], t["ready"][other.lower()]], "v": t["v"]}


def tell(town, t):
    for name in (t["a"], t["b"]):
        for s in sessions_of(town, name):
            town.queue_to(s, [record(town, t, name)])


def clean(offer):
    side = dict(EMPTY)
    if isinstance(offer, dict):
        mats = offer.get("materials")
        if isinstance(mats, dict):
            side["materials"] = {k: v for k, v in mats.items()
                                 if isinstance(v, int) and not isinstance(v, bool) and v > 0}
        for key in ("coins", "tb"):
            v = offer.get(key)
            side[key] = v if isinstance(v, int) and not isinstance(v, bool) and v >= 0 else 0
    return side


def complete(town, t):
    a, b = t["a"], t["b"]
    for giver, taker in ((a, b), (b, a)):
        gi, ti = bag.inventory_of(town, giver), bag.inventory_of(town, taker)
        for item, n in t["offers"][giver.lower()]["materials"].items():
            have = gi["materials"].get(item, 0)
            moved = min(have, n)
            gi["materials"][item] = have - moved
            if gi["materials"][item] == 0:
                del gi["materials"][item]
            ti["materials"][item] = ti["materials"].get(item, 0) + moved
    state(town)["open"].remove(t)
    state(town)["done"].append(t["id"])
    for me, other in ((a, b), (b, a)):
        for s in sessions_of(town, me):
            town.queue_to(s, [{"t": "tradeDone", "with": other}, bag.inventory_of(town, me)])


def control(town, what, req):
    if what != "trade":
        return None
    st = state(town)
    if "holdDone" in req:
        st["holdDone"] = bool(req["holdDone"])
    if req.get("release") and st["held"] is not None:
        held, st["held"] = st["held"], None
        if held in st["open"]:
            complete(town, held)
    return 200, {"trades": st["open"], "done": st["done"]}


def react(town, session, msg, account):
    t = msg.get("t")
    if t not in ("tradeAsk", "tradeAnswer", "tradeOffer", "tradeReady", "tradeCancel"):
        return False
    st = state(town)
    me = session.name
    if t == "tradeAsk":
        other = account_by_id(town, msg.get("id"))
        if other is not None:
            for s in sessions_of(town, other["name"]):
                town.queue_to(s, [{"t": "tradeAsked", "from": {"id": account.get("id", 0), "name": me}}])
        return True
    if t == "tradeAnswer":
        asker = account_by_id(town, msg.get("from"))
        if asker is None or msg.get("yes") is not True or trade_of(town, me) or trade_of(town, asker["name"]):
            return True
        trade = {"id": st["next"], "a": asker["name"], "b": me, "v": 1,
                 "offers": {asker["name"].lower(): dict(EMPTY), me.lower(): dict(EMPTY)},
                 "ready": {asker["name"].lower(): False, me.lower(): False}}
        st["next"] += 1
        st["open"].append(trade)
        tell(town, trade)
        return True
    trade = trade_of(town, me)
    if trade is None:
        return True
    if t == "tradeOffer":
        trade["offers"][me.lower()] = clean(msg.get("offer"))
        trade["v"] += 1
        trade["ready"] = {k: False for k in trade["ready"]}
        tell(town, trade)
    elif t == "tradeReady":
        if msg.get("v") != trade["v"]:
            return True  # a tick for offers that have changed since
        trade["ready"][me.lower()] = msg.get("ready") is True
        tell(town, trade)
        if all(trade["ready"].values()):
            if st["holdDone"]:
                st["held"] = trade
            else:
                complete(town, trade)
    elif t == "tradeCancel":
        st["open"].remove(trade)
        for name in (trade["a"], trade["b"]):
            for s in sessions_of(town, name):
                town.queue_to(s, [{"t": "tradeClosed", "why": me + " closed the trade."}])
    return True
