"""The guided tour against the town server, the safety walk. In stage "safety" the officers
stand on the town centre beside the guide, the walk to them ends with the police door marked,
and inside the police station the guide shows the cells."""

from harness import Session, check
from tour_common import IN_TOWN, TYPED, line, states, town

with Session() as s:
    # -- The safety walk -----------------------------------------------------------------------
    server, args, data = town(s, "central", [17, 6], "safety")
    run = s.run([IN_TOWN, line("Let us meet the police, Ann."), "game state", "shot officers.png",
                 TYPED, "game next", 'until 30 state | "goals":[[17,4]]', "game state",
                 "game cell 17 4", line("Welcome, Ann."), "game state",
                 TYPED, "game next", line("Stay safe."),
                 TYPED, "game next", 'until 30 state | "goals":[[22,2],[22,3]]', "game state",
                 "game door police", 'until 60 state | "map":"jail"',
                 'until 30 state | "goals":[[6,5]]', 'until 30 state | "guests":{"haith":[3,4]}',
                 "game state", "shot jail.png", "quit"],
                args=args, data=data, name="safety", timeout=120)
    st = states(run, 5, "safety")
    check(st[0].get("line") == "Let us meet the police, Ann.",
          "the guide speaks beside the officers: %s" % st[0].get("line"))
    check(st[1].get("goals") == [[17, 4]], "the way to the officers is marked: %s" % st[1])
    check(st[2].get("line") == "Welcome, Ann.", "the chief speaks: %s" % st[2].get("line"))
    check(st[3].get("goals") == [[22, 2], [22, 3]], "the police door is marked: %s" % st[3])
    check(st[4].get("map") == "jail" and st[4].get("guide") == [8, 7] and
          st[4].get("goals") == [[6, 5]], "inside the guide shows the cells: %s" % st[4])

    # The guide and the chief stand in the police station: figures in the middle of the room.
    jail = run.image("jail.png")
    figures = sum(1 for y in range(200, 420, 2) for x in range(250, 650, 2)
                  if max(jail.pixel(x, y)[:3]) > 200 and min(jail.pixel(x, y)[:3]) < 90)
    check(figures > 20, "figures show in the police station (%d coloured pixels)" % figures)
