/*
 * Keeps at most one full-screen page and draws it each frame: a backdrop, a top bar, clipped
 * content, an optional toolbar and the back button. The toolbar functions work only while drawPage
 * runs the page's bar function, which sets the shared toolbar draw list and the cursor that each
 * item advances. Close callbacks run only after the page is removed.
 */
#include "interface/pages.h"

#include <optional>
#include <utility>

#include "game/state.h"
#include "imgui.h"
#include "interface/fonts.h"
#include "interface/input.h"
#include "interface/panels.h"
#include "interface/popup_menu.h"
#include "interface/widgets.h"
#include "platform/platform.h"

namespace game {
namespace {

constexpr ui::Colour kBackdrop = 0xFF181310;
constexpr ui::Colour kBar = 0xFF261E1A;
constexpr ui::Colour kSubtitle = 0xFFDCD0C8;
constexpr const char* kBack = "Back to the room";

std::optional<Page> gPage;

// The toolbar being filled: its draw list (null outside a bar function) and cursor.
ImDrawList* gToolbar = nullptr;
float gToolX = 0, gToolY = 0;

}  // namespace

void openPage(Page page) {
    // With the same id the open page stays and its onClose does not run; only its title and
    // callbacks are replaced.
    if (gPage && gPage->id == page.id) {
        gPage->title = std::move(page.title);
        gPage->subtitle = std::move(page.subtitle);
        gPage->draw = std::move(page.draw);
        gPage->bar = std::move(page.bar);
        gPage->onClose = std::move(page.onClose);
    } else {
        if (gPage) {
            std::function<void()> onClose = std::move(gPage->onClose);
            gPage.reset();
            if (onClose) onClose();
        }
        gPage = std::move(page);
    }
    closePopups();
}

void closePage() {
    if (!gPage) return;
    // The page is reset before the callback runs, so isPageOpen is false inside it and a page the
    // callback opens stays open.
    std::function<void()> onClose = std::move(gPage->onClose);
    gPage.reset();
    if (onClose) onClose();
}

bool isPageOpen(const void* id) { return gPage && (!id || gPage->id == id); }

void drawPage(ImDrawList* dl, double now) {
    if (!gPage) return;
    const Page page = *gPage;  // the page's own functions may open or close pages
    const float W = state.screenW, H = state.screenH, i = plat::inset();
    using ui::u;

    const ui::Rect screen{0, 0, W, H};
    ui::fill(dl, screen, kBackdrop, 0);
    // A panel over the page (drawn after it) takes the input: the page neither blocks the
    // panel's widgets nor reads taps of its own meanwhile.
    const bool covered = panelOpen();
    // Under a panel the page sees input as already consumed, so its widgets take no tap. The saved
    // flag is restored at the end, so the panel drawn afterwards still gets the tap.
    const bool consumed = ui::input.consumed;
    if (covered)
        ui::input.consumed = true;
    else
        ui::block(screen);
    ui::fill(dl, {0, 0, W, u(60) + i}, kBar, 0);

    const float backW = ui::buttonWidth(kBack, 15);
    const ui::Rect back = ui::rect(W - backW - u(12), u(8) + i, backW, u(44));
    const float titleW = back.x0 - u(28);
    ui::text(dl, ui::Medium, u(17), ImVec2(u(16), u(8) + i), ui::white,
             ui::fit(ui::Medium, u(17), titleW, page.title));
    if (page.subtitle) {
        ui::text(dl, ui::Regular, u(13), ImVec2(u(16), u(32) + i), kSubtitle,
                 ui::fit(ui::Regular, u(13), titleW, page.subtitle()));
    }

    // The content runs from below the 60u bar to the bottom inset, less 62u when a toolbar takes
    // the bottom.
    const ui::Rect content{0, u(60) + i, W, page.bar ? H - i - u(62) : H - i};
    dl->PushClipRect(ImVec2(content.x0, content.y0), ImVec2(content.x1, content.y1), true);
    if (page.draw) page.draw(dl, content, now);
    dl->PopClipRect();

    if (page.bar) {
        ui::fill(dl, {0, content.y1, W, H}, kBar, 0);
        // The toolbar draw list is set only around the bar call, so toolbar items called anywhere
        // else get null and draw nothing.
        gToolbar = dl;
        gToolX = u(12);
        gToolY = content.y1 + u(8);
        page.bar();
        gToolbar = nullptr;
    }

    if (ui::button(dl, back, kBack, 4)) closePage();
    if (covered) ui::input.consumed = consumed;
    ui::wake();
}

ImDrawList* toolbarItem(float width, ui::Rect& r) {
    // With u(1) = 1, a first item 100 wide sits at x 12 and moves the cursor to 120 for the next
    // item.
    r = ui::rect(gToolX, gToolY, width, ui::u(46));
    gToolX += width + ui::u(8);
    return gToolbar;
}

bool toolbarButton(std::string_view label, int kind, bool enabled) {
    ui::Rect r;
    ImDrawList* dl = toolbarItem(ui::buttonWidth(label, 15), r);
    return dl && ui::button(dl, r, label, kind, enabled);
}

bool toolbarHold(std::string_view label, int kind, ui::Rect* out) {
    ui::Rect r;
    ImDrawList* dl = toolbarItem(label.empty() ? ui::u(56) : ui::buttonWidth(label, 15), r);
    if (out) *out = r;
    if (!dl) return false;
    ui::button(dl, r, label, kind, true);  // drawn only: holding is what counts, not a tap
    const ui::Input& in = ui::input;
    // True on every frame the button is down with the press begun inside r, not only on release.
    return in.down && r.contains(in.press[0], in.press[1]) && !ui::blocked();
}

}  // namespace game
