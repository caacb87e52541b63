// The arcade's eight games as deterministic simulations, apart from any drawing.
//
// The server replays every run's input log on its own copy of these rules and scores it, so the
// client and the server agree bit for bit: games keep only signed 64-bit integer state, draw
// only unsigned 32-bit values from their own mulberry32 generator, at fixed points and in a fixed
// order, and run the same fixed order of updates within a tick. The games themselves are in
// games.h; this header is what runners need.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace game::arcade::sim {

// One game. Ticks are 1/60 s; once over is set, input and tick change nothing.
struct Game {
    uint32_t rng = 0;    // generator state, the seed at creation
    int64_t ticks = 0;   // completed ticks
    bool over = false;   // the game has ended

    explicit Game(uint32_t seed) : rng(seed) {}
    virtual ~Game() = default;
    virtual void input(const std::string& action, int64_t a, int64_t b) = 0;
    virtual void tick() = 0;
    virtual int64_t score() const = 0;
    virtual int64_t maxTicks() const = 0;

    uint32_t next();  // one draw of the generator
};

// The game of that exact name ("eel", "invaders", "stacker", "chomp", "skybird", "bricks",
// "skee", "pinball"), ready to play from the seed; null for any other name.
std::unique_ptr<Game> make(const std::string& name, uint32_t seed);

// One mulberry32 step on a 32-bit state: advances it and returns the draw.
uint32_t mulberry32(uint32_t& state);

// draw % n as a signed value, the remainder taken on unsigned 32 bits; n must not be 0.
inline int64_t rem(uint32_t draw, uint32_t n) { return int64_t(draw % n); }

// Division rounding toward minus infinity (C++ '/' truncates toward zero); b > 0.
inline int64_t floorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// The largest r with r * r <= n; 0 for n <= 0.
int64_t isqrt(int64_t n);

// A number truncated toward zero to signed 64 bits, saturated at the limits; NaN gives 0.
int64_t toInt64(double x);

// One logged input: applied before the tick that starts at this tick count.
struct Input {
    int64_t tick = 0;
    std::string action;
    int64_t a = 0, b = 0;
};

// Plays a game to its end from its current state: before each tick every input that is due is
// applied in recording order (an input whose tick lies ahead holds back all later ones); stops
// when the game is over or has run maxTicks ticks.
void replay(Game& game, const std::vector<Input>& inputs);

}  // namespace game::arcade::sim
