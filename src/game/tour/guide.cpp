// The tour's figures, the cells it reads from the current map, its fill values and its reports.
//   [SECTION] Guide and guests
//   [SECTION] Cells from the map
//   [SECTION] Texts and reports
#include <algorithm>
#include <cmath>
#include <limits>

#include "data/catalogue.h"
#include "data/json_write.h"
#include "game/state.h"
#include "game/tour/script.h"
#include "game/town/walk.h"
#include "world/path.h"
#include "world/person.h"

namespace game::tutorial {

// ---------------------------------------------------------------------------------------------
// [SECTION] Guide and guests
// ---------------------------------------------------------------------------------------------

namespace {

// Creates and finds the tour's figures, turns map data into cells, and builds the fill values and
// reports the tour sends. The guide lives in state.guide and guests live in state.extras; each is
// built by figureAt at a cell that also becomes its home, and guests are matched by npcId. The
// cell helpers fall back to a default cell, the citizen's position or an empty list when the map
// or its data are missing. The guide's id is -1.
constexpr int32_t kGuideId = -1;
// Guests are numbered down from here by how many extras already exist: the first gets -200, the
// next -201.
constexpr int32_t kFirstGuestId = -200;
constexpr int kFreeRings = 6;

world::Person figureAt(world::Cell cell, const std::string& facing) {
    world::Person p;
    p.npc = true;
    p.map = state.map.get();
    p.setCell(cell);
    p.facing = facing;
    p.homeCell = cell;
    p.homeFacing = facing;
    return p;
}

}  // namespace

void spawnGuide(world::Cell cell, const std::string& facing) {
    world::Person p = figureAt(cell, facing);
    p.id = kGuideId;
    p.name = data::guide.name;
    p.title = data::guide.title;
    p.npcId = "didev";
    p.seeThrough = true;
    p.setLook(data::guide.look);
    state.guide = std::move(p);
}

void addGuest(const std::string& id, world::Cell cell, const std::string& facing) {
    const auto known = data::npcs.find(id);
    // An id missing from the catalogue adds nobody, so later walks and turns of that guest do
    // nothing.
    if (known == data::npcs.end()) return;
    world::Person p = figureAt(cell, facing);
    const size_t count = state.extras.size();
    // Past half the int32 range the id is pinned to the minimum instead of counting further down,
    // so the subtraction cannot overflow.
    p.id = count > static_cast<size_t>(std::numeric_limits<int32_t>::max() / 2)
               ? std::numeric_limits<int32_t>::min()
               : kFirstGuestId - static_cast<int32_t>(count);
    p.name = known->second.name;
    p.title = known->second.title;
    p.npcId = id;
    p.setLook(known->second.look);
    state.extras.push_back(std::move(p));
}

world::Person* findGuest(const std::string& id) {
    for (world::Person& p : state.extras)
        if (p.npcId == id) return &p;
    return nullptr;
}

void dropGuest(const std::string& id) {
    // Removes every figure with that id, not just the first.
    state.extras.remove_if([&](const world::Person& p) { return p.npcId == id; });
}

void turnGuest(const std::string& id, const std::string& facing) {
    if (world::Person* p = findGuest(id)) {
        p->facing = facing;
        // Both the current and the home facing change; an unknown id is ignored.
        p->homeFacing = facing;
    }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Cells from the map
// ---------------------------------------------------------------------------------------------

world::Cell shifted(world::Cell c, int32_t dc, int32_t dr) {
    const auto clamp = [](int64_t v) {
        return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                        std::numeric_limits<int32_t>::max()));
    };
    // Added in 64 bits and clamped, so shifting a cell at the int32 edge saturates: INT32_MAX plus
    // 2 stays INT32_MAX.
    return {clamp(static_cast<int64_t>(c.col) + dc), clamp(static_cast<int64_t>(c.row) + dr)};
}

world::Cell cellFrom(const json::Value& v) {
    // asInt truncates toward zero and saturates; anything but a number gives 0.
    return {v.at(0).asInt(0), v.at(1).asInt(0)};
}

world::Cell guidePoint(const char* name) {
    if (!state.map) return {};
    const json::Value& points = state.map->doc.get("didev");
    // A map without a didev object, or with something other than an object there, gives the
    // default cell.
    if (points.kind != json::KindObject) return {};
    return cellFrom(points.get(name));
}

world::Cell doorCell(const std::string& id) {
    if (state.map)
        if (const world::Door* door = state.map->door(id); door && !door->cells.empty())
            return door->cells.front();
    // A missing map or door, or a door with no cells, falls back to the citizen's own position.
    return myPos();
}

std::vector<world::Cell> doorCells(const std::string& id) {
    if (!state.map) return {};
    const world::Door* door = state.map->door(id);
    return door ? door->cells : std::vector<world::Cell>{};
}

std::vector<world::Cell> spotCells(const char* id) {
    return state.map ? state.map->interactCells(id) : std::vector<world::Cell>{};
}

world::Cell searchable(world::Cell c) {
    // Far outside any grid nothing is found either way; clamping keeps the ring search's
    // arithmetic inside the integer range.
    constexpr int32_t kFar = 1 << 24;
    return {std::clamp(c.col, -kFar, kFar), std::clamp(c.row, -kFar, kFar)};
}

world::Cell freeCellNear(int32_t col, int32_t row, world::Cell fallback) {
    if (!state.map) return fallback;
    const world::Cell c = searchable({col, row});
    // Searches the map's walk grid, not a stage grid, up to kFreeRings rings out.
    return world::nearestWalkable(state.map->walk, c.col, c.row, kFreeRings).value_or(fallback);
}

world::Cell besideDoor() {
    const world::Cell door =
        state.map ? cellFrom(state.map->doc.get("spawns").get("door")) : world::Cell{};
    // Two columns on and one row back from the door spawn; without a map this is just (2, -1).
    return shifted(door, 2, -1);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Texts and reports
// ---------------------------------------------------------------------------------------------

TextMap fillValues() {
    return {{"name", state.name},
            {"box", std::to_string(state.box)},
            {"apt", std::to_string(static_cast<int64_t>(state.myId) + 200)}};
}

std::vector<std::string> filledTexts(const char* key) { return fillAll(texts(key), fillValues()); }

void report(const std::string& step) {
    std::string m;
    json::addString(m, "t", "tutorial");
    json::addString(m, "step", step);
    // Sends one message with t set to tutorial and step set to the given name.
    townSend(json::wrapObject(m));
}

void reportShopped() {
    // Counts only while the tour stage is store.
    if (state.tourStage == "store") report("shopped");
}

void reportSigned() {
    // Sets the script's flag first; postInCityhall consumes it for the guide's farewell.
    setSigned();
    report("signed");
}

}  // namespace game::tutorial
