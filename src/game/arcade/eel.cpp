#include <algorithm>

#include "game/arcade/games.h"

namespace game::arcade::sim {

namespace {

constexpr int64_t kColumns = 20, kRows = 14;
constexpr int64_t kStepX[4] = {0, 1, 0, -1};  // up, right, down, left
constexpr int64_t kStepY[4] = {-1, 0, 1, 0};

}  // namespace

// A turn is checked against the direction of the last step only, not against a turn asked
// earlier within the same step.
bool reverses(int64_t a, int64_t dir) { return (a + 2) % 4 == dir; }

Eel::Eel(uint32_t seed) : Game(seed) { placeShrimp(); }

void Eel::placeShrimp() {
    bool taken[kRows][kColumns] = {};
    for (const Cell& c : body) taken[c.y][c.x] = true;
    Cell free[kRows * kColumns];
    uint32_t count = 0;
    for (int64_t y = 0; y < kRows; ++y)
        for (int64_t x = 0; x < kColumns; ++x)
            if (!taken[y][x]) free[count++] = {x, y};
    shrimpPresent = count > 0;
    if (shrimpPresent) shrimp = free[next() % count];
}

void Eel::input(const std::string& action, int64_t a, int64_t) {
    if (over || action != "dir" || a < 0 || a > 3 || reverses(a, dir)) return;
    want = a;
}

void Eel::tick() {
    if (over) return;
    ++ticks;
    if (ticks >= maxTicks()) {
        over = true;
        return;
    }
    if (++counter < period) return;
    counter = 0;
    dir = want;
    const Cell head{body[0].x + kStepX[dir], body[0].y + kStepY[dir]};
    const bool eating = shrimpPresent && head == shrimp;
    if (head.x < 0 || head.x >= kColumns || head.y < 0 || head.y >= kRows) {
        over = true;
        return;
    }
    // Without eating the tail leaves its cell on this step, so the head may move into it.
    const size_t keep = eating ? body.size() : body.size() - 1;
    if (std::find(body.begin(), body.begin() + ptrdiff_t(keep), head) != body.begin() + ptrdiff_t(keep)) {
        over = true;
        return;
    }
    body.resize(keep);
    body.insert(body.begin(), head);
    if (eating) {
        points += 1;
        if (points % 4 == 0) period = std::max<int64_t>(4, period - 1);
        placeShrimp();
    }
}

}  // namespace game::arcade::sim
