"""The wardrobe on the town server.

    look {look}     the account's look becomes it; "look" {id, look} goes to the map
    buy {item}      a catalogue piece with a price: refused with a "notice" when the account
                    has too few coins or TamberBucks or owns it already; else the price is
                    taken and "wallet", "owned" and "bought" {item} answer
    wear {outfit}   every piece named must be owned (or unpriced and open to all); the look's
                    outfit becomes it and "look" goes to the map, else a "notice"
"""
import json
import os

SLOTS = ["top", "bottom", "shoes", "hat", "glasses", "extra", "bag"]


def catalogue(town):
    with open(os.path.join(town.root, "shared", "looks.json")) as f:
        return {i.get("id"): i for i in json.load(f).get("items", []) if isinstance(i, dict)}


def wearable(item, owned):
    if item is None:
        return False
    if item.get("id") in owned:
        return True
    return item.get("price") is None and not item.get("only")


def send_look(town, session, account):
    pid = town.person(session)["id"] if session.map is not None else account["id"]
    message = [{"t": "look", "id": pid, "look": account.get("look")}]
    if session.map is not None:
        town.to_map(session, message)
    else:
        town.queue_to(session, message)


def react(town, session, msg, account):
    kind = msg.get("t")
    if kind not in ("look", "buy", "wear") or not account:
        return False
    if kind == "look":
        if isinstance(msg.get("look"), dict):
            account["look"] = msg["look"]
            send_look(town, session, account)
        return True
    items = catalogue(town)
    if kind == "buy":
        item = items.get(msg.get("item"))
        price = (item or {}).get("price")
        if not isinstance(price, dict) or item["id"] in account["owned"]:
            town.queue_to(session, [{"t": "notice", "text": "That isn't for sale."}])
            return True
        coins, tb = int(price.get("coins") or 0), int(price.get("tb") or 0)
        if account["coins"] < coins or account["tb"] < tb:
            town.queue_to(session, [{"t": "notice", "text": "Not enough money."}])
            return True
        account["coins"] -= coins
        account["tb"] -= tb
        account["owned"].append(item["id"])
        town.queue_to(session, [{"t": "wallet", "coins": account["coins"], "tb": account["tb"]},
                                {"t": "owned", "items": list(account["owned"])},
                                {"t": "bought", "item": item["id"]}])
        return True
    outfit = msg.get("outfit")
    if not isinstance(outfit, dict):
        return True
    worn = {s: outfit.get(s) for s in SLOTS if isinstance(outfit.get(s), str) and outfit.get(s)}
    if not all(wearable(items.get(i), account["owned"]) for i in worn.values()):
        town.queue_to(session, [{"t": "notice", "text": "You can only wear what you own."}])
        return True
    look = dict(account.get("look") or {})
    look["outfit"] = worn
    account["look"] = look
    send_look(town, session, account)
    return True
