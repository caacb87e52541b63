"""Homes in the town server: entering the fixture apartment "apt-test" brings a "home" record in
the "map" message (owner: the entering citizen, or the citizen /_control/config names as
"homeOwner"), furnished with a sofa, a rug under a table, a wall clock, a lamp that is off and a
plant. Tests change the furniture by queueing "furni" messages."""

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
                     "items": [dict(i) for i in ITEMS], "pets": []}}
