"""An arcade cabinet against the town server: Ann walks to "cab-eel" and the server gets the
board request while the attract screen shows inside the eel's blue bezel; Enter starts a run,
after the countdown a swipe turns the eel down, the run ends against the wall and "arcadeEnd"
carries the run id and its log, which the server replays; the game-over panel shows. Every
other cabinet's attract screen shows in its own bezel over its own screen's background (Skee's
lane fills the page); Benny greets and opens the prize counter, a take sends "prize" and the chip
counts the server's tickets."""
import threading

from harness import Session, check, sent_by
from saved_session import TYPED
from signed_in import IN_TOWN, signed_in

W, H = 900, 700
BEZEL = (47, 95, 168)
OTHERS = {"stacker": (192, 57, 43), "chomp": (47, 138, 70), "invaders": (58, 58, 72),
          "skybird": (217, 160, 32), "bricks": (122, 58, 154), "pinball": (43, 36, 82),
          "skee": (31, 12, 23)}  # Skee: its cabinet, #5A1A2A, under the attract screen's dimming
BACK = "tap 823 29"
# Each screen's own background under the attract screen's dimming (#080610 at 184 of 255), and
# a patch of the screen clear of texts and pieces where it shows: Eel's checkerboard, Stacker's
# empty slots, Skybird's sky, Pinball's table, Skee's lane at a third of its depth.
WIDE, TALL = (120, 420, 780, 520), (300, 420, 600, 520)
BACKGROUNDS = {"eel": (0x153050, WIDE), "stacker": (0x16142A, TALL), "chomp": (0x2F5A3A, WIDE),
               "invaders": (0x06060E, WIDE), "skybird": (0x9ACFF0, WIDE), "bricks": (0x0C0A1A, WIDE),
               "pinball": (0x1C2A5A, (480, 330, 560, 380)), "skee": (0xBE9460, (380, 440, 420, 460))}


def dimmed(hex_rgb):
    a = 184 / 255
    rgb = ((hex_rgb >> 16) & 255, (hex_rgb >> 8) & 255, hex_rgb & 255)
    return tuple(round(c * (1 - a) + d * a) for c, d in zip(rgb, (8, 6, 16)))


with Session() as s:
    server = s.server()
    server.control("config", {"startMap": "arcade", "startCell": [5, 5]})
    data, _ = signed_in(s, server, "Ann", "arcade")
    opened, closed = 'until 30 state | "view":true', 'until 30 state | "view":false'
    script = [
        IN_TOWN, "tap 745 31", "wait 1",  # the camera's glide to the new zoom
        "game spot cab-eel", opened, "shot attract.png",
        # Enter asks for a run; the swipe comes once the countdown is over, a long one that
        # turns the eel in its first step, well before it would reach the wall (1.65 s); the
        # eel runs into the bottom wall and the server's score shows.
        "key enter", 'until 30 state | "arcade":3', "drag 450 200 450 600",
        'until 60 state | "arcade":5', "shot over.png",
    ]
    for game in OTHERS:
        spot = "skee-1" if game == "skee" else "cab-" + game
        script += [BACK, closed, "game spot " + spot, opened, "shot %s.png" % game]
    # Benny's two lines: each is typed out before "next" moves on.
    script += [BACK, closed, "game npc benny", 'until 30 state | "talking":true',
               "shot benny.png", TYPED, "game next",
               'until 30 state | "line":"Bring your tickets', TYPED, "game next",
               'until 30 state | "sheet":"arcade-prizes"', "shot prizes.png",
               "tap 188 421", 'until 30 state | "toast":"Enjoy your prize!"', "shot prized.png",
               "quit"]
    result = {}
    client = threading.Thread(target=lambda: result.update(
        run=s.run(script, args=["--server", server.url, "--size", "%dx%d" % (W, H)],
                  data=data, name="arcade", timeout=180)))
    client.start()
    client.join(180)
    run = result.get("run")
    check(run is not None and run.rc == 0, "client exits 0 (rc %s)" % (run and run.rc))

    sent = [m for m in sent_by(server, "Ann") if str(m.get("t", "")).startswith("arcade")]
    check({"t": "arcadeBoard", "game": "eel"} in sent, "the cabinet asked for its board: %s" % sent)
    check({"t": "arcadeStart", "game": "eel"} in sent, "Enter started a run: %s" % sent)
    ends = [m for m in sent if m.get("t") == "arcadeEnd"]
    check(len(ends) == 1 and ends[0].get("id") == 1, "the run ended with its id: %s" % ends)
    inputs = ends[0].get("inputs") if ends else None
    check(isinstance(inputs, list) and any(e[1:] == ["dir", 2] for e in inputs),
          "the swipe down is in the log: %s" % inputs)
    prizes = [m for m in sent_by(server, "Ann") if m.get("t") == "prize"]
    check(prizes == [{"t": "prize", "id": "p-cap"}], "the take asked for the prize: %s" % prizes)
    replayed = server.control("arcade").get("ends", [])
    check(len(replayed) == 1, "the server replayed the log: %s" % replayed)

    if run:
        def count(img, colour, box, within=6, step=2):
            x0, y0, x1, y1 = box
            return sum(1 for y in range(y0, y1, step) for x in range(x0, x1, step)
                       if max(abs(a - b) for a, b in zip(img.pixel(x, y), colour)) <= within)
        attract = run.image("attract.png")
        check(count(attract, BEZEL, (0, 0, W, H)) > 400, "the eel's bezel shows")
        over = run.image("over.png")
        check(count(over, BEZEL, (0, 0, W, H)) > 400, "the bezel stays around the game-over panel")
        for game, colour in OTHERS.items():
            n = count(run.image(game + ".png"), colour, (0, 60, W, 630))
            check(n > 400, "%s's cabinet shows in its colour (%d pixels)" % (game, n))
        for game, (colour, box) in BACKGROUNDS.items():
            img = run.image("attract.png" if game == "eel" else game + ".png")
            x0, y0, x1, y1 = box
            share = count(img, dimmed(colour), box) / (((x1 - x0) // 2) * ((y1 - y0) // 2))
            check(share > 0.35, "%s's screen shows its background (%.2f of the patch)" % (game, share))
