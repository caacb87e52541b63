"""The guided tour against the town server, the post office. In stage "post" on the town
centre the HUD's mail button explains where the mail is and marks the post office's door;
inside, the clerk greets the citizen and the boxes are marked; "City rules" opens from the menu
as a reading copy that Escape closes. In stage "done" tapping the clerk opens the counter, "How
does the mail work?" has her say the four lines, and "How to play" opens from the menu."""

from harness import Session, check
from tour_common import IN_TOWN, TYPED, line, states, town

MAIL = "tap 863 83"                  # the HUD's mail button
MENU = "tap 858 31"
RULES, HOW_TO_PLAY = "tap 717 282", "tap 724 234"   # in the menu
MENU_OPEN = 'until 20 state | "menu":true'

with Session() as s:
    # -- To the post office and in ---------------------------------------------------------
    server, args, data = town(s, "central", [1, 10], "post")
    run = s.run([IN_TOWN, 'until 30 state | "toast":"Your mail is waiting at the Post Office."',
                 "game state", MAIL, 'until 30 state | "toast":"Pick up your mail',
                 'until 30 state | "goals":[[2,9],[3,9]]', "game state", "shot mail.png",
                 "game door post", 'until 60 state | "map":"post"',
                 line("Hello Ann, I am Mabel."), "game state", "shot post.png",
                 TYPED, "game next", line("Your box is number", False),
                 TYPED, "game next", line("Letters and gifts for you wait in box", False),
                 TYPED, "game next", 'until 30 state | "toast":"Open your box."',
                 'until 30 state | "goals":[[2,2],[3,2]]', "game state",
                 MENU, MENU_OPEN, RULES, 'until 20 state | "panel":13,', "game state",
                 "shot rules.png", "key esc", 'until 20 state | "panel":0,', "game state", "quit"],
                args=args, data=data, name="post", timeout=120)
    st = states(run, 6, "post")
    check(st[0].get("toast") == "Your mail is waiting at the Post Office." and
          st[0].get("guide") is None, "stage post on central: the toast, no guide: %s" % st[0])
    check(st[1].get("toast") == "Pick up your mail at the Post Office." and
          st[1].get("goals") == [[2, 9], [3, 9]], "Mail explains and marks the post door: %s"
          % st[1])
    check(st[2].get("map") == "post" and st[2].get("line") == "Hello Ann, I am Mabel.",
          "the clerk greets the citizen: %s" % st[2].get("line"))
    check(not st[3].get("talking") and st[3].get("goals") == [[2, 2], [3, 2]] and
          st[3].get("toast") == "Open your box.", "the boxes are marked: %s" % st[3])
    check(st[4].get("panel") == 13, "City rules opens from the menu")
    check(st[5].get("panel") == 0, "the reading copy of the rules closes with Escape")

    # -- The counter, how to play and the rules -----------------------------------------------
    server, args, data = town(s, "post", [6, 5], "done")
    run = s.run([IN_TOWN, "game npc mabel", 'until 30 state | "panel":13,',
                 'until 30 state | "cell":[6,3]', "game state", "shot counter.png",
                 "tap 450 467", line("Letters and gifts for you wait in box 1001."),
                 "game state",
                 TYPED, "game next", line("Postcards go out from here or any blue mailbox."),
                 "game state",
                 TYPED, "game next", line("Gifts are wrapped at the counter."),
                 TYPED, "game next", line("Come back any time."), "game state",
                 TYPED, "game next", 'until 20 state | "talking":false', "game state",
                 MENU, MENU_OPEN, HOW_TO_PLAY, 'until 20 state | "panel":13,', "game state",
                 "shot howto.png", "key esc", 'until 20 state | "panel":0,', "game state", "quit"],
                args=args, data=data, name="counter", timeout=120)
    st = states(run, 7, "counter")
    check(st[0].get("panel") == 13 and st[0].get("cell") == [6, 3],
          "tapping the clerk walks to the counter and opens it: %s" % st[0])
    check(st[1].get("panel") == 0 and
          st[1].get("line") == "Letters and gifts for you wait in box 1001.",
          "the mail explanation starts with the third greeting: %s" % st[1].get("line"))
    check(st[2].get("line") == "Postcards go out from here or any blue mailbox.",
          "then the clerk's later lines: %s" % st[2].get("line"))
    check(st[3].get("line") == "Come back any time.", "the fourth line: %s" % st[3].get("line"))
    check(not st[4].get("talking"), "four lines, then the box closes")
    check(st[5].get("panel") == 13, "How to play opens from the menu")
    check(st[6].get("panel") == 0, "Escape closes it")
