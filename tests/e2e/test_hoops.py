"""Basketball against the town server on the fixture court: standing on the court Ann gets the
"Shoot" button; a press held on it sends "shoot" with the power; a made swish on a streak of
three flies from her hand and, once through the rim, throws confetti and the gold labels; a miss
off the rim shows its word; the coach talks when tapped from the console."""
import threading

from harness import Session, check, sent_by
from saved_session import STILL
from signed_in import IN_TOWN, coins, go_on, mark, marked, signed_in

W, H = 900, 700


SHOOT = (857, 604)  # the "Shoot" action button, rightmost above the chat bar
PALETTE = [(230, 57, 70), (244, 162, 97), (242, 201, 76), (42, 157, 143), (79, 143, 230),
           (181, 107, 230), (255, 126, 182)]  # green and white also paint the HUD
GOLD, MISS = (255, 216, 74), (244, 246, 248)


def shot_reply(n, **members):
    """A rule answering "shoot" with a shot and a wallet of n coins right behind it."""
    reply = {"t": "shot", "id": "{{$id}}", "hoop": "h1", "dir": "dr", "from": [28, 44], "at": 1}
    reply.update(members)
    return {"t": "shoot", "reply": [reply, {"t": "wallet", "coins": n}], "to": "all"}


with Session() as s:
    server = s.server()
    server.control("config", {"startMap": "court", "startCell": [3, 5]})
    data, _ = signed_in(s, server, "Ann", "hoops")
    server.control("react", shot_reply(1, made=True, swish=True, streak=3))
    press = "drag %d %d %d %d" % (SHOOT + SHOOT)
    # The flight and its effects are timed from the shot's arrival: the waits after it are
    # their phases.
    script = [
        IN_TOWN, "tap 745 31", STILL,  # the camera's glide to the new zoom
        "shot court.png",
        # A made swish, the third in a row: the effects start once the ball drops through.
        press, coins(1), "wait 0.5", "shot flight.png", "wait 1.6", "shot made.png", mark(1),
        # Off the rim, once the made shot's effects are over.
        coins(2), "wait 3", press, coins(3), "wait 1.8", "shot miss.png",
        "game npc coach", 'until 30 state | "talking":true', "game state", "shot coach.png",
        "quit",
    ]
    result = {}
    client = threading.Thread(target=lambda: result.update(
        run=s.run(script, args=["--server", server.url, "--size", "%dx%d" % (W, H)],
                  data=data, name="hoops", timeout=180)))
    client.start()
    check(marked(server, 1), "the made shot was shown")
    server.control("react", shot_reply(3, made=False, miss="rim"))
    go_on(server, 2)
    client.join(180)
    run = result.get("run")
    check(run is not None and run.rc == 0, "client exits 0 (rc %s)" % (run and run.rc))

    shots = [m for m in sent_by(server, "Ann") if m.get("t") == "shoot"]
    check(len(shots) == 2 and all(set(m) == {"t", "power"} and 0 <= m["power"] <= 1 for m in shots),
          "each press on the button sent one shoot with its power: %s" % shots)
    states = run.states() if run else []
    check(len(states) == 1 and states[0].get("talking"), "the coach talks: %s" % states)

    if run:
        def near(p, colours, within):
            return any(max(abs(a - b) for a, b in zip(p, c)) <= within for c in colours)

        def count(img, colours, box, within=0, step=2):
            """Pixels (every step-th) within `within` of one of the colours."""
            x0, y0, x1, y1 = box
            return sum(1 for y in range(y0, y1, step) for x in range(x0, x1, step)
                       if near(img.pixel(x, y), colours, within))
        court = run.image("court.png")
        button = court.pixel(SHOOT[0] - 20, SHOOT[1] - 12)
        check(min(button) > 200, "the Shoot button shows: %s" % (button,))
        everywhere = (0, 0, W, 560)
        made, flight, miss = run.image("made.png"), run.image("flight.png"), run.image("miss.png")
        confetti = count(made, PALETTE, everywhere)
        check(confetti > 60 and count(flight, PALETTE, everywhere) < confetti / 4,
              "confetti only after the ball drops through (%d then %d palette pixels)"
              % (count(flight, PALETTE, everywhere), confetti))
        # Labels are drawn smoothed: their colours are matched loosely, against the same
        # screen before any shot (the HUD's own whites and golds cancel out).
        town = (0, 90, W, 450)
        gold = count(made, [GOLD], town, 40, 1) - count(court, [GOLD], town, 40, 1)
        check(gold > 20, "the gold labels rise over the rim (%d pixels)" % gold)
        word = count(miss, [MISS], town, 30, 1) - count(court, [MISS], town, 30, 1)
        check(word > 20, "the miss word shows (%d pixels)" % word)
