// The games' screens on the cabinet: every game drawn through long played runs leaves only
// finite vertices clipped to its screen; the attract picture is the same every time and shows
// seed 7's shrimp in its cell; Chomp's creatures are clipped to their holes on the display.
#include <gtest/gtest.h>

#include <imgui.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/arcade/cabinet.h"
#include "game/arcade/games.h"
#include "game/arcade/kit.h"
#include "game/arcade/run.h"
#include "game/arcade/screen.h"
#include "game/state.h"
#include "support/headless_gui.h"

namespace {

namespace arcade = game::arcade;
namespace sim = game::arcade::sim;

// Each test starts a headless GUI of 1280 by 800 and a fresh default cabinet, and fixes
// `game::state.now` at 1000 so drawing that reads the clock sees the same value every run;
// TearDown resets the cabinet again so a game chosen by one test does not carry into the next.
struct ArcadeScreens : ::testing::Test {
    void SetUp() override {
        testing_gui::startHeadless(1280, 800);
        arcade::cabinet() = arcade::Cabinet{};
        game::state.now = 1000;
    }
    void TearDown() override {
        arcade::cabinet() = arcade::Cabinet{};
        testing_gui::stopHeadless();
    }
};

// Each game's actions with values across (and beyond) their ranges.
void play(sim::Game& g, const std::string& name, uint32_t& r) {
    // Every call advances `r` by one draw, but only draws divisible by 4 go on to send an input,
    // so about one tick in four gets an action.
    const uint32_t x = sim::mulberry32(r);
    if (x % 4 != 0) return;
    // `a` and `b` come from the second and third bytes of the draw shifted down by 60, so they
    // range from -60 to 195; for example a byte of 20 gives -40.
    const int64_t a = int64_t(x >> 8 & 0xFF) - 60, b = int64_t(x >> 16 & 0xFF) - 60;
    static const std::vector<std::pair<std::string, std::vector<std::string>>> kActions = {
        {"stacker", {"press"}}, {"chomp", {"tap"}}, {"skybird", {"flap"}}, {"eel", {"dir"}},
        {"bricks", {"x", "launch"}}, {"invaders", {"left", "right", "fire"}}, {"skee", {"roll"}},
        {"pinball", {"left", "right", "plunge"}}};
    for (const auto& [game, actions] : kActions)
        if (game == name) g.input(actions[x % actions.size()], name == "chomp" ? a % 10 : name == "eel" ? a % 5 : a, b);
}

// Each game plays for at most 120 drawn frames of 30 ticks, which is 3600 ticks, or fewer if it
// ends sooner. After each frame, every vertex must be finite and every non-empty command clipped
// inside `screen`.
TEST_F(ArcadeScreens, PlayedGamesDrawFiniteAndInsideTheirScreen) {
    const ui::Rect screen{100, 80, 740, 560};
    for (const std::string name : {"stacker", "chomp", "skybird", "eel", "bricks", "invaders", "skee", "pinball"}) {
        std::unique_ptr<sim::Game> g = sim::make(name, 11);
        ASSERT_TRUE(g) << name;
        // A fixed generator state makes each game's run the same on every test run.
        uint32_t r = 5;
        for (int frame = 0; frame < 120 && !g->over; ++frame) {
            for (int t = 0; t < 30 && !g->over; ++t) {
                play(*g, name, r);
                g->tick();
            }
            ImGui::NewFrame();
            ImDrawList* dl = ImGui::GetForegroundDrawList();
            // Only the commands added after this index belong to the game being drawn, so only
            // they are clip-checked.
            const int firstCmd = dl->CmdBuffer.Size;
            // Skee is drawn by its own function without the canvas wrapper, and its clip
            // rectangles are not checked below.
            if (name == "skee") {
                arcade::drawSkee(dl, screen, static_cast<const sim::Skee&>(*g));
            } else {
                const arcade::Canvas c = arcade::beginCanvas(dl, screen);
                arcade::drawGame(dl, name, *g, screen.w(), screen.h(), game::state.now, ImVec2(screen.x0, screen.y0));
                arcade::shiftDrawList(dl, c);
            }
            // A non-empty vertex buffer keeps the finiteness loop from passing vacuously.
            ASSERT_GT(dl->VtxBuffer.Size, 0) << name;
            for (const ImDrawVert& v : dl->VtxBuffer)
                ASSERT_TRUE(std::isfinite(v.pos.x) && std::isfinite(v.pos.y)) << name << " tick " << g->ticks;
            if (name != "skee")
                for (int i = firstCmd; i < dl->CmdBuffer.Size; ++i) {
                    const ImVec4 k = dl->CmdBuffer[i].ClipRect;
                    // Commands with no elements draw nothing, so their clip rectangles do not
                    // matter.
                    if (dl->CmdBuffer[i].ElemCount == 0) continue;
                    EXPECT_TRUE(k.x >= screen.x0 && k.y >= screen.y0 && k.z <= screen.x1 && k.w <= screen.y1)
                        << name << " command " << i;
                }
            ImGui::EndFrame();
        }
    }
}

// The vertices of one cabinet frame.
std::vector<ImDrawVert> cabinetFrame() {
    // The vertices are copied out before `EndFrame`, because the foreground draw list is reused on
    // the next frame.
    ImGui::NewFrame();
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    arcade::drawCabinet(dl, {0, 60, 1280, 740});
    std::vector<ImDrawVert> v(dl->VtxBuffer.begin(), dl->VtxBuffer.end());
    ImGui::EndFrame();
    return v;
}

// With the cabinet set to "eel", two consecutive frames must match vertex for vertex in position
// and colour. The shrimp's pink vertices must sit in the grid cell that seed 7 gives it.
TEST_F(ArcadeScreens, EelAttractPictureIsSeedSevensStartEveryTime) {
    arcade::cabinet().game = "eel";
    const std::vector<ImDrawVert> first = cabinetFrame();
    const std::vector<ImDrawVert> second = cabinetFrame();
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].pos.x, second[i].pos.x);
        EXPECT_EQ(first[i].pos.y, second[i].pos.y);
        EXPECT_EQ(first[i].col, second[i].col);
    }
    // The shrimp's pink arc lies around the centre of the cell that seed 7 gives it.
    const auto eel = sim::make("eel", 7);
    const auto& e = static_cast<const sim::Eel&>(*eel);
    ASSERT_TRUE(e.shrimpPresent);
    const arcade::Pointer& p = arcade::controls();
    const float w = p.x1 - p.x0, u = w / 160, h = p.y1 - p.y0;
    // The cell size fits a 20 by 14 grid; for a width of 800 and a height of 600, `u` is 5 and `c`
    // is min(40, 540/14), which is about 38.57.
    const float c = std::min(w / 20, (h - 12 * u) / 14);
    // The grid is centred horizontally and its bottom sits 2u above the control area's bottom;
    // `cx` and `cy` are the centre of the shrimp's cell.
    const float cx = p.x0 + (w - 20 * c) / 2 + (float(e.shrimp.x) + 0.5f) * c;
    const float cy = p.y0 + h - 14 * c - 2 * u + (float(e.shrimp.y) + 0.5f) * c;
    const uint32_t pink = arcade::withAlpha(0xFF7EB6, 1);
    float sx = 0, sy = 0;
    int n = 0;
    for (const ImDrawVert& v : first)
        if (v.col == pink) {
            sx += v.pos.x, sy += v.pos.y, ++n;
            EXPECT_LT(std::hypot(v.pos.x - cx, v.pos.y - cy), 0.5f * c);
        }
    // More than 16 pink vertices are required so the mean-position check rests on a real arc.
    ASSERT_GT(n, 16);
    EXPECT_NEAR(sx / float(n), cx, 0.2f * c);
}

TEST_F(ArcadeScreens, ChompCreaturesAreClippedToTheirHoleOnTheDisplay) {
    auto g = sim::make("chomp", 3);
    auto& chomp = static_cast<sim::Chomp&>(*g);
    // The middle hole is set by hand so that a creature is known to be drawn there.
    chomp.holes[4] = {1, 0, 100, 0};  // a creature fully up in the middle hole
    g->ticks = 20;
    const ui::Rect screen{200, 100, 520, 340};
    ImGui::NewFrame();
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    const arcade::Canvas c = arcade::beginCanvas(dl, screen);
    arcade::drawChomp(dl, screen.w(), screen.h(), chomp, ImVec2(screen.x0, screen.y0));
    arcade::shiftDrawList(dl, c);
    // For this 320 by 240 screen, `hx` is 38.4 and `cx` is 360; `cy` is 100 + 0.586 × 240 =
    // 240.64. The expected clip therefore runs from 313.92 to 406.08 across and from 168.64 to
    // 240.64 down.
    const float hx = 0.12f * screen.w(), cx = screen.x0 + 1.5f * screen.w() / 3;
    const float cy = screen.y0 + ((1 + 0.62f) * 0.3f + 0.1f) * screen.h();
    bool found = false;
    for (int i = c.cmd; i < dl->CmdBuffer.Size; ++i) {
        const ImVec4 k = dl->CmdBuffer[i].ClipRect;
        // A clip nearly as wide as the screen is the canvas's own, so it is skipped; any narrower
        // non-empty clip must be the hole's.
        if (dl->CmdBuffer[i].ElemCount == 0 || k.z - k.x >= screen.w() - 1) continue;
        found = true;
        EXPECT_NEAR(k.x, cx - 1.2f * hx, 1e-3);
        EXPECT_NEAR(k.z, cx + 1.2f * hx, 1e-3);
        EXPECT_NEAR(k.y, cy - 0.3f * screen.h(), 1e-3);
        EXPECT_NEAR(k.w, cy, 1e-3);
    }
    // At least one narrow clip must exist, or the loop's expectations would never run.
    EXPECT_TRUE(found);
    ImGui::EndFrame();
}

}  // namespace
