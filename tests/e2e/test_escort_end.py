"""Escorts that end on screen at the depot: another citizen's escort seen from the platform, an
escort that arrives after its end fell due, and Ann's own escort that walks her to the door. The
client draws every frame through each end and exits cleanly (the sanitizer build runs this too)."""
import threading
import time

from harness import Session, check, sent_by, wait_for
from saved_session import FORM

W, H = 900, 700


def mark(n):
    return 'game send {"t":"mark","n":%d}' % n


def now_ms():
    return time.time() * 1000


with Session() as s:
    server = s.server()
    server.control("config", {"startMap": "depot", "startCell": [9, 7]})
    ann = server.control("account", {"name": "Ann", "password": "password1", "stage": "done"})["user"]
    bo = server.control("join", {"name": "Bo", "map": "depot", "cell": [6, 8]})
    script = [
        FORM, "tap 541 216", "tap 450 356", "type Ann", "tap 450 432", "type password1",
        "key enter", 'until 30 state | "stage":4,', mark(1),
        # Bo's escort runs out while Ann watches (its end falls at 104 % of 1.5 s).
        'until 20 state | "toast":"Bo boards"', "wait 2.5", mark(2),
        # An escort whose every step is already due when it arrives.
        'until 20 state | "toast":"Late"', "wait 0.5", mark(3),
        # Ann's own: the walk to the door, then the end at 104 % of 2 s.
        'until 20 state | "toast":"Ann boards"', "shot during.png", "wait 3",
        "shot after.png", "game state", "quit",
    ]
    result = {}
    client = threading.Thread(target=lambda: result.update(
        run=s.run(script, args=["--server", server.url, "--size", "%dx%d" % (W, H)],
                  name="escort", timeout=120)))
    client.start()

    def at_mark(n):
        return wait_for(lambda: {"t": "mark", "n": n} in sent_by(server, "Ann"), timeout=60)

    def escort(who, t0, ms, said):
        server.control("queue", {"user": "Ann", "messages": [
            {"t": "escort", "id": who, "t0": t0, "ms": ms}, {"t": "announce", "text": said}]})

    if at_mark(1):
        escort(bo["id"], now_ms(), 1500, "Bo boards")
    if at_mark(2):
        escort(ann["id"], now_ms() - 10000, 2000, "Late")
    if at_mark(3):
        escort(ann["id"], now_ms(), 2000, "Ann boards")
    client.join(120)
    run = result.get("run")
    check(run is not None and run.rc == 0, "client exits 0 (rc %s)" % (run and run.rc))
    if run:
        check("AddressSanitizer" not in run.output, "no sanitizer report")
        states = run.states()
        check(len(states) == 1 and states[0].get("cell") == [12, 5],
              "Ann stands at the door after her escort: %s" % states)

        def labels(name):
            """Pixels of the guests' green name pills over the depot's floor."""
            img = run.image(name)
            return sum(1 for y in range(240, 460, 2) for x in range(150, 750, 2)
                       if max(abs(a - b) for a, b in zip(img.pixel(x, y)[:3], (26, 178, 102))) <= 14)
        during, after = labels("during.png"), labels("after.png")
        check(during > 100 and after < 20,
              "Johnny and Haith show during the escort and are gone after it (%d, %d pixels)"
              % (during, after))
