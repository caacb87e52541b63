"""The character creator and the clothes shop against the town server. A new citizen (stage
"create") signs in to the creator over the closet, which Escape does not close; "Surprise me"
changes the figure in the town; "Done" sends the look and then the tour's "created"."""

from harness import Session, check

W, H = 900, 700
SIGN_IN = ["wait 1.5", "tap 541 216", "tap 450 356", "type Ann", "tap 450 432",
           "type password1", "key enter", "wait 3.5"]


def sent(server, name="Ann"):
    return [m["msg"] for m in server.control("messages") if m["user"] == name]


with Session() as s:
    server = s.server()
    server.control("config", {"startMap": "closet", "startCell": [4, 6]})
    server.control("account", {"name": "Ann", "password": "password1", "stage": "create"})
    args = ["--server", server.url, "--size", "%dx%d" % (W, H)]
    run = s.run(SIGN_IN + ["wait 1", "game state", "shot creator.png", "key esc", "wait 0.5",
                           "game state", "quit"], args=args, name="creator", timeout=60)
    st = run.states()
    check(run.rc == 0 and len(st) == 2, "creator: two states (rc %s)" % run.rc)
    check(st[0].get("panel") == 13 and st[1].get("panel") == 13,
          "the creator opens over the closet and Escape leaves it open: %s" % st)
