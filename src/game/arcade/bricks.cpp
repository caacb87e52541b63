/*
 * Steps one bricks game by fixed ticks in integer units: the ball's position is in hundredths of a
 * screen pixel and bricks sit in a grid of 6 rows by 10. input only moves the paddle target or
 * asks for a serve. tick moves the paddle up to 3 toward its target, serves once serveTimer runs
 * out, then moves the ball and bounces it off walls, bricks and paddle. It also handles cleared
 * levels and lost balls.
 */
#include <algorithm>

#include "game/arcade/games.h"

namespace game::arcade::sim {

void Bricks::input(const std::string& action, int64_t a, int64_t) {
    if (over) return;
    // The clamp keeps the paddle, which reaches 13 past its centre, inside the 160-wide field.
    if (action == "x") target = std::clamp<int64_t>(a, 14, 146);
    else if (action == "launch" && !inPlay) serveTimer = 0;
}

void Bricks::tick() {
    if (over) return;
    ++ticks;
    if (ticks >= maxTicks()) {
        over = true;
        return;
    }
    paddle += std::clamp<int64_t>(target - paddle, -3, 3);
    if (!inPlay) {
        // Setting serveTimer to 0 on "launch" makes this decrement reach -1, so the ball is served
        // on the next tick.
        if (--serveTimer > 0) return;
        const uint32_t coin = next();
        ballX = paddle * 100;
        ballY = 10800;
        const int64_t s = 170 + 25 * level;
        ballVx = (coin & 1u) ? s : -s;
        ballVy = -(210 + 25 * level);
        inPlay = true;
        return;
    }
    ballX += ballVx;
    ballY += ballVy;
    if (ballX < 200) {
        ballX = 200;
        ballVx = -ballVx;
    } else if (ballX > 15800) {
        ballX = 15800;
        ballVx = -ballVx;
    }
    if (ballY < 200) {
        ballY = 200;
        ballVy = -ballVy;
    }
    const int64_t px = ballX / 100, py = ballY / 100;
    // Columns are 14 wide from x 10 and rows 6 tall from y 18; for example px 40 falls in column
    // floorDiv(30, 14) = 2. The top row scores 6 points and the bottom row 1.
    const int64_t k = floorDiv(px - 10, 14), r = floorDiv(py - 18, 6);
    if (r >= 0 && r <= 5 && k >= 0 && k <= 9 && bricks[size_t(r * 10 + k)] != 0) {
        bricks[size_t(r * 10 + k)] = 0;
        points += 6 - r;
        const int64_t dl = px - (10 + 14 * k), dr = (24 + 14 * k) - px;
        const int64_t dt = py - (18 + 6 * r), db = (24 + 6 * r) - py;
        // The ball bounces sideways when it is nearer a side of the brick than its top or bottom.
        if (std::min(dl, dr) < std::min(dt, db)) ballVx = -ballVx;
        else ballVy = -ballVy;  // a tie turns the vertical speed
        // Clearing every brick refills the grid, raises the level (which speeds up the serve) and
        // waits 60 ticks before serving again.
        if (std::all_of(bricks.begin(), bricks.end(), [](int32_t b) { return b == 0; })) {
            level += 1;
            bricks.fill(1);
            inPlay = false;
            serveTimer = 60;
            return;
        }
    }
    // The paddle turns the ball back only while it is falling. It sends the ball off at 20 times
    // its distance from the paddle's centre, limited to ±280.
    if (ballVy > 0 && py >= 110 && py <= 114 && px >= paddle - 13 && px <= paddle + 13) {
        ballVy = -ballVy;
        ballVx = std::clamp<int64_t>((px - paddle) * 20, -280, 280);
        if (ballVx == 0) ballVx = 30;
    }
    if (py > 124) {
        balls -= 1;
        inPlay = false;
        serveTimer = 60;
        if (balls <= 0) over = true;
    }
}

}  // namespace game::arcade::sim
