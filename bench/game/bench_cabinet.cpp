// One cabinet frame per game (controls, driver, screen on the local canvas, canvas shift, overlay
// and scanlines) on a headless draw list, beside the same run drawn in place without the local
// canvas (the floor); goal within 1.5x of the floor and under 1 ms a frame for every game. A run
// that ends is started again from its seed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "data/json.h"
#include "data/registry.h"
#include "game/arcade/games.h"
#include "game/arcade/kit.h"
#include "game/arcade/run.h"
#include "game/arcade/screen.h"
#include "game/state.h"
#include "imgui.h"
#include "support/headless_gui.h"

namespace {

namespace arcade = game::arcade;
const char* const kGames[] = {"stacker", "chomp", "eel", "invaders", "skybird", "bricks", "skee",
                              "pinball"};

struct Context {
    Context() {
        testing_gui::startHeadless(1280, 800);
        data::store("arcade", R"({"games":[{"id":"stacker","name":"Stacker"},{"id":"chomp"},
            {"id":"eel"},{"id":"invaders"},{"id":"skybird"},{"id":"bricks"},{"id":"skee"},
            {"id":"pinball"}]})");
    }
};

void go(const std::string& name) {
    arcade::cabinet().game = name;
    arcade::onGo(json::parse(R"({"game":")" + name + R"(","seed":42,"id":1})"));
    game::state.now += 1600;
}

void BM_CabinetFrame(benchmark::State& st) {
    static Context context;
    const std::string name = kGames[st.range(0)];
    game::state.now = 0;
    go(name);
    for (auto _ : st) {
        game::state.now += 1000.0 / 60;
        if (arcade::cabinet().state != arcade::Countdown && arcade::cabinet().state != arcade::Running)
            go(name);
        ImGui::NewFrame();
        arcade::drawCabinet(ImGui::GetForegroundDrawList(), {0, 60, 1280, 740});
        ImGui::Render();
    }
    st.SetLabel(name);
}

// The floor: the same frame's work without the local canvas. The run is driven the same way and
// the screen, overlay and scanlines are drawn straight at the screen's place, which is the
// display's top-left corner so that local coordinates are display coordinates and nothing needs
// moving. Skee draws in display coordinates in both.
void BM_ScreenInPlace(benchmark::State& st) {
    static Context context;
    const std::string name = kGames[st.range(0)];
    game::state.now = 0;
    go(name);
    const ui::Rect content{0, 60, 1280, 740};
    const float f = arcade::aspect(name);
    const float w = std::min(content.w() - 44, (content.h() - 44) * f), h = w / f;
    for (auto _ : st) {
        game::state.now += 1000.0 / 60;
        if (arcade::cabinet().state != arcade::Countdown && arcade::cabinet().state != arcade::Running)
            go(name);
        arcade::drive(game::state.now);
        ImGui::NewFrame();
        ImDrawList* dl = ImGui::GetForegroundDrawList();
        const arcade::sim::Game& g = *arcade::cabinet().run->game;
        if (name == "skee") {
            arcade::drawSkee(dl, content, dynamic_cast<const arcade::sim::Skee&>(g));
        } else {
            arcade::drawGame(dl, name, g, w, h, game::state.now, ImVec2(0, 0));
            arcade::drawOverlay(dl, w, h);
            for (float y = 0; y < h; y += 3) arcade::fillRect(dl, 0, y, w, 1, arcade::withAlpha(0, 0.14f));
        }
        ImGui::Render();
    }
    st.SetLabel(name);
}

BENCHMARK(BM_CabinetFrame)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScreenInPlace)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
