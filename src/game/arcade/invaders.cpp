/*
 * Runs Invaders: five rows of eight aliens move as one formation, each placed from
 * formationX/formationY plus 14 per column and 11 per row. Each tick moves the cannon by the held
 * flags, moves the one shot and removes the first alien it hits, starts a new wave when none live,
 * steps the formation at an interval that shortens as aliens die, may drop a bomb from the lowest
 * living alien of a drawn column, and moves the bombs, costing a life on a hit. The game ends on
 * time, on losing every life or when the formation reaches y 100.
 */
#include <algorithm>

#include "game/arcade/games.h"

namespace game::arcade::sim {

Invaders::Invaders(uint32_t seed) : Game(seed) { setUpWave(); }

void Invaders::setUpWave() {
    aliens.clear();
    for (int64_t row = 0; row < 5; ++row)
        for (int64_t column = 0; column < 8; ++column) aliens.push_back({row, column, true, 0});
    formationX = 30;
    // Each wave starts 4 lower, up to wave 3: wave 0 at 14, wave 3 and later at 26.
    formationY = 14 + 4 * std::min<int64_t>(wave, 3);
    marchDir = 1;
    stepCounter = 0;
    frame = 0;
    bombs.clear();
    shotActive = false;
}

void Invaders::input(const std::string& action, int64_t a, int64_t) {
    if (over) return;
    // The held flags are kept as 1 or 0 whatever non-zero value is sent.
    if (action == "left") leftHeld = a != 0 ? 1 : 0;
    else if (action == "right") rightHeld = a != 0 ? 1 : 0;
    else if (action == "fire" && !shotActive) {
        shotX = cannonX;
        shotY = 104;
        shotActive = true;
    }
}

void Invaders::tick() {
    if (over) return;
    ++ticks;
    if (ticks >= maxTicks()) {
        over = true;
        return;
    }
    // Holding both directions cancels out; the cannon moves 2 a tick and stays within 8..152.
    cannonX = std::clamp<int64_t>(cannonX + 2 * (rightHeld - leftHeld), 8, 152);

    if (shotActive) {
        shotY -= 4;
        if (shotY < 0) {
            shotActive = false;
        } else {
            for (Alien& a : aliens) {
                if (!a.alive) continue;
                const int64_t ax = alienX(a), ay = alienY(a);
                // The hit box is 5 either side and 4 above and below an alien's centre; the break
                // lets one shot remove at most one alien.
                if (shotX >= ax - 5 && shotX <= ax + 5 && shotY >= ay - 4 && shotY <= ay + 4) {
                    a.alive = false;
                    a.diedAt = ticks;
                    points += a.row == 0 ? 30 : a.row <= 2 ? 20 : 10;
                    shotActive = false;
                    break;
                }
            }
        }
    }

    // Pointers into aliens; setUpWave clears that vector only right before the return below, so
    // they are not used after.
    std::vector<const Alien*> living;
    living.reserve(aliens.size());
    for (const Alien& a : aliens)
        if (a.alive) living.push_back(&a);
    if (living.empty()) {
        wave += 1;
        setUpWave();  // a cleared formation drops no bomb on this tick
        return;
    }

    stepCounter += 1;
    // Fewer living aliens step more often: 40 alive in wave 0 gives 40 / 3 + 2 = 15 ticks, 5 alive
    // in wave 2 gives 1 - 2 + 2 = 1, raised to 2.
    const int64_t interval =
        std::max<int64_t>(2, int64_t(living.size()) / 3 - std::min<int64_t>(wave, 2) + 2);
    if (stepCounter >= interval) {
        stepCounter = 0;
        int64_t leftmost = 160, rightmost = 0;
        for (const Alien* a : living) {
            leftmost = std::min(leftmost, alienX(*a));
            rightmost = std::max(rightmost, alienX(*a));
        }
        // At an edge the formation turns and drops 4 instead of moving sideways on that step.
        if ((marchDir > 0 && rightmost + 8 >= 160) || (marchDir < 0 && leftmost - 8 <= 0)) {
            marchDir = -marchDir;
            formationY += 4;
        } else {
            formationX += 2 * marchDir;
        }
        // frame flips between 0 and 1 on every march step.
        frame ^= 1;
    }

    // The bomb chance grows by 6 per wave; living is not empty here, so columns is never empty and
    // the modulo below is safe.
    if (rem(next(), 1000) < 22 + 6 * wave) {
        std::vector<int64_t> columns;
        for (const Alien* a : living)
            if (std::find(columns.begin(), columns.end(), a->column) == columns.end())
                columns.push_back(a->column);
        const int64_t column = columns[next() % uint32_t(columns.size())];
        const Alien* lowest = nullptr;
        for (const Alien* a : living)
            if (a->column == column && (!lowest || a->row > lowest->row)) lowest = a;
        // The bomb starts 4 below the lowest living alien of the drawn column.
        bombs.push_back({alienX(*lowest), alienY(*lowest) + 4});
    }

    for (Bomb& b : bombs) b.y += 2;
    std::vector<Bomb> kept;
    kept.reserve(bombs.size());
    for (const Bomb& b : bombs) {
        // Bombs past y 120 leave the field.
        if (b.y > 120) continue;
        // A bomb hits within 7 either side of the cannon while between y 104 and 114.
        if (invulnerable == 0 && b.y >= 104 && b.y <= 114 && b.x >= cannonX - 7 &&
            b.x <= cannonX + 7) {
            lives -= 1;
            invulnerable = 70;  // later bombs of this tick pass
            if (lives <= 0) over = true;
            continue;
        }
        kept.push_back(b);
    }
    bombs.swap(kept);
    // The countdown runs after this tick's bomb checks, so a hit keeps the cannon safe for the
    // next 70 ticks.
    if (invulnerable > 0) invulnerable -= 1;

    // Checked against the formation after this tick's march step.
    for (const Alien* a : living)
        if (formationY + 11 * a->row >= 100) over = true;  // the formation has landed
}

}  // namespace game::arcade::sim
