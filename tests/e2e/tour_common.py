"""What the guided tour's end-to-end tests share: the window size, signing Ann in, a town
server that starts her at a place and stage, and her state lines."""
from harness import check

W, H = 900, 700
SIGN_IN = ["wait 1.5", "tap 541 216", "tap 450 356", "type Ann", "tap 450 432",
           "type password1", "key enter", "wait 3.5"]


def town(s, start_map, cell, stage):
    server = s.server()
    server.control("config", {"startMap": start_map, "startCell": cell})
    server.control("account", {"name": "Ann", "password": "password1", "stage": stage})
    return server, ["--server", server.url, "--size", "%dx%d" % (W, H)]


def states(run, count, what):
    check(run.rc == 0, "%s: client exits 0 (rc %s)" % (what, run.rc))
    st = run.states()
    check(len(st) == count, "%s: %d states (%d)" % (what, count, len(st)))
    return st if len(st) == count else [{}] * count
