// The pool shot: a fixed-step integration in double precision whose constants, stage order and
// operand order are fixed, so every client and the server stop the balls at the same bits.
// Free of the window and the game state: tests and benchmarks link it alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/json.h"

namespace game::pool {

// One ball in table coordinates (x 0..48, y 0..24, origin at the felt's corner).
struct Ball {
    int32_t n = 0;     // 0 cue, 1..7 solids, 8 eight, 9..15 stripes
    double x = 0, y = 0;
    bool in = false;   // pocketed or off the table
};

struct SimResult {
    std::vector<std::vector<float>> frames;  // per frame: x, y of each input ball; -99 when in
    double frameMs = 0;                       // time between two recorded frames
    double durationMs = 0;                    // whole milliseconds
    std::vector<Ball> after;                  // final balls in input order; empty without a cue
};

inline constexpr double simStep = 1.0 / 480;
inline constexpr int maxSteps = 6720;    // 14 s of play
inline constexpr size_t maxBalls = 16;   // a table's balls; longer lists are cut

// An element of a cue direction (or a drawn position): its value, a boolean 0 or 1, anything
// else 0. Infinities (a JSON number too large for a double) also read 0, so no shot turns into
// NaN positions. The power and the balls' positions keep an infinity: the power clamps it to
// full or least power, and a ball at an infinite position is off the table.
double finiteNum(const json::Value& v);

// The balls of a JSON ball list, in order, at most maxBalls; not an array: none.
std::vector<Ball> parseBalls(const json::Value& v);

// Simulates one shot from `balls` with the cue direction (any length) and power, recording a
// frame every `stepsPerFrame` steps (values below 1 count as 1).
SimResult simulate(const std::vector<Ball>& balls, double dirX, double dirY, double power,
                   int stepsPerFrame);

// One console case {"kind":"pool","power","dir","before"}: "ms <duration>" then " in" or
// " x,y" (%.17g) per final ball.
std::string simCheck(const json::Value& c);

}  // namespace game::pool
