// A* over (cell, entering direction) states, so that turns can cost more than straight steps.
#include <algorithm>
#include <cstdlib>
#include <limits>

#include "world/path.h"

namespace world {
namespace {

constexpr int32_t kDc[4] = {1, -1, 0, 0};
constexpr int32_t kDr[4] = {0, 0, 1, -1};
constexpr int32_t kNone = 4;  // the start state's entering direction

struct Entry {
    int32_t state, g, f, h;
    int64_t seq;
};

// Heap order: smallest f, then smallest h, then the earlier push.
struct Later {
    bool operator()(const Entry& a, const Entry& b) const {
        if (a.f != b.f) return a.f > b.f;
        if (a.h != b.h) return a.h > b.h;
        return a.seq > b.seq;
    }
};

// Per-thread scratch reused across searches: an entry counts only when its stamp is this
// search's, so a search costs what it visits rather than the size of the map. It is sized to
// the grid searched, so a large map's arrays go with the map instead of staying for the run.
struct Scratch {
    std::vector<uint32_t> stamp;
    std::vector<int32_t> best;
    std::vector<int32_t> from;
    std::vector<Entry> heap;
    uint32_t search = 0;

    void begin(size_t states) {
        if (stamp.size() != states) {
            std::vector<uint32_t>(states, 0).swap(stamp);
            std::vector<int32_t>(states).swap(best);
            std::vector<int32_t>(states).swap(from);
            std::vector<Entry>().swap(heap);
            search = 0;
        }
        if (++search == 0) {  // wrapped: old stamps could collide
            std::fill(stamp.begin(), stamp.end(), 0);
            search = 1;
        }
        heap.clear();
    }
    bool seen(int32_t s) const { return stamp[s] == search; }
};

}  // namespace

bool Grid::walkable(int32_t col, int32_t row) const {
    if (col < 0 || row < 0 || col >= w || row >= h) return false;
    const size_t k = static_cast<size_t>(col) + static_cast<size_t>(row) * w;
    return k < cells.size() && cells[k] == 1;
}

std::vector<Cell> findPath(const Grid& grid, Cell start, Cell goal, int limit) {
    if (!grid.walkable(start.col, start.row) || !grid.walkable(goal.col, goal.row)) return {};
    if (start == goal) return {start};

    // Search states (cell, entering direction) are numbered in int32.
    if (int64_t(grid.w) * grid.h * 5 > std::numeric_limits<int32_t>::max()) return {};
    thread_local Scratch sc;
    const int32_t w = grid.w;
    sc.begin(static_cast<size_t>(w) * grid.h * 5);
    auto heuristic = [&](int32_t c, int32_t r) {
        return 16 * (std::abs(goal.row - r) + std::abs(goal.col - c));
    };
    auto record = [&](int32_t s, int32_t g, int32_t prev) {
        sc.stamp[s] = sc.search;
        sc.best[s] = g;
        sc.from[s] = prev;
    };

    int64_t seq = 0;
    const int32_t startState = (start.col + start.row * w) * 5 + kNone;
    record(startState, 0, -1);
    const int32_t h0 = heuristic(start.col, start.row);
    sc.heap.push_back({startState, 0, h0, h0, seq++});

    int expansions = 0;
    while (!sc.heap.empty()) {
        std::pop_heap(sc.heap.begin(), sc.heap.end(), Later{});
        const Entry e = sc.heap.back();
        sc.heap.pop_back();
        if (e.g != sc.best[e.state]) continue;  // stale: a cheaper way was found later

        const int32_t cell = e.state / 5;
        const int32_t dir = e.state % 5;
        const int32_t c = cell % w;
        const int32_t r = cell / w;
        if (c == goal.col && r == goal.row) {
            std::vector<Cell> path;
            for (int32_t s = e.state; s >= 0; s = sc.from[s]) path.push_back({(s / 5) % w, (s / 5) / w});
            std::reverse(path.begin(), path.end());
            return path;
        }
        if (++expansions > limit) return {};

        for (int32_t i = 0; i < 4; ++i) {
            const int32_t nc = c + kDc[i];
            const int32_t nr = r + kDr[i];
            if (!grid.walkable(nc, nr)) continue;
            const int32_t g = e.g + 16 + (dir != kNone && dir != i ? 1 : 0);
            const int32_t ns = (nc + nr * w) * 5 + i;
            if (sc.seen(ns) && g >= sc.best[ns]) continue;
            record(ns, g, e.state);
            const int32_t h = heuristic(nc, nr);
            sc.heap.push_back({ns, g, g + h, h, seq++});
            std::push_heap(sc.heap.begin(), sc.heap.end(), Later{});
        }
    }
    return {};
}

std::optional<Cell> nearestWalkable(const Grid& grid, int32_t col, int32_t row, int radius) {
    if (grid.walkable(col, row)) return Cell{col, row};
    if (grid.w <= 0 || grid.h <= 0) return std::nullopt;
    // In 64 bits, so points near the int limits do not overflow. Rings closer than the grid
    // hold no cell of it, and rings past its farthest cell hold none either: only the rings in
    // between are searched, and only the columns of each ring that lie on the grid, in the
    // order of the full ring.
    const int64_t c0 = col, r0 = row, w = grid.w, h = grid.h;
    const auto gap = [](int64_t x, int64_t size) { return x < 0 ? -x : x >= size ? x - size + 1 : 0; };
    const int64_t nearest = std::max<int64_t>(1, gap(c0, w) + gap(r0, h));
    const int64_t farthest = std::max(std::llabs(c0), std::llabs(c0 - (w - 1))) +
                             std::max(std::llabs(r0), std::llabs(r0 - (h - 1)));
    const int64_t last = std::min<int64_t>(radius, farthest);
    for (int64_t r = nearest; r <= last; ++r) {
        const int64_t j0 = std::max(-r, -c0), j1 = std::min(r, w - 1 - c0);
        for (int64_t j = j0; j <= j1; ++j) {
            const int64_t c = c0 + j;
            const int64_t k = r - std::llabs(j);
            // c lies on the grid; rows off the grid are skipped before narrowing to int32.
            const int64_t down = r0 + k, up = r0 - k;
            const auto open = [&](int64_t y) {
                return y >= 0 && y < h && grid.walkable(static_cast<int32_t>(c), static_cast<int32_t>(y));
            };
            if (open(down)) return Cell{static_cast<int32_t>(c), static_cast<int32_t>(down)};
            if (k != 0 && open(up)) return Cell{static_cast<int32_t>(c), static_cast<int32_t>(up)};
        }
    }
    return std::nullopt;
}

std::string stepFacing(Cell a, Cell b) {
    if (b.col > a.col) return "dr";
    if (b.col < a.col) return "ul";
    if (b.row > a.row) return "dl";
    return "ur";
}

std::optional<std::string> aheadFacing(const std::vector<Cell>& path, size_t index,
                                       const std::string& current) {
    const size_t n = path.size();
    if (n < 2) return std::nullopt;
    const size_t s = n >= 5 ? std::min(index, n - 5) : 0;
    const size_t e = std::min(s + 4, n - 1);
    const int64_t dc = int64_t(path[e].col) - path[s].col;
    const int64_t dr = int64_t(path[e].row) - path[s].row;
    if (dc == 0 && dr == 0) return std::nullopt;
    int64_t forward = 0;
    if (current == "dr") forward = dc;
    else if (current == "ul") forward = -dc;
    else if (current == "dl") forward = dr;
    else if (current == "ur") forward = -dr;
    const int64_t sideways = (current == "dr" || current == "ul") ? dr : dc;
    if (forward > 0 && forward >= std::llabs(sideways)) return current;
    if (std::llabs(dc) < std::llabs(dr)) return dr > 0 ? "dl" : "ur";
    return dc > 0 ? "dr" : "ul";
}

}  // namespace world
