"""The renderer on the fixture town (the test-only program render_check against the town
server): a figure walking behind a tree is covered by it while one walking in front of a lamp
covers it; night with street lamps, fog, rain with puddles and snow, each checked by sampled
pixels and against a reviewed regression image with a tolerance.

Reference images live in tests/e2e/fixtures/render/ as 8 x 8 block averages of the screenshots
(160 x 100). Run with TC_UPDATE_REFERENCES=1 to rewrite them after reviewing the screenshots."""
import os
import sys

from harness import Session, check
from references import compare

HERE = os.path.dirname(os.path.abspath(__file__))
REFERENCES = os.path.join(HERE, "fixtures", "render")

TREE = (40, 120, 50)   # the atlas colours of the fixture town's trees and lamps
LAMP = (60, 60, 70)
SKIES = [
    ("day", "clear moderate 12"),
    ("night", "clear moderate 23"),
    ("fog", "fog heavy 12"),
    ("rain", "rain heavy 12 0 0.8"),
    ("snow", "snow heavy 12 0.8 0"),
]


def count(img, x0, y0, x1, y1, colour, tolerance=0):
    return sum(1 for y in range(y0, y1) for x in range(x0, x1)
               if all(abs(a - b) <= tolerance for a, b in zip(img.pixel(x, y), colour)))


def luminance(p):
    return 0.3 * p[0] + 0.6 * p[1] + 0.1 * p[2]


def mean_luminance(img, x0, y0, x1, y1, step=4):
    vals = [luminance(img.pixel(x, y)) for y in range(y0, y1, step) for x in range(x0, x1, step)]
    return sum(vals) / len(vals)


with Session() as s:
    server = s.server()
    # Window points of map positions asked of the program once the town is loaded.
    points = {"behind": (4, 100, 0), "front": (84, 140, 0), "tree": (12, 100, 0),
              "lamp": (76, 140, 0), "light": (60, 60, 0), "puddle": (124, 66, 0)}
    script = ["until 60 state | loaded=1", "game state"] + [
        "game at %g %g %g" % p for p in points.values()]
    # Each sky gets a moment for its rain and snow to fall into the view.
    for name, sky in SKIES:
        script += ["game sky " + sky, "wait 0.6", "shot %s.png" % name]
    script += ["game bogus", "quit"]
    run = s.run(script, program=s.program("render_check"), args=["--server", server.url],
                timeout=90)
    check(run.rc == 0, "render_check exits 0 (rc %s)" % run.rc)
    log = run.game_log()
    print("\n".join(log))
    check(any(l.startswith("state -> loaded=1 zoom=2 people=15") for l in log),
          "the town loaded with 15 figures at zoom 2")
    answers = [l.split(" -> ")[1] for l in log if l.startswith("at ")]
    check(len(answers) == len(points), "every map position answered")
    at = {}
    for key, answer in zip(points, answers):
        x, y = (int(float(v)) for v in answer.split())
        at[key] = (x, y)
    check(any(l.startswith("bogus -> say what?") for l in log), "unknown console command")
    if len(at) != len(points):
        sys.exit(1)

    day = run.image("day.png")
    # The tree (32 x 48 map pixels at zoom 2, a transparent border) stands at u 12, v 100: its
    # picture's top-left is 16 left of and 44 above its ground point.
    tx, ty = at["tree"]
    tree_box = (tx - 30, ty - 86, tx + 30, ty + 6)
    check(count(day, *tree_box, TREE) == 60 * 92,
          "the tree covers the figure walking behind it wholly")
    bx, by = at["behind"]
    head = [day.pixel(x, y) for y in range(by - 150, by - 100, 2) for x in range(bx - 6, bx + 6, 2)]
    ground = day.pixel(bx - 60, by - 120)
    check(sum(1 for p in head if p != ground) > 40, "the walker's head shows above the tree")
    lx, ly = at["lamp"]
    lamp_box = (lx - 30, ly - 86, lx + 30, ly + 6)
    covered = 60 * 92 - count(day, *lamp_box, LAMP)
    check(covered > 200, "the walker in front of the lamp covers part of it (%d px)" % covered)

    night = run.image("night.png")
    check(mean_luminance(night, 0, 400, 400, 800) < mean_luminance(day, 0, 400, 400, 800) * 0.6,
          "night darkens the town")
    gx, gy = at["light"]
    check(luminance(night.pixel(gx, gy)) > luminance(night.pixel(gx + 300, gy)) + 20,
          "a street lamp lights the ground at night")

    fog = run.image("fog.png")
    top_gain = mean_luminance(fog, 0, 0, 1280, 100) - mean_luminance(day, 0, 0, 1280, 100)
    bottom_gain = mean_luminance(fog, 0, 700, 1280, 800) - mean_luminance(day, 0, 700, 1280, 800)
    check(top_gain > bottom_gain > 0, "fog is thicker at the top of the view")

    rain = run.image("rain.png")
    px, py = at["puddle"]
    p, g = rain.pixel(px, py), rain.pixel(px - 120, py)
    check(p[2] - p[0] > g[2] - g[0] + 10, "a puddle lies on the wet ground (%s beside %s)" % (p, g))
    drops = count(rain, 0, 0, 1280, 800, (205, 220, 240), tolerance=60)
    check(mean_luminance(rain, 0, 400, 400, 800) < mean_luminance(day, 0, 400, 400, 800),
          "wet ground is darker")
    check(drops > 200, "rain falls (%d drop pixels)" % drops)

    snow = run.image("snow.png")
    check(mean_luminance(snow, 0, 400, 400, 800) > mean_luminance(day, 0, 400, 400, 800) + 30,
          "snow lies on the ground")

    for name, _ in SKIES:
        compare(REFERENCES, name, run.image(name + ".png"))
sys.exit(0)
