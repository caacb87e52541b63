"""Home music against the town server: in the own apartment a radio piece opens the music
panel; genres (the first answered by the directory's failure) and a search ask the radio
directory, a station row sends its id, the music bar shows with the stream asked for, a video then
plays in the bar's home screen from the second it started at, and "mute" shrinks the bar and
writes "off" in the data folder's "listen"."""
import os
import sys
import time
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "server",
                                "fixtures", "features"))
sys.dont_write_bytecode = True
from harness import Session, check, sent  # noqa: E402
from homes import COLOURS  # noqa: E402
from saved_session import TOWN_LOADED, LOADED, SETTLED, STILL, SYNC_RULE, marker, session_data, \
    sheet, sync, until_marker  # noqa: E402

W, H = 900, 700
ARGS = ["--size", "%dx%d" % (W, H)]


def near(img, colour, box, tolerance=6):
    """How many pixels of the box (x0, y0, x1, y1) are near the colour."""
    x0, y0, x1, y1 = box
    return sum(1 for y in range(y0, y1) for x in range(x0, x1)
               if all(abs(a - b) <= tolerance for a, b in zip(img.pixel(x, y)[:3], colour)))


with Session() as s:
    server = s.server()
    token = server.control("account", {"name": "Ann", "password": "password1",
                                       "stage": "done"})["token"]
    server.control("config", {"startMap": "apt-test", "startCell": [4, 8],
                              "radioBase": server.url})

    radio = {"id": 40, "item": "radio", "finish": "oak", "cell": [6, 6], "rot": 0}
    server.control("react", {"t": "chat", "match": {"text": "/radio"},
                             "reply": [{"t": "furni", "put": radio}, marker(1)]})
    # A video that started 90 seconds before the run.
    video = {"kind": "yt", "id": "abcdefghijk", "title": "Cats", "author": "Cat TV",
             "at": int(time.time() * 1000) - 90000}
    server.control("react", {"t": "chat", "match": {"text": "/video"},
                             "reply": [{"t": "music", "music": video}, marker(3)]})
    server.control("react", SYNC_RULE)
    server.control("fault", {"path": "/api/radio", "status": 500, "body": {"error": "down"},
                             "times": 1})
    # Each directory answer is in once nothing is loading; the station's answer and the video
    # are in once their markers are.
    run = s.run(TOWN_LOADED + ["game say /radio", until_marker(1), LOADED, STILL, "shot radio.png",
                           "tap 450 430",                  # the radio piece: the music panel
                           ] + sheet("music") + [
                           "tap 190 427", LOADED, SETTLED, "shot down.png",  # Pop: it fails
                           "tap 247 415", LOADED, SETTLED,  # the genre chip Jazz
                           "tap 450 303", "type town", "key enter", LOADED, SETTLED,
                           "shot stations.png",
                           "tap 450 427"] + sync(2) + [    # the row of Town FM
                           "shot bar.png",
                           "game say /video", until_marker(3),
                           "until 60 video | slot1{ready=1", "shot video.png",
                           "tap 860 150", "shot muted.png",
                           "quit"],
                args=["--server", server.url] + ARGS,
                data=session_data(os.path.join(s.folder, "music-data"), server, token),
                name="music", timeout=120)
    check(run.rc == 0, "client exits 0 (rc %s)" % run.rc)
    check(near(run.image("radio.png"), COLOURS["radio"], (440, 420, 460, 440)) > 300,
          "the radio piece stands where the script taps")
    asked = [r["query"] for r in server.control("requests") if r["path"] == "/api/radio"]
    check(asked == ["tag=pop", "tag=jazz", "q=town"],
          "genres, then a search ask the directory: %s" % asked)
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
    listen = os.path.join(s.folder, "music-data", "listen")
    check(os.path.exists(listen) and open(listen).read() == "off", "\"mute\" writes off in listen")
    # Only the home screen's slot plays here, so the player page it loads is this video's.
    pages = [urllib.parse.parse_qs(r["query"]) for r in server.control("requests")
             if r["path"] == "/player.html"]
    check(len(pages) >= 1 and pages[0].get("v") == ["abcdefghijk"] and
          90 <= float(pages[0].get("t", ["0"])[0]) < 200,
          "the home video loads at the seconds since it started: %s" % pages[:1])
