"""Pool tables of the fixture town.

Every map listing "pool" tables gets their records in its "map" message: a rack, phase "open".
"poolSit", "poolStand" and "poolRack" change a record and send it whole ("pool") to the map: a
lone sitter practises ("practice"), two play ("play", a fresh rack); the turn comes with a
"turnUntil". "poolAim" from the player whose shot it is goes to the map with the aimer's "id".
"poolShoot" on the shooter's turn goes to the map as "poolShot" (the balls before, the
direction, the power); once the shot's own duration has passed, the record follows with the
settled balls, the next turn and a "said" line. The shot is simulated by pool_sim.py.

Control: GET /_control/pool answers {map: {table id: record}}.
"""
import json
import os
import threading
import time

import pool_sim

TURN_MS = 60000


def now_ms():
    return int(time.time() * 1000)


def rack():
    return [dict(b, **{"in": False}) for b in pool_sim.rack()]


def map_tables(town, name):
    """The table ids a map document lists, in order."""
    try:
        with open(os.path.join(town.root, "assets", "maps", name + ".json")) as f:
            doc = json.load(f)
    except (OSError, ValueError):
        return []
    tables = doc.get("pool") if isinstance(doc, dict) else None
    return [t["id"] for t in tables or [] if isinstance(t, dict) and isinstance(t.get("id"), str)]


def tables_of(town, name):
    """The records of a map's tables, made the first time the map is asked for."""
    if name not in town.pool:
        town.pool[name] = {tid: {"id": tid, "phase": "open", "seats": [], "turn": 0,
                                 "turnUntil": 0, "busyUntil": 0, "balls": rack(), "said": ""}
                           for tid in map_tables(town, name)}
    return town.pool[name]


def reset(town):
    town.pool = {}
    town.pool_rolling = set()  # (map, table) of shots still rolling


def map_members(town, session, name):
    tables = tables_of(town, name)
    return {"pool": list(tables.values())} if tables else {}


def control(town, what, req):
    if what == "pool":
        return 200, town.pool
    return None


def broadcast(town, session, record):
    town.to_map(session, [{"t": "pool", "table": record}])


def seated(record, pid):
    return any(s["id"] == pid for s in record["seats"])


def start_turns(record, turn, said):
    n = len(record["seats"])
    record["phase"] = "open" if n == 0 else "practice" if n == 1 else "play"
    record["turn"] = turn if n else 0
    record["turnUntil"] = now_ms() + TURN_MS if n else 0
    record["said"] = said


def settle(town, session, key, shooter, busy_until, after):
    """The shot has rolled: the settled balls, the next turn and the announcement."""
    with town.lock:
        town.pool_rolling.discard(key)
        record = town.pool.get(key[0], {}).get(key[1])
        if record is None:
            return  # the town was reset meanwhile
        record["busyUntil"] = busy_until
        before = {b["n"]: b for b in record["balls"]}
        sunk = [b["n"] for b in after if b["in"] and not before.get(b["n"], {}).get("in")]
        balls = []
        for b in after:
            if b["n"] == 0 and b["in"]:  # the cue ball comes back to the head spot
                b = dict(b, x=12.0, y=12.0, **{"in": False})
            balls.append({"n": b["n"], "x": b["x"], "y": b["y"], "in": b["in"]})
        record["balls"] = balls
        name_of = next((s["name"] for s in record["seats"] if s["id"] == shooter), "")
        objects = [n for n in sunk if n != 0]
        said = ("%s sank %s." % (name_of, ", ".join(str(n) for n in objects)) if objects
                else "%s missed." % name_of)
        turn = shooter
        if record["phase"] == "play" and not objects:
            others = [s["id"] for s in record["seats"] if s["id"] != shooter]
            turn = others[0] if others else shooter
        record["turn"] = turn
        record["turnUntil"] = now_ms() + TURN_MS
        record["said"] = said
        broadcast(town, session, record)


def react(town, session, msg, account):
    t = msg.get("t")
    if t not in ("poolSit", "poolStand", "poolRack", "poolAim", "poolShoot"):
        return False
    if session.map is None:
        return True
    record = tables_of(town, session.map).get(msg.get("table"))
    if record is None:
        return True
    pid, name = account.get("id", 0), session.name
    if t == "poolSit":
        if not seated(record, pid) and len(record["seats"]) < 2:
            record["seats"].append({"id": pid, "name": name, "group": ""})
            if len(record["seats"]) == 2:
                record["balls"] = rack()
            start_turns(record, record["seats"][0]["id"], "%s sat down." % name)
            broadcast(town, session, record)
    elif t == "poolStand":
        if seated(record, pid):
            record["seats"] = [s for s in record["seats"] if s["id"] != pid]
            rest = record["seats"][0]["id"] if record["seats"] else 0
            start_turns(record, rest, "%s stood up." % name)
            broadcast(town, session, record)
    elif t == "poolRack":
        if seated(record, pid) and record["phase"] != "play":
            record["balls"] = rack()
            record["said"] = "%s racked the balls." % name
            broadcast(town, session, record)
    elif t == "poolAim":
        if seated(record, pid) and record["turn"] == pid:
            town.to_map(session, [{"t": "poolAim", "table": record["id"], "id": pid,
                                   "dir": msg.get("dir"), "power": msg.get("power")}])
    elif t == "poolShoot":
        now = now_ms()
        key = (session.map, record["id"])
        if (not seated(record, pid) or record["turn"] != pid or key in town.pool_rolling or
                record["phase"] not in ("play", "practice") or now < record["busyUntil"] - 300):
            return True
        direction, power = msg.get("dir"), msg.get("power")
        before = [dict(b) for b in record["balls"]]
        town.pool_rolling.add(key)
        town.to_map(session, [{"t": "poolShot", "table": record["id"], "by": pid,
                               "dir": direction, "power": power, "before": before}])

        # Simulated outside the lock, so the shot reaches the clients at once; the record
        # follows once the shot's own duration has passed.
        def roll():
            duration, after = pool_sim.shot(before, direction, power)
            time.sleep(max(0.0, now + duration - now_ms()) / 1000.0)
            settle(town, session, key, pid, now + duration, after)
        threading.Thread(target=roll, daemon=True).start()
    return True
