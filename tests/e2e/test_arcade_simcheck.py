"""The console's "simcheck" on the sign-in form replays arcade runs of every game, and a
misspelt game, exactly as the town server's port of the games does; a file that holds no array
of cases answers "checked 0" and leaves an empty answer file."""
import json
import os
import random
import sys

from harness import Session, check

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "server"))
import arcade_sim  # noqa: E402


def cases():
    rnd = random.Random(36)
    plays = {
        "stacker": lambda: ["press"],
        "chomp": lambda: ["tap", rnd.randrange(9)],
        "skybird": lambda: ["flap"],
        "eel": lambda: ["dir", rnd.randrange(4)],
        "bricks": lambda: rnd.choice([["x", rnd.randrange(160)], ["launch"]]),
        "invaders": lambda: rnd.choice([["left", rnd.randrange(2)], ["right", rnd.randrange(2)],
                                        ["fire"]]),
        "skee": lambda: ["roll", rnd.randrange(-50, 51), rnd.randrange(101)],
        "pinball": lambda: rnd.choice([["left", rnd.randrange(2)], ["right", rnd.randrange(2)],
                                       ["plunge", rnd.randrange(101)]]),
    }
    out = []
    for name, play in plays.items():
        for _ in range(2):
            tick, inputs = 0, []
            for _ in range(60):
                tick += rnd.randrange(25)
                inputs.append([tick] + play())
            out.append({"id": name, "seed": rnd.randrange(1 << 32), "inputs": inputs})
    out.append({"id": "invader", "seed": 1, "inputs": []})
    return out


with Session() as s:
    server = s.server()
    source = os.path.join(s.folder, "cases.json")
    answers = os.path.join(s.folder, "answers.txt")
    expected = os.path.join(s.folder, "expected.txt")
    with open(source, "w") as f:
        json.dump(cases(), f)
    n = arcade_sim.check_file(source, expected)

    not_array = os.path.join(s.folder, "object.json")
    with open(not_array, "w") as f:
        f.write('{"id":"eel","seed":1}')
    emptied = os.path.join(s.folder, "emptied.txt")
    with open(emptied, "w") as f:
        f.write("left from before\n")

    run = s.run(['until 60 state | "stage":1,', "game state", "shot form.png",
                 "game simcheck %s %s" % (source, answers),
                 "game simcheck %s %s" % (not_array, emptied), "quit"],
                args=["--server", server.url, "--size", "900x700"])
    check(run.rc == 0, "client exits 0 (rc %s)" % run.rc)
    states = run.states()
    check(bool(states) and states[0]["stage"] == 1, "the sign-in form is up")
    log = run.game_log()
    check("simcheck %s %s -> checked %d" % (source, answers, n) in log,
          "simcheck answers checked %d: %s" % (n, log))
    got = open(answers).read() if os.path.exists(answers) else ""
    want = open(expected).read()
    check(got == want, "the client's lines equal the port's:\n%s\n%s" % (got, want))
    check(want.count("no game") == 1 and want.count("score ") == n - 1,
          "every game answered a score, the misspelt one no game")
    check("simcheck %s %s -> checked 0" % (not_array, emptied) in log,
          "a file holding no array answers checked 0")
    check(os.path.exists(emptied) and os.path.getsize(emptied) == 0,
          "and leaves an empty answer file")
