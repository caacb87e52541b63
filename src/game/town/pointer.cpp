/*
 * Turns the pointer over the town into hover, zoom, door hits and walk targets. townPointer
 * records the hovered figure and applies the wheel. A tap is then offered in turn to the features'
 * first hooks, the figure under the pointer, and the world hooks. If none takes it, walkChoice
 * picks a cell for walkTo. walkChoice falls back on doorUnder, which boxes each door's projected
 * cell corners on screen.
 */
#include "game/town/pointer.h"

#include <algorithm>
#include <cstdlib>

#include "game/core/helpers.h"
#include "game/core/feature.h"
#include "game/core/toasts.h"
#include "game/state.h"
#include "game/talk/talk.h"
#include "game/town/town.h"
#include "game/town/walk.h"
#include "interface/input.h"
#include "interface/layers.h"
#include "network/net.h"
#include "world/person.h"

namespace game {

namespace {

// Figures drawn up to this many map units above their cells still count for a building's door.
constexpr float kFrontHeight = 96;

int manhattan(world::Cell a, world::Cell b) {
    return std::abs(a.col - b.col) + std::abs(a.row - b.row);
}

}  // namespace

// The first door whose box holds the point wins. For example, door cells (4,7) and (5,7) with the
// citizen at (8,7) give distances 4 and 3, so (5,7) is returned. On a tie the earlier cell is
// kept.
std::optional<world::Cell> doorUnder(float x, float y) {
    if (!state.map) return std::nullopt;
    const world::Map& map = *state.map;
    const world::Cell mine = myPos();
    for (const world::Door& door : map.doors) {
        if (door.cells.empty()) continue;
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (const world::Cell& c : door.cells) {
            // Bit 0 of k adds a column and bit 1 adds a row, which gives the four corners of the
            // cell.
            for (int k = 0; k < 4; ++k) {
                const float u = map.u0 + static_cast<float>(c.col + (k & 1)) * map.cellSize;
                const float v = map.v0 + static_cast<float>(c.row + (k >> 1)) * map.cellSize;
                const auto [px, py] = world::toScreen(&map, u, v, 0);
                x0 = std::min(x0, px);
                x1 = std::max(x1, px);
                y0 = std::min(y0, py);
                y1 = std::max(y1, py);
            }
        }
        // The box reaches kFrontHeight above its top, so a tap on a figure's drawn body in front
        // of the door still hits it.
        if (x < x0 || x > x1 || y < y0 - kFrontHeight || y > y1) continue;
        world::Cell best = door.cells.front();
        for (const world::Cell& c : door.cells)
            if (manhattan(c, mine) < manhattan(best, mine)) best = c;
        return best;
    }
    return std::nullopt;
}

// The order is: a feature's walkTarget, then the walkable cell itself (sitting if it has
// cellInfo), then a door, then a nearby seat or spot. The last resort is the tapped cell, even
// unwalkable; walkTo snaps it.
std::optional<WalkChoice> walkChoice(float x, float y) {
    if (!state.map) return std::nullopt;
    world::Map& map = *state.map;
    const world::Cell cell = map.screenToCell(x, y);
    const world::Grid& grid = map.walkGrid(state.tourStage, ridingInTown());
    const bool walkable = grid.walkable(cell.col, cell.row);
    if (const auto hit = composition().walkTarget)
        if (const std::optional<world::Cell> target = hit(x, y, cell, walkable))
            return WalkChoice{*target, false};
    if (walkable) return WalkChoice{cell, map.cellInfo(cell) != nullptr};
    if (const std::optional<world::Cell> door = doorUnder(x, y)) return WalkChoice{*door, false};
    // Each radius rescans the whole square. The first hit in row order within the smallest square
    // wins. From (10,10), a spot at (9,11) is found at r=1, ahead of a seat at (12,9).
    for (int r = 0; r <= 3; ++r) {
        for (int dy = -r; dy <= r; ++dy) {
            for (int dx = -r; dx <= r; ++dx) {
                const world::Cell c{cell.col + dx, cell.row + dy};
                if (c.col < 0 || c.row < 0 || c.col >= grid.w || c.row >= grid.h) continue;
                if (map.cellInfo(c)) return WalkChoice{c, true};
                // Spots count only within radius 2, while seats count out to 3.
                if (r <= 2 && map.spotAt(c)) return WalkChoice{c, false};
            }
        }
    }
    return WalkChoice{cell, map.cellInfo(cell) != nullptr};
}

void townPointer(render::Scene& scene) {
    world::Person* mine = me();
    if (!state.map || !mine) return;
    render::Renderer& r = state.renderer;
    const float px = ui::input.pointer[0], py = ui::input.pointer[1];
    // A zoom below 1 counts as 1, which keeps the division defined.
    const float zoom = static_cast<float>(std::max(r.zoom, 1));
    const float mx = (px - r.camX) / zoom, my = (py - r.camY) / zoom;

    if (!ui::input.down) {  // hovering: the pointer rests over the town
        // personAt takes screen coordinates, while the hover hooks and walkChoice take the
        // unzoomed map coordinates.
        const world::Person* under = r.personAt(scene, px, py);
        state.hovered = under ? std::optional<int32_t>(under->id) : std::nullopt;
        // A held piece stays put while the pointer is over the HUD (the decorate bar's buttons).
        for (auto hover : composition().hover) hover(mx, my);
    }
    if (ui::input.wheel > 0) r.zoomBy(1);
    if (ui::input.wheel < 0) r.zoomBy(-1);

    // Hover and zoom still run while talking; only taps are ignored.
    if (talking() || !ui::tappedAnywhere()) return;
    const Composition& features = composition();
    const WorldTap tap{mx, my, px, py, net::serverNow()};
    for (TapHook taken : features.tapsFirst)
        if (taken(tap)) return;
    if (world::Person* figure = r.personAt(scene, px, py))
        if (features.figureTap && features.figureTap(*figure)) return;
    for (TapHook taken : features.worldTaps)
        if (taken(tap)) return;
    if (const std::optional<WalkChoice> choice = walkChoice(mx, my))
        walkTo(choice->cell, choice->sit);
}

}  // namespace game
