// The menu and weather popovers: two small cards that drop over the town, opened from the
// HUD's "Menu" button and its clock chip, with the interface kit's popup menu drawn between.
#include <algorithm>
#include <cmath>

#include "game/core/helpers.h"
#include "game/core/feature.h"
#include "game/hud/hud.h"
#include "game/signin/signin.h"
#include "game/state.h"
#include "game/town/walk.h"
#include "imgui.h"
#include "interface/fonts.h"
#include "interface/input.h"
#include "interface/popup_menu.h"
#include "interface/widgets.h"
#include "network/net.h"
#include "world/sky.h"

namespace game {

std::vector<MenuEntry> menuEntries() {
    std::vector<MenuEntry> rows;
    for (const MenuPiece& piece : composition().menu)
        if (!piece.shown || piece.shown()) rows.push_back({piece.label(), piece.open});
    rows.push_back({"Privacy & account", [] { privacy::open(); }});
    rows.push_back({"Sign out", [] { signOut(); }});
    return rows;
}

std::vector<std::string> weatherLines() {
    const sky::Sky& sk = state.sky;
    // A nonzero `sk.fixed` pins the clock to that time; otherwise the server's current time is
    // shown.
    const double t = sk.fixed != 0 ? sk.fixed : net::serverNow();
    std::vector<std::string> lines{sky::clockText(sk, t) + " \u00b7 " + sk.place};
    if (sk.hasWeather) {
        std::string w = sk.text + ", " + std::to_string(sk.tempF) + "\u00b0F (" +
                        std::to_string(sk.tempC) + "\u00b0C)";
        if (sk.windMph != 0) w += ", wind " + std::to_string(sk.windMph) + " mph";
        lines.push_back(w);
    } else {
        lines.push_back("The weather is on its way.");
    }
    // A sunrise of zero means it is not known, and the whole sunrise and sunset line is left out.
    if (sk.sunrise != 0)
        lines.push_back("Sunrise " + sky::clockText(sk, sk.sunrise) + " \u00b7 Sunset " +
                        sky::clockText(sk, sk.sunset));
    return lines;
}

std::string weatherFootnote() {
    std::string note = "TamberCity keeps Chicago's time and weather.";
    if (state.sky.hasWeather) note += " From the " + state.sky.source + ".";
    return note;
}

namespace {

// Where a card asks to be, before popoverCard clamps it into the window.
struct Place {
    float x, y, width, height;
};

ui::Rect placeCard(const Place& p) {
    const float s = ui::u(1);
    const float W = state.screenW, H = state.screenH;
    // The upper bound is itself kept at least 8 units, so clamp's low bound never exceeds its high
    // bound. For a card wider than the window, this pins it at the left margin and lets it run off
    // the right. For example, with s=1, W=1000, width=220 and x=990, x becomes 772.
    const float x = std::max(std::clamp(p.x, 8 * s, std::max(8 * s, W - p.width - 8 * s)), 8 * s);
    const float y = std::max(std::clamp(p.y, 8 * s, std::max(8 * s, H - p.height - 8 * s)), 8 * s);
    return ui::rect(x, y, p.width, p.height);
}

Place menuPlace(size_t rows) {
    const float s = ui::u(1);
    // The menu's right edge sits 10 units from the window's edge (230 minus 220). Its height is 48
    // units per row plus 6 units of padding above and below, so 4 rows give 204.
    return {state.screenW - 230 * s, 62 * s, 220 * s, 48 * s * static_cast<float>(rows) + 12 * s};
}

Place weatherPlace(size_t lines, const std::string& note) {
    const float s = ui::u(1);
    const float W = state.screenW;
    const float w = std::min(W - 20 * s, 300 * s);
    const float fh = ui::wrappedHeight(ui::Regular, 13 * s, w - 28 * s, note);
    // The height is 24 units per line, 14 units between the lines and the footnote, the wrapped
    // footnote's own height, and 20 units of padding.
    const float h = static_cast<float>(lines) * 24 * s + 14 * s + fh + 20 * s;
    return {W / 2 - w / 2, 100 * s, w, h};
}

}  // namespace

ui::Rect popoverCard(ImDrawList* dl, float x, float y, float width, float height) {
    const float s = ui::u(1);
    const ui::Rect r = placeCard({x, y, width, height});
    ui::shadow(dl, r, 14 * s, 8);
    ui::fill(dl, r, ui::panel, 14 * s);
    ui::block(r);
    return r;
}

namespace {

void drawMenu(ImDrawList* dl) {
    const float s = ui::u(1);
    const std::vector<MenuEntry> rows = menuEntries();
    const Place p = menuPlace(rows.size());
    const ui::Rect card = popoverCard(dl, p.x, p.y, p.width, p.height);
    for (size_t i = 0; i < rows.size(); ++i) {
        const ui::Rect row = ui::rect(card.x0 + 6 * s, card.y0 + 6 * s + 48 * s * static_cast<float>(i),
                                      card.w() - 12 * s, 48 * s);
        if (ui::pressedIn(row) || ui::hovered(row)) ui::fill(dl, row, 0xffd6e9f1, 10 * s);
        ui::text(dl, ui::Medium, 15 * s, {row.x0 + 14 * s, (row.y0 + row.y1) / 2 - 9 * s}, ui::ink,
                 rows[i].label);
        // The menu closes before the row's action runs, so an action may reopen it. Returning at
        // once handles no other row this frame.
        if (ui::tapped(row)) {
            state.menuOpen = false;
            rows[i].action();
            return;
        }
    }
}

void drawWeather(ImDrawList* dl) {
    const float s = ui::u(1);
    const std::vector<std::string> lines = weatherLines();
    const std::string note = weatherFootnote();
    const Place p = weatherPlace(lines.size(), note);
    const float w = p.width;
    const ui::Rect card = popoverCard(dl, p.x, p.y, w, p.height);
    float y = card.y0 + 12 * s;
    for (size_t i = 0; i < lines.size(); ++i, y += 24 * s) {
        // The first line (clock and place) is in Medium and the rest in Regular. Each line is
        // fitted to the card's inner width so it never wraps.
        const int slot = i == 0 ? ui::Medium : ui::Regular;
        ui::text(dl, slot, 14 * s, {card.x0 + 14 * s, y}, ui::ink,
                 ui::fit(slot, 14 * s, w - 28 * s, lines[i]));
    }
    // `y` has already moved 24 units past the last line, so the footnote starts 4 units below that
    // slot.
    ui::wrapped(dl, ui::Regular, 13 * s, {card.x0 + 14 * s, y + 4 * s}, w - 28 * s, ui::grey, note);
}

}  // namespace

void drawPopovers(ImDrawList* dl) {
    // Later draws land on top: the menu card first, then the kit's popup menu, then the weather
    // card. Tap-outside dismissal runs only after all of them have been drawn this frame.
    if (state.menuOpen) drawMenu(dl);
    drawPopup(dl);
    if (state.weatherOpen) drawWeather(dl);
    dismissPopupsOnTapOutside();
}

}  // namespace game
