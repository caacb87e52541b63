"""A citizen who starts signed in: the account is made through the server's control interface and
its token saved in the run's data folder, so the client restores the session at start instead of
going through the sign-in form (the form itself is tested in test_signin).

    data, user = signed_in(s, server, "Ann", "run-name", coins=5000)
    run = s.run([IN_TOWN, ...], data=data, name="run-name", ...)
"""
import json
import os

# The script waits for the town after the start (the first map loaded and entered).
IN_TOWN = 'until 60 state | "stage":4,'


def signed_in(s, server, name, run_name, **members):
    """Creates the citizen (stage "done", password "password1", any other user members given)
    and the data folder of the run named run_name holding its saved session. Returns (data
    folder, the server's user record)."""
    answer = server.control("account", dict({"name": name, "password": "password1",
                                             "stage": "done"}, **members))
    data = os.path.join(s.folder, run_name, "data")
    os.makedirs(data, mode=0o700, exist_ok=True)
    path = os.path.join(data, "session")
    with open(path, "w") as f:
        json.dump({"server": server.url, "token": answer["token"]}, f)
    os.chmod(path, 0o600)
    return data, answer["user"]


def until(condition, seconds=30, ask="state"):
    """A script line that waits for the console's answer to show the condition."""
    return "until %d %s | %s" % (seconds, ask, condition)


def mark(n):
    """A script line that tells the test's side (playing the server) the client got this far."""
    return 'game send {"t":"mark","n":%d}' % n
