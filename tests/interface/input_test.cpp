#include "interface/input.h"

#include <gtest/gtest.h>

#include "kit.h"

namespace {

TEST(Input, PressAndReleaseWithoutMovement) {
    kit::Kit k;
    k.frame(100, 100, true);
    EXPECT_TRUE(ui::input.pressed);
    EXPECT_TRUE(ui::input.down);
    EXPECT_EQ(ui::input.press[0], 100);
    k.frame(100, 100, false);
    EXPECT_FALSE(ui::input.pressed);
    EXPECT_TRUE(ui::input.released);
    EXPECT_FALSE(ui::input.dragged);
    EXPECT_EQ(ui::input.velocity[0], 0);
    EXPECT_EQ(ui::input.velocity[1], 0);
    k.frame(100, 100, false);
    EXPECT_FALSE(ui::input.released);  // one frame only
}

TEST(Input, DragThresholdAndAxis) {
    struct Case {
        float dx, dy;
        bool dragged;
        int axis;
    } cases[] = {
        {10, 0, false, 0},    // exactly the threshold is not a drag
        {0, -10, false, 0},
        {11, 0, true, 1},       // positions arrive in whole pixels
        {0, 11, true, 2},
        {8, 8, true, 2},      // a tie is vertical
        {-9, 8, true, 1},
    };
    for (const Case& c : cases) {
        kit::Kit k;
        k.frame(200, 200, true);
        k.frame(200 + c.dx, 200 + c.dy, true);
        EXPECT_EQ(ui::input.dragged, c.dragged) << c.dx << "," << c.dy;
        EXPECT_EQ(ui::input.axis, c.axis) << c.dx << "," << c.dy;
        // The axis stays as first fixed even when the pointer then goes the other way.
        k.frame(200, 400, true);
        if (c.dragged) {
            EXPECT_EQ(ui::input.axis, c.axis);
        }
        k.frame(200, 400, false);
        EXPECT_TRUE(ui::input.dragged) << "dragged stays set in the release frame";
    }
}

TEST(Input, FlingVelocityOverTheNewestTenthOfASecond) {
    kit::Kit k;
    k.frame(0, 0, true, 0, 0.01f);
    for (int i = 1; i <= 20; ++i) k.frame(0, static_cast<float>(i * 10), true, 0, 0.01f);
    // 10 px every 10 ms = 1000 px/s, over a window of at most 0.1 s.
    EXPECT_NEAR(ui::input.velocity[1], 1000, 1);
    EXPECT_NEAR(ui::input.velocity[0], 0, 1e-3);
    k.frame(0, 200, false, 0, 0.01f);  // release: one more sample at rest
    EXPECT_GT(ui::input.velocity[1], 800);
    k.frame(0, 200, false, 0, 0.5f);   // after the release the velocity stays
    EXPECT_GT(ui::input.velocity[1], 800);
    k.frame(0, 200, true, 0, 0.01f);   // a new press zeroes it
    EXPECT_EQ(ui::input.velocity[1], 0);
}

TEST(Input, SamplesCloserThanFourMillisecondsGiveNoVelocity) {
    kit::Kit k;
    k.frame(0, 0, true, 0, 0.001f);
    k.frame(0, 50, true, 0, 0.002f);
    EXPECT_EQ(ui::input.velocity[1], 0);
}

TEST(Input, PointerLeavingTheWindowKeepsItsLastPositionAndTheVelocityDecays) {
    kit::Kit k;
    k.frame(0, 0, true, 0, 0.01f);
    for (int i = 1; i <= 5; ++i) k.frame(0, static_cast<float>(i * 20), true, 0, 0.01f);
    const float moving = ui::input.velocity[1];
    EXPECT_GT(moving, 0);
    k.frame(-FLT_MAX, -FLT_MAX, true, 0, 0.05f);
    EXPECT_EQ(ui::input.pointer[1], 100);
    EXPECT_LT(ui::input.velocity[1], moving);
    for (int i = 0; i < 5; ++i) k.frame(-FLT_MAX, -FLT_MAX, true, 0, 0.05f);
    EXPECT_EQ(ui::input.velocity[1], 0);
}

TEST(Input, EscapeOnlyInTheFrameItWentDown) {
    kit::Kit k;
    ImGui::GetIO().AddKeyEvent(ImGuiKey_Escape, true);
    k.frame(0, 0, false);
    EXPECT_TRUE(ui::escape());
    k.frame(0, 0, false, 0, 1.0f);  // held for a second: key repeat does not count
    EXPECT_FALSE(ui::escape());
}

TEST(Input, FramesAreWantedWhileSomethingMovesAndOneFrameAfter) {
    kit::Kit k;
    EXPECT_FALSE(game::wantsFrame());
    ui::wake();
    EXPECT_TRUE(game::wantsFrame());
    k.frame(0, 0, false);
    EXPECT_TRUE(game::wantsFrame());  // asked during the frame before
    k.frame(0, 0, false);
    EXPECT_FALSE(game::wantsFrame());
    k.frame(0, 0, true);              // a held button keeps frames coming
    EXPECT_TRUE(game::wantsFrame());
}

TEST(Input, TypingLastsIntoTheNextFrame) {
    kit::Kit k;
    ui::setTyping();
    EXPECT_TRUE(ui::typing());
    k.frame(0, 0, false);
    EXPECT_TRUE(ui::typing());
    k.frame(0, 0, false);
    EXPECT_FALSE(ui::typing());
}

}  // namespace
