// Living in a home: decorate mode (the held piece, the selection and the decorate bar), the
// things panel and using placed furniture. UI thread only; the server decides every change.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>
#include <optional>
#include <string>

#include "data/json.h"
#include "game/homes/homes.h"
#include "game/core/later.h"
#include "game/hud/later.h"
#include "interface/colours.h"
#include "interface/panels.h"

namespace game::homes {

// The piece being positioned: a floor piece's corner cell, or a wall piece's offset along its
// wall (x on the back wall, rot 0; y on the end wall, rot 1).
struct Held {
    int32_t id = 0;
    std::string item, finish;
    int32_t rot = 0, x = 0, y = 0;
    bool ok = false;
    std::string why;
};

// Decorate mode
bool decorateOn();
const std::optional<Held>& held();
void editHint(int mode);                // -1 toggles, 1 on, anything else off; own home only
void hold(const json::Value& piece);    // {"id", "item", "finish"}
void moveHeld(float x, float y);        // map-picture point
void validate();
void turn();
void sendPlace();
void dropHeld();                        // no held piece, preview hidden, room rebuilt
void resetDecorate();                   // entering a home: off, nothing held or selected
void placedArrived(int32_t id);         // "furni" put that id: the held piece is placed

// Using furniture
const Item* pieceAt(float x, float y, const std::function<bool(const Item&)>& filter);
bool opaqueAt(float x, float y, float sx, float sy, const world::Picture* pixels);
bool usable(const Item& piece);
void walkThen(const Item& piece, std::function<void()> action);
std::optional<world::Cell> pendingTarget();  // the waiting action's cell, if any
void forgetPending();
std::vector<decor::Display> displayPoints();

// Room look and layouts
void sendHomeSet(const std::string& key, const std::string& value);  // {"t":"homeSet",key:"value"}
void layoutChip(const std::string& id, std::string& pending);  // at once, or pending with furniture
void lookRow(ImDrawList* dl, Sheet& s, const json::Value& list, const std::string& current,
             const std::string& key);
void lookTapped(const json::Value& list, const std::string& current, const std::string& key, int index);
void themeRow(ImDrawList* dl, Sheet& s, const json::Value& list);
int themeSelected(const json::Value& list);  // the last theme matching wallpaper and floor, or -1
struct LayoutCards {
    int columns = 1;
    float width = 0, height = 0;  // units
};
LayoutCards layoutCards(float contentWidth);  // two columns only above 480 units
// Where the boxes [x0, y0, x1, y1] go in a w x h frame: scaled to fit and centred; scale 0
// when there is nothing to show.
struct PreviewFrame {
    float left = 0, top = 0, scale = 0, dx = 0, dy = 0;
};
PreviewFrame previewFrame(const std::vector<std::array<float, 4>>& boxes, float w, float h);

// The hardware store
struct Pack {
    int32_t n = 0;
    std::string label;  // "+10 · 40"
    bool enabled = false;
};
struct MaterialRow {
    std::string id, name, subtitle;
    std::vector<Pack> packs;  // 10, 5, 1
};
const std::map<std::string, std::vector<std::string>>& aisleMaterials();
// The catalogue's materials in its order, only those of a non-empty filter, priced for coins.
std::vector<MaterialRow> materialRows(const std::vector<std::string>& filter, int64_t coins);
void buyMaterial(const std::string& id, int32_t n);
void buyRod();
ui::Colour materialColour(const std::string& id);  // 0xCCCCCC when unknown, opaque

// Panels opened from the decorate bar (openMake, openRoom, openMusic: game/hud/later.h)
void openThings();
void openRoom();
std::vector<Tile> thingsTiles();  // the things panel's piece tiles, stockroom first

}  // namespace game::homes
