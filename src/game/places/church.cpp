// The church panel (lighting a candle while fewer burn than the limit, signing the guest book
// with one of its fixed lines, reading who signed) and the candles' flames in the church.
#include <algorithm>
#include <cmath>

#include "data/json_write.h"
#include "game/core/helpers.h"
#include "game/town/walk.h"
#include "game/places/places.h"
#include "game/state.h"
#include "imgui.h"
#include "interface/input.h"
#include "render/render.h"
#include "world/map.h"

namespace game::places {

// ---------------------------------------------------------------------------------------------
// [SECTION] Church panel
// ---------------------------------------------------------------------------------------------

int litCandles() { return number(placeState.get("candles")); }

// Builds the panel's contents without drawing anything. With bookOnly the candle members keep
// their ChurchView defaults, so drawChurch shows only the book.
ChurchView churchView(bool bookOnly) {
    const json::Value& church = findPlace("church");
    ChurchView v;
    if (!bookOnly) {
        const int32_t lit = litCandles();
        // number() returns its fallback for a member that is missing or not a number, so a church
        // record without "candles" yields that value for both price and limit.
        const int32_t price = number(church.get("candles").get("coins"));
        const int32_t max = number(church.get("candles").get("max"));
        v.candle = true;
        v.lead = fill(text("candleLead"), {{"lit", std::to_string(lit)}});
        v.candlePrice = price;
        v.candleLabel = text("candle") + " \u00b7 " + coinsText(price);
        // The candle button is enabled only while fewer candles burn than the limit, the coins
        // cover the price, and no candle purchase is held in buying. For example, lit 3, max 5,
        // price 2 and coins 1 gives a disabled button.
        v.candleEnabled =
            lit < max && state.coins >= price && !buyHeld("candle");
    }
    const std::vector<std::string> lines = strings(church.get("lines"));
    // Sign lines are offered only after a placeBook reply has arrived and set canSign. Until then
    // bookState is null, and the read part shows the waiting mark instead.
    if (bookState.kind != json::KindNull && bookState.get("canSign").flag()) v.signLines = lines;
    v.bookWaiting = bookState.kind == json::KindNull;
    for (const json::Value& e : bookState.get("entries").items()) {
        const int32_t line = number(e.get("line"));  // a missing line reads 0, as other members do
        const std::string said =
            line >= 0 && static_cast<size_t>(line) < lines.size() ? lines[static_cast<size_t>(line)]
                                                                   : std::string();
        v.entries.push_back(e.get("name").str() + "  " + said);
    }
    return v;
}

// buyHeld is checked again because the view may come from before another tap started a purchase.
// The view's price goes along with the hold.
void pressCandle(const ChurchView& v) {
    if (v.candleEnabled && !buyHeld("candle"))
        hold(buying["candle"], [] { return sendType("placeCandle"); }, pricedAt({v.candlePrice}));
}

// The view is rebuilt on every call from placeState and bookState, so the panel follows the latest
// place and placeBook messages.
void drawChurch(ImDrawList* dl, Sheet& s, bool bookOnly) {
    const ChurchView v = churchView(bookOnly);
    personRowByName(dl, s, "grace");
    if (v.candle) {
        sheetHeading(dl, s, text("candle"));
        sheetBody(dl, s, v.lead);
        // A result of 0 means the only choice given, the candle, was tapped.
        if (choiceRow(dl, s, {{v.candleLabel, 0, v.candleEnabled}}) == 0) pressCandle(v);
    }
    if (!v.signLines.empty()) {
        sheetHeading(dl, s, text("bookSign"));
        sheetNote(dl, s, text("bookLead"));
        for (size_t i = 0; i < v.signLines.size(); ++i) {
            // Tapping a card sends placeSign with that card's index. That is the same index the
            // book entries carry in "line".
            if (!optionCard(dl, s, v.signLines[i], true, {})) continue;
            std::string m;
            json::addString(m, "t", "placeSign");
            json::addNumber(m, "line", static_cast<double>(i));
            townSend(json::wrapObject(m));
        }
    }
    sheetHeading(dl, s, text("bookRead"));
    // There are three cases: no reply yet shows the mark, any entries are listed, and an empty
    // book shows its note.
    if (v.bookWaiting) sheetNote(dl, s, "\u2026");
    else if (!v.entries.empty())
        for (const std::string& e : v.entries) sheetText(dl, s, e, ui::ink, 15);
    else sheetNote(dl, s, text("bookEmpty"));
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Candle flames
// ---------------------------------------------------------------------------------------------

namespace {

// Left and top to the nearest pixel (halves away from zero), width and height rounded up.
void pixelRect(ImDrawList* dl, float x, float y, float w, float h, ui::Colour c) {
    // For example, x 10.5 and w 2.2 give left 11 and right 14.
    const float left = std::round(x), top = std::round(y);
    dl->AddRectFilled({left, top}, {left + std::ceil(w), top + std::ceil(h)}, c);
}

}  // namespace

// Flames are drawn only when both the scene's map and the current place are the church. At most
// ten are shown, however many candles burn.
void draw(ImDrawList* dl, render::Renderer& r, render::Scene& scene) {
    if (!scene.map || scene.map->name != "church" || current != "church") return;
    const int32_t lit = litCandles();
    if (lit <= 0) return;
    const int n = std::min(lit, 10);
    const float z = static_cast<float>(r.zoom);
    const double t = scene.now;
    for (int i = 0; i < n; ++i) {
        // Candles sit in two rows of five, 3 map units apart. Candle 7 (i = 7) is at u 140.6, v
        // 45.6.
        const float u = 134.6f + 3.0f * static_cast<float>(i % 5);
        const float v = 42.6f + 3.0f * static_cast<float>(i / 5);
        const auto [px, py] = world::toScreen(scene.map, u, v, 15);
        // Map-picture coordinates are scaled by the zoom and shifted by the camera to reach screen
        // space.
        const float x = px * z + r.camX, y = py * z + r.camY;
        // Two sines with different periods give a flicker within ±0.65. The index shifts their
        // phase so the candles do not flicker in step.
        const float f = static_cast<float>(0.4 * std::sin(t / 140 + 1.7 * i) +
                                           0.25 * std::sin(t / 67 + i));
        // Two translucent circles form the glow behind the flame, the smaller one brighter.
        dl->AddCircleFilled({x, y - 3 * z}, 10 * z, ui::rgb(0xFFC86E, 40), 20);
        dl->AddCircleFilled({x, y - 3 * z}, 5 * z, ui::rgb(0xFFC86E, 60), 16);
        // Three rectangles are nested from outer to inner, each shorter and brighter. With f 0
        // they stand 5z, 4z and 2z tall above the wick point, and f stretches or shrinks the outer
        // two.
        pixelRect(dl, x - 1.5f * z, y - (f + 5) * z, 3 * z, (f + 5) * z, ui::rgb(0xE8661E, 255));
        pixelRect(dl, x - z, y - (f + 4.4f) * z, 2 * z, (f + 4) * z, ui::rgb(0xFFB02E, 255));
        pixelRect(dl, x - 0.5f * z, y - (f + 2.8f) * z, z, 2 * z, ui::rgb(0xFFF4C0, 255));
    }
    // The flames move with scene.now, so ui::wake is called whenever any are drawn.
    ui::wake();
}

}  // namespace game::places
