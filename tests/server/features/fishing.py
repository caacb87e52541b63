"""Fishing in the town server. "fishCast" from a citizen standing on a spot of the map's
"fishing" "spots" puts the bobber two cells up the map and tells everyone there with "fishing"
{id, bobber, dir}; a cast elsewhere is ignored. The test opens a bite window with
/_control/fishBite {user, fish?, ms?}: the server sends "fishBite" {id, at, until} to the map
("until" is "at" plus the "fishing" document's "windowMs", or `ms`). "fishReel" inside the
window (plus 250 ms) lands the fish: "caught" {id, fish, from} to the map and the catch in the
citizen's inventory ("inventory" to the citizen); outside it "fishStop" {id, why: "soon"}.
"fishSell" sells every fish that is not junk, at most the document's "sellCap" of them, and
takes the junk away: "fishSold" {fish, coins, kept, junk} and "inventory". The inventory is the
one the homes feature keeps for the citizen."""
import json
import os
import re
import time


def now_ms():
    return int(time.time() * 1000)


def reset(town):
    town.fishing_lines = {}  # citizen id -> {"bobber": [u, v], "bite": [at, until, fish] or None}


def lines(town):
    if not hasattr(town, "fishing_lines"):
        reset(town)
    return town.fishing_lines


def document(town):
    try:
        with open(os.path.join(town.root, "shared", "fishing.json")) as f:
            doc = json.load(f)
        return doc if isinstance(doc, dict) else {}
    except (OSError, ValueError):
        return {}


def inventory_of(town, session):
    """The citizen's inventory record, shared with the homes feature."""
    town.home_inventory = getattr(town, "home_inventory", {})
    return town.home_inventory.setdefault(
        session.name.lower(),
        {"t": "inventory", "pieces": [{"id": 31, "item": "table", "finish": "oak"}],
         "materials": {"wood": 2}})


def spots(town, session):
    if not re.fullmatch(r"[A-Za-z0-9_-]+", str(session.map)):
        return []  # only the served maps' own names
    try:
        with open(os.path.join(town.root, "assets", "maps", str(session.map) + ".json")) as f:
            doc = json.load(f)
    except (OSError, ValueError, TypeError):
        return []
    return [list(s[:2]) for s in ((doc.get("fishing") or {}).get("spots") or [])]


def react(town, session, msg, account):
    t = msg.get("t")
    if t not in ("fishCast", "fishReel", "fishSell"):
        return False
    pid = account.get("id", 0)
    if t == "fishCast":
        if session.map is None or list(session.cell) not in spots(town, session):
            return True
        c, r = session.cell
        line = {"bobber": [(c + 0.5) * 8, (r - 1.5) * 8], "bite": None}
        lines(town)[pid] = line
        town.to_map(session, [{"t": "fishing", "id": pid, "bobber": line["bobber"], "dir": "ur"}])
        return True
    if t == "fishReel":
        line = lines(town).pop(pid, None)
        if line is None:
            return True
        bite = line["bite"]
        if bite and bite[0] <= now_ms() <= bite[1] + 250:
            fish = bite[2]
            town.to_map(session, [{"t": "caught", "id": pid, "fish": fish, "from": line["bobber"]}])
            inv = inventory_of(town, session)
            key = "fish:" + fish
            inv["materials"][key] = inv["materials"].get(key, 0) + 1
            town.queue_to(session, [inv])
        else:
            town.to_map(session, [{"t": "fishStop", "id": pid, "why": "soon"}])
        return True
    # fishSell
    doc = document(town)
    defs = {f.get("id"): f for f in doc.get("fish", []) if isinstance(f, dict)}
    cap = doc.get("sellCap", 0) if isinstance(doc.get("sellCap"), int) else 0
    inv = inventory_of(town, session)
    sold = coins = kept = junk = 0
    for key in sorted(k for k in inv["materials"] if k.startswith("fish:")):
        d = defs.get(key[5:])
        n = inv["materials"][key]
        if d is None or not isinstance(n, int) or n <= 0:
            continue
        if d.get("junk"):
            junk = 1
            del inv["materials"][key]
            continue
        take = min(n, max(cap - sold, 0))
        sold += take
        coins += take * int(d.get("price", 0))
        kept += n - take
        inv["materials"][key] = n - take
        if inv["materials"][key] == 0:
            del inv["materials"][key]
    town.queue_to(session, [{"t": "fishSold", "fish": sold, "coins": coins, "kept": kept,
                             "junk": junk}, inv])
    return True


def control(town, what, req):
    if what != "fishBite":
        return None
    sessions = [s for s in town.sessions.values()
                if s.name.lower() == str(req.get("user", "")).lower() and s.map is not None]
    if not sessions:
        return 404, {"error": "no such citizen in a place"}
    session = sessions[0]
    pid = town.accounts.get(session.name.lower(), {}).get("id", 0)
    line = lines(town).get(pid)
    if line is None:
        return 409, {"error": "no line in the water"}
    window = req.get("ms", document(town).get("windowMs", 1500))
    at = now_ms()
    line["bite"] = [at, at + window, str(req.get("fish", "trout"))]
    town.to_map(session, [{"t": "fishBite", "id": pid, "at": at, "until": at + window}])
    return 200, {"at": at, "until": at + window}
