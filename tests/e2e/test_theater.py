"""The theater against the town server: Ann enters the map "theater" 95.6 s after the current
video started; the wall screen loads the player page at the whole second since the start, clipped
to the wall's parallelogram; the page's length and end are reported once each; sitting down opens
the theater page with its curtains, standing up closes it."""
import os
import subprocess
import threading

from harness import Session, check, read_png, sent_by, wait_for
from signed_in import IN_TOWN, coins, go_on, mark, marked, signed_in

W, H = 900, 700
PAGE = (40, 170, 90)
CURTAINS = [(154, 36, 48), (122, 26, 36)]
WAIT = 150  # seconds the client waits for a go-ahead: a capture's tries and the page's report


def near(p, c, within=12):
    return abs(p[0] - c[0]) <= within and abs(p[1] - c[1]) <= within and \
        abs(p[2] - c[2]) <= within


with Session() as s:
    server = s.server()
    server.control("config", {"startMap": "theater", "startCell": [6, 8]})
    data, _ = signed_in(s, server, "Ann", "theater")
    record = server.control("theater", {"now": {"id": "vid 1/é", "by": "Bob", "title": "Cats",
                                       "author": "Cat TV"}, "ago": 95.6})
    # The web views are windows of their own over the client's: the test takes screenshots of
    # the whole display between the client's marks, and lets the script go on with a wallet
    # message once it has them.
    script = [
        IN_TOWN, "tap 745 31",
        # The test's go-ahead follows its screen captures, which a busy machine can make slow;
        # the wallet grows by one per go-ahead, and two may arrive in one answer, so the script
        # waits only for the later one.
        "until 60 video | slot0{ready=1 state=1", "game video", mark(1),
        # The page has tried to go to another origin: one that were let through would report
        # within 300 ms.
        coins(2, WAIT), "wait 2", "game video",
        'game send {"t":"act","a":"sit"}', 'until 30 state | "view":true', "game state",
        mark(2), coins(3, WAIT),
        # Mute: the stand-in page reports the video over once the server has its call.
        "tap 289 667", "until 30 video | slot0{ready=1 state=0", "tap 66 667",
        'until 30 state | "sheet":"cinemaPut"', mark(3), coins(4, WAIT),
        "tap 447 327", "type https://example.test/watch?v=a b", "key enter",
        'until 30 state | "sheet":"",',
        "game cell 6 6", 'until 30 state | "view":false', "game state", "quit",
    ]
    captures = {}

    def capture(name, shows):
        """Screenshots of the display until one shows what the test checks (the last is kept
        either way)."""
        path = s.folder + "/" + name

        def take():
            # Only the client's window, which a scripted client opens at (80, 40); unfiltered
            # rows ("-quality 10": fast zlib, filter none) read back quickly.
            try:
                subprocess.run(["import", "-display", s.display, "-window", "root",
                                "-crop", "%dx%d+80+40" % (W, H), "+repage", "-quality", "10",
                                path], check=False, timeout=60)
                return shows(read_png(path))
            except (OSError, ValueError, subprocess.TimeoutExpired):
                return False  # one more try
        wait_for(take, timeout=40)
        if os.path.exists(path):
            captures[name] = path


    def page_colour(img):
        """The page's colour in a quick sample (every 6th pixel each way) of a screenshot."""
        return img.count(lambda p: near(p, PAGE), step=6)

    result = {}
    client = threading.Thread(target=lambda: result.update(
        run=s.run(script, args=["--server", server.url, "--size", "%dx%d" % (W, H)],
                  data=data, name="theater", timeout=260)))
    client.start()
    if marked(server, 1):
        capture("wall.png", lambda img: page_colour(img) > 25)
        go_on(server, 1)
        wait_for(lambda: any(r["path"] == "/elsewhere.html" for r in server.control("requests")),
                 timeout=30)
        go_on(server, 2)
    if marked(server, 2):
        capture("page.png", lambda img: page_colour(img) > 250)
        go_on(server, 3)
    if marked(server, 3):
        capture("put.png", lambda img: page_colour(img) == 0)
        go_on(server, 4)
    client.join(270)
    run = result.get("run")
    check(run is not None and run.rc == 0, "client exits 0 (rc %s)" % (run and run.rc))

    requests = server.control("requests")
    players = [r for r in requests if r["path"] == "/player.html"]
    opened = [r for r in requests if r["path"] == "/rt/open"]
    # The whole seconds since "at" when the page is made lie between those at the session's
    # opening and those when the web engine asked for the page, however slowly it started.
    def since(r):
        return int((r["time"] * 1000 - record["now"]["at"]) / 1000)
    whole = range(since(opened[0]), since(players[0]) + 1) if players and opened else []
    check(len(players) >= 1 and players[0]["query"] in [
          "v=vid%%201%%2F%%C3%%A9&t=%d&vol=70&mute=0&controls=0" % t for t in whole],
          "the wall loads the player at the whole second since the start: %s, %s" %
          ([p["query"] for p in players], list(whole)))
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
