// The arcade's drawing kit: packed colours with a float alpha, outlined, aligned and wrapped text
// as the vertices they leave, and the local canvas keeping what was drawn before it and the
// clip rectangles a screen gives in display coordinates.
#include <gtest/gtest.h>

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/arcade/kit.h"
#include "interface/fonts.h"
#include "support/headless_gui.h"

namespace {

namespace arcade = game::arcade;

// Each test draws into ImGui's foreground draw list on an 800 by 600 headless display. SetUp opens
// a frame so that list is ready for drawing, and TearDown ends the frame before the headless
// context stops.
struct ArcadeKitDrawing : ::testing::Test {
    ImDrawList* dl = nullptr;
    void SetUp() override {
        testing_gui::startHeadless(800, 600);
        ImGui::NewFrame();
        dl = ImGui::GetForegroundDrawList();
    }
    void TearDown() override {
        ImGui::EndFrame();
        testing_gui::stopHeadless();
    }
    // The vertices added by f.
    template <class F>
    std::vector<ImDrawVert> drawn(F f) {
        // The size is read before f runs, so the copy holds exactly the vertices f appended. The
        // copy is taken at once because a later draw may reallocate VtxBuffer.
        const int from = dl->VtxBuffer.Size;
        f();
        return {dl->VtxBuffer.Data + from, dl->VtxBuffer.Data + dl->VtxBuffer.Size};
    }
};

// The RGB bytes are reversed under an alpha byte of round(alpha times 255), clamped to 0 through
// 255. For example, 0x080610 at 0.72 gives 183.6, which rounds to 0xB8, for 0xB8100608. 0.5 gives
// 127.5, which rounds to 0x80. 1.5 clamps to 0xFF and -0.2 clamps to 0.
TEST(ArcadeKit, WithAlphaPacksAndClamps) {
    struct Case { uint32_t rgb; float alpha; uint32_t packed; };
    for (const Case& c : {Case{0xFF5FB0, 1, 0xFFB05FFF}, Case{0x080610, 0.72f, 0xB8100608},
                          Case{0x123456, 1.5f, 0xFF563412}, Case{0x123456, -0.2f, 0x00563412},
                          Case{0x000000, 0.5f, 0x80000000}})
        EXPECT_EQ(arcade::withAlpha(c.rgb, c.alpha), c.packed) << std::hex << c.rgb << " " << c.alpha;
}

TEST(ArcadeKit, UpperChangesOnlyAToZ) {
    // The accented letter passes through unchanged while the ASCII letters around it are raised.
    EXPECT_EQ(arcade::upper("Eel ate 3 \u00e9clairs"), "EEL ATE 3 \u00e9CLAIRS");
}

// Text lands on whole pixels, so each pass is compared with plain text drawn at the point the
// offset should give, from two starting points that tell 1 and 1.43 apart on either side.
TEST_F(ArcadeKitDrawing, GlowTextOutlinesByASizeFourteenthAtLeastOne) {
    // The offset is size/14 with a floor of 1. Size 20 gives 1.43, and size 7 gives 0.5, which is
    // raised to 1.
    struct Case { float size, offset; };
    for (const Case& c : {Case{20, 1.43f}, Case{7, 1}})
        for (const float x : {100.0f, 100.7f}) {
            const float y = x;
            // y equals x so the up and down passes meet the same fractional starting point as the
            // left and right ones.
            const auto glow = drawn([&] { arcade::glowText(dl, c.size, x, y, 0xFFFFFFFF, "H", -1, false); });
            const auto passes = drawn([&] {
                // Vertices are compared by index, so glowText must emit the same order: left,
                // right, up and down in the dark colour, then the white text last so it sits on
                // top.
                for (const ImVec2 d : {ImVec2(-c.offset, 0), ImVec2(c.offset, 0), ImVec2(0, -c.offset),
                                       ImVec2(0, c.offset)})
                    arcade::screenText(dl, c.size, x + d.x, y + d.y, 0xFF120A0C, "H", -1, false);
                arcade::screenText(dl, c.size, x, y, 0xFFFFFFFF, "H", -1, false);
            });
            // Equal sizes guard the index loop, and a non-empty glow keeps the loop from passing
            // vacuously.
            ASSERT_EQ(glow.size(), passes.size());
            ASSERT_FALSE(glow.empty());
            for (size_t i = 0; i < glow.size(); ++i) {
                // Exact equality holds only because text is placed on whole pixels.
                EXPECT_EQ(glow[i].pos.x, passes[i].pos.x) << c.size << " at " << x;
                EXPECT_EQ(glow[i].pos.y, passes[i].pos.y) << c.size << " at " << x;
                EXPECT_EQ(glow[i].col, passes[i].col);
            }
        }
}

TEST_F(ArcadeKitDrawing, ScreenTextAlignsByItsWidth) {
    const float w = ui::textWidth(ui::Medium, 14, "SCORE 12");
    ASSERT_GT(w, 0);
    // Alignment -1 starts the text at x, 1 ends it at x, and 0 centres it on x. All three should
    // meet at the same left edge, 200 - w. With the final flag true, the test expects the text to
    // move up by 0.55 times its size: 57.7 lands on the same y as 50.
    const auto left = drawn([&] { arcade::screenText(dl, 14, 200 - w, 50, 0xFFFFFFFF, "SCORE 12", -1, false); });
    const auto right = drawn([&] { arcade::screenText(dl, 14, 200, 50, 0xFFFFFFFF, "SCORE 12", 1, false); });
    const auto mid = drawn([&] { arcade::screenText(dl, 14, 200 - w / 2, 50 + 0.55f * 14, 0xFFFFFFFF,
                                                    "SCORE 12", 0, true); });
    ASSERT_EQ(left.size(), right.size());
    ASSERT_EQ(left.size(), mid.size());
    for (size_t i = 0; i < left.size(); ++i) {
        // The tolerance absorbs float error from subtracting w and w/2.
        EXPECT_NEAR(left[i].pos.x, right[i].pos.x, 1e-3);
        EXPECT_NEAR(left[i].pos.x, mid[i].pos.x, 1e-3);
        EXPECT_NEAR(left[i].pos.y, mid[i].pos.y, 1e-3);
    }
}

TEST_F(ArcadeKitDrawing, WrapTextBreaksAtSpacesOneLineBelowAnother) {
    // The test expects a width of one and a half M widths to hold a single letter but not two
    // letters with a space between them, so each word gets its own line.
    const float size = 10, width = ui::textWidth(ui::Medium, size, "M");
    const auto wrapped = drawn([&] { arcade::wrapText(dl, "a b c", 300, 40, width * 1.5f, size, 0xFFFFFFFF); });
    const auto lines = drawn([&] {
        // Lines are 1.25 times the size apart, centred on x 300. At size 10 they sit at 40, 52.5
        // and 65.
        arcade::screenText(dl, size, 300, 40, 0xFFFFFFFF, "a", 0, true);
        arcade::screenText(dl, size, 300, 40 + 1.25f * size, 0xFFFFFFFF, "b", 0, true);
        arcade::screenText(dl, size, 300, 40 + 2.5f * size, 0xFFFFFFFF, "c", 0, true);
    });
    ASSERT_EQ(wrapped.size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_NEAR(wrapped[i].pos.x, lines[i].pos.x, 1e-3);
        EXPECT_NEAR(wrapped[i].pos.y, lines[i].pos.y, 1e-3);
    }
    // Wide enough for everything: one line; a word wider than the width stays whole.
    const auto one = drawn([&] { arcade::wrapText(dl, "a b c", 300, 40, 1000, size, 0xFFFFFFFF); });
    const auto same = drawn([&] { arcade::screenText(dl, size, 300, 40, 0xFFFFFFFF, "a b c", 0, true); });
    EXPECT_EQ(one.size(), same.size());
    // A width of 1 is narrower than any word, yet the word is drawn whole rather than split letter
    // by letter.
    const auto word = drawn([&] { arcade::wrapText(dl, "abcdefgh", 300, 40, 1, size, 0xFFFFFFFF); });
    const auto whole = drawn([&] { arcade::screenText(dl, size, 300, 40, 0xFFFFFFFF, "abcdefgh", 0, true); });
    EXPECT_EQ(word.size(), whole.size());
    EXPECT_TRUE(drawn([&] { arcade::wrapText(dl, "", 300, 40, 100, size, 0xFFFFFFFF); }).empty());
}

TEST_F(ArcadeKitDrawing, CanvasKeepsWhatCameBeforeAndClipsGivenOnTheDisplay) {
    // This index is taken before the bezel is drawn, so its vertices can be found again after the
    // shift.
    const int bezelVtx = dl->VtxBuffer.Size;
    dl->AddRectFilled(ImVec2(0, 0), ImVec2(400, 400), 0xFF0000FF);  // a bezel drawn before
    const int bezelCmd = dl->CmdBuffer.Size - 1;
    const ImVec4 bezelClip = dl->CmdBuffer[bezelCmd].ClipRect;
    // The screen rectangle 100,50 to 300,250 is in display coordinates. c records the command and
    // vertex where the canvas's own drawing starts, and later drawing uses screen-local
    // coordinates.
    const arcade::Canvas c = arcade::beginCanvas(dl, {100, 50, 300, 250});
    dl->AddRectFilled(ImVec2(-50, -50), ImVec2(10, 10), 0xFFFFFFFF);
    // A clip rectangle in display coordinates, partly outside the screen.
    dl->PushClipRect(ImVec2(250, 200), ImVec2(400, 400), false);
    const int inner = dl->CmdBuffer.Size - 1;
    dl->AddRectFilled(ImVec2(0, 0), ImVec2(10, 10), 0xFFFFFFFF);
    dl->PopClipRect();
    // Everything from c.vtx moves by the screen's corner and everything from c.cmd is clipped to
    // the screen. The display-space clip is only intersected: 250,200 to 400,400 within 100,50 to
    // 300,250 gives 250,200 to 300,250.
    arcade::shiftDrawList(dl, c);
    EXPECT_EQ(dl->CmdBuffer[bezelCmd].ClipRect.z, bezelClip.z);
    EXPECT_EQ(dl->CmdBuffer[bezelCmd].ClipRect.w, bezelClip.w);
    // In ImGui's order for a filled rectangle, index 2 is the rectangle's max corner.
    EXPECT_EQ(dl->VtxBuffer[bezelVtx + 2].pos.x, 400);  // the bezel's vertices did not move
    const ImVec4 r = dl->CmdBuffer[inner].ClipRect;
    EXPECT_EQ(r.x, 250);
    EXPECT_EQ(r.y, 200);
    EXPECT_EQ(r.z, 300);
    EXPECT_EQ(r.w, 250);
    const ImVec4 first = dl->CmdBuffer[c.cmd].ClipRect;
    EXPECT_EQ(first.x, 100);
    EXPECT_EQ(first.y, 50);
    EXPECT_EQ(first.z, 300);
    EXPECT_EQ(first.w, 250);
    EXPECT_EQ(dl->VtxBuffer[c.vtx].pos.x, 50);  // -50 moved by the screen's left edge
}

}  // namespace
