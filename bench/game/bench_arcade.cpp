// Ticks per second of each arcade game on one core, replaying recorded input logs over many
// seeds (the logs are recorded once, before timing, from simple players of each game), beside
// real time: a game runs 60 ticks a second, the floor. "play_s" is the seconds of play replayed
// per second, that is how many times faster than real time the replay runs; the goal is 1000 or
// more (60,000 ticks a second) for every game, so a full 2-minute game replays within 0.12 s.
//   build/bench/game/bench_arcade
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "game/arcade/games.h"
#include "game/arcade/sim.h"

namespace {

using namespace game::arcade::sim;

// Number of recorded runs per game; each benchmark iteration replays all of them, and
// ticks_per_game divides by it.
constexpr int kSeeds = 64;

// A 64-bit linear congruential generator: next keeps the top 31 bits of the new state and reduces
// them mod n, so n must be above zero; chance(n) is true when that draw is 0, about once in n
// calls.
struct Rng {
    uint64_t s;
    uint32_t next(uint32_t n) {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return uint32_t(s >> 33) % n;
    }
    bool chance(uint32_t inN) { return next(inN) == 0; }
};

using Give = std::function<void(const std::string&, int64_t, int64_t)>;
using Player = std::function<void(Game&, Rng&, const Give&)>;

// One recorded game: the seed it was made with and every input given, each stamped with the tick
// it was given on.
struct Run {
    uint32_t seed;
    std::vector<Input> inputs;
};

// Plays each seed live with the player, recording what it gives.
std::vector<Run> record(const std::string& name, const Player& player) {
    std::vector<Run> runs;
    // Seeded only from the name's length, so games whose names have equal length (stacker,
    // skybird, pinball) get the same seed sequence.
    Rng r{uint64_t(name.size()) * 7919u};
    for (int i = 0; i < kSeeds; ++i) {
        // A draw below 2^31 doubled plus a 0 or 1 covers the full 32-bit range; the same generator
        // then feeds the player, so its choices also shape later seeds.
        Run run{uint32_t(r.next(1u << 31)) * 2u + r.next(2), {}};
        auto g = make(name, run.seed);
        // Stamps the input with the current tick before applying it, so replay can give it again
        // at the same point before that tick runs.
        auto give = [&](const std::string& action, int64_t a, int64_t b) {
            run.inputs.push_back({g->ticks, action, a, b});
            g->input(action, a, b);
        };
        // Recording stops at game over or at maxTicks, whichever comes first.
        while (!g->over && g->ticks < g->maxTicks()) {
            player(*g, r, give);
            g->tick();
        }
        runs.push_back(std::move(run));
    }
    return runs;
}

void stacker(Game& game, Rng& r, const Give& give) {
    auto& g = static_cast<Stacker&>(game);
    // Presses with a one-in-three chance each tick, only before any row exists or while pos lines
    // up with the last row's left edge.
    if ((g.rows.empty() || g.pos == g.rows.back().left) && r.chance(3)) give("press", 0, 0);
}

void chomp(Game& game, Rng& r, const Give& give) {
    auto& g = static_cast<Chomp&>(game);
    for (int64_t i = 0; i < 9; ++i)
        if (g.holes[size_t(i)].kind != 0 && r.chance(12)) give("tap", i, 0);
}

void skybird(Game& game, Rng& r, const Give& give) {
    auto& g = static_cast<Skybird&>(game);
    int64_t gapTop = 40;
    for (const auto& p : g.pipes)
        if (p.x + 18 >= 35) {
            gapTop = p.gapTop;
            break;
        }
    // Flaps once y / 100 falls 29 to 33 below the gap top of the nearest pipe not yet passed (40
    // if none); before the start it flaps about once in 100 ticks.
    if (g.started && g.y / 100 >= gapTop + 29 + int64_t(r.next(5))) give("flap", 0, 0);
    if (!g.started && r.chance(100)) give("flap", 0, 0);
}

void eel(Game& game, Rng& r, const Give& give) {
    auto& g = static_cast<Eel&>(game);
    // Steers only on the tick just before the eel moves.
    if (g.counter != g.period - 1) return;
    const int64_t dx[4] = {0, 1, 0, -1}, dy[4] = {-1, 0, 1, 0};
    int64_t best = -1, bestDistance = 1 << 20;
    // Tries the four directions from a random one, e.g. first 2 tries 2, 3, 0, 1; the strict <
    // keeps the earliest of equally close cells.
    for (int64_t k = 0, first = r.next(4); k < 4; ++k) {
        const int64_t d = (first + k) % 4;
        const Eel::Cell c{g.body[0].x + dx[d], g.body[0].y + dy[d]};
        if (reverses(d, g.dir) || c.x < 0 || c.x >= 20 || c.y < 0 || c.y >= 14) continue;
        bool free = true;
        // The last body segment is left out of the check, so stepping onto it counts as free.
        for (size_t i = 0; i + 1 < g.body.size(); ++i) free = free && !(g.body[i] == c);
        const int64_t distance = std::abs(c.x - g.shrimp.x) + std::abs(c.y - g.shrimp.y);
        if (free && distance < bestDistance) {
            best = d;
            bestDistance = distance;
        }
    }
    if (best >= 0) give("dir", best, 0);
}

void bricks(Game& game, Rng& r, const Give& give) {
    auto& g = static_cast<Bricks&>(game);
    // Re-aims only when the target is more than 4 off the ball's x / 100, to a point up to 4
    // either side.
    if (g.inPlay && std::abs(g.target - g.ballX / 100) > 4)
        give("x", g.ballX / 100 + int64_t(r.next(9)) - 4, 0);
    if (!g.inPlay && r.chance(30)) give("launch", 0, 0);
}

void invaders(Game& game, Rng& r, const Give& give) {
    auto& g = static_cast<Invaders&>(game);
    int64_t x = 80;
    // Each alive alien overwrites the aim, stopping with chance one in four, so the aim usually
    // lands on one of the first few alive.
    for (const auto& a : g.aliens)
        if (a.alive) {
            x = g.alienX(a) + 2 * g.marchDir;
            if (r.chance(4)) break;
        }
    // A low bomb within 10 of the cannon overrides the aim with a point 12 away from it.
    for (const auto& b : g.bombs)
        if (b.y > 70 && std::abs(b.x - g.cannonX) <= 10) {
            x = g.cannonX + (b.x <= g.cannonX ? 12 : -12);
            break;
        }
    // Holds a direction only when more than 1 off the aim, and gives left or right only when that
    // held state changes.
    const int64_t left = g.cannonX > x + 1, right = g.cannonX < x - 1;
    if (left != g.leftHeld) give("left", left, 0);
    if (right != g.rightHeld) give("right", right, 0);
    if (!g.shotActive && std::abs(g.cannonX - x) <= 2) give("fire", 0, 0);
}

void skee(Game& game, Rng& r, const Give& give) {
    auto& g = static_cast<Skee&>(game);
    if (g.cooldown == 0 && r.chance(40)) give("roll", int64_t(r.next(101)) - 50, r.next(101));
}

void pinball(Game& game, Rng& r, const Give& give) {
    auto& g = static_cast<Pinball&>(game);
    if (g.ball && g.ball->onPlunger) {
        if (r.chance(30)) give("plunge", r.next(101), 0);
        return;
    }
    // Flippers react only to a falling ball below 12600; for x from 4500 to 4699 both are held.
    const bool low = g.ball && g.ball->y > 12600 && g.ball->vy > 0;
    const int64_t left = low && g.ball->x < 4700, right = low && g.ball->x >= 4500;
    if (left != g.leftHeld) give("left", left, 0);
    if (right != g.rightHeld) give("right", right, 0);
}

void replayAll(benchmark::State& state, const std::string& name, const Player& player) {
    // Recorded once before the timing loop, so only replays are timed.
    const std::vector<Run> runs = record(name, player);
    int64_t ticks = 0;
    for (auto _ : state) {
        for (const Run& run : runs) {
            auto g = make(name, run.seed);
            replay(*g, run.inputs);
            ticks += g->ticks;
            benchmark::DoNotOptimize(g->score());
        }
    }
    // kIsRate divides by elapsed time, giving ticks per second; play_s divides that by 60.
    state.counters["ticks"] = benchmark::Counter(double(ticks), benchmark::Counter::kIsRate);
    // Real time is 60 ticks a second: the floor every replay must stay far above.
    state.counters["play_s"] =
        benchmark::Counter(double(ticks) / 60.0, benchmark::Counter::kIsRate);
    // Average ticks per game across every iteration's 64 replays.
    state.counters["ticks_per_game"] = double(ticks) / double(state.iterations() * kSeeds);
}

}  // namespace

BENCHMARK_CAPTURE(replayAll, stacker, "stacker", stacker)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(replayAll, chomp, "chomp", chomp)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(replayAll, skybird, "skybird", skybird)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(replayAll, eel, "eel", eel)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(replayAll, bricks, "bricks", bricks)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(replayAll, invaders, "invaders", invaders)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(replayAll, skee, "skee", skee)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(replayAll, pinball, "pinball", pinball)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
