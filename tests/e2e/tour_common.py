"""What the guided tour's end-to-end tests share: the window size, a town server that starts Ann
at a place and stage with her session saved, the script's waits for the town and for a line
typed out, and her state lines."""
from harness import check
from saved_session import IN_TOWN, TYPED, saved_session  # noqa: F401  (for the tests)

W, H = 900, 700


def town(s, start_map, cell, stage):
    """The server, the client's arguments and Ann's data folder (signed in)."""
    server = s.server()
    server.control("config", {"startMap": start_map, "startCell": cell})
    data = saved_session(s, server, "Ann", stage=stage)
    return server, ["--server", server.url, "--size", "%dx%d" % (W, H)], data


def line(text, whole=True):
    """Waits until the talk box shows the line (or, not whole, a line starting with the text)."""
    return 'until 30 state | "line":"%s%s' % (text, '"' if whole else "")


def states(run, count, what):
    check(run.rc == 0, "%s: client exits 0 (rc %s)" % (what, run.rc))
    st = run.states()
    check(len(st) == count, "%s: %d states (%d)" % (what, count, len(st)))
    return st if len(st) == count else [{}] * count
