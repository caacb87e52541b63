// The choice pickers: taps on chips, swatches and style cards, empty lists, step labels.
#include "game/wardrobe/pickers.h"
#include "interface/kit.h"
#include "interface/panels.h"
#include "wardrobe_fixture.h"

namespace {

using game::state;
using wardrobe_test::Wardrobe;

// A sheet from x 10 to the given right edge with the cursor at y 100.
game::Sheet sheetOf(float right) {
    game::Sheet s;
    s.body = {0, 0, 800, 600};
    s.left = 10;
    s.right = right;
    s.y = 100;
    return s;
}

TEST_F(Wardrobe, ShortLabelsShortenOnlyWholeTexts) {
    // Only exact whole texts are shortened: a trailing "!" or a different case leaves the text as
    // it was, and "" stays "".
    EXPECT_EQ(game::shortLabels({"Below average", "Above average", "Very heavy", "Average",
                                 "Below average!", "very heavy", ""}),
              (std::vector<std::string>{"Below", "Above", "V. heavy", "Average", "Below average!",
                                        "very heavy", ""}));
}

// Empty lists draw nothing selectable and return false. They still move the cursor by a fixed
// amount: a chip row's height, 50 for swatches (to 150) and 8 for the style grid (to 108). The
// values are left as they were.
TEST_F(Wardrobe, EmptyListsOnlyMoveTheCursor) {
    kit::Kit k;
    ImDrawList* dl = k.frame(-100, -100, false);
    data::Look look;
    std::string sex = "male";
    int n = 3;
    game::Sheet s = sheetOf(400);
    EXPECT_FALSE(game::pickChips(dl, s, {}, sex));
    const float chipRowHeight = s.y - 100;
    EXPECT_GT(chipRowHeight, 0);
    s.y = 100;
    EXPECT_FALSE(game::pickSwatch(dl, s, {}, n));
    EXPECT_FLOAT_EQ(s.y, 150);
    s.y = 100;
    EXPECT_FALSE(game::styleGrid(dl, s, {}, look, &data::Look::hair));
    EXPECT_FLOAT_EQ(s.y, 108);
    EXPECT_EQ(sex, "male");
    EXPECT_EQ(n, 3);
}

TEST_F(Wardrobe, TappingASelectedSwatchReportsATapAndKeepsTheValue) {
    kit::Kit k;
    state.screenH = 600;
    struct Case { float x; int start; int value; bool tapped; };
    // Swatch centres sit at x 27 and 69, 42 apart, on the row at y 117. A tap on the already
    // selected swatch still counts as a tap. An unknown value (99) highlights nothing until a tap
    // sets it.
    const Case cases[] = {
        {27, 20, 20, true},   // the selected first swatch
        {69, 20, 21, true},   // the second, 42 units on
        {27, 99, 20, true},   // an unknown value selects nothing until a tap
        {300, 20, 20, false}, // past the swatches
    };
    for (const Case& c : cases) {
        int value = c.start;
        bool got = false;
        // Each case is a press frame then a release frame. got collects a report from either
        // frame.
        for (bool down : {true, false}) {
            ImDrawList* dl = k.frame(c.x, 117, down);
            game::Sheet s = sheetOf(400);
            got |= game::pickSwatch(dl, s, data::hairColours, value);
        }
        EXPECT_EQ(got, c.tapped) << c.x;
        EXPECT_EQ(value, c.value) << c.x;
    }
}

TEST_F(Wardrobe, TheStyleGridKeepsOneColumnOnANarrowSheetAndStoresTheTappedId) {
    kit::Kit k;
    state.screenH = 600;
    data::Look look;
    bool got = false;
    float end = 0;
    for (bool down : {true, false}) {  // the second card sits below the first: one column
        // A 50-wide sheet fits one card per row. Cards are 102 tall, so y 242 (100 + 102 + 40)
        // falls inside the second card.
        ImDrawList* dl = k.frame(40, 100 + 102 + 40, down);
        game::Sheet s = sheetOf(60);
        got |= game::swatchGrid(dl, s, data::facial, look, true);
        end = s.y;
    }
    EXPECT_TRUE(got);
    EXPECT_EQ(look.facial, "beard");
    EXPECT_EQ(look.hair, "short");
    // Two cards of 102 plus an 8 margin end the grid at 312. Hair keeps its default because only
    // facial was offered.
    EXPECT_FLOAT_EQ(end, 100 + 2 * 102 + 8);
}

}  // namespace
