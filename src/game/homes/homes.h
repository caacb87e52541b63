// Homes: apartments and shop interiors. The current home and the player's inventory, the room
// model and its shell pictures, the placed furniture and everything derived from it (walk grid,
// seats, pictures, depth-sorted props, lamp lights), the furniture pictures and the drawing
// routines the furniture panels share, and the home messages.
//
//   [SECTION] Pictures   sprite pages, icons, tiles, material chips, home texts
//   [SECTION] Room       the room model and the shell
//   [SECTION] Furniture  placed pieces, sprites, props, depth order, rebuild
//   [SECTION] Home       entering, the current home, the inventory, the messages
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/json.h"
#include "game/homes/decor.h"
#include "interface/layers.h"
#include "interface/panels.h"
#include "network/net.h"
#include "platform/platform.h"
#include "world/map.h"

struct ImDrawList;

namespace game::homes {

// ---------------------------------------------------------------------------------------------
// [SECTION] Pictures
// ---------------------------------------------------------------------------------------------

// One furniture picture page: its texture and decoded pixels; requested while downloading.
struct SpritePage {
    plat::Tex tex;
    world::Picture picture;
    bool requested = false;
};

struct Tile {
    bool picked = false;
    std::string note;
    std::string label;
    std::string finish;
    std::string item;
    int32_t id = 0;  // an owned piece's own id; 0 for a tile of what is offered
};

const json::Value* spriteDef(const std::string& itemId);  // null until the sheet is loaded
void drawIcon(ImDrawList* dl, const std::string& itemId, const std::string& finishId,
              const ui::Rect& r);
int drawTiles(ImDrawList* dl, Sheet& sheet, const std::vector<Tile>& tiles);  // tapped, or -1
void materialChip(ImDrawList* dl, Sheet& sheet, float& x, const std::string& itemId,
                  int32_t count, bool shortOf);
std::string text(const std::string& key);  // "home." + key of the game text, else ""
void releasePictures();  // frees the page and shell textures (shutdown)

// What the bag and the businesses above homes offer its panels (through the composition):
// a thing's name and icon, and the shop look themes (null without them).
std::string thingName(const std::string& id);
void thingIcon(ImDrawList* dl, const std::string& id, const ui::Rect& r);
const json::Value& shopThemes();

// ---------------------------------------------------------------------------------------------
// [SECTION] Room
// ---------------------------------------------------------------------------------------------

const Room& roomModel();   // rebuilt when the home's map changed
void refreshRoom();        // the room again from the map, then the furniture
Wall wallOf(const json::Value& wall);
const json::Value& pick(const json::Value& object, const std::string& key);

// ---------------------------------------------------------------------------------------------
// [SECTION] Furniture
// ---------------------------------------------------------------------------------------------

// One placed piece as the server sent it.
struct Item {
    int32_t id = 0;
    std::string item, finish;
    int32_t x = 0, y = 0, rot = 0;
    bool on = false, kit = false;
};

struct SpritePiece {
    const plat::Tex* tex = nullptr;
    float sx = 0, sy = 0, sw = 0, sh = 0;  // page pixels
    float x = 0, y = 0;                    // map-picture pixels of the top-left corner
    const world::Picture* pixels = nullptr;
    int32_t id = 0;                        // the placed id
};

// Pieces a home keeps, far above any real home: a home's "items" are read up to it and a
// "furni" put of one more new piece is not kept, each with a log line, as every piece is
// tested by each placement check and each rebuild.
inline constexpr size_t kMaxPieces = 1000;
// Pictures the pieces may make, one a sprite of each piece as the library lists it: the
// pieces from the first (in id order) whose sprites would pass the bound are not drawn (no
// pictures, props or light; they still block and seat), with a log line each rebuild.
inline constexpr size_t kMaxPictures = 2000;
// Pictures one piece makes: its first sprites as the library lists them, so that one piece of a
// hostile library cannot take the whole bound and hide every piece after it.
inline constexpr size_t kMaxPiecePictures = 32;

const std::map<int32_t, Item>& placed();
void rebuild();
std::vector<decor::Piece> placedList(int32_t skipId);
std::vector<SpritePiece> spritesOf(const std::string& itemId, const std::string& finishId, bool lit,
                                   int32_t x, int32_t y, int32_t rot);
world::Prop makeProp(const SpritePiece& piece, float cornerU, float cornerV,
                     const json::Value& spriteEntry);
std::vector<world::Prop> depthSort(std::vector<world::Prop> props);
std::vector<world::Cell> cellsOf(const std::string& itemId, world::Cell cell, int32_t rot);
const std::vector<SpritePiece>& flatPictures();  // wall pieces, then rugs
const std::vector<world::Prop>& furnitureProps();
int32_t selectedPiece();
void selectPiece(int32_t id);  // 0: none

// ---------------------------------------------------------------------------------------------
// [SECTION] Home
// ---------------------------------------------------------------------------------------------

void enter(world::Map& map, const json::Value& home);
const json::Value& current();    // null outside homes
const json::Value& inventory();  // the last "inventory" message
bool isShop();
bool isMine();
world::Map* homeMap();           // the map of the current home while it lives, else null
void onFurni(const json::Value& m);
void onHomeLook(const json::Value& m);
// Stores the inventory and reports what moved (core/pending.h): each material that rose
// (materialUp), some material fewer (kCraftAnswer: a craft uses them up) and each piece of
// which there are more (pieceUp).
void onInventory(const json::Value& m);
std::string materialUp(const std::string& id);
std::string pieceUp(const std::string& item);
inline constexpr const char* kCraftAnswer = "craft";
void onHomePets(const json::Value& m);
void signOut();                  // forgets the inventory and music of the citizen who left
void musicTick();                // each frame in town: home video and radio, a late sheet

}  // namespace game::homes
