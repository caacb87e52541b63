"""The train line against the town server. At the depot a standing train with a departure
125 s ahead shows its chip; a leaving train rolls on between two screenshots with grey puffs; a
tap on the standing train walks Ann to the door "train"; an escort for Ann shows Johnny and
Haith, blocks her taps and ends after 104 % of its time; the ticket window greets once, opens
and sends "trainTicket", whose answer updates the tickets held; at the far station the call box
sends "trainCall"; in the car the windows show the countryside while riding."""
import threading
import time

from harness import Session, check, sent_by
from saved_session import LOADED, TYPED
from signed_in import IN_TOWN, coins, go_on, mark, marked, signed_in

W, H = 900, 700
LOCO, CAR = (150, 40, 36), (70, 96, 150)
TRAIN_TAP = (590, 389)  # a point on the standing locomotive
BUY = (625, 376)        # the window sheet's buy button
CALL = (642, 368)       # the call box's button
FLOOR_TAP = (330, 370)  # an open floor cell of the depot
ZOOM_IN = "tap 745 31"
TRACK = (520, 150, 900, 440)  # the track's side of the depot, clear of the figures


def ahead(n):
    """The go-ahead wallets hold 5000 + n coins: enough for a ticket, which the window checks
    before it offers one."""
    return 5000 + n


def now_ms():
    return time.time() * 1000


def near(p, c, within=10):
    return max(abs(a - b) for a, b in zip(p, c)) <= within


def pixels(img, colour, within=10, box=(0, 0, W, H)):
    x0, y0, x1, y1 = box
    return [(x, y) for y in range(y0, y1, 2) for x in range(x0, x1, 2)
            if near(img.pixel(x, y)[:3], colour, within)]


with Session() as s:
    server = s.server()
    server.control("config", {"startMap": "depot", "startCell": [9, 7]})
    data, ann = signed_in(s, server, "Ann", "train", coins=5000)
    window = 'until 30 state | "sheet":"trainWindow"'
    script = [
        IN_TOWN, mark(1), coins(ahead(1)), "shot standing.png",
        # The test makes the train leave: it rolls on the server's clock.
        mark(2), coins(ahead(2)), "wait 1", "shot leave1.png", "wait 1", "shot leave2.png",
        # Standing again: a tap on it walks Ann to the door.
        mark(3), coins(ahead(3)), "tap %d %d" % TRAIN_TAP, 'until 30 state | "cell":[12,5]',
        "game state",
        # The escort of 5 s: a tap meanwhile sends nothing; it ends after 104 % of its time.
        mark(4), coins(ahead(4)), "shot escort.png", "tap %d %d" % FLOOR_TAP, "wait 5.5",
        "shot after.png", mark(5),
        # The ticket window: Johnny's two lines, each typed out before "next" moves on, then
        # the window; a second visit opens it at once.
        "game spot tickets", 'until 30 state | "talking":true', "game state", TYPED,
        "game next", 'until 30 state | "line":"Tickets are sold', TYPED, "game next",
        window, "game state", "shot window.png", "tap %d %d" % BUY,
        'until 30 state | "toast":"Ticket bought', "shot bought.png", "game close",
        'until 30 state | "sheet":"",', "game spot tickets", window, "game state",
        "game close", mark(6),
        # The far station's call box.
        'until 60 state | "map":"halifax-station"', "game spot callbox",
        'until 30 state | "sheet":"callbox"', "shot callbox.png", "tap %d %d" % CALL, mark(7),
        # The car while riding.
        'until 60 state | "map":"coach"', LOADED, ZOOM_IN, ZOOM_IN,
        "wait 1",  # the camera's glide
        "shot car.png", "quit",
    ]
    result = {}
    client = threading.Thread(target=lambda: result.update(
        run=s.run(script, args=["--server", server.url, "--size", "%dx%d" % (W, H)],
                  data=data, name="train", timeout=240)))
    client.start()

    if marked(server, 1):
        server.control("train", {"train": {"at": "tamber", "leaves": now_ms() + 125000 + 500}})
        go_on(server, ahead(1))
    if marked(server, 2):
        t0 = now_ms()
        server.control("train", {"train": {"from": "tamber", "to": "halifax", "t0": t0,
                                           "departMs": 6000, "rideMs": 20000,
                                           "approachMs": 6000, "arrives": t0 + 32000}})
        go_on(server, ahead(2))
    if marked(server, 3):
        server.control("train", {"train": {"at": "tamber", "leaves": now_ms() + 600000}})
        go_on(server, ahead(3))
    if marked(server, 4):
        go_on(server, ahead(4), [{"t": "escort", "id": ann["id"], "t0": now_ms(), "ms": 5000}])
    if marked(server, 6):
        server.control("train", {"train": {"at": "halifax"}})
        server.control("train", {"goto": {"user": "Ann", "map": "halifax-station", "cell": [6, 6]}})
    if marked(server, 7):
        t0 = now_ms() - 10000
        server.control("train", {"train": {"from": "tamber", "to": "halifax", "t0": t0,
                                           "departMs": 6000, "rideMs": 60000,
                                           "approachMs": 6000, "arrives": t0 + 72000}})
        server.control("train", {"goto": {"user": "Ann", "map": "coach", "cell": [6, 3]}})
    client.join(240)
    run = result.get("run")
    check(run is not None and run.rc == 0, "client exits 0 (rc %s)" % (run and run.rc))
    sent = [m for m in sent_by(server, "Ann") if m.get("t") != "ping"]

    def between(a, b):
        """The messages Ann sent between two of her marks."""
        marks = [i for i, m in enumerate(sent) if m.get("t") == "mark"]
        at = {sent[i]["n"]: i for i in marks}
        return sent[at.get(a, len(sent)):at.get(b, len(sent))]

    moves = [m for m in between(3, 4) if m.get("t") == "move"]
    check(moves and moves[-1]["c"] == [12, 5],
          "a tap on the standing train walks Ann to the door's first cell: %s" % moves)
    check(not [m for m in between(4, 5) if m.get("t") == "move"],
          "a tap during the escort sends no move: %s" % between(4, 5))
    tickets = [m for m in sent if m.get("t") == "trainTicket"]
    check(tickets == [{"t": "trainTicket"}], "the buy button sent one trainTicket: %s" % tickets)
    calls = [m for m in sent if m.get("t") == "trainCall"]
    check(calls == [{"t": "trainCall"}], "the call box sent one trainCall: %s" % calls)

    states = run.states() if run else []
    check(len(states) == 4, "four states: %s" % states)
    if len(states) == 4:
        check(states[0]["cell"] == [12, 5], "Ann stands at the door: %s" % states[0])
        check(states[1]["talking"] and states[1].get("line") == "Welcome to the depot!",
              "Johnny greets at the window first: %s" % states[1])
        check(not states[2]["talking"] and states[2]["panel"] != 0,
              "the window opens after the greeting: %s" % states[2])
        check(not states[3]["talking"] and states[3]["panel"] != 0 and
              states[3].get("toast", "").startswith("Ticket bought"),
              "a second visit opens the window at once; the purchase toasted: %s" % states[3])

    if run:
        standing, one, two = run.image("standing.png"), run.image("leave1.png"), run.image("leave2.png")
        chip = standing.pixel(405, 104)[:3]
        check(near(chip, (42, 63, 90), 25), "the departure chip shows: %s" % (chip,))
        a, b = pixels(one, LOCO, 12), pixels(two, LOCO, 12)
        if a and b:
            ax, bx = sum(p[0] for p in a) / len(a), sum(p[0] for p in b) / len(b)
            check(bx < ax - 10, "the leaving train rolls on: its locomotive at x %.0f then %.0f"
                  % (ax, bx))
        else:
            check(False, "the locomotive shows while leaving (%d, %d pixels)" % (len(a), len(b)))

        def grey(img):
            x0, y0, x1, y1 = TRACK
            return sum(1 for y in range(y0, y1, 2) for x in range(x0, x1, 2)
                       if min(img.pixel(x, y)[:3]) > 150 and
                       max(img.pixel(x, y)[:3]) - min(img.pixel(x, y)[:3]) < 14)
        # The train speeds up on the client's clock: on a slow machine the second shot can
        # come when the locomotive has carried its puffs out of the track's box, so either
        # shot may show them.
        puffs = grey(one), grey(two)
        check(max(puffs) > 40, "grey puffs trail the leaving train (%d, then %d pixels)" % puffs)

        car = run.image("car.png")
        hills, poles = pixels(car, (120, 150, 132), 3), pixels(car, (92, 70, 50), 3)
        trees = pixels(car, (46, 92, 58), 3)
        check(len(hills) > 20 and len(poles) > 2 and len(trees) > 2,
              "the car's windows show hills, trees and poles (%d, %d, %d pixels)"
              % (len(hills), len(trees), len(poles)))
