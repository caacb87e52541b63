/*
 * Checks the layer module's pointer rules on headless kit frames. Rectangles hold their left and
 * top edges but not their right and bottom ones, and the first widget tested claims a tap. Blocks
 * refuse taps, presses and hovers to what is tested inside them, and so do covers opened with
 * beneath, which nest until endBeneath or the frame's end. Merging layers orders the indices so
 * layer 2 draws over layer 0.
 */
#include "interface/layers.h"

#include <gtest/gtest.h>

#include "kit.h"

namespace {

using ui::Rect;

// rect(10, 20, 30, 40) spans x from 10 up to but not including 40, and y from 20 up to 60. So
// (39.9, 59.9) is inside, and an x of 40 or a y of 60 is not.
TEST(Layers, RightAndBottomEdgesAreOutside) {
    const Rect r = ui::rect(10, 20, 30, 40);
    EXPECT_TRUE(r.contains(10, 20));
    EXPECT_TRUE(r.contains(39.9f, 59.9f));
    EXPECT_FALSE(r.contains(40, 30));
    EXPECT_FALSE(r.contains(20, 60));
}

// Once the first rectangle claims the tap at (50, 50), neither a later overlapping rectangle nor
// tappedAnywhere sees it.
TEST(Layers, FirstButtonTestedTakesTheTap) {
    kit::Kit k;
    k.tap(50, 50);
    EXPECT_TRUE(ui::tapped(ui::rect(0, 0, 100, 100)));
    EXPECT_FALSE(ui::tapped(ui::rect(20, 20, 100, 100)));  // overlapping, tested second
    EXPECT_FALSE(ui::tappedAnywhere());
}

// After block(panel) alone, blocked() is false and blockedAny() is true. Only after a commit does
// the tap at (20, 20) stop reaching inner, which is why the do-nothing case still taps it.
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

// The press at (10, 10) falls inside the block and the release at (300, 10) outside it, yet the
// pointer stays blocked and hovers nothing outside.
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

// The 30-pixel move is a drag: it ends pressedIn, and the release is no tap, though the pointer
// then hovers.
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

// A card drawn first on the top layer (a popover) with a row, then a sheet drawn over the card's
// lower right part, then a widget of the layer below across the screen (the HUD).
struct Taken {
    bool row = false, rowLit = false, sheet = false, below = false, outside = false;
};

// Runs the scene above for the current pointer and reports which widgets answered. outside is true
// only when no block on the top layer holds the pointer.
Taken underASheet() {
    const Rect card = ui::rect(0, 0, 200, 400), row = ui::rect(10, 250, 180, 48);
    const Rect sheet = ui::rect(100, 200, 300, 300);
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    Taken t;
    ui::splitLayers(dl);
    ui::layer(dl, 2);
    ui::beneath(sheet);
    ui::block(card);
    t.rowLit = ui::pressedIn(row) || ui::hovered(row);
    t.row = ui::tapped(row);
    t.outside = !ui::blockedAny();  // what a popover's tap-outside rule asks
    ui::endBeneath();
    ui::block(sheet);  // the sheet's own rectangle commits the card's
    t.sheet = ui::tapped(sheet);
    ui::layer(dl, 1);
    t.below = ui::tapped(ui::rect(0, 0, 800, 600));
    ui::mergeLayers(dl);
    return t;
}

TEST(Layers, WhatIsDrawnBeneathACoverTakesNoTapPressOrHoverInsideIt) {
    struct Case {
        const char* where;
        float x, y;
        bool row, sheet, below;
    } cases[] = {
        {"the row beside the sheet", 50, 270, true, false, false},
        {"the row under the sheet", 150, 270, false, true, false},
        {"the card under the sheet", 150, 350, false, true, false},
        {"the card above the sheet", 150, 100, false, false, false},
        {"nothing on the top layer", 50, 450, false, false, true},
    };
    // The sheet spans x 100 to 400 and y 200 to 500, and the card x 0 to 200 and y 0 to 400. (150,
    // 100) lies on the card alone, which blocks it without any widget taking it. (50, 450) lies
    // outside both, so only the full-screen widget below gets it.
    for (const Case& c : cases) {
        kit::Kit k;
        k.frame(c.x, c.y, true);
        const Taken press = underASheet();
        k.frame(c.x, c.y, false);
        const Taken release = underASheet();
        EXPECT_EQ(press.rowLit, c.row) << c.where << ": pressed";
        EXPECT_EQ(release.rowLit, c.row) << c.where << ": hovered";
        EXPECT_EQ(release.row, c.row) << c.where;
        EXPECT_EQ(release.sheet, c.sheet) << c.where;
        EXPECT_EQ(release.below, c.below) << c.where;
        EXPECT_EQ(release.outside, c.below) << c.where;
    }
}

// Under covers over both left and right, (150, 50) is blocked. Ending the inner cover leaves only
// left's, which does not hold the point, so right takes the tap.
TEST(Layers, CoversNestAndEndWithTheFrame) {
    const Rect left = ui::rect(0, 0, 100, 100), right = ui::rect(100, 0, 100, 100);
    kit::Kit k;
    k.tap(150, 50);
    ui::beneath(left);
    ui::beneath(right);
    EXPECT_TRUE(ui::blocked());
    ui::endBeneath();  // under the left one only
    EXPECT_FALSE(ui::blocked());
    EXPECT_TRUE(ui::tapped(right));

    // A cover that is never ended refuses the tap over left only in its own frame; the next frame
    // starts without it.
    k.tap(50, 50);
    ui::beneath(left);  // never ended
    EXPECT_FALSE(ui::tapped(left));
    k.tap(50, 50);
    EXPECT_TRUE(ui::tapped(left));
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
    // The two quads give at least 12 indices. The first index points at the layer-0 rectangle, and
    // the last at the layer-2 one, which was drawn first.
    EXPECT_EQ(k.dl->VtxBuffer[k.dl->IdxBuffer.back()].col, 0xFF0000FFu);
    EXPECT_EQ(k.dl->VtxBuffer[k.dl->IdxBuffer[0]].col, 0xFF00FF00u);
}

}  // namespace
