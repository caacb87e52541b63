// The console's answers: the "state" answer a script asks for every frame; and the town's top
// layer, where a tap goes to what is drawn over the rest.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "data/json.h"
#include "game/core/frame.h"
#include "game/core/toasts.h"
#include "game/state.h"
#include "game/talk/talk.h"
#include "interface/fonts.h"
#include "interface/kit.h"
#include "interface/pages.h"
#include "interface/panels.h"
#include "interface/popup_menu.h"

namespace {

using game::state;

struct ConsoleState : ::testing::Test {
    void SetUp() override {
        state.toasts.clear();
        game::resetTalk();
    }
    void TearDown() override {
        state.toasts.clear();
        game::resetTalk();
    }
};

// A script holding an `until` beside a huge announcement asks every frame: the newest toast and
// the talk line come back cut on a whole character, as the screen shows them.
TEST_F(ConsoleState, ServerTextsAreCutAsTheScreenCutsThem) {
    const std::string big = "\xC3\xA9" + std::string(100000, 'x');
    const std::string cut(ui::shown(big));
    ASSERT_EQ(cut.size(), ui::kShownBytes);
    game::toast(big, 0, 8000);
    game::talk("Mabel", "Postmaster", {}, {big}, nullptr, nullptr);
    const json::Value a = json::parse(game::consoleCommand("state"));
    EXPECT_EQ(a.get("toast").str(), cut);
    EXPECT_EQ(a.get("line").str(), cut);
    EXPECT_EQ(a.get("toasts").asInt(), 1);

    game::resetTalk();
    game::toast("Short", 0, 8000);
    const json::Value b = json::parse(game::consoleCommand("state"));
    EXPECT_EQ(b.get("toast").str(), "Short");
    EXPECT_EQ(b.get("line").kind, json::KindNull);
}

// An 800 x 600 town with nothing open on the top layer.
struct TopLayer : ::testing::Test {
    void SetUp() override { reset(); }
    void TearDown() override {
        reset();
        game::setStaffNoticeAction(nullptr);
    }
    static void reset() {
        game::closeSheet();
        game::closePage();
        game::closePopups();
        game::resetTalk();
        state.toasts.clear();
        state.screenW = 800;
        state.screenH = 600;
        state.now = 100000;
    }
    // A press and its release, each in a frame that draws the top layer.
    static void tap(kit::Kit& k, float x, float y) {
        for (bool down : {true, false}) game::drawTopLayer(k.frame(x, y, down), 1.0f / 60);
    }
    // A sheet at the right edge, as Friends and the bag are, counting the taps on its panel.
    static void openSideSheet(int& taps) {
        game::SheetOptions o;
        o.side = true;
        o.dim = false;
        game::openSheet("side", [&taps](ImDrawList*, game::Sheet& s) {
            if (ui::tapped(s.panel)) ++taps;
            s.y += 364;
        }, std::move(o));
    }
};

// The staff notice (520 wide, 104 from the top) with each thing the top layer draws: it lies
// over the popovers and the sheets and takes its tap before them; the page and the talk box
// cover it.
TEST_F(TopLayer, AStaffNoticeTakesATapOnlyWhereNothingLiesOverIt) {
    static const int pageId = 0;
    int sheetTaps = 0;
    struct Case {
        const char* with;
        std::function<void()> open;
        int opened;
    } cases[] = {
        {"nothing", [] {}, 1},
        {"the weather card", [] { state.weatherOpen = true; }, 1},
        {"a page", [] { game::openPage({&pageId, "Board", {}, {}, {}, {}}); }, 0},
        {"the talk box", [] { game::talk("Mabel", "", {}, {"Hello"}, nullptr, nullptr); }, 0},
        {"a side sheet", [&] { openSideSheet(sheetTaps); }, 1},
    };
    for (const Case& c : cases) {
        reset();
        int opened = 0;
        game::setStaffNoticeAction([&opened] { ++opened; });
        game::toast("A report waits", 2, 1e9);
        state.toasts.back().start = 0;  // fully shown
        c.open();
        kit::Kit k;
        tap(k, 400, 116);
        EXPECT_EQ(opened, c.opened) << c.with;
    }
    EXPECT_EQ(sheetTaps, 0) << "the notice took the tap on it";
}

// The full-screen page and the talk box take every tap, the toasts' too: they are drawn over
// the toasts as well, so what the eye sees on top is what a tap reaches.
TEST_F(TopLayer, ThePageAndTheTalkBoxAreDrawnOverTheToasts) {
    static const int pageId = 0;
    struct Case {
        const char* with;
        std::function<void()> open;
        ui::Colour first;  // a colour of its own: the page's backdrop, the talk box's rim
    } cases[] = {
        {"a page", [] { game::openPage({&pageId, "Board", {}, {}, {}, {}}); }, 0xFF181310},
        {"the talk box", [] { game::talk("Mabel", "", {}, {"Hello"}, nullptr, nullptr); },
         ui::green},
    };
    for (const Case& c : cases) {
        reset();
        game::toast("A report waits", 2, 1e9);
        state.toasts.back().start = 0;  // fully shown
        c.open();
        kit::Kit k;
        ImDrawList* dl = k.frame(-100, -100, false);
        game::drawTopLayer(dl, 1.0f / 60);
        const auto firstOf = [&](ui::Colour colour) {
            for (int i = 0; i < dl->VtxBuffer.Size; ++i)
                if (dl->VtxBuffer[i].col == colour) return i;
            return -1;
        };
        const int toast = firstOf(ui::rgb(0x16151c, 224)), cover = firstOf(c.first);
        ASSERT_GE(toast, 0) << c.with;
        EXPECT_GT(cover, toast) << c.with << " is drawn after the toast";
    }
}

// A refusal toasted while a side sheet is open is drawn over the sheet, so it is read whole.
// Only a staff notice takes a tap: on any other toast the tap goes to the sheet under it.
TEST_F(TopLayer, AToastIsDrawnOverAnOpenSheetAndOnlyANoticeTakesItsTap) {
    for (const uint8_t kind : {0, 2}) {
        reset();
        int sheetTaps = 0, opened = 0;
        int sheetDrawnAt = -1;  // the draw list's length when the sheet's content is drawn
        ui::Rect panel;
        game::setStaffNoticeAction([&opened] { ++opened; });
        game::SheetOptions o;
        o.side = true;
        o.dim = false;
        game::openSheet("side", [&](ImDrawList* dl, game::Sheet& s) {
            sheetDrawnAt = dl->VtxBuffer.Size;
            panel = s.panel;
            if (ui::tapped(s.panel)) ++sheetTaps;
            s.y += 364;
        }, std::move(o));
        game::toast("Your account doesn't hold that much.", kind, 1e9);
        state.toasts.back().start = 0;  // fully shown
        kit::Kit k;
        ImDrawList* dl = k.frame(-100, -100, false);
        game::drawTopLayer(dl, 1.0f / 60);
        const ui::Colour box = ui::rgb(0x16151c, 224);
        int boxAt = -1;  // the first vertex of the toast's box within the sheet
        for (int i = 0; i < dl->VtxBuffer.Size && boxAt < 0; ++i)
            if (dl->VtxBuffer[i].col == box && panel.contains(dl->VtxBuffer[i].pos.x, dl->VtxBuffer[i].pos.y))
                boxAt = i;
        ASSERT_GE(sheetDrawnAt, 0) << "the sheet was drawn";
        EXPECT_GT(boxAt, sheetDrawnAt) << "kind " << int(kind) << ": the toast lies over the sheet";

        tap(k, 400, 116);
        EXPECT_EQ(opened, kind == 2 ? 1 : 0) << "kind " << int(kind);
        EXPECT_EQ(sheetTaps, kind == 2 ? 0 : 1) << "kind " << int(kind);
    }
}

// The menu and the weather card drawn under a side sheet: a tap on the sheet where a menu row
// or the weather card lies hidden goes to the sheet, and the popover stays as it was.
TEST_F(TopLayer, PopoversUnderASideSheetTakeNoneOfItsTaps) {
    struct Case {
        const char* under;
        bool menu;
        float x, y;
    } cases[] = {
        {"a menu row", true, 650, 284},
        {"the weather card", false, 450, 150},
    };
    for (const Case& c : cases) {
        reset();
        int sheetTaps = 0;
        openSideSheet(sheetTaps);
        state.menuOpen = c.menu;
        state.weatherOpen = !c.menu;
        kit::Kit k;
        game::drawTopLayer(k.frame(-100, -100, false), 1.0f / 60);
        tap(k, c.x, c.y);
        EXPECT_EQ(sheetTaps, 1) << c.under;
        EXPECT_TRUE(game::isSheetOpen("side")) << c.under;
        EXPECT_EQ(state.menuOpen, c.menu) << c.under;
        EXPECT_EQ(state.weatherOpen, !c.menu) << c.under;
    }
}

}  // namespace
