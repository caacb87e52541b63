/*
 * Exercises the drawing widgets by driving pointer state through kit::Kit, then reading what each
 * widget returns and the vertices it appends to k.dl. Most tests build a fresh Kit, so hover,
 * press and consumed state never carries over from one test or case to the next. Looks are checked
 * by vertex colour and position, taps by return value and ui::input.consumed, and sprites by
 * texture coordinates.
 */
#include "interface/widgets.h"

#include <gtest/gtest.h>

#include "kit.h"

namespace {

using ui::Rect;

// The lowest y of the vertices drawn in that colour since `from`, or -1e9 when none.
float bottomOf(ImDrawList* dl, int from, ImU32 col) {
    float y = -1e9f;
    for (int i = from; i < dl->VtxBuffer.Size; ++i) {
        // Taking the maximum y finds the lowest point on screen, since y grows downward. Only
        // vertices whose packed colour matches exactly count, so the transparent anti-aliasing
        // fringe around a fill is left out.
        if (dl->VtxBuffer[i].col == col) y = std::max(y, dl->VtxBuffer[i].pos.y);
    }
    return y;
}

// Looks at every colour over the half-open range [from, to), so it also catches the drop shade
// that lies below the body.
float lowestY(ImDrawList* dl, int from, int to) {
    float y = -1e9f;
    for (int i = from; i < to; ++i) y = std::max(y, dl->VtxBuffer[i].pos.y);
    return y;
}

TEST(Widgets, ButtonTapsOnlyWhenEnabled) {
    const Rect r = ui::rect(100, 100, 120, 40);
    for (bool enabled : {true, false}) {
        kit::Kit k;
        // The press frame and then the release frame over (150, 120), which is inside the 100..220
        // by 100..140 body; the tap is only reported on the release.
        k.frame(150, 120, true);
        k.frame(150, 120, false);
        EXPECT_EQ(ui::button(k.dl, r, "Go", 0, enabled), enabled);
        EXPECT_EQ(ui::input.consumed, enabled);
    }
}

TEST(Widgets, ButtonLooks) {
    const Rect r = ui::rect(100, 100, 120, 40);
    const ImU32 green = ui::green;
    struct Case {
        const char* name;
        bool down;
        float x;
        bool enabled;
        ImU32 body;
        float shift;  // the body moves down while held
    } cases[] = {
        {"rest", false, 10, true, green, 0},
        {"hover", false, 150, true, ui::mix(green, ui::white, 0.08f), 0},
        {"held", true, 150, true, ui::mix(green, ui::ink, 0.12f), 1},
        {"disabled hover", false, 150, false, ui::fade(green, 0.45f), 0},
        {"disabled held", true, 150, false, ui::fade(green, 0.45f), 0},
    };
    // A new Kit for each case, so the hover or held state of one case cannot colour the next.
    for (const Case& c : cases) {
        kit::Kit k;
        k.frame(c.x, 120, c.down);
        const int first = k.dl->VtxBuffer.Size;
        ui::button(k.dl, r, "Go", 0, c.enabled);
        // The body in its colour, moved down while held (the anti-aliased edge is half a pixel in).
        EXPECT_NEAR(bottomOf(k.dl, first, c.body), 139.5f + c.shift, 0.6f) << c.name;
        // The drop shade reaches 2u below the body, only when enabled.
        const float bottom = lowestY(k.dl, first, k.dl->VtxBuffer.Size);
        // The body ends at 100 + 40 = 140. When enabled, the shade reaches 142, or 143 while held.
        // When disabled there is no shade, so the body's own 140 is the lowest point.
        EXPECT_NEAR(bottom, c.enabled ? 142 + c.shift : 140, 1.01f) << c.name;
    }
}

TEST(Widgets, ButtonLabelFitsOrDisappears) {
    kit::Kit k;
    // At 15 units wide the label draws nothing, so its vertex count must equal that of a button
    // with an empty label.
    const float tooSmall = 15;  // under 16u no room is left for even the ellipsis
    const int before = k.dl->VtxBuffer.Size;
    ui::button(k.dl, ui::rect(0, 0, tooSmall, 30), "Label", 1);
    const int bodyOnly = k.dl->VtxBuffer.Size - before;
    const int mid = k.dl->VtxBuffer.Size;
    ui::button(k.dl, ui::rect(0, 0, tooSmall, 30), "", 1);
    EXPECT_EQ(k.dl->VtxBuffer.Size - mid, bodyOnly);
    // The fixed padding works out to 30 for a button at size 15 and 28 for a pill at size 14,
    // beyond the text's own width.
    EXPECT_NEAR(ui::buttonWidth("Label", 15) - ui::textWidth(1, 15, "Label"), 30, 1e-4);
    EXPECT_NEAR(ui::pillWidth("Label") - ui::textWidth(1, 14, "Label"), 28, 1e-4);
}

TEST(Widgets, CheckFlipsOnATapOfItsLabel) {
    kit::Kit k;
    bool value = false;
    // The tap lands inside the 300-wide row but right of the box. check returns true and flips the
    // value, and a second tap flips it back.
    k.tap(150, 112);  // right of the box, over the label
    EXPECT_TRUE(ui::check(k.dl, ui::rect(0, 100, 300, 24), &value, "Remember me"));
    EXPECT_TRUE(value);
    k.tap(150, 112);
    ui::check(k.dl, ui::rect(0, 100, 300, 24), &value, "Remember me");
    EXPECT_FALSE(value);
}

TEST(Widgets, SwatchTakesTapsUpToThreeUnitsOutsideItsRing) {
    struct Case {
        float x;
        bool taken;
    } cases[] = {{100, true}, {100 - 13, true}, {100 + 12.9f, true}, {100 + 13, false}};
    for (const Case& c : cases) {
        kit::Kit k;
        k.tap(c.x, 100);
        EXPECT_EQ(ui::swatch(k.dl, ImVec2(100, 100), 10, ui::gold, false), c.taken) << c.x;
    }
}

TEST(Widgets, PillReportsTaps) {
    kit::Kit k;
    k.tap(30, 15);
    EXPECT_TRUE(ui::pill(k.dl, ui::rect(0, 0, 80, 30), "All", true));
    EXPECT_FALSE(ui::pill(k.dl, ui::rect(0, 0, 80, 30), "All", false));
}

TEST(Widgets, IconsAndSpritesDrawNothingWithoutSizeOrTexture) {
    kit::Kit k;
    ui::icon(k.dl, 0, ImVec2(10, 10), 0, ui::ink);
    ui::icon(k.dl, 9, ImVec2(10, 10), 20, ui::ink);
    ui::sprite(k.dl, plat::Tex{}, 0, 0, 8, 8, ui::rect(0, 0, 8, 8), ui::white);
    ui::sprite(k.dl, plat::Tex{7, 0, 16}, 0, 0, 8, 8, ui::rect(0, 0, 8, 8), ui::white);
    EXPECT_EQ(k.dl->VtxBuffer.Size, 0);
    for (int kind = 0; kind <= 4; ++kind) {
        const int before = k.dl->VtxBuffer.Size;
        ui::icon(k.dl, kind, ImVec2(10, 10), 4, ui::ink);  // thin strokes still 1.5 px
        EXPECT_GT(k.dl->VtxBuffer.Size, before) << kind;
    }
}

TEST(Widgets, SpriteMapsTheSourceRectangleToTextureCoordinates) {
    kit::Kit k;
    // In a 64 by 32 texture, the source at (16, 8), 16 by 8, maps to u 16/64 = 0.25 to 32/64 = 0.5
    // and v 8/32 = 0.25 to 16/32 = 0.5. Vertex 0 is the top-left corner and vertex 2 the
    // bottom-right.
    ui::sprite(k.dl, plat::Tex{7, 64, 32}, 16, 8, 16, 8, ui::rect(0, 0, 32, 16), ui::white);
    ASSERT_EQ(k.dl->VtxBuffer.Size, 4);
    EXPECT_FLOAT_EQ(k.dl->VtxBuffer[0].uv.x, 0.25f);
    EXPECT_FLOAT_EQ(k.dl->VtxBuffer[0].uv.y, 0.25f);
    EXPECT_FLOAT_EQ(k.dl->VtxBuffer[2].uv.x, 0.5f);
    EXPECT_FLOAT_EQ(k.dl->VtxBuffer[2].uv.y, 0.5f);
}

TEST(Widgets, OutlineStrokeLiesInsideTheRectangle) {
    kit::Kit k;
    // The 4-unit stroke must stay within x 10..60. The half pixel plus the slack allows for the
    // fringe and tessellation.
    ui::outline(k.dl, ui::rect(10, 10, 50, 50), ui::ink, 4, 0);
    for (const ImDrawVert& v : k.dl->VtxBuffer) {
        EXPECT_GE(v.pos.x, 9.5f - kit::kTessellationSlack);  // anti-aliasing fringe aside
        EXPECT_LE(v.pos.x, 60.5f + kit::kTessellationSlack);
    }
}

}  // namespace
