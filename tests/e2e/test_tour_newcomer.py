"""A brand-new citizen plays the whole guided tour against the town server in one client run:
signing up through the form lands in the closet with the creator; then the greeting, the
clothes shop, city hall with the mayor and the rules, the post office with the mailbox and the
thank-you card, the safety walk and the police station's cells, the chamber of commerce, and
the guide's farewell in the town centre with the closing welcome once the town says the tour is
done. Every chapter's first line is waited for; the server records each report. The HUD's mail
button carries a badge while the guide's gift waits unread and none once it is unwrapped. In
the chamber the desk is also reached before the guide's talk opens, and the clerk asks for no
business file."""

import json

from harness import Session, check
from saved_session import LOADED, SETTLED

W, H = 900, 700
NAME = "Newcomer"


def line(text):
    return 'until 30 state | "line":%s' % json.dumps(text)


def lines(*texts):
    """Waits for each line of a talk in turn and moves the talk box on after it: the first
    "next" shows a line still being typed whole, the second (a frame later) moves on."""
    out = []
    for t in texts:
        out += [line(t), "game next", "wait 0.1", "game next"]
    return out + ['until 20 state | "talking":false']


def door(name):
    """Through a tour door: the frames since the last count are taken first, so that the
    count once the next place is entered covers the door alone."""
    return ["frames", "game door " + name]


# The place is entered and its tour chapter has begun: the frames of the door just taken.
ENTERED = "frames"

# The town's answer to this test's own message: the chamber's chapter again, with the citizen
# where it stands.
AGAIN = {"t": "stageAgain", "reply": [{"t": "stage", "stage": "business"}]}

SIGN_UP = ['until 30 state | "stage":1,',
           "tap 450 296", "type " + NAME, "tap 450 372", "type password1",
           "tap 274 421", "tap 274 460", "tap 450 566"]

SCRIPT = SIGN_UP + [
    # The creator over the closet; Done reports "created" and the guide greets.
    # Done sits at the foot of the creator's sheet: scrolled into view, once the scroll rests.
    'until 30 state | "map":"closet"', 'until 20 state | "sheet":"creator"',
    "drag 660 650 660 100", "drag 660 650 660 100", 'until 20 state | "settled":true',
    "tap 817 636",
    *lines("Welcome to TamberCity! I am Didev.", "Let me show you around.",
           "First, some clothes."),
    'until 20 state | "toast":"Follow the arrows."', *door("shop"),
    # The town centre: the clothes shop.
    'until 30 state | "tourStage":"store"', line("This is the clothes shop."), ENTERED,
    *lines("This is the clothes shop.", "Nice!"),
    'until 20 state | "toast":"Have a look at the clothes."', "game spot shop",
    'until 30 state | "panel":13,', "game close",
    'until 30 state | "tourStage":"walk"',
    *lines("You look great. Now to city hall."), *door("cityhall"),
    # City hall: the mayor, the board and the rules.
    'until 30 state | "tourStage":"cityhall"', 'until 30 state | "map":"cityhall"',
    'until 20 state | "toast":"Come and meet the mayor."', ENTERED, "game cell 6 7",
    *lines("Welcome, %s!" % NAME, "We are glad you came.", "Thank you!",
           "Mayor Xu keeps the town running."),
    *lines("Every citizen signs the town rules.", "They are on the desk."),
    "game spot rules", 'until 30 state | "panel":13,', SETTLED, "tap 158 397", "tap 699 444",
    'until 30 state | "tourStage":"post"',
    # Once the talk ends (the HUD hides under a talk) the HUD has the mail button, with the
    # guide's gift unread in the box.
    *lines("Well done! Your mail is waiting at the post office."), "shot waiting.png",
    'until 30 state | "guide":null', *door("out"),
    # The post office: the mailbox with the guide's gift, the thanks and the card to the guide.
    'until 30 state | "toast":"Your mail is waiting at the Post Office."', ENTERED,
    *door("post"), 'until 30 state | "map":"post"', line("Hello %s, I am Mabel." % NAME),
    ENTERED, "game state",
    *lines("Hello %s, I am Mabel." % NAME, "Your box is number 1001.",
           "Letters and gifts for you wait in box 1001."),
    # The box holds what the tour promised: the guide's gift, unwrapped; closing the mail
    # then brings the clerk's thanks.
    "game spot boxes", 'until 30 state | "panel":5,', LOADED, SETTLED, "game state",
    "shot box.png", "tap 450 340", 'until 30 state | "letter":"3 A gift!"', LOADED, SETTLED,
    "shot letter.png", "tap 707 431",
    'until 30 state | "letter":"3 Gift, opened",', "shot gift.png", "key esc",
    *lines("There you are.", "Write Didev a thank-you card."), "shot opened.png",
    'until 20 state | "toast":"Write a card at the desk."', "game spot desk",
    'until 30 state | !"panel":0,', "shot card.png",
    "tap 822 562",  # Post it
    'until 30 state | "tourStage":"safety"',
    *lines("Thank you for the card!", "Postcards go out from here or any blue mailbox.",
           "Gifts are wrapped at the counter.", "Come back any time."),
    *door("out"),
    # The safety walk and the police station.
    'until 30 state | "map":"central"', line("Let us meet the police, %s." % NAME), ENTERED,
    *lines("Let us meet the police, %s." % NAME),
    'until 20 state | "toast":"Walk to the officers."', "game cell 17 4",
    *lines("Welcome, %s." % NAME, "Stay safe."),
    'until 20 state | "toast":"Go into the police station."', *door("police"),
    'until 30 state | "map":"jail"', 'until 20 state | "toast":"Have a look at the cells."',
    ENTERED, "game cell 6 5",
    *lines("These are the cells.", "Keep the rules and you will never see them."),
    'until 20 state | "toast":"Go back outside."', *door("out"),
    # The chamber of commerce, where citizens start their own shops: the citizen walks up to
    # the desk the guide marks, as a tap on it does, and the guide talks there, not the clerk.
    # Walking in from the door the citizen comes within the guide's reach before the desk, so
    # the guide's talk is open when the walk ends there.
    'until 30 state | "tourStage":"business"', 'until 30 state | "map":"central"',
    'until 20 state | "toast":"Walk to the chamber of commerce."', ENTERED,
    *door("chamber"), 'until 30 state | "map":"chamber"', 'until 30 state | "goals":[[3,3]]',
    ENTERED, "game spot desk", line("Here citizens start their own shops."),
    'until 20 state | "cell":[3,3]', 'until 20 state | "walking":false',
    # The chapter again with the citizen standing at the desk: the guide walks in anew and
    # marks the desk until its talk opens. Tapped while the mark is up (the same frame), the
    # desk is reached before the guide's talk, as it was when the clerk's file came up.
    'game send {"t":"stageAgain"}', 'until 20 state | "goals":[[3,3]]', "game spot desk",
    "game state",
    *lines("Here citizens start their own shops."),
    'until 30 state | "tourStage":"done"', 'until 20 state | "toast":"Back outside."',
    *door("out"),
    # Done: the guide's farewell in the town centre, the closing welcome, and the guide leaves.
    'until 30 state | "map":"central"', line("That is the tour, %s." % NAME), ENTERED,
    *lines("That is the tour, %s." % NAME),
    'until 20 state | "toast":"Welcome to TamberCity!"', "game state", "shot welcome.png",
    'until 30 state | "guide":null', "game state", "quit"]


def button_row(image):
    """In the HUD's button row at the top right: the pixels of the buttons' fill and those of a
    badge's (only the mail's can show here: a newcomer has no friend requests and no staff
    desk)."""
    def near(p, colour):
        return all(abs(a - b) <= 12 for a, b in zip(p, colour))
    pixels = [image.pixel(x, y)[:3] for y in range(0, 140) for x in range(450, W)]
    return (sum(1 for p in pixels if near(p, (240, 239, 234))),
            sum(1 for p in pixels if near(p, (224, 69, 123))))


with Session() as s:
    server = s.server()
    server.control("react", AGAIN)
    run = s.run(SCRIPT, args=["--server", server.url, "--size", "%dx%d" % (W, H)],
                name="newcomer", timeout=250)
    check(run.rc == 0, "client exits 0 (rc %s)" % run.rc)
    sent = [m["msg"] for m in server.control("messages") if m["user"] == NAME]
    steps = [m.get("step") for m in sent if isinstance(m, dict) and m.get("t") == "tutorial"]
    check(steps == ["created", "shopped", "signed", "chambered"],
          "the tour's reports: %s" % steps)
    check({"t": "send", "to": "Didev", "card": "thanks", "stamp": "peach",
           "text": "Thank you for showing me around, Didev!"} in sent,
          "the thank-you card goes to the guide: %s" % [m for m in sent if m.get("t") == "send"])
    st = run.states()
    st = st if len(st) == 5 else [{}] * 5
    # The clerk names the box from "welcome"; the mailbox's answer gives the box it shows.
    greeted, box = st[0], st[1]
    check(greeted.get("line") == "Hello %s, I am Mabel." % NAME and
          box.get("panel") == 5 and box.get("box") == greeted.get("box") == 1001,
          "the box the clerk names is the mailbox's: %s, then %s" % (greeted.get("box"),
                                                                    box.get("box")))
    check({"t": "mailbox"} in sent and {"t": "unwrap", "id": 3} in sent,
          "the mail the tour sends the newcomer to is there: the guide's gift unwraps")
    # The town's "welcome" counts the gift the tour promises; its unwrapping counts it read.
    waiting, opened = button_row(run.image("waiting.png")), button_row(run.image("opened.png"))
    check(waiting[0] > 2000 and waiting[1] > 100,
          "the mail button's badge shows while the guide's gift waits: %s" % (waiting,))
    check(opened[0] > 2000 and opened[1] == 0,
          "the buttons show, without a badge, once the gift is unwrapped: %s" % (opened,))
    desk = st[2]
    check(desk.get("cell") == [3, 3] and desk.get("walking") is False and
          desk.get("goals") == [[3, 3]] and desk.get("tourStage") == "business",
          "the desk is reached in the chamber's chapter before the guide's talk: %s" % desk)
    check({"t": "business"} not in sent,
          "the chamber's desk in the tour asks for no business file (no voucher refusal): %s"
          % [m for m in sent if m.get("t") == "business"])
    check(st[3].get("tourStage") == "done" and st[3].get("map") == "central" and
          st[3].get("toast") == "Welcome to TamberCity!",
          "the closing welcome shows in the town centre: %s" % st[3])
    check(st[4].get("guide") is None, "the guide has gone: %s" % st[4])
    # The worst frame of each tour door, from just before it to the next chapter's start
    # (for a reader: timings are not checked here).
    doors = [line.split("game door ", 1)[1] for line in SCRIPT if line.startswith("game door ")]
    counts = [json.loads(l[len("frames -> "):]) for l in run.game_log()
              if l.startswith("frames -> ")]
    after = counts[1::2]
    for name, c in zip(doors, after):
        print("door %-9s worst frame %s ms CPU, %s ms wall, %s frames" %
              (name, c.get("worstCpuMs"), c.get("worstWallMs"), c.get("frames")))
