/*
 * Skee-ball rules. Each roll lands at the aim plus two generator draws of jitter and is scored by
 * skeePoints against two 100-point pockets and five nested rings. input records the roll and
 * starts an 84-tick cooldown, which tick counts down. The game ends once nine rolls are made and
 * the cooldown reaches 0, or at maxTicks.
 */
#include "game/arcade/games.h"

namespace game::arcade::sim {

namespace {

struct Ring { int64_t points, radius; };
constexpr Ring kRings[] = {{50, 6}, {40, 12}, {30, 19}, {20, 27}, {10, 36}};  // inside out
constexpr int64_t kPocketX[] = {-31, 31}, kPocketY = 30;

}  // namespace

int64_t skeePoints(int64_t x, int64_t y, int64_t power) {
    // Power below 26 is a roll too weak to score, and landings beyond 40 either side miss the
    // board.
    if (power < 26 || x < -40 || x > 40) return 0;
    for (int64_t px : kPocketX)
        if ((x - px) * (x - px) + (y - kPocketY) * (y - kPocketY) <= 25) return 100;
    // Rings are tried from the inside out, so the first that holds the point wins: (10, 10) gives
    // 200, above 144 but within 361, so 30.
    for (const Ring& r : kRings)
        if (x * x + y * y <= r.radius * r.radius) return r.points;
    // Outside every ring but inside the board's height still earns 10.
    return y >= -39 && y <= 35 ? 10 : 0;
}

void Skee::input(const std::string& action, int64_t a, int64_t b) {
    if (over || action != "roll" || cooldown > 0 || rolls.size() >= 9) return;
    if (a < -50 || a > 50 || b < 0 || b > 100) return;
    // The draws come only after the input has been validated, so a rejected roll uses none. j1 is
    // 0 to 12 and j2 is 0 to 10; with b = 69 and j2 = 5, y is 5.
    const int64_t j1 = rem(next(), 13);
    const int64_t j2 = rem(next(), 11);
    const int64_t x = a + j1 - 6, y = b + j2 - 69;
    const int64_t p = skeePoints(x, y, b);
    rolls.push_back({ticks, a, b, x, y, p});
    points += p;
    cooldown = 84;
}

void Skee::tick() {
    if (over) return;
    ++ticks;
    if (cooldown > 0) cooldown -= 1;
    if (rolls.size() >= 9 && cooldown == 0) over = true;
    if (ticks >= maxTicks()) over = true;
}

}  // namespace game::arcade::sim
