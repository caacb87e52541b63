// The cabinet's controls: the pointer on each game's screen, the plunger and the Skee roll by
// hold time, the Eel's swipe threshold, hold buttons' edges, the start label and the how-to's
// arrows, the board name cut, and the local canvas moving and clipping what is drawn on it.
#include <gtest/gtest.h>

#include <imgui.h>

#include <string>
#include <vector>

#include "data/catalogue.h"
#include "data/json.h"
#include "data/registry.h"
#include "game/arcade/cabinet.h"
#include "game/arcade/games.h"
#include "game/arcade/kit.h"
#include "game/arcade/run.h"
#include "game/arcade/screen.h"
#include "game/state.h"
#include "game/town/walk.h"
#include "interface/pages.h"
#include "interface/panels.h"
#include "interface/widgets.h"
#include "support/headless_gui.h"

namespace {

namespace arcade = game::arcade;
using game::state;

struct CabinetTest : ::testing::Test {
    std::vector<std::string> sent;
    void SetUp() override {
        game::townSentCapture = &sent;
        arcade::cabinet() = arcade::Cabinet{};
        arcade::controls() = arcade::Pointer{};
        data::store("arcade", R"({"cost":3,"games":[{"id":"eel","name":"Eel"},{"id":"chomp"},
            {"id":"bricks"},{"id":"pinball"},{"id":"skee"}]})");
        state.now = 1000;
    }
    void TearDown() override {
        game::closePage();
        game::townSentCapture = nullptr;
        arcade::cabinet() = arcade::Cabinet{};
        data::store("arcade", "null");
    }
    // Opens the game's cabinet, starts a run and lets it reach state 3; the screen is 0..100.
    arcade::Run& playing(const std::string& game) {
        arcade::cabinet().game = game;
        arcade::onGo(json::parse(R"({"game":")" + game + R"(","seed":3,"id":1})"));
        arcade::drive(state.now + 1600);
        arcade::Pointer& p = arcade::controls();
        p.x0 = 0, p.y0 = 0, p.x1 = 100, p.y1 = 100;
        return *arcade::cabinet().run;
    }
    static std::string pendingText(const arcade::Run& r) { return arcade::logText(r.pending); }
};

TEST_F(CabinetTest, ChompTapsByThirdsBelowTheTopTenth) {
    arcade::Run& r = playing("chomp");
    arcade::pointer(0, 50, 5);   // fy < 0.1: nothing
    arcade::pointer(0, 50, 55);  // hole 4
    arcade::pointer(0, 99, 99);  // hole 8
    arcade::pointer(1, 10, 50);  // a drag taps nothing
    EXPECT_EQ(pendingText(r), R"([[0,"tap",4],[0,"tap",8]])");
}

TEST_F(CabinetTest, BricksPressLaunchesAndSteersThenDrags) {
    arcade::Run& r = playing("bricks");
    arcade::pointer(0, 50, 50);
    arcade::pointer(1, 100, 50);
    arcade::pointer(2, 100, 50);
    arcade::pointer(1, 30, 50);  // released: no longer steers
    EXPECT_EQ(pendingText(r), R"([[0,"launch"],[0,"x",80],[0,"x",160]])");
}

TEST_F(CabinetTest, EelSwipesPastTheThresholdTiesCountAsVertical) {
    arcade::Run& r = playing("eel");
    const float t = ui::u(24);
    arcade::pointer(0, 0, 0);
    arcade::pointer(1, t * 0.9f, 0);  // too short
    EXPECT_TRUE(r.pending.empty());
    arcade::pointer(1, t * 1.1f, 0);  // right
    arcade::pointer(1, t * 1.1f + t, t);  // a tie: down
    arcade::pointer(1, t * 1.1f, 0);      // a tie going up-left: up
    EXPECT_EQ(pendingText(r), R"([[0,"dir",1],[0,"dir",2],[0,"dir",0]])");
    arcade::pointer(2, 0, 0);
    arcade::pointer(1, 500, 0);  // not swiping
    EXPECT_EQ(r.pending.size(), 3u);
}

TEST_F(CabinetTest, PlungerAndSkeePowerByHoldTime) {
    struct Case { double held; int64_t power; };
    for (const Case& k : {Case{600, 50}, Case{2000, 100}, Case{0, 0}}) {
        arcade::Run& r = playing("pinball");
        arcade::plunger(true);
        state.now += k.held;
        arcade::plunger(false);
        ASSERT_EQ(r.pending.size(), 1u);
        EXPECT_EQ(r.pending[0].values, std::vector<int64_t>{k.power}) << k.held;
    }
    for (const Case& k : {Case{2250, 50}, Case{1500, 100}, Case{750, 50}, Case{3000, 0}}) {
        arcade::Run& r = playing("skee");
        arcade::cabinet().held.skeeAim = -7;
        arcade::skeeCharge();
        state.now += k.held;
        arcade::skeeRoll();
        ASSERT_EQ(r.pending.size(), 1u);
        EXPECT_EQ(r.pending[0].values, (std::vector<int64_t>{-7, k.power})) << k.held;
    }
}

// A release rolls only a charge the game accepted: a press held through the countdown, or
// made during the cooldown after a roll, rolls nothing and wastes no ball.
TEST_F(CabinetTest, ASkeeReleaseWithoutAChargeRollsNothing) {
    arcade::cabinet().game = "skee";
    arcade::onGo(json::parse(R"({"game":"skee","seed":3,"id":1})"));
    ASSERT_EQ(arcade::cabinet().state, arcade::Countdown);
    arcade::skeeCharge();
    arcade::drive(state.now += 1600);
    ASSERT_EQ(arcade::cabinet().state, arcade::Running);
    arcade::skeeRoll();
    const arcade::Run& r = *arcade::cabinet().run;
    EXPECT_TRUE(r.pending.empty());

    const auto rolls = [&] {
        size_t n = 0;
        for (const auto* list : {&r.log, &r.pending})
            for (const arcade::Entry& e : *list) n += e.action == "roll";
        return n;
    };
    arcade::skeeCharge();
    state.now += 750;
    arcade::skeeRoll();
    arcade::drive(state.now += 20);  // the roll is applied: the cooldown begins
    ASSERT_EQ(rolls(), 1u);
    arcade::skeeCharge();  // refused during the cooldown
    arcade::drive(state.now += 2000);
    arcade::skeeRoll();
    EXPECT_EQ(rolls(), 1u);
}

// The hold buttons' arrows go on the page's own list right after their buttons, so a sheet
// the page lets over itself covers them; none goes to the foreground list.
TEST_F(CabinetTest, HoldButtonArrowsStayOnThePageUnderASheet) {
    testing_gui::startHeadless(800, 600);
    ImGui::NewFrame();
    state.screenW = 800;
    state.screenH = 600;
    arcade::open("eel", "");
    playing("eel");
    game::openSheet("over", [](ImDrawList*, game::Sheet&) {}, {});
    ImDrawList* page = ImGui::GetBackgroundDrawList();
    game::drawPage(page, state.now);
    const int sheetFrom = page->VtxBuffer.Size;
    game::drawSheet(page, 1.0f / 60);
    const ImU32 arrow = arcade::withAlpha(0x16151C, 1);
    const auto count = [&](const ImDrawList* dl, int from, int to) {
        int n = 0;
        for (int i = from; i < to; ++i) n += dl->VtxBuffer[i].col == arrow;
        return n;
    };
    const ImDrawList* front = ImGui::GetForegroundDrawList();
    EXPECT_EQ(count(front, 0, front->VtxBuffer.Size), 0);
    EXPECT_GE(count(page, 0, sheetFrom), 4 * 3) << "four arrows, drawn before the sheet";
    game::closeSheet();
    ImGui::EndFrame();
    testing_gui::stopHeadless();
}

TEST_F(CabinetTest, PinballPointerHoldsASideUntilRelease) {
    arcade::Run& r = playing("pinball");
    arcade::pointer(0, 20, 90);
    arcade::pointer(1, 80, 90);
    arcade::pointer(2, 80, 90);
    EXPECT_EQ(pendingText(r), R"([[0,"left",1],[0,"left",0]])");
}

TEST_F(CabinetTest, AStartFromThePointerOnlyFromIdleOrResult) {
    arcade::cabinet().game = "eel";
    arcade::pointer(0, 10, 10);
    EXPECT_EQ(sent, (std::vector<std::string>{R"({"t":"arcadeStart","game":"eel"})"}));
    arcade::pointer(0, 10, 10);  // already asked
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(CabinetTest, HoldButtonsReportEachEdgeOnce) {
    const bool frames[] = {false, true, true, true, false, false, true};
    int pressed = 0, released = 0;
    for (bool down : frames) {
        const arcade::Hold h = arcade::holdStep("k", down);
        EXPECT_EQ(h.down, down);
        pressed += h.pressed;
        released += h.released;
    }
    EXPECT_EQ(pressed, 2);
    EXPECT_EQ(released, 1);
    arcade::forgetHoldButtons();
    EXPECT_TRUE(arcade::holdStep("k", true).pressed);
}

TEST_F(CabinetTest, OpeningAskForTheBoardAndLabelsFollowThePlace) {
    arcade::open("nope", "");
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(game::isPageOpen());
    data::gameDoc = json::parse(R"({"arcade":{"insert":"Insert {cost}","free":"Free play"}})");
    arcade::open("eel", "");
    EXPECT_EQ(sent, (std::vector<std::string>{R"({"t":"arcadeBoard","game":"eel"})"}));
    EXPECT_EQ(arcade::startLabel(), "Insert 3");
    arcade::open("eel", "home");
    EXPECT_EQ(arcade::startLabel(), "Free play");
    data::store("arcade", R"({"cost":"x","games":[{"id":"eel"}]})");
    arcade::open("eel", "");
    EXPECT_EQ(arcade::startLabel(), "Insert 2");
    game::closePage();
    EXPECT_TRUE(arcade::cabinet().game.empty());
    data::gameDoc = json::Value();
}

TEST_F(CabinetTest, OpeningAgainEndsARunWithoutSendingItsEnd) {
    arcade::open("eel", "");
    playing("eel");
    sent.clear();
    arcade::open("eel", "");
    EXPECT_FALSE(arcade::cabinet().run.has_value());
    EXPECT_EQ(arcade::cabinet().state, arcade::Idle);
    EXPECT_EQ(sent, (std::vector<std::string>{R"({"t":"arcadeBoard","game":"eel"})"}));
}

TEST(ArcadeText, BoardNamesAreCutAtACharacterBoundary) {
    EXPECT_EQ(arcade::cutName("Ann"), "Ann");
    EXPECT_EQ(arcade::cutName("abcdefghijklmnop"), "abcdefghijklmn");
    // "é" is two bytes; the cut at 14 would split the one at bytes 13 and 14.
    EXPECT_EQ(arcade::cutName("abcdefghijklm\u00e9z"), "abcdefghijklm");
}

TEST(ArcadeText, AsciiArrows) {
    EXPECT_EQ(arcade::asciiArrows("\u25c0 \u25b6 move, \u25b2\u25bc"), "< > move, ^v");
}

TEST(ArcadeCanvas, ShiftsVerticesAndIntersectsClipRectangles) {
    testing_gui::startHeadless(800, 600);
    ImGui::NewFrame();
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    dl->PushClipRect(ImVec2(0, 0), ImVec2(150, 150));  // an outer clip the canvas keeps
    const arcade::Canvas c = arcade::beginCanvas(dl, {100, 50, 300, 250});
    const int first = dl->VtxBuffer.Size;
    dl->AddRectFilled(ImVec2(0, 0), ImVec2(10, 10), IM_COL32_WHITE);
    // Past 65535 vertices the list starts new index ranges; every vertex still moves.
    for (int i = 0; i < 17000; ++i) dl->AddRectFilled(ImVec2(1, 1), ImVec2(2, 2), IM_COL32_WHITE);
    arcade::shiftDrawList(dl, c);
    EXPECT_GT(dl->VtxBuffer.Size - first, 65535);
    EXPECT_FLOAT_EQ(dl->VtxBuffer[first].pos.x, 100);
    EXPECT_FLOAT_EQ(dl->VtxBuffer[first].pos.y, 50);
    EXPECT_FLOAT_EQ(dl->VtxBuffer.back().pos.x, 101);
    for (int i = c.cmd; i < dl->CmdBuffer.Size - 1; ++i) {
        const ImVec4 r = dl->CmdBuffer[i].ClipRect;
        if (dl->CmdBuffer[i].ElemCount == 0) continue;
        EXPECT_FLOAT_EQ(r.x, 100);
        EXPECT_FLOAT_EQ(r.y, 50);
        EXPECT_FLOAT_EQ(r.z, 150);  // the outer clip's right edge
        EXPECT_FLOAT_EQ(r.w, 150);
    }
    dl->PopClipRect();
    ImGui::EndFrame();
    testing_gui::stopHeadless();
}

}  // namespace
