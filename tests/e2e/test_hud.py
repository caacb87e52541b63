"""A citizen in town against the town server: a tap on the town walks there ("move" goes out
and the figure ends on that cell), a townsperson is walked to from the console, a typed chat
line goes out and comes back into the chat log, the weather card shows the server's sky, and
the chat log folded stays folded after a restart. Screenshots of each are kept for a person."""
import os

from harness import Session, check, sent
from saved_session import IN_TOWN, saved_session

W, H = 900, 700
BAR_Y = H - 10 - 54                     # the chat bar's top
FIELD = (300, BAR_Y + 27)               # inside the chat field
PILL = (130 + 14 + 20, BAR_Y - 14)      # the chat log's pill above the bar's left end
CLOCK = (W // 2, 10 + 8 + 18)           # the clock chip, centred on a wide window



SKY = {"t": "sky", "place": "Chicago, IL", "offset": -360,
       "weather": {"kind": "snow", "text": "Light snow", "strength": "light",
                   "source": "test bureau", "tempF": 28, "tempC": -2, "windMph": 9}}

with Session() as s:
    server = s.server()
    # "/setup" said in town moves the tour to its end (the chat bar and Wave show) and sends a sky.
    server.control("react", {"t": "chat", "match": {"text": "/setup"},
                             "reply": [{"t": "stage", "stage": "done"}, SKY]})
    args = ["--server", server.url, "--size", "%dx%d" % (W, H)]
    data = saved_session(s, server, "Hud_1")

    run = s.run([IN_TOWN, "game state",
                 "game say /setup", 'until 30 state | "tourStage":"done"', "shot hud.png",
                 # The guard stands by a blue mailbox: arriving opens the writer.
                 "game npc guard", 'until 60 state | "panel":8,', "game state", "game close",
                 # The shot catches the walk under way; the state waits for its end.
                 "tap 540 300", "wait 0.25", "shot tap.png", 'until 30 state | "walking":false',
                 "game state",
                 # The server's echo of the line sets the citizen's bubble and the log's line.
                 "tap %d %d" % FIELD, "type Hello town", "key enter",
                 'until 30 state | "speaking":1,', "shot chat.png",
                 "tap %d %d" % CLOCK, 'until 20 state | "weather":true', "shot weather.png",
                 "tap %d %d" % CLOCK, 'until 20 state | "weather":false',
                 "tap %d %d" % PILL, 'until 20 state | "chatFolded":true', "shot folded.png",
                 "quit"],
                args=args, data=data, name="town", timeout=150)
    check(run.rc == 0, "client exits 0 (rc %s)" % run.rc)
    st = run.states()
    check(len(st) == 3 and st[0].get("stage") == 4, "the citizen reaches the town: %s" % st[:1])

    # The guard walk comes first (it brings the figure to the middle of the view), then the tap.
    moves = sent(server, "move")
    check(len(moves) == 2, "the guard walk and the tap each send a move: %s" % moves)
    if len(moves) == 2 and len(st) == 3:
        check(st[1].get("cell") == moves[0].get("c"),
              "\"npc guard\" walks the citizen to the guard: %s" % st[1].get("cell"))
        goal = moves[1].get("c")
        check(isinstance(goal, list) and len(goal) == 2 and all(isinstance(v, int) for v in goal),
              "the move names a cell as two integers: %s" % goal)
        check(st[2].get("cell") == goal, "the figure stands on the tapped cell: %s vs %s"
              % (st[2].get("cell"), goal))
    log = run.game_log()
    check(any(line == "npc guard -> tapped guard" for line in log), "console: %s" % log)

    chats = [m.get("text") for m in sent(server, "chat")]
    check("Hello town" in chats, "the typed line goes out: %s" % chats)
    folded = os.path.join(data, "chatlog.folded")
    check(os.path.exists(folded) and open(folded).read() == "1", "the fold is saved")

    def count(img, box, pred, step=2):
        x0, y0, x1, y1 = box
        return sum(1 for y in range(y0, y1, step) for x in range(x0, x1, step)
                   if pred(img.pixel(x, y)))

    # The chat log is a dark translucent panel above the bar; the echoed line writes white text
    # into it. Folded, only the pill remains there.
    panel_box = (140, BAR_Y - 150, 760, BAR_Y - 40)
    bright = lambda p: p[0] > 180 and p[1] > 180 and p[2] > 180
    dark = lambda p: p[0] < 120 and p[1] < 120 and p[2] < 120
    chat_img, folded_img = run.image("chat.png"), run.image("folded.png")
    newest = (136, BAR_Y - 60, 400, BAR_Y - 36)  # the newest line sits at the panel's bottom
    above = (136, BAR_Y - 84, 400, BAR_Y - 60)   # the panel's empty row over it, same shot
    # Both rows of one shot lie under the panel, which darkens the town: what is bright there is
    # text, wherever the camera stands (the folded shot shows the town's crossings bare).
    check(count(chat_img, newest, bright, 1) > count(chat_img, above, bright, 1) + 30,
          "the echoed chat line shows in the chat log")
    check(count(chat_img, panel_box, dark) > count(folded_img, panel_box, dark) + 500,
          "folding removes the chat log panel")
    # The weather card drops below the clock chip: panel white where the town was.
    wimg, himg = run.image("weather.png"), run.image("hud.png")
    card = (W // 2 - 140, 110, W // 2 + 140, 170)
    white = lambda p: p[0] > 240 and p[1] > 240 and p[2] > 235
    check(count(wimg, card, white) > count(himg, card, white) + 800, "the weather card shows")

    # A restart keeps the log folded: the session is restored and the panel stays away.
    run2 = s.run([IN_TOWN, "game state", "game say /setup", 'until 30 state | "tourStage":"done"',
                  "shot restart.png", "quit"], args=args, data=data, name="restart", timeout=120)
    st2 = run2.states()
    check(run2.rc == 0 and st2 and st2[0].get("stage") == 4, "restored into the town: %s" % st2)
    restart = run2.image("restart.png")
    bar = (140, BAR_Y + 10, 680, BAR_Y + 44)
    check(count(restart, bar, white) > 1000, "after a restart the chat bar shows")
    check(count(restart, panel_box, dark) < count(chat_img, panel_box, dark) - 500,
          "after a restart the chat log is still folded")
