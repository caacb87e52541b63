"""The town server's pool shot: a fixed-step integration in double precision.

Python floats are IEEE doubles and math.sqrt is correctly rounded, so with the same constants,
stage order and operand order this stops the balls at the same bits as the client.

Run as a script it writes generated shot cases and this module's answer line for each, or
answers the cases of a file:
    python3 pool_sim.py --generate COUNT --seed SEED CASES.json LINES.txt
    python3 pool_sim.py --answer CASES.json LINES.txt
"""

import json
import math
import random
import sys

STEP = 1.0 / 480
MAX_STEPS = 6720
MAX_BALLS = 16
POCKETS = ((0.0, 0.0, 2.4), (24.0, -0.5, 2.1), (48.0, 0.0, 2.4),
           (0.0, 24.0, 2.4), (24.0, 24.5, 2.1), (48.0, 24.0, 2.4))


def number(v):
    """A JSON number as it is, a boolean as 0 or 1, anything else 0. An infinity (a number too
    large for a double) stays: the power clamps it to an end of its range, and a ball at an
    infinite position is off the table."""
    if isinstance(v, bool):
        return 1.0 if v else 0.0
    if isinstance(v, (int, float)):
        try:
            return float(v)
        except OverflowError:  # an integer too large for a double
            return math.inf if v > 0 else -math.inf
    return 0.0


def direction_number(v):
    """An element of the cue direction: as number(), but an infinity reads 0, since an infinite
    direction would turn every position into NaN."""
    f = number(v)
    return f if math.isfinite(f) else 0.0


def truthy(v):
    if isinstance(v, bool):
        return v
    if isinstance(v, (int, float)):
        return v != 0
    return False


def ball_number(v):
    """"n" truncated toward zero, saturated to 32 bits; anything but a number is 0."""
    if isinstance(v, bool) or not isinstance(v, (int, float)):
        return 0
    if isinstance(v, float) and math.isnan(v):
        return 0
    if v >= 2147483647:
        return 2147483647
    if v <= -2147483648:
        return -2147483648
    return int(v)


def parse_balls(value):
    """The balls of a JSON ball list: dicts with n, x, y, in; at most 16."""
    out = []
    if not isinstance(value, list):
        return out
    for e in value[:MAX_BALLS]:
        e = e if isinstance(e, dict) else {}
        out.append({"n": ball_number(e.get("n")), "x": number(e.get("x")),
                    "y": number(e.get("y")), "in": truthy(e.get("in"))})
    return out


def simulate(balls, dir_x, dir_y, power):
    """Returns (duration_ms, after): after is the final balls (dicts), empty without a cue."""
    w = [{"n": b["n"], "x": b["x"], "y": b["y"], "in": b["in"], "vx": 0.0, "vy": 0.0}
         for b in balls]
    cue = next((b for b in w if b["n"] == 0), None)
    if cue is None:
        return 0, []
    length = math.sqrt(dir_x * dir_x + dir_y * dir_y)
    if length == 0:
        length = 1.0
    p = 0.03 if power < 0.03 else min(power, 1.0)
    cue["vx"] = ((dir_x / length) * 150.0) * p
    cue["vy"] = ((dir_y / length) * 150.0) * p

    m = 0
    while True:
        moving = False
        for b in w:  # rolling
            if b["in"]:
                continue
            s2 = b["vx"] * b["vx"] + b["vy"] * b["vy"]
            if s2 == 0:
                continue
            s = math.sqrt(s2)
            s1 = s - (s * 0.12 + 6.0) * STEP
            if s1 <= 0.04:
                b["vx"] = 0.0
                b["vy"] = 0.0
                continue
            b["vx"] = (b["vx"] * s1) / s
            b["vy"] = (b["vy"] * s1) / s
            b["x"] = STEP * b["vx"] + b["x"]
            b["y"] = STEP * b["vy"] + b["y"]
            moving = True
        for b in w:  # pockets, first capture wins
            if b["in"]:
                continue
            for px, py, r in POCKETS:
                dx = b["x"] - px
                dy = b["y"] - py
                if r * r > dx * dx + dy * dy:
                    b["in"] = True
                    b["vx"] = 0.0
                    b["vy"] = 0.0
                    break
        for b in w:  # cushions
            if b["in"]:
                continue
            x, y = b["x"], b["y"]
            end_mouth = y < 2.7 or y > 21.3
            side_mouth = x < 2.7 or x > 45.3 or 21.7 < x < 26.3
            if x < 1.2 and not end_mouth and b["vx"] < 0:
                x = (1.2 - x) + 1.2
                b["vx"] = -b["vx"] * 0.76
                b["vy"] = b["vy"] * 0.94
            if x > 46.8 and not end_mouth and b["vx"] > 0:
                x = 46.8 - (x - 46.8)
                b["vx"] = -b["vx"] * 0.76
                b["vy"] = b["vy"] * 0.94
            if y < 1.2 and not side_mouth and b["vy"] < 0:
                y = (1.2 - y) + 1.2
                b["vx"] = b["vx"] * 0.94
                b["vy"] = -b["vy"] * 0.76
            if y > 22.8 and not side_mouth and b["vy"] > 0:
                y = 22.8 - (y - 22.8)
                b["vx"] = b["vx"] * 0.94
                b["vy"] = -b["vy"] * 0.76
            b["x"], b["y"] = x, y
            if x < -3 or x > 51 or y < -3 or y > 27:
                b["in"] = True
                b["vx"] = 0.0
                b["vy"] = 0.0
        for i in range(len(w)):  # ball against ball, pairs in order
            for j in range(i + 1, len(w)):
                a, c = w[i], w[j]
                if a["in"] or c["in"]:
                    continue
                dx = c["x"] - a["x"]
                dy = c["y"] - a["y"]
                q = dx * dx + dy * dy
                if q >= 5.76 or q == 0:
                    continue
                d = math.sqrt(q)
                nx = dx / d
                ny = dy / d
                approach = (a["vx"] - c["vx"]) * nx + (a["vy"] - c["vy"]) * ny
                if approach > 0:
                    j_ = (approach * 1.96) * 0.5
                    a["vx"] = a["vx"] - j_ * nx
                    a["vy"] = a["vy"] - j_ * ny
                    c["vx"] = c["vx"] + j_ * nx
                    c["vy"] = c["vy"] + j_ * ny
                    moving = True
                push = (2.4 - d) * 0.5
                a["x"] = a["x"] - push * nx
                a["y"] = a["y"] - push * ny
                c["x"] = c["x"] + push * nx
                c["y"] = c["y"] + push * ny
        if not moving:
            break
        m += 1
        if m >= MAX_STEPS:
            break
    duration = math.floor((float(m) * STEP) * 1000.0 + 0.5)
    return duration, [{"n": b["n"], "x": b["x"], "y": b["y"], "in": b["in"]} for b in w]


def shot(before, direction, power):
    """A shot as the messages carry it: JSON ball list, [dx, dy], power."""
    d = direction if isinstance(direction, list) else []
    dx = direction_number(d[0]) if len(d) > 0 else 0.0
    dy = direction_number(d[1]) if len(d) > 1 else 0.0
    return simulate(parse_balls(before), dx, dy, number(power))


def check_line(case):
    """The console's answer for one pool case."""
    duration, after = shot(case.get("before"), case.get("dir"), case.get("power"))
    line = "ms %d" % duration
    for b in after:
        line += " in" if b["in"] else " %.17g,%.17g" % (b["x"], b["y"])
    return line


def rack(cue_x=12.0, cue_y=12.0):
    """The fifteen balls racked at the foot spot, the cue ball at the head."""
    order = [1, 9, 2, 10, 8, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15]
    balls = [{"n": 0, "x": cue_x, "y": cue_y}]
    k = 0
    for row in range(5):
        for i in range(row + 1):
            balls.append({"n": order[k], "x": 36.0 + row * 2.0785,
                          "y": 12.0 + (i - row / 2.0) * 2.42})
            k += 1
    return balls


def generate(count, seed):
    """Shots over racks, scattered layouts, cushions, pockets and overlaps."""
    rnd = random.Random(seed)
    cases = []
    for i in range(count):
        kind = i % 4
        if kind == 0:
            before = rack(rnd.uniform(6, 14), rnd.uniform(4, 20))
            aim = [36.0 - before[0]["x"] + rnd.uniform(-1, 1), 12.0 - before[0]["y"]]
        elif kind == 1:
            before = [{"n": n, "x": round(rnd.uniform(1.5, 46.5), 3),
                       "y": round(rnd.uniform(1.5, 22.5), 3)}
                      for n in range(rnd.randint(1, 16))]
            aim = [rnd.uniform(-1, 1), rnd.uniform(-1, 1)]
        elif kind == 2:
            # Near cushions and pockets, with some balls already in.
            before = [{"n": n, "x": rnd.choice([rnd.uniform(0, 3), rnd.uniform(45, 48),
                                                 rnd.uniform(21, 27)]),
                       "y": rnd.choice([rnd.uniform(0, 3), rnd.uniform(21, 24),
                                        rnd.uniform(3, 21)]),
                       "in": rnd.random() < 0.2}
                      for n in range(rnd.randint(1, 8))]
            aim = [rnd.uniform(-5, 5), rnd.uniform(-5, 5)]
        else:
            # Clusters that overlap, and a cue ball that may be missing.
            cx, cy = rnd.uniform(8, 40), rnd.uniform(6, 18)
            before = [{"n": rnd.randint(0, 15), "x": cx + rnd.uniform(-3, 3),
                       "y": cy + rnd.uniform(-3, 3)} for _ in range(rnd.randint(1, 10))]
            aim = [rnd.uniform(-1, 1), rnd.uniform(-1, 1)]
        power = rnd.choice([rnd.uniform(0, 1), rnd.uniform(-0.5, 1.5), 1, 0.03])
        cases.append({"kind": "pool", "power": power, "dir": aim, "before": before})
    return cases


def main(argv):
    if len(argv) == 3 and argv[0] == "--answer":
        with open(argv[1]) as f:
            cases = json.load(f)
        out = argv[2]
    elif len(argv) == 6 and argv[0] == "--generate" and argv[2] == "--seed":
        cases = generate(int(argv[1]), int(argv[3]))
        with open(argv[4], "w") as f:
            json.dump(cases, f)
        out = argv[5]
    else:
        sys.stderr.write(__doc__)
        return 2
    with open(out, "w") as f:
        for c in cases:
            f.write(check_line(c) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
