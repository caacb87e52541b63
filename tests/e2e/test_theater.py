"""The theater against the town server: Ann enters the map "theater" 95.6 s after the current
video started; the wall screen loads the player page at the whole second since the start, clipped
to the wall's parallelogram; the page's length and end are reported once each; sitting down opens
the theater page with its curtains, standing up closes it."""
import os
import subprocess
import threading

from harness import Session, check, sent_by, wait_for

W, H = 900, 700
PAGE = (40, 170, 90)
CURTAINS = [(154, 36, 48), (122, 26, 36)]




def mark(n):
    return 'game send {"t":"mark","n":%d}' % n


def near(p, c, within=12):
    return abs(p[0] - c[0]) <= within and abs(p[1] - c[1]) <= within and \
        abs(p[2] - c[2]) <= within


with Session() as s:
    server = s.server()
    server.control("config", {"startMap": "theater", "startCell": [6, 8]})
    server.control("account", {"name": "Ann", "password": "password1", "stage": "done"})
    record = server.control("theater", {"now": {"id": "vid 1/é", "by": "Bob", "title": "Cats",
                                       "author": "Cat TV"}, "ago": 95.6})
    script = [
        "wait 1.5", "tap 541 216", "tap 450 356", "type Ann", "tap 450 432", "type password1",
        "key enter", "wait 4", "tap 745 31", "wait 3", "game video", mark(1), "wait 2",
        "wait 6", "game video",
        'game send {"t":"act","a":"sit"}', "wait 2", "game state", mark(2), "wait 1",
        "tap 289 667", "wait 1.5", "tap 66 667", "wait 1", mark(3), "wait 2", "tap 447 327",
        "type https://example.test/watch?v=a b", "key enter", "wait 1",
        "game cell 6 6", "wait 3", "game state", "quit",
    ]
    captures = {}

    def capture(n, name):
        if wait_for(lambda: {"t": "mark", "n": n} in sent_by(server, "Ann"), timeout=60):
            path = s.folder + "/" + name
            # Unfiltered rows ("-quality 10": fast zlib, filter none) read back quickly.
            subprocess.run(["import", "-display", s.display, "-window", "root", "-quality", "10",
                            path],
                           check=False, timeout=20)
            captures[name] = path

    result = {}
    client = threading.Thread(target=lambda: result.update(
        run=s.run(script, args=["--server", server.url, "--size", "%dx%d" % (W, H)],
                  name="theater", timeout=120)))
    client.start()
    capture(1, "wall.png")
    capture(2, "page.png")
    capture(3, "put.png")
    client.join(120)
    run = result.get("run")
    check(run is not None and run.rc == 0, "client exits 0 (rc %s)" % (run and run.rc))

    players = [r for r in server.control("requests") if r["path"] == "/player.html"]
    # The whole seconds since "at" when the page was asked for: the sign-in takes a while and
    # the web engine starts before it fetches the page.
    since = [int((p["time"] * 1000 - record["now"]["at"]) / 1000) for p in players]
    check(len(players) >= 1 and players[0]["query"] in [
          "v=vid%%201%%2F%%C3%%A9&t=%d&vol=70&mute=0&controls=0" % (since[0] - d) for d in range(4)],
          "the wall loads the player at the whole second since the start: %s, %s" %
          ([p["query"] for p in players], since))
    sent = sent_by(server, "Ann")
    lengths = [m for m in sent if m.get("t") == "theaterLength"]
    ended = [m for m in sent if m.get("t") == "theaterEnded"]
    check(lengths == [{"t": "theaterLength", "id": "vid 1/é", "seconds": 213}],
          "the length went once: %s" % lengths)
    check(ended == [{"t": "theaterEnded", "id": "vid 1/é"}], "the end went once: %s" % ended)

    log = run.game_log() if run else []
    videos = [l for l in log if l.startswith("video -> ")]
    print("\n".join(videos))
    check(any(r["path"] == "/elsewhere.html" for r in server.control("requests")) and
          not any("state=7" in v for v in videos),
          "the player page could not take the view to another origin")
    check(len(videos) == 2 and "slot0{ready=1 state=1" in videos[0] and
          "duration=212.5" in videos[0] and "slot1{ready=0 state=-2" in videos[0] and
          "slot2{ready=0 state=-2" in videos[0], "game video reports slot 0 playing")
    states = run.states() if run else []
    check(len(states) == 2 and states[0].get("view") and not states[1].get("view"),
          "sitting opens the page, standing closes it: %s" % [st.get("view") for st in states])

    from harness import read_png
    if "wall.png" in captures:
        img = read_png(captures["wall.png"])
        green = img.count(lambda p: near(p, PAGE), step=3)
        check(green > 100, "the page's colour shows on the wall (%d)" % green)
        hits = [(x * 2, y) for y in range(img.height)
                for x, p in enumerate(img.row_pixels(y, 2)) if near(p, PAGE)]
        xs, ys = [x for x, _ in hits], [y for _, y in hits]
        if xs:
            # The wall slants down to the right: the corners of the box around the colour lie
            # beside the parallelogram's slanted edges.
            corners = [(max(xs) - 4, min(ys) + 4), (min(xs) + 4, max(ys) - 4)]
            check(not any(near(img.pixel(x, y), PAGE) for x, y in corners),
                  "clipped to the wall's parallelogram: %s" % [img.pixel(x, y) for x, y in corners])
    if "page.png" in captures:
        img = read_png(captures["page.png"])
        stripes = [img.count(lambda p, c=c: near(p, c, 4), step=3) for c in CURTAINS]
        check(all(n > 50 for n in stripes), "curtain stripes on the page: %s" % stripes)
        check(img.count(lambda p: near(p, PAGE), step=3) > 1000, "the video shows on the page")
    if "put.png" in captures:
        img = read_png(captures["put.png"])
        check(img.count(lambda p: near(p, PAGE), step=3) == 0, "the sheet hides the video")
    check(any(r["path"] == "/player-log" and r["query"] == "mute(true)"
              for r in server.control("requests")), "the page was told to mute")
    mute_file = run.path("data/cinema.mute") if run else ""
    check(os.path.exists(mute_file) and open(mute_file).read() == "1", "mute is kept as 1")
    queued = [m for m in sent if m.get("t") == "theaterQueue"]
    check(queued == [{"t": "theaterQueue", "url": "https://example.test/watch?v=a b"}],
          "the typed address is queued as typed: %s" % queued)
