"""Steps shared by the end-to-end tests that play the server's side while the client runs.

A citizen starts signed in: the account is made through the server's control interface and its
token saved in the run's data folder, so the client restores the session at start instead of
going through the sign-in form (the form itself is tested in test_signin).

    data, user = signed_in(s, server, "Ann", "run-name", coins=5000)
    run = s.run([IN_TOWN, ..., mark(1), coins(1), "shot after.png", ...], data=data, ...)

The script tells the test how far it got with a "mark" message; the test answers with a wallet
message queued after the messages it sends (go_on), and the script waits for that wallet (coins)
before it checks what those messages changed.
"""
import os

from harness import sent_by, wait_for
from saved_session import IN_TOWN, session_data  # noqa: F401  (IN_TOWN for the tests)


def signed_in(s, server, name, run_name, **members):
    """Creates the citizen (stage "done", password "password1", any other user members given)
    and the data folder of the run named run_name holding its saved session. Returns (data
    folder, the server's user record)."""
    answer = server.control("account", dict({"name": name, "password": "password1",
                                             "stage": "done"}, **members))
    data = session_data(os.path.join(s.folder, run_name, "data"), server, answer["token"])
    return data, answer["user"]


def until(condition, seconds=30, ask="state"):
    """A script line that waits for the console's answer to show the condition."""
    return "until %d %s | %s" % (seconds, ask, condition)


def mark(n):
    """A script line that tells the test's side (playing the server) the client got this far."""
    return 'game send {"t":"mark","n":%d}' % n


def marked(server, n, timeout=90, user="Ann"):
    """Waits for the client's mark n on the server; true once it came."""
    return wait_for(lambda: {"t": "mark", "n": n} in sent_by(server, user), timeout=timeout)


def coins(n, seconds=60):
    """A script line that waits for the test's go-ahead: a wallet of n coins."""
    return 'until %d state | "coins":%d,' % (seconds, n)


def go_on(server, n, messages=(), user="Ann"):
    """Queues the messages to the citizen, then the go-ahead wallet of n coins behind them."""
    server.control("queue", {"user": user, "messages": list(messages) + [
        {"t": "wallet", "coins": n}]})
