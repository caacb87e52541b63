#include "interface/scroll.h"

#include <gtest/gtest.h>

#include "interface/claims.h"
#include "kit.h"

namespace {

const ui::Rect kView = ui::rect(0, 100, 300, 400);  // 400 px tall

// Runs frames at 60 a second with no input until the state rests or the frames run out.
void settle(kit::Kit& k, ui::Scroll& s, int frames = 600) {
    for (int i = 0; i < frames; ++i) {
        k.frame(10, 300, false);
        ui::scroll(s, kView, 1.0f / 60);
    }
}

// A vertical drag from (x, y0) to (x, y1) in `steps` frames of 10 ms, then the release.
void drag(kit::Kit& k, ui::Scroll& s, float x, float y0, float y1, int steps = 5) {
    k.frame(x, y0, true, 0, 0.01f);
    ui::scroll(s, kView, 0.01f);
    for (int i = 1; i <= steps; ++i) {
        k.frame(x, y0 + (y1 - y0) * static_cast<float>(i) / static_cast<float>(steps), true, 0,
                0.01f);
        ui::scroll(s, kView, 0.01f);
    }
    k.frame(x, y1, false, 0, 0.01f);
    ui::scroll(s, kView, 0.01f);
}

TEST(Scroll, ShortContentStretchesAndSpringsBack) {
    for (float dy : {-100.0f, 100.0f}) {
        kit::Kit k;
        ui::Scroll s;
        s.content = 200;
        k.frame(10, 300, true);
        ui::scroll(s, kView, 1.0f / 60);
        k.frame(10, 300 + dy, true);
        ui::scroll(s, kView, 1.0f / 60);
        EXPECT_TRUE(s.dragging);
        EXPECT_FLOAT_EQ(s.offset, -dy * 0.45f);  // rubber band on either side
        k.frame(10, 300 + dy, false, 0, 1.0f / 60);
        ui::scroll(s, kView, 1.0f / 60);
        settle(k, s);
        EXPECT_EQ(s.offset, 0);
        EXPECT_EQ(s.velocity, 0);
    }
}

TEST(Scroll, FlickFlingsDecaysAndStops) {
    kit::Kit k;
    ui::Scroll s;
    s.content = 100000;
    drag(k, s, 10, 450, 150);  // 300 px up in 50 ms
    EXPECT_FALSE(s.dragging);
    EXPECT_GT(s.velocity, 0);
    EXPECT_LE(s.velocity, 9000);
    const float released = s.offset;
    float last = 0;  // the speed of the last frame it moved
    for (int i = 0; i < 1200 && s.velocity != 0; ++i) {
        last = s.velocity;
        k.frame(10, 300, false);
        ui::scroll(s, kView, 1.0f / 60);
    }
    EXPECT_EQ(s.velocity, 0);
    EXPECT_GT(s.offset, released);
    EXPECT_GE(last, 60) << "it stops at a pixel a frame rather than crawl on";
}

TEST(Scroll, FlingLimitIsNineThousandUnits) {
    kit::Kit k;
    ui::Scroll s;
    s.content = 100000;
    k.frame(10, 490, true, 0, 0.01f);
    ui::scroll(s, kView, 0.01f);
    k.frame(10, 110, true, 0, 0.005f);  // 76000 px/s
    ui::scroll(s, kView, 0.005f);
    k.frame(10, 110, false, 0, 0.0001f);
    ui::scroll(s, kView, 0);
    EXPECT_FLOAT_EQ(s.velocity, 9000);
}

TEST(Scroll, FlingPastTheEndIsBrakedAndLandsExactlyOnIt) {
    kit::Kit k;
    ui::Scroll s;
    s.content = 600;  // maxOffset 200
    s.offset = 190;
    s.velocity = 3000;
    k.frame(10, 300, false);
    ui::scroll(s, kView, 1.0f / 60);
    EXPECT_GT(s.offset, 200);
    settle(k, s);
    EXPECT_EQ(s.offset, 200);
    EXPECT_EQ(s.velocity, 0);
}

// A press in the viewport holds content springing back from past an end where it is until the
// release, as it stops a fling; then it springs back. A drag begun from there goes on from where
// the content shows. A press outside the viewport holds nothing.
TEST(Scroll, APressHoldsASpringBackUntilItsRelease) {
    for (float pull : {60.0f, 120.0f, 240.0f, -240.0f}) {  // past the top; the last past the end
        for (int after : {0, 6}) {  // frames from the release to the press
            for (int held : {1, 15}) {
                for (bool inside : {true, false}) {
                    SCOPED_TRACE(testing::Message() << "pull " << pull << ", pressed " << after
                                                    << " frames after, held " << held
                                                    << (inside ? "" : ", outside"));
                    kit::Kit k;
                    ui::Scroll s;
                    s.content = pull > 0 ? 200 : 600;  // maxOffset 0, or 200 scrolled to its end
                    s.offset = pull > 0 ? 0 : 200;
                    const auto step = [&](float y, bool down) {
                        k.frame(inside ? 10 : 310, y, down);
                        ui::scroll(s, kView, 1.0f / 60);
                    };
                    k.frame(10, 250, true);
                    ui::scroll(s, kView, 1.0f / 60);
                    for (int i = 1; i <= 10; ++i) {
                        k.frame(10, 250 + pull * float(std::min(i, 5)) / 5, true);
                        ui::scroll(s, kView, 1.0f / 60);
                    }
                    k.frame(10, 250 + pull, false);  // let go, held still: no fling
                    ui::scroll(s, kView, 1.0f / 60);
                    for (int i = 0; i < after; ++i) step(300, false);
                    const float at = s.offset;
                    ASSERT_GT(std::fabs(at - (pull > 0 ? 0 : 200)), 5);
                    for (int i = 0; i < held; ++i) step(300, true);
                    step(300, false);
                    if (inside) {
                        EXPECT_EQ(s.offset, at) << "held through the release frame";
                        EXPECT_TRUE(s.stopped);
                    } else {
                        EXPECT_NE(s.offset, at);
                    }
                    settle(k, s);
                    EXPECT_EQ(s.offset, pull > 0 ? 0 : 200) << "it springs back after";
                }
            }
        }
        kit::Kit k;
        ui::Scroll s;
        s.content = 200;
        s.offset = -0.45f * pull;
        k.frame(10, 250, true);
        ui::scroll(s, kView, 1.0f / 60);
        k.frame(10, 262, true);  // a drag of 12 px down: the content follows at 45 %
        ui::scroll(s, kView, 1.0f / 60);
        ASSERT_TRUE(s.dragging);
        EXPECT_NEAR(s.offset, -0.45f * pull - 0.45f * 12, 0.01f) << "pull " << pull;
    }
}

TEST(Scroll, PressInsideStopsAFlingPressOutsideDoesNotScroll) {
    kit::Kit k;
    ui::Scroll s;
    s.content = 5000;
    s.velocity = 2000;
    k.frame(10, 300, true);
    ui::scroll(s, kView, 1.0f / 60);
    EXPECT_EQ(s.velocity, 0);
    k.frame(10, 300, false);
    ui::scroll(s, kView, 1.0f / 60);

    ui::Scroll t;
    t.content = 5000;
    k.frame(10, 50, true);  // above the viewport
    ui::scroll(t, kView, 1.0f / 60);
    k.frame(10, 300, true);
    ui::scroll(t, kView, 1.0f / 60);
    EXPECT_FALSE(t.dragging);
    EXPECT_EQ(t.offset, 0);
}

// A tap outside a claimed rectangle and, in the very next frame, a vertical stroke begun inside
// it: the stroke belongs to the claim and the view does not move.
TEST(Scroll, AStrokeRightAfterATapKeepsItsClaim) {
    kit::Kit k;
    ui::Scroll s;
    s.content = 2000;
    const ui::Rect claimed = ui::rect(100, 200, 100, 100);
    const auto step = [&](float x, float y, bool down) {
        k.frame(x, y, down, 0, 0.01f);
        ui::scroll(s, kView, 0.01f);
        ui::claimDrag(claimed);
    };
    step(10, 450, false);
    step(10, 450, true);   // the tap, outside the claim
    step(10, 450, false);
    for (float y = 210; y <= 290; y += 10) step(150, y, true);
    EXPECT_FALSE(s.dragging);
    EXPECT_EQ(s.offset, 0);
    step(150, 290, false);
    EXPECT_EQ(s.offset, 0);
    EXPECT_EQ(s.velocity, 0);
}

TEST(Scroll, HorizontalDragLeavesTheOffset) {
    kit::Kit k;
    ui::Scroll s;
    s.content = 5000;
    k.frame(10, 300, true);
    ui::scroll(s, kView, 1.0f / 60);
    k.frame(200, 320, true);
    ui::scroll(s, kView, 1.0f / 60);
    EXPECT_EQ(s.offset, 0);
    EXPECT_FALSE(s.dragging);
}

TEST(Scroll, WheelStepsSixtyUnitsWithinTheRange) {
    kit::Kit k;
    ui::Scroll s;
    s.content = 500;  // maxOffset 100
    k.frame(10, 300, false, -1);
    ui::scroll(s, kView, 1.0f / 60);
    EXPECT_EQ(s.offset, 60);
    k.frame(10, 300, false, -1);
    ui::scroll(s, kView, 1.0f / 60);
    EXPECT_EQ(s.offset, 100);
    k.frame(10, 300, false, 5);
    ui::scroll(s, kView, 1.0f / 60);
    EXPECT_EQ(s.offset, 0);
    k.frame(10, 50, false);
    ui::scroll(s, kView, 1.0f / 60);
    k.frame(10, 50, false, -1);  // outside the viewport
    ui::scroll(s, kView, 1.0f / 60);
    EXPECT_EQ(s.offset, 0);
}

TEST(Scroll, AViewportAtRestAsksForNoFrames) {
    kit::Kit k;
    ui::Scroll s;
    s.content = 5000;
    k.frame(10, 300, false);
    ui::scroll(s, kView, 1.0f / 60);
    k.frame(10, 300, false);
    ui::scroll(s, kView, 1.0f / 60);
    EXPECT_FALSE(game::wantsFrame());
    s.offset = -5;
    ui::scroll(s, kView, 1.0f / 60);
    EXPECT_TRUE(game::wantsFrame());
}

}  // namespace
