// The panel slot: open and close order with the close callbacks, Escape's order, sheet keys and
// their scroll state, the sheet frame's geometry and its ways to close.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/state.h"
#include "interface/pages.h"
#include "interface/panels.h"
#include "interface/popup_menu.h"
#include "kit.h"
#include "platform/platform.h"

namespace {

using game::state;

// Every test starts with nothing open and an 800 x 600 screen.
struct Panels : ::testing::Test {
    std::vector<std::string> log;
    void SetUp() override {
        state.panel = 0;
        state.panelClose = nullptr;
        game::closePopups();
        game::closePage();
        state.screenW = 800;
        state.screenH = 600;
    }
    std::function<void()> logs(std::string what) {
        return [this, what] { log.push_back(what); };
    }
    game::SheetOptions options(std::string name, bool closable = true) {
        game::SheetOptions o;
        o.closable = closable;
        o.onClose = logs("close " + name);
        return o;
    }
    game::SheetDraw drawer(std::string name) {
        return [this, name](ImDrawList*, game::Sheet&) { log.push_back("draw " + name); };
    }
};

TEST_F(Panels, OpeningReplacesAndRunsTheOldCallbackOnce) {
    kit::Kit k;
    game::openSheet("a", drawer("a"), options("a"));
    game::openSheet("b", drawer("b"), options("b"));
    game::drawSheet(k.dl, 0.016f);
    game::closeSheet();
    game::closeSheet();  // nothing open: nothing runs
    EXPECT_EQ(log, (std::vector<std::string>{"close a", "draw b", "close b"}));
    EXPECT_FALSE(game::panelOpen());

    // A built-in panel replaces a sheet the same way.
    log.clear();
    game::openSheet("a", drawer("a"), options("a"));
    game::openPanel(game::panelMailbox, logs("close mailbox"));
    EXPECT_EQ(state.panel, game::panelMailbox);
    EXPECT_FALSE(game::isSheetOpen("a"));
    game::closeSheet();
    EXPECT_EQ(log, (std::vector<std::string>{"close a", "close mailbox"}));
}

TEST_F(Panels, CloseCallbackRunsAfterTheSlotIsEmptyAndMayOpenAnother) {
    game::openPanel(game::panelLetter, [this] {
        log.push_back("kind " + std::to_string(state.panel));
        game::openPanel(game::panelMailbox, logs("close mailbox"));
    });
    game::closeSheet();
    EXPECT_EQ(log, (std::vector<std::string>{"kind 0"}));
    EXPECT_EQ(state.panel, game::panelMailbox);

    // A callback left behind while no panel is open is dropped without running.
    state.panel = 0;
    state.panelClose = logs("stale");
    game::openPanel(game::panelJail, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"kind 0"}));
}

// A frame draws the open content without copying it: what it captured (a reported line may be
// megabytes) is copied once when the sheet opens, and the content may replace itself as it runs.
TEST_F(Panels, FramesNeitherCopyTheContentNorLoseItWhileItRuns) {
    struct Counted {
        int* copies;
        explicit Counted(int* c) : copies(c) {}
        Counted(const Counted& o) : copies(o.copies) { ++*copies; }
    };
    int copies = 0;
    kit::Kit k;
    game::openSheet("big", [this, held = Counted(&copies)](ImDrawList*, game::Sheet&) {
        log.push_back("draw big");
        game::openSheet("next", drawer("next"), options("next"));
        log.push_back(held.copies ? "still here" : "gone");
    }, options("big"));
    const int afterOpening = copies;
    game::drawSheet(k.dl, 0.016f);
    game::drawSheet(k.dl, 0.016f);
    EXPECT_EQ(copies, afterOpening);
    EXPECT_EQ(log, (std::vector<std::string>{"draw big", "close big", "still here", "draw next"}));
}

TEST_F(Panels, OpeningClearsPopoversAndThePopup) {
    for (int which = 0; which < 2; ++which) {
        state.menuOpen = state.weatherOpen = true;
        game::openPopup(10, 10, "t", {{"x", [] {}, true}});
        EXPECT_TRUE(game::popupOpen());
        if (which == 0) game::openSheet("a", drawer("a"), options("a"));
        else game::openPanel(game::panelGift, nullptr);
        EXPECT_FALSE(game::popupOpen()) << which;
        EXPECT_FALSE(state.menuOpen || state.weatherOpen) << which;
    }
}

TEST_F(Panels, KeysAndEscapability) {
    EXPECT_EQ(game::sheetKey(), "p:0");
    game::openPanel(game::panelMailbox, nullptr);
    EXPECT_EQ(game::sheetKey(), "p:5");
    EXPECT_TRUE(game::sheetEscapable());
    game::openSheet("shop", drawer("shop"), options("shop", false));
    EXPECT_EQ(game::sheetKey(), "c:shop");
    EXPECT_TRUE(game::isSheetOpen("shop"));
    EXPECT_FALSE(game::isSheetOpen("shop2"));
    EXPECT_FALSE(game::sheetEscapable());
    game::closeSheet();
    EXPECT_FALSE(game::isSheetOpen("shop"));
    EXPECT_EQ(game::sheetKey(), "p:0");
}

TEST_F(Panels, EscapeClosesOneThingInOrder) {
    const int page = 0;
    struct Case {
        const char* name;
        bool popup, sheet, closable, builtIn, page, inTown;
        const char* closes;  // what one Escape closed
    } cases[] = {
        {"popup first", true, true, true, false, true, true, "popup"},
        {"then the sheet", false, true, true, false, true, true, "sheet"},
        {"then the page", false, false, false, false, true, true, "page"},
        {"non-closable sheet stays, page goes", false, true, false, false, true, true, "page"},
        {"built-in panel always yields", false, false, false, true, true, true, "sheet"},
        {"nothing open in town", false, false, false, false, false, true, "nothing"},
    };
    for (const Case& c : cases) {
        SetUp();
        log.clear();
        if (c.page) game::openPage({&page, "p", {}, {}, {}, logs("page")});
        if (c.sheet) game::openSheet("s", drawer("s"), options("s", c.closable));
        if (c.builtIn) game::openPanel(game::panelTicket, logs("close sheet"));
        if (c.popup) game::openPopup(10, 10, "", {{"x", [] {}, true}});
        game::closeOnEscape(c.inTown);
        std::string closed = "nothing";
        if (c.popup && !game::popupOpen()) closed = "popup";
        if (!log.empty()) closed = log[0] == "page" ? "page" : "sheet";
        EXPECT_EQ(closed, c.closes) << c.name;
        EXPECT_FALSE(plat::quitting()) << c.name;
    }
    // Outside the town with nothing open, Escape ends the program.
    SetUp();
    game::closeOnEscape(false);
    EXPECT_TRUE(plat::quitting());
}

// The sheet's first frame lays out 400u of content; later frames follow what was measured.
TEST_F(Panels, FrameGeometry) {
    struct Case {
        const char* name;
        float W, H;
        bool side;
        float width;
        ui::Rect first;   // panel in the first frame
        ui::Rect second;  // after 300 px of content were measured (content height 330)
    } cases[] = {
        {"wide centred", 1280, 800, false, 560, {360, 182, 920, 618}, {360, 217, 920, 583}},
        {"wide, capped at 94 %", 1000, 800, false, 1200, {30, 182, 970, 618}, {30, 217, 970, 583}},
        {"wide side", 1280, 800, true, 900, {724, 182, 1264, 618}, {724, 217, 1264, 583}},
        {"side below the top bar", 1280, 300, true, 560, {724, 62, 1264, 332}, {724, 62, 1264, 332}},
        {"narrow: bottom sheet", 700, 800, true, 560, {0, 364, 700, 800}, {0, 434, 700, 800}},
    };
    for (const Case& c : cases) {
        SetUp();
        state.screenW = c.W;
        state.screenH = c.H;
        game::Sheet seen[2];
        int frame = 0;
        game::SheetOptions o = options(c.name);
        o.side = c.side;
        o.width = c.width;
        game::openSheet(c.name, [&](ImDrawList*, game::Sheet& s) {
            seen[frame] = s;
            s.y += 300;
        }, o);
        kit::Kit k;
        for (frame = 0; frame < 2; ++frame) {
            k.frame(-100, -100, false);
            game::drawSheet(k.dl, 0.016f);
        }
        for (int f = 0; f < 2; ++f) {
            const ui::Rect want = f == 0 ? c.first : c.second;
            const game::Sheet& s = seen[f];
            EXPECT_NEAR(s.panel.x0, want.x0, 0.01) << c.name << " frame " << f;
            EXPECT_NEAR(s.panel.y0, want.y0, 0.01) << c.name << " frame " << f;
            EXPECT_NEAR(s.panel.x1, want.x1, 0.01) << c.name << " frame " << f;
            EXPECT_NEAR(s.panel.y1, want.y1, 0.01) << c.name << " frame " << f;
            EXPECT_EQ(s.body.y0, s.panel.y0 + 4) << c.name;
            EXPECT_EQ(s.body.y1, s.panel.y1 - 4) << c.name;
            EXPECT_EQ(s.y, s.body.y0 + 14) << c.name;
            EXPECT_EQ(s.left, s.body.x0 + 16) << c.name;
            EXPECT_EQ(s.right, s.body.x1 - 16) << c.name;
        }
    }
}

// What lies under the open panel is drawn beneath where it was last framed: the panel itself,
// or the whole screen when it dims the screen or has not been framed yet.
TEST_F(Panels, CoverIsWhereThePanelLastLay) {
    struct Case {
        const char* name;
        bool side, dim, framed;
        ui::Rect cover;
    } cases[] = {
        {"side", true, false, true, {724, 182, 1264, 618}},
        {"centred", false, false, true, {360, 182, 920, 618}},
        {"centred and dimmed", false, true, true, {0, 0, 1280, 800}},
        {"not framed yet", true, false, false, {0, 0, 1280, 800}},
    };
    for (const Case& c : cases) {
        SetUp();
        state.screenW = 1280;
        state.screenH = 800;
        game::SheetOptions o = options(c.name);
        o.side = c.side;
        o.dim = c.dim;
        game::openSheet(c.name, [](ImDrawList*, game::Sheet&) {}, o);
        kit::Kit k;
        if (c.framed) game::drawSheet(k.dl, 0.016f);
        const ui::Rect r = game::panelCover();
        EXPECT_NEAR(r.x0, c.cover.x0, 0.01) << c.name;
        EXPECT_NEAR(r.y0, c.cover.y0, 0.01) << c.name;
        EXPECT_NEAR(r.x1, c.cover.x1, 0.01) << c.name;
        EXPECT_NEAR(r.y1, c.cover.y1, 0.01) << c.name;
    }
}

TEST_F(Panels, TapsThatClose) {
    // 800 x 600, width 560: the panel is (120, 82)-(680, 518) in the first frame.
    struct Case {
        const char* name;
        bool closable, dim, side;
        float x0, y0, x1, y1;  // press and release points
        bool closes;
    } cases[] = {
        {"close button", true, true, false, 650, 110, 650, 110, true},
        {"close button, dim off", true, false, false, 650, 110, 650, 110, true},
        {"backdrop", true, true, false, 40, 40, 40, 40, true},
        {"inside the panel", true, true, false, 300, 300, 300, 300, false},
        {"drag ending on the backdrop", true, true, false, 300, 300, 40, 300, false},
        {"backdrop, not dimmed", true, false, false, 40, 40, 40, 40, false},
        {"backdrop, not closable", false, true, false, 40, 40, 40, 40, false},
        {"no close button when not closable", false, true, false, 650, 110, 650, 110, false},
    };
    for (const Case& c : cases) {
        SetUp();
        game::SheetOptions o = options("s", c.closable);
        o.dim = c.dim;
        o.side = c.side;
        game::openSheet("s", [](ImDrawList*, game::Sheet& s) { s.y += 364; }, o);
        kit::Kit k;
        k.frame(c.x0, c.y0, true);
        game::drawSheet(k.dl, 0.016f);
        k.frame((c.x0 + c.x1) / 2, (c.y0 + c.y1) / 2, true);
        game::drawSheet(k.dl, 0.016f);
        k.frame(c.x1, c.y1, false);
        game::drawSheet(k.dl, 0.016f);
        EXPECT_EQ(!game::panelOpen(), c.closes) << c.name;
    }
}

// Scroll state is kept per key: reopening the same sheet keeps it, another name starts at top.
TEST_F(Panels, ScrollKeptPerSheet) {
    kit::Kit k;
    float offset = 0;
    auto list = [&](ImDrawList*, game::Sheet& s) {
        offset = s.body.y0 + 14 - s.y;
        s.y += 3000;
    };
    auto frameWith = [&](float wheel) {
        k.frame(400, 300, false, wheel);
        game::drawSheet(k.dl, 0.016f);
    };
    game::openSheet("list", list, options("list"));
    frameWith(0);
    frameWith(-2);  // two notches towards the user: 120 px down
    frameWith(0);
    EXPECT_NEAR(offset, 120, 0.01);

    game::closeSheet();
    game::openSheet("list", list, options("list"));
    frameWith(0);
    EXPECT_NEAR(offset, 120, 0.01) << "reopened: same place";

    game::resetSheetScroll();
    frameWith(0);
    EXPECT_NEAR(offset, 0, 0.01) << "reset";
    frameWith(-1);
    frameWith(0);
    EXPECT_NEAR(offset, 60, 0.01);

    game::openSheet("other", [](ImDrawList*, game::Sheet&) {}, options("other"));
    game::openSheet("list", list, options("list"));
    frameWith(0);
    EXPECT_NEAR(offset, 0, 0.01) << "after another sheet: from the top";
}

// A question appearing under a form below the fold: the sheet eases down until it shows whole
// and then holds still; a question already in view moves nothing. The wheel or a drag stops the
// easing, a tap does not.
TEST_F(Panels, RevealScrollsANewQuestionIntoViewEasing) {
    kit::Kit k;
    bool asking = false, ask = false;
    ui::Rect question{}, body{};
    auto form = [&](ImDrawList*, game::Sheet& s) {
        body = s.body;
        s.y += 800;  // the form
        if (asking) {
            question = ui::rect(s.left, s.y, s.right - s.left, 100);
            if (ask) game::revealInSheet(question);
            ask = false;
            s.y += 110;
        }
    };
    auto frameWith = [&](float wheel) {
        k.frame(400, 300, false, wheel);
        game::drawSheet(k.dl, 0.016f);
    };
    auto settle = [&] {
        for (int i = 0; i < 300 && !game::sheetSettled(); ++i) frameWith(0);
        return game::sheetSettled();
    };
    game::openSheet("form", form, options("form"));
    ASSERT_TRUE(settle());
    asking = ask = true;
    frameWith(0);
    const float start = question.y1;
    ASSERT_GT(start, body.y1) << "below the fold";
    frameWith(0);
    EXPECT_LT(question.y1, start);
    EXPECT_GT(question.y1, body.y1) << "eased, not jumped";
    EXPECT_FALSE(game::sheetSettled());
    ASSERT_TRUE(settle());
    EXPECT_NEAR(question.y1, body.y1, 0.5f) << "shown whole, at the body's foot";

    // In view already: nothing moves.
    ask = true;
    frameWith(0);
    frameWith(0);
    EXPECT_NEAR(question.y1, body.y1, 0.5f);
    EXPECT_TRUE(game::sheetSettled());

    // Back at the top, asked again, then a wheel notch: the easing stops where the wheel left it.
    game::resetSheetScroll();
    frameWith(0);
    ASSERT_TRUE(settle());
    ask = true;
    frameWith(0);
    frameWith(0);
    frameWith(-1);
    const float left = question.y1;
    frameWith(0);
    EXPECT_EQ(question.y1, left);
    EXPECT_GT(question.y1, body.y1);

    // A tap on the sheet while it eases lets the easing run on to the end.
    const auto pointer = [&](float y, bool down) {
        k.frame(400, y, down);
        game::drawSheet(k.dl, 0.016f);
    };
    const auto askAtTheTop = [&] {
        game::resetSheetScroll();
        frameWith(0);
        ASSERT_TRUE(settle());
        ask = true;
        frameWith(0);
        frameWith(0);
    };
    askAtTheTop();
    pointer(300, true);
    pointer(300, false);
    EXPECT_FALSE(game::sheetSettled());
    ASSERT_TRUE(settle());
    EXPECT_NEAR(question.y1, body.y1, 0.5f) << "a tap lets it run on";

    // A drag stops it: the sheet rests where the drag left it.
    askAtTheTop();
    pointer(300, true);
    for (float y = 310; y <= 340; y += 10) pointer(y, true);
    for (int i = 0; i < 10; ++i) pointer(340, true);  // held still: no fling
    pointer(340, false);
    const float dragged = question.y1;
    ASSERT_TRUE(settle());
    EXPECT_NEAR(question.y1, dragged, 0.5f) << "a drag stops it";
    EXPECT_GT(question.y1, body.y1);
}

}  // namespace
