/*
 * Runs Chomp: tick() advances time, empties each hole whose hideAt has come, and on spawn ticks
 * puts a new creature into a randomly drawn empty hole, while input() turns a "tap" on hole 0..8
 * into points. A tap only sets hitAt and a new hideAt, so the tapped creature stays shown until
 * tick() clears it. The game ends once ticks reach maxTicks().
 */
#include <algorithm>

#include "game/arcade/games.h"

namespace game::arcade::sim {

void Chomp::input(const std::string& action, int64_t a, int64_t) {
    // Taps after the end or outside holes 0..8 are ignored.
    if (over || action != "tap" || a < 0 || a > 8) return;
    Hole& h = holes[size_t(a)];
    // An empty hole or a creature already tapped gives nothing, so tapping the same creature twice
    // scores once.
    if (h.kind == 0 || h.hitAt != 0) return;
    h.hitAt = ticks;
    h.hideAt = ticks + 14;  // a tapped creature stays 14 ticks, then the hole empties
    // Kind 3 costs 3 points but never takes the score below zero; golden gives 3, plain 1.
    if (h.kind == 3) points = std::max<int64_t>(0, points - 3);
    else if (h.kind == 2) points += 3;
    else points += 1;
}

void Chomp::tick() {
    if (over) return;
    ++ticks;
    for (Hole& h : holes)
        if (h.kind != 0 && h.hideAt <= ticks) {
            h.kind = 0;
            h.hitAt = 0;
        }
    if (ticks >= nextSpawn) {
        int64_t free[9];
        uint32_t count = 0;
        for (int64_t i = 0; i < 9; ++i)
            if (holes[size_t(i)].kind == 0) free[count++] = i;
        if (count > 0) {
            Hole& h = holes[size_t(free[next() % count])];
            const int64_t roll = rem(next(), 100);
            // Rolls below 8 give golden, 8..17 the kind not to tap, the rest plain.
            h.kind = roll < 8 ? 2 : roll < 18 ? 3 : 1;
            h.shownAt = ticks;
            // A creature's time up shrinks by one tick every 40 ticks from 86, never below 34: at
            // tick 1000 it is 86 - 25 = 61.
            h.hideAt = ticks + std::max<int64_t>(34, 86 - ticks / 40);
            h.hitAt = 0;
        }
        // The next spawn time is drawn even when every hole is full.
        nextSpawn = ticks + rem(next(), 12) + std::max<int64_t>(14, 46 - ticks / 70);
    }
    if (ticks >= maxTicks()) over = true;
}

}  // namespace game::arcade::sim
