// The bag: item names and icons that every item list shares, the worn bag and how the
// inventory's materials are cut into its cells, and the "bag" sheet. Item ids come in three
// forms: "good:" + a shop good's id, "fish:" + a catch's id, anything else a material. Pure
// look-ups over the shared documents and sprite sheets; UI thread only.
//
// The shell's entry points (open, wornBag, itemName, drawIcon) are declared at the end of this
// header, and game/features.cpp plugs them in; the rest is what the bag files share and what
// tests read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/json.h"
#include "data/look.h"
#include "interface/panels.h"

struct ImDrawList;

namespace game::bag {

// ---------------------------------------------------------------------------------------------
// Item names and icons (items.cpp)
// ---------------------------------------------------------------------------------------------

// The rest of id after prefix ("good:", "fish:"), or nothing when id does not start with it.
bool hasPrefix(std::string_view id, std::string_view prefix);
std::string dashedKey(std::string id);  // the first ":" written as "-"

// Where an item's icon comes from: the "items" sheet's frame stretched into the rectangle, or
// a good's "work" picture fitted with its proportions kept; none when nothing is known.
struct IconSource {
    enum Kind { None, Items, Work } kind = None;
    const json::Value* frame = nullptr;
};
IconSource iconSource(const std::string& id);
ui::Rect fitted(float fw, float fh, const ui::Rect& r);  // fw x fh scaled into r, centred

// ---------------------------------------------------------------------------------------------
// The bag and its panel (panel.cpp)
// ---------------------------------------------------------------------------------------------

inline constexpr int32_t kStackSize = 50;
inline constexpr size_t kMaxStacks = 2000;  // no server count grows the grid beyond this

struct Stack {
    std::string id;
    int32_t count = 0;  // 1 to 50
};

const data::Item* wornBag(const data::Look& look);  // the "bag" slot's catalogue bag, else null
const data::Look& myLook();  // the player's figure's look, else the state's look
std::vector<Stack> stacks(const json::Value& materials);  // at most kMaxStacks
int gridColumns(float width);  // (width + 8) / 104, at least 1
void drawPanel(ImDrawList* dl, Sheet& s);


// Entry points composed in game/features.cpp and called by other features.
void open();
const data::Item* wornBag();  // the worn look's bag, null without one
std::string itemName(const std::string& id);  // goods, catches, else "bag.things." + id
void drawIcon(ImDrawList* dl, const std::string& id, const ui::Rect& r);

}  // namespace game::bag
