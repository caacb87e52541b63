// Room layers: what the server lays over the room the citizen is in (placed things from the
// props and furniture sprite libraries, townsfolk with their own lines, entrances and a terrain of
// ground types and corner heights), turned into the walk mask, the layer props, the height field
// and townsfolk; the terrain drawing, the door under a tap, a townsperson's next line and the
// props drawn under riders.
//
//   [SECTION] Layers     records and the module state of the one room
//   [SECTION] Messages   entering and the four layer messages, the rebuild
//   [SECTION] Reading    blocking, door cells, hit test, lines, ride props, terrain drawing
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/json.h"
#include "network/net.h"
#include "render/render.h"
#include "world/map.h"
#include "world/person.h"

namespace game::placed {

// ---------------------------------------------------------------------------------------------
// [SECTION] Layers
// ---------------------------------------------------------------------------------------------

struct Thing {
    int32_t id = 0;
    std::string lib, item, finish;  // lib "props", anything else the furniture library
    int32_t i = 0, j = 0, rot = 0;  // origin cell and rotation
    bool draft = false;             // being placed: half alpha, never blocks, never hit
};

struct Entrance {
    int32_t id = 0, i = 0, j = 0;
    std::string name;
};

struct Page {
    plat::Tex tex;
    world::Picture pixels;
    bool pending = false;  // a download is under way
    double failedAt = -1;  // frame time of the last failed download, -1: none
};
inline constexpr double kPageRetryMs = 5000;  // a failed page is asked for again after this
// Things one message may place in a room; the rest of a longer list is not read, as every
// prop is drawn each frame and ordered against those its picture overlaps.
inline constexpr size_t kMaxThings = 2000;
// Props the room's things may make, one for each frame a thing shows: the things from the
// first whose frames would pass the bound are left out (not drawn, not blocking, not hit), with
// a log line.
inline constexpr size_t kMaxProps = 2000;
// Frames one thing brings, its first as the library lists them, far above any real prop: one
// library item cannot take the room's whole bound and leave out every thing after it.
inline constexpr size_t kMaxThingFrames = 32;

// One element of a ground pattern: 'q' fills the quad (a, b)-(c, d), else a line; colour 'l'
// is the light colour, else the speck colour. Cell-local coordinates 0..1.
struct Stroke {
    char kind = 0, colour = 0;
    float a = 0, b = 0, c = 0, d = 0;
};

struct TerrainType {
    int32_t colour = 0, speck = 0, light = 0;  // 0xRRGGBB
    bool walk = false;
    bool water = false;  // "group" "Water"
    int32_t grain = 4;   // specks per cell
    std::vector<Stroke> pattern;
};

struct Layers {
    world::Map* map = nullptr;  // not owned; null until a town is entered
    std::string instance;
    std::vector<Thing> things;
    size_t shown = 0;  // the leading things the last rebuild took, within kMaxProps
    std::vector<Entrance> entrances;
    std::vector<world::Cell> npcCells;
    std::vector<uint8_t> savedWalk;  // the walk mask before any layer touched it
    std::map<std::string, std::map<int32_t, Page>> pages;
    int32_t base = -1;                              // ground type of cells without their own
    std::unordered_map<int32_t, int32_t> cells;     // c + r * columns -> ground type
    std::vector<int32_t> heights;                   // (cols + 1) x (rows + 1) corners, or none
    std::vector<TerrainType> types;                 // read once from the "terrain" document
    double cliff = 7;
    uint32_t entry = 0;                             // counts room entries; late pages drop
    uint32_t rebuilds = 0;                          // counts rebuilds; the terrain's drawing cache follows
};

const Layers& layers();  // the room's layers, read-only

// Downloads of sprite pages; tests replace it (an empty function restores the network).
using PageLoader = std::function<void(const std::string& path, const std::string& version,
                                      net::PictureCallback done)>;
void setPageLoader(PageLoader loader);

// ---------------------------------------------------------------------------------------------
// [SECTION] Messages
// ---------------------------------------------------------------------------------------------

void onEnter(world::Map* map, const json::Value& msg);
void forget();  // sign-out: no room, so a late room message finds no map to change
void onPlaced(const json::Value& msg);
void onNpcs(const json::Value& msg);
void onEntrances(const json::Value& msg);
void onTerrain(const json::Value& msg);
void rebuild();

const json::Value* findDef(const std::string& lib, const std::string& item);  // null: none
bool blocks(const Thing& thing);

// ---------------------------------------------------------------------------------------------
// [SECTION] Reading
// ---------------------------------------------------------------------------------------------

std::optional<world::Cell> doorCell(const Thing& thing);
// The door cell of the topmost placed thing under the map-picture point (x, y).
std::optional<world::Cell> hitTest(float x, float y, world::Cell cell, bool needFootprint);
std::string nextLine(world::Person& npc);
// Pictures a ride prop shows under its rider, the first of its frames as the library lists
// them: every rider's are gathered and depth-sorted each frame.
inline constexpr size_t kMaxRideFrames = 4;
void seatProps(std::vector<render::Pic>& pics, const std::vector<world::Person*>& people,
               double now);
void drawLayer(ImDrawList* list, render::Renderer& renderer, render::Scene& scene);

int32_t shade(int32_t colour, float factor);
uint32_t h24(uint32_t e);
// The light factor of cell (c, r): its slope from the corner heights times its grain.
float cellShade(int32_t c, int32_t r);
// The ride prop's sprite turn and depth bias for a facing of a ride definition.
std::pair<int32_t, float> seatTurn(const json::Value& ride, const std::string& facing, int32_t rots);

}  // namespace game::placed
