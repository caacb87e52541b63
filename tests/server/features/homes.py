"""Homes in the town server: entering the fixture apartment "apt-test" brings a "home" record in
the "map" message (owner: the entering citizen, the citizen being visited, or the citizen
/_control/config names as "homeOwner"; "homeChoose" makes the next entry ask for a layout),
furnished with a sofa, a rug under a table, a wall clock, a lamp that is off and a plant. Tests
change the furniture by queueing "furni" messages. Each citizen's apartment keeps its furniture,
music, layout and inventory: "place", "pickup" and "use" answer with "furni", "homeSet" with
"homeLook" ("layout": the apartment entered again in that layout), "buyMaterial" and
"fishBuyRod" with "inventory"; "buyPiece", "craft" and "fishMakeRod" take coins or materials and
answer with "inventory" and "crafted"; "music" tells everyone in that apartment what plays (a
radio station's stream is /assets/test/tone.wav on the address /_control/config gives as
"radioBase"); "visit" enters "apt-test" as the citizen's own ("me") or a neighbour's; walking
onto the spot "up" of the map "apartments" is answered with "upstairs" once the walk is over."""
import json
import os
import threading
import time

HOMES = {"apt-test"}

ITEMS = [
    {"id": 1, "item": "sofa", "finish": "oak", "cell": [2, 3], "rot": 0},
    {"id": 2, "item": "rug", "finish": "oak", "cell": [5, 4], "rot": 0},
    {"id": 3, "item": "table", "finish": "oak", "cell": [5, 4], "rot": 0},
    {"id": 4, "item": "clock", "finish": "oak", "cell": [4, 0], "rot": 0},
    {"id": 5, "item": "lamp", "finish": "oak", "cell": [8, 2], "rot": 0, "on": False},
    {"id": 6, "item": "plant", "finish": "oak", "cell": [1, 7], "rot": 0},
]


# The radio directory's stations that play here (ids as the directory gives them).
STATIONS = {42: "Town FM", "abc": "Abc Radio"}
APARTMENT = 12  # every citizen's apartment number


def reset(town):
    town.home_owner = None
    town.home_items = {}      # citizen (lower-case name) -> placed pieces by id
    town.home_inventory = {}  # citizen -> {"pieces": [...], "materials": {...}}
    town.home_music = {}      # citizen whose apartment it is -> what plays there, or None
    town.home_visiting = {}   # citizen -> the citizen whose apartment they went to
    town.home_layouts = {}    # citizen -> the layout of their apartment
    town.home_choose = False
    town.radio_base = ""
    town.next_piece = 100


def items_of(town, session):
    return items_for(town, session.name.lower())


def items_for(town, key):
    """The placed pieces of that citizen's apartment (lower-case name)."""
    if key not in getattr(town, "home_items", {}):
        town.home_items = getattr(town, "home_items", {})
        town.home_items[key] = {i["id"]: dict(i) for i in ITEMS}
    return town.home_items[key]


def inventory_of(town, session):
    town.home_inventory = getattr(town, "home_inventory", {})
    return town.home_inventory.setdefault(
        session.name.lower(),
        {"t": "inventory", "pieces": [{"id": 31, "item": "table", "finish": "oak"}],
         "materials": {"wood": 2}, "home": APARTMENT})


def shared(town, name):
    try:
        with open(os.path.join(town.root, "shared", name + ".json")) as f:
            return json.load(f)
    except (OSError, ValueError):
        return {}


def take_materials(inv, need):
    """Takes the counts of need from the inventory's materials; False (nothing taken) when any
    is short."""
    have = inv["materials"]
    if any(have.get(m, 0) < n for m, n in need.items()):
        return False
    for m, n in need.items():
        have[m] = have.get(m, 0) - n
    return True


def new_piece(town, inv, item, finish):
    town.next_piece = getattr(town, "next_piece", 100) + 1
    inv["pieces"].append({"id": town.next_piece, "item": item, "finish": finish})


def owner_of(town, session):
    """Whose apartment this session stands in (lower-case name)."""
    return getattr(town, "home_visiting", {}).get(session.name.lower(), session.name.lower())


def in_home(town, key):
    return [s for s in town.sessions.values()
            if s.map in HOMES and not s.closing and owner_of(town, s) == key]


def play(town, session, msg, account):
    key = owner_of(town, session)
    kind = msg.get("kind")
    if kind == "off":
        music = None
    elif kind == "radio" and msg.get("station") in STATIONS and \
            not isinstance(msg.get("station"), bool):
        music = {"kind": "radio", "name": STATIONS[msg["station"]],
                 "url": getattr(town, "radio_base", "") + "/assets/test/tone.wav",
                 "by": account.get("name", "")}
    elif kind == "yt" and isinstance(msg.get("url"), str):
        music = {"kind": "yt", "id": msg["url"][-11:], "title": "A video", "author": "Town",
                 "at": int(time.time() * 1000), "by": account.get("name", "")}
    else:
        return
    town.home_music = getattr(town, "home_music", {})
    town.home_music[key] = music
    for s in in_home(town, key):
        town.queue_to(s, [{"t": "music", "music": music}])


def upstairs_later(town, session, cells):
    """Offers the upstairs panel once the walk onto the stairs is over."""
    def offer():
        with town.lock:
            if town.sessions.get(session.sid) is session and session.cell == cells[-1]:
                town.queue_to(session, [{"t": "upstairs", "home": APARTMENT}])
    timer = threading.Timer((len(cells) - 1) * 1000 / 4.5 / 1000, offer)
    timer.daemon = True
    town.timers.append(timer)
    timer.start()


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
        if isinstance(msg.get("layout"), str) and session.map in HOMES:
            # A new layout is a new room: the apartment is entered again.
            town.home_layouts = getattr(town, "home_layouts", {})
            town.home_layouts[session.name.lower()] = msg["layout"]
            town.queue_to(session, town.enter(session, session.map, [4, 8]))
            return True
        if "musicOpen" in msg:
            account["musicOpen"] = bool(msg["musicOpen"])  # guests may choose the music
        look = {"t": "homeLook", "wallpaper": "cream", "floor": "wood", "view": "street",
                "musicOpen": bool(account.get("musicOpen"))}
        for key in ("wallpaper", "floor", "view"):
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
    if t == "buyPiece":
        piece = next((p for p in shared(town, "home").get("furniture", [])
                      if p.get("id") == msg.get("item") and p.get("price")), None)
        if piece is None or not isinstance(msg.get("finish"), str):
            return True
        price = piece["price"]
        which = "tb" if price.get("tb") else "coins"
        if account.get(which, 0) < price.get(which, 0):
            return True
        account[which] -= price.get(which, 0)
        inv = inventory_of(town, session)
        new_piece(town, inv, piece["id"], msg["finish"])
        town.queue_to(session, [inv, {"t": "wallet", "coins": account["coins"], "tb": account["tb"]},
                                {"t": "crafted", "item": piece["id"], "bought": True}])
        return True
    if t == "craft":
        home = shared(town, "home")
        piece = next((p for p in home.get("furniture", []) if p.get("id") == msg.get("item")
                      and p.get("recipe")), None)
        if piece is None or not isinstance(msg.get("finish"), str):
            return True
        need = dict(piece["recipe"])
        for finishes in home.get("finishes", {}).values():
            for f in finishes:
                if f.get("id") == msg["finish"] and isinstance(f.get("paint"), int):
                    need["paint"] = need.get("paint", 0) + f["paint"]
                    break
        inv = inventory_of(town, session)
        if take_materials(inv, {m: n for m, n in need.items() if n}):
            new_piece(town, inv, piece["id"], msg["finish"])
            town.queue_to(session, [inv, {"t": "crafted", "item": piece["id"]}])
        return True
    if t == "fishMakeRod":
        inv = inventory_of(town, session)
        recipe = (shared(town, "fishing").get("rod") or {}).get("recipe") or {}
        if take_materials(inv, recipe):
            inv["rod"] = True
            town.queue_to(session, [inv, {"t": "crafted", "item": "rod"}])
        return True
    if t == "music":
        if session.map in HOMES:
            key = owner_of(town, session)
            owner = town.accounts.get(key, {})
            if key == session.name.lower() or owner.get("musicOpen"):
                play(town, session, msg, account)
        return True
    if t == "visit":
        to = msg.get("to")
        if not isinstance(to, str):
            return True
        key = session.name.lower() if to == "me" else to.lower()
        if key not in town.accounts:
            return True
        town.home_visiting = getattr(town, "home_visiting", {})
        town.home_visiting[session.name.lower()] = key
        town.queue_to(session, town.enter(session, "apt-test", [4, 8]))
        return True
    if t == "move" and session.map == "apartments":
        goal = msg.get("c")
        spots = apartment_spots(town)
        if isinstance(goal, list) and goal[:2] in spots.get("up", []):
            cells = town.grid("apartments").path(session.cell, goal[:2])
            town.move(session, goal)
            if len(cells) >= 2:
                upstairs_later(town, session, cells)
            return True
    return False


def apartment_spots(town):
    """The interact spots of the map "apartments": id -> cells."""
    if not hasattr(town, "apartment_spot_cells"):
        try:
            with open(os.path.join(town.root, "assets", "maps", "apartments.json")) as f:
                doc = json.load(f)
        except (OSError, ValueError):
            doc = {}
        town.apartment_spot_cells = {s.get("id"): [list(c)[:2] for c in s.get("cells", [])]
                                     for s in doc.get("interact", [])}
    return town.apartment_spot_cells


def config(town, req):
    if "homeOwner" in req:
        town.home_owner = req["homeOwner"]
    if "radioBase" in req:
        town.radio_base = str(req["radioBase"])
    if "homeChoose" in req:
        town.home_choose = bool(req["homeChoose"])  # the next apartment entered asks for a layout


def map_members(town, session, name):
    if name not in HOMES:
        getattr(town, "home_visiting", {}).pop(session.name.lower(), None)
        return {}
    owner = getattr(town, "home_owner", None)
    key = owner_of(town, session)
    if owner is None:
        owner = town.accounts.get(key, {}).get("id", 0)
    choose, town.home_choose = getattr(town, "home_choose", False), False
    return {"home": {"owner": owner, "shop": False, "choose": choose, "wallpaper": "cream", "floor": "wood",
                     "view": "street",
                     "layout": getattr(town, "home_layouts", {}).get(key, "studio"),
                     "musicOpen": bool(town.accounts.get(key, {}).get("musicOpen")),
                     "name": town.accounts.get(key, {}).get("name", ""), "apt": APARTMENT,
                     "music": getattr(town, "home_music", {}).get(key),
                     "items": list(items_for(town, key).values()), "pets": []}}
