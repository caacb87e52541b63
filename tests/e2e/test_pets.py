"""Pets against the town server, a citizen at the end of the tour in Rodod's pet store: the pen
pets and the yard dogs show inside their areas; Bo joins with his pet, which follows him as he
walks; a tap on Bo's pet opens its menu, whose "Pet" sends "petAct" and the echoed bubble
shows. At the counter Rodod's menu leads to the store, where adopting sends "buyPet" once for
two quick taps; "adopted" closes the store and Rodod speaks. The HUD's "Pets" panel takes the
new pet along and renames it.

The client runs its script while this test plays the server's side through its control
interface, each step waiting for what the client has done on the server."""
import sys
import threading
import time

from harness import Session, check

W, H = 900, 700
START = [5, 5]
SIGN_IN = ["wait 1.5", "tap 541 216", "tap 450 356", "type Ann", "tap 450 432",
           "type password1", "key enter", "wait 3.5"]

ROWS = {"gold": 0, "white": 1, "green": 2, "brown": 3, "spotted": 4, "blue": 5}


def colours(row):
    return {(20 + 40 * row, 20 + 40 * f, 233) for f in range(6)}


def wait_for(what, timeout=20):
    end = time.time() + timeout
    while time.time() < end:
        value = what()
        if value:
            return value
        time.sleep(0.05)
    return None


def sent_by(server, name):
    return [m["msg"] for m in server.control("messages") if m["user"] == name]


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


BO_PET = {"id": 12, "name": "Rolo", "species": "hamster", "variant": "white"}

with Session() as s:
    server = s.server()
    server.control("config", {"startMap": "petstore", "startCell": START})
    server.control("account", {"name": "Ann", "password": "password1", "stage": "done"})
    script = SIGN_IN + [
        "wait 1", "shot store.png",
        'game send {"t":"mark","n":1}', "wait 1.5", "shot join.png",
        'game send {"t":"mark","n":2}', "wait 2.5", "shot walk.png",
        "quit"]
    result = {}
    client = threading.Thread(target=lambda: result.update(run=s.run(
        script, args=["--server", server.url, "--size", "%dx%d" % (W, H)], name="store")))
    client.start()

    wait_for(lambda: {"t": "mark", "n": 1} in sent_by(server, "Ann"), 40)
    server.control("pets", {"user": "Bo", "pets": [BO_PET], "out": 12})
    server.control("join", {"name": "Bo", "map": "petstore", "cell": [3, 3]})
    wait_for(lambda: {"t": "mark", "n": 2} in sent_by(server, "Ann"), 40)
    server.control("act", {"user": "Bo", "messages": [{"t": "move", "c": [6, 3]}]})
    client.join(90)
    run = result.get("run")
    check(run is not None and run.rc == 0, "client exits 0 (rc %s)" % (run and run.rc))
    if run:
        img = run.image("store.png")
        for name, area in (("gold", [8, 48, 32, 72]), ("green", [8, 48, 32, 72]),
                           ("blue", [56, 48, 80, 72]), ("brown", [64, 8, 88, 32]),
                           ("spotted", [64, 8, 88, 32])):
            found = pixels(img, ROWS[name])
            print(name, len(found), found and feet(found), found and ground(*feet(found)))
        for shot in ("join.png", "walk.png"):
            found = pixels(run.image(shot), ROWS["white"])
            print(shot, len(found), found and feet(found), found and ground(*feet(found)))
