"""The guided tour against the town server, the greeting. In the closet (stage "greet") the
guide walks in and greets the citizen; "game next" runs through the lines, then the shop door
is marked and "Follow the arrows." shows."""

from harness import Session, check

W, H = 900, 700
SIGN_IN = ["wait 1.5", "tap 541 216", "tap 450 356", "type Ann", "tap 450 432",
           "type password1", "key enter", "wait 3.5"]


with Session() as s:
    # -- The closet ------------------------------------------------------------------------
    server = s.server()
    server.control("config", {"startMap": "closet", "startCell": [4, 6]})
    server.control("account", {"name": "Ann", "password": "password1", "stage": "greet"})
    args = ["--server", server.url, "--size", "%dx%d" % (W, H)]
    run = s.run(SIGN_IN + ["wait 1", "game state", "shot greet.png",
                           "wait 1", "game next", "wait 1", "game next", "wait 1", "game next",
                           "wait 2", "game state", "shot follow.png", "quit"],
                args=args, name="closet", timeout=60)
    check(run.rc == 0, "client exits 0 (rc %s)" % run.rc)
    st = run.states()
    check(len(st) == 2 and st[0].get("map") == "closet", "in the closet: %s" % st[:1])
    if len(st) == 2:
        check(st[0].get("line") == "Welcome to TamberCity! I am Didev.",
              "the guide greets: %s" % st[0].get("line"))
        check(st[0].get("guide") == [6, 5], "the guide walked in to its greeting point: %s"
              % st[0].get("guide"))
        check(not st[1].get("talking"), "the lines are through")
        check(st[1].get("goals") == [[5, 9], [6, 9]], "the shop door is marked: %s"
              % st[1].get("goals"))
        check(st[1].get("toast") == "Follow the arrows.", "the follow toast: %s" % st[1].get("toast"))
        check(st[1].get("guide") == [8, 5], "the guide waits aside: %s" % st[1].get("guide"))
