"""The guided tour against the town server, the greeting. In the closet (stage "greet") the
guide walks in and greets the citizen; "game next" runs through the lines, then the shop door
is marked and "Follow the arrows." shows."""

from harness import Session, check
from tour_common import IN_TOWN, TYPED, line, states, town


with Session() as s:
    # -- The closet ------------------------------------------------------------------------
    server, args, data = town(s, "closet", [4, 6], "greet")
    run = s.run([IN_TOWN, 'until 30 state | "guide":[6,5]',
                 line("Welcome to TamberCity! I am Didev."), "game state", "shot greet.png",
                 TYPED, "game next", line("Let me show you around."),
                 TYPED, "game next", line("First, some clothes."),
                 TYPED, "game next", 'until 30 state | "toast":"Follow the arrows."',
                 'until 30 state | "guide":[8,5]', "game state", "shot follow.png", "quit"],
                args=args, data=data, name="closet", timeout=90)
    st = states(run, 2, "closet")
    check(st[0].get("map") == "closet", "in the closet: %s" % st[:1])
    check(st[0].get("line") == "Welcome to TamberCity! I am Didev.",
          "the guide greets: %s" % st[0].get("line"))
    check(st[0].get("guide") == [6, 5], "the guide walked in to its greeting point: %s"
          % st[0].get("guide"))
    check(not st[1].get("talking"), "the lines are through")
    check(st[1].get("goals") == [[5, 9], [6, 9]], "the shop door is marked: %s"
          % st[1].get("goals"))
    check(st[1].get("toast") == "Follow the arrows.", "the follow toast: %s" % st[1].get("toast"))
    check(st[1].get("guide") == [8, 5], "the guide waits aside: %s" % st[1].get("guide"))
