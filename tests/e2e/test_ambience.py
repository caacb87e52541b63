"""The town ambience. On the test-only program ambience_check (the fixture town at a scene time
that stands still, with a seeded generator): leaves fall under the trees on an autumn day,
butterflies, ground birds and cloud shadows show on a summer day, fireflies glow on a summer
night; each shot is checked by its colours and against a reviewed reference. In the real client
on "central": cloud shadows drift under a windy cloudy noon sky and not under fog, the cafe's
floor keeps its colours under clouds, and on a clear day birds land on open ground."""
import os

from harness import Session, check
from references import compare
from saved_session import LOADED
from signed_in import IN_TOWN, signed_in

HERE = os.path.dirname(os.path.abspath(__file__))
REFERENCES = os.path.join(HERE, "fixtures", "ambience")
W, H = 800, 600

LEAVES = [(0xD8, 0x60, 0x2A), (0xE8, 0xA0, 0x30), (0xC0, 0x40, 0x2A), (0xB8, 0x80, 0x3A),
          (0xE8, 0xC0, 0x40)]
WINGS = [(0xF4, 0xF1, 0xEA), (0xF2, 0xD0, 0x4A), (0xF0, 0x90, 0x2A), (0xA8, 0xC8, 0xF8)]
OUTLINE = (0x16, 0x15, 0x1C)


def count(img, colours, tolerance=0, step=1, box=None):
    x0, y0, x1, y1 = box or (0, 0, img.width, img.height)
    near = lambda p: any(abs(p[0] - c[0]) <= tolerance and abs(p[1] - c[1]) <= tolerance
                         and abs(p[2] - c[2]) <= tolerance for c in colours)
    return sum(1 for y in range(y0, y1, step) for p in img.row_pixels(y, step, x0, x1) if near(p))


def changed_share(a, b, step=4):
    """The share of sampled pixels that differ by more than a few levels."""
    total = changed = 0
    for y in range(0, min(a.height, b.height), step):
        for p, q in zip(a.row_pixels(y, step), b.row_pixels(y, step)):
            total += 1
            if abs(p[0] - q[0]) > 3 or abs(p[1] - q[1]) > 3 or abs(p[2] - q[2]) > 3:
                changed += 1
    return changed / max(total, 1)


with Session() as s:
    server = s.server()
    # The ambience moves on by frames (1/60 s each) whatever the machine's speed: each shot
    # waits for a count of frames since the scene last changed, not for a time.
    def frames(n):
        return "until 60 state | frames=%d" % n
    run = s.run(["until 60 state | loaded=1", "game state",
                 "game seed 3", "game season autumn", "game sky partly 12 4", frames(120),
                 "shot autumn.png", "game state",
                 "game seed 4", "game season summer", "game sky partly 12 4", frames(180),
                 "shot summer.png", "game state",
                 "game seed 5", "game sky clear 23 4", frames(120), "shot night.png", "game state",
                 "game sky cloudy 12 30", frames(30), "shot cloudy1.png", "game later 10",
                 frames(30), "shot cloudy2.png",
                 "game sky fog 12 30", frames(30), "shot fog1.png", "game later 10", frames(30),
                 "shot fog2.png", "quit"],
                args=["--server", server.url, "--size", "%dx%d" % (W, H)],
                program=s.program("ambience_check"), name="program", timeout=90)
    check(run.rc == 0, "the program exits 0 (rc %s)" % run.rc)
    log = run.game_log()
    print("\n".join(log))
    states = [dict(kv.split("=") for kv in line.split(" -> ")[1].split())
              for line in log if line.startswith("state -> ")]
    check(len(states) == 4 and states[0].get("loaded") == "1", "the town is loaded")
    if len(states) == 4:
        check(int(states[1]["leaves"]) > 0, "autumn: leaves fall (%s)" % states[1])
        check(int(states[2]["butterflies"]) == 5 and int(states[2]["leaves"]) == 0,
              "summer day: five butterflies and no leaves (%s)" % states[2])
        check(int(states[3]["fireflies"]) == 18, "summer night: 18 fireflies (%s)" % states[3])

    autumn, summer = run.image("autumn.png"), run.image("summer.png")
    night = run.image("night.png")
    # The effects are drawn under the sky's tint, which dims a partly cloudy noon a little.
    leaves_autumn, leaves_summer = count(autumn, LEAVES, 8, 2), count(summer, LEAVES, 8, 2)
    check(leaves_autumn > 10, "leaf colours show in autumn (%d)" % leaves_autumn)
    check(leaves_summer < leaves_autumn // 2, "fewer leaf colours in summer (%d)" % leaves_summer)
    wings = count(summer, WINGS[1:], 8, 2)
    check(wings > 2, "butterfly wings show on a summer day (%d)" % wings)
    # Fireflies glow yellow-green over the dark town; the day and fog show none of it.
    glow = lambda img: img.count(lambda p: p[1] > 90 and p[1] > p[2] + 40 and p[0] > 60, 2)
    check(glow(night) > 10, "fireflies glow at night (%d)" % glow(night))
    # Ten seconds of a 30 mph wind move the cloud field 150 units: the ground under it changes.
    cloudy = changed_share(run.image("cloudy1.png"), run.image("cloudy2.png"))
    foggy = changed_share(run.image("fog1.png"), run.image("fog2.png"))
    check(cloudy > 0.15, "cloud shadows drift under a cloudy sky (%.2f changed)" % cloudy)
    check(foggy < 0.05, "fog has no clouds to drift (%.2f changed)" % foggy)
    for name in ("autumn", "summer", "night"):
        compare(REFERENCES, name, run.image(name + ".png"), mean_limit=6, p99_limit=48)

    # The real client on "central", the sky sent by the server when the citizen says a word.
    def sky(kind, wind):
        return {"t": "sky", "place": "Chicago, IL", "offset": -360,
                "weather": {"kind": kind, "text": kind, "strength": "moderate", "source": "test",
                            "tempF": 60, "tempC": 15, "windMph": wind}}
    # The shadows drift with the server's clock, so what is in view depends on the moment the
    # shots are taken: a gale of 200 mph moves the cloud field more than a cloud's cell in 3 s
    # (a 30 mph wind at some moments leaves an unchanging shadow or none), and even then a
    # moment can find only a cloud's edge in view. Three pairs of shots 3 s apart see about a
    # screen of the field between them, and the check takes the pair that saw the most cloud.
    for word, kind, wind in (("/cloudy", "cloudy", 200), ("/fog", "fog", 30), ("/clear", "clear", 4)):
        server.control("react", {"t": "chat", "match": {"text": word}, "reply": [sky(kind, wind)]})
    server.control("config", {"startCell": [17, 22]})
    # Cloud shadows drift with the server's clock: "wait 3" is the time they drift for.
    data, _ = signed_in(s, server, "Ann", "town")
    run = s.run([IN_TOWN, "game state",
                 "game say /cloudy", 'until 30 state | "sky":"cloudy"', "shot cloudy0.png",
                 "wait 3", "shot cloudy1.png", "wait 3", "shot cloudy2.png", "wait 3",
                 "shot cloudy3.png",
                 "game say /fog", 'until 30 state | "sky":"fog"', "shot fog1.png", "wait 4",
                 "shot fog2.png",
                 "game say /clear", 'until 30 state | "sky":"clear"',
                 'until 30 state | !"birds":0,', "shot birds.png",
                 "game door house-1-1", 'until 30 state | "map":"cafe"', LOADED,
                 "game say /cloudy",
                 'until 30 state | "sky":"cloudy"', "game state", "shot cafe.png", "quit"],
                data=data,
                args=["--server", server.url, "--size", "900x700"], name="town", timeout=90)
    check(run.rc == 0, "the client exits 0 (rc %s)" % run.rc)
    st = run.states()
    check(len(st) == 2 and st[0].get("map") == "central" and st[1].get("map") == "cafe",
          "the citizen is on central, then in the cafe: %s" % st)
    shots = [run.image("cloudy%d.png" % i) for i in range(4)]
    pairs = [changed_share(a, b) for a, b in zip(shots, shots[1:])]
    foggy = changed_share(run.image("fog1.png"), run.image("fog2.png"))
    check(max(pairs) > 0.15, "in town the cloud shadows drift (%s changed in 3 s)"
          % ", ".join("%.2f" % c for c in pairs))
    check(foggy < 0.05, "under fog almost nothing changes (%.2f)" % foggy)
    birds = count(run.image("birds.png"), [OUTLINE], 6, 2)
    check(birds > 3, "on a clear day birds land in view (%d outline pixels)" % birds)
    cafe = run.image("cafe.png")
    FLOOR = [(170, 128, 92), (154, 114, 80)]
    floorish = count(cafe, FLOOR, 30, 2)
    exact = count(cafe, FLOOR, 0, 2)
    check(floorish > 500 and exact > 0.95 * floorish,
          "the cafe floor keeps its two colours under clouds (%d of %d)" % (exact, floorish))

