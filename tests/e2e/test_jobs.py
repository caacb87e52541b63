"""Jobs against the town server, a citizen at the end of the tour: walking to the job board opens
it; "Take" on trash goes out and the answer's instructions toast and the green job chip shows.
The server's job spots show by the season (bin 0 and three leaves, not bin 1 which is due in
the far future); a far tap on bin 0 walks there and works it, the pay toasts and the worker's
bubble shows; leaves need another job; the dumpster works; "jobSpot" indexes out of range
change nothing. In the library, with the library job, the story seat offers "Read a story",
whose lines show one by one over the reader while the children bob; at the desk the librarian
talks.

The client runs its script while this test plays the server's side through its control
interface, each step waiting for what the client has done on the server."""
import os
import sys
import threading

from harness import Session, check, sent_by, wait_for
from saved_session import TOWN_LOADED, LOADED, SETTLED, STILL, SYNC_RULE, marker, session_data, \
    sheet, sync, until_marker

W, H = 900, 700
START = [17, 22]


# Screen points at START (the view is centred on the citizen; zoom 1): the ground point of
# map point (u, v) at height h is (450 + 2(u - v + 40), 288 + (u + v - 320) - 2h).
def at(u, v, h=0):
    return 450 + 2 * (u - v + 40), 288 + (u + v - 320) - 2 * h


BIN0 = at(140, 164, 9)            # the bag's ground point; the picture stands above it
LEAF0 = at(124, 180)
DUMP = at(108, 172)
DUMP_CELL = "[13,21]"             # where the tap on the dumpster walks to
TAKE_TRASH = (831, 226)
LIB_START = [6, 5]
SEAT = (434, 330)                 # the story seat's cell [8, 3] in the library's fixed view
READ = (838, 604)                 # the HUD's third action button: "Read a story"
KIDS = [(0, 255, 0), (255, 0, 128), (128, 0, 255)]
BOOK = (128, 64, 0)           # "Take" on the board's first row
BAG, LEAVES = (255, 0, 255), [(255, 255, 0), (255, 128, 0), (128, 255, 0)]
SPOTS = {"t": "jobSpots", "season": "autumn", "trash": [0, 1e15], "cafe": [],
         "leaves": [0, 0, 0], "snow": [0, 0]}


def count(img, colour, box=None):
    x0, y0, x1, y1 = box or (0, 0, img.width, img.height)
    colour = tuple(colour)
    return sum(1 for y in range(y0, y1) for p in img.row_pixels(y, 1, x0, x1) if p == colour)


def white_near(img, x, y):
    """Near-white pixels over and on a figure standing about (x, y), below the toasts."""
    return sum(min(img.pixel(i, j)) > 225 for j in range(181, y - 18)
               for i in range(x - 70, x + 70))


with Session() as s:
    server = s.server()
    server.control("config", {"startCell": START, "season": "autumn"})
    token = server.control("account", {"name": "Ann", "password": "password1",
                                       "stage": "done"})["token"]
    server.control("react", SYNC_RULE)
    home = ["game cell %d %d" % tuple(START), 'until 30 state | "cell":[%d,%d]' % tuple(START),
            STILL]
    # The markers this test queues after its messages say 101 and 102 coins.
    script = TOWN_LOADED + [
        "game spot jobs"] + sheet("jobs") + sync(1) + [SETTLED, "shot board.png",
        "tap %d %d" % TAKE_TRASH, 'until 20 state | "toast":"Tap a full bin', "game state",
        "game close"] + home + [
        'game send {"t":"mark","n":1}', until_marker(101), LOADED, STILL, "shot spots.png",
        "tap %d %d" % (BIN0[0], BIN0[1] - 6), 'until 30 state | "toast":"+5 coins', "game state",
        STILL, "shot worked.png"] + home + [
        "tap %d %d" % (LEAF0[0], LEAF0[1] - 3),
        'until 30 state | "toast":"That needs the Leaf raking job."', "game state"] + home + [
        "tap %d %d" % (DUMP[0] - 4, DUMP[1] - 15), 'until 30 state | "cell":%s' % DUMP_CELL,
        STILL,  # the walk has ended: the arrival's work has gone out
        'game send {"t":"mark","n":2}', until_marker(102), "game state", "shot after.png",
        "quit"]
    result = {}
    client = threading.Thread(target=lambda: result.update(run=s.run(
        script, args=["--server", server.url, "--size", "%dx%d" % (W, H)],
        data=session_data(os.path.join(s.folder, "central-data"), server, token),
        name="central", timeout=180)))
    client.start()

    # The spots of the test replace the ones of entering, once the job is taken and the
    # citizen is back at the start.
    wait_for(lambda: {"t": "mark", "n": 1} in sent_by(server, "Ann"), 150)
    server.control("queue", {"user": "Ann", "messages": [SPOTS, marker(101)]})
    # Indexes out of range change nothing; the client goes on answering.
    wait_for(lambda: {"t": "mark", "n": 2} in sent_by(server, "Ann"), 150)
    server.control("queue", {"user": "Ann", "messages": [
        {"t": "jobSpot", "kind": "trash", "i": 2000000000, "at": 0},
        {"t": "jobSpot", "kind": "trash", "i": -1, "at": 0}, marker(102)]})
    client.join(200)
    run = result.get("run")
    check(run is not None and run.rc == 0, "client exits 0 (rc %s)" % (run and run.rc))
    mine = sent_by(server, "Ann")
    check({"t": "jobs"} in mine, "opening the board asks for it")
    check({"t": "jobTake", "id": "trash"} in mine, "Take on trash goes out: %s"
          % [m for m in mine if m.get("t", "").startswith("job")])
    works = [m for m in mine if m.get("t") == "work"]
    check(works == [{"t": "work", "kind": "bin", "i": 0}, {"t": "work", "kind": "dump", "i": 0}],
          "bin 0 and the dumpster are worked, the leaves are not: %s" % works)
    states = run.states() if run else []
    check(len(states) == 4, "four state lines: %s" % len(states))
    if len(states) == 4:
        took, worked, leaves, last = states
        check(took.get("toast", "").startswith("Tap a full bin"),
              "the job's instructions toast: %s" % took.get("toast"))
        check(worked.get("toast") == "+5 coins \u00b7 Trash pickup",
              "the pay toasts: %s" % worked.get("toast"))
        check(leaves.get("toast") == "That needs the Leaf raking job.",
              "the leaves need their job: %s" % leaves.get("toast"))
        check(last.get("stage") == 4 and last.get("map") == "central",
              "the client answers after the bad indexes: %s" % last)
    if run:
        spots = run.image("spots.png")
        bag = count(spots, BAG)
        check(bag == 120, "one bag shows, bin 1 is not due (%d bag pixels)" % bag)
        bx, by = BIN0
        check(count(spots, BAG, (bx - 5, by - 12, bx + 5, by)) == 120, "the bag stands on bin 0")
        for colour in LEAVES:
            check(count(spots, colour) == 84, "leaves %s show" % (colour,))
        green = sum(g > 150 and r < 90 and 60 < b < 150
                    for r, g, b in (spots.pixel(x, y) for y in range(90, 104)
                                    for x in range(300, 600)))
        check(green > 300, "the green job chip shows under the clock (%d pixels)" % green)
        worked = run.image("worked.png")
        check(count(worked, BAG) == 0, "the worked bag is gone")
        bubble = white_near(worked, 450, 288) - white_near(spots, 450, 288)
        check(bubble > 300, "the worker's bubble shows (%d more white pixels)" % bubble)
        check(count(run.image("after.png"), BAG) == 0, "the bad indexes show no bag")

    # The library: Ann holds the library job and sits on the story seat.
    server.control("config", {"startMap": "library", "startCell": LIB_START})
    # Story lines come a second apart: the two shots are a second apart on the client's clock.
    script = TOWN_LOADED + [
        'game send {"t":"jobTake","id":"library"}'] + sync(2) + [
        # Seated once the arrival's sit has come back from the server.
        "tap %d %d" % SEAT, 'until 30 state | "cell":[8,3]', STILL] + sync(3) + [LOADED,
        # The HUD offers the action a frame after the seat is taken: the shot waits for it
        # among the HUD's action buttons, after Wave and Sit.
        'until 30 state | "actions":["Wave","Sit","Read a story"]', "shot seat.png", "tap %d %d" % READ] + sync(4) + ["shot line1.png", "wait 1",
        "shot line2.png", "game npc ruth", 'until 30 state | "talking":true', "game state",
        "shot ruth.png", "quit"]
    run = s.run(script, args=["--server", server.url, "--size", "%dx%d" % (W, H)],
                data=session_data(os.path.join(s.folder, "library-data"), server, token),
                name="library", timeout=120)
    check(run.rc == 0, "client exits 0 (rc %s)" % run.rc)
    mine = sent_by(server, "Ann")
    check({"t": "work", "kind": "story"} in mine, "Read a story goes out")
    seat = run.image("seat.png")
    green = sum(g > 150 and r < 90 and 60 < b < 150
                for r, g, b in (seat.pixel(x, y) for y in range(590, 620)
                                for x in range(READ[0] - 40, READ[0] + 40)))
    check(green > 1200, "seated on the story seat, the green Read a story shows (%d)" % green)
    one, two = run.image("line1.png"), run.image("line2.png")
    changed = sum(one.pixel(x, y) != two.pixel(x, y) for y in range(200, 300)
                  for x in range(SEAT[0] - 100, SEAT[0] + 100))
    check(changed > 300, "a new line over the reader a second later (%d pixels differ)" % changed)

    def tops(img):
        return [min((y for y in range(300, 400) for x in range(340, 420)
                     if img.pixel(x, y) == c), default=None) for c in KIDS]
    check(None not in tops(one) and tops(one) != tops(two),
          "the children bob: %s then %s" % (tops(one), tops(two)))
    check(count(one, BOOK) == 60, "the book lies at the story corner")
    check(count(seat, BOOK) == 0, "no book before the story")
    states = run.states()
    check(len(states) == 1 and states[0].get("talking"),
          "at the desk the librarian talks: %s" % states)
sys.exit(0)
