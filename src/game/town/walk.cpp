// Walking, facing and place arrival.
//
//   [SECTION] Sending
//   [SECTION] Facing
//   [SECTION] Walking       walkTo, the way round through the map's own doors, arrival watch
//   [SECTION] Goal cells    walkableOnly, guidePath
//   [SECTION] Arrival       spotCell, arrive (the composed features route it by place and spot)
//   [SECTION] Townsfolk     tapTownsperson (the composed features answer it)
#include "game/town/walk.h"

#include <cmath>
#include <cstdlib>

#include "data/json_write.h"
#include "game/core/helpers.h"
#include "game/core/toasts.h"
#include "game/core/feature.h"
#include "game/state.h"
#include "game/talk/talk.h"
#include "interface/panels.h"
#include "network/net.h"
#include "world/path.h"
#include "world/person.h"

namespace game {

namespace {

// Step limits passed to findPath. The guide line may search twice as far as a walk.
constexpr int kWalkSearch = 30000;
constexpr int kGuideSearch = 60000;
// How long the tap marker shows, counted on the frame clock.
constexpr double kMarkerMs = 700;

// The walk the arrival watch waits on: the end cell of the citizen's current path.
std::optional<world::Cell> walkEnd;

int manhattan(world::Cell a, world::Cell b) {
    return std::abs(a.col - b.col) + std::abs(a.row - b.row);
}

bool inCells(const std::vector<world::Cell>& cells, world::Cell c) {
    for (const world::Cell& x : cells)
        if (x == c) return true;
    return false;
}


// When the goal is cut off, a door of the map that leads back into the same map may join the
// two parts: the nearest door cell from which the door's spawn reaches the goal.
std::optional<world::Cell> doorRound(const world::Grid& grid, world::Cell start, world::Cell goal) {
    // The caller must hold a map. Only doors leading back into this same map count, and only if
    // their spawn has two numbers and can reach the goal. The door cell with the shortest path
    // from start wins; on a tie the first is kept.
    world::Map& map = *state.map;
    const json::Value& spawns = map.doc.get("spawns");
    std::optional<world::Cell> best;
    size_t bestLength = 0;
    for (const world::Door& door : map.doors) {
        if (door.to != map.name) continue;
        const json::Value& at = spawns.get(door.spawn);
        if (at.size() < 2 || at.at(0).kind != json::KindNumber || at.at(1).kind != json::KindNumber)
            continue;
        const world::Cell spawn{at.at(0).asInt(), at.at(1).asInt()};
        if (world::findPath(grid, spawn, goal, kWalkSearch).empty()) continue;
        for (const world::Cell& c : door.cells) {
            // An empty path means the cell is unreachable.
            const size_t n = world::findPath(grid, start, c, kWalkSearch).size();
            if (n > 0 && (!best || n < bestLength)) {
                best = c;
                bestLength = n;
            }
        }
    }
    return best;
}

// Riding speeds up a path only when both of its ends are outdoors. A missing or non-positive
// "speed" means 4.5 cells a second: round(1000/4.5) gives 222 ms a cell.
double msPerCellFor(const world::Person& figure, const std::vector<world::Cell>& path) {
    const double walking = world::kMsPerCell;
    const json::Value* ride = figure.rideKind.empty() ? nullptr : world::rideDef(figure.rideKind);
    if (!ride) return walking;
    const world::Map& map = *state.map;
    auto outdoors = [&](world::Cell c) {
        const auto [u, v] = map.cellCenter(c.col, c.row);
        return map.isOutdoors(u, v);
    };
    if (!outdoors(path.front()) || !outdoors(path.back())) return walking;
    const json::Value& speed = ride->get("speed");
    const double perSecond = speed.kind == json::KindNumber && speed.number > 0 ? speed.number : 4.5;
    return std::round(1000 / perSecond);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] Sending
// ---------------------------------------------------------------------------------------------

std::vector<std::string>* townSentCapture = nullptr;

// When townSentCapture is set, the text is recorded instead of sent and 0 is returned.
uint64_t townSend(const std::string& text) {
    if (!townSentCapture) return send(text);
    townSentCapture->push_back(text);
    return 0;
}

void townAct(const std::string& a) {
    std::string m;
    json::addString(m, "t", "act");
    json::addString(m, "a", a);
    townSend(json::wrapObject(m));
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Facing
// ---------------------------------------------------------------------------------------------

std::string facing(world::Cell from, world::Cell to) {
    // Ties go to the column axis. For example, (0,0) to (3,-3) faces "dr", and (0,0) to (-1,4)
    // faces "dl".
    const int dc = to.col - from.col, dr = to.row - from.row;
    if (std::abs(dc) >= std::abs(dr)) return dc < 0 ? "ul" : "dr";
    return dr < 0 ? "ur" : "dl";
}

void faceMe(world::Person& figure) {
    world::Person* mine = me();
    if (!mine) return;
    const double t = net::serverNow();
    figure.facing = facing(figure.cellAt(t), mine->cellAt(t));
}

// A ride counts only on maps whose kind is "town".
bool ridingInTown() {
    const world::Person* mine = me();
    return mine && !mine->rideKind.empty() && state.map && state.map->kind == "town";
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Walking
// ---------------------------------------------------------------------------------------------

void walkTo(world::Cell target, bool sit) {
    world::Person* mine = me();
    if (!mine || !state.map) return;
    const double t = net::serverNow();
    const world::Grid& grid = state.map->walkGrid(state.tourStage, ridingInTown());

    // A new walk joins the old one at the cell the figure is stepping into.
    world::Cell start;
    double startAt = t;
    bool joined = false;
    if (!mine->path.empty() && mine->msPerCell > 0) {
        // With t0=1000, 250 ms a cell and t=1600, i = ceil(2.4) = 3. The walk starts from path[3]
        // at 1750. An index past the path falls back to the current cell.
        const double i = std::ceil((t - mine->t0) / mine->msPerCell);
        if (i >= 0 && i < static_cast<double>(mine->path.size())) {
            start = mine->path[static_cast<size_t>(i)];
            startAt = mine->t0 + i * mine->msPerCell;
            joined = true;
        }
    }
    if (!joined) start = mine->cellAt(t);

    // The goal is the nearest walkable cell within 6 of the target. If there is none, the tour
    // stages "store" and "walk" show a hint.
    const std::optional<world::Cell> goal = world::nearestWalkable(grid, target.col, target.row, 6);
    if (!goal) {
        if (state.tourStage == "store" || state.tourStage == "walk")
            toast(text("tutorial.follow"), 0, 3200);
        return;
    }
    std::vector<world::Cell> path = world::findPath(grid, start, *goal, kWalkSearch);
    // When the goal is cut off, the walk heads for the door that joins the parts, without sitting.
    if (path.empty()) {
        if (const std::optional<world::Cell> door = doorRound(grid, start, *goal))
            walkTo(*door, false);
        return;
    }

    // The sit is tied to the snapped goal, not to the tapped cell.
    state.pendingSit = sit ? goal : std::nullopt;
    mine->sit = false;
    state.renderer.tapMarker = {goal->col, goal->row, true, state.now + kMarkerMs};

    // A one-cell path means the citizen is already there. It arrives at once and sends no move.
    if (path.size() < 2) {
        mine->setCell(*goal);
        walkEnd.reset();
        arrive(*goal);
        return;
    }
    const double ms = msPerCellFor(*mine, path);
    mine->setPath(path, startAt, t, ms);
    walkEnd = path.back();
    state.myWalk = MyWalk{path, startAt};

    // Only the goal goes to the server, as {"t":"move","c":[col,row]}.
    std::string m;
    json::addString(m, "t", "move");
    json::addKey(m, "c");
    m += "[" + std::to_string(goal->col) + "," + std::to_string(goal->row) + "]";
    townSend(json::wrapObject(m));
}

void watchArrival() {
    world::Person* mine = me();
    if (!mine) {
        walkEnd.reset();
        return;
    }
    // Walks the server starts for the citizen end in an arrival too.
    if (!mine->path.empty()) walkEnd = mine->path.back();
    if (!walkEnd) return;
    const double t = net::serverNow();
    mine->posAt(t);  // folds a finished walk into the figure's cell
    if (!mine->path.empty()) return;
    const world::Cell end = *walkEnd;
    walkEnd.reset();
    // Arrival requires that the final cell equals the awaited end.
    if (mine->cell == end) arrive(end);  // a walk cut short (a sit elsewhere) does not arrive
}

void forgetWalk() {
    state.pendingSit.reset();
    state.myWalk.reset();
    walkEnd.reset();
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Goal cells
// ---------------------------------------------------------------------------------------------

void walkableOnly(const std::vector<world::Cell>& cells) {
    // Cells are filtered by the map's plain walk grid, not the tour or riding grid. Without a map,
    // every goal and highlight is cleared.
    std::vector<world::Cell> kept;
    if (state.map)
        for (const world::Cell& c : cells)
            if (state.map->walk.walkable(c.col, c.row)) kept.push_back(c);
    state.goalCells = kept;
    // Resetting lastGuideCell makes guidePath recompute on its next call.
    state.lastGuideCell.reset();
    state.renderer.highlightCells = kept;
    state.renderer.guideCells = kept;
    state.renderer.pathCells.clear();
}

void guidePath() {
    world::Person* mine = me();
    if (state.goalCells.empty() || !mine || !state.map) return;
    const world::Cell c = mine->cellAt(net::serverNow());
    // Recomputes only when the citizen has changed cell.
    if (state.lastGuideCell == c) return;
    state.lastGuideCell = c;
    if (inCells(state.goalCells, c)) {
        state.renderer.pathCells.clear();
        return;
    }
    // The goal nearest by Manhattan distance is chosen; on a tie the first is kept.
    world::Cell target = state.goalCells.front();
    for (const world::Cell& g : state.goalCells)
        if (manhattan(c, g) < manhattan(c, target)) target = g;
    const world::Grid& grid = state.map->walkGrid(state.tourStage, false);
    std::vector<world::Cell> path = world::findPath(grid, c, target, kGuideSearch);
    // Paths of fewer than three cells draw no guide line.
    if (path.size() >= 3)
        state.renderer.pathCells = std::move(path);
    else
        state.renderer.pathCells.clear();
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Arrival
// ---------------------------------------------------------------------------------------------

world::Cell spotCell(const std::string& id, std::optional<world::Cell> reference) {
    // Picks the walkable interact cell of id nearest the reference, which is the citizen's cell
    // when none is given. If there is none, the reference itself is returned.
    const world::Cell ref = reference ? *reference : myPos();
    if (!state.map) return ref;
    std::optional<world::Cell> best;
    for (const world::Cell& c : state.map->interactCells(id)) {
        if (!state.map->walk.walkable(c.col, c.row)) continue;
        if (!best || manhattan(c, ref) < manhattan(*best, ref)) best = c;
    }
    return best ? *best : ref;
}

void arrive(world::Cell cell) {
    const Composition& features = composition();
    // Any cellArrivals hook that returns true ends the arrival.
    for (auto taken : features.cellArrivals)
        if (taken(cell)) return;
    if (!state.map) return;
    world::Map& map = *state.map;
    // A pending sit fires only on reaching that very cell, and only when it has cellInfo.
    if (state.pendingSit && *state.pendingSit == cell && map.cellInfo(cell)) {
        state.pendingSit.reset();
        townAct("sit");
        return;
    }
    const world::Spot* found = map.spotAt(cell);
    // Spot arrivals are skipped while a panel is open or a talk is running.
    if (!found || panelOpen() || talking()) return;
    const world::Spot spot = *found;  // the features below may rebuild the map's records
    // The features route the arrival by the place and the spot.
    if (features.spotArrival) features.spotArrival(map, spot);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Townsfolk
// ---------------------------------------------------------------------------------------------

bool tapTownsperson(world::Person& figure) {
    const Composition& features = composition();
    // Returns false when no feature answers townsfolk.
    return features.townsperson && features.townsperson(figure);
}

}  // namespace game
