/*
 * Holds at most one popup menu, a card of action rows anchored at a point, and draws it each
 * frame. closePopups also clears the menu and weather flags in state, and popupOpen counts those
 * too. A tapped enabled row clears the popup before running its action, so the action may open
 * another one.
 */
#include "interface/popup_menu.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "game/state.h"
#include "imgui.h"
#include "interface/fonts.h"
#include "interface/input.h"
#include "interface/widgets.h"

namespace game {
namespace {

constexpr ui::Colour kRowHighlight = 0xFFD6E9F1;
constexpr ui::Colour kCrown = 0xFFF26558;

struct Popup {
    float x = 0, y = 0;
    std::string title, badge;
    std::vector<MenuItem> items;
};

std::optional<Popup> gPopup;

void crown(ImDrawList* dl, float t, float o) {
    using ui::u;
    // Seven points outline a crown 13u wide and 9u high, drawn before the title when the popup has
    // a badge.
    const ImVec2 p[7] = {{t, o + u(9)},           {t, o + u(1.5f)},      {t + u(3.5f), o + u(5)},
                         {t + u(6.5f), o},        {t + u(9.5f), o + u(5)}, {t + u(13), o + u(1.5f)},
                         {t + u(13), o + u(9)}};
    dl->AddConcavePolyFilled(p, 7, kCrown);
}

// The card of a popup: centred under its point, below it, kept 8u inside the screen.
ui::Rect cardOf(const Popup& popup) {
    using ui::u;
    const float W = state.screenW, H = state.screenH;
    // Only items with an action count as rows, as in drawPopup, which skips the rest.
    const int n = int(std::count_if(popup.items.begin(), popup.items.end(),
                                    [](const MenuItem& m) { return bool(m.action); }));
    const float width = u(210);
    const float height = u(48) * float(n) + (popup.title.empty() ? 0 : u(36)) + u(12);
    // With u(1) = 1 on a screen 400 wide, a point at x 380 gives 275, which is clamped to 400 -
    // 210 - 8 = 182.
    const float x = std::max(std::min(popup.x - u(105), W - width - u(8)), u(8));
    const float y = std::max(std::min(popup.y, H - height - u(8)), u(8));
    return ui::rect(x, y, width, height);
}

}  // namespace

void openPopup(float x, float y, std::string title, std::vector<MenuItem> items,
               std::string badge) {
    closePopups();
    gPopup = Popup{x, y, std::move(title), std::move(badge), std::move(items)};
}

void closePopups() {
    state.menuOpen = false;
    state.weatherOpen = false;
    gPopup.reset();
}

bool popupOpen() { return state.menuOpen || state.weatherOpen || gPopup.has_value(); }

void drawPopup(ImDrawList* dl) {
    if (!gPopup) return;
    const Popup popup = *gPopup;  // an action may open another popup
    using ui::u;
    const ui::Rect card = cardOf(popup);
    const float x = card.x0, y = card.y0, width = card.w();

    ui::shadow(dl, card, u(14), 8);
    ui::fill(dl, card, ui::panel, u(14));
    ui::block(card);

    float t = x + u(16);
    if (!popup.badge.empty()) {
        crown(dl, t, y + u(16.5f));
        t += u(19);
    }
    if (!popup.title.empty()) {
        ui::text(dl, ui::Medium, u(15), ImVec2(t, y + u(12)), ui::ink,
                 ui::fit(ui::Medium, u(15), card.x1 - t - u(10), popup.title));
    }

    float rowY = y + (popup.title.empty() ? u(6) : u(42));
    for (const MenuItem& item : popup.items) {
        if (!item.action) continue;
        const ui::Rect row = ui::rect(x + u(6), rowY, width - u(12), u(48));
        rowY += u(48);
        // Disabled rows get no highlight, are drawn grey and take no tap.
        if (item.enabled && (ui::pressedIn(row) || ui::hovered(row)))
            ui::fill(dl, row, kRowHighlight, u(10));
        ui::text(dl, ui::Medium, u(15), ImVec2(row.x0 + u(14), (row.y0 + row.y1) / 2 - u(9)),
                 item.enabled ? ui::ink : ui::grey, item.label);
        if (item.enabled && ui::tapped(row)) {
            gPopup.reset();
            item.action();
            // Returns at once, because the popup is gone and the action may have opened another.
            return;
        }
    }
}

void dismissPopupsOnTapOutside() {
    const ui::Input& in = ui::input;
    // A tap already consumed, or released inside a committed or pending block, leaves the popups
    // open. Any other tap closes them and is consumed.
    if (in.released && !in.dragged && !in.consumed && !ui::blockedAny() && popupOpen()) {
        closePopups();
        ui::input.consumed = true;
    }
}

}  // namespace game
