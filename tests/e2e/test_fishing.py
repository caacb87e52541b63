"""Fishing against the town server: Ann stops on a spot of the jetty "lakeside" and "Cast"
shows; a tap sends "fishCast"; the server's "fishing" draws the rod, line and bobber; a bite
turns the button gold, a tap sends "fishReel" and "caught" flies the rare koi with its glow and
toasts it; at the market Marisol's counter opens her menu, the sell panel lists the koi and
"Sell all" sends "fishSell", whose "fishSold" is reported in one toast."""
import threading

from harness import Session, check, sent_by
from saved_session import TYPED
from signed_in import IN_TOWN, coins, go_on, mark, marked, signed_in

W, H = 900, 700
BUTTON = (857, 604)  # the feature's action button, rightmost above the chat bar


with Session() as s:
    server = s.server()
    server.control("config", {"startMap": "lakeside", "startCell": [3, 6]})
    data, _ = signed_in(s, server, "Ann", "fishing")
    tap = "tap %d %d" % BUTTON
    script = [
        IN_TOWN, "tap 745 31", "game cell 3 2", 'until 30 state | "cell":[3,2]',
        "wait 1",  # the camera's glide onto the spot
        "shot spot.png",
        # The cast: the server's "fishing" comes before the go-ahead.
        tap, mark(1), coins(1), "shot cast.png", mark(2),
        # The bite; the reel's catch leaps for 0.8 s from its arrival, toasted at once.
        coins(2), "shot bite.png", tap, 'until 30 state | "toast":"A rare Golden koi',
        "shot caught.png", "wait 0.15", "shot caught2.png", "wait 0.2", "shot caught3.png",
        "game state",
        # Gus's two lines, each typed out before "next" moves on.
        "game npc gus", 'until 30 state | "talking":true', "game state", TYPED, "game next",
        'until 30 state | "line":"Reel in', TYPED, "game next",
        'until 30 state | "talking":false',
        "game door market", 'until 30 state | "map":"market"', "game spot fish",
        'until 30 state | "sheet":"npc:marisol"', "shot menu.png",
        "tap 450 318", 'until 30 state | "sheet":"fishSell"', "shot sell.png", "tap 657 307",
        'until 30 state | "toast":"Sold', "game state", "shot sold.png", "quit",
    ]
    result = {}
    client = threading.Thread(target=lambda: result.update(
        run=s.run(script, args=["--server", server.url, "--size", "%dx%d" % (W, H)],
                  data=data, name="fishing", timeout=180)))
    client.start()

    bite = None
    if check(marked(server, 1), "the cast was made"):
        go_on(server, 1)
        if marked(server, 2):
            bite = server.control("fishBite", {"user": "Ann", "fish": "koi", "ms": 20000})
            go_on(server, 2)
    client.join(180)
    run = result.get("run")
    check(run is not None and run.rc == 0, "client exits 0 (rc %s)" % (run and run.rc))

    mine = [m for m in sent_by(server, "Ann") if m.get("t", "").startswith("fish")]
    check(mine == [{"t": "fishCast"}, {"t": "fishReel"}, {"t": "fishSell"}],
          "cast, reel and sell were each sent once, bare: %s" % mine)
    check(bite is not None and bite.get("until", 0) > bite.get("at", 0), "the bite window opened")
    states = run.states() if run else []
    check(len(states) == 3, "three states: %s" % states)
    if len(states) == 3:
        check(states[1].get("talking") and states[1].get("line", "").startswith("Stand on"),
              "Gus talks: %s" % states[1])
        states = [states[0], states[2]]
        check(states[0].get("toast") == "A rare Golden koi! Worth 120 coins.",
              "the catch is toasted: %s" % states[0].get("toast"))
        check(states[1].get("map") == "market" and states[1].get("panel") == 13,
              "the sell panel is open at the market: %s" % states[1])
        check(states[1].get("toast") == "Sold 1 fish for 120 coins.",
              "the sale is reported in one toast: %s" % states[1].get("toast"))

    if run:
        def near(p, c, within):
            return max(abs(a - b) for a, b in zip(p, c)) <= within

        def count(img, pred, box):
            x0, y0, x1, y1 = box
            return sum(1 for y in range(y0, y1) for x in range(x0, x1) if pred(img.pixel(x, y)))

        spot, cast, bite_shot, caught = (run.image(n) for n in
                                         ("spot.png", "cast.png", "bite.png", "caught.png"))
        button = (BUTTON[0] - 17, BUTTON[1] - 8)
        green = spot.pixel(*button)
        check(green[1] > 150 and green[0] < 80, "on the spot the button is the green Cast: %s" % (green,))
        cream = cast.pixel(*button)
        check(min(cream) > 200, "with the line out it is the cream Reel: %s" % (cream,))
        gold = bite_shot.pixel(*button)
        check(gold[0] > 200 and 150 < gold[1] < 210 and gold[2] < 120,
              "during the bite it is gold: %s" % (gold,))
        town = (300, 0, 750, 300)  # the jetty's far edge, where Ann fishes

        def red(img):
            return count(img, lambda p: near(p, (224, 52, 43), 30), town)

        def rod(img):
            return count(img, lambda p: near(p, (90, 58, 34), 20), town)
        check(red(spot) == 0 and red(cast) > 10 and red(bite_shot) > 10,
              "the bobber's red top shows once cast (%d, %d, %d pixels)"
              % (red(spot), red(cast), red(bite_shot)))
        # The red top sits on one small bobber, at the end of the line.
        spots = [(x, y) for y in range(town[1], town[3]) for x in range(town[0], town[2])
                 if near(cast.pixel(x, y), (224, 52, 43), 30)]
        if spots:
            xs, ys = [p[0] for p in spots], [p[1] for p in spots]
            check(max(xs) - min(xs) < 16 and max(ys) - min(ys) < 10,
                  "the red top is one bobber: %s" % ((min(xs), min(ys), max(xs), max(ys)),))
            cx, cy = sum(xs) // len(xs), sum(ys) // len(ys)
            # The light line is drawn thin and smoothed: it shows as pixels lighter than before.
            line = sum(1 for y in range(cy - 30, cy - 3) for x in range(cx - 20, cx + 20)
                       if sum(cast.pixel(x, y)[:3]) > sum(spot.pixel(x, y)[:3]) + 60)
            check(line > 8, "the line comes down to the bobber (%d pixels above it)" % line)
        check(rod(cast) > rod(spot) + 100, "the rod is drawn (%d over %d pixels)" % (rod(cast), rod(spot)))
        # The rare koi's glow is added over the sky above the bobber as it leaps towards Ann;
        # one of three shots in its first half second catches it, however late the answer.
        sky = (480, 0, 640, 100)

        def glow(img):
            return count(img, lambda p: min(p) >= 250, sky)
        leaps = [glow(img) for img in (caught, run.image("caught2.png"), run.image("caught3.png"))]
        check(max(leaps) > 50 + glow(bite_shot), "the rare catch glows (%s, before %d)"
              % (leaps, glow(bite_shot)))
        sold = run.image("sold.png")
        check(sold.pixel(650, 307) != run.image("sell.png").pixel(650, 307),
              "the panel follows the inventory once sold")
