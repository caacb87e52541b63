"""Pets against the town server, a citizen at the end of the tour in Rodod's pet store: the pen
pets and the yard dogs show inside their areas; Bo joins with his pet, which follows him as he
walks; a tap on Bo's pet opens its menu, whose "Pet" sends "petAct" and the echoed bubble
shows. At the counter Rodod's menu leads to the store, where adopting sends "buyPet" once for
two quick taps and for a third after the wallet rose; the town's answer ("adopted") closes the
store and Rodod speaks. The HUD's "Pets" panel takes the
new pet along and renames it.

The client runs its script while this test plays the server's side through its control
interface, each step waiting for what the client has done on the server."""
import os
import sys
import threading

from harness import Session, check, sent_by, wait_for
from saved_session import TOWN_LOADED, LOADED, SETTLED, SYNC_RULE, marker, next_line, \
    session_data, sheet, sync, until_marker

W, H = 900, 700
START = [5, 5]

ROWS = {"gold": 0, "white": 1, "green": 2, "brown": 3, "spotted": 4, "blue": 5}


def colours(row):
    return {(20 + 40 * row, 20 + 40 * f, 233) for f in range(6)}


# The store's fixed view (zoom 1, the room's picture centred): the ground point of map point
# (u, v) at height h.
def at(u, v, h=0):
    return 354 + 2 * (u - v), 238 + (u + v) - 2 * h


def ground(x, y):
    """The map point (u, v) of a screen point on the ground."""
    d, s = (x - 354) / 2, y - 238
    return (s + d) / 2, (s - d) / 2


def pixels(img, row, box=None):
    x0, y0, x1, y1 = box or (0, 0, img.width, img.height)
    want = colours(row)
    return [(x, y) for y in range(max(0, y0), min(img.height, y1))
            for x in range(max(0, x0), min(img.width, x1)) if img.pixel(x, y) in want]


def feet(points):
    """The ground point under a pet's block of pixels: its middle, one below its bottom."""
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return (min(xs) + max(xs)) / 2, max(ys) + 1


def inside(point, area, margin):
    u, v = ground(*point)
    return area[0] - margin <= u <= area[2] + margin and area[1] - margin <= v <= area[3] + margin


ADOPT = (790, 541)
BO_PET = {"id": 12, "name": "Rolo", "species": "hamster", "variant": "white"}

PET_TAP = (378, 300)  # on Bo's pet once he has walked to [6, 3]: it stands at (40, 28)
MENU_PET = (302, 376)  # the menu's "Pet"
COUNTER_ADOPT = (450, 327)
HAMSTER_CARD = (516, 420)
NAME_FIELD = (658, 454)
ADOPT = (790, 541)
HUD_PETS = (687, 31)
TAKE_ALONG = (814, 357)
RENAME = (726, 357)
NEW_NAME = (658, 371)  # the name field and Save once the panel has grown
SAVE = (838, 429)
BO_PET = {"id": 12, "name": "Rolo", "species": "hamster", "variant": "white"}
BUY = {"t": "buyPet", "species": "hamster", "variant": "gold", "name": "Pip"}


def tap(point):
    return "tap %d %d" % point


def white_near(img, x, y):
    return sum(min(img.pixel(i, j)) > 235 for j in range(y - 60, y - 8)
               for i in range(x - 50, x + 50))


with Session() as s:
    server = s.server()
    server.control("config", {"startMap": "petstore", "startCell": START})
    token = server.control("account", {"name": "Ann", "password": "password1",
                                       "stage": "done"})["token"]
    server.control("react", SYNC_RULE)
    # The wallet markers (this test's after its messages, 5001 to 5004; the syncs' from 5011)
    # leave plenty of coins for an adoption.
    script = TOWN_LOADED + sync(5010) + [
        LOADED, "shot store.png",
        # Bo and his pet fade in over their first moments.
        'game send {"t":"mark","n":1}', until_marker(5001), LOADED, "wait 1", "shot join.png",
        # Bo's walk and his pet's trailing run by the server's clock: over a second after the
        # path has come, both stand at its end.
        'game send {"t":"mark","n":2}', until_marker(5002), "wait 2", "shot walk.png",
        tap(PET_TAP), "shot menu.png", tap(MENU_PET)] + sync(5011) + [
        "shot bubble.png", "game spot counter", 'until 30 state | "cell":[2,2]',
        'until 20 state | "sheet":"npc:', SETTLED, "game state", "shot counter.png",
        tap(COUNTER_ADOPT)] + sheet("petstore") + sync(5012) + [
        LOADED, SETTLED, "shot list.png", tap(HAMSTER_CARD), LOADED, SETTLED,
        "shot species.png", tap(NAME_FIELD), "type Pip", 'game send {"t":"mark","n":3}',
        until_marker(5003), tap(ADOPT), tap(ADOPT),
        # An adoption holds the button until its own answer. A rise of the wallet (the marker's
        # 5004 coins, up from 5003) is not the adoption's answer, so a third tap sends nothing.
        'game send {"t":"mark","n":4}', until_marker(5004), SETTLED, tap(ADOPT),
        # Then the town answers the adoption: "adopted" closes the store and Rodod speaks.
        'game send {"t":"mark","n":5}', 'until 20 state | "talking":true', "game state", "shot adopted.png"] + \
        next_line(0) + next_line(1) + [
        tap(HUD_PETS)] + sheet("pets") + sync(5013) + [SETTLED, "shot panel.png",
        tap(TAKE_ALONG)] + sync(5014) + [SETTLED, "shot out.png",
        tap(RENAME), SETTLED, tap(NEW_NAME), "type  Jr", tap(SAVE)] + sync(5015) + [
        SETTLED, "shot renamed.png", "quit"]
    result = {}
    client = threading.Thread(target=lambda: result.update(run=s.run(
        script, args=["--server", server.url, "--size", "%dx%d" % (W, H)],
        data=session_data(os.path.join(s.folder, "store-data"), server, token), name="store",
        timeout=180)))
    client.start()

    def marked(n):
        return wait_for(lambda: {"t": "mark", "n": n} in sent_by(server, "Ann"), 150)

    def then(n):
        server.control("queue", {"user": "Ann", "messages": [marker(5000 + n)]})

    # Bo joins with his pet, then walks.
    marked(1)
    server.control("pets", {"user": "Bo", "pets": [BO_PET], "out": 12})
    server.control("join", {"name": "Bo", "map": "petstore", "cell": [3, 3]})
    then(1)
    marked(2)
    server.control("act", {"user": "Bo", "messages": [{"t": "move", "c": [6, 3]}]})
    then(2)
    # The town holds the adoption's answer: the store stays open for the later taps.
    marked(3)
    server.control("react", {"t": "buyPet", "reply": []})
    then(3)
    marked(4)
    server.control("reactions/clear", {})
    server.control("react", SYNC_RULE)
    then(4)
    # Once the tap after the rise has had its chance to send, the town adopts: the held
    # "buyPet" is handled now, and its answer goes to Ann.
    marked(5)
    server.control("act", {"user": "Ann", "messages": [BUY]})
    client.join(200)
    run = result.get("run")
    check(run is not None and run.rc == 0, "client exits 0 (rc %s)" % (run and run.rc))
    mine = sent_by(server, "Ann")
    check({"t": "petAct", "pet": 12, "a": "pet"} in mine, "the menu's Pet sends petAct")
    buys = [m for m in mine if m.get("t") == "buyPet"]
    check(buys == [BUY], "one adoption goes out: neither the tap while it waits nor the tap "
          "after the wallet rose sends another: %s" % buys)
    check({"t": "petOut", "id": 31} in mine, "Take along sends petOut 31")
    check({"t": "petName", "id": 31, "name": "Pip Jr"} in mine,
          "the name field sends petName: %s" % [m for m in mine if m.get("t") == "petName"])
    states = run.states() if run else []
    check(len(states) == 2, "two state lines: %s" % len(states))
    if len(states) == 2:
        check(states[0].get("panel") == 13 and states[0].get("cell") == [2, 2],
              "at the counter Rodod's menu opens: %s" % states[0])
        check(states[1].get("panel") == 0 and states[1].get("talking"),
              "adopted closes the store and Rodod speaks: %s" % states[1])
    if run:
        # Pets of one area may hide each other in part: together they show at least one
        # whole block, and each pet seen stands inside its area (the chasing dog runs up to
        # 4 units out of its resting point).
        img = run.image("store.png")
        for names, area, margin in ((["gold", "green"], [8, 48, 32, 72], 3),
                                    (["blue"], [56, 48, 80, 72], 3),
                                    (["brown", "spotted"], [64, 8, 88, 32], 6)):
            found = {name: pixels(img, ROWS[name]) for name in names}
            total = sum(len(f) for f in found.values())
            check(total >= 100, "the pets %s show (%d pixels)" % (names, total))
            for name, points in found.items():
                if len(points) >= 20:
                    check(inside(feet(points), area, margin), "the %s pet stands in its area: %s"
                          % (name, ground(*feet(points))))
        for shot, want in (("join.png", (16, 28)), ("walk.png", (40, 28))):
            # Two resting pets near each other share a heart for 1.3 s of every 8 s of the
            # server's clock; over Bo's pet its bubble can hide the block's top rows.
            found = pixels(run.image(shot), ROWS["white"])
            check(len(found) >= 50, "Bo's pet shows in %s (%d pixels)" % (shot, len(found)))
            if found:
                u, v = ground(*feet(found))
                check(abs(u - want[0]) <= 2.5 and abs(v - want[1]) <= 2.5,
                      "Bo's pet trails him 12 units behind in %s: (%.1f, %.1f)" % (shot, u, v))
                if shot == "walk.png":
                    xs, ys = [p[0] for p in found], [p[1] for p in found]
                    check(min(xs) <= PET_TAP[0] <= max(xs) and min(ys) <= PET_TAP[1] <= max(ys),
                          "the tap lands on Bo's pet")
        x, y = at(40, 28)
        bubble = white_near(run.image("bubble.png"), x, y) - white_near(run.image("walk.png"), x, y)
        check(bubble > 300, "the echoed bubble shows over Bo's pet (%d more white pixels)"
              % bubble)
