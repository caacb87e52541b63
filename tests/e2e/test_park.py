"""The river park against the town server: on the winter hilltop Ann gets the Sled and Tube
buttons; a tap on Sled sends {"t":"sled","kind":"sled"} and the server's "sled" carries her down
the hill sitting on the sled, ending on the server's cell; on the ice a tap on Spin sends the act
"spin", at the slide's foot Slide sends "slide"; Bob on the swing and the ducks stand elsewhere
in screenshots a second apart (and a third 0.6 s after the second)."""
import threading

from harness import Session, check, sent_by, wait_for
from saved_session import STILL
from signed_in import IN_TOWN, coins, go_on, mark, marked, signed_in

W, H = 900, 700
SLED = (690, 603)    # Wave, Sit, Sled, Tube, Snow angel above the chat bar
SECOND = (757, 603)  # Spin or Slide, before Snow angel


with Session() as s:
    server = s.server()
    server.control("config", {"startMap": "riverpark-winter", "startCell": [2, 2]})
    data, _ = signed_in(s, server, "Ann", "park")
    server.control("join", {"name": "Bob", "map": "riverpark-winter", "cell": [9, 4]})
    # Rides run on the server's clock from 150 ms after its answer: the sled's lasts 2.6 s, the
    # slide's 2.3 s. The waits after the camera moves are its glide; the swing's shots come once
    # the view rests on Ann. Two shots taken either side of a swing's turn show it in one place,
    # so a third, at another gap, shows it elsewhere whenever those two chance to.
    script = [
        IN_TOWN, "tap 745 31", "tap 175 621", mark(1), coins(1), "wait 1", "shot top.png",
        "tap %d %d" % SLED, coins(2), "wait 1", "shot ride.png", 'until 30 state | "cell":[7,2]',
        "game state",
        "game cell 8 6", 'until 30 state | "cell":[8,6]', "wait 1", "shot ice.png",
        "tap %d %d" % SECOND, "wait 0.3",
        "game cell 4 7", 'until 30 state | "cell":[4,7]', "wait 1", "shot foot.png",
        "tap %d %d" % SECOND, coins(3), "wait 1", "shot slide.png",
        'until 30 state | "cell":[2,6]', STILL, "shot swing1.png", "wait 1",
        "shot swing2.png", "wait 0.6", "shot swing3.png",
        "game npc mo", 'until 30 state | "talking":true', "game state", "quit",
    ]
    result = {}
    client = threading.Thread(target=lambda: result.update(
        run=s.run(script, args=["--server", server.url, "--size", "%dx%d" % (W, H)],
                  data=data, name="park", timeout=180)))
    client.start()

    def rides():
        return [m for m in sent_by(server, "Ann") if m.get("t") in ("sled", "slide")]
    if check(marked(server, 1), "Ann is in the park"):
        server.control("act", {"user": "Bob", "messages": [{"t": "act", "a": "sit"}]})
        go_on(server, 1)
        # The server's ride goes out before the go-ahead.
        if wait_for(lambda: len(rides()) >= 1, timeout=90):
            go_on(server, 2)
        if wait_for(lambda: len(rides()) >= 2, timeout=90):
            go_on(server, 3)
    client.join(180)
    run = result.get("run")
    check(run is not None and run.rc == 0, "client exits 0 (rc %s)" % (run and run.rc))

    mine = [m for m in sent_by(server, "Ann") if m.get("t") in ("sled", "slide", "act")]
    check(mine == [{"t": "sled", "kind": "sled"}, {"t": "act", "a": "spin"}, {"t": "slide"}],
          "sled on the hilltop, spin on the ice, slide at its foot: %s" % mine)
    states = run.states() if run else []
    check(len(states) == 2 and states[0].get("cell") == [7, 2],
          "the ride ends on the server's cell: %s" % states)
    check(len(states) == 2 and states[1].get("line") == "Sleds and tubes are free today!",
          "Mo greets winter visitors at the rental spot: %s" % states[-1:])

    if run:
        def count(img, pred, box):
            x0, y0, x1, y1 = box
            return sum(1 for y in range(y0, y1) for x in range(x0, x1) if pred(img.pixel(x, y)))

        def near(p, c, within=24):
            return max(abs(a - b) for a, b in zip(p, c)) <= within
        top, ride = run.image("top.png"), run.image("ride.png")
        for label, (x, y) in (("Sled", SLED), ("Tube", (SLED[0] + 65, SLED[1]))):
            p = top.pixel(x - 15, y - 10)
            check(p[1] > 150 and p[0] < 80, "the green %s button shows on the hilltop: %s" % (label, p))
        town = (0, 90, W, 560)
        red = count(ride, lambda p: near(p, (192, 57, 43)), town)
        check(red > 20 and count(top, lambda p: near(p, (192, 57, 43)), town) == 0,
              "the sled is under Ann mid-ride (%d red pixels)" % red)
        one, two, three = (run.image("swing%d.png" % i) for i in (1, 2, 3))

        def moved(box, a=one, b=two):
            return sum(
                1 for y in range(box[1], box[3]) for x in range(box[0], box[2])
                if a.pixel(x, y) != b.pixel(x, y))
        still = moved((0, 240, 120, 420))  # the park's left corner
        check(still == 0, "the camera stands still between them (%d pixels changed)" % still)
        seat = (620, 180, 820, 400)
        swing = max(moved(seat), moved(seat, two, three), moved(seat, one, three))
        ducks = moved((100, 400, 700, 560))  # the pond, wherever on their loop the ducks are
        check(swing > 50, "Bob swings between the screenshots (%d pixels changed)" % swing)
        check(ducks > 20, "the ducks paddle on (%d pixels changed)" % ducks)
