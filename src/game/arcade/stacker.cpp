#include <algorithm>
#include <cmath>

#include "game/arcade/games.h"

namespace game::arcade::sim {

void Stacker::tick() {
    if (over) return;
    ++counter;
    ++ticks;
    if (counter < period) return;
    counter = 0;
    // The block turns at the edge and moves on the same step, never resting there.
    if (pos + dir < 0 || pos + dir + width > 7) dir = -dir;
    pos += dir;
}

void Stacker::input(const std::string& action, int64_t, int64_t) {
    if (over || action != "press") return;
    int64_t lo = pos, hi = pos + width;
    if (!rows.empty()) {
        lo = std::max(pos, rows.back().left);
        hi = std::min(pos + width, rows.back().left + rows.back().width);
    }
    for (int64_t c = pos; c < pos + width; ++c)
        if (c < lo || c >= hi) fallen.push_back({c, int64_t(rows.size()), ticks});
    if (hi <= lo) {
        over = true;
        return;
    }
    rows.push_back({lo, hi - lo});
    const int64_t n = int64_t(rows.size());
    if (n >= 15) {
        won = true;
        over = true;
        return;
    }
    const int64_t cap = n < 5 ? 3 : n < 10 ? 2 : 1;
    width = std::min(cap, hi - lo);
    if (n % 2 == 1) {
        pos = 7 - width;
        dir = -1;
    } else {
        pos = 0;
        dir = 1;
    }
    // The speed-up is computed in double precision, as the server does.
    period = std::max<int64_t>(2, 10 - int64_t(std::floor(double(n) * 0.6)));
    counter = 0;
}

}  // namespace game::arcade::sim
