// Move generation of the chess and checkers tables on one core: perft leaf nodes per second of
// the standard chess test positions at depth 4 and of the checkers start at depth 8 (the last ply
// counted, not applied), beside the floor: the chess start position's legal moves generated and
// counted over and over. The goal is perft within twice the floor's moves per second.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "game/boards/perft.h"
#include "game/boards/rules.h"

namespace {

const char* const kPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -",
};

void Floor(benchmark::State& state) {
    const auto start = boards_test::fromFen(kPositions[0]);
    int64_t moves = 0;
    for (auto _ : state) {
        const auto list = game::boards::chessMoves(start);
        benchmark::DoNotOptimize(list.data());
        moves += static_cast<int64_t>(list.size());
    }
    state.SetItemsProcessed(moves);
}
BENCHMARK(Floor);

void ChessPerft(benchmark::State& state) {
    const auto position = boards_test::fromFen(kPositions[state.range(0)]);
    int64_t nodes = 0;
    for (auto _ : state) nodes += static_cast<int64_t>(boards_test::perft(position, 4));
    state.SetItemsProcessed(nodes);
}
BENCHMARK(ChessPerft)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

void CheckersPerft(benchmark::State& state) {
    const auto start = boards_test::checkersStart();
    int64_t nodes = 0;
    for (auto _ : state) nodes += static_cast<int64_t>(boards_test::perft(start, 8));
    state.SetItemsProcessed(nodes);
}
BENCHMARK(CheckersPerft)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
