// The eight arcade games: their state (plain public fields, read by the screens and the tests)
// and their rules. Make them with sim::make; each game's rules are in its own .cpp file.
//
// Sections: Stacker, Chomp, Skybird, Eel, Bricks, Invaders, Skee, Pinball.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/arcade/sim.h"

namespace game::arcade::sim {

// ---------------------------------------------------------------------------------------------
// [SECTION] Stacker: drop a sliding block onto the stack, 7 columns by 15 rows
// ---------------------------------------------------------------------------------------------

struct Stacker final : Game {
    struct Row { int64_t left = 0, width = 0; };
    struct Fallen { int64_t column = 0, row = 0, at = 0; };  // a cut-off cell and when it fell

    std::vector<Row> rows;  // bottom first
    int64_t pos = 0, width = 3, dir = 1, period = 10, counter = 0;
    bool won = false;
    std::vector<Fallen> fallen;

    explicit Stacker(uint32_t seed) : Game(seed) {}
    void input(const std::string& action, int64_t a, int64_t b) override;
    void tick() override;
    int64_t score() const override { return int64_t(rows.size()); }
    int64_t maxTicks() const override { return 7200; }
};

// ---------------------------------------------------------------------------------------------
// [SECTION] Chomp: tap the creatures of nine holes
// ---------------------------------------------------------------------------------------------

struct Chomp final : Game {
    struct Hole {
        int64_t kind = 0;  // 0 empty, 1 plain, 2 golden, 3 must not be tapped
        int64_t shownAt = 0, hideAt = 0, hitAt = 0;
    };

    int64_t points = 0;
    int64_t nextSpawn = 40;
    std::array<Hole, 9> holes{};

    explicit Chomp(uint32_t seed) : Game(seed) {}
    void input(const std::string& action, int64_t a, int64_t b) override;
    void tick() override;
    int64_t score() const override { return points; }
    int64_t maxTicks() const override { return 2700; }
};

// ---------------------------------------------------------------------------------------------
// [SECTION] Skybird: flap through the gaps between pipes
// ---------------------------------------------------------------------------------------------

struct Skybird final : Game {
    struct Pipe { int64_t x = 0, gapTop = 0; bool passed = false; };

    int64_t y = 6000;  // hundredths of a row
    int64_t vy = 0;
    int64_t gapTimer = 30;
    int64_t points = 0;
    bool started = false;
    std::vector<Pipe> pipes;

    explicit Skybird(uint32_t seed) : Game(seed) {}
    void input(const std::string& action, int64_t a, int64_t b) override;
    void tick() override;
    int64_t score() const override { return points; }
    int64_t maxTicks() const override { return 18000; }
};

// ---------------------------------------------------------------------------------------------
// [SECTION] Eel: steer on a 20 x 14 grid and eat shrimp
// ---------------------------------------------------------------------------------------------

struct Eel final : Game {
    struct Cell {
        int64_t x = 0, y = 0;
        bool operator==(const Cell&) const = default;
    };

    std::vector<Cell> body{{9, 7}, {8, 7}, {7, 7}, {6, 7}};  // head first
    int64_t dir = 1, want = 1, period = 9, counter = 0, points = 0;
    Cell shrimp{};
    bool shrimpPresent = false;

    explicit Eel(uint32_t seed);  // places the first shrimp (one draw)
    void input(const std::string& action, int64_t a, int64_t b) override;
    void tick() override;
    int64_t score() const override { return points; }
    int64_t maxTicks() const override { return 14400; }
    void placeShrimp();
};

// Whether turning to a would reverse an eel whose last step went in direction dir.
bool reverses(int64_t a, int64_t dir);

// ---------------------------------------------------------------------------------------------
// [SECTION] Bricks: keep the ball up with the paddle and break the wall
// ---------------------------------------------------------------------------------------------

struct Bricks final : Game {
    int64_t points = 0, balls = 3, paddle = 80, target = 80, serveTimer = 60, level = 0;
    int64_t ballX = 0, ballY = 0, ballVx = 0, ballVy = 0;  // hundredths
    bool inPlay = false;
    std::array<int32_t, 60> bricks;  // 6 rows of 10, row 0 on top; 0 is broken

    explicit Bricks(uint32_t seed) : Game(seed) { bricks.fill(1); }
    void input(const std::string& action, int64_t a, int64_t b) override;
    void tick() override;
    int64_t score() const override { return points; }
    int64_t maxTicks() const override { return 18000; }
};

// ---------------------------------------------------------------------------------------------
// [SECTION] Invaders: shoot the marching formation
// ---------------------------------------------------------------------------------------------

struct Invaders final : Game {
    struct Alien { int64_t row = 0, column = 0; bool alive = true; int64_t diedAt = 0; };
    struct Bomb { int64_t x = 0, y = 0; };

    std::vector<Alien> aliens;  // row by row
    int64_t formationX = 30, formationY = 14, marchDir = 1, stepCounter = 0, frame = 0;
    int64_t points = 0, lives = 3, cannonX = 80, leftHeld = 0, rightHeld = 0;
    int64_t invulnerable = 0, wave = 0, shotX = 0, shotY = 0;
    bool shotActive = false;
    std::vector<Bomb> bombs;

    explicit Invaders(uint32_t seed);  // sets up wave 0
    void input(const std::string& action, int64_t a, int64_t b) override;
    void tick() override;
    int64_t score() const override { return points; }
    int64_t maxTicks() const override { return 18000; }
    void setUpWave();
    int64_t alienX(const Alien& a) const { return formationX + 14 * a.column; }
    int64_t alienY(const Alien& a) const { return formationY + 11 * a.row; }
};

// ---------------------------------------------------------------------------------------------
// [SECTION] Skee: roll nine balls at a target of rings
// ---------------------------------------------------------------------------------------------

struct Skee final : Game {
    struct Roll { int64_t at = 0, aim = 0, power = 0, x = 0, y = 0, points = 0; };

    std::vector<Roll> rolls;
    int64_t points = 0, cooldown = 0;

    explicit Skee(uint32_t seed) : Game(seed) {}
    void input(const std::string& action, int64_t a, int64_t b) override;
    void tick() override;
    int64_t score() const override { return points; }
    int64_t maxTicks() const override { return 9000; }
};

// The points of a landing point (target units, y upward) for a roll of that power.
int64_t skeePoints(int64_t x, int64_t y, int64_t power);

// ---------------------------------------------------------------------------------------------
// [SECTION] Pinball: integer physics in hundredths of a table unit, four sub-steps a tick
// ---------------------------------------------------------------------------------------------

struct Pinball final : Game {
    struct Ball {
        int64_t x = 0, y = 0, vx = 0, vy = 0;  // hundredths, per tick
        int64_t nx = 0, ny = 0;                // normal of the last contact, in 1/1024
        bool onPlunger = false;
    };

    int64_t points = 0, balls = 3, serveTimer = 0, targetsResetAt = 0, multiplier = 1;
    int64_t lanesDoneAt = -99, drainedAt = -99;
    std::optional<Ball> ball;
    int64_t leftHeld = 0, rightHeld = 0, leftAngle = 0, rightAngle = 0;
    int64_t leftSlingAt = -99, rightSlingAt = -99;
    std::array<int64_t, 3> bumperAt{-99, -99, -99};
    std::array<int64_t, 3> targets{};
    std::array<int64_t, 3> lanes{};
    bool leftTheLane = false;
    int64_t restX = 0, restY = 0, restCount = 0;
    bool leftRising = false, rightRising = false;  // flippers that rose in this sub-step

    explicit Pinball(uint32_t seed);  // serves the first ball
    void input(const std::string& action, int64_t a, int64_t b) override;
    void tick() override;
    int64_t score() const override { return points; }
    int64_t maxTicks() const override { return 36000; }

    void serve();
    void moveFlippers();        // once a tick while no ball is in play
    void stepFlippers(int i);   // sub-step i of a tick in play
    void collide();
    // Contact of the ball with a capsule from (ax, ay) to (bx, by): pushes the ball out,
    // reflects its speed along the normal at bounce / 10, and returns where along the segment
    // it touched (0..1024), or -1 without contact.
    int64_t bounceSegment(Ball& b, int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t radius,
                          int64_t bounce);
};

// A flipper's tip offset from its pivot at angle 0 (down) .. 6 (up), for the left flipper.
struct TipOffset { int64_t x, y; };
extern const TipOffset kFlipperTips[7];

// The table's fixed pieces in hundredths, as the ball meets them; the screen draws these.
struct Segment { int64_t ax, ay, bx, by; };
extern const Segment kPinballWalls[10];
extern const Segment kPinballLaneGate;  // closes the plunger lane once the ball has left it
extern const Segment kPinballTargets[3];
extern const int64_t kPinballBumperX[3], kPinballBumperY[3];
extern const int64_t kPinballLaneX[3];
extern const int64_t kPinballPivotX[2], kPinballPivotY;  // the left and right flippers' pivots

}  // namespace game::arcade::sim
