"""Script pieces the end-to-end tests share: a citizen who starts signed in through a saved
session (the account made through the server's control interface, its token saved in a fresh
data folder, so the client restores the session and goes to the town without the form), the
waits for the client's stages and pictures, and a server-sent marker to wait for when what a
server message changes is not in the console's state.

    data = saved_session(s, server, "Ann", stage="done")
    run = s.run([IN_TOWN, ...], args=["--server", server.url], data=data)
"""
import json
import os
import tempfile

# The sign-in form is up and takes taps.
FORM = 'until 60 state | "stage":1,'
# In a town, its map loaded.
IN_TOWN = 'until 60 state | "stage":4,'
# Every picture and answer the frames so far asked for has come and been handled.
LOADED = 'until 30 state | "loading":0'
TOWN_LOADED = [IN_TOWN, LOADED]
# A sheet is laid out with the height it measured in the frame before: one opened from the
# console in the step that looks at it (or taps it) needs one frame more.
NEXT_FRAME = "wait 0.1"
# The open sheet holds still: drawn at its content's height, its scroll at rest.
SETTLED = 'until 20 state | "settled":true'
# The citizen stands still and the view rests on them: screen points are where a test
# computed them.
STILL = 'until 30 state | "still":true'
# The citizen's figure is drawn from the pictures painted for its current look (they are
# painted off the frame, on a worker): a look just changed shows in the town.
PAINTED = 'until 30 state | "painted":true'
# The talk box's line is typed out whole by the clock "next" reads (that of the last frame
# drawn): "next" then moves on to the next line rather than completing this one.
TYPED = 'until 20 state | "typed":true'


def sheet(name):
    """The named sheet is open and holds still."""
    return ['until 30 state | "sheet":"%s"' % name, SETTLED]


def session_data(folder, server, token):
    """A data folder whose saved session signs the token's citizen in to the server."""
    os.makedirs(folder, mode=0o700, exist_ok=True)
    path = os.path.join(folder, "session")
    with open(path, "w") as f:
        json.dump({"server": server.url, "token": token}, f)
    os.chmod(path, 0o600)
    return folder


def saved_session(s, server, name, password="password1", **record):
    """Makes the account (the record's other members as the server's "account" takes them) and
    a data folder whose session file holds its token; returns the folder."""
    token = server.control("account", dict(record, name=name, password=password))["token"]
    return session_data(tempfile.mkdtemp(prefix="data-%s-" % name.lower(), dir=s.folder),
                        server, token)


def post_office(s, **ann):
    """A town server with the sync rule, its citizens arriving at the post office: Mara's account
    and Ann's saved session (her record's other members as the account control takes them).
    Returns the server and Ann's data folder."""
    server = s.server()
    server.control("react", SYNC_RULE)
    server.control("config", {"startMap": "post", "startCell": [6, 5]})
    server.control("account", {"name": "Mara", "password": "password1", "stage": "done"})
    return server, saved_session(s, server, "Ann", stage="done", **ann)


def marker(n, tb=0):
    """A wallet message with n coins (and tb TamberBucks): sent by the server after the
    messages a step waits for, so that `until_marker(n)` holds the script until those have been
    handled. Where the wallet matters, n and tb are what it holds at that point."""
    return {"t": "wallet", "coins": n, "tb": tb}


def until_marker(n, seconds=20):
    return 'until %d state | "coins":%d,' % (seconds, n)


# With this reaction rule, `sync(n)` holds the script until the server has answered every
# message the client sent before it and the client has handled those answers.
SYNC_RULE = {"t": "sync", "reply": [marker("{{n}}", "{{tb}}")]}


def sync(n, tb=0):
    return ['game send {"t":"sync","n":%d,"tb":%d}' % (n, tb), until_marker(n)]


def next_line(index):
    """The talk box moves on from its line `index` (0 the first), once that is written out."""
    return ['until 20 state | "typed":true', "game next",
            'until 20 state | !"lineIndex":%d,' % index]
