"""Timed events and room layers against the town server. In the town square Ann rides a bike
and its prop shows under her; a queued event brings a police car with flashing lights (its two
light frames alternate every 250 ms), an officer who walks and speaks, a strolling cat, and an
actor playing Ann: a tap while she is played toasts "police.inside" and sends no "move"; after
the event's end nothing of it is drawn. In the cafe the server lays a building, a bench, a tree,
townsfolk with lines and a terrain: a walk asked for a cell of the building's back row ends on
the free cell behind it (the client's walk mask holds the building: the server would send no
walk into it), the townsperson says A, B, C in order, grass and water show their colours, a
"placed" for another room leaves the building standing and a tap on the building walks to its
door."""
import threading
import time

from harness import Session, check, sent_by
from saved_session import LOADED, TYPED
from signed_in import IN_TOWN, coins, go_on, mark, marked, signed_in

W, H = 900, 700
START = [12, 16]

POLICE_A, POLICE_B = (230, 0, 230), (0, 230, 230)
CAT = [(255, 140, 0), (250, 130, 10), (245, 150, 20), (240, 120, 0), (235, 145, 15), (255, 200, 0)]
BIKE, BUILDING = (255, 0, 128), (150, 60, 160)
GRASS, WATER = (0x4c, 0xaf, 0x50), (0x2f, 0x6f, 0xd0)


def centre(c, r):
    return c * 8 + 4, r * 8 + 4


def the_event(now, me):
    u, v = centre(*START)
    end = now + 5500
    return {"id": "arrest-1", "kind": "arrest", "room": "central", "t0": now, "t1": end,
            "jail": {"id": 0, "at": 0},
            "actors": [
                {"id": "car", "what": "car", "car": "police", "show": [now, end],
                 "lights": [[now, end]], "keys": [[now, u + 28, v - 4, 0, "dl"]]},
                {"id": "o1", "what": "person", "npc": "officer", "show": [now, end],
                 "keys": [[now, u - 24, v, 0, "dr"], [now + 3000, u - 10, v, 0, "dr"]],
                 "says": [[now, "Step aside, please.", 3000], [now + 3000, "Thank you.", 3000]]},
                {"id": "cat", "what": "pic", "pic": "cat", "show": [now, end],
                 "keys": [[now, u, v + 14, 0], [now + 6000, u + 30, v + 14, 0]]},
                {"id": "ann", "what": "person", "player": {"id": me, "name": "Ann", "look": {}},
                 "show": [now, now + 5000], "keys": [[now, u, v, 0, "dl"]]}]}


def cafe_layers():
    return {"map": "cafe",
            "placed": [{"id": 1, "lib": "props", "item": "shop", "i": 6, "j": 4},
                       {"id": 2, "lib": "props", "item": "bench", "i": 2, "j": 7},
                       {"id": 3, "lib": "props", "item": "tree", "i": 9, "j": 1}],
            "npcs": [{"id": 7, "name": "Rosa", "i": 2, "j": 5, "dir": "dr", "mode": "order",
                      "lines": ["A", "B", "C"]},
                     {"id": 8, "name": "Sam", "i": 9, "j": 6, "lines": ["Hi"]}],
            "terrain": {"base": 0, "cells": [[8, 7, 2], [9, 7, 2], [8, 8, 2], [9, 8, 2],
                                             [1, 1, 3], [1, 8, 1], [2, 8, 1], [3, 8, 1]]}}


# The cells the server's walks go round: the building, the water, the rock, the townsfolk.
AVOID = [[c, r] for c in range(6, 9) for r in range(4, 6)] + \
    [[8, 7], [9, 7], [8, 8], [9, 8], [1, 1], [2, 5], [9, 6]]
BUILDING_TAP = (354, 324)  # on the cafe screenshot: the building over its cell (6, 5)

with Session() as s:
    server = s.server()
    server.control("config", {"startMap": "central", "startCell": START})
    data, user = signed_in(s, server, "Ann", "events")
    me = user["id"]
    npc_lines = []
    for _ in range(3):
        # A line of one letter, typed out; "next" then closes the box.
        npc_lines += ["game npc custom-7", 'until 30 state | "talking":true', "game state",
                      TYPED, "game next", 'until 30 state | "talking":false']
    script = [
        IN_TOWN, "tap 745 31", "wait 1",  # the camera's glide to the new zoom
        # The bike's picture page comes when a scene first asks for it.
        mark(1), coins(1), LOADED, "shot ride.png",
        # The event runs on the server's clock from just before the go-ahead: shots 250 ms
        # apart, then at uneven gaps, so that both light frames are caught whatever a shot
        # itself takes.
        mark(2), coins(2), 'until 30 state | "loading":0',
        "wait 0.6",  # past the actors' 300 ms fade-in
        "shot ev1.png", "wait 0.25", "shot ev2.png", "wait 0.12",
        "shot ev3.png", "wait 0.37", "shot ev4.png", "wait 0.2", "shot ev5.png",
        "tap 450 300", 'until 30 state | "toast":"Officers are walking', "game state", mark(3),
        # The go-ahead comes once the event is over.
        coins(3), "shot after.png", mark(4),
        'until 60 state | "map":"cafe"', 'until 30 state | "busy":false', "shot cafe.png",
        # (7, 4) is the building's: the client walks to the nearest free cell, (7, 3) behind it.
        "game cell 7 4", 'until 30 state | "cell":[7,3]', "game state",
    ] + npc_lines + [
        mark(5), coins(4), "tap %d %d" % BUILDING_TAP, 'until 30 state | "cell":[7,6]',
        "game state", "shot door.png", "quit",
    ]
    result = {}
    client = threading.Thread(target=lambda: result.update(
        run=s.run(script, args=["--server", server.url, "--size", "%dx%d" % (W, H)],
                  data=data, name="events", timeout=180)))
    client.start()


    check(marked(server, 1), "Ann reached the square")
    go_on(server, 1, [{"t": "rideOn", "id": me, "ride": {"kind": "bike"}}])
    check(marked(server, 2), "the ride was shown")
    now = int(time.time() * 1000)
    go_on(server, 2, [{"t": "rideOn", "id": me, "ride": {}},
                      {"t": "event", "ev": the_event(now, me)}])
    check(marked(server, 3), "the event was shown")
    moves_in_event = [m for m in sent_by(server, "Ann") if m.get("t") == "move"]
    time.sleep(max(0.0, (now + 5500 + 500) / 1000 - time.time()))  # the event's end
    go_on(server, 3)
    check(marked(server, 4), "the event's end was shown")
    server.control("layers", cafe_layers())
    server.control("avoid", {"map": "cafe", "cells": AVOID})
    server.control("goto", {"user": "Ann", "map": "cafe", "cell": [5, 8]})
    check(marked(server, 5), "the cafe was visited")
    go_on(server, 4, [{"t": "placed", "room": "elsewhere", "placed": []}])
    client.join(180)
    run = result.get("run")
    check(run is not None and run.rc == 0, "client exits 0 (rc %s, %.1f s)"
          % (run and run.rc, run.seconds if run else 0))
    check(not moves_in_event, "no move while Ann is played: %s" % moves_in_event)

    states = run.states() if run else []
    check(len(states) == 6, "six states: %s" % states)
    if len(states) == 6:
        check(states[0].get("toast") == "Officers are walking you to the station.",
              "a tap while played toasts police.inside: %s" % states[0])
        check(states[1].get("map") == "cafe" and states[1].get("cell") == [7, 3],
              "the walk behind the building ends there: %s" % states[1])
        check([st.get("line") for st in states[2:5]] == ["A", "B", "C"],
              "the townsperson says A, B, C: %s" % [st.get("line") for st in states[2:5]])
        check(states[5].get("cell") == [7, 6], "a tap on the building walks to its door: %s"
              % states[5])
    moves = [m.get("c") for m in sent_by(server, "Ann") if m.get("t") == "move"]
    check([7, 3] in moves and [7, 4] not in moves,
          "the walk into the building asks for the free cell behind it: %s" % moves)

    if run:
        def near(p, c, within):
            return abs(p[0] - c[0]) <= within and abs(p[1] - c[1]) <= within and \
                abs(p[2] - c[2]) <= within

        def count(img, test, box=(0, 60, W, 560), step=2):
            """Pixels (every step-th each way) that pass the test."""
            x0, y0, x1, y1 = box
            return sum(1 for y in range(y0, y1, step) for p in img.row_pixels(y, step, x0, x1)
                       if test(p))

        def magenta(p):
            return p[0] > 170 and p[1] < 90 and p[2] > 170

        def cyan(p):
            return p[0] < 90 and p[1] > 170 and p[2] > 170

        def cat(p):
            return any(near(p, c, 12) for c in CAT)

        ride = run.image("ride.png")
        check(count(ride, lambda p: near(p, BIKE, 10)) > 10, "the bike prop shows under Ann")
        shots = [run.image("ev%d.png" % i) for i in range(1, 6)]
        lit = [(count(im, magenta), count(im, cyan)) for im in shots]
        check(all(max(a, b) > 15 and min(a, b) < max(a, b) / 4 for a, b in lit) and
              any(a > b for a, b in lit) and any(b > a for a, b in lit),
              "the police car shows one light frame at a time, both in turn: %s" % lit)
        check(all(count(im, cat) > 8 for im in shots), "the cat strolls")
        after = run.image("after.png")
        bubble = count(shots[0], lambda p: min(p) > 245) - count(after, lambda p: min(p) > 245)
        check(bubble > 100, "the officer's bubble shows (%d white pixels more)" % bubble)
        gone = (count(after, magenta), count(after, cyan), count(after, cat),
                count(after, lambda p: near(p, BIKE, 10)))
        check(gone == (0, 0, 0, 0), "after its end nothing of the event is drawn: %s" % (gone,))
        cafe = run.image("cafe.png")
        check(count(cafe, lambda p: near(p, BUILDING, 6)) > 500, "the building stands")
        # The "placed" for another room came before the tap: the building still stands.
        door = run.image("door.png")
        standing = (count(cafe, lambda p: near(p, BUILDING, 6)),
                    count(door, lambda p: near(p, BUILDING, 6)))
        check(standing[1] > 500 and standing[1] > standing[0] // 2,
              "a placed for another room leaves the building (%d, then %d pixels)" % standing)
        grass = count(cafe, lambda p: near(p, GRASS, 10))
        water = count(cafe, lambda p: near(p, WATER, 10))
        check(grass > 1250 and water > 125, "grass and water show (%d, %d)" % (grass, water))
