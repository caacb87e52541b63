"""The river park in the town server: on the map "riverpark-winter", {"t":"sled","kind":k}
("sled" or "tube") sends the citizen down the hill from where it stands to the cell (7, 2), and
{"t":"slide"} up the ladder at (4, 7) and down the slide to the cell (2, 6); each is answered to
everyone on the map with "sled" {id, kind, cell, t0, ms, from, to} starting 150 ms from now, and
the town puts the citizen on the ride's end cell."""
import time

PARKS = {"riverpark-winter"}
HILL_END = [7, 2]
SLIDE_END = [2, 6]
CELL = 8


def react(town, session, msg, account):
    t = msg.get("t")
    if t not in ("sled", "slide") or session.map not in PARKS:
        return False
    if t == "sled" and msg.get("kind") not in ("sled", "tube"):
        return True
    c, r = session.cell
    t0 = int(time.time() * 1000) + 150
    if t == "sled":
        end = HILL_END
        ride = {"kind": msg["kind"], "ms": 2600, "from": [(c + 0.5) * CELL, (r + 0.5) * CELL],
                "to": [(end[0] + 0.5) * CELL, (end[1] + 0.5) * CELL]}
    else:
        end = SLIDE_END
        ride = {"kind": "slide", "ms": 2300}
    town.to_map(session, [dict(ride, t="sled", id=account.get("id", 0), cell=list(end), t0=t0)])
    session.cell = list(end)
    return True
