// One cabinet frame per game (controls, driver, screen on the local canvas, overlay and
// scanlines) on a headless draw list, beside drawing the same game's screen in place without the
// canvas, the run or the overlay (the floor). A run that ends is started again from its seed.
#include <benchmark/benchmark.h>

#include <string>

#include "data/json.h"
#include "data/registry.h"
#include "game/arcade/games.h"
#include "game/arcade/run.h"
#include "game/arcade/screen.h"
#include "game/core/later.h"
#include "game/state.h"
#include "imgui.h"
#include "support/headless_gui.h"

// The kit's console hook is not used here, but the platform library may name it.
namespace game {
std::string console(const std::string&) { return {}; }
}  // namespace game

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

void BM_ScreenInPlace(benchmark::State& st) {
    static Context context;
    const std::string name = kGames[st.range(0)];
    auto g = arcade::sim::make(name, 42);
    for (auto _ : st) {
        if (g->over) g = arcade::sim::make(name, 42);
        g->tick();
        ImGui::NewFrame();
        arcade::drawGame(ImGui::GetForegroundDrawList(), name, *g, 816, 612, 0);
        ImGui::Render();
    }
    st.SetLabel(name);
}

BENCHMARK(BM_CabinetFrame)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScreenInPlace)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
