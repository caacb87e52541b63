// The pool shot simulation on one core, as clients run it inside the "poolShot" handler: the
// break at full power and a soft shot, each reported as how many times faster than the shot's
// own duration it is simulated (the counter "x_realtime", printed as a rate: "3k/s" is 3000
// times real time; real time, 1, is the floor; the goal is at least 1000). Also painting both ball atlases, once per run in the client (goal: under
// 16 ms together).
#include <benchmark/benchmark.h>

#include <vector>

#include "game/pool/pool.h"
#include "game/pool/sim.h"

namespace {

using game::pool::Ball;

std::vector<Ball> rack() {
    static const int order[] = {1, 9, 2, 10, 8, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15};
    std::vector<Ball> balls = {{0, 12, 12, false}};
    int k = 0;
    for (int row = 0; row < 5; ++row)
        for (int i = 0; i <= row; ++i)
            balls.push_back({order[k++], 36 + row * 2.0785, 12 + (i - row / 2.0) * 2.42, false});
    return balls;
}

void shot(benchmark::State& state, double dirX, double dirY, double power) {
    const std::vector<Ball> balls = rack();
    double duration = 0;
    for (auto _ : state) {
        const game::pool::SimResult r = game::pool::simulate(balls, dirX, dirY, power, 4);
        duration = r.durationMs;
        benchmark::DoNotOptimize(r.frames.data());
    }
    // Simulated milliseconds per real millisecond.
    state.counters["x_realtime"] =
        benchmark::Counter(duration / 1000 * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
    state.counters["shot_ms"] = duration;
}

void BM_BreakFullPower(benchmark::State& state) { shot(state, 1, 0.02, 1); }
void BM_SoftShot(benchmark::State& state) { shot(state, 1, 0.3, 0.15); }

void BM_PaintAtlases(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(game::pool::renderAtlas(28, true, true).data());
        benchmark::DoNotOptimize(game::pool::renderAtlas(96, false, false).data());
    }
}

}  // namespace

BENCHMARK(BM_BreakFullPower)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoftShot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintAtlases)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
