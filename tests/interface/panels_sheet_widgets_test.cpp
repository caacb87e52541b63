// Sheet widgets: how far each moves the layout cursor, where rows of buttons, chips and tabs
// put their items and which taps they report, people rows, the NPC menu, the money tag and
// sprite frames.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "data/catalogue.h"
#include "data/json.h"
#include "game/state.h"
#include "interface/claims.h"
#include "interface/fonts.h"
#include "interface/look_textures.h"
#include "interface/sheet_widgets.h"
#include "interface/steady.h"
#include "interface/widgets.h"
#include "find_text.h"
#include "kit.h"
#include "sheet_frames.h"
#include "world/loader.h"

namespace {

using kit::SheetFrames;

// A sheet whose content runs from x 100 to 500 (W = 400), cursor at y 100.
game::Sheet sheetAt(float y = 100) {
    game::Sheet s;
    s.panel = {84, 50, 516, 900};
    s.body = {84, 54, 516, 896};
    s.left = 100;
    s.right = 500;
    s.y = y;
    return s;
}

// Portraits without a GPU: uploads hand out made-up ids.
struct FakeUploads {
    FakeUploads() {
        game::headTextures().upload = [](const avatar::Image& img) {
            return plat::Tex{ImTextureID(72), img.width, img.height};
        };
    }
    ~FakeUploads() {
        game::headTextures().upload = nullptr;
        game::headTextures().textures.clear();
    }
};

TEST(SheetWidgets, TextWidgetsAdvanceByHeightAndGap) {
    kit::Kit k;
    const std::string text = "A line of body text long enough to wrap onto a second line or a "
                             "third one within the sheet's four hundred pixels.";
    struct Case {
        const char* name;
        std::function<float(game::Sheet&)> draw;
        int slot;
        float size, wrap, before, after;  // before: moved before the text
    } cases[] = {
        {"title", [&](game::Sheet& s) { return game::sheetTitle(k.dl, s, text); }, 1, 20, 350, 0, 8},
        {"heading", [&](game::Sheet& s) { return game::sheetHeading(k.dl, s, text); }, 1, 16, 400, 4, 6},
        {"body", [&](game::Sheet& s) { return game::sheetBody(k.dl, s, text); }, 0, 15, 400, 0, 12},
        {"note", [&](game::Sheet& s) { return game::sheetNote(k.dl, s, text); }, 0, 13, 400, 0, 10},
        {"text", [&](game::Sheet& s) { return game::sheetText(k.dl, s, text, ui::gold, 18); }, 0, 18, 400, 0, 10},
        {"bullet", [&](game::Sheet& s) { return game::sheetBullet(k.dl, s, text); }, 0, 15, 378, 0, 8},
        {"info box", [&](game::Sheet& s) { return game::infoBox(k.dl, s, text); }, 0, 15, 372, 0, 28},
    };
    for (const Case& c : cases) {
        game::Sheet s = sheetAt();
        const float y = c.draw(s);
        const float h = ui::wrappedHeight(c.slot, c.size, c.wrap, text);
        EXPECT_GT(h, c.size * 1.5f) << c.name << ": the text wraps";
        EXPECT_FLOAT_EQ(s.y, 100 + c.before + h + c.after) << c.name;
        EXPECT_EQ(y, s.y) << c.name;
    }

    game::Sheet s = sheetAt();
    game::sheetGap(s, 12);
    EXPECT_EQ(s.y, 112);
    const float used = game::sheetHeader(k.dl, s, "Title", "");
    EXPECT_FLOAT_EQ(used, ui::wrappedHeight(1, 20, 350, "Title") + 8);
}

TEST(SheetWidgets, CheckLineAndTextField) {
    kit::Kit k;
    bool value = false;
    k.tap(480, 120);  // the far right of the row, away from the box
    game::Sheet s = sheetAt();
    EXPECT_TRUE(game::checkLine(k.dl, s, &value, "Show my card"));
    EXPECT_TRUE(value);
    EXPECT_EQ(s.y, 100 + 32 + 8) << "a one-line label makes a 32u row";

    ui::Field f;
    struct Case {
        const char* label;
        int lines;
        float moved;
    } cases[] = {{"", 1, 58}, {"Name", 1, 22 + 58}, {"Message", 4, 22 + 108 + 12}};
    for (const Case& c : cases) {
        game::Sheet t = sheetAt();
        game::textField(k.dl, t, c.label, f, "Type here", c.lines);
        EXPECT_EQ(t.y, 100 + c.moved) << c.label;
    }
}

// Choice buttons start at the far right and flow leftward; one that no longer fits starts a new
// line 54u lower, again at the far right.
TEST(SheetWidgets, ChoiceRowFlowsRightToLeftAndWraps) {
    kit::Kit k;
    const std::vector<game::Choice> choices = {
        {"Accept the offer", 0, true}, {"Decline this one", 1, true}, {"Ask me later please", 1, true}};
    const float w0 = ui::buttonWidth(choices[0].label, 15), w1 = ui::buttonWidth(choices[1].label, 15),
                w2 = ui::buttonWidth(choices[2].label, 15);
    ASSERT_GT(w0 + w1 + w2 + 16, 400) << "the third must wrap";
    ASSERT_LE(w0 + w1 + 8, 400);
    struct Case {
        float x, y;
        int index;
    } cases[] = {
        {500 - 4, 120, 0},
        {500 - w0 - 8 - 4, 120, 1},
        {500 - w0 - 8 - w1 + 4, 120, 1},
        {500 - 4, 120 + 54, 2},
        {500 - w2 - 4, 120 + 54, -1},
        {500 - 4, 150, -1},  // the gap between the lines (146 to 154)
    };
    for (const Case& c : cases) {
        k.tap(c.x, c.y);
        game::Sheet s = sheetAt();
        EXPECT_EQ(game::choiceRow(k.dl, s, choices), c.index) << c.x << "," << c.y;
        EXPECT_EQ(s.y, 100 + 54 + 58);
    }
    game::Sheet s = sheetAt();
    EXPECT_EQ(game::choiceRow(k.dl, s, {}), -1);
    EXPECT_EQ(s.y, 158);
}

TEST(SheetWidgets, ChipsWrapAndAChipWiderThanTheSheetIsShrunk) {
    kit::Kit k;
    const std::string wide(200, 'w');
    const std::vector<std::string> labels = {"Hats", wide, "Shoes"};
    // The wide chip starts a new line and is cut to the sheet's width; "Shoes" wraps again.
    struct Case {
        float x, y;
        int index;
    } cases[] = {{102, 110, 0}, {498, 110 + 44, 1}, {102, 110 + 88, 2}, {502, 110 + 44, -1}};
    for (const Case& c : cases) {
        k.tap(c.x, c.y);
        game::Sheet s = sheetAt();
        EXPECT_EQ(game::chips(k.dl, s, labels, 0), c.index) << c.x << "," << c.y;
        EXPECT_EQ(s.y, 100 + 88 + 52);
    }
}

TEST(SheetWidgets, PillTabsKeepTheSelectionUnlessTapped) {
    kit::Kit k;
    const std::vector<std::string> tabs = {"All", "Unread", "Gifts"};
    const float w0 = ui::textWidth(ui::Medium, 14, "All") + 24;
    struct Case {
        float x;
        int selected, want;
    } cases[] = {{50, 1, 1}, {102, 1, 0}, {102 + w0 + 6 + 2, 1, 1}, {102, 0, 0}};
    for (const Case& c : cases) {
        k.tap(c.x, 110);
        game::Sheet s = sheetAt();
        EXPECT_EQ(game::pillTabs(k.dl, s, tabs, c.selected), c.want) << c.x;
        EXPECT_EQ(s.y, 150);
    }
}

TEST(SheetWidgets, OptionCardTapsOnlyWhenEnabled) {
    kit::Kit k;
    for (auto [enabled, subtitle, height] :
         {std::tuple{true, "", 50.0f}, {true, "Costs 20 coins", 64.0f}, {false, "", 50.0f}}) {
        k.tap(300, 120);
        game::Sheet s = sheetAt();
        EXPECT_EQ(game::optionCard(k.dl, s, "Buy a ticket", enabled, subtitle), enabled);
        EXPECT_EQ(s.y, 100 + height + 6);
    }
}

// A row with two buttons beside its text (they need less than 55 % of the width) and a stacked
// row whose buttons go under the text.
TEST(SheetWidgets, ListRowTaps) {
    kit::Kit k;
    const std::vector<game::Choice> two = {{"Visit", 0, true}, {"Remove", 1, true}};
    const float v = ui::buttonWidth("Visit", 14);
    struct Case {
        const char* name;
        float x, y;
        bool tappable;
        int want;
    } cases[] = {
        {"the row's text", 130, 115, true, -2},
        {"the row's text, not tappable", 130, 115, false, -1},
        {"first button, far right", 500 - 8 - 4, 126, true, 0},
        {"second button", 500 - 8 - v - 6 - 4, 126, true, 1},
    };
    for (const Case& c : cases) {
        k.tap(c.x, c.y);
        game::Sheet s = sheetAt();
        EXPECT_EQ(game::listRow(k.dl, s, "Mia", "", two, {}, c.tappable), c.want) << c.name;
        EXPECT_EQ(s.y, 100 + 52 + 6) << c.name;
    }

    const std::vector<game::Choice> many = {
        {"Accept", 0, true}, {"Decline", 1, true}, {"Block", 1, true}, {"Report", 1, true}};
    bool iconDrawn = false;
    auto icon = [&](ImDrawList*, const ui::Rect& r) { iconDrawn = r.w() == 52 && r.x0 == 108; };
    k.tap(500 - 8 - 4, 100 + 64 + 46 - 44 + 18);
    game::Sheet s = sheetAt();
    EXPECT_EQ(game::listRow(k.dl, s, "Ben", "", many, icon, true), 0) << "stacked button";
    EXPECT_TRUE(iconDrawn);
    EXPECT_EQ(s.y, 100 + 64 + 46 + 6);
}

// Server texts of any size: the widgets cut them before measuring, rows scrolled out of the body
// are measured but not drawn, and a long list lays out only the rows in view.
TEST(SheetWidgets, HugeTextsAndRowsOutOfViewCostOnlyWhatShows) {
    kit::Kit k;
    const std::string huge(16u << 20, 'W');
    const std::vector<game::Choice> go = {{"Go to", 0, true}};
    struct Case {
        const char* name;
        std::function<void(game::Sheet&)> draw;
    } cases[] = {
        {"title", [&](game::Sheet& s) { game::sheetTitle(k.dl, s, huge); }},
        {"body", [&](game::Sheet& s) { game::sheetBody(k.dl, s, huge); }},
        {"info box", [&](game::Sheet& s) { game::infoBox(k.dl, s, huge); }},
        {"bullet", [&](game::Sheet& s) { game::sheetBullet(k.dl, s, huge); }},
        {"list row", [&](game::Sheet& s) { game::listRow(k.dl, s, huge, huge, go); }},
        {"one-line row", [&](game::Sheet& s) { game::listRow(k.dl, s, huge, huge, go, {}, false, false, true); }},
        {"chips", [&](game::Sheet& s) { game::chips(k.dl, s, {huge, huge}, 0); }},
        {"option card", [&](game::Sheet& s) { game::optionCard(k.dl, s, huge, true, huge); }},
    };
    for (const Case& c : cases) {
        k.frame(0, 0, false);
        game::Sheet s = sheetAt();
        const int before = k.dl->VtxBuffer.Size;
        c.draw(s);
        // A body cut at 8 KB of "W" is at most about 8,200 glyphs of 4 vertices.
        EXPECT_LT(k.dl->VtxBuffer.Size - before, 40000) << c.name;
        EXPECT_GT(s.y, 100) << c.name;
    }

    // Rows below and above the visible body move the cursor as drawn rows do, drawing nothing.
    k.frame(0, 0, false);
    for (const float y : {2000.0f, -2000.0f}) {
        game::Sheet s = sheetAt(y);
        const int before = k.dl->VtxBuffer.Size;
        bool iconDrawn = false;
        auto icon = [&](ImDrawList*, const ui::Rect&) { iconDrawn = true; };
        EXPECT_EQ(game::listRow(k.dl, s, "Mia", "online", go, icon), -1);
        EXPECT_EQ(k.dl->VtxBuffer.Size, before) << y;
        EXPECT_FALSE(iconDrawn) << y;
        EXPECT_FLOAT_EQ(s.y, y + game::listRowHeight(s, go, true, true) + 6) << y;
    }

    // 100,000 rows 70 apart in a body from 54 to 896: from y 100, rows 0 to 11 show; scrolled
    // 5,000 rows down, the row ending inside the top edge is the first; at the end, the last.
    struct Span {
        float y;
        size_t first, last;
    } spans[] = {{100, 0, 12}, {100 - 70 * 5000, 4999, 5012}, {100 - 70 * 100000, 99999, 100000}};
    for (const Span& c : spans) {
        game::Sheet s = sheetAt(c.y);
        const game::RowSpan span = game::rowsInView(s, 100000, 70);
        EXPECT_EQ(span.first, c.first) << c.y;
        EXPECT_EQ(span.last, c.last) << c.y;
        EXPECT_FLOAT_EQ(span.top, c.y);
        EXPECT_NEAR(s.y, c.y + 70 * 100000.0f, 1);
    }
}

// A body longer than 8 KB is cut on a whole character and ends in "…"; one of 8 KB is whole.
TEST(SheetWidgets, ACutBodyEndsInAnEllipsis) {
    kit::Kit k;
    const std::string ellipsis = "\xE2\x80\xA6";
    struct Case {
        std::string text;
        bool cut;
    } cases[] = {
        {std::string(8192, 'w'), false},
        {std::string(8193, 'w'), true},
        {[] { std::string t; for (int i = 0; i < 4097; ++i) t += "\xC3\xA9"; return t; }(), true},
    };
    for (const Case& c : cases) {
        // Drawn once to learn its height, then again with its last line inside the window.
        game::Sheet s = sheetAt();
        k.frame(0, 0, false);
        game::sheetBody(k.dl, s, c.text);
        const float h = s.y - 100;
        k.frame(0, 0, false);
        s = sheetAt(400 - h);
        s.body = {84, -1e9f, 516, 1e9f};
        game::sheetBody(k.dl, s, c.text);
        const ImVec2 at = kit::textCentre(k.dl, ellipsis, 0, ui::Regular, 15);
        EXPECT_EQ(at.x >= 0, c.cut) << c.text.size();
        if (c.cut) {
            EXPECT_GT(at.y, 300) << "on the last line";
        }
    }
}

TEST(SheetWidgets, PersonRows) {
    kit::Kit k;
    FakeUploads fake;
    game::Sheet s = sheetAt();
    int before = k.dl->VtxBuffer.Size;
    game::personRowByName(k.dl, s, "nobody-by-that-id");
    EXPECT_EQ(s.y, 100);
    EXPECT_EQ(k.dl->VtxBuffer.Size, before);

    data::npcs["tess"] = data::Npc{"Tess", "Baker", data::Look{}, ""};
    game::personRowByName(k.dl, s, "tess");
    EXPECT_EQ(s.y, 176);
    // The portrait is drawn whole into the 64u square.
    bool portrait = false;
    for (const ImDrawCmd& cmd : k.dl->CmdBuffer)
        portrait |= cmd.TexRef.GetTexID() == ImTextureID(72);
    EXPECT_TRUE(portrait);
    data::npcs.erase("tess");
}

TEST(SheetWidgets, NpcMenuClosesBeforeTheActionRuns) {
    kit::Kit k;
    FakeUploads fake;
    game::state.screenW = 800;
    game::state.screenH = 600;
    bool sawOpen = true;
    game::npcMenu("tess", "What would you like?",
                  {{"Buy bread", [&] {
                        sawOpen = game::panelOpen();
                        game::openSheet("bread", [](ImDrawList*, game::Sheet&) {}, {});
                    }},
                   {"Leave", [] {}}});
    EXPECT_TRUE(game::isSheetOpen("npc:tess"));
    EXPECT_EQ(game::sheetKey(), "c:npc:tess");
    // Two frames settle the panel's height; then the frame alone tells where the content
    // starts. The first card lies below the (missing) NPC row and the body text.
    for (int i = 0; i < 2; ++i) {
        k.frame(-100, -100, false);
        game::drawSheet(k.dl, 0.016f);
    }
    k.frame(-100, -100, false);
    const game::Sheet s = game::sheetFrame(k.dl, 0.016f, false, true, 520, true);
    k.dl->PopClipRect();
    const float cardY = s.y + ui::wrappedHeight(0, 15, s.right - s.left, "What would you like?") + 12;
    for (bool down : {true, false}) {
        k.frame(400, cardY + 25, down);
        game::drawSheet(k.dl, 0.016f);
    }
    EXPECT_FALSE(sawOpen);
    EXPECT_TRUE(game::isSheetOpen("bread")) << "the action's sheet stays open";
    game::closeSheet();
}

TEST(SheetWidgets, Thousands) {
    struct Case {
        int64_t n;
        const char* text;
    } cases[] = {{0, "0"},         {999, "999"},          {1000, "1,000"},      {1234567, "1,234,567"},
                 {-1234, "-1,234"}, {-100, "-100"},       {100000, "100,000"},
                 {std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"}};
    for (const Case& c : cases) EXPECT_EQ(game::thousands(c.n), c.text) << c.n;
}

TEST(SheetWidgets, MoneyTagWidth) {
    kit::Kit k;
    // Coin 16, gap 4, "1,234,567", gap 10, badge 16, gap 4, "0".
    const float want = 16 + 4 + ui::textWidth(ui::Medium, 16, "1,234,567") + 10 + 16 + 4 +
                       ui::textWidth(ui::Medium, 16, "0");
    EXPECT_FLOAT_EQ(game::moneyTag(k.dl, 10, 10, 1234567, 0, 16, ui::ink), want);
}

TEST(SheetWidgets, SpriteFrames) {
    kit::Kit k;
    auto sheet = std::make_shared<world::SheetFile>();
    const json::Value frame = json::parse("[8, true, 16, \"x\"]");
    const ui::Rect dst{0, 0, 32, 32};
    struct Case {
        const char* name;
        std::shared_ptr<world::SheetFile> file;
        const json::Value* frame;
        bool draws;
    } cases[] = {
        {"no description", nullptr, &frame, false},
        {"no texture", sheet, &frame, false},
        {"null frame", sheet, &json::Value::null(), false},
    };
    for (const Case& c : cases) {
        const int before = k.dl->VtxBuffer.Size;
        game::drawFrame(k.dl, c.file, *c.frame, dst, ui::white);
        EXPECT_EQ(k.dl->VtxBuffer.Size, before) << c.name;
    }
    // A boolean reads as 0 or 1, a text as 0: source (8, 1, 16, 0) of a 64 x 64 picture.
    sheet->image = plat::Tex{ImTextureID(9), 64, 64};
    const int before = k.dl->VtxBuffer.Size;
    game::drawFrame(k.dl, sheet, frame, dst, ui::white);
    ASSERT_EQ(k.dl->VtxBuffer.Size, before + 4);
    EXPECT_FLOAT_EQ(k.dl->VtxBuffer[before].uv.x, 8.0f / 64);
    EXPECT_FLOAT_EQ(k.dl->VtxBuffer[before].uv.y, 1.0f / 64);
    EXPECT_FLOAT_EQ(k.dl->VtxBuffer[before + 2].uv.x, 24.0f / 64);
    sheet->image = plat::Tex{};  // not ours to free
}

// A question asked under a long form shows whole once the sheet comes to rest, and pulls the
// sheet only in the frame it appears: scrolled away, it stays where the citizen put it.
TEST(SheetWidgets, AQuestionScrollsIntoViewWhenItAppears) {
    kit::Kit k;
    game::state.screenW = 800;
    game::state.screenH = 600;
    bool asking = false;
    float top = 0, foot = 0;
    ui::Rect body{};
    game::openSheet("give-up", [&](ImDrawList* dl, game::Sheet& s) {
        body = s.body;
        s.y += 900;  // the form
        if (!asking) return;
        top = s.y;
        game::questionRow(dl, s, "Give up the shop?", {game::Choice{"Give up", 0},
                                                        game::Choice{"Keep it", 1}});
        foot = s.y;
    }, {});
    const auto settle = [&] {
        for (int i = 0; i < 300; ++i) {
            k.sheetFrame(-100, -100, false);
            if (game::sheetSettled()) return true;
        }
        return false;
    };
    ASSERT_TRUE(settle());
    asking = true;
    ASSERT_TRUE(settle());
    EXPECT_GE(top, body.y0);
    EXPECT_LE(foot, body.y1 + 0.5f) << "the question and its choices show whole";

    game::resetSheetScroll();
    ASSERT_TRUE(settle());
    EXPECT_GT(foot, body.y1) << "still asked, but it pulls only when it appears";
    asking = false;
    k.sheetFrame(-100, -100, false);
    asking = true;
    ASSERT_TRUE(settle());
    EXPECT_LE(foot, body.y1 + 0.5f) << "asked again";
    game::closeSheet();
}

}  // namespace

// The taps that asked a question do not answer it, nor does a tap while it moves or just after:
// a press held from before it showed, a tap once the panel has grown and re-centred, a second
// tap within half a second, a tap while the sheet eases it into view however long that takes
// or as it comes to rest. Its buttons keep their place, and a tap once it has rested answers.
TEST(SheetWidgets, AQuestionTakesNoTapUntilItHasRestedAMoment) {
    kit::Kit k;
    game::state.screenW = 800;
    game::state.screenH = 600;
    float form = 100;  // in view: the question shows in place
    bool asking = false;
    float foot = 0;  // the question's foot, where it lies
    std::vector<int> answers;
    game::openSheet("give-up", [&](ImDrawList* dl, game::Sheet& s) {
        s.y += form;
        if (!asking) return;
        const int a = game::questionRow(dl, s, "Give up the shop?",
                                        {game::Choice{"Give up", 0}, game::Choice{"Keep it", 1}});
        foot = s.y;
        if (a >= 0) answers.push_back(a);
    }, {});
    const auto frame = [&](ImVec2 at, bool down, double dt = 1.0 / 60) {
        ImDrawList* dl = k.frame(at.x, at.y, down, 0, static_cast<float>(dt));
        kit::drawSheetLayer(dl);
        return dl;
    };
    const ImVec2 away{-100, -100};
    const auto settle = [&] {
        for (int i = 0; i < 300; ++i) {
            frame(away, false);
            if (game::sheetSettled()) return true;
        }
        return false;
    };
    const auto tap = [&](ImVec2 at, double dt = 1.0 / 60) {
        frame(at, true, dt);
        frame(at, false, dt);
    };
    // The button, drawn after the question that holds the same letters.
    const auto giveUp = [&] { return kit::labelCentre(frame(away, false), "Give up", 1); };
    // Where the question's "Give up" rests; then the question goes.
    asking = true;
    ASSERT_TRUE(settle());
    const ImVec2 at = giveUp();
    ASSERT_GT(at.x, 0);
    const auto unask = [&] {
        asking = false;
        ASSERT_TRUE(settle());
    };
    unask();

    // A press held from before the question showed, released on its button a second later.
    frame(at, true);
    asking = true;
    for (int i = 0; i < 60; ++i) frame(at, true);
    frame(at, false);
    EXPECT_EQ(answers, std::vector<int>{}) << "a press from before it showed";
    unask();

    // A double tap: the second tap right after the panel has re-centred, then one at 0.4 s.
    asking = true;
    for (int i = 0; i < 3; ++i) frame(away, false);
    ASSERT_NEAR(giveUp().y, at.y, 0.5f) << "re-centred, in its place";
    tap(at);
    EXPECT_EQ(answers, std::vector<int>{}) << "a tap once it has re-centred";
    for (int i = 0; i < 10; ++i) frame(away, false, 0.03);
    tap(at);
    EXPECT_EQ(answers, std::vector<int>{}) << "a tap 0.4 s after it showed";
    EXPECT_FALSE(game::sheetSettled()) << "not settled until it takes taps";
    ASSERT_TRUE(settle());
    tap(at);
    EXPECT_EQ(answers, std::vector<int>{0}) << "a deliberate tap";
    unask();

    // Below the fold, on a slow clock: the easing takes longer than the moment, and a tap on the
    // button while it still moves answers nothing and lets the easing run on.
    form = 900;
    ASSERT_TRUE(settle());
    asking = true;
    for (int i = 0; i < 15; ++i) frame(away, false, 0.1);  // the button in view, still moving
    const ImVec2 moving = giveUp();
    ASSERT_GT(moving.x, 0);
    answers.clear();
    tap(moving, 0.1);
    EXPECT_EQ(answers, std::vector<int>{}) << "a tap while it eases into view";
    // It comes to rest over a second after it showed: the moment counts from there.
    float before = 0;
    for (int i = 0; i < 200 && foot != before; ++i) {
        before = foot;
        frame(away, false);
    }
    const ImVec2 rest = giveUp();
    EXPECT_GT(moving.y - rest.y, 1.0f) << "the easing ran on after the tap";
    tap(rest);
    EXPECT_EQ(answers, std::vector<int>{}) << "a tap as it comes to rest";
    ASSERT_TRUE(settle());
    tap(rest);
    EXPECT_EQ(answers, std::vector<int>{0}) << "a tap once it has rested a moment";
    game::closeSheet();
}


// A double tap on a button that makes a centred sheet grow: the sheet re-centres and the link
// under the button comes up under the finger. The second tap does not take the link; once the
// sheet has settled a deliberate tap on the link does, at once.
TEST(SheetWidgets, ALinkThatMovesUnderTheFingerTakesNoTap) {
    kit::Kit k;
    SheetFrames f{k};
    bool grown = false;
    int asked = 0, linked = 0;
    ui::Rect button{}, link{};
    game::openSheet("letter", [&](ImDrawList* dl, game::Sheet& s) {
        s.y += 100;
        button = {s.right - 120, s.y, s.right, s.y + 46};
        if (ui::button(dl, button, "Throw away", 1)) {
            ++asked;
            grown = true;
        }
        s.y += 56;
        link = {s.right - 100, s.y, s.right, s.y + 28};
        if (ui::tapped(link)) ++linked;
        s.y += 36;
        if (grown) s.y += 112;  // the panel grows by 112 and moves up by 56: the link to the button
    }, {});
    ASSERT_TRUE(f.settle());
    const ImVec2 at{(button.x0 + button.x1) / 2, (button.y0 + button.y1) / 2};
    f.tap(at);
    ASSERT_EQ(asked, 1);
    f.idleFor(0.2);
    ASSERT_TRUE(link.y0 <= at.y && at.y < link.y1) << "the link has come under the finger";
    f.tap(at);
    EXPECT_EQ(linked, 0) << "the second tap of a double tap";
    ASSERT_TRUE(f.settle());
    f.tap(at);
    EXPECT_EQ(linked, 1) << "a deliberate tap once the sheet has settled";
    game::closeSheet();
}

// The player's own scrolling moves nothing under the finger: once a drag past the end, the
// wheel or a fling has stopped, the row under the finger takes a tap at once. A press while the
// content still moves on its own after the player let go (a fling, its spring back) stops it
// and takes nothing; the tap after it takes the row. So from the sheet's first frame, settled or
// not, and where a drawing pad claims the strokes that begin under the finger. The sheet easing
// rows under the finger is no move of the player's: there the tap is refused; but the easing is
// the kit's own, no motion a press stops: it runs on, and a sheet that has not settled yet takes
// the press as it takes every tap then.
TEST(SheetWidgets, OnceTheContentIsStillATapCountsAndThePressThatStopsItTakesNothing) {
    kit::Kit k;
    SheetFrames f{k};
    int taken = -1;
    bool reveal = false;
    bool restless = false;  // a line of the sheet changes its height every frame
    bool pad = false;       // a drawing pad under the finger claims the strokes begun on it
    int frames = 0;
    float first = 0;  // where the first row lies
    const auto rows = [&](ImDrawList*, game::Sheet& s) {
        first = s.y;
        for (int i = 0; i < 40; ++i) {  // rows without gaps: the finger is always on one
            const ui::IdScope item(i);
            const ui::Rect row{s.left, s.y, s.right, s.y + 58};
            if (ui::tapped(row, "row")) taken = i;
            if (reveal && i == 0) game::revealInSheet(row);
            s.y = row.y1;
        }
        if (restless) s.y += static_cast<float>(++frames % 2);
        if (pad) ui::claimDrag({340, 260, 460, 340});
        reveal = false;
    };
    game::openSheet("rows", rows, {});
    const ImVec2 finger{400, 300};
    const auto fling = [&] { f.drag({400, 400}, {400, 340}, 3); };
    // Pulled 2,000 px up past the end and held still before the release: no fling, a spring back.
    const auto pull = [&] {
        for (int i = 0; i <= 8; ++i) f.frame({400, 500 - 250.0f * float(i)}, true);
        for (int i = 0; i < 10; ++i) f.frame({400, -1500}, true);
        f.frame({400, -1500}, false);
    };
    const auto ease = [&] { reveal = true; };
    enum When { still, moving };
    enum Sheet { settled, unsettled, padded };
    struct Case {
        const char* name;
        std::function<void()> scroll;
        When tap;
        bool takes;          // the tap once the content is still takes the row
        bool stops = false;  // the press while it moves stops the content there and then
        Sheet sheet = settled;
        bool pressTakes = false;  // that press takes the row under it
    } cases[] = {
        {"the wheel, then a click", [&] { f.frame(finger, false, 1.0 / 60, -3); }, still, true},
        {"a fling, once still", fling, still, true},
        {"a drag past the end, once sprung back", [&] { f.drag({400, 500}, {400, -1500}, 8); },
         still, true},
        {"the sheet easing to its top", ease, still, false},
        {"a press during a fling", fling, moving, true, true},
        {"a press during the spring back", pull, moving, true},
        {"a press during the sheet's easing", ease, moving, false},
        {"a press during a fling on a sheet that has not settled since it opened", fling, moving,
         true, true, unsettled},
        {"a press on a drawing pad during a fling", fling, moving, true, true, padded},
        {"a press during the easing of a sheet that has not settled since it opened", ease,
         moving, true, false, unsettled, true},
    };
    for (const Case& c : cases) {
        if (c.sheet == unsettled) {
            restless = true;
            game::openSheet("rows", rows, {});  // shown afresh, where it was scrolled to
            for (int i = 0; i < 30; ++i) f.idle();
            ASSERT_FALSE(game::sheetSettled()) << c.name;
        } else {
            ASSERT_TRUE(f.settle()) << c.name;
        }
        pad = c.sheet == padded;
        f.idle();
        taken = -1;
        const float before = first;
        c.scroll();
        f.idle();
        if (c.tap == moving) {
            ASSERT_TRUE(game::sheetScrolling()) << c.name;
            f.frame(finger, true);
            EXPECT_EQ(!game::sheetScrolling(), c.stops) << c.name;
            f.frame(finger, false);
            EXPECT_EQ(taken >= 0, c.pressTakes) << c.name;
            taken = -1;
        }
        ASSERT_TRUE(f.scrollStops()) << c.name;
        ASSERT_GT(std::fabs(first - before), 50) << c.name << ": the content moved";
        f.tap(finger);
        EXPECT_EQ(taken >= 0, c.takes) << c.name << ": the tap once still";
        restless = pad = false;
    }
    // The press stops a fling where it is (on down, away from the top the last case left).
    ASSERT_TRUE(f.settle());
    f.drag({400, 400}, {400, 340}, 3);
    f.idle();
    ASSERT_TRUE(game::sheetScrolling());
    f.frame(finger, true);
    const float stopped = first;
    f.frame(finger, true);
    f.frame(finger, false);
    EXPECT_FALSE(game::sheetScrolling());
    EXPECT_EQ(first, stopped);
    game::closeSheet();
}

// Only what shows is recorded: scrolled into the middle of 1,080 cards, the kit keeps the
// records of those that meet the body (and of the close button), not of every card.
TEST(SheetWidgets, ALongSheetRecordsOnlyWhatShows) {
    kit::Kit k;
    SheetFrames f{k};
    size_t shown = 0;
    game::openSheet("cards", [&](ImDrawList*, game::Sheet& s) {
        shown = 0;
        const float w = (s.right - s.left) / 3;
        for (int i = 0; i < 1080; ++i) {
            const ui::IdScope item(i);
            const float y = s.y + static_cast<float>(i / 3) * 110;
            const ui::Rect card = ui::rect(s.left + static_cast<float>(i % 3) * w, y, w - 8, 100);
            if (game::inView(s, card.y0, card.y1)) ++shown;
            ui::tapped(card, "card");
        }
        s.y += 360 * 110;
    }, {});
    ASSERT_TRUE(f.settle());
    for (int i = 0; i < 60; ++i) f.frame({400, 300}, false, 1.0 / 60, -5);
    ASSERT_TRUE(f.settle());
    f.idle();
    ASSERT_GT(shown, 3u);
    ASSERT_LT(shown, 30u);
    k.frame(-100, -100, false);
    EXPECT_EQ(ui::steadyLastFrame().size(), shown + 1);
    game::closeSheet();
}

// Switching tabs re-centres the sheet, and its tabs move under the finger: the other tab, where
// it now lies, takes a tap in a person's time.
TEST(SheetWidgets, AfterATabSwitchTheOtherTabTakesATapInAPersonsTime) {
    kit::Kit k;
    SheetFrames f{k};
    int tab = 0;
    game::openSheet("board", [&](ImDrawList* dl, game::Sheet& s) {
        tab = game::pillTabs(dl, s, {"Jobs", "Business"}, tab);
        s.y += tab == 0 ? 100 : 400;
    }, {});
    ASSERT_TRUE(f.settle());
    const ImVec2 business = kit::labelCentre(f.idle(), "Business");
    const ImVec2 jobsBefore = kit::labelCentre(f.idle(), "Jobs");
    f.tap(business);
    ASSERT_EQ(tab, 1);
    f.idleFor(0.3);
    const ImVec2 jobs = kit::labelCentre(f.idle(), "Jobs");
    ASSERT_GT(jobsBefore.y - jobs.y, 36) << "the tab moved up by more than its height";
    f.tap(jobs);
    EXPECT_EQ(tab, 0);
    game::closeSheet();
}

// A row is known by the item it acts on: a request replaced in the same row, or a list sorted
// anew, puts a control under the finger that was not there, and a tap on it just after is
// refused; the same rows in the same order take it.
TEST(SheetWidgets, ARowThatNowActsOnAnotherItemTakesNoTapAtOnce) {
    kit::Kit k;
    SheetFrames f{k};
    std::vector<std::string> people{"Xena", "Walt"};
    std::vector<std::string> declined;
    game::openSheet("friends", [&](ImDrawList* dl, game::Sheet& s) {
        s.y += 100;
        for (const std::string& who : people) {
            const ui::IdScope item(who);
            if (game::listRow(dl, s, "A request", "", {game::Choice{"Decline", 1, true}}) == 0)
                declined.push_back(who);
        }
    }, {});
    struct Case {
        const char* name;
        std::vector<std::string> now;
        std::vector<std::string> declined;
    } cases[] = {
        {"the same rows", {"Xena", "Walt"}, {"Xena"}},
        {"Xena's request replaced by Yuri's", {"Yuri", "Walt"}, {}},
        {"sorted anew", {"Walt", "Xena"}, {}},
    };
    for (const Case& c : cases) {
        people = {"Xena", "Walt"};
        ASSERT_TRUE(f.settle()) << c.name;
        const ImVec2 at = kit::labelCentre(f.idle(), "Decline");
        declined.clear();
        people = c.now;
        f.idleFor(0.15);
        f.tap(at);
        EXPECT_EQ(declined, c.declined) << c.name;
    }
    game::closeSheet();
}

// A question left asked in a sheet that closes rests afresh when the sheet shows again: a tap
// on it at once answers nothing, however the sheet went and came back; a deliberate tap once
// it has rested answers it.
TEST(SheetWidgets, AQuestionShownAgainCountsItsMomentAfresh) {
    kit::Kit k;
    SheetFrames f{k};
    std::vector<int> answers;
    const auto open = [&] {
        game::openSheet("board", [&](ImDrawList* dl, game::Sheet& s) {
            s.y += 100;
            const int a = game::questionRow(
                dl, s, "Quit your job?", {game::Choice{"Quit job", 0}, game::Choice{"Keep it", 1}});
            if (a >= 0) answers.push_back(a);
        }, {});
    };
    struct Case {
        const char* name;
        std::function<void()> away, back;
    } cases[] = {
        {"closed, frames drawn, opened again", [] { game::closeSheet(); },
         [&] { f.idleFor(1); open(); }},
        {"closed and opened again between two frames", [] { game::closeSheet(); }, open},
        {"another sheet shown a while in between",
         [] { game::openSheet("other", [](ImDrawList*, game::Sheet& s) { s.y += 50; }, {}); },
         [&] { f.idleFor(1); open(); }},
        {"the panel slot emptied and filled again as a feature may",
         [] { game::state.panel = game::panelNone; },
         [&] { f.idleFor(1); game::state.panel = game::panelNamedSheet; }},
    };
    for (const Case& c : cases) {
        open();
        ASSERT_TRUE(f.settle()) << c.name;
        const ImVec2 at = kit::labelCentre(f.idle(), "Quit job");
        ASSERT_GT(at.x, 0) << c.name;
        c.away();
        c.back();
        f.idle();
        f.tap(at);
        EXPECT_EQ(answers, std::vector<int>{}) << c.name << ": a tap as it shows again";
        ASSERT_TRUE(f.settle()) << c.name;
        f.tap(at);
        EXPECT_EQ(answers, std::vector<int>{0}) << c.name << ": once it has rested";
        answers.clear();
        game::closeSheet();
        f.idle();
    }
}

// A question that comes to rest where another control lay when it was asked: a press there
// waits a second moment, as the citizen may still aim at what lay there; elsewhere on the same
// button the first moment is enough.
TEST(SheetWidgets, WhereAQuestionTookAnotherControlsPlaceItWaitsLonger) {
    kit::Kit k;
    SheetFrames f{k};
    bool asking = true;
    float height = 0;  // the question's: the link's sheet is as tall, so nothing else moves
    ui::Rect link{};
    int linked = 0;
    std::vector<int> answers;
    game::openSheet("letter", [&](ImDrawList* dl, game::Sheet& s) {
        s.y += 100;
        if (!asking) {
            if (ui::tapped(link)) ++linked;
            s.y += height;
            return;
        }
        const float top = s.y;
        const int a = game::questionRow(
            dl, s, "Throw this away?", {game::Choice{"Throw away", 0}, game::Choice{"Keep it", 1}});
        if (a >= 0) answers.push_back(a);
        height = s.y - top;
    }, {});
    // Where the question's "Throw away" shows: the link lies over its left half.
    ASSERT_TRUE(f.settle());
    const ImVec2 centre = kit::labelCentre(f.idle(), "Throw away");
    ASSERT_GT(centre.x, 0);
    const float half = ui::buttonWidth("Throw away", 15) / 2;
    link = {centre.x - half, centre.y - 20, centre.x, centre.y + 20};
    const ImVec2 onLink{centre.x - half / 2, centre.y}, offLink{centre.x + half / 2, centre.y};
    asking = false;
    ASSERT_TRUE(f.settle());
    ASSERT_EQ(linked, 0);

    asking = true;
    f.idleFor(0.7);
    f.tap(onLink);
    EXPECT_EQ(answers, std::vector<int>{}) << "where the link lay, 0.7 s after";
    f.tap(offLink);
    EXPECT_EQ(answers, std::vector<int>{0}) << "beside it, 0.7 s after";
    EXPECT_FALSE(game::sheetSettled()) << "not settled while part of it waits";
    f.idleFor(0.4);
    f.tap(onLink);
    EXPECT_EQ(answers, (std::vector<int>{0, 0})) << "where the link lay, 1.1 s after";
    EXPECT_EQ(linked, 0);
    game::closeSheet();
}
