"""The interface kit on a test-only screen driven by the automation script: taps on a button, a
checkbox and a pill, a tap blocked by a higher layer, typing with Backspace, Enter and pasting
into a limited field, a password field, a drag that scrolls a viewport, and screenshots."""
import sys

from harness import Session, check

GREEN = (23, 181, 102)
CREAM = (239, 231, 212)
INK = (22, 21, 28)
WHITE = (255, 255, 255)


def near(a, b, tolerance=3):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def dark_pixels(img, x0, y0, x1, y1):
    return sum(1 for y in range(y0, y1) for x in range(x0, x1) if sum(img.pixel(x, y)) < 300)


def greenish(rgb):
    return rgb[1] > rgb[0] + 50 and rgb[1] > rgb[2] + 20


with Session() as s:
    # Input keeps its order however slow the frames; each result is waited for before its
    # state line or shot.
    script = [
        "until 20 state | taps=0 ",
        "shot before.png",
        "game state",
        "tap 120 62",            # Count
        "tap 52 124",            # the checkbox
        "tap 200 124",           # ... and its label, which flips it back
        "tap 52 124",
        "tap 370 56",            # the pill
        "tap 100 350",           # inside the top panel: the button below must not take it
        "tap 300 350",           # the part of the button outside the panel
        "tap 200 192",           # focus the name field
        "type Ann",
        "key back",
        "type na",
        "game clip x\ty",
        "game paste",
        "until 20 state | name=Annax y submitted",
        "game paste",            # past the 12-character limit
        "until 20 state | name=Annax yx y submitted",
        "game state",
        "shot typing.png",
        "key enter",
        "tap 200 252",           # the password field
        "type secret",
        "tap 1000 700",          # a tap elsewhere takes the focus away
        "drag 650 350 650 150",  # scroll the stripes up
        "until 20 state | scrolled=1 resting=1",  # the fling has settled
        "game state",
        "shot after.png",
        "game bogus",
        "nonsense line that is skipped",
        "quit",
    ]
    run = s.run(script, program=s.program("uikit_screen"), timeout=60)
    check(run.rc == 0, "screen exits 0 (rc %s)" % run.rc)
    log = run.game_log()
    print("\n".join(log))
    log = [line for line in log if line.startswith(("state ", "bogus "))]
    check(len(log) == 4, "four state and unknown-command lines in game.log")
    if len(log) == 4:
        check(log[0] == "state -> taps=0 remember=0 pill=0 name= submitted=0 password=0 "
                       "focused=00 under=0 scrolled=0 resting=1", "start state")
        check(log[1] == "state -> taps=1 remember=1 pill=1 name=Annax yx y submitted=0 "
                       "password=0 focused=10 under=1 scrolled=0 resting=1",
              "taps, blocked tap, typing, Backspace and two pastes cut at 12 characters")
        check(log[2] == "state -> taps=1 remember=1 pill=1 name=Annax yx y submitted=1 "
                       "password=6 focused=00 under=1 scrolled=1 resting=1",
              "Enter submits, password typed, focus taken away, drag scrolled")
        check(log[3].startswith("bogus -> say what? state,"), "unknown console command")

    before = run.image("before.png")
    check(near(before.pixel(120, 50), GREEN), "primary button is green")
    check(near(before.pixel(52, 118), WHITE), "unchecked box is white")
    check(near(before.pixel(100, 350), CREAM), "top-layer panel lies over the HUD button")
    check(near(before.pixel(300, 350), INK), "HUD button outside the panel")
    check(not greenish(before.pixel(42, 192)) and before.pixel(42, 192) != WHITE,
          "field border when unfocused")
    check(dark_pixels(before, 52, 180, 430, 206) == 0, "placeholder is grey, not ink")

    typing = run.image("typing.png")
    check(near(typing.pixel(52, 118), GREEN), "checked box is green")
    check(greenish(typing.pixel(42, 192)), "focused field has a green border")
    check(dark_pixels(typing, 52, 180, 430, 206) > 30, "typed text is drawn in ink")

    after = run.image("after.png")
    check(dark_pixels(after, 52, 240, 430, 266) > 10, "password drawn as stars")
    check(after.pixel(650, 110)[0] > before.pixel(650, 110)[0] + 8,
          "stripes moved up with the drag")
sys.exit(0)
