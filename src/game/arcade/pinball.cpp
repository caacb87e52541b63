// Pinball: a ten-minute table with a plunger lane, three bumpers, two slingshots, three side
// targets, three top lanes raising a bonus multiplier and two flippers, played with three balls.
// Coordinates are hundredths of a table unit, x to the right and y downward; every division
// truncates toward zero.
#include <algorithm>
#include <cstdlib>

#include "game/arcade/games.h"

namespace game::arcade::sim {

// Tip offsets from the pivot, indexed by flipper angle 0 (rest, tip below the pivot) to 6 (fully
// raised, tip above it). The left flipper adds x, and the right flipper mirrors it by subtracting
// x.
const TipOffset kFlipperTips[7] = {{1299, 750}, {1407, 521},  {1474, 278},  {1500, 26},
                                   {1483, -226}, {1424, -472}, {1324, -704}};

// Each segment runs from (ax, ay) to (bx, by). The last two are short posts at x 3800 and 5400,
// between the top lanes at 3000, 4600 and 6200, and they span the same y band (500 to 1300) that
// the lane check uses.
const Segment kPinballWalls[10] = {
    {400, 11800, 400, 1200},   {400, 1200, 1400, 300},    {1400, 300, 8200, 300},
    {8200, 300, 9600, 1700},   {9600, 1700, 9600, 16500}, {8800, 4200, 8800, 16500},
    {400, 11800, 2700, 13600}, {8800, 11800, 6500, 13600}, {3800, 500, 3800, 1300},
    {5400, 500, 5400, 1300}};
// Collides only once leftTheLane is set, closing the plunger lane above the wall at x 8800 that
// runs from 4200 to 16500.
const Segment kPinballLaneGate = {8800, 900, 8800, 4200};
const Segment kPinballTargets[3] = {{600, 5000, 600, 5600}, {600, 5800, 600, 6400},
                                    {600, 6600, 600, 7200}};
const int64_t kPinballBumperX[3] = {3400, 5800, 4600}, kPinballBumperY[3] = {4000, 4000, 5800};
const int64_t kPinballLaneX[3] = {3000, 4600, 6200};
const int64_t kPinballPivotX[2] = {2900, 6300}, kPinballPivotY = 13800;

namespace {

// A ball counts as touching a segment within 220 of it. A bounce b keeps b/10 of the inward speed:
// with 5, an approach of -100 leaves at +50.
constexpr int64_t kWallRadius = 220, kWallBounce = 5;
// The closed backs of both slingshots bounce like walls; only kSlingFaces kick.
constexpr Segment kSlingBacks[] = {{2400, 12000, 1200, 11200}, {1200, 11200, 1200, 9800},
                                   {6800, 12000, 8000, 11200}, {8000, 11200, 8000, 9800}};
constexpr Segment kSlingFaces[] = {{1200, 9800, 2400, 12000}, {8000, 9800, 6800, 12000}};
constexpr int64_t kTargetBounce = 4;
// A ball inside this distance of a bumper's centre is set back onto it and kicked outward.
constexpr int64_t kBumperReach = 820;
constexpr int64_t kFlipperRadius = 340, kFlipperBounce = 2;
constexpr int64_t kPlungerX = 9200, kPlungerY = 15200;
// The limit per axis per tick. A tick moves the ball in four steps of a quarter of its velocity,
// so each step is at most 175, less than the contact radius of 220.
constexpr int64_t kMaxSpeed = 700;

int64_t clampSpeed(int64_t v) { return std::clamp<int64_t>(v, -kMaxSpeed, kMaxSpeed); }

// One flipper's angle toward its goal: down by one or up by one, or only up when rise.
bool moveAngle(int64_t& angle, int64_t held, bool onlyRise) {
    // A held flipper heads for angle 6 and a released one for 0. It returns true only on a step
    // up, which is what lets the flipper kick.
    const int64_t goal = held ? 6 : 0;
    if (angle < goal) {
        ++angle;
        return true;
    }
    if (angle > goal && !onlyRise) --angle;
    return false;
}

}  // namespace

// Serving in the constructor leaves a ball waiting on the plunger from the first tick.
Pinball::Pinball(uint32_t seed) : Game(seed) { serve(); }

// The multiplier and the lanes reset with every ball. Clearing leftTheLane opens the lane gate
// again, and the rest point starts at the plunger.
void Pinball::serve() {
    ball = Ball{kPlungerX, kPlungerY, 0, 0, 0, 0, true};
    leftTheLane = false;
    multiplier = 1;
    lanes.fill(0);
    restX = kPlungerX;
    restY = kPlungerY;
    restCount = 0;
}

// Any non-zero a holds a flipper. A plunge needs a strength from 0 to 100 and a ball resting on
// the plunger; anything else is ignored.
void Pinball::input(const std::string& action, int64_t a, int64_t) {
    if (over) return;
    if (action == "left") {
        leftHeld = a != 0 ? 1 : 0;
    } else if (action == "right") {
        rightHeld = a != 0 ? 1 : 0;
    } else if (action == "plunge" && a >= 0 && a <= 100 && ball && ball->onPlunger) {
        ball->onPlunger = false;
        // a = 0 gives -425 and a = 100 gives -725, each less the drawn part. The next tick clamps
        // each axis to ±700.
        ball->vy = -3 * a - rem(next(), 31) - 425;
        ball->vx = rem(next(), 41) - 20;
    }
}

// Used while no ball is in play: one step per tick either way, without touching the rising flags.
void Pinball::moveFlippers() {
    moveAngle(leftAngle, leftHeld, false);
    moveAngle(rightAngle, rightHeld, false);
}

// Per tick, substep 0 may rise or fall and substeps 1 and 2 may only rise, while substep 3 leaves
// the angle alone. A flipper therefore goes from 0 to 6 in two ticks but needs six ticks to fall
// back.
void Pinball::stepFlippers(int i) {
    if (i == 3) return;
    leftRising = moveAngle(leftAngle, leftHeld, i != 0);
    rightRising = moveAngle(rightAngle, rightHeld, i != 0);
}

// Returns -1 without touching the ball when it is not within radius. Otherwise it pushes the ball
// out to radius, reflects its inward speed and stores the unit normal (scaled by 1024) in b.nx and
// b.ny. It then returns the contact's place along the segment, from 0 at a to 1024 at b.
int64_t Pinball::bounceSegment(Ball& b, int64_t ax, int64_t ay, int64_t bx, int64_t by,
                               int64_t radius, int64_t bounce) {
    const int64_t dx = bx - ax, dy = by - ay;
    const int64_t l2 = dx * dx + dy * dy;
    // The ball's projection onto the segment in 1024ths. A zero-length segment counts as the point
    // a.
    int64_t t = l2 > 0 ? (((b.x - ax) * dx + (b.y - ay) * dy) * 1024) / l2 : 0;
    t = std::clamp<int64_t>(t, 0, 1024);
    const int64_t px = b.x - (t * dx / 1024 + ax), py = b.y - (t * dy / 1024 + ay);
    const int64_t d2 = px * px + py * py;
    if (d2 >= radius * radius) return -1;
    const int64_t n = isqrt(d2);
    int64_t nx, ny;
    if (n > 0) {
        nx = px * 1024 / n;
        ny = py * 1024 / n;
    } else {
        // The ball's centre lies on the segment: push it out along the segment's normal.
        int64_t l = isqrt(l2);
        if (l == 0) l = 1;
        // The side pushed to follows the segment's direction from a to b.
        nx = -dy * 1024 / l;
        ny = dx * 1024 / l;
    }
    b.x += (radius - n) * nx / 1024;
    b.y += (radius - n) * ny / 1024;
    // Only a ball moving toward the segment is reflected. With bounce 5 and vn -100, k is -1500
    // and v gains 150 along the normal, leaving +50.
    const int64_t vn = (b.vx * nx + b.vy * ny) / 1024;
    if (vn < 0) {
        const int64_t k = vn * (bounce + 10);
        b.vx -= k * nx / 10240;
        b.vy -= k * ny / 10240;
    }
    b.nx = nx;
    b.ny = ny;
    return t;
}

// Each test may move the ball, so later tests see the moved position. The order is walls, gate,
// sling backs and faces, targets, bumpers, flippers, then the top lanes.
void Pinball::collide() {
    Ball& b = *ball;
    for (const Segment& s : kPinballWalls) bounceSegment(b, s.ax, s.ay, s.bx, s.by, kWallRadius, kWallBounce);
    if (leftTheLane)
        bounceSegment(b, kPinballLaneGate.ax, kPinballLaneGate.ay, kPinballLaneGate.bx, kPinballLaneGate.by,
                      kWallRadius,
                      kWallBounce);
    for (const Segment& s : kSlingBacks)
        bounceSegment(b, s.ax, s.ay, s.bx, s.by, kWallRadius, kWallBounce);

    int64_t* slingAt[2] = {&leftSlingAt, &rightSlingAt};
    for (int i = 0; i < 2; ++i) {
        const Segment& s = kSlingFaces[i];
        if (bounceSegment(b, s.ax, s.ay, s.bx, s.by, kWallRadius, kWallBounce) < 0) continue;
        // A face keeps bouncing the ball, but it kicks (260 along the normal, 10 × multiplier
        // points) at most once every 6 ticks.
        if (ticks < *slingAt[i] + 6) continue;
        b.vx += b.nx * 260 / 1024;
        b.vy += b.ny * 260 / 1024;
        *slingAt[i] = ticks;
        points += 10 * multiplier;
    }

    for (size_t i = 0; i < 3; ++i) {
        if (targets[i] != 0) continue;  // a lit target is not in the way
        const Segment& s = kPinballTargets[i];
        if (bounceSegment(b, s.ax, s.ay, s.bx, s.by, kWallRadius, kTargetBounce) < 0) continue;
        // The hit's tick marks the target down. tick has already counted up, so the value is never
        // 0.
        targets[i] = ticks;
        // The third target down scores 1250 × multiplier and raises all three 90 ticks later.
        // Until then, no target can be hit again.
        if (targets[0] != 0 && targets[1] != 0 && targets[2] != 0) {
            points += 1250 * multiplier;
            targetsResetAt = ticks + 90;
        } else {
            points += 250 * multiplier;
        }
    }

    for (size_t i = 0; i < 3; ++i) {
        const int64_t ox = b.x - kPinballBumperX[i], oy = b.y - kPinballBumperY[i];
        const int64_t d2 = ox * ox + oy * oy;
        if (d2 >= kBumperReach * kBumperReach) continue;
        int64_t n = isqrt(d2);
        // Keeps the division defined when the ball sits exactly on the centre.
        if (n == 0) n = 1;
        const int64_t nx = ox * 1024 / n, ny = oy * 1024 / n;
        b.x = kPinballBumperX[i] + nx * kBumperReach / 1024;
        b.y = kPinballBumperY[i] + ny * kBumperReach / 1024;
        // The ball keeps a quarter of its velocity and gains 420 outward.
        b.vx = b.vx / 4 + nx * 420 / 1024;
        b.vy = b.vy / 4 + ny * 420 / 1024;
        // bumperAt is refreshed on every contact, so contacts in consecutive substeps or ticks
        // score only once.
        if (ticks >= bumperAt[i] + 4) points += 100 * multiplier;
        bumperAt[i] = ticks;
    }

    const int64_t* pivots = kPinballPivotX;
    const int64_t angles[2] = {leftAngle, rightAngle};
    const bool rising[2] = {leftRising, rightRising};
    for (int i = 0; i < 2; ++i) {
        // The angle stays between 0 and 6 through moveAngle, so the index is in range.
        const TipOffset& tip = kFlipperTips[angles[i]];
        const int64_t tipX = pivots[i] + (i == 0 ? tip.x : -tip.x), tipY = kPinballPivotY + tip.y;
        const int64_t t =
            bounceSegment(b, pivots[i], kPinballPivotY, tipX, tipY, kFlipperRadius, kFlipperBounce);
        if (t < 0 || !rising[i]) continue;  // only a rising flipper kicks
        // The kick grows from 100 at the pivot to 530 at the tip (t = 1024); halfway (t = 512) it
        // is 315.
        const int64_t k = t * 430 / 1024 + 100;
        b.vx += k * b.nx / 1024;
        b.vy += k * b.ny / 1024;
    }

    // The top-lane band between the posts. A lane is taken within 400 of its centre, and only
    // while unlit.
    if (b.y >= 501 && b.y <= 1299) {
        for (size_t i = 0; i < 3; ++i) {
            if (lanes[i] != 0 || b.x < kPinballLaneX[i] - 400 || b.x > kPinballLaneX[i] + 400) continue;
            lanes[i] = ticks;
            // Completing all three lanes scores 550 × multiplier, raises the multiplier by one up
            // to 5 and clears the lanes for another round.
            if (lanes[0] != 0 && lanes[1] != 0 && lanes[2] != 0) {
                points += 550 * multiplier;
                multiplier = std::min<int64_t>(5, multiplier + 1);
                lanes.fill(0);
                lanesDoneAt = ticks;
            } else {
                points += 50 * multiplier;
            }
        }
    }
}

void Pinball::tick() {
    if (over) return;
    ++ticks;
    // When the clock runs out, the game ends at once, even with a ball in play.
    if (ticks >= maxTicks()) {
        over = true;
        return;
    }
    if (targetsResetAt != 0 && ticks >= targetsResetAt) {
        targets.fill(0);
        targetsResetAt = 0;
    }
    // After a drain, serveTimer counts down the wait before the next ball.
    if (!ball) {
        moveFlippers();
        if (--serveTimer <= 0) serve();
        return;
    }
    if (ball->onPlunger) {
        moveFlippers();
        return;
    }
    Ball& b = *ball;
    b.vx = clampSpeed(b.vx);
    // Gravity adds 6 to vy once per tick, before the four substeps.
    b.vy = clampSpeed(b.vy + 6);
    for (int i = 0; i < 4; ++i) {
        stepFlippers(i);
        b.x += b.vx / 4;
        b.y += b.vy / 4;
        collide();
        // Cleared after every substep, so a flipper kicks only in the substep in which it moved
        // up.
        leftRising = rightRising = false;
        b.vx = clampSpeed(b.vx);
        b.vy = clampSpeed(b.vy);
    }
    if (!leftTheLane) {
        // Once the ball is left of x 8600 it has left the plunger lane, and the gate closes behind
        // it.
        if (b.x < 8600) {
            leftTheLane = true;
        } else if (b.x > 8800 && b.y >= kPlungerY && b.vy >= 0) {
            // Too weak a plunge: the ball falls back onto the plunger without being lost.
            b.x = kPlungerX;
            b.y = kPlungerY;
            b.vx = b.vy = 0;
            b.onPlunger = true;
            return;
        }
    }
    // Below the bottom wall the ball is lost. With balls left, the next one is served 70 ticks
    // later.
    if (b.y > 16500) {
        balls -= 1;
        ball.reset();
        drainedAt = ticks;
        if (balls <= 0) over = true;
        else serveTimer = 70;
        return;
    }
    // The rest point moves only when the ball strays more than 300 from it. After more than 240
    // ticks inside that box with no flipper held, the ball is kicked upward at -300 with a random
    // sideways speed.
    if (std::abs(b.x - restX) <= 300 && std::abs(b.y - restY) <= 300) {
        if (++restCount > 240 && !leftHeld && !rightHeld) {
            b.vy = -300;
            b.vx = rem(next(), 401) - 200;
            restCount = 0;
        }
    } else {
        restX = b.x;
        restY = b.y;
        restCount = 0;
    }
}

}  // namespace game::arcade::sim
