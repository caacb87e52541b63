// Full-screen pages (replacing, closing once, the toolbar) and the popup menu (placement,
// hidden items, disabled rows, tap outside).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/state.h"
#include "interface/pages.h"
#include "interface/panels.h"
#include "interface/popup_menu.h"
#include "interface/widgets.h"
#include "kit.h"

namespace {

using game::state;

// Each test starts from the same global state: no page, no popup, no panel or panel-close
// callback, an empty log, and an 800 x 600 screen that the layout numbers below rely on.
struct Pages : ::testing::Test {
    std::vector<std::string> log;
    void SetUp() override {
        game::closePage();
        game::closePopups();
        state.panel = 0;
        state.panelClose = nullptr;
        state.screenW = 800;
        state.screenH = 600;
        log.clear();
    }
    // Returns a callback that appends its label to log, so a test can tell which close or menu
    // actions ran, how often and in what order.
    std::function<void()> logs(std::string what) {
        return [this, what] { log.push_back(what); };
    }
};

int idA, idB;  // page identities: their addresses

TEST_F(Pages, SameIdUpdatesAnotherReplacesAfterTheOldIsGone) {
    game::openPage({&idA, "one", {}, {}, {}, logs("closed one")});
    game::openPage({&idA, "two", {}, {}, {}, logs("closed two")});
    EXPECT_TRUE(log.empty()) << "same id: updated in place";
    EXPECT_TRUE(game::isPageOpen(&idA));

    game::openPage({&idB, "three", {}, {}, {}, [this] {
                        log.push_back(game::isPageOpen() ? "still open" : "gone");
                    }});
    EXPECT_EQ(log, std::vector<std::string>{"closed two"}) << "the updated callback ran, once";
    // Reopening idA replaces idB's page; its close callback logs "gone", so the old page is
    // already removed when that callback runs.
    game::openPage({&idA, "four", {}, {}, {}, {}});
    EXPECT_EQ(log, (std::vector<std::string>{"closed two", "gone"}));
    EXPECT_TRUE(game::isPageOpen(&idA));
    EXPECT_FALSE(game::isPageOpen(&idB));

    // A page lives beside a panel; opening it closes the popups only.
    game::openPanel(game::panelMailbox, nullptr);
    // A menu is marked open so the check below shows that openPage clears popups while the mailbox
    // panel stays.
    state.menuOpen = true;
    game::openPage({&idB, "five", {}, {}, {}, {}});
    EXPECT_TRUE(game::panelOpen());
    EXPECT_FALSE(game::popupOpen());
}

TEST_F(Pages, OnCloseRunsOnceHoweverThePageIsLeft) {
    // Each way runs from a fresh SetUp with its own kit, so one way's log cannot leak into the
    // next.
    for (const char* way : {"back button", "closePage", "escape"}) {
        SetUp();
        kit::Kit k;
        game::openPage({&idA, "Pool", [] { return std::string("Table 2"); },
                        [](ImDrawList*, const ui::Rect&, double) {}, {}, logs("closed")});
        const std::string w = way;
        if (w == "back button") {
            // "Back to the room" sits 12u from the right edge, 8u to 52u from the top.
            k.frame(800 - 20, 30, true);
            // The press and the release each get a drawn page, so the back button sees the whole
            // tap.
            game::drawPage(k.dl, 0);
            k.frame(800 - 20, 30, false);
            game::drawPage(k.dl, 0);
        } else if (w == "closePage") {
            game::closePage();
        } else {
            game::closeOnEscape(true);
        }
        // Closing again by both routes after the page is gone must not run onClose a second time.
        game::closePage();
        game::closeOnEscape(true);
        EXPECT_FALSE(game::isPageOpen()) << way;
        EXPECT_EQ(log, std::vector<std::string>{"closed"}) << way;
    }
}

TEST_F(Pages, ContentAndToolbarAreas) {
    kit::Kit k;
    ui::Rect content, hold;
    bool held = false;
    game::Page page{&idA, "Arcade", {}, [&](ImDrawList*, const ui::Rect& r, double) { content = r; },
                    [&] {
                        game::toolbarButton("Start", 0);
                        held = game::toolbarHold("", 2, &hold);
                    },
                    {}};
    game::openPage(page);
    // The pointer is off screen and up, so nothing is pressed while the layout is measured.
    k.frame(-100, -100, false);
    game::drawPage(k.dl, 0);
    EXPECT_EQ(content.y0, 60);
    EXPECT_EQ(content.y1, 600 - 62);
    const float start = ui::buttonWidth("Start", 15);
    // The hold button follows Start: a 12 margin, Start's width, then an 8 gap; it is 56 wide and
    // sits 8 below the content.
    EXPECT_EQ(hold.x0, 12 + start + 8);
    EXPECT_EQ(hold.w(), 56);
    EXPECT_EQ(hold.y0, content.y1 + 8);
    EXPECT_FALSE(held);

    // Held from a press on it, still held when dragged off, until released.
    const float hx = hold.x0 + 20, hy = hold.y0 + 20;
    // Press on the hold button, drag 200 right and 300 up still down, then release: held, held,
    // released.
    for (auto [x, y, down, want] : {std::tuple{hx, hy, true, true}, {hx + 200, hy - 300, true, true},
                                    {hx + 200, hy - 300, false, false}}) {
        k.frame(x, y, down);
        game::drawPage(k.dl, 0);
        EXPECT_EQ(held, want) << x << "," << y << " down " << down;
    }

    // Same id with no bar updates the page in place, and the next draw lays the content out again.
    page.bar = nullptr;
    game::openPage(page);
    game::drawPage(k.dl, 0);
    EXPECT_EQ(content.y1, 600) << "no toolbar: content to the bottom";
}

TEST_F(Pages, APanelOverThePageTakesTheTaps) {
    kit::Kit k;
    int pageTaps = 0, sheetTaps = 0;
    game::openPage({&idA, "Board", {}, [&](ImDrawList*, const ui::Rect& r, double) {
                        if (ui::tapped(r)) ++pageTaps;
                    }, {}, {}});
    game::openSheet("over", [&](ImDrawList*, game::Sheet& s) {
        if (ui::tapped(s.body)) ++sheetTaps;
    }, {});
    // Up, down, up makes one tap at the screen centre; the page is drawn before the sheet in every
    // frame.
    for (bool down : {false, true, false}) {
        k.frame(400, 300, down);
        game::drawPage(k.dl, 0);
        game::drawSheet(k.dl, 1.0f / 60);
    }
    EXPECT_EQ(pageTaps, 0) << "the page reads no tap under the sheet";
    EXPECT_EQ(sheetTaps, 1) << "the sheet's widgets are not blocked by the page";
    game::closeSheet();
    // With the sheet gone, the same tap reaches the page.
    k.tap(400, 300);
    game::drawPage(k.dl, 0);
    EXPECT_EQ(pageTaps, 1);
}

TEST_F(Pages, ToolbarItemsOutsideABarDrawNothingButMoveOn) {
    kit::Kit k;
    ui::Rect first, second;
    // Outside a page's bar an item returns null but still fills its rect, and the unchanged vertex
    // count shows nothing was drawn.
    EXPECT_EQ(game::toolbarItem(10, first), nullptr);
    const int vertices = k.dl->VtxBuffer.Size;
    EXPECT_FALSE(game::toolbarButton("Go", 0));
    EXPECT_EQ(game::toolbarItem(10, second), nullptr);
    EXPECT_EQ(k.dl->VtxBuffer.Size, vertices);
    // The cursor moves past the first item (10 plus an 8 gap) and the Go button (its width plus
    // 8).
    EXPECT_FLOAT_EQ(second.x0, first.x0 + 10 + 8 + ui::buttonWidth("Go", 15) + 8);
}

// A popup at (790, 590) with a title and three items, the middle one without an action:
// 2 rows, 48 * 2 + 36 + 12 = 144 high, 210 wide, kept 8 inside: (582, 448)-(792, 592).
// Its rows: (588, 490)-(786, 538) and (588, 538)-(786, 586).
TEST_F(Pages, PopupPlacementRowsAndTaps) {
    // From the card above: y 510 falls in the first row (490 to 538), 560 in the second (538 to
    // 586), and 595 below the card's foot at 592.
    struct Case {
        const char* name;
        float x, y;
        bool firstEnabled;
        const char* ran;  // the action that ran, "" for none
        bool stillOpen;
    } cases[] = {
        {"first row", 700, 510, true, "a", false},
        {"second shown row is the third item", 700, 560, true, "c", false},
        {"disabled row", 700, 510, false, "", true},
        {"below the card", 700, 595, true, "", true},
    };
    for (const Case& c : cases) {
        SetUp();
        kit::Kit k;
        // The item with a null action is not shown, so the second row on the card is "Leave".
        game::openPopup(790, 590, "Counter",
                        {{"Buy", logs("a"), c.firstEnabled}, {"Hidden", nullptr, true},
                         {"Leave", logs("c"), true}},
                        "staff");
        for (bool down : {true, false}) {
            k.frame(c.x, c.y, down);
            game::drawPopup(k.dl);
        }
        EXPECT_EQ(log.empty() ? "" : log[0], std::string(c.ran)) << c.name;
        // Checks that at most one action ran, and none when none was expected.
        EXPECT_EQ(log.size(), std::string(c.ran).empty() ? 0u : 1u) << c.name;
        EXPECT_EQ(game::popupOpen(), c.stillOpen) << c.name;
    }
}

TEST_F(Pages, TapOutsideClosesPopupsAndPopovers) {
    struct Case {
        const char* name;
        float x, y;
        bool closes;
    } cases[] = {{"outside", 100, 100, true}, {"on the card", 300, 330, false}};
    for (const Case& c : cases) {
        SetUp();
        kit::Kit k;
        game::openPopup(300, 300, "", {{"One", [] {}, false}});
        state.weatherOpen = true;
        for (bool down : {true, false}) {
            k.frame(c.x, c.y, down);
            game::drawPopup(k.dl);
            game::dismissPopupsOnTapOutside();
        }
        EXPECT_EQ(!game::popupOpen(), c.closes) << c.name;
        // The tap that dismisses is marked consumed; a tap on the card is left unconsumed.
        EXPECT_EQ(ui::input.consumed, c.closes) << c.name;
    }
}

}  // namespace
