"""Homes in the town server: entering the fixture apartment "apt-test" brings a "home" record in
the "map" message (owner: the entering citizen, or the citizen /_control/config names as
"homeOwner"), furnished with a sofa, a rug under a table, a wall clock, a lamp that is off and a
plant. Tests change the furniture by queueing "furni" messages. Each citizen's apartment keeps its
furniture and inventory: "place", "pickup" and "use" answer with "furni", "homeSet" with
"homeLook", "buyMaterial" and "fishBuyRod" with "inventory"."""

HOMES = {"apt-test"}

ITEMS = [
    {"id": 1, "item": "sofa", "finish": "oak", "cell": [2, 3], "rot": 0},
    {"id": 2, "item": "rug", "finish": "oak", "cell": [5, 4], "rot": 0},
    {"id": 3, "item": "table", "finish": "oak", "cell": [5, 4], "rot": 0},
    {"id": 4, "item": "clock", "finish": "oak", "cell": [4, 0], "rot": 0},
    {"id": 5, "item": "lamp", "finish": "oak", "cell": [8, 2], "rot": 0, "on": False},
    {"id": 6, "item": "plant", "finish": "oak", "cell": [1, 7], "rot": 0},
]


def reset(town):
    town.home_owner = None
    town.home_items = {}      # citizen (lower-case name) -> placed pieces by id
    town.home_inventory = {}  # citizen -> {"pieces": [...], "materials": {...}}


def items_of(town, session):
    key = session.name.lower()
    if key not in getattr(town, "home_items", {}):
        town.home_items = getattr(town, "home_items", {})
        town.home_items[key] = {i["id"]: dict(i) for i in ITEMS}
    return town.home_items[key]


def inventory_of(town, session):
    town.home_inventory = getattr(town, "home_inventory", {})
    return town.home_inventory.setdefault(
        session.name.lower(),
        {"t": "inventory", "pieces": [{"id": 31, "item": "table", "finish": "oak"}],
         "materials": {"wood": 2}})


def react(town, session, msg, account):
    """Furniture intents in the own apartment and hardware store purchases."""
    t = msg.get("t")
    if t == "place":
        items, inv = items_of(town, session), inventory_of(town, session)
        cell = msg.get("cell")
        pid = msg.get("id")
        if not (isinstance(cell, list) and len(cell) == 2 and isinstance(pid, int)):
            return True
        piece = items.get(pid) or next((dict(p) for p in inv["pieces"] if p.get("id") == pid), None)
        if piece is None:
            return True
        inv["pieces"] = [p for p in inv["pieces"] if p.get("id") != pid]
        piece.update({"cell": cell, "rot": msg.get("rot", 0)})
        items[pid] = piece
        town.queue_to(session, [{"t": "furni", "put": piece}, inv])
        return True
    if t == "pickup":
        items, inv = items_of(town, session), inventory_of(town, session)
        piece = items.pop(msg.get("id"), None)
        if piece is not None:
            inv["pieces"].append({"id": piece["id"], "item": piece["item"], "finish": piece.get("finish", "")})
            town.queue_to(session, [{"t": "furni", "gone": piece["id"]}, inv])
        return True
    if t == "use":
        piece = items_of(town, session).get(msg.get("id"))
        if piece is not None:
            piece["on"] = not piece.get("on", False)
            town.queue_to(session, [{"t": "furni", "put": piece}])
        return True
    if t == "homeSet":
        look = {"t": "homeLook", "wallpaper": "cream", "floor": "wood", "view": "street", "musicOpen": False}
        for key in ("wallpaper", "floor", "view", "musicOpen"):
            if key in msg:
                look[key] = msg[key]
        town.queue_to(session, [look])
        return True
    if t == "buyMaterial":
        inv = inventory_of(town, session)
        n = msg.get("n")
        if isinstance(msg.get("item"), str) and n in (1, 5, 10):
            inv["materials"][msg["item"]] = inv["materials"].get(msg["item"], 0) + n
            town.queue_to(session, [inv])
        return True
    if t == "fishBuyRod":
        inv = inventory_of(town, session)
        inv["rod"] = True
        town.queue_to(session, [inv])
        return True
    return False


def config(town, req):
    if "homeOwner" in req:
        town.home_owner = req["homeOwner"]


def map_members(town, session, name):
    if name not in HOMES:
        return {}
    owner = getattr(town, "home_owner", None)
    if owner is None:
        owner = town.accounts.get(session.name.lower(), {}).get("id", 0)
    return {"home": {"owner": owner, "shop": False, "wallpaper": "cream", "floor": "wood",
                     "view": "street", "layout": "studio", "musicOpen": False,
                     "items": list(items_of(town, session).values()), "pets": []}}
