"""Pool against the town server: Ann in the pool hall sees the rack on the table and the table's
strip; a tap on the felt sits her down and the watch page opens; a drag on the table aims
("poolAim", unit length, power 0) and a drag held on "Shoot" shoots ("poolShoot"); the balls
roll (the mid-shot picture differs from the rack), the server's announcement follows as a toast
and the balls rest where the server's record puts them. Bob, joined through the control
interface, gets the turn and his relayed aim draws his cue. Ann stands up, walks away and taps
the table again: she walks back to the nearest cell of its zone. "game simcheck" answers
generated shots with the server simulation's own lines.

The client runs its script while this test plays Bob through the control interface."""
import json
import os
import sys
import threading

from harness import Session, check, sent_by, wait_for
from signed_in import IN_TOWN, coins, go_on, mark, marked, signed_in

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "server"))
import pool_sim  # noqa: E402

FELT = (24, 196, 132)       # the painted felt of the hall's map picture
FELT_TAP = (414, 339)       # its middle in a 900 x 700 window
# Above the cue ball (at 260, 372): the shot ends on the table, away from the rack, at any power
# the drag on "Shoot" gives.
TABLE_DRAG = "drag 280 270 300 176"
SHOOT_DRAG = "drag 102 669 112 669"  # held on "Shoot", the second button of the bar
STAND_TAP = "tap 50 669"    # "Stand up", first in the bar when it is not Ann's shot
SHAFT = (232, 200, 138)


def table_view(img):
    """The table view's centre and scale, from the pockets' dark discs (6, 5, 8): their box
    spans 51.5 table units across and 28.5 down."""
    xs, ys = [], []
    for y in range(0, img.height, 2):
        for x in range(0, img.width, 2):
            if img.pixel(x, y) == (6, 5, 8):
                xs.append(x)
                ys.append(y)
    if not xs:
        return None
    return ((min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2, (max(xs) - min(xs)) / 51.5)


def near(c, target, tolerance):
    return all(abs(a - b) <= tolerance for a, b in zip(c, target))


with Session() as s:
    server = s.server()
    server.control("config", {"startMap": "poolhall", "startCell": [6, 7]})
    data, _ = signed_in(s, server, "Ann", "pool")

    cases = pool_sim.generate(30, 7)  # the unit tests compare 300 shots with the port
    folder = os.path.join(s.folder, "pool")
    os.makedirs(folder, exist_ok=True)
    cases_path, lines_path = os.path.join(folder, "cases.json"), os.path.join(folder, "lines.txt")
    with open(cases_path, "w") as f:
        json.dump(cases, f)

    script = [
        IN_TOWN, "game state", "shot town.png",
        "tap %d %d" % FELT_TAP, 'until 30 state | "view":true', "game state", "shot view.png",
        mark(1), coins(1),
        TABLE_DRAG, "shot aim.png", SHOOT_DRAG,
        # The server's "poolShot" came before the go-ahead: the balls roll from its arrival.
        coins(2), "wait 0.3", "shot mid.png",
        # The announcement: after the toast of Ann sitting down, the next of hers.
        'until 30 state | !"toast":"Ann sat', 'until 30 state | "toast":"Ann ', "game state", "shot after.png", mark(2),
        coins(3), "shot bobcue.png", STAND_TAP,
        'until 30 state | "view":false', "game state", "game cell 12 9",
        'until 30 state | "cell":[12,9]', "tap %d %d" % FELT_TAP,
        'until 30 state | "cell":[10,7]', "game state",
        "game simcheck %s %s" % (cases_path, lines_path),
        "quit",
    ]
    result = {}
    client = threading.Thread(target=lambda: result.update(
        run=s.run(script, args=["--server", server.url, "--size", "900x700"], data=data,
                  name="pool", timeout=180)))
    client.start()

    # Bob joins and sits once Ann is seated; after Ann's shot it is his turn and he aims.
    settled = {}
    if marked(server, 1):
        bob = server.control("join", {"name": "Bob", "map": "poolhall", "cell": [11, 5]})
        server.control("act", {"user": "Bob", "messages": [{"t": "poolSit", "table": "t1"}]})
        go_on(server, 1)
        if wait_for(lambda: any(m.get("t") == "poolShoot" for m in sent_by(server, "Ann")), 90):
            go_on(server, 2)
        if marked(server, 2):
            settled = server.control("pool")["poolhall"]["t1"]
            server.control("act", {"user": "Bob", "messages": [
                {"t": "poolAim", "table": "t1", "dir": [0, 1], "power": 0}]})
            go_on(server, 3)
    client.join(180)
    run = result.get("run")
    check(run is not None and run.rc == 0, "client exits 0 (rc %s)" % (run and run.rc))
    if not run or not settled:
        sys.exit(1)
    states = run.states()
    check(len(states) == 5, "five state lines: %s" % states)
    mine = sent_by(server, "Ann")

    # In the hall: the rack on the painted felt and the strip with its green "Sit".
    town = run.image("town.png")
    check(town.pixel(*FELT_TAP) == FELT, "the tap goes to the felt: %s" % (town.pixel(*FELT_TAP),))
    balls = sum(1 for y in range(290, 380) for x in range(330, 490)
                if town.pixel(x, y)[0] > 180 and town.pixel(x, y)[2] < 110
                and town.pixel(x, y) != FELT)
    check(balls >= 5, "coloured balls on the felt (%d pixels)" % balls)
    sit = sum(1 for y in range(90, 160) for x in range(450, 900)
              if near(town.pixel(x, y), (23, 181, 102), 4))
    check(sit > 300, "the strip shows a green Sit button (%d pixels)" % sit)

    # Sitting down.
    check({"t": "poolSit", "table": "t1"} in mine, "the tap on the felt sent poolSit")
    if len(states) >= 2:
        check(states[1]["view"], "the watch page is open: %s" % states[1])

    # Aiming and shooting.
    aims = [m for m in mine if m.get("t") == "poolAim"]
    check(aims and aims[0]["table"] == "t1" and aims[0]["power"] == 0 and
          abs(aims[0]["dir"][0] ** 2 + aims[0]["dir"][1] ** 2 - 1) < 1e-9 and
          0 < aims[0]["dir"][0] < -aims[0]["dir"][1],
          "a drag on the table sent a unit aim toward the top cushion: %s" % aims[:1])
    shots = [m for m in mine if m.get("t") == "poolShoot"]
    check(len(shots) == 1 and 0.03 <= shots[0]["power"] <= 1 and shots[0]["table"] == "t1",
          "a drag held on Shoot sent one poolShoot: %s" % shots)

    view, mid, after = run.image("aim.png"), run.image("mid.png"), run.image("after.png")
    changed = sum(1 for y in range(150, 600, 3) for x in range(40, 860, 3)
                  if view.pixel(x, y) != mid.pixel(x, y))
    check(changed > 50, "the mid-shot picture differs from the one before (%d samples)" % changed)
    check(mid.count(lambda p: near(p, SHAFT, 6), step=2) == 0, "no cue while the balls roll")
    toast = states[2].get("toast", "") if len(states) > 2 else ""
    check(toast == "Ann missed." or toast.startswith("Ann sank"),
          "the announcement shows once the balls stop: %s" % toast)

    # The balls rest where the server's record puts them: the cue ball's middle is light, its
    # starting point is felt again.
    layout = table_view(after)
    check(layout is not None, "the table view is drawn")
    cue = next((b for b in settled["balls"] if b["n"] == 0), None)
    if layout and cue:
        cx, cy, scale = layout
        at = (int(cx + (cue["x"] - 24) * scale), int(cy + (cue["y"] - 12) * scale))
        check(min(after.pixel(*at)) > 170, "the cue ball rests at the record's %.2f, %.2f: %s %s"
              % (cue["x"], cue["y"], at, after.pixel(*at)))
        if (cue["x"] - 12) ** 2 + (cue["y"] - 12) ** 2 > 9:  # not pocketed and put back
            # Inside where it stood, clear of the head spot's mark and the head string.
            start = (int(cx + (11 - 24) * scale), int(cy + (13 - 12) * scale))
            check(max(after.pixel(*start)) < 200 and after.pixel(*start)[1] > after.pixel(*start)[0],
                  "where the cue ball stood is bare felt: %s" % (after.pixel(*start),))
    check(settled["turn"] == bob["id"], "the turn passed to Bob: %s" % settled["turn"])

    # Bob's relayed aim draws his cue.
    shaft_before = after.count(lambda p: near(p, SHAFT, 6), step=2)
    shaft = run.image("bobcue.png").count(lambda p: near(p, SHAFT, 6), step=2)
    check(shaft > shaft_before + 30, "Bob's cue is drawn (%d samples, %d before)"
          % (shaft, shaft_before))

    # Standing up closes the page; a tap on the table from afar walks back into its zone.
    check({"t": "poolStand", "table": "t1"} in mine, "Stand up sent poolStand")
    if len(states) == 5:
        check(not states[3]["view"], "the page closed on standing up")
        check(states[4].get("cell") == [10, 7], "Ann walked to the zone's nearest cell: %s"
              % states[4].get("cell"))
    moves = [m for m in mine if m.get("t") == "move"]
    check(moves and moves[-1]["c"] == [10, 7], "the last walk went to (10, 7): %s" % moves[-1:])

    # simcheck: the console's lines are the server simulation's.
    log = run.game_log()
    check(any(line.endswith("-> checked %d" % len(cases)) for line in log if "simcheck" in line),
          "simcheck checked every case")
    got = open(lines_path).read().splitlines() if os.path.exists(lines_path) else []
    want = [pool_sim.check_line(c) for c in cases]
    check(got == want, "simcheck lines equal the server's (%d of %d equal)"
          % (sum(a == b for a, b in zip(got, want)), len(want)))
sys.exit(0)
