"""A staff session cookie left on disk does not reach the next citizen across a restart, even
when the session ended in a run whose web engine never started. Ann's staff page stores her
cookie "tc_session" and the client quits with her signed in. The next run holds the engine
(TC_WEB_WARM=0): Ann is restored and the server drops her ("kicked") as her real-time session
opens, Bob signs in at the form and the client quits at his privacy gate, the engine never
started. The third run restores Bob's saved session: his theater's player page carries no
session cookie, and none is left in the web views' store on disk."""
import os
import threading

from harness import Session, check, sent_by, wait_for
from saved_session import FORM, LOADED, marker, session_data, until_marker
from web_cookies import session_cookie, stored_sessions

W, H = 900, 700
TOAST = (450, 121)  # the staff notice
IN_TOWN = 'until 60 state | "stage":4,'
PLAYER = "until 60 video | slot0{ready=1"
STAFF_PAGE_SECONDS = 90
NOTICE = {"t": "reports", "open": 1,
          "about": {"kind": "chat", "by": "Bo", "about": "Al", "reason": "Scamming"}}


with Session() as s:
    server = s.server()
    server.control("config", {"startMap": "theater", "startCell": [6, 8]})
    server.control("theater", {"now": {"id": "v1", "by": "Al", "title": "Cats",
                                       "author": "Cat TV"}, "ago": 5})
    ann = server.control("account", {"name": "Ann", "password": "password1", "stage": "done",
                                     "staff": True})["token"]
    server.control("account", {"name": "Bob", "password": "password1", "stage": "done",
                               "needsPolicy": True})
    data = session_data(os.path.join(s.folder, "data"), server, ann)
    args = ["--server", server.url, "--size", "%dx%d" % (W, H)]

    def requests(path):
        return [r for r in server.control("requests") if r["path"] == path]

    # Ann's staff page stores her cookie; the client quits with her signed in.
    result = {}
    client = threading.Thread(target=lambda: result.update(run=s.run(
        [IN_TOWN, LOADED, 'game send {"t":"mark","n":1}', until_marker(101),
         "tap %d %d" % TOAST, 'until 20 state | "sheet":"webpage"',
         'game send {"t":"mark","n":2}', until_marker(102, STAFF_PAGE_SECONDS), "quit"],
        args=args, data=data, name="ann", timeout=150)))
    client.start()
    page = []
    if wait_for(lambda: {"t": "mark", "n": 1} in sent_by(server, "Ann"), 120):
        server.control("queue", {"user": "Ann", "messages": [NOTICE, marker(101)]})
        wait_for(lambda: {"t": "mark", "n": 2} in sent_by(server, "Ann"), 60)
        page = wait_for(lambda: requests("/staff/"), STAFF_PAGE_SECONDS - 10) or []
        server.control("queue", {"user": "Ann", "messages": [marker(102)]})
    client.join(160)
    run = result.get("run")
    check(run is not None and run.rc == 0, "Ann's client exits 0 (rc %s)" % (run and run.rc))
    check(page and session_cookie(page[0]) == ann, "Ann's staff page carried her session")
    check(ann in stored_sessions(data), "Ann's cookie is kept on disk: %s" % stored_sessions(data))

    # The engine held: Ann is restored and dropped before any town; Bob stops at his gate.
    server.control("config", {"openMessages": []})
    before = {x["sid"] for x in server.control("sessions")}
    client = threading.Thread(target=lambda: result.update(run=s.run(
        [FORM, "tap 541 216", "tap 450 356", "type Bob", "tap 450 432", "type password1",
         "key enter", 'until 60 state | "sheet":"notice"', "game state", "quit"],
        args=args, data=data, name="gate", env={"TC_WEB_WARM": "0"}, timeout=120)))
    client.start()
    opened = wait_for(lambda: [x["sid"] for x in server.control("sessions")
                               if x["user"] == "Ann" and x["sid"] not in before], 90)
    if opened:
        server.control("kick", {"sid": opened[0]})
    client.join(130)
    run = result.get("run")
    check(run is not None and run.rc == 0, "the held client exits 0 (rc %s)" % (run and run.rc))
    stages = [st.get("stage") for st in run.states()] if run else []
    check(opened and stages == [2],
          "Ann was restored and kicked, and Bob reached his gate (stages %s)" % stages)
    check(ann in stored_sessions(data), "with no engine in the run, Ann's cookie is still on "
          "disk: %s" % stored_sessions(data))
    check(os.path.exists(os.path.join(data, "session")), "Bob's session file is kept")

    # Bob's saved session: his first page carries no session, and the store holds none.
    server.control("config", {"openMessages": None})
    server.control("account", {"name": "Bob", "password": "password1", "stage": "done"})
    server.control("clear")
    run = s.run([IN_TOWN, LOADED, PLAYER, "quit"], args=args, data=data, name="bob",
                timeout=120)
    check(run.rc == 0, "Bob's client exits 0 (rc %s)" % run.rc)
    players = requests("/player.html")
    check(players and not session_cookie(players[0]),
          "Bob's first player page carries no session cookie: %r"
          % (players and session_cookie(players[0])))
    check(stored_sessions(data) == [], "no session cookie is left on disk: %s"
          % stored_sessions(data))
