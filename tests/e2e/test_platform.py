"""The platform core: a screenshot of the empty client, the script exit code, and the GPU's
blend modes and sampling drawn by a test-only program."""
import os

from harness import Session, check

CLEAR = (207, 232, 245)


def near(a, b, tol=2):
    return all(abs(x - y) <= tol for x, y in zip(a, b))


with Session() as s:
    # A hidden window still gives a real frame: 1280x800, and where nothing is drawn, every
    # pixel is the clear colour.
    # The run ends on its own once the shot is saved (the harness fails a run that outlasts
    # its time-out); how soon depends on the machine.
    run = s.run(None, args=["--hidden", "--shot", "out.png", "--after", "0.5"], timeout=60)
    check(run.rc == 0, "shot run exits 0")
    img = run.image("out.png")
    check((img.width, img.height) == (1280, 800), "screenshot is 1280x800")
    run = s.run(None, args=["--hidden", "--shot", "blank.png", "--after", "0.5"],
                program=s.program("blank_screen"))
    img = run.image("blank.png")
    check((img.width, img.height) == (1280, 800), "blank screenshot is 1280x800")
    check(img.colours(step=3) == {CLEAR}, "every pixel of an empty frame is the clear colour")

    # A script that cannot be read ends the program with code 2 before any window.
    run = s.run(None, args=["--script", "missing.txt"])
    check(run.rc == 2, "unreadable script exits 2")

    # Scripted screenshot and console line through the script runner.
    run = s.run(["wait 0.3", "shot scripted.png", "game hello", "wait 0.2", "quit"])
    check(run.rc == 0, "scripted run exits 0")
    check(os.path.exists(run.path("scripted.png")), "script shot is written beside the script")
    check(any(line.startswith("hello -> ") for line in run.game_log()), "game.log has the answer")

    # Blend modes and samplers.
    run = s.run(["wait 0.4", "shot gpu.png", "quit"], program=s.program("gpu_check"))
    check(run.rc == 0, "gpu_check exits 0")
    img = run.image("gpu.png")
    # Multiply: clear colour x 128/255.
    want = tuple(round(c * 128 / 255) for c in CLEAR)
    check(near(img.pixel(150, 150), want), "multiply rectangle %s ~ %s" % (img.pixel(150, 150), want))
    # Additive: grey 100 plus red 100 x 128/255.
    want = (100 + round(100 * 128 / 255), 100, 100)
    check(near(img.pixel(350, 150), want), "additive rectangle %s ~ %s" % (img.pixel(350, 150), want))
    # Point sampling keeps four hard quadrants.
    quadrants = [(550, 150, (255, 0, 0)), (650, 150, (0, 255, 0)), (550, 250, (0, 0, 255)),
                 (650, 250, (255, 255, 255))]
    for x, y, rgb in quadrants:
        check(img.pixel(x, y) == rgb, "nearest texel at (%d, %d) is %s" % (x, y, rgb))
    check(img.pixel(599, 150) == (255, 0, 0) and img.pixel(600, 150) == (0, 255, 0),
          "nearest edge is sharp")
    # Linear sampling blends across the middle.
    mid = img.pixel(900, 150)
    check(mid[0] > 40 and mid[1] > 40, "linear sampling blends red into green (%s)" % (mid,))
    # Normal blending after the switches.
    want = tuple(round(c * 127 / 255) for c in CLEAR)
    check(near(img.pixel(150, 450), want, 3), "normal blend after the switches %s" % (img.pixel(150, 450),))
