// One frame of the clothes shop sheet (headless GUI) with 1,080 cards shown over a catalogue of
// 3,000 pieces, scrolled by the wheel in every frame (a notch down, then up), beside the same
// frame at rest. Every card and Buy button on screen moves in each scrolled frame, and the
// record of what lies under the finger must cost no more for it. The goal: scrolled within 1.5x
// of at rest; compare the two in the same run.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "data/catalogue.h"
#include "game/state.h"
#include "game/wardrobe/shop.h"
#include "imgui.h"
#include "interface/input.h"
#include "interface/kit.h"
#include "interface/panels.h"
#include "support/headless_gui.h"

namespace {

// Tops of ten styles with prices in coins.
std::string catalogue(int pieces) {
    std::string items;
    for (int i = 0; i < pieces; ++i) {
        if (i) items += ",";
        items += R"({"id":"top-)" + std::to_string(i) + R"(","slot":"top","name":"Top )" +
                 std::to_string(i) + R"(","style":"s)" + std::to_string(i % 10) +
                 R"(","colour":"#336699","price":{"coins":)" + std::to_string(10 + i % 90) + "}}";
    }
    return R"({"slotNames":{"top":"Top","bag":"Bag"},"styles":{"top":{"s1":"One","s2":"Two"}},
              "items":[)" + items + "]}";
}

// A frame with the pointer resting in the sheet's body and the wheel turned by `wheel` notches.
void frame(float wheel) {
    ImGuiIO& io = ImGui::GetIO();
    io.AddMousePosEvent(640, 420);
    if (wheel != 0) io.AddMouseWheelEvent(0, wheel);
    ImGui::NewFrame();
    ui::beginFrame();
    ui::beginInput();
    kit::drawSheetLayer(ImGui::GetForegroundDrawList());
    ImGui::Render();
}

void run(benchmark::State& state, bool scrolled) {
    testing_gui::startHeadless(1280, 800);
    ImGui::GetIO().ConfigInputTrickleEventQueue = false;
    game::state.screenW = 1280;
    game::state.screenH = 800;
    data::loadLooks(catalogue(3000), "{}");
    auto st = std::make_shared<game::ShopState>();
    st->shown = 1080;
    game::openSheet("shop", [st](ImDrawList* dl, game::Sheet& s) { game::drawShop(dl, s, *st); },
                    {});
    // Down into the cards, and both places the scroll alternates between drawn once, so their
    // figure textures are made before the timing starts.
    for (int i = 0; i < 8; ++i) frame(-1);
    frame(-1);
    frame(1);
    for (int i = 0; i < 30; ++i) frame(0);
    int n = 0;
    for (auto _ : state) frame(scrolled ? (n++ % 2 ? 1.0f : -1.0f) : 0.0f);
    game::closeSheet();
    data::loadLooks(R"({"items":[]})", "null");
    testing_gui::stopHeadless();
}

void BM_ShopScrolled1080(benchmark::State& state) { run(state, true); }
void BM_ShopAtRest1080(benchmark::State& state) { run(state, false); }

}  // namespace

BENCHMARK(BM_ShopScrolled1080)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShopAtRest1080)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
