// One frame of the clothes shop sheet (headless GUI) with 1,080 cards shown over a catalogue of
// 3,000 pieces, scrolled by the wheel in every frame (a notch down, then up), beside the same
// frame at rest, and both with 36 cards shown. Every card and Buy button on screen moves in each
// scrolled frame, and the record of what lies under the finger must cost no more for it; the
// cards scrolled away are neither drawn nor recorded, so 1,080 cost what 36 do. The goals:
// scrolled within 1.5x of at rest, and 1,080 cards within 1.5x of 36; compare them in the same
// run.
//
// Beside them, the kit's record alone: a frame of 400 and of 4,000 controls held to the rule, all
// in view, each under an item of its own, which the player's scroll moves in every frame. The
// goal: the time per control at 4,000 within 1.5x of that at 400 (items per second), as a lookup
// that does not grow with what is recorded gives.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "data/catalogue.h"
#include "game/state.h"
#include "game/wardrobe/shop.h"
#include "imgui.h"
#include "interface/input.h"
#include "interface/panels.h"
#include "interface/steady.h"
#include "sheet_frames.h"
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

void run(benchmark::State& state, bool scrolled, int shown) {
    testing_gui::startHeadless(1280, 800);
    ImGui::GetIO().ConfigInputTrickleEventQueue = false;
    game::state.screenW = 1280;
    game::state.screenH = 800;
    data::loadLooks(catalogue(3000), "{}");
    auto st = std::make_shared<game::ShopState>();
    st->shown = shown;
    game::openSheet("shop", [st](ImDrawList* dl, game::Sheet& s) { game::drawShop(dl, s, *st); },
                    {});
    bench_sheets::time(state, {640, 420}, scrolled);  // the cards' figures made before
    game::closeSheet();
    data::loadLooks(R"({"items":[]})", "null");
    testing_gui::stopHeadless();
}

void BM_ShopScrolled1080(benchmark::State& state) { run(state, true, 1080); }
void BM_ShopAtRest1080(benchmark::State& state) { run(state, false, 1080); }
void BM_ShopScrolled36(benchmark::State& state) { run(state, true, 36); }
void BM_ShopAtRest36(benchmark::State& state) { run(state, false, 36); }

// range(0) controls of 10 x 10 px, 100 a row, in view on a 1280 x 800 screen; the player's
// scroll moves them by a pixel each frame, there and back.
void BM_HeldControls(benchmark::State& state) {
    testing_gui::startHeadless(1280, 800);
    const int n = static_cast<int>(state.range(0));
    int frames = 0;
    const auto frame = [&] {
        ImGui::NewFrame();
        ui::beginFrame();
        ui::beginInput();
        const float own = static_cast<float>(frames++ % 2);
        ui::holdSteady(true, true, {0, 0, 1280, 800}, own);
        for (int i = 0; i < n; ++i) {
            const ui::IdScope item(i);
            const ui::Rect r = ui::rect(static_cast<float>(i % 100) * 12,
                                        static_cast<float>(i / 100) * 12 + 100 - own, 10, 10);
            benchmark::DoNotOptimize(ui::tapped(r, "tile"));
        }
        ui::holdSteady(false);
        ImGui::EndFrame();
    };
    for (int i = 0; i < 3; ++i) frame();
    for (auto _ : state) frame();
    state.SetItemsProcessed(state.iterations() * n);
    testing_gui::stopHeadless();
}

}  // namespace

BENCHMARK(BM_ShopScrolled1080)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShopAtRest1080)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShopScrolled36)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShopAtRest36)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeldControls)->Arg(400)->Arg(4000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
