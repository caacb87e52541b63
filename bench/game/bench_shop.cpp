// One frame of the clothes shop sheet (headless GUI) over a catalogue of 3,000 pieces with a
// search typed, beside the same frame over 36 pieces. The goal: the large catalogue adds under
// 0.5 ms of CPU a frame; compare the two in the same run.
#include <benchmark/benchmark.h>

#include <string>

#include "data/catalogue.h"
#include "game/state.h"
#include "game/wardrobe/shop.h"
#include "imgui.h"
#include "interface/input.h"
#include "interface/kit.h"
#include "interface/layers.h"
#include "interface/panels.h"
#include "support/headless_gui.h"

namespace {

// Tops of ten styles; every seventh is named "Blue …" so that the search finds some.
std::string catalogue(int pieces) {
    std::string items;
    for (int i = 0; i < pieces; ++i) {
        if (i) items += ",";
        items += R"({"id":"top-)" + std::to_string(i) + R"(","slot":"top","name":")" +
                 (i % 7 ? "Plain top " : "Blue top ") + std::to_string(i) + R"(","style":"s)" +
                 std::to_string(i % 10) + R"(","colour":"#336699","price":{"coins":)" +
                 std::to_string(10 + i % 90) + "}}";
    }
    return R"({"slotNames":{"top":"Top","bag":"Bag"},"styles":{"top":{"s1":"One","s2":"Two"}},
              "items":[)" + items + "]}";
}

void frame() {
    ImGui::NewFrame();
    ui::beginFrame();
    ui::beginInput();
    kit::drawSheetLayer(ImGui::GetForegroundDrawList());
    ImGui::Render();
}

// The city store's sheet over the catalogue, its search field holding the text.
void run(benchmark::State& state, int pieces, const char* search) {
    testing_gui::startHeadless(1280, 800);
    game::state.screenW = 1280;
    game::state.screenH = 800;
    data::loadLooks(catalogue(pieces), "{}");
    auto st = std::make_shared<game::ShopState>();
    st->search.text = search;
    game::openSheet("shop", [st](ImDrawList* dl, game::Sheet& s) { game::drawShop(dl, s, *st); },
                    {});
    frame();  // the figure textures are made once
    for (auto _ : state) frame();
    game::closeSheet();
    data::loadLooks(R"({"items":[]})", "null");
    testing_gui::stopHeadless();
}

void BM_ShopFrame3000Searched(benchmark::State& state) { run(state, 3000, "blue"); }
void BM_ShopFrame36(benchmark::State& state) { run(state, 36, ""); }

}  // namespace

BENCHMARK(BM_ShopFrame3000Searched)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShopFrame36)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
