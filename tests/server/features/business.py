"""The town server's businesses: each citizen's business record with their job and offers, one
player-run shop on the map "shop" and the town's lots.

    business                      -> "business" {b, job, offers} of the sender
    businessRequest {kind, name, plan, agree}
                                  the sender's record becomes {status "request", kind, name, plan}
                                  (the client asks "business" after it)
    voucherApply {why, rules}     with a reason and the rules ticked: status "voucher"
    shopOpen {open}, shopSweep, shopCollect, shopStock {good, n}, shopPrice {good|item|service,
    price}, shopStyle, shopRename, shopFront, catalogueAdd, catalogueRemove, shopGiveUp
                                  change the shop; everyone on "shop" gets "shop" {shop} with
                                  their own role
    staffOffer {name, title, wage, perms}
                                  a team entry "offered" and an offer in that citizen's record
    staffEdit {id, title, wage, perms}, staffFire {id}
    staffAnswer {id, accept, block}
                                  the offer goes; accepted, the entry is "active" and the job
                                  is the citizen's
    staffQuit {id}                the job and its team entry go
    shopBuy {good}                one of that good leaves the stock of an open shop
    barberCut {hair, hairColour, facial}
                                  the sender's look takes the cut ("look" to the map), then
                                  "shop"

Entering "shop" carries "shop" (the sender's view of it: "role" owner, employee or visitor, and
"me" while employed) and a "home" record of a shop interior with a counter placed at [5, 3]
(serving [5, 4]); every "map" carries "lots" once set.

/_control/business {user?, b?, job?, offers?, shop?, lots?, furnished?} sets a citizen's record
members, the shop (null: no shop) and the lots (pushed as "lots" to everyone online);
"furnished" false leaves the shop's "home" record out, so the map's own displays serve.
"""
import copy

COUNTER = {"id": 1, "item": "counter", "cell": [5, 3], "rot": 0}
MAX_STOCK = 40


def reset(town):
    town.biz_records = {}  # citizen name (lower case) -> {b, job, offers}
    town.biz_shop = None
    town.biz_lots = None
    town.biz_next = 100
    town.biz_furnished = True


def record(town, name):
    return town.biz_records.setdefault(name.lower(), {"b": None, "job": None, "offers": []})


def account_id(town, name):
    return town.accounts.get(name.lower(), {}).get("id", 0)


def shop_for(town, session):
    shop = town.biz_shop
    if shop is None:
        return None
    view = copy.deepcopy(shop)
    pid = account_id(town, session.name)
    me = next((e for e in shop.get("team", []) if e.get("status") == "active" and
               e.get("name", "").lower() == session.name.lower()), None)
    if shop.get("owner") == pid:
        view["role"] = "owner"
    elif me is not None:
        view["role"] = "employee"
        view["me"] = copy.deepcopy(me)
    else:
        view["role"] = "visitor"
    return view


def tell_shop(town):
    for s in list(town.sessions.values()):
        if s.map == "shop":
            town.queue_to(s, [{"t": "shop", "shop": shop_for(town, s)}])


def control(town, what, req):
    if what != "business":
        return None
    if req.get("user"):
        rec = record(town, str(req["user"]))
        for key in ("b", "job", "offers"):
            if key in req:
                rec[key] = req[key]
    if "shop" in req:
        town.biz_shop = req["shop"]
    if "furnished" in req:
        town.biz_furnished = bool(req["furnished"])
    if "lots" in req:
        town.biz_lots = req["lots"]
        for s in list(town.sessions.values()):
            if s.map is not None:
                town.queue_to(s, [{"t": "lots", "lots": town.biz_lots}])
    return 200, {}


def map_members(town, session, name):
    out = {}
    if town.biz_lots is not None:
        out["lots"] = town.biz_lots
    if name == "shop" and town.biz_shop is not None:
        out["shop"] = shop_for(town, session)
        if town.biz_furnished:
            out["home"] = {"owner": town.biz_shop.get("owner", 0), "shop": True,
                           "wallpaper": "cream", "floor": "wood", "view": "street",
                           "layout": "studio", "musicOpen": False, "items": [COUNTER],
                           "pets": []}
    return out


def entry_by_id(shop, ident):
    return next((e for e in shop.get("team", []) if e.get("id") == ident), None)


def shop_change(town, session, msg):
    """Applies a shop intent of the owner (or of an employee); True when it was one."""
    t, shop = msg.get("t"), town.biz_shop
    if shop is None:
        return False
    if t == "shopOpen":
        shop["open"] = bool(msg.get("open"))
    elif t == "shopSweep":
        shop["tidy"] = 100
    elif t == "shopBuy":
        good = next((g for g in shop.get("goods", []) if g.get("id") == msg.get("good")), None)
        if not shop.get("open") or good is None or good.get("n", 0) < 1:
            return True
        good["n"] -= 1
        shop["sold"] = shop.get("sold", 0) + 1
    elif t == "shopCollect":
        shop["till"], shop["tillTb"] = 0, 0
    elif t == "shopStock":
        for good in shop.get("goods", []):
            if good.get("id") == msg.get("good") and msg.get("n") in (5, 10):
                good["n"] = min(MAX_STOCK, good.get("n", 0) + msg["n"])
    elif t == "shopPrice":
        for key, listing in (("good", "goods"), ("item", "catalogue"), ("service", "services")):
            for entry in shop.get(listing, []):
                if key in msg and entry.get("id") == msg[key] and isinstance(msg.get("price"), int):
                    entry["price"] = msg["price"]
    elif t == "shopStyle":
        shop.update({k: str(msg.get(k, "")) for k in ("tagline", "welcome")})
        shop["boardId"] = str(msg.get("board", ""))
    elif t == "shopRename":
        shop["name"], shop["renameIn"] = str(msg.get("name", "")), 30
    elif t == "shopFront":
        front = shop.setdefault("front", {})
        front.update({k: msg[k] for k in ("wall", "awning") if isinstance(msg.get(k), str)})
    elif t == "catalogueAdd":
        shop.setdefault("catalogue", []).append({"id": str(msg.get("item")), "price": 10})
    elif t == "catalogueRemove":
        shop["catalogue"] = [e for e in shop.get("catalogue", []) if e.get("id") != msg.get("item")]
    elif t == "shopGiveUp":
        town.biz_shop = None
    elif t == "staffOffer":
        town.biz_next += 1
        name = str(msg.get("name", ""))
        entry = {"id": town.biz_next, "name": name, "title": str(msg.get("title", "")),
                 "wage": msg.get("wage", 0), "status": "offered", "perms": msg.get("perms", {})}
        shop.setdefault("team", []).append(entry)
        record(town, name)["offers"].append(
            {"id": entry["id"], "ownerName": shop.get("ownerName", ""),
             "business": shop.get("name", ""), "kindName": shop.get("kindName", ""),
             "title": entry["title"], "wage": entry["wage"], "perms": entry["perms"]})
    elif t == "staffEdit":
        entry = entry_by_id(shop, msg.get("id"))
        if entry:
            entry.update({k: msg[k] for k in ("title", "wage", "perms") if k in msg})
    elif t == "staffFire":
        shop["team"] = [e for e in shop.get("team", []) if e.get("id") != msg.get("id")]
    else:
        return False
    tell_shop(town)
    return True


def barber_cut(town, session, msg, account):
    """The cut goes into the sender's look, which everyone on the map sees."""
    if not account or not isinstance(msg.get("hair"), str) or \
            not isinstance(msg.get("hairColour"), int) or not isinstance(msg.get("facial"), str):
        return
    look = dict(account.get("look") or {})
    look.update({k: msg[k] for k in ("hair", "hairColour", "facial")})
    account["look"] = look
    pid = town.person(session)["id"] if session.map is not None else account["id"]
    town.to_map(session, [{"t": "look", "id": pid, "look": look}])
    tell_shop(town)


def react(town, session, msg, account):
    t = msg.get("t")
    if t == "barberCut":
        barber_cut(town, session, msg, account)
        return True
    rec = record(town, session.name)
    if t == "business":
        town.queue_to(session, [{"t": "business", "b": rec["b"], "job": rec["job"],
                                 "offers": rec["offers"]}])
        return True
    if t == "businessRequest":
        rec["b"] = {"status": "request", "kind": str(msg.get("kind", "")),
                    "name": str(msg.get("name", "")), "plan": str(msg.get("plan", ""))}
        return True
    if t == "voucherApply":
        if msg.get("why") and msg.get("rules") is True:
            rec["b"] = {"status": "voucher"}
        return True
    if t == "staffAnswer":
        offer = next((o for o in rec["offers"] if o.get("id") == msg.get("id")), None)
        rec["offers"] = [o for o in rec["offers"] if o is not offer]
        shop = town.biz_shop
        entry = entry_by_id(shop, msg.get("id")) if shop else None
        if offer and msg.get("accept") is True and rec["job"] is None and entry:
            entry["status"] = "active"
            rec["job"] = dict(offer)
        elif entry:
            shop["team"].remove(entry)
        if shop:
            tell_shop(town)
        return True
    if t == "staffQuit":
        rec["job"] = None
        shop = town.biz_shop
        if shop:
            shop["team"] = [e for e in shop.get("team", []) if e.get("id") != msg.get("id")]
            tell_shop(town)
        return True
    return shop_change(town, session, msg)
