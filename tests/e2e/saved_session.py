"""Signing a citizen in for the end-to-end tests that are not about the sign-in form: the account
is made through the server's control interface and its token saved in a fresh data folder, so
the client restores the session and goes to the town without the form. The script lines wait
for the client's stages."""
import json
import os
import tempfile

FORM = 'until 60 state | "stage":1,'      # the sign-in form shows
IN_TOWN = 'until 60 state | "stage":4,'   # in a town, its map loaded
# A sheet is laid out with the height it measured in the frame before: one opened from the
# console in the step that looks at it (or taps it) needs one frame more.
NEXT_FRAME = "wait 0.1"


def saved_session(s, server, name, password="password1", **record):
    """Makes the account (the record's other members as the server's "account" takes them) and
    a data folder whose session file holds its token; returns the folder."""
    token = server.control("account", dict(record, name=name, password=password))["token"]
    data = tempfile.mkdtemp(prefix="data-%s-" % name.lower(), dir=s.folder)
    path = os.path.join(data, "session")
    with open(path, "w") as f:
        json.dump({"server": server.url, "token": token}, f)
    os.chmod(path, 0o600)
    return data
