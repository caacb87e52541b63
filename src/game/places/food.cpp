// The food counter (the food with its prices here and to go, the day's special one coin cheaper,
// the jukebox button), the special's toast, the diner's jukebox and the pixel-art food icons.
#include <algorithm>
#include <cmath>

#include "data/json_write.h"
#include "game/bag/bag.h"
#include "game/core/helpers.h"
#include "game/town/walk.h"
#include "game/core/toasts.h"
#include "game/places/places.h"
#include "game/state.h"
#include "imgui.h"
#include "interface/steady.h"

namespace game::places {

// ---------------------------------------------------------------------------------------------
// [SECTION] Food counter
// ---------------------------------------------------------------------------------------------

int32_t foodPrice(const std::string& special, const json::Value& item, bool toGo) {
    // The price is read from "go" for to-go and "coins" for here. The day's special costs one
    // less, and the result never drops below 1: a special priced 1 stays 1. The int64 keeps the
    // subtraction from overflowing.
    int64_t price = number(item.get(toGo ? "go" : "coins"));
    if (!special.empty() && item.get("id").str() == special) price -= 1;
    return static_cast<int32_t>(std::max<int64_t>(price, 1));
}

namespace {

// This is the special's id from the last place message. It is empty when there is none or before
// any message arrives.
std::string specialId() { return placeState.get("special").str(); }

// Each dish and way has its own pending key, such as "food:burger:go", so a held here-purchase
// does not block the to-go one.
std::string foodKey(const std::string& id, bool toGo) {
    return "food:" + id + (toGo ? ":go" : ":here");
}

}  // namespace

// Each row gets a here button (value 0). Only dishes naming a "good" also get a to-go button
// (value 1). prices is filled alongside buttons, so the same index reaches both.
std::vector<FoodRow> foodRows() {
    const json::Value& place = findPlace(current);
    const std::string special = specialId();
    std::vector<FoodRow> rows;
    for (const json::Value& item : place.get("food").items()) {
        FoodRow row;
        row.id = item.get("id").str();
        row.title = item.get("name").str();
        const json::Value& good = item.get("good");
        const int32_t here = foodPrice(special, item, false);
        // A button is enabled only while its own key is not held and the coins cover its price.
        const bool hereFree = !buyHeld(foodKey(row.id, false));
        row.buttons.push_back(
            {text("here") + " \u00b7 " + coinsText(here), 0, hereFree && state.coins >= here});
        row.prices.push_back(here);
        // The good both offers the to-go choice and picks the bag icon drawn for the row.
        if (good.kind != json::KindNull) {
            row.good = good.str();
            const int32_t go = foodPrice(special, item, true);
            const bool goFree = !buyHeld(foodKey(row.id, true));
            row.buttons.push_back(
                {text("go") + " \u00b7 " + coinsText(go), 1, goFree && state.coins >= go});
            row.prices.push_back(go);
        }
        // The special's row is marked with the place's specialTag text as its subtitle.
        if (!special.empty() && row.id == special)
            row.subtitle = place.get("text").get("specialTag").str();
        rows.push_back(std::move(row));
    }
    return rows;
}

// button is an index into row.buttons, and 1 means to go. An index out of range, a disabled button
// or a purchase already held under that key sends nothing.
void pressFood(const FoodRow& row, int button) {
    if (button < 0 || button >= static_cast<int>(row.buttons.size()) ||
        !row.buttons[static_cast<size_t>(button)].enabled ||
        buyHeld(foodKey(row.id, button == 1)))
        return;
    std::string m;
    json::addString(m, "t", "placeFood");
    json::addString(m, "item", row.id);
    appendBool(m, "go", button == 1);
    const size_t i = static_cast<size_t>(button);
    // The price falls back to 0 only if prices were shorter than buttons, which foodRows does not
    // produce.
    const Price price{i < row.prices.size() ? row.prices[i] : 0};
    hold(buying[foodKey(row.id, button == 1)], [&] { return townSend(json::wrapObject(m)); },
         pricedAt(price));
}

void drawFood(ImDrawList* dl, Sheet& s) {
    const json::Value& place = findPlace(current);
    personRowByName(dl, s, place.get("keeper").str());
    sheetBody(dl, s, place.get("lead").str());
    for (const FoodRow& row : foodRows()) {
        // Copies are taken so the icon lambda captures its strings by value.
        const std::string good = row.good, id = row.id;
        const ui::IdScope item(id);  // its buttons act on this dish
        const int tapped = listRow(dl, s, row.title, row.subtitle, row.buttons,
                                   [good, id](ImDrawList* d, const ui::Rect& r) {
                                       if (!good.empty()) bag::drawIcon(d, "good:" + good, r);
                                       else drawFoodArt(d, id, r);
                                   });
        // A negative result means no button was tapped.
        if (tapped >= 0) pressFood(row, tapped);
    }
    // The button appears only when the place lists a jukebox. open("jukebox") then opens the panel
    // only at ogdiner.
    if (place.get("jukebox").kind != json::KindNull &&
        choiceRow(dl, s, {{text("jukebox"), 1, true}}) == 0)
        open("jukebox");
}

// The toast states the special's here price, computed as in foodPrice. If there is no special, or
// it is not on the menu, the food panel opens instead.
void specialToast() {
    const json::Value& place = findPlace(current);
    const std::string special = specialId();
    for (const json::Value& item : place.get("food").items()) {
        if (special.empty() || item.get("id").str() != special) continue;
        const int64_t coins = std::max<int64_t>(int64_t{number(item.get("coins"))} - 1, 1);
        toast(fill(place.get("text").get("special").str(),
                   {{"item", item.get("name").str()}, {"coins", std::to_string(coins)}}),
              0, 6000);
        return;
    }
    open("food");
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Jukebox
// ---------------------------------------------------------------------------------------------

void drawJukebox(ImDrawList* dl, Sheet& s) {
    // The jukebox is read from ogdiner whatever the current place is. open() shows this panel only
    // there.
    const json::Value& box = findPlace("ogdiner").get("jukebox");
    sheetTitle(dl, s, text("jukebox"));
    sheetBody(dl, s, text("jukeboxLead"));
    const int32_t price = number(box.get("coins"));
    // All songs share one price, so they are enabled or disabled together.
    const bool enabled = state.coins >= price;
    const std::string priceText = coinsText(price);
    int i = 0;
    for (const json::Value& song : box.get("songs").items()) {
        // A tap sends placeJukebox with the song's index in the list, closes the sheet and stops
        // drawing the remaining cards.
        if (optionCard(dl, s, song.str() + " \u00b7 " + priceText, enabled, {})) {
            std::string m;
            json::addString(m, "t", "placeJukebox");
            json::addNumber(m, "song", i);
            townSend(json::wrapObject(m));
            closeSheet();
            return;
        }
        ++i;
    }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Pixel-art food icons
// ---------------------------------------------------------------------------------------------

namespace {

// A rectangle in icon units on a 16 x 16 grid, with its fill colour.
struct ArtRect {
    float x, y, w, h;
    uint32_t rgb;
};
using Art = std::vector<ArtRect>;

// kOutline is painted behind every rectangle; kRim is the base line under plates, glasses and
// mugs.
constexpr uint32_t kOutline = 0x3A2A1E, kRim = 0xB8C0C6;

void plate(Art& a) {
    a.push_back({1, 12, 14, 2, 0xE8ECEF});
    a.push_back({2, 14, 12, 1, kRim});
}

void tallGlass(Art& a, uint32_t drink, uint32_t top) {
    a.push_back({5, 3, 6, 11, 0xCFE6F2});
    a.push_back({6, 5, 4, 8, drink});
    a.push_back({6, 4, 4, 1, top});
    a.push_back({4, 14, 8, 1, kRim});
}

void mug(Art& a, uint32_t drink, const uint32_t* topping) {
    a.push_back({4, 6, 7, 8, 0xF4EFE2});
    a.push_back({11, 8, 2, 3, 0xF4EFE2});
    a.push_back({5, 6, 5, 1, drink});
    if (topping) a.push_back({5, 4, 5, 2, *topping});
    a.push_back({3, 14, 10, 1, kRim});
}

// Rectangles are returned in paint order, so later ones cover earlier ones. An unknown id gets a
// plate with a plain block.
Art artOf(const std::string& id) {
    Art a;
    if (id == "pancakes") {
        plate(a);
        a.insert(a.end(), {{3, 10, 10, 2, 0xD9A05A}, {3, 8, 10, 2, 0xE8B870},
                           {3, 6, 10, 2, 0xD9A05A}, {7, 5, 3, 1, 0xF2E2A0},
                           {4, 7, 2, 5, 0x9A5A20}});
    } else if (id == "biscuit") {
        plate(a);
        a.insert(a.end(), {{3, 9, 10, 3, 0xE8C080}, {2, 7, 12, 2, 0xA8572A},
                           {3, 5, 10, 2, 0xE8C080}});
    } else if (id == "burger") {
        plate(a);
        a.insert(a.end(), {{2, 10, 6, 2, 0xF2C94C}, {9, 6, 6, 6, 0xE8C080},
                           {9, 8, 6, 2, 0x6A3A1E}, {9, 7, 6, 1, 0x4F9A46},
                           {10, 5, 4, 1, 0xE8C080}});
    } else if (id == "grilledcheese") {
        plate(a);
        a.insert(a.end(), {{2, 8, 6, 4, 0xE8B33A}, {2, 9, 6, 1, 0xF2D24A},
                           {9, 8, 5, 4, 0xC0392B}, {9, 8, 5, 1, 0xE05A4A}});
    } else if (id == "milkshake") {
        tallGlass(a, 0x7A4A2A, 0xF4F1EA);
        a.insert(a.end(), {{7, 2, 2, 2, 0xC0392B}, {10, 0, 1, 4, 0xE46FA6}});
    } else if (id == "float") {
        tallGlass(a, 0x6A2E1A, 0xF4EFE2);
        a.push_back({6, 3, 4, 2, 0xF4EFE2});
    } else if (id == "latte") {
        mug(a, 0xC8A070, nullptr);
        a.push_back({6, 6, 3, 1, 0xF4EFE2});
    } else if (id == "cocoa") {
        const uint32_t cream = 0xF4F1EA;
        mug(a, 0x6A3A1E, &cream);
    } else if (id == "cobbler") {
        a.insert(a.end(), {{2, 8, 12, 6, 0xF4EFE2}, {3, 8, 10, 2, 0xE8A050},
                           {4, 7, 3, 1, 0xF4F1EA}, {8, 7, 3, 1, 0xF4F1EA}});
    } else {
        plate(a);
        a.push_back({5, 8, 6, 4, 0xE8C080});
    }
    return a;
}

// Halves go away from zero, as std::round does.
void paint(ImDrawList* dl, const ArtRect& r, float g, float s, float ox, float oy, uint32_t rgb) {
    // g grows the rectangle by g units on each side. With g 0.5 and s 4, a rect at x 3 with w 10
    // starts at ox + 10 and is 44 pixels wide.
    const float left = std::round(ox + (r.x - g) * s), top = std::round(oy + (r.y - g) * s);
    const float w = std::ceil((r.w + 2 * g) * s), h = std::ceil((r.h + 2 * g) * s);
    dl->AddRectFilled({left, top}, {left + w, top + h}, ui::rgb(rgb, 255));
}

}  // namespace

void drawFoodArt(ImDrawList* dl, const std::string& foodId, const ui::Rect& cell) {
    ui::fill(dl, cell, ui::rgb(0xF3EDE0, 255), ui::u(10));
    // The shorter side sets the scale so all 16 units fit: a 64 x 48 cell gives s 3.
    const float s = std::min(cell.x1 - cell.x0, cell.y1 - cell.y0) / 16;
    const Art art = artOf(foodId);
    // Every outline is painted before any fill, so an outline shows only where no fill covers it,
    // around the shape's edge.
    for (const ArtRect& r : art) paint(dl, r, 0.5f, s, cell.x0, cell.y0, kOutline);
    for (const ArtRect& r : art) paint(dl, r, 0, s, cell.x0, cell.y0, r.rgb);
}

}  // namespace game::places
