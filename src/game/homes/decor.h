// Furniture without pictures: the catalogue of the shared document "home" and its look-ups, the
// room model the placement rules test against, and the rules themselves (footprints, walls,
// counters, seats, lights, display points and the walk mask of a furnished room). Pure: nothing
// here draws or changes the game state, so tests and panels call it freely.
//
//   [SECTION] Catalogue   setCatalogue, find*, finishes, kinds, recipes, default views
//   [SECTION] Room        the floor, the cells that stay clear and the two walls
//   [SECTION] Placement   fits, counters, footprints, seats, lights, displays, walk mask
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/json.h"
#include "world/map.h"

namespace game::homes {

// A wall of the room: its length and the spans [a, b) along it where windows and doors are,
// in map units.
struct Wall {
    int32_t length = 0;
    std::vector<std::pair<int32_t, int32_t>> blocked;
};

// What the placement rules test against: floor cells, cells that must stay clear, two walls.
struct Room {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> floor;  // column + row x width, 1 floor
    std::set<int32_t> doors;     // cells that stay clear, column + row x width
    Wall back, end;
};

}  // namespace game::homes

namespace game::decor {

// ---------------------------------------------------------------------------------------------
// [SECTION] Catalogue
// ---------------------------------------------------------------------------------------------

// Seats and display points a furniture entry brings, far above any real piece: the catalogue
// keeps the first of each entry's lists, with one log line when it arrives.
inline constexpr size_t kMaxSeats = 32;
inline constexpr size_t kMaxDisplays = 32;

bool setCatalogue(std::string_view homeDocument);   // true when "furniture" has entries
const json::Value& catalogue();                      // null until set
uint64_t catalogueGeneration();                      // moved on by each setCatalogue
const json::Value* findFurniture(const std::string& id);
const json::Value* findMaterial(const std::string& id);
const std::vector<json::Value>& finishesOf(const json::Value& entry);
const json::Value* findFinish(const json::Value& entry, const std::string& finishId);
bool isWall(const json::Value& entry);
bool isRug(const json::Value& entry);
bool blocksWalking(const json::Value& entry);        // every kind but "wall" and "rug"
std::vector<const json::Value*> allFurniture();
std::map<std::string, int32_t> recipeText(const json::Value& entry, const std::string& finishId);
std::string defaultView(const std::string& layoutId);  // "street" when the layout names none

// ---------------------------------------------------------------------------------------------
// [SECTION] Placement
// ---------------------------------------------------------------------------------------------

// A placed piece as the rules see it.
struct Piece {
    int32_t id = 0;
    std::string item;
    int32_t x = 0, y = 0, rot = 0;
};

struct Seat {
    int32_t approachCol = 0, approachRow = 0;
    int32_t col = 0, row = 0;
    std::string facing;
    std::string use;
    float u = 0, v = 0;  // the sitting point, map units
};

struct Light {
    float u = 0, v = 0, height = 0;
    bool present = false;
};

struct Display {
    float u = 0, v = 0, z = 0;
};

// Sizes over this many cells a side never fit, so no footprint list grows beyond it.
inline constexpr int32_t kMaxPieceCells = 256;

using Verdict = std::optional<std::string>;  // empty: it fits

Verdict fits(const homes::Room& room, const std::vector<Piece>& pieces, const json::Value& entry,
             int32_t x, int32_t y, int32_t rot, int32_t movingId);
Verdict counterRoom(const homes::Room& room, const std::vector<Piece>& pieces,
                    const json::Value& entry, int32_t x, int32_t y, int32_t rot, int32_t movingId);
homes::Room withServedCells(const homes::Room& room, const std::vector<Piece>& pieces,
                            int32_t movingId);
// The shop test: fits against the room with every other counter's customer cells kept clear,
// then the counter's own customer room.
Verdict fitsInShop(const homes::Room& room, const std::vector<Piece>& pieces,
                   const json::Value& entry, int32_t x, int32_t y, int32_t rot, int32_t movingId);

std::pair<int32_t, int32_t> footprintSize(const json::Value& entry, int32_t rot);  // (w, h)
std::vector<world::Cell> footprint(const json::Value& entry, int32_t x, int32_t y, int32_t rot);
std::pair<int32_t, int32_t> wallSpan(const json::Value& entry, int32_t x, int32_t y, int32_t rot);
std::pair<float, float> rotated(const json::Value& entry, int32_t rot, float px, float py);
std::vector<world::Cell> servedCells(const json::Value& entry, int32_t x, int32_t y, int32_t rot);
std::vector<world::Cell> allServedCells(const std::vector<Piece>& pieces, int32_t skipId);
std::vector<Seat> seatsOf(const json::Value& entry, int32_t x, int32_t y, int32_t rot, float u0,
                          float v0);
Light lightOf(const json::Value& entry, int32_t x, int32_t y, int32_t rot, float u0, float v0);
std::vector<Display> displaysOf(const json::Value& entry, int32_t x, int32_t y, int32_t rot,
                                float u0, float v0);
std::vector<Display> allDisplays(const std::vector<Piece>& pieces, float u0, float v0);
world::Grid walkMask(const homes::Room& room, const std::vector<Piece>& pieces);

// The facing of a rotation ("dl", "dr", "ur", "ul") and the cell step it faces.
const char* facingOf(int32_t rot);

}  // namespace game::decor
