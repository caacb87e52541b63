// Walking, facing and place arrival.
//
//   [SECTION] Sending
//   [SECTION] Facing
//   [SECTION] Walking       walkTo, the way round through the map's own doors, arrival watch
//   [SECTION] Goal cells    walkableOnly, guidePath
//   [SECTION] Arrival       spotCell, arrive and its table of places
//   [SECTION] Townsfolk     tapTownsperson and its table of keys
#include "game/town/walk.h"

#include <cmath>
#include <cstdlib>

#include "data/json_write.h"
#include "game/core/helpers.h"
#include "game/core/toasts.h"
#include "game/hud/later.h"
#include "game/state.h"
#include "game/talk/talk.h"
#include "interface/panels.h"
#include "network/net.h"
#include "world/path.h"
#include "world/person.h"

namespace game {

namespace {

constexpr int kWalkSearch = 30000;
constexpr int kGuideSearch = 60000;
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

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// When the goal is cut off, a door of the map that leads back into the same map may join the
// two parts: the nearest door cell from which the door's spawn reaches the goal.
std::optional<world::Cell> doorRound(const world::Grid& grid, world::Cell start, world::Cell goal) {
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
            const size_t n = world::findPath(grid, start, c, kWalkSearch).size();
            if (n > 0 && (!best || n < bestLength)) {
                best = c;
                bestLength = n;
            }
        }
    }
    return best;
}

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

void townSend(const std::string& text) {
    if (townSentCapture)
        townSentCapture->push_back(text);
    else
        send(text);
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
        const double i = std::ceil((t - mine->t0) / mine->msPerCell);
        if (i >= 0 && i < static_cast<double>(mine->path.size())) {
            start = mine->path[static_cast<size_t>(i)];
            startAt = mine->t0 + i * mine->msPerCell;
            joined = true;
        }
    }
    if (!joined) start = mine->cellAt(t);

    const std::optional<world::Cell> goal = world::nearestWalkable(grid, target.col, target.row, 6);
    if (!goal) {
        if (state.tourStage == "store" || state.tourStage == "walk")
            toast(text("tutorial.follow"), 0, 3200);
        return;
    }
    std::vector<world::Cell> path = world::findPath(grid, start, *goal, kWalkSearch);
    if (path.empty()) {
        if (const std::optional<world::Cell> door = doorRound(grid, start, *goal))
            walkTo(*door, false);
        return;
    }

    state.pendingSit = sit ? goal : std::nullopt;
    mine->sit = false;
    state.renderer.tapMarker = {goal->col, goal->row, true, state.now + kMarkerMs};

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
    std::vector<world::Cell> kept;
    if (state.map)
        for (const world::Cell& c : cells)
            if (state.map->walk.walkable(c.col, c.row)) kept.push_back(c);
    state.goalCells = kept;
    state.lastGuideCell.reset();
    state.renderer.highlightCells = kept;
    state.renderer.guideCells = kept;
    state.renderer.pathCells.clear();
}

void guidePath() {
    world::Person* mine = me();
    if (state.goalCells.empty() || !mine || !state.map) return;
    const world::Cell c = mine->cellAt(net::serverNow());
    if (state.lastGuideCell == c) return;
    state.lastGuideCell = c;
    if (inCells(state.goalCells, c)) {
        state.renderer.pathCells.clear();
        return;
    }
    world::Cell target = state.goalCells.front();
    for (const world::Cell& g : state.goalCells)
        if (manhattan(c, g) < manhattan(c, target)) target = g;
    const world::Grid& grid = state.map->walkGrid(state.tourStage, false);
    std::vector<world::Cell> path = world::findPath(grid, c, target, kGuideSearch);
    if (path.size() >= 3)
        state.renderer.pathCells = std::move(path);
    else
        state.renderer.pathCells.clear();
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Arrival
// ---------------------------------------------------------------------------------------------

world::Cell spotCell(const std::string& id, std::optional<world::Cell> reference) {
    const world::Cell ref = reference ? *reference : myPos();
    if (!state.map) return ref;
    std::optional<world::Cell> best;
    for (const world::Cell& c : state.map->interactCells(id)) {
        if (!state.map->walk.walkable(c.col, c.row)) continue;
        if (!best || manhattan(c, ref) < manhattan(*best, ref)) best = c;
    }
    return best ? *best : ref;
}

namespace {

// One row of the place table: the map and spot it matches, and what the arrival does there
// (nothing when its condition fails).
struct Place {
    const char* map;
    const char* spot;
    void (*effect)(const world::Spot&);
};

bool mapIsRiverpark(const std::string& name) {
    return name.size() >= 9 && startsWith(name, "riverpark");
}

const Place kPlaces[] = {
    {"apartments", "desk", [](const world::Spot&) { if (reached("done")) homes::dottie(); }},
    {"petstore", "counter", [](const world::Spot&) { if (state.tourStage != "pets") pets::counter(); }},
    {"central", "jobs",
     [](const world::Spot&) {
         if (reached("jobs") && state.tourStage != "jobs") jobs::openBoard(false, nullptr);
     }},
    {"library", "desk", [](const world::Spot&) { jobs::ruth(); }},
    {"chamber", "desk", [](const world::Spot&) { business::chamber(); }},
    {"shop", "counter", [](const world::Spot&) { business::openPanel(); }},
    {"bank", "teller", [](const world::Spot&) { if (state.tourStage != "bank") bank::tony(); }},
    {"market", "fish", [](const world::Spot&) { fishing::marisol(); }},
    {"arcade", "prizes", [](const world::Spot&) { arcade::benny(); }},
    {"cinema", "concession", [](const world::Spot&) { cinema::rosa(); }},
    {"riverpark*", "rental", [](const world::Spot&) { park::mo(); }},
    {"depot", "tickets", [](const world::Spot&) { train::window(); }},
    {"diner", "bar", [](const world::Spot&) { train::pearl(); }},
    {"halifax-station", "callbox", [](const world::Spot&) { train::callbox(); }},
    {"mayor", "pc", [](const world::Spot&) { staffPage(text("mayor.computer"), ""); }},
    {"arcade", "cab-*", [](const world::Spot& s) { arcade::open(s.id.substr(4), ""); }},
    {"arcade", "skee-*", [](const world::Spot&) { arcade::open("skee", ""); }},
    {"hardware", "counter", [](const world::Spot&) { homes::ken(); }},
};

bool matches(const char* pattern, const std::string& value) {
    const std::string p = pattern;
    if (p == "riverpark*") return mapIsRiverpark(value);
    if (!p.empty() && p.back() == '*') return startsWith(value, p.substr(0, p.size() - 1).c_str());
    return p == value;
}

// By the spot's id alone, on any map the table does not take.
void arriveAnywhere(const world::Spot& spot) {
    const std::string& id = spot.id;
    if (id == "boxes") return goPost("box");
    if (id == "desk" || id == "mailbox") return goPost("write");
    if (id == "wrap") return goPost("wrap");
    if (id == "counter") return counter();
    if (trenton::arrived(spot)) return;
    const std::string key = "spots." + id;
    const json::Value& said = dataAt(key.c_str());
    if (said.kind == json::KindString) toast(said.text, 0, 4500);
}

}  // namespace

void arrive(world::Cell cell) {
    if (jobs::arrived(cell) || homes::clickShopCell(cell)) return;
    if (!state.map) return;
    world::Map& map = *state.map;
    if (state.pendingSit && *state.pendingSit == cell && map.cellInfo(cell)) {
        state.pendingSit.reset();
        townAct("sit");
        return;
    }
    const world::Spot* found = map.spotAt(cell);
    if (!found || panelOpen() || talking()) return;
    const world::Spot spot = *found;  // the features below may rebuild the map's records
    if (places::talk(spot)) return;

    if (spot.id == "shop") {
        if (state.tourStage == "store") {
            walkableOnly({});
            openShop(false, true, nullptr);
        } else if (reached("post")) {
            openShop(false, false, nullptr);
        }
        return;
    }
    if (spot.id == "rules") {
        const bool tour = state.tourStage == "cityhall";
        if (tour) walkableOnly({});
        openRules(tour);
        return;
    }
    for (const Place& p : kPlaces) {
        if (!matches(p.map, map.name) || !matches(p.spot, spot.id)) continue;
        p.effect(spot);
        return;
    }
    if (map.name == "hardware" && homes::workbench(spot.id) != -1) return;
    arriveAnywhere(spot);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Townsfolk
// ---------------------------------------------------------------------------------------------

namespace {

void walkToSpot(const std::string& id, std::optional<world::Cell> from = {}) {
    walkTo(spotCell(id, from), false);
}

// One row of the townsfolk table: the key, its condition (none: always) and its effect.
struct Keeper {
    const char* key;
    bool (*when)();
    void (*effect)(world::Person&);
};

const Keeper kKeepers[] = {
    {"mabel", [] { return reached("post"); }, [](world::Person&) { walkToSpot("counter"); }},
    {"ken", nullptr, [](world::Person&) { walkToSpot("counter"); }},
    {"oriel", [] { return reached("store"); },
     [](world::Person& p) { walkToSpot("shop", p.cellAt(net::serverNow())); }},
    {"dottie", [] { return reached("done"); }, [](world::Person&) { walkToSpot("desk"); }},
    {"pike", [] { return state.jail.has_value(); },
     [](world::Person& p) {
         talkTo(&p, fillAll(texts("police.pike"), {{"name", state.name}}), nullptr);
     }},
    {"rodod", nullptr, [](world::Person&) { walkToSpot("counter"); }},
    {"ruth", nullptr, [](world::Person&) { walkToSpot("desk"); }},
    {"whitaker", nullptr, [](world::Person&) { walkToSpot("desk"); }},
    {"tony", [] { return reached("bank"); }, [](world::Person&) { walkToSpot("teller"); }},
    {"grady", nullptr, [](world::Person&) { bank::officers("grady"); }},
    {"lane", nullptr, [](world::Person&) { bank::officers("lane"); }},
    {"marisol", nullptr, [](world::Person&) { walkToSpot("fish"); }},
    {"gus", nullptr, [](world::Person&) { fishing::gus(); }},
    {"coach", nullptr, [](world::Person&) { hoops::coach(); }},
    {"benny", nullptr, [](world::Person&) { walkToSpot("prizes"); }},
    {"rosa", nullptr, [](world::Person&) { walkToSpot("concession"); }},
    {"mo", nullptr, [](world::Person&) { walkToSpot("rental"); }},
    {"johnny", [] { return state.map && state.map->name == "depot"; },
     [](world::Person&) { walkToSpot("tickets"); }},
    {"johnny", [] { return state.map && state.map->name == "diner"; },
     [](world::Person&) { train::johnnyAboard(); }},
    {"pearl", nullptr, [](world::Person&) { walkToSpot("bar"); }},
};

}  // namespace

bool tapTownsperson(world::Person& figure) {
    if (!figure.lines.empty()) {
        talkTo(&figure, {placed::nextLine(figure)}, nullptr);
        return true;
    }
    if (places::keeper(figure)) return true;
    for (const Keeper& k : kKeepers) {
        if (figure.npcId != k.key || (k.when && !k.when())) continue;
        k.effect(figure);
        return true;
    }
    return false;
}

}  // namespace game
