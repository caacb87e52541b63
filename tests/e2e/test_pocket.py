"""The pocket radio and held gear against the town server. Ann's bag holds the pocket radio:
its Play opens the radio panel, the Jazz chip asks the directory with "tag=jazz", a station row
sends the station's numeric id, and the server's answer on the served test tone shows the player
card while the media player fetches the tone. An inventory without the radio takes the card
away. Then Bo, pushed by the server, holds a paintball and throws it at Ann: screenshots show it
in flight and the splat on the ground and on Ann. A water balloon landing on the street splashes
in its light blue, and the splash is gone half a second later.

The client runs its script while this test plays the server's side through its control
interface."""
import threading
import time

from harness import Session, check, sent_by, wait_for
from saved_session import SETTLED
from signed_in import IN_TOWN, coins, go_on, mark, marked, signed_in

W, H = 900, 700
LOOK = {"outfit": {"top": "tee-white", "bottom": "jeans-blue", "shoes": "shoes-black",
                   "bag": "canvas-pack"}}
INVENTORY = {"materials": {"wood": 5, "paint": 2, "good:radio1": 1}, "pieces": []}
BAG, PLAY, JAZZ, TONE_FM = (625, 31), (711, 354), (247, 401), (450, 398)
CARD_DOT = (24, 168)  # the player card's green dot
PINK = (255, 42, 154)  # the "pink" of the gear document
ANN, BO = 1, 2
TO = [140, 180]  # Ann's cell (17, 22) in map units
WET_TO = [180, 156]  # the street to the right, clear of Ann, Bo and the paint
SPLASH = (0xbf, 0xe2, 0xff)  # a water balloon's splash


def tap(p):
    return "tap %d %d" % p


def pinks(img, box=(200, 100, 700, 420)):
    x0, y0, x1, y1 = box
    return sum(1 for y in range(y0, y1) for x in range(x0, x1)
               if max(abs(a - b) for a, b in zip(img.pixel(x, y)[:3], PINK)) <= 24)


with Session() as s:
    server = s.server()
    tone = server.url + "/assets/test/tone.wav"
    server.control("config", {"startCell": [17, 22], "pocketTone": tone})
    data, _ = signed_in(s, server, "Ann", "pocket", look=LOOK)
    script = [
        IN_TOWN, coins(1),
        tap(BAG), 'until 30 state | "sheet":"bag"', tap(PLAY), 'until 30 state | "sheet":"pocket"',
        "shot panel.png",
        tap(JAZZ), 'until 30 state | "busy":false', SETTLED, "shot list.png",
        # The server's "pocket" answer closes the panel and starts the radio.
        tap(TONE_FM), 'until 30 state | "sheet":"",', "shot card.png",
        mark(1), coins(2), "shot gone.png",
        mark(2), coins(3), "shot held.png",
        # The paintball is in the air for three seconds from just before the go-ahead.
        mark(3), coins(4), "shot flight.png", "wait 3.5", "shot marked.png",
        # The water balloon lands 0.6 s after the go-ahead (on the server's clock): shots
        # through the landing's first half second, then one well after it.
        mark(4), coins(5), "wait 0.25"] + sum([["shot splash%d.png" % i, "wait 0.05"]
                                                for i in range(1, 15)], []) + [
        "wait 1.5", "shot dry.png", "quit",
    ]

    def drive():
        if not wait_for(lambda: any(x["user"] == "Ann" for x in server.control("sessions")), 90):
            return
        server.control("join", {"name": "Bo", "cell": [21, 24]})
        server.control("bag", {"user": "Ann", "inventory": INVENTORY})
        go_on(server, 1)
        if marked(server, 1):
            server.control("bag", {"user": "Ann", "inventory": {"materials": {"wood": 5}}})
            go_on(server, 2)
        if marked(server, 2):
            go_on(server, 3, [{"t": "hand", "id": BO,
                               "hand": {"item": "paintball", "colour": "pink"}}])
        if marked(server, 3):
            now = time.time() * 1000
            go_on(server, 4, [{"t": "handFx", "id": BO, "item": "paintball", "kind": "launch",
                               "colour": "pink", "to": TO, "t0": now - 200, "ms": 3000,
                               "hits": [{"id": ANN, "mark": "splat", "colour": "pink",
                                         "until": now + 60000}]}])
        if marked(server, 4):
            now = time.time() * 1000
            go_on(server, 5, [{"t": "handFx", "id": BO, "item": "waterballoon", "kind": "launch",
                               "to": WET_TO, "t0": now - 2400, "ms": 3000}])

    driver = threading.Thread(target=drive, daemon=True)
    driver.start()
    run = s.run(script, args=["--server", server.url, "--size", "%dx%d" % (W, H)], data=data,
                name="pocket", timeout=180)
    driver.join(5)
    check(run.rc == 0, "client exits 0 (rc %s)" % run.rc)

    requests = server.control("requests")
    radio = [r for r in requests if r["path"] == "/api/radio"]
    check([r["query"] for r in radio] == ["tag=jazz"], "the Jazz chip asks tag=jazz: %s"
          % [r["query"] for r in radio])
    pocket = [m for m in sent_by(server, "Ann") if m.get("t") == "pocket"]
    check(pocket == [{"t": "pocket", "device": "radio1", "kind": "radio", "station": 42}],
          "the station row sends its numeric id: %s" % pocket)
    check(wait_for(lambda: any(r["path"] == "/assets/test/tone.wav" for r in server.control("requests")),
                   timeout=5), "the media player fetched the test tone")

    def card_shows(img):
        r, g, b = img.pixel(*CARD_DOT)[:3]
        return g > 180 and r < 90 and 80 < b < 170  # 0x7cd61e, red in the lowest byte
    check(card_shows(run.image("card.png")), "the player card shows while the radio plays")
    check(not card_shows(run.image("gone.png")), "an inventory without the radio takes the card away")

    held, flight, splat = (pinks(run.image(n)) for n in ("held.png", "flight.png", "marked.png"))
    check(held > 0, "Bo holds the pink paintball gun (%d pink pixels)" % held)
    check(flight > held, "the paintball flies (%d pink pixels, %d before)" % (flight, held))
    check(splat > held + 20, "the splat lies on the ground and on Ann (%d pink pixels)" % splat)

    def splashed(img, box=(530, 260, 630, 340)):  # around the landing on the street
        x0, y0, x1, y1 = box
        return sum(1 for y in range(y0, y1) for p in img.row_pixels(y, 1, x0, x1)
                   if max(abs(a - b) for a, b in zip(p, SPLASH)) <= 32)
    splashes = [splashed(run.image("splash%d.png" % i)) for i in range(1, 15)]
    dry = (splashed(run.image("marked.png")), splashed(run.image("dry.png")))
    check(max(splashes) >= 8 and dry == (0, 0),
          "the water balloon splashes light blue and the splash goes (%s; before and after %s)"
          % (splashes, dry))
