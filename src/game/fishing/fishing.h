// Fishing at the spots a map marks and selling the catch at the market: who has a line in the
// water and where the bobber lies, the bite windows the server reports, the cast and reel
// button, the rod, line, bobber and leaping catches drawn in the world, Marisol's counter with
// its sell panel, and Gus's greeting. The server decides every bite and catch. UI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "avatar/avatar.h"
#include "data/json.h"
#include "data/look.h"

struct ImDrawList;
namespace render {
class Renderer;
struct Scene;
}  // namespace render
namespace world {
struct Map;
}

namespace game::fishing {

// ---------------------------------------------------------------------------------------------
// Spots and bites
// ---------------------------------------------------------------------------------------------

struct Fisher {  // one citizen with a line in the water
    float bobberU = 0, bobberV = 0;  // map units
    bool bite = false;
    double biteAt = 0, biteUntil = 0;  // server clock ms
};
struct Catch {  // one fish flying to its fisher
    int32_t id = 0;
    std::string fish;
    float fromU = 0, fromV = 0;
    double start = 0;  // frame clock ms
};

const json::Value& doc();                    // the "fishing" document
std::string text(const std::string& key);    // the game text "fishing." + key, else ""
const json::Value* findFish(const std::string& id);  // the first "fish" entry with that id
std::map<int32_t, Fisher>& fishers();        // by citizen id
std::vector<Catch>& catches();               // in arrival order; pruned by the drawing

void enter(world::Map* map, const json::Value& msg);  // a place was entered
bool canFish(double now);                    // the player stands still on a spot
bool goldAt(const Fisher& f, double now);    // the reel button is gold at server time now
void hud(double now);                        // the cast or reel button
void tap();                                  // the button: reel with a line out, else cast

void onFishing(const json::Value& msg);
void onBite(const json::Value& msg);
void onCaught(const json::Value& msg);
void onStop(const json::Value& msg);
void gus();

// ---------------------------------------------------------------------------------------------
// Overlay
// ---------------------------------------------------------------------------------------------

void draw(ImDrawList* dl, render::Renderer& r, render::Scene& scene);
const avatar::HandPoints& handPoints(const data::Look& look);  // cached by look, at most 64
void pruneCatches(double now);               // drops catches 2100 ms old or older

// ---------------------------------------------------------------------------------------------
// Fish market
// ---------------------------------------------------------------------------------------------

struct SellRow {  // one kind of fish the player can sell
    std::string key;  // the inventory key, "fish:" + id
    int64_t count = 0;
    json::Value def;  // its "fish" entry
};

std::vector<SellRow> sellList();              // the inventory's fish with a definition
int64_t price(const json::Value& def);        // "price" truncated; 0 when not a number
bool isJunk(const json::Value& def);
int64_t sellTotal(const std::vector<SellRow>& rows);  // price x count of the non-junk fish
std::string rowTitle(const SellRow& row);     // "3 × Trout   45", junk "—"
std::string soldText(const json::Value& msg); // the report of a "fishSold"; may be empty

void marisol();                              // her counter's menu
void openSell();                             // the sell panel
void howTo();                                // how selling works
void onSold(const json::Value& msg);

}  // namespace game::fishing
