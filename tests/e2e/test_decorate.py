"""Decorate mode against the town server, in the citizen's own apartment "apt-test". "Decorate"
shows the bar; "Things" lists the sofa in Ann's inventory; a tap on its tile holds it, and the
held piece follows the pointer with its cells marked green on free floor and red where it
would overlap the apartment's own sofa.
A tap on free floor sends "place" for the cell under it; the server's "furni" makes it the
selected piece, whose "Turn" sends the next rotation and whose "Put away" sends "pickup". The
room panel's "Blue" wallpaper chip sends "homeSet", and the server's "homeLook" repaints the
walls.

Every step waits for what the console shows (the "decor" command reports decorate mode), never
for a guessed time."""
import os
import sys
import threading

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "server",
                                "fixtures", "features"))
sys.dont_write_bytecode = True
from harness import Session, check, sent, wait_for  # noqa: E402
from saved_session import FORM, LOADED  # noqa: E402
from homes import COLOURS  # noqa: E402

W, H = 900, 700
DECORATE, THINGS, SETTINGS = (686, 31), (170, 419), (312, 419)
TILE = (516, 300)                      # the sofa's tile in the things panel
TURN, PUT_AWAY = (316, 419), (389, 419)  # the selected piece's bar
BLUE = (545, 252)                      # the room panel's wallpaper chip
FREE = (514, 318)                      # the centre of cell (3, 1): free floor
BESIDE = (386, 318)                    # the centre of cell (1, 3), beside the placed sofa at (2, 3)
INVENTORY = {"pieces": [{"id": 31, "item": "sofa", "finish": "oak"}], "materials": {}}


def tap(p):
    return "tap %d %d" % p


def hover(p):
    """Moves the pointer onto p with the button up: a drag is no tap, so nothing is placed."""
    return "drag %d %d %d %d" % (p[0] + 40, p[1] - 30, p[0], p[1])


def tint(img, centre, r=8):
    """The mean of green minus red around a cell's centre: the drag overlay's green fill raises
    it, its red fill lowers it."""
    cx, cy = centre
    px = [img.pixel(x, y)[:3] for y in range(cy - r, cy + r) for x in range(cx - r, cx + r)]
    return sum(p[1] - p[0] for p in px) / len(px)


with Session() as s:
    server = s.server()
    server.control("account", {"name": "Ann", "password": "password1", "stage": "done"})
    server.control("config", {"startMap": "apt-test", "startCell": [4, 8]})

    def drive():
        """Gives Ann the sofa as soon as she is in."""
        if wait_for(lambda: any(x["user"] == "Ann" for x in server.control("sessions")), 30):
            server.control("bag", {"user": "Ann", "inventory": INVENTORY})

    driver = threading.Thread(target=drive, daemon=True)
    driver.start()
    script = [
        FORM, "tap 541 216", "tap 450 356", "type Ann", "tap 450 432", "type password1",
        "key enter", 'until 30 state | "map":"apt-test"',
        # The home's record names the room's floor and walls; their pictures then come apart.
        'until 30 decor | "wallpaper":"cream"', LOADED, "shot plain.png",
        tap(DECORATE), 'until 20 decor | "on":true',
        tap(THINGS), 'until 20 state | "sheet":"things"', "shot things.png",
        tap(TILE), 'until 20 decor | "held":31',
        hover(FREE), 'until 20 decor | "at":[3,1],"ok":true', "shot green.png",
        hover(BESIDE), 'until 20 decor | "at":[1,3],"ok":false', "shot red.png",
        tap(FREE), 'until 20 decor | "selected":31', "shot placed.png",
        tap(TURN), tap(PUT_AWAY), 'until 20 decor | "selected":0,',
        tap(SETTINGS), 'until 20 state | "sheet":"room"',
        tap(BLUE), 'until 20 decor | "wallpaper":"blue"', LOADED, "key esc", "shot blue.png",
        "quit",
    ]
    run = s.run(script, args=["--server", server.url, "--size", "%dx%d" % (W, H)],
                name="decorate", timeout=120)
    driver.join(5)
    check(run.rc == 0, "client exits 0 (rc %s)" % run.rc)

    places = sent(server, "place")
    check(places == [{"t": "place", "id": 31, "cell": [3, 1], "rot": 0},
                     {"t": "place", "id": 31, "cell": [3, 1], "rot": 1}],
          "a floor tap places the sofa there, then Turn sends the next rotation: %s" % places)
    check(sent(server, "pickup") == [{"t": "pickup", "id": 31}],
          "Put away sends pickup: %s" % sent(server, "pickup"))
    check(sent(server, "homeSet") == [{"t": "homeSet", "wallpaper": "blue"}],
          "the wallpaper chip sends homeSet: %s" % sent(server, "homeSet"))

    plain, green, red = run.image("plain.png"), run.image("green.png"), run.image("red.png")
    free = tint(green, FREE) - tint(plain, FREE)
    taken = tint(red, BESIDE) - tint(plain, BESIDE)
    check(free > 4, "free floor under the held sofa is tinted green (%+.1f)" % free)
    check(taken < -4, "half over the placed sofa, its cells are tinted red (%+.1f)" % taken)
    check(abs(tint(red, FREE) - tint(plain, FREE)) < 3,
          "the cells the piece left are plain again (%+.1f)" % (tint(red, FREE) - tint(plain, FREE)))

    def count(img, colour, tolerance=6, step=2):
        return sum(1 for y in range(0, img.height, step) for x in range(0, img.width, step)
                   if all(abs(a - b) <= tolerance for a, b in zip(img.pixel(x, y)[:3], colour)))
    blue = run.image("blue.png")
    check(count(blue, COLOURS["blue"]) > 5000 and count(blue, COLOURS["cream"]) < 100,
          "the server's homeLook paints the walls blue")
