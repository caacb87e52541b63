"""No staff session reaches the next citizen's web pages. A staff citizen's staff page sets the
session cookie "tc_session" in the web views' store, which is kept on disk. Ann's page is set
and the client quits with her cookie stored; her session file is then gone, so the next start
is at the form: Cy signs in there and the theater's wall loads its player page without Ann's
cookie. Cy opens a staff page and the server drops him ("kicked"); Dee signs in and her player
page carries no cookie of Cy's. Dee opens a staff page and signs out from the menu; Bo's player
page carries none of hers. At the end the store on disk holds no session cookie."""
import os
import threading

from harness import Session, check, sent_by, wait_for
from saved_session import FORM, LOADED, marker, session_data, until_marker
from web_cookies import session_cookie, stored_sessions

W, H = 900, 700
TOAST = (450, 121)      # the staff notice
MENU = (858, 31)        # the menu button
SIGN_OUT = (713, 476)   # the menu's last row for a staff citizen (nine rows)
IN_TOWN = 'until 60 state | "stage":4,'
PLAYER = "until 60 video | slot0{ready=1"
STAFF_PAGE_SECONDS = 90
NOTICE = {"t": "reports", "open": 1,
          "about": {"kind": "chat", "by": "Bo", "about": "Al", "reason": "Scamming"}}


def sign_in(name, previous=""):
    """From the form: the Sign in tab, the name (the last one typed is kept, so it is erased
    first) and the password, then Enter; waits for the town and its player page."""
    return [FORM, "tap 541 216", "tap 450 356"] + ["key back"] * len(previous) + [
        "type " + name, "tap 450 432", "type password1", "key enter", IN_TOWN, LOADED, PLAYER]


def staff_page(n):
    """The staff notice's tap opens a staff page; the test answers marker n once the server has
    seen the page, and the page closes."""
    return ['game send {"t":"mark","n":%d}' % n, until_marker(100 + n),
            "tap %d %d" % TOAST, 'until 20 state | "sheet":"webpage"',
            'game send {"t":"mark","n":%d}' % (n + 1),
            until_marker(100 + n + 1, STAFF_PAGE_SECONDS)]


with Session() as s:
    server = s.server()
    server.control("config", {"startMap": "theater", "startCell": [6, 8]})
    server.control("theater", {"now": {"id": "v1", "by": "Al", "title": "Cats",
                                       "author": "Cat TV"}, "ago": 5})
    tokens = {}
    for name in ("Ann", "Cy", "Dee", "Bo"):
        tokens[name] = server.control("account", {"name": name, "password": "password1",
                                                  "stage": "done", "staff": name != "Bo"})["token"]
    data = session_data(os.path.join(s.folder, "data"), server, tokens["Ann"])
    args = ["--server", server.url, "--size", "%dx%d" % (W, H)]

    def requests(path):
        return [r for r in server.control("requests") if r["path"] == path]

    def cookies(r):
        return " ".join(v for k, v in r["headers"] if k.lower() == "cookie")

    def answer_staff_page(name, n):
        """Plays the server's side of staff_page(n) for the citizen; returns the session cookie
        the staff page carried ("" when it came without one)."""
        if not wait_for(lambda: {"t": "mark", "n": n} in sent_by(server, name), 150):
            return ""
        seen = len(requests("/staff/"))
        server.control("queue", {"user": name, "messages": [NOTICE, marker(100 + n)]})
        wait_for(lambda: {"t": "mark", "n": n + 1} in sent_by(server, name), 60)
        page = wait_for(lambda: requests("/staff/")[seen:], STAFF_PAGE_SECONDS - 10) or []
        server.control("queue", {"user": name, "messages": [marker(100 + n + 1)]})
        return session_cookie(page[0]) if page else ""

    # Ann's staff page stores her cookie; the client quits signed in, and her session file goes.
    result = {}
    client = threading.Thread(target=lambda: result.update(run=s.run(
        [IN_TOWN, LOADED] + staff_page(1) + ["quit"], args=args, data=data, name="ann",
        timeout=150)))
    client.start()
    ann_cookie = answer_staff_page("Ann", 1)
    client.join(160)
    run = result.get("run")
    check(run is not None and run.rc == 0, "Ann's client exits 0 (rc %s)" % (run and run.rc))
    check(ann_cookie == tokens["Ann"], "Ann's staff page carried her session: %r" % ann_cookie)
    check(tokens["Ann"] in stored_sessions(data), "Ann's cookie is kept on disk: %s"
          % stored_sessions(data))
    os.remove(os.path.join(data, "session"))

    # One run from the form: Cy, kicked; Dee, signed out from the menu; Bo.
    script = (sign_in("Cy") + staff_page(11) +
              ['until 60 state | "stage":1,', "game state"] +
              sign_in("Dee", "Cy") + staff_page(21) +
              ["game close", 'until 20 state | "sheet":"",', "tap %d %d" % MENU,
               'until 20 state | "menu":true', "tap %d %d" % SIGN_OUT,
               'until 60 state | "stage":1,', "game state"] +
              sign_in("Bo", "Dee") + ["quit"])
    client = threading.Thread(target=lambda: result.update(run=s.run(
        script, args=args, data=data, name="others", timeout=240)))
    client.start()

    sessions = {"Ann": tokens["Ann"], "Cy": answer_staff_page("Cy", 11)}
    server.control("kick", {"user": "Cy"})
    sessions["Dee"] = answer_staff_page("Dee", 21)
    client.join(250)
    run = result.get("run")
    check(run is not None and run.rc == 0, "the client exits 0 (rc %s)" % (run and run.rc))
    states = run.states() if run else []
    ended = [(st.get("stage"), st.get("toasts")) for st in states]
    check(ended == [(1, 0), (1, 0)],
          "both sign-outs end at the form with no toast left (stage, toasts): %s" % ended)
    check(sessions["Cy"] and sessions["Dee"] and sessions["Cy"] != sessions["Dee"],
          "Cy's and Dee's staff pages carried sessions of their own: %s" % sessions)

    # Each citizen's player page, the first one after they signed in, carries no session.
    logins = [r["time"] for r in requests("/api/login")]
    players = requests("/player.html")
    check(len(logins) == 3, "three sign-ins by the form: %d" % len(logins))
    for i, (name, before) in enumerate((("Cy", "Ann"), ("Dee", "Cy"), ("Bo", "Dee"))):
        first = next((r for r in players if i < len(logins) and r["time"] > logins[i]), None)
        check(first is not None and "tc_session" not in cookies(first),
              "%s's player page carries no session cookie (%s's was in the store): %r"
              % (name, before, first and cookies(first)))
        later = [r for r in players if i < len(logins) and r["time"] > logins[i] and
                 sessions[before] and "tc_session=" + sessions[before] in cookies(r)]
        check(not later, "no page after %s signed in carries %s's session: %d"
              % (name, before, len(later)))
    check(stored_sessions(data) == [], "no session cookie is left on disk: %s"
          % stored_sessions(data))
