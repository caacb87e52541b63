"""The first web view of a run: a staff citizen enters the town, a staff notice comes in and a
tap on its toast opens the staff desk's page. The web engine, a spare host and a spare page were
readied on the loading screen; the worst frame's main-thread CPU time from the tap to the page
showing is logged, with that of the frames before the town (the sign-in and the loading screen,
where the engine is readied)."""

import json

from harness import Session, check

W, H = 900, 700
TOAST = (449, 121)  # the staff toast
SIGN_IN = ['until 30 state | "stage":1,', "tap 541 216", "tap 450 356", "type Ann",
           "tap 450 432", "type password1", "key enter"]
NOTICE = {"t": "reports", "open": 1, "about": {"kind": "club", "by": "Bo", "about": "Rooks"}}

with Session() as s:
    server = s.server()
    server.control("account", {"name": "Ann", "password": "password1", "stage": "done",
                               "staff": True})
    server.control("react", {"t": "mark", "reply": [NOTICE]})
    run = s.run(SIGN_IN + ['until 30 state | "stage":4,', "frames",
                           'game send {"t":"mark"}', 'until 20 state | "toast":"Bo reported',
                           "frames", "tap %d %d" % TOAST, 'until 20 state | "sheet":"webpage"',
                           "wait 2", "frames", "shot desk.png", "quit"],
                args=["--server", server.url, "--size", "%dx%d" % (W, H)], name="first",
                timeout=90)
    check(run.rc == 0, "client exits 0 (rc %s)" % run.rc)
    stats = [json.loads(l[len("frames -> "):]) for l in run.game_log()
             if l.startswith("frames -> ")]
    print("frames: %s" % stats)
    check(len(stats) == 3, "three frame reports: %s" % stats)
    # The figures are reported, not checked: they depend on the machine.
    if len(stats) == 3:
        print("worst frame of main-thread CPU before the town: %.1f ms; in the town before "
              "the tap: %.1f ms; from the tap to the open page: %.1f ms"
              % tuple(st["worstCpuMs"] for st in stats))
    desk = run.image("desk.png")
    cream = desk.count(lambda p: p[:3] == desk.pixel(W // 2, H // 2), step=4)
    check(cream > 0.5 * (W // 4) * (H // 4), "the staff page's sheet is open (%d)" % cream)
