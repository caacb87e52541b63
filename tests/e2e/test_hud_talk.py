"""The talk box in town against the town server: a jailed citizen taps the police officer from
the console, the talk box types out the officer's first line (filled with the citizen's name),
"game next" brings the second line, the next one closes the box, and each line went into the
chat log. The place is the fixture town's police station, with the officer standing in it."""
import time

from harness import Session, check
from saved_session import IN_TOWN, TYPED, saved_session

W, H = 900, 700


with Session() as s:
    server = s.server()
    server.control("config", {"startMap": "jailhouse", "startCell": [3, 6]})
    until = int(time.time() * 1000) + 3600 * 1000
    server.control("react", {"t": "chat", "match": {"text": "/jail"}, "reply": [
        {"t": "jail", "until": until, "why": {"rule": 2, "name": "Shouting"}}]})
    args = ["--server", server.url, "--size", "%dx%d" % (W, H)]

    data = saved_session(s, server, "Talk_1")

    # The first shot is taken just after the talk box opens; the line types out against the
    # client's clock (2 characters per 24 ms) before the second. The state asked at the start
    # of the next frame holds the clock the shot's frame was drawn at, so it says whether the
    # line was still typing there: on a slow machine that frame can come after it is all out.
    run = s.run([IN_TOWN, "game state", "game say /jail", 'until 30 state | "jailed":true',
                 "game npc pike", 'until 30 state | "talking":true', "shot typing.png",
                 "game state", TYPED, "game state", "shot line1.png", "game next",
                 'until 30 state | "line":"Behave, and you\'ll be out soon."', TYPED,
                 "game state", "shot line2.png", "game next", 'until 30 state | "talking":false',
                 "game state", "game next", "quit"],
                args=args, data=data, name="talk", timeout=120)
    check(run.rc == 0, "client exits 0 (rc %s)" % run.rc)
    st = run.states()
    check(len(st) == 5 and st[0].get("stage") == 4 and st[0].get("map") == "jailhouse",
          "the citizen is in the jailhouse: %s" % st[:1])
    log = run.game_log()
    check("npc pike -> tapped pike" in log, "the console tapped the officer: %s" % log)
    check(len(st) == 5 and st[1].get("talking") and st[2].get("talking") and st[3].get("talking"),
          "the talk box is open for both lines")
    check(len(st) == 5 and not st[4].get("talking"), "the last next closes the talk box")
    check(log and log[-1] == "next -> nobody's talking", "next with nobody talking: %s" % log[-1:])

    def ink(img, box):
        x0, y0, x1, y1 = box
        return sum(1 for y in range(y0, y1) for x in range(x0, x1)
                   if max(img.pixel(x, y)[:3]) < 80)

    # The box is 640 wide and centred, its line at (x0 + 96, y0 + 38) from a 100-high box
    # whose bottom is 14 above the window's.
    text_box = (W // 2 - 320 + 96, H - 14 - 100 + 36, W // 2 + 320 - 20, H - 14 - 100 + 60)
    typing, line1, line2 = run.image("typing.png"), run.image("line1.png"), run.image("line2.png")
    # The line is still typing in that frame: at least its last character is missing.
    if len(st) == 5 and st[1].get("typed") is False:
        check(ink(line1, text_box) > ink(typing, text_box),
              "the line types out (%d dark pixels, then %d)" % (ink(typing, text_box),
                                                                 ink(line1, text_box)))
    else:
        print("the shot's frame came after the line was typed out: typing not measured")
    check(ink(line2, text_box) > 50, "the second line shows")
    differ = sum(1 for y in range(text_box[1], text_box[3]) for x in range(text_box[0], text_box[2])
                 if line1.pixel(x, y) != line2.pixel(x, y))
    check(differ > 50, "next changed the line (%d pixels differ)" % differ)
