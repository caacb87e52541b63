// The pool shot simulation. Every expression keeps the operand order and grouping that the
// server uses; the build forbids fused multiply-add, so each operation rounds on its own.
#include "game/pool/sim.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "data/json_write.h"

namespace game::pool {

namespace {

// One integration step is 1/480 of a second; a stepsPerFrame of 4 records a frame every 4 steps.
constexpr double step = simStep;
// Cue ball speed in table units per second at full power; the power is clamped to 0.03..1, so the
// slowest shot starts at 4.5 and the hardest at 150.
constexpr double cueSpeed = 150;
// A ball whose speed after friction would be at or below this stops dead instead of creeping.
constexpr double stopSpeed = 0.04;

// A pocket's centre and capture radius; a ball is taken only when its centre lies strictly inside
// the radius.
struct Pocket {
    double x, y, r;
};
// Order matters: the first pocket that captures a ball wins.
constexpr Pocket pockets[6] = {{0, 0, 2.4},  {24, -0.5, 2.1}, {48, 0, 2.4},
                               {0, 24, 2.4}, {24, 24.5, 2.1}, {48, 24, 2.4}};

// A ball during the shot, with its velocity in table units per second.
struct Moving {
    Ball b;
    double vx = 0, vy = 0;
};

// A double in single precision; values beyond its range become its largest magnitude.
float toFloat(double v) {
    constexpr double top = std::numeric_limits<float>::max();
    // Saturates rather than overflows: a double beyond the float range becomes plus or minus the
    // largest float.
    return static_cast<float>(v > top ? top : (v < -top ? -top : v));
}

// Appends one frame: x, y per ball in input order, so entry k belongs to the k-th input ball; a
// pocketed ball writes -99 for both, which readers take as absent.
void record(std::vector<std::vector<float>>& frames, const std::vector<Moving>& balls) {
    std::vector<float> f;
    f.reserve(balls.size() * 2);
    for (const Moving& m : balls) {
        f.push_back(m.b.in ? -99.0f : toFloat(m.b.x));
        f.push_back(m.b.in ? -99.0f : toFloat(m.b.y));
    }
    frames.push_back(std::move(f));
}

// Friction slows the speed by (0.12 s + 6) per second while keeping the direction; at s = 150 one
// step leaves 150 - 24/480 = 149.95. The new velocity moves the ball, and moving is set only for a
// ball still rolling.
void roll(Moving& m, bool& moving) {
    const double s2 = m.vx * m.vx + m.vy * m.vy;
    if (s2 == 0) return;
    const double s = std::sqrt(s2);
    const double s1 = s - (s * 0.12 + 6) * step;
    if (s1 <= stopSpeed) {
        m.vx = 0;
        m.vy = 0;
        return;
    }
    m.vx = (m.vx * s1) / s;
    m.vy = (m.vy * s1) / s;
    m.b.x = step * m.vx + m.b.x;
    m.b.y = step * m.vy + m.b.y;
    moving = true;
}

// Pockets are tried in array order and the first one holding the centre takes the ball.
void pocket(Moving& m) {
    for (const Pocket& p : pockets) {
        const double dx = m.b.x - p.x, dy = m.b.y - p.y;
        if (p.r * p.r > dx * dx + dy * dy) {
            m.b.in = true;
            m.vx = 0;
            m.vy = 0;
            return;
        }
    }
}

// The cushion lines sit 1.2 (a ball's radius) inside the felt. Near the pocket mouths the matching
// cushion is skipped so balls can reach the pockets. A ball past a line while moving toward it is
// mirrored back across it, keeping 76% of the speed across the cushion and 94% along it. Anything
// beyond 3 units outside the felt counts as off the table.
void cushions(Moving& m) {
    double& x = m.b.x;
    double& y = m.b.y;
    const bool endMouth = y < 2.7 || y > 21.3;
    const bool sideMouth = x < 2.7 || x > 45.3 || (21.7 < x && x < 26.3);
    if (x < 1.2 && !endMouth && m.vx < 0) {
        x = (1.2 - x) + 1.2;
        m.vx = -m.vx * 0.76;
        m.vy = m.vy * 0.94;
    }
    if (x > 46.8 && !endMouth && m.vx > 0) {
        x = 46.8 - (x - 46.8);
        m.vx = -m.vx * 0.76;
        m.vy = m.vy * 0.94;
    }
    if (y < 1.2 && !sideMouth && m.vy < 0) {
        y = (1.2 - y) + 1.2;
        m.vx = m.vx * 0.94;
        m.vy = -m.vy * 0.76;
    }
    if (y > 22.8 && !sideMouth && m.vy > 0) {
        y = 22.8 - (y - 22.8);
        m.vx = m.vx * 0.94;
        m.vy = -m.vy * 0.76;
    }
    if (x < -3 || x > 51 || y < -3 || y > 27) {
        m.b.in = true;
        m.vx = 0;
        m.vy = 0;
    }
}

// Balls are 2.4 across (5.76 is 2.4 squared); coincident centres give no normal and are left
// alone. Approaching balls exchange approach × 0.98 along the normal, the equal-mass bounce with
// restitution 0.96.
void collide(Moving& a, Moving& b, bool& moving) {
    const double dx = b.b.x - a.b.x, dy = b.b.y - a.b.y;
    const double q = dx * dx + dy * dy;
    if (q >= 5.76 || q == 0) return;
    const double d = std::sqrt(q);
    const double nx = dx / d, ny = dy / d;
    const double approach = (a.vx - b.vx) * nx + (a.vy - b.vy) * ny;
    if (approach > 0) {
        const double j = (approach * 1.96) * 0.5;
        a.vx = a.vx - j * nx;
        a.vy = a.vy - j * ny;
        b.vx = b.vx + j * nx;
        b.vy = b.vy + j * ny;
        moving = true;
    }
    // Overlapping balls are pushed apart whether or not they were approaching.
    const double c = (2.4 - d) * 0.5;
    a.b.x = a.b.x - c * nx;
    a.b.y = a.b.y - c * ny;
    b.b.x = b.b.x + c * nx;
    b.b.y = b.b.y + c * ny;
}

// Seventeen significant digits in general notation, the %.17g form, enough to round-trip any
// double.
void addG17(std::string& out, double v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 17);
    out.append(buf, r.ptr);
}

}  // namespace

// NaN and infinities read 0, as does any value that num(0) cannot read.
double finiteNum(const json::Value& v) {
    const double d = v.num(0);
    return std::isfinite(d) ? d : 0;
}

std::vector<Ball> parseBalls(const json::Value& v) {
    std::vector<Ball> out;
    // A longer list than a table holds would make every step quadratic in its length.
    for (const json::Value& e : v.items()) {
        if (out.size() >= maxBalls) break;
        // Missing members read as 0 and not pocketed, so an entry without "n" is taken for a cue
        // ball.
        out.push_back({e.get("n").asInt(0), e.get("x").num(0), e.get("y").num(0),
                       e.get("in").flag(false)});
    }
    return out;
}

SimResult simulate(const std::vector<Ball>& balls, double dirX, double dirY, double power,
                   int stepsPerFrame) {
    // Values below 1 count as 1, so a zero or negative value still records every step.
    const int k = stepsPerFrame < 1 ? 1 : stepsPerFrame;
    std::vector<Moving> w;
    w.reserve(balls.size());
    for (const Ball& b : balls) w.push_back({b, 0, 0});

    SimResult r;
    // The recorded frame spacing in milliseconds: k = 4 gives 4/480 × 1000 ≈ 8.33 ms.
    r.frameMs = (static_cast<double>(k) * step) * 1000;
    // The first ball numbered 0 is the cue; without one the result holds only the starting frame,
    // no final balls and a zero duration.
    Moving* cue = nullptr;
    for (Moving& m : w)
        if (m.b.n == 0) {
            cue = &m;
            break;
        }
    record(r.frames, w);
    if (!cue) return r;

    double len = std::sqrt(dirX * dirX + dirY * dirY);
    // A zero direction divides by 1 instead, so the cue stays still and the loop ends after its
    // first step.
    if (len == 0) len = 1;
    const double p = power < 0.03 ? 0.03 : (power < 1 ? power : 1);
    cue->vx = ((dirX / len) * cueSpeed) * p;
    cue->vy = ((dirY / len) * cueSpeed) * p;

    int m = 0;
    // Each step runs the stages in a fixed order (friction and movement, pockets, cushions, then
    // every pair in index order), so every client and the server reach the same bits.
    for (;;) {
        bool moving = false;
        for (Moving& b : w)
            if (!b.b.in) roll(b, moving);
        for (Moving& b : w)
            if (!b.b.in) pocket(b);
        for (Moving& b : w)
            if (!b.b.in) cushions(b);
        for (size_t i = 0; i < w.size(); ++i)
            for (size_t j = i + 1; j < w.size(); ++j)
                if (!w[i].b.in && !w[j].b.in) collide(w[i], w[j], moving);
        // Step 0 is recorded too, so the second frame shows the balls after the very first step.
        if (m % k == 0) record(r.frames, w);
        // Collisions can keep the loop going even when friction stopped every ball in this step.
        if (!moving) break;
        // The cap of maxSteps ends a shot that would never settle.
        if (++m >= maxSteps) break;
    }
    // A last frame always matches the final positions, whether the shot settled or hit the cap.
    record(r.frames, w);
    for (const Moving& b : w) r.after.push_back(b.b);
    // Steps taken, rounded to whole milliseconds: 480 steps give 1000.
    r.durationMs = std::floor((static_cast<double>(m) * step) * 1000 + 0.5);
    return r;
}

// Simulates with 4 steps per frame, the same as onShot, so its line reflects the animation a
// client plays.
std::string simCheck(const json::Value& c) {
    const json::Value& dir = c.get("dir");
    const SimResult r = simulate(parseBalls(c.get("before")), finiteNum(dir.at(0)),
                                 finiteNum(dir.at(1)), c.get("power").num(0), 4);
    std::string line = "ms " + json::numberText(r.durationMs);
    for (const Ball& b : r.after) {
        if (b.in) {
            line += " in";
            continue;
        }
        line += ' ';
        addG17(line, b.x);
        line += ',';
        addG17(line, b.y);
    }
    return line;
}

}  // namespace game::pool
