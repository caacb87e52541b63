#include "interface/layers.h"

#include <gtest/gtest.h>

#include "kit.h"

namespace {

using ui::Rect;

TEST(Layers, RightAndBottomEdgesAreOutside) {
    const Rect r = ui::rect(10, 20, 30, 40);
    EXPECT_TRUE(r.contains(10, 20));
    EXPECT_TRUE(r.contains(39.9f, 59.9f));
    EXPECT_FALSE(r.contains(40, 30));
    EXPECT_FALSE(r.contains(20, 60));
}

TEST(Layers, FirstButtonTestedTakesTheTap) {
    kit::Kit k;
    k.tap(50, 50);
    EXPECT_TRUE(ui::tapped(ui::rect(0, 0, 100, 100)));
    EXPECT_FALSE(ui::tapped(ui::rect(20, 20, 100, 100)));  // overlapping, tested second
    EXPECT_FALSE(ui::tappedAnywhere());
}

TEST(Layers, PendingBlockTakesEffectAtTheNextCommit) {
    const Rect panel = ui::rect(0, 0, 200, 200);
    const Rect inner = ui::rect(10, 10, 50, 50);
    struct Case {
        const char* name;
        void (*commit)();
        bool innerTapped;
    } cases[] = {
        {"nothing", [] {}, true},
        {"second block", [] { ui::block(ui::rect(500, 500, 1, 1)); }, false},
        {"tappedAnywhere", [] { ui::tappedAnywhere(); }, false},
        {"layer", [] { ui::layer(ImGui::GetForegroundDrawList(), 1); }, false},
    };
    for (const Case& c : cases) {
        kit::Kit k;
        k.frame(20, 20, true);
        k.frame(20, 20, false);
        ui::splitLayers(k.dl);
        ui::layer(k.dl, 2);
        ui::block(panel);
        EXPECT_FALSE(ui::blocked()) << c.name;
        EXPECT_TRUE(ui::blockedAny()) << c.name;
        c.commit();
        EXPECT_EQ(ui::tapped(inner), c.innerTapped) << c.name;
        ui::mergeLayers(k.dl);
    }
}

TEST(Layers, PressInsideABlockReleasedOutsideIsStillBlocked) {
    kit::Kit k;
    k.frame(10, 10, true);
    k.frame(300, 10, true);
    k.frame(300, 10, false);
    ui::block(ui::rect(0, 0, 100, 100));
    ui::layer(k.dl, 0);
    EXPECT_TRUE(ui::blocked());
    EXPECT_FALSE(ui::hovered(ui::rect(250, 0, 100, 100)));
}

TEST(Layers, DragIsNoTapAndEndsPressedIn) {
    kit::Kit k;
    const Rect r = ui::rect(0, 0, 200, 200);
    k.frame(50, 50, true);
    EXPECT_TRUE(ui::pressedIn(r));
    EXPECT_FALSE(ui::hovered(r));  // hover needs the button up
    k.frame(50, 80, true);
    EXPECT_FALSE(ui::pressedIn(r));
    k.frame(50, 50, false);
    EXPECT_FALSE(ui::tapped(r));
    EXPECT_TRUE(ui::hovered(r));
}

TEST(Layers, BlocksLastOneFrame) {
    kit::Kit k;
    k.frame(50, 50, true);
    ui::block(ui::rect(0, 0, 100, 100));
    ui::layer(k.dl, 0);
    EXPECT_TRUE(ui::blocked());
    k.frame(50, 50, false);
    EXPECT_FALSE(ui::blocked());
    EXPECT_TRUE(ui::tapped(ui::rect(0, 0, 100, 100)));
}

TEST(Layers, MergedChannelsPutTheTownUnderTheSheets) {
    kit::Kit k;
    ui::splitLayers(k.dl);
    ui::layer(k.dl, 2);
    k.dl->AddRectFilled(ImVec2(0, 0), ImVec2(10, 10), 0xFF0000FF);  // drawn first, on top
    ui::layer(k.dl, 0);
    k.dl->AddRectFilled(ImVec2(0, 0), ImVec2(10, 10), 0xFF00FF00);
    ui::mergeLayers(k.dl);
    // Channels share the vertices; the merged indices decide what is drawn last.
    ASSERT_GE(k.dl->IdxBuffer.Size, 12);
    EXPECT_EQ(k.dl->VtxBuffer[k.dl->IdxBuffer.back()].col, 0xFF0000FFu);
    EXPECT_EQ(k.dl->VtxBuffer[k.dl->IdxBuffer[0]].col, 0xFF00FF00u);
}

}  // namespace
