"""The panels of living in homes against the town server: in the own apartment a radio piece
opens the music panel, a genre and a search ask the radio directory, a station row sends its id,
the music bar shows with the stream asked for and "mute" writes "off" in the data folder's
"listen"; in the hardware store the showroom buys a chair in a chosen finish and the workbench
makes a table and a fishing rod; in the apartment building Dottie sends the citizen up the
stairs, where the upstairs panel visits a neighbour by name."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "server",
                                "fixtures", "features"))
sys.dont_write_bytecode = True
from harness import Session, check, sent  # noqa: E402
from homes import COLOURS  # noqa: E402

W, H = 900, 700
SIGN_IN = ["wait 1.5", "tap 541 216", "tap 450 356", "type Ann", "tap 450 432", "type password1",
           "key enter", "wait 3.5"]
ARGS = ["--size", "%dx%d" % (W, H)]


def near(img, colour, box, tolerance=6):
    """How many pixels of the box (x0, y0, x1, y1) are near the colour."""
    x0, y0, x1, y1 = box
    return sum(1 for y in range(y0, y1) for x in range(x0, x1)
               if all(abs(a - b) <= tolerance for a, b in zip(img.pixel(x, y)[:3], colour)))


def toasts(run):
    return [st.get("toast") for st in run.states()]


with Session() as s:
    server = s.server()
    ann = server.control("account", {"name": "Ann", "password": "password1", "stage": "done",
                                     "coins": 100})["user"]["id"]
    server.control("account", {"name": "Bob", "password": "password2", "stage": "done"})
    server.control("config", {"startMap": "apt-test", "startCell": [4, 8],
                              "radioBase": server.url})

    # -- music: a radio piece in the own apartment ------------------------------------------
    radio = {"id": 40, "item": "radio", "finish": "oak", "cell": [6, 6], "rot": 0}
    server.control("react", {"t": "chat", "match": {"text": "/radio"},
                             "reply": [{"t": "furni", "put": radio}]})
    run = s.run(SIGN_IN + ["game say /radio", "wait 0.8", "shot radio.png",
                           "tap 450 430", "wait 0.6",      # the radio piece: the music panel
                           "tap 247 427", "wait 0.8",      # the genre chip Jazz
                           "tap 450 315", "type town", "key enter", "wait 0.8", "shot stations.png",
                           "tap 450 427", "wait 1.2", "shot bar.png",   # the row of Town FM
                           "tap 860 150", "wait 0.6", "shot muted.png", "quit"],
                args=["--server", server.url] + ARGS, name="music")
    check(run.rc == 0, "client exits 0 (rc %s)" % run.rc)
    check(near(run.image("radio.png"), COLOURS["radio"], (440, 420, 460, 440)) > 300,
          "the radio piece stands where the script taps")
    asked = [r["query"] for r in server.control("requests") if r["path"] == "/api/radio"]
    check(asked == ["tag=jazz", "q=town"], "a genre, then a search ask the directory: %s" % asked)
    check(sent(server, "music") == [{"t": "music", "kind": "radio", "station": 42}],
          "the station row sends its id: %s" % sent(server, "music"))
    streams = [r for r in server.control("requests") if r["path"] == "/assets/test/tone.wav"]
    check(len(streams) >= 1, "the station's stream is asked for (%d)" % len(streams))
    # The bar's panel colour over the dark room; the volume row lies 56 to 84 units down.
    bar, muted = run.image("bar.png"), run.image("muted.png")
    tall = near(bar, (245, 243, 238), (600, 180, 880, 210), 4)
    short = near(muted, (245, 243, 238), (600, 180, 880, 210), 4)
    check(tall > 2000 and short < 100,
          "the bar shows the volume while listening and shrinks when muted (%d, %d)" % (tall, short))
    listen = os.path.join(run.folder, "data", "listen")
    check(os.path.exists(listen) and open(listen).read() == "off", "\"mute\" writes off in listen")

    # -- the hardware store: showroom and workbench -----------------------------------------
    server.control("config", {"startMap": "hardware", "startCell": [5, 8]})
    data = os.path.join(s.folder, "hardware-data")
    os.makedirs(data)
    with open(os.path.join(data, "ken.%d" % ann), "w") as f:
        f.write("1")  # Ken greeted this citizen before: no talk box in the way
    run = s.run(SIGN_IN + ["game spot showroom", "wait 3",
                           "tap 243 236", "wait 0.5",     # the group chip Seating
                           "tap 171 418", "wait 0.5",     # the chair's tile
                           "tap 184 398", "wait 0.3",     # the finish Red
                           "tap 738 453", "wait 1", "game state", "game close",
                           'game send {"t":"buyMaterial","item":"wood","n":5}',
                           'game send {"t":"buyMaterial","item":"nails","n":5}',
                           "game spot workbench", "wait 3",
                           "tap 218 307", "wait 0.5",     # the table's tile
                           "tap 722 453", "wait 0.8", "game state",  # make, in oak
                           "tap 248 398", "wait 0.5", "shot short.png",
                           "tap 722 453", "wait 0.5",     # red needs paint: disabled
                           "tap 195 198", "wait 0.5",     # back to all furniture
                           "tap 715 454", "wait 0.6", "quit"],  # the fishing rod's make
                args=["--server", server.url] + ARGS, data=data, name="hardware")
    check(run.rc == 0, "client exits 0 (rc %s)" % run.rc)
    check(sent(server, "buyPiece") == [{"t": "buyPiece", "item": "chair", "finish": "red"}],
          "buy sends the piece and the chosen finish: %s" % sent(server, "buyPiece"))
    check(sent(server, "craft") == [{"t": "craft", "item": "table", "finish": "oak"}],
          "make sends the piece and its finish once: %s" % sent(server, "craft"))
    check(sent(server, "fishMakeRod") == [{"t": "fishMakeRod"}], "the rod row sends fishMakeRod")
    check(toasts(run) == ["You bought a chair!", "You made a table!"],
          "\"crafted\" toasts the bought and the made piece: %s" % toasts(run))
    states = run.states()
    check(len(states) == 2 and states[0].get("coins") == 70, "the chair cost 30 coins: %s" % states[:1])

    # -- the apartment building: Dottie, the stairs and a visit ------------------------------
    server.control("config", {"startMap": "apartments", "startCell": [5, 8]})
    run = s.run(SIGN_IN + ["game spot desk", "wait 2.5",
                           "tap 449 383", "wait 3",       # Dottie's "Visit a neighbour"
                           "shot upstairs.png",
                           "tap 449 368", "type Bob", "key enter", "wait 1.5", "game state", "quit"],
                args=["--server", server.url] + ARGS, name="upstairs")
    check(run.rc == 0, "client exits 0 (rc %s)" % run.rc)
    moves = [m.get("c") for m in sent(server, "move")]
    check(moves[-1:] == [[9, 2]], "Dottie sends the citizen to the stairs: %s" % moves)
    check(sent(server, "visit") == [{"t": "visit", "to": "Bob"}],
          "Enter in the name field visits Bob: %s" % sent(server, "visit"))
    st = run.states()
    check(len(st) == 1 and st[0].get("map") == "apt-test" and st[0].get("panel") == 0,
          "the visit leads into an apartment with the panel closed: %s" % st)
