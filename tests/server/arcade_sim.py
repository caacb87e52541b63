#!/usr/bin/env python3
"""The arcade's eight games as the server plays them: the mulberry32 generator, the games
"stacker", "chomp", "skybird", "eel", "bricks", "invaders", "skee" and "pinball", and the replay
of one recorded run. The town server scores "arcadeEnd" with it; the tests compare it with the
client. Python 3 standard library only.

Every value is an integer kept within signed 64 bits; the generator works on unsigned 32 bits.
Where the rules divide, C's truncation toward zero is meant (tdiv) unless they say floor (//).

    python3 tests/server/arcade_sim.py <cases.json> <answers.txt>

replays a file holding a JSON array of cases {"id", "seed", "inputs"} and writes one line per
case: "score S ticks T", or "no game" for an unknown id.
"""
import json
import math
import sys

M32 = 0xFFFFFFFF
I64_MAX = (1 << 63) - 1
I64_MIN = -(1 << 63)


def tdiv(a, b):
    """a / b truncated toward zero, as C divides signed integers."""
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b >= 0) else -q


def clamp(v, lo, hi):
    return lo if v < lo else hi if v > hi else v


def mulberry32_draw(state):
    """One step of the generator: (new state, draw), everything masked to 32 bits."""
    state = (state + 0x6D2B79F5) & M32
    t = state
    t = ((t ^ (t >> 15)) * (t | 1)) & M32
    t = (t ^ ((t + (((t ^ (t >> 7)) * (t | 61)) & M32)) & M32)) & M32
    return state, (t ^ (t >> 14)) & M32


class Game:
    MAX_TICKS = 0

    def __init__(self, seed):
        self.state = seed & M32
        self.ticks = 0
        self.over = False

    def next(self):
        self.state, d = mulberry32_draw(self.state)
        return d

    def score(self):
        return self.points

    def input(self, action, a, b):
        pass

    def tick(self):
        pass


# ---------------------------------------------------------------------------------------------
# Stacker
# ---------------------------------------------------------------------------------------------

class Stacker(Game):
    MAX_TICKS = 7200

    def __init__(self, seed):
        super().__init__(seed)
        self.rows = []        # [left, width], bottom first
        self.pos = 0
        self.width = 3
        self.dir = 1
        self.period = 10
        self.counter = 0
        self.won = False
        self.fallen = []

    def score(self):
        return len(self.rows)

    def input(self, action, a, b):
        if self.over or action != "press":
            return
        lo, hi = self.pos, self.pos + self.width
        if self.rows:
            left, width = self.rows[-1]
            lo = max(self.pos, left)
            hi = min(self.pos + self.width, left + width)
        for col in range(self.pos, self.pos + self.width):
            if not (lo <= col < hi):
                self.fallen.append((col, len(self.rows), self.ticks))
        if hi <= lo:
            self.over = True
            return
        self.rows.append([lo, hi - lo])
        n = len(self.rows)
        if n >= 15:
            self.won = True
            self.over = True
            return
        cap = 3 if n < 5 else (2 if n < 10 else 1)
        self.width = min(cap, hi - lo)
        if n % 2 == 1:
            self.pos, self.dir = 7 - self.width, -1
        else:
            self.pos, self.dir = 0, 1
        self.period = max(2, 10 - int(math.floor(n * 0.6)))
        self.counter = 0

    def tick(self):
        if self.over:
            return
        self.counter += 1
        self.ticks += 1
        if self.counter < self.period:
            return
        self.counter = 0
        if self.pos + self.dir < 0 or self.pos + self.dir + self.width > 7:
            self.dir = -self.dir
        self.pos += self.dir


# ---------------------------------------------------------------------------------------------
# Chomp
# ---------------------------------------------------------------------------------------------

class Chomp(Game):
    MAX_TICKS = 2700

    def __init__(self, seed):
        super().__init__(seed)
        self.points = 0
        self.next_spawn = 40
        # kind, shown at, hide at, hit at
        self.holes = [[0, 0, 0, 0] for _ in range(9)]

    def input(self, action, a, b):
        if self.over or action != "tap" or not (0 <= a <= 8):
            return
        h = self.holes[a]
        if h[0] == 0 or h[3] != 0:
            return
        h[3] = self.ticks
        h[2] = self.ticks + 14
        if h[0] == 3:
            self.points = max(0, self.points - 3)
        elif h[0] == 2:
            self.points += 3
        else:
            self.points += 1

    def tick(self):
        if self.over:
            return
        self.ticks += 1
        t = self.ticks
        for h in self.holes:
            if h[0] != 0 and not (h[2] > t):
                h[0] = 0
                h[3] = 0
        if t >= self.next_spawn:
            empty = [i for i in range(9) if self.holes[i][0] == 0]
            if empty:
                hole = empty[self.next() % len(empty)]
                roll = self.next() % 100
                kind = 2 if roll < 8 else (3 if roll < 18 else 1)
                self.holes[hole] = [kind, t, t + max(34, 86 - t // 40), 0]
            self.next_spawn = t + self.next() % 12 + max(14, 46 - t // 70)
        if t >= self.MAX_TICKS:
            self.over = True


# ---------------------------------------------------------------------------------------------
# Skybird
# ---------------------------------------------------------------------------------------------

class Skybird(Game):
    MAX_TICKS = 18000

    def __init__(self, seed):
        super().__init__(seed)
        self.y = 6000
        self.vy = 0
        self.gap_timer = 30
        self.points = 0
        self.started = False
        self.pipes = []  # [x, gap top, passed]

    def input(self, action, a, b):
        if self.over or action != "flap":
            return
        self.started = True
        self.vy = -300

    def tick(self):
        if self.over:
            return
        self.ticks += 1
        if self.ticks >= self.MAX_TICKS:
            self.over = True
            return
        if not self.started and self.ticks < 180:
            return
        self.started = True
        self.vy = min(self.vy + 18, 520)
        self.y += self.vy
        if self.y < 400:
            self.y, self.vy = 400, 0
        self.gap_timer -= 1
        if self.gap_timer <= 0:
            self.pipes.append([178, self.next() % 44 + 18, False])
            self.gap_timer = 92
        for p in self.pipes:
            p[0] -= 1
            if not p[2] and p[0] + 18 < 35:
                p[2] = True
                self.points += 1
        self.pipes = [p for p in self.pipes if not (p[0] + 18 <= -2)]
        row = self.y // 100
        if row + 4 >= 112:
            self.over = True
        for p in self.pipes:
            if p[0] < 45 and p[0] + 18 > 35:
                if row - 4 < p[1] or row + 4 > p[1] + 40:
                    self.over = True


# ---------------------------------------------------------------------------------------------
# Eel
# ---------------------------------------------------------------------------------------------

EEL_STEPS = [(0, -1), (1, 0), (0, 1), (-1, 0)]


class Eel(Game):
    MAX_TICKS = 14400

    def __init__(self, seed):
        super().__init__(seed)
        self.body = [(9, 7), (8, 7), (7, 7), (6, 7)]
        self.dir = 1
        self.want = 1
        self.period = 9
        self.counter = 0
        self.points = 0
        self.shrimp = (0, 0)
        self.shrimp_present = False
        self.place_shrimp()

    def place_shrimp(self):
        taken = set(self.body)
        free = [(x, y) for y in range(14) for x in range(20) if (x, y) not in taken]
        if not free:
            self.shrimp_present = False
            return
        self.shrimp = free[self.next() % len(free)]
        self.shrimp_present = True

    def input(self, action, a, b):
        if self.over or action != "dir" or not (0 <= a <= 3):
            return
        if (a + 2) % 4 == self.dir:
            return
        self.want = a

    def tick(self):
        if self.over:
            return
        self.ticks += 1
        if self.ticks >= self.MAX_TICKS:
            self.over = True
            return
        self.counter += 1
        if self.counter < self.period:
            return
        self.counter = 0
        self.dir = self.want
        sx, sy = EEL_STEPS[self.dir]
        head = (self.body[0][0] + sx, self.body[0][1] + sy)
        eating = self.shrimp_present and head == self.shrimp
        if not (0 <= head[0] < 20 and 0 <= head[1] < 14):
            self.over = True
            return
        rest = list(self.body) if eating else self.body[:-1]
        if head in rest:
            self.over = True
            return
        self.body = [head] + rest
        if eating:
            self.points += 1
            if self.points % 4 == 0:
                self.period = max(4, self.period - 1)
            self.place_shrimp()


# ---------------------------------------------------------------------------------------------
# Bricks
# ---------------------------------------------------------------------------------------------

class Bricks(Game):
    MAX_TICKS = 18000

    def __init__(self, seed):
        super().__init__(seed)
        self.points = 0
        self.balls = 3
        self.paddle = 80
        self.target = 80
        self.serve_timer = 60
        self.level = 0
        self.bx = self.by = self.vx = self.vy = 0
        self.in_play = False
        self.bricks = [[1] * 10 for _ in range(6)]

    def input(self, action, a, b):
        if self.over:
            return
        if action == "x":
            self.target = clamp(a, 14, 146)
        elif action == "launch" and not self.in_play:
            self.serve_timer = 0

    def tick(self):
        if self.over:
            return
        self.ticks += 1
        if self.ticks >= self.MAX_TICKS:
            self.over = True
            return
        self.paddle += clamp(self.target - self.paddle, -3, 3)
        if not self.in_play:
            self.serve_timer -= 1
            if self.serve_timer > 0:
                return
            d = self.next()
            self.bx = self.paddle * 100
            self.by = 10800
            s = 170 + 25 * self.level
            self.vx = s if d & 1 else -s
            self.vy = -(210 + 25 * self.level)
            self.in_play = True
            return
        self.bx += self.vx
        self.by += self.vy
        if self.bx < 200:
            self.bx, self.vx = 200, -self.vx
        elif self.bx > 15800:
            self.bx, self.vx = 15800, -self.vx
        if self.by < 200:
            self.by, self.vy = 200, -self.vy
        px, py = tdiv(self.bx, 100), tdiv(self.by, 100)
        k, r = (px - 10) // 14, (py - 18) // 6
        if 0 <= r <= 5 and 0 <= k <= 9 and self.bricks[r][k] != 0:
            self.bricks[r][k] = 0
            self.points += 6 - r
            dl, dr = px - (10 + 14 * k), (24 + 14 * k) - px
            dt, db = py - (18 + 6 * r), (24 + 6 * r) - py
            if min(dl, dr) < min(dt, db):
                self.vx = -self.vx
            else:
                self.vy = -self.vy
            if not any(any(row) for row in self.bricks):
                self.level += 1
                self.bricks = [[1] * 10 for _ in range(6)]
                self.in_play = False
                self.serve_timer = 60
                return
        if self.vy > 0 and 110 <= py <= 114 and self.paddle - 13 <= px <= self.paddle + 13:
            self.vy = -self.vy
            self.vx = clamp((px - self.paddle) * 20, -280, 280)
            if self.vx == 0:
                self.vx = 30
        if py > 124:
            self.balls -= 1
            self.in_play = False
            self.serve_timer = 60
            if self.balls <= 0:
                self.over = True


# ---------------------------------------------------------------------------------------------
# Invaders
# ---------------------------------------------------------------------------------------------

class Invaders(Game):
    MAX_TICKS = 18000

    def __init__(self, seed):
        super().__init__(seed)
        self.points = 0
        self.lives = 3
        self.cannon = 80
        self.left = 0
        self.right = 0
        self.invulnerable = 0
        self.wave = 0
        self.shot_x = self.shot_y = 0
        self.shot = False
        self.set_up_wave()

    def set_up_wave(self):
        # [row, column, alive, died at]
        self.aliens = [[r, c, True, 0] for r in range(5) for c in range(8)]
        self.fx = 30
        self.fy = 14 + 4 * min(self.wave, 3)
        self.march = 1
        self.step = 0
        self.frame = 0
        self.bombs = []
        self.shot = False

    def pos(self, alien):
        return self.fx + 14 * alien[1], self.fy + 11 * alien[0]

    def input(self, action, a, b):
        if self.over:
            return
        if action == "left":
            self.left = 1 if a != 0 else 0
        elif action == "right":
            self.right = 1 if a != 0 else 0
        elif action == "fire" and not self.shot:
            self.shot_x, self.shot_y, self.shot = self.cannon, 104, True

    def tick(self):
        if self.over:
            return
        self.ticks += 1
        if self.ticks >= self.MAX_TICKS:
            self.over = True
            return
        self.cannon = clamp(self.cannon + 2 * (self.right - self.left), 8, 152)
        if self.shot:
            self.shot_y -= 4
            if self.shot_y < 0:
                self.shot = False
            else:
                for al in self.aliens:
                    if not al[2]:
                        continue
                    ax, ay = self.pos(al)
                    if ax - 5 <= self.shot_x <= ax + 5 and ay - 4 <= self.shot_y <= ay + 4:
                        al[2] = False
                        al[3] = self.ticks
                        self.points += 30 if al[0] == 0 else (20 if al[0] <= 2 else 10)
                        self.shot = False
                        break
        living = [al for al in self.aliens if al[2]]
        if not living:
            self.wave += 1
            self.set_up_wave()
            return
        self.step += 1
        interval = max(2, len(living) // 3 - min(self.wave, 2) + 2)
        if self.step >= interval:
            self.step = 0
            xs = [self.pos(al)[0] for al in living]
            leftmost, rightmost = min([160] + xs), max([0] + xs)
            if (self.march > 0 and rightmost + 8 >= 160) or (self.march < 0 and leftmost - 8 <= 0):
                self.march = -self.march
                self.fy += 4
            else:
                self.fx += 2 * self.march
            self.frame ^= 1
        if self.next() % 1000 < 22 + 6 * self.wave:
            columns = []
            for al in living:
                if al[1] not in columns:
                    columns.append(al[1])
            column = columns[self.next() % len(columns)]
            lowest = None
            for al in living:
                if al[1] == column and (lowest is None or al[0] > lowest[0]):
                    lowest = al
            x, y = self.pos(lowest)
            self.bombs.append([x, y + 4])
        for bomb in self.bombs:
            bomb[1] += 2
        kept = []
        for x, y in self.bombs:
            if y > 120:
                continue
            if self.invulnerable == 0 and 104 <= y <= 114 and self.cannon - 7 <= x <= self.cannon + 7:
                self.lives -= 1
                self.invulnerable = 70
                if self.lives <= 0:
                    self.over = True
                continue
            kept.append([x, y])
        self.bombs = kept
        if self.invulnerable > 0:
            self.invulnerable -= 1
        for al in living:
            if self.fy + 11 * al[0] >= 100:
                self.over = True


# ---------------------------------------------------------------------------------------------
# Skee
# ---------------------------------------------------------------------------------------------

SKEE_RINGS = [(50, 6), (40, 12), (30, 19), (20, 27), (10, 36)]
SKEE_POCKETS = [(-31, 30), (31, 30)]


def skee_points(x, y, power):
    if power < 26 or not (-40 <= x <= 40):
        return 0
    for px, py in SKEE_POCKETS:
        if (x - px) ** 2 + (y - py) ** 2 <= 25:
            return 100
    for points, radius in SKEE_RINGS:
        if x * x + y * y <= radius * radius:
            return points
    return 10 if -39 <= y <= 35 else 0


class Skee(Game):
    MAX_TICKS = 9000

    def __init__(self, seed):
        super().__init__(seed)
        self.rolls = []
        self.points = 0
        self.cooldown = 0

    def input(self, action, a, b):
        if self.over or action != "roll":
            return
        if self.cooldown > 0 or len(self.rolls) == 9 or not (-50 <= a <= 50) or not (0 <= b <= 100):
            return
        j1 = self.next() % 13
        j2 = self.next() % 11
        x, y = a + j1 - 6, b + j2 - 69
        p = skee_points(x, y, b)
        self.rolls.append((self.ticks, a, b, x, y, p))
        self.points += p
        self.cooldown = 84

    def tick(self):
        if self.over:
            return
        self.ticks += 1
        if self.cooldown > 0:
            self.cooldown -= 1
        if len(self.rolls) == 9 and self.cooldown == 0:
            self.over = True
        if self.ticks >= self.MAX_TICKS:
            self.over = True


# ---------------------------------------------------------------------------------------------
# Pinball
# ---------------------------------------------------------------------------------------------

PB_WALLS = [((400, 11800), (400, 1200)), ((400, 1200), (1400, 300)), ((1400, 300), (8200, 300)),
            ((8200, 300), (9600, 1700)), ((9600, 1700), (9600, 16500)),
            ((8800, 4200), (8800, 16500)), ((400, 11800), (2700, 13600)),
            ((8800, 11800), (6500, 13600)), ((3800, 500), (3800, 1300)),
            ((5400, 500), (5400, 1300))]
PB_GATE = ((8800, 900), (8800, 4200))
PB_SLING_BACKS = [((2400, 12000), (1200, 11200)), ((1200, 11200), (1200, 9800)),
                  ((6800, 12000), (8000, 11200)), ((8000, 11200), (8000, 9800))]
PB_SLING_FACES = [((1200, 9800), (2400, 12000)), ((8000, 9800), (6800, 12000))]
PB_TARGETS = [((600, 5000), (600, 5600)), ((600, 5800), (600, 6400)), ((600, 6600), (600, 7200))]
PB_TIPS = [(1299, 750), (1407, 521), (1474, 278), (1500, 26), (1483, -226), (1424, -472),
           (1324, -704)]
PB_PIVOTS = [(2900, 13800), (6300, 13800)]
PB_BUMPERS = [(3400, 4000), (5800, 4000), (4600, 5800)]
PB_LANES = [3000, 4600, 6200]


class Segment:
    """A capsule's segment with what every contact test needs, worked out once."""

    def __init__(self, a, b, radius, bounce):
        self.ax, self.ay = a
        self.dx, self.dy = b[0] - a[0], b[1] - a[1]
        self.l2 = self.dx * self.dx + self.dy * self.dy
        self.radius, self.bounce = radius, bounce
        # Outside this box (the segment's, grown by the radius) no contact is possible: the
        # nearest point found always lies within the segment's own box.
        self.x0, self.x1 = min(a[0], b[0]) - radius, max(a[0], b[0]) + radius
        self.y0, self.y1 = min(a[1], b[1]) - radius, max(a[1], b[1]) + radius


SEG_WALLS = [Segment(a, b, 220, 5) for a, b in PB_WALLS]
SEG_GATE = Segment(PB_GATE[0], PB_GATE[1], 220, 5)
SEG_SLING_BACKS = [Segment(a, b, 220, 5) for a, b in PB_SLING_BACKS]
SEG_SLING_FACES = [Segment(a, b, 220, 5) for a, b in PB_SLING_FACES]
SEG_TARGETS = [Segment(a, b, 220, 4) for a, b in PB_TARGETS]
SEG_FLIPPERS = [[Segment(PB_PIVOTS[side], (PB_PIVOTS[side][0] + (tx if side == 0 else -tx),
                                           PB_PIVOTS[side][1] + ty), 340, 2)
                 for tx, ty in PB_TIPS] for side in range(2)]


def isqrt(n):
    if n <= 0:
        return 0
    r = int(math.sqrt(n))
    while r * r > n:
        r -= 1
    while (r + 1) * (r + 1) <= n:
        r += 1
    return r


class Ball:
    def __init__(self):
        self.x, self.y, self.vx, self.vy, self.nx, self.ny = 9200, 15200, 0, 0, 0, 0
        self.on_plunger = True


class Pinball(Game):
    MAX_TICKS = 36000

    def __init__(self, seed):
        super().__init__(seed)
        self.points = 0
        self.balls = 3
        self.serve_timer = 0
        self.targets_reset_at = 0
        self.multiplier = 1
        self.lanes_done_at = -99
        self.drained_at = -99
        self.ball = None
        self.held = [0, 0]
        self.angle = [0, 0]
        self.rising = [False, False]
        self.sling_at = [-99, -99]
        self.bumper_at = [-99, -99, -99]
        self.targets = [0, 0, 0]
        self.lanes = [0, 0, 0]
        self.left_lane = False
        self.rest_x = self.rest_y = self.rest_count = 0
        self.serve()

    def serve(self):
        self.ball = Ball()
        self.left_lane = False
        self.multiplier = 1
        self.lanes = [0, 0, 0]
        self.rest_x, self.rest_y, self.rest_count = 9200, 15200, 0

    def input(self, action, a, b):
        if self.over:
            return
        if action == "left":
            self.held[0] = 1 if a != 0 else 0
        elif action == "right":
            self.held[1] = 1 if a != 0 else 0
        elif action == "plunge":
            if not (0 <= a <= 100) or self.ball is None or not self.ball.on_plunger:
                return
            self.ball.on_plunger = False
            r1 = self.next()
            self.ball.vy = -3 * a - (r1 % 31) - 425
            r2 = self.next()
            self.ball.vx = (r2 % 41) - 20

    def flippers_once(self):
        for i in range(2):
            goal = 6 if self.held[i] else 0
            if self.angle[i] < goal:
                self.angle[i] += 1
            elif self.angle[i] > goal:
                self.angle[i] -= 1

    def step_flippers(self, sub):
        for i in range(2):
            goal = 6 if self.held[i] else 0
            if sub == 0:
                if self.angle[i] < goal:
                    self.angle[i] += 1
                    self.rising[i] = True
                elif self.angle[i] > goal:
                    self.angle[i] -= 1
            elif sub in (1, 2):
                if self.angle[i] < goal:
                    self.angle[i] += 1
                    self.rising[i] = True

    def bounce_segment(self, seg):
        ball = self.ball
        x, y = ball.x, ball.y
        if x < seg.x0 or x > seg.x1 or y < seg.y0 or y > seg.y1:
            return -1
        ax, ay, dx, dy, l2, radius = seg.ax, seg.ay, seg.dx, seg.dy, seg.l2, seg.radius
        t = clamp(tdiv(((x - ax) * dx + (y - ay) * dy) * 1024, l2), 0, 1024)
        px = x - (tdiv(t * dx, 1024) + ax)
        py = y - (tdiv(t * dy, 1024) + ay)
        d2 = px * px + py * py
        if d2 >= radius * radius:
            return -1
        n = isqrt(d2)
        if n > 0:
            nx, ny = tdiv(px * 1024, n), tdiv(py * 1024, n)
        else:
            length = isqrt(l2) or 1
            nx, ny = tdiv(-dy * 1024, length), tdiv(dx * 1024, length)
        ball.x += tdiv((radius - n) * nx, 1024)
        ball.y += tdiv((radius - n) * ny, 1024)
        vn = tdiv(ball.vx * nx + ball.vy * ny, 1024)
        if vn < 0:
            k = vn * (seg.bounce + 10)
            ball.vx -= tdiv(k * nx, 10240)
            ball.vy -= tdiv(k * ny, 10240)
        ball.nx, ball.ny = nx, ny
        return t

    def collide(self):
        ball = self.ball
        for seg in SEG_WALLS:
            self.bounce_segment(seg)
        if self.left_lane:
            self.bounce_segment(SEG_GATE)
        for seg in SEG_SLING_BACKS:
            self.bounce_segment(seg)
        for i, seg in enumerate(SEG_SLING_FACES):
            if self.bounce_segment(seg) >= 0 and self.ticks >= self.sling_at[i] + 6:
                ball.vx += tdiv(ball.nx * 260, 1024)
                ball.vy += tdiv(ball.ny * 260, 1024)
                self.sling_at[i] = self.ticks
                self.points += 10 * self.multiplier
        for i, seg in enumerate(SEG_TARGETS):
            if self.targets[i] != 0:
                continue
            if self.bounce_segment(seg) >= 0:
                self.targets[i] = self.ticks
                if all(v != 0 for v in self.targets):
                    self.points += 1250 * self.multiplier
                    self.targets_reset_at = self.ticks + 90
                else:
                    self.points += 250 * self.multiplier
        for i, (cx, cy) in enumerate(PB_BUMPERS):
            d2 = (ball.x - cx) ** 2 + (ball.y - cy) ** 2
            if d2 < 672400:
                n = isqrt(d2) or 1
                nx, ny = tdiv((ball.x - cx) * 1024, n), tdiv((ball.y - cy) * 1024, n)
                ball.x = cx + tdiv(nx * 820, 1024)
                ball.y = cy + tdiv(ny * 820, 1024)
                ball.vx = tdiv(ball.vx, 4) + tdiv(nx * 420, 1024)
                ball.vy = tdiv(ball.vy, 4) + tdiv(ny * 420, 1024)
                if self.ticks >= self.bumper_at[i] + 4:
                    self.points += 100 * self.multiplier
                self.bumper_at[i] = self.ticks
        for i in range(2):
            t = self.bounce_segment(SEG_FLIPPERS[i][self.angle[i]])
            if t >= 0 and self.rising[i]:
                k = tdiv(t * 430, 1024) + 100
                ball.vx += tdiv(k * ball.nx, 1024)
                ball.vy += tdiv(k * ball.ny, 1024)
        if 501 <= ball.y <= 1299:
            for i, cx in enumerate(PB_LANES):
                if self.lanes[i] != 0 or abs(ball.x - cx) > 400:
                    continue
                self.lanes[i] = self.ticks
                if all(v != 0 for v in self.lanes):
                    self.points += 550 * self.multiplier
                    self.multiplier = min(5, self.multiplier + 1)
                    self.lanes = [0, 0, 0]
                    self.lanes_done_at = self.ticks
                else:
                    self.points += 50 * self.multiplier

    def tick(self):
        if self.over:
            return
        self.ticks += 1
        if self.ticks >= self.MAX_TICKS:
            self.over = True
            return
        if self.targets_reset_at != 0 and self.ticks >= self.targets_reset_at:
            self.targets = [0, 0, 0]
            self.targets_reset_at = 0
        if self.ball is None:
            self.flippers_once()
            self.serve_timer -= 1
            if self.serve_timer <= 0:
                self.serve()
            return
        ball = self.ball
        if ball.on_plunger:
            self.flippers_once()
            return
        ball.vx = clamp(ball.vx, -700, 700)
        ball.vy = clamp(ball.vy + 6, -700, 700)
        for sub in range(4):
            self.step_flippers(sub)
            ball.x += tdiv(ball.vx, 4)
            ball.y += tdiv(ball.vy, 4)
            self.collide()
            self.rising = [False, False]
            ball.vx = clamp(ball.vx, -700, 700)
            ball.vy = clamp(ball.vy, -700, 700)
        if not self.left_lane:
            if ball.x < 8600:
                self.left_lane = True
            elif ball.x > 8800 and ball.y >= 15200 and ball.vy >= 0:
                ball.x, ball.y, ball.vx, ball.vy = 9200, 15200, 0, 0
                ball.on_plunger = True
                return
        if ball.y > 16500:
            self.balls -= 1
            self.ball = None
            self.drained_at = self.ticks
            if self.balls <= 0:
                self.over = True
            else:
                self.serve_timer = 70
            return
        if abs(ball.x - self.rest_x) <= 300 and abs(ball.y - self.rest_y) <= 300:
            self.rest_count += 1
            if self.rest_count > 240 and not self.held[0] and not self.held[1]:
                ball.vy = -300
                r = self.next()
                ball.vx = (r % 401) - 200
                self.rest_count = 0
        else:
            self.rest_x, self.rest_y, self.rest_count = ball.x, ball.y, 0


# ---------------------------------------------------------------------------------------------
# Making games and replaying runs
# ---------------------------------------------------------------------------------------------

GAMES = [("eel", Eel), ("invaders", Invaders), ("stacker", Stacker), ("chomp", Chomp),
         ("skybird", Skybird), ("bricks", Bricks), ("skee", Skee), ("pinball", Pinball)]


def make(name, seed):
    """The game of exactly that name, made from a 32-bit seed; None for any other name."""
    for key, cls in GAMES:
        if isinstance(name, str) and name == key:
            return cls(seed & M32)
    return None


def to_int64(v):
    """A JSON number truncated toward zero to signed 64 bits, saturated; a number is a double."""
    f = float(v)
    if math.isnan(f):
        return 0
    if f >= 2.0 ** 63:
        return I64_MAX
    if f <= -(2.0 ** 63):
        return I64_MIN
    return int(f)


def number(v):
    """An entry's number: truncated and saturated; 0 for anything but a number."""
    if isinstance(v, bool) or not isinstance(v, (int, float)):
        return 0
    return to_int64(v)


def replay(game, inputs):
    """Plays the game to its end, applying each [tick, action, a, b] in order when due."""
    entries = inputs if isinstance(inputs, list) else []
    i = 0
    while not game.over:
        if game.ticks >= game.MAX_TICKS:
            break
        while i < len(entries):
            e = entries[i] if isinstance(entries[i], list) else []
            if number(e[0] if len(e) > 0 else None) > game.ticks:
                break
            i += 1
            action = e[1] if len(e) > 1 and isinstance(e[1], str) else ""
            game.input(action, number(e[2] if len(e) > 2 else None),
                       number(e[3] if len(e) > 3 else None))
        game.tick()


def sim_check(case):
    """One recorded run {"id", "seed", "inputs"}: "score S ticks T", or "no game"."""
    if not isinstance(case, dict):
        case = {}
    seed = case.get("seed")
    if isinstance(seed, bool):
        seed = int(seed)
    elif isinstance(seed, (int, float)):
        seed = to_int64(seed)
    else:
        seed = 0
    name = case.get("id")
    game = make(name if isinstance(name, str) else "", seed & M32)
    if game is None:
        return "no game"
    replay(game, case.get("inputs"))
    return "score %d ticks %d" % (game.score(), game.ticks)


def first_key_object(pairs):
    """JSON objects keep the first member of a repeated key, as the client reads them."""
    out = {}
    for k, v in pairs:
        out.setdefault(k, v)
    return out


def loads(text):
    """JSON text read as the client reads it: every number a double, first keys win."""
    return json.loads(text, object_pairs_hook=first_key_object, parse_int=float)


def check_file(source, target):
    """Replays every case of the source file into the target file; the number of cases."""
    try:
        with open(source, "rb") as f:
            cases = loads(f.read().decode("utf-8", "replace"))
    except (OSError, ValueError):
        cases = None
    lines = [sim_check(c) for c in cases] if isinstance(cases, list) else []
    with open(target, "w") as f:
        f.write("".join(line + "\n" for line in lines))
    return len(lines)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: arcade_sim.py <cases.json> <answers.txt>")
    print("checked %d" % check_file(sys.argv[1], sys.argv[2]))
