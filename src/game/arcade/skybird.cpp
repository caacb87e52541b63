/*
 * A bird falling through scrolling pipes. Height is kept in hundredths of a row. A flap sets the
 * speed. Each tick applies gravity, spawns a pipe every 92 ticks with a random gap, moves the
 * pipes one column left and scores each one the bird passes. The game ends on touching the ground
 * or a pipe, or at maxTicks.
 */
#include <algorithm>

#include "game/arcade/games.h"

namespace game::arcade::sim {

void Skybird::input(const std::string& action, int64_t, int64_t) {
    if (over || action != "flap") return;
    started = true;
    vy = -300;  // a flap replaces the speed
}

void Skybird::tick() {
    if (over) return;
    ++ticks;
    if (ticks >= maxTicks()) {
        over = true;
        return;
    }
    // The bird hovers until the first flap or until 180 ticks pass.
    if (!started && ticks < 180) return;  // hovering at the start
    started = true;
    // Gravity adds 18 per tick, up to a fall speed of 520.
    vy = std::min<int64_t>(vy + 18, 520);
    y += vy;
    // A ceiling at row 4, which keeps the bird's top edge on screen.
    if (y < 400) {
        y = 400;
        vy = 0;
    }
    if (--gapTimer <= 0) {
        // The gap's top is drawn from rows 18 to 61, and every gap is 40 rows tall.
        pipes.push_back({178, rem(next(), 44) + 18, false});
        gapTimer = 92;
    }
    for (Pipe& p : pipes) {
        p.x -= 1;
        if (!p.passed && p.x + 18 < 35) {
            p.passed = true;
            points += 1;
        }
    }
    std::erase_if(pipes, [](const Pipe& p) { return p.x + 18 <= -2; });
    // The bird spans 4 rows either side of this centre row, and the ground starts at row 112.
    const int64_t row = floorDiv(y, 100);
    if (row + 4 >= 112) over = true;  // the ground
    // A pipe that overlaps columns 35 to 45 ends the game if any part of the bird lies outside its
    // gap.
    for (const Pipe& p : pipes)
        if (p.x < 45 && p.x + 18 > 35 && (row - 4 < p.gapTop || row + 4 > p.gapTop + 40))
            over = true;
}

}  // namespace game::arcade::sim
