/*
 * Shared machinery for the deterministic arcade games: the mulberry32 step that Game::next
 * advances on each game's own state, a factory from name to game, integer helpers for square roots
 * and saturating conversion, and the replay loop. replay feeds a game its logged inputs between
 * ticks, so a run depends only on its seed, its input log and the games' tick rules.
 */
#include "game/arcade/sim.h"

#include <cmath>
#include <limits>

#include "game/arcade/games.h"

namespace game::arcade::sim {

// The state moves by the fixed increment before mixing, so it advances the same way whatever the
// output is; the mixing works on a copy, and all arithmetic wraps on unsigned 32 bits.
uint32_t mulberry32(uint32_t& state) {
    state += 0x6D2B79F5u;
    uint32_t t = state;
    t = (t ^ (t >> 15)) * (t | 1u);
    t ^= t + (t ^ (t >> 7)) * (t | 61u);
    return t ^ (t >> 14);
}

uint32_t Game::next() { return mulberry32(rng); }

// Names match exactly and are case-sensitive; the seed becomes the new game's generator state.
std::unique_ptr<Game> make(const std::string& name, uint32_t seed) {
    if (name == "eel") return std::make_unique<Eel>(seed);
    if (name == "invaders") return std::make_unique<Invaders>(seed);
    if (name == "stacker") return std::make_unique<Stacker>(seed);
    if (name == "chomp") return std::make_unique<Chomp>(seed);
    if (name == "skybird") return std::make_unique<Skybird>(seed);
    if (name == "bricks") return std::make_unique<Bricks>(seed);
    if (name == "skee") return std::make_unique<Skee>(seed);
    if (name == "pinball") return std::make_unique<Pinball>(seed);
    return nullptr;
}

int64_t isqrt(int64_t n) {
    if (n <= 0) return 0;
    // A double holds only 53 bits, so for large n the estimate can be off by one either way, and
    // the two loops correct it; for n = 26 the estimate 5 passes both checks, since 25 <= 26 < 36.
    int64_t r = int64_t(std::sqrt(double(n)));
    while (r * r > n) --r;
    while ((r + 1) * (r + 1) <= n) ++r;
    return r;
}

int64_t toInt64(double x) {
    // NaN fails both comparisons below and would otherwise reach the cast, so it is answered
    // first.
    if (std::isnan(x)) return 0;
    // 2^63 is exact in a double; anything at or beyond either end saturates, since converting
    // such a value to an integer is undefined.
    constexpr double limit = 9223372036854775808.0;
    if (x >= limit) return std::numeric_limits<int64_t>::max();
    if (x <= -limit) return std::numeric_limits<int64_t>::min();
    return int64_t(x);
}

void replay(Game& game, const std::vector<Input>& inputs) {
    size_t next = 0;
    // maxTicks is checked on every pass, so a game that never sets over still stops.
    while (!game.over && game.ticks < game.maxTicks()) {
        // Every input due at or before the current count goes in before this tick, so one with
        // tick 0 or below is applied before the first tick.
        while (next < inputs.size() && inputs[next].tick <= game.ticks) {
            const Input& in = inputs[next++];
            game.input(in.action, in.a, in.b);
        }
        game.tick();
    }
}

}  // namespace game::arcade::sim
