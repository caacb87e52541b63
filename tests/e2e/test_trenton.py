"""The exploration area against the town server: in the old house the room is dark at its
corners and lit around Ann; walking onto a find opens its note and reports {"t":"explore"}; the
server's journal toasts the count and the chip follows it; a second visit to the same find
opens its note again and sends nothing; the street outside lies under its gloomy tint."""
import threading

from harness import Session, check, sent_by
from saved_session import LOADED
from signed_in import IN_TOWN, mark, marked, signed_in

W, H = 900, 700
STREET_FLOOR = [(120, 130, 120), (112, 122, 112)]
LIT = (380, 300, 420, 330)     # floor beside Ann in the house
CORNER = (215, 312, 245, 325)  # the house's left corner, beyond every light


def gloomy(c, g=0.4):
    """A colour under the street's multiplied gloom tint."""
    tint = (255 - 70 * g, 255 - 60 * g, 255 - 62 * g)
    return tuple(round(a * round(t) / 255) for a, t in zip(c, tint))


def near(p, c, within):
    return max(abs(a - b) for a, b in zip(p, c)) <= within


def brightness(img, box):
    x0, y0, x1, y1 = box
    values = [sum(img.pixel(x, y)[:3]) / 3 for y in range(y0, y1, 2) for x in range(x0, x1, 2)]
    return sum(values) / len(values)


with Session() as s:
    server = s.server()
    server.control("config", {"startMap": "trenton-house", "startCell": [6, 7]})
    data, _ = signed_in(s, server, "Ann", "trenton")
    note = 'until 30 state | "sheet":"trentonNote"'
    script = [
        IN_TOWN, 'until 30 state | "toast":"Welcome to Trenton', "game state", LOADED,
        "shot inside.png",
        "game spot find-clock", note, 'until 30 state | "toast":"Found 1 of 3!"', "game state",
        "shot note.png", "game close",
        "game cell 6 6", 'until 30 state | "cell":[6,6]', "game spot find-clock", note,
        "game state", "shot again.png", "game close", mark(1),
        'until 60 state | "map":"trenton"', LOADED, "shot outside.png", "quit",
    ]
    result = {}
    client = threading.Thread(target=lambda: result.update(
        run=s.run(script, args=["--server", server.url, "--size", "%dx%d" % (W, H)],
                  data=data, name="trenton", timeout=180)))
    client.start()
    if marked(server, 1):
        server.control("train", {"goto": {"user": "Ann", "map": "trenton", "cell": [6, 7]}})
    client.join(180)
    run = result.get("run")
    check(run is not None and run.rc == 0, "client exits 0 (rc %s)" % (run and run.rc))

    explores = [m for m in sent_by(server, "Ann") if m.get("t") == "explore"]
    check(explores == [{"t": "explore", "id": "find-clock"}],
          "the find was reported once: %s" % explores)
    states = run.states() if run else []
    check(len(states) == 3, "three states (%d)" % len(states))
    if len(states) == 3:
        check(states[0].get("toast", "").startswith("Welcome to Trenton"),
              "the area welcomes Ann: %s" % states[0].get("toast"))
        check(states[1]["panel"] != 0 and states[1].get("toast") == "Found 1 of 3!",
              "the note opens and the journal's answer toasts: %s" % states[1])
        check(states[2]["panel"] != 0, "a second visit opens the note again: %s" % states[2])

    if run:
        inside = run.image("inside.png")
        lit, corner = brightness(inside, LIT), brightness(inside, CORNER)
        check(lit > 3 * corner, "the house is lit around Ann (%.0f) and dark at its corner (%.0f)"
              % (lit, corner))
        outside = run.image("outside.png")
        floor = [outside.pixel(x, y)[:3] for y in range(150, 450, 3) for x in range(150, 750, 3)]
        raw = sum(1 for p in floor if any(near(p, c, 2) for c in STREET_FLOOR))
        tinted = sum(1 for p in floor if any(near(p, gloomy(c), 2) for c in STREET_FLOOR))
        # Ann's lamp lifts the floor right around her, where a pixel or two may come back to
        # the floor's own colour; the rest of the street stays tinted.
        check(raw * 100 < tinted and tinted > 1000,
              "the street lies under the gloom (%d raw, %d tinted pixels)"
              % (raw, tinted))
