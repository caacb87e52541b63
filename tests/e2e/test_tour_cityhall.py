"""The guided tour against the town server, city hall. In stage "cityhall" the mayor and her
deputy step out beside the mayor's door, reaching the marked cell starts the mayor's lines, the
guests walk back and are gone; the rules desk opens the signing sheet, which Escape does not
close; signing reports "signed", the server's "stage" "post" plays the guide's farewell, and
city hall entered again in stage "cityhall" plays no mayor scene."""

from harness import Session, check
from tour_common import IN_TOWN, TYPED, line, town


def tour_messages(server):
    return [m["msg"] for m in server.control("messages")
            if isinstance(m["msg"], dict) and m["msg"].get("t") == "tutorial"]


with Session() as s:
    # -- City hall -------------------------------------------------------------------------
    server, args, data = town(s, "cityhall", [2, 8], "cityhall")
    # A "mark" sent from the console puts the citizen back in the city-hall chapter.
    server.control("react", {"t": "mark", "reply": [{"t": "stage", "stage": "cityhall"}]})
    script = [
        IN_TOWN, 'until 30 state | "goals":[[6,7]]',
        # The mayor and her deputy walk out of her door to either side of it; the shot waits
        # for the last step of their walk.
        'until 30 state | "guests":{"xu":[4,3],"lucian":[8,3]}', "wait 0.6",
        "game state", "shot guests.png",
        "game cell 6 7", line("Welcome, Ann!"), "game state",
        TYPED, "game next", line("We are glad you came."),
        TYPED, "game next", line("Thank you!"),
        TYPED, "game next", line("Mayor Xu keeps the town running."),
        TYPED, "game next", line("Every citizen signs the town rules."),
        'until 30 state | "guests":{}', "game state", "shot board.png",
        TYPED, "game next", line("They are on the desk."),
        TYPED, "game next", 'until 30 state | "goals":[[9,3]]', "game state",
        "game spot rules", 'until 30 state | "panel":13,', "game state", "shot rules.png",
        # Neither Escape nor the sign button (the agreement not ticked) does anything: the
        # script gives them time to act before it looks.
        "key esc", "tap 699 444", "wait 1", "game state",
        "tap 158 397", "wait 0.3", "shot ticked.png", "tap 699 444",
        'until 30 state | "tourStage":"post"',
        line("Well done! Your mail is waiting at the post office."), "game state",
        "shot farewell.png", TYPED, "game next", 'until 30 state | "guide":null',
        'until 30 state | "goals":[[5,9],[6,9]]', "game state",
        'game send {"t":"mark"}', line("Every citizen signs the town rules."), "game state",
        "quit"]
    run = s.run(script, args=args, data=data, name="cityhall", timeout=120)
    check(run.rc == 0, "client exits 0 (rc %s)" % run.rc)
    st = run.states()
    check(len(st) == 9, "nine states: %d" % len(st))
    if len(st) == 9:
        check(st[0].get("goals") == [[6, 7]] and not st[0].get("talking"),
              "the cell before the mayor's door is marked; nobody talks yet: %s" % st[0])
        check(st[1].get("line") == "Welcome, Ann!", "reaching it starts the mayor's lines: %s"
              % st[1].get("line"))
        check(st[2].get("line") == "Every citizen signs the town rules." and
              st[2].get("guide") == [8, 4], "the guide talks at the board: %s" % st[2])
        check(st[3].get("goals") == [[9, 3]] and not st[3].get("talking"),
              "the rules desk is marked: %s" % st[3].get("goals"))
        check(st[4].get("panel") == 13, "the rules desk opens the signing sheet")
        check(st[5].get("panel") == 13 and st[5].get("tourStage") == "cityhall",
              "Escape does not close it, and signing is disabled until the agreement is ticked")
        check(st[6].get("panel") == 0 and st[6].get("tourStage") == "post" and
              st[6].get("line") == "Well done! Your mail is waiting at the post office.",
              "signing closes the sheet and the new stage plays the farewell: %s" % st[6])
        check(st[7].get("guide") is None and st[7].get("goals") == [[5, 9], [6, 9]],
              "the guide left by the mayor's door; the way out is marked: %s" % st[7])
        check(st[8].get("line") == "Every citizen signs the town rules.",
              "city hall again: the guide goes straight to the board, no mayor scene: %s"
              % st[8].get("line"))
    steps = [m.get("step") for m in tour_messages(server)]
    check(steps == ["signed"], "the client reported the signing once: %s" % steps)

    def bright(img, box):
        x0, y0, x1, y1 = box
        return sum(1 for y in range(y0, y1, 2) for x in range(x0, x1, 2)
                   if sum(img.pixel(x, y)[:3]) > 300)

    # The mayor and her deputy stand on the floor beside her door, with their name labels.
    guests = run.image("guests.png")
    check(bright(guests, (340, 190, 500, 340)) > 400, "the guests show beside the mayor's door")

    def labels(img, box):  # pixels of the green name labels
        x0, y0, x1, y1 = box
        return sum(1 for y in range(y0, y1) for x in range(x0, x1)
                   if img.pixel(x, y)[1] > 140 and img.pixel(x, y)[0] < 80 and img.pixel(x, y)[2] < 140)

    # Above the door stand the mayor's and her deputy's labels; once they have left, none.
    above_door = (300, 185, 500, 240)
    before, after = labels(guests, above_door), labels(run.image("board.png"), above_door)
    check(before > 300 and after < 30, "the guests walked back and are gone (label pixels %d, then %d)"
          % (before, after))
