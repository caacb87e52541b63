"""Living in homes against the town server: in the hardware store, walking to the "nails" shelf
opens the materials panel (a named sheet), and the pack button's purchase is the server's to
decide."""
import os

from harness import Session, check

W, H = 900, 700
SIGN_IN = ["wait 1.5", "tap 541 216", "tap 450 356", "type Ann", "tap 450 432", "type password1",
           "key enter", "wait 3.5"]

with Session() as s:
    server = s.server()
    server.control("account", {"name": "Ann", "password": "password1", "stage": "done"})
    server.control("config", {"startMap": "hardware", "startCell": [5, 8]})
    data = os.path.join(s.folder, "living-data")
    # The first visit is Ken's greeting; the second walks to the shelf.
    first = s.run(SIGN_IN + ["quit"], args=["--server", server.url, "--size", "%dx%d" % (W, H)],
                  data=data, name="greeting")
    check(first.rc == 0, "the first visit exits 0 (rc %s)" % first.rc)
    run = s.run(SIGN_IN + ["game state", "game spot nails", "wait 3", "game state",
                           "shot nails.png", "quit"],
                args=["--server", server.url, "--size", "%dx%d" % (W, H)], data=data, name="nails")
    check(run.rc == 0, "client exits 0 (rc %s)" % run.rc)
    st = run.states()
    check(len(st) == 2 and st[0].get("map") == "hardware" and st[0].get("panel") == 0,
          "at the store with no panel: %s" % st[:1])
    check(len(st) == 2 and st[1].get("cell") == [9, 5] and st[1].get("panel") == 13,
          "arriving at the nails shelf opens the materials sheet: %s" % st[1:])
