// Paths per second on the town centre of the fixture town (the largest fixture map) between
// cells on opposite sides, for the path finder and for a plain breadth-first search.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "data/json.h"
#include "world/map.h"
#include "world/path.h"

namespace {

// Builds the fixture maps once per process in a folder named by the process id, parses the town
// centre and deletes the folder again; a failed script or a map with no columns aborts the whole
// run, so both benchmarks search the same walk grid.
const world::Grid& townGrid() {
    static world::Map map;
    static const bool loaded = [] {
        const std::string folder = "/tmp/tc-bench-maps-" + std::to_string(getpid());
        const std::string cmd = "python3 " TC_SOURCE_DIR "/tests/server/fixtures/make_maps.py " + folder;
        if (std::system(cmd.c_str()) != 0) std::abort();
        std::ifstream f(folder + "/assets/maps/central.json");
        std::stringstream text;
        text << f.rdbuf();
        std::system(("rm -rf " + folder).c_str());
        map.parse(json::parse(text.str()));
        return map.cols > 0;
    }();
    if (!loaded) std::abort();
    return map.walk;
}

// Both benchmarks use the same two end cells, so their cells counters can be compared directly.
const world::Cell kFrom{1, 1};
const world::Cell kTo{94, 94};

// Breadth-first search with a parent per cell: the floor a grid path search can hope for.
std::vector<world::Cell> bfs(const world::Grid& g, world::Cell from, world::Cell to) {
    // A parent of -1 marks a cell not yet reached. The start is its own parent, which ends the
    // walk back. Each cell is queued at most once, so reserving every cell keeps the queue from
    // growing, and a head index stands in for pops.
    const int32_t n = g.w * g.h;
    std::vector<int32_t> parent(n, -1);
    std::vector<int32_t> queue;
    queue.reserve(n);
    const int32_t start = from.col + from.row * g.w, goal = to.col + to.row * g.w;
    parent[start] = start;
    queue.push_back(start);
    for (size_t head = 0; head < queue.size(); ++head) {
        const int32_t k = queue[head];
        if (k == goal) break;
        const int32_t c = k % g.w, r = k / g.w;
        const int32_t nc[4] = {c + 1, c - 1, c, c}, nr[4] = {r, r, r + 1, r - 1};
        for (int i = 0; i < 4; ++i) {
            if (!g.walkable(nc[i], nr[i])) continue;
            const int32_t nk = nc[i] + nr[i] * g.w;
            if (parent[nk] >= 0) continue;
            parent[nk] = k;
            queue.push_back(nk);
        }
    }
    std::vector<world::Cell> path;
    // An unreachable goal gives an empty path. Otherwise both ends are included: from (1,1) to
    // (3,1) along an open row, the walk back pushes (3,1) and (2,1), then from, and reversing
    // gives (1,1),(2,1),(3,1).
    if (parent[goal] < 0) return path;
    for (int32_t k = goal; k != start; k = parent[k]) path.push_back({k % g.w, k / g.w});
    path.push_back(from);
    return {path.rbegin(), path.rend()};
}

void findPath(benchmark::State& state) {
    const world::Grid& g = townGrid();
    size_t cells = 0;
    for (auto _ : state) {
        auto path = world::findPath(g, kFrom, kTo, 60000);
        // Only the last path's length is kept; it is the same each time, and zero marks the run as
        // failed below.
        cells = path.size();
        benchmark::DoNotOptimize(path.data());
    }
    if (cells == 0) state.SkipWithError("no path");
    state.counters["cells"] = static_cast<double>(cells);
    // One item per search, so items per second reads as paths per second.
    state.SetItemsProcessed(state.iterations());
}

void breadthFirst(benchmark::State& state) {
    const world::Grid& g = townGrid();
    size_t cells = 0;
    for (auto _ : state) {
        auto path = bfs(g, kFrom, kTo);
        cells = path.size();
        benchmark::DoNotOptimize(path.data());
    }
    state.counters["cells"] = static_cast<double>(cells);
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(findPath);
BENCHMARK(breadthFirst);
BENCHMARK_MAIN();
