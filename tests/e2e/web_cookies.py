"""The session cookie "tc_session" as the staff pages set it: in the web views' store on disk,
and in a request the town server recorded."""
import os
import sqlite3


def stored_sessions(data):
    """The tc_session cookies in the web views' store on disk of the data folder."""
    path = os.path.join(data, "webview", "cookies.sqlite")
    if not os.path.exists(path):
        return []
    db = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
    try:
        return [r[0] for r in db.execute("SELECT value FROM moz_cookies WHERE name='tc_session'")]
    finally:
        db.close()


def session_cookie(request):
    """The tc_session value a recorded request carried, "" when none."""
    for name, value in request["headers"]:
        for part in value.split(";") if name.lower() == "cookie" else []:
            key, _, text = part.strip().partition("=")
            if key == "tc_session":
                return text
    return ""
