// One frame of the things panel (headless GUI, 1280 x 800, the side sheet) over an inventory of
// 1,000 furniture pieces, at rest and scrolled by the wheel in every frame (a notch down, then
// up), beside the same frames over the same pieces without their ids (the floor). The panel is
// built from the inventory in every frame; a tile is known by its piece's id, and knowing it
// must cost next to nothing beside the tile: the goal, within 1.1x of the floor, at rest and
// scrolled; compare them in the same run. 36 pieces show the frame's cost apart from the pieces.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "data/json.h"
#include "game/homes/decor.h"
#include "game/homes/homes.h"
#include "game/homes/living.h"
#include "game/state.h"
#include "imgui.h"
#include "interface/panels.h"
#include "sheet_frames.h"
#include "support/headless_gui.h"
#include "world/loader.h"

namespace {

const char* kCatalogue = R"({
  "furniture": [
    {"id": "table", "name": "Table", "size": [2, 1], "rots": 4, "finish": "woods"},
    {"id": "chair", "name": "Chair", "size": [1, 1], "rots": 4, "finish": "woods"},
    {"id": "lamp", "name": "Lamp", "size": [1, 1], "finish": "woods"}],
  "finishes": {"woods": [{"id": "oak", "name": "Oak"}, {"id": "plum", "name": "Plum"}]}})";

// Each piece's icon on page 0 of the furniture sheet.
const char* kSheet = R"({"version": "1", "items": {
  "table": {"icons": {"oak": [0, 0, 32, 32], "plum": [32, 0, 32, 32]}},
  "chair": {"icons": {"oak": [0, 32, 32, 32], "plum": [32, 32, 32, 32]}},
  "lamp": {"icons": {"oak": [64, 0, 32, 32], "plum": [64, 32, 32, 32]}}}})";

// `pieces` owned pieces of the three kinds in both finishes, each under its own id or none.
std::string inventory(int pieces, bool ids) {
    const char* items[] = {"table", "chair", "lamp"};
    std::string list;
    for (int i = 1; i <= pieces; ++i)
        list += (i > 1 ? "," : "") + std::string("{") +
                (ids ? R"("id":)" + std::to_string(i) + "," : std::string()) + R"("item":")" +
                items[i % 3] + R"(","finish":")" + (i % 2 ? "oak" : "plum") + "\"}";
    return R"({"t":"inventory","pieces":[)" + list + R"(],"materials":{"wood":3,"nails":12}})";
}

void run(benchmark::State& state, bool scrolled, int pieces, bool ids = true) {
    testing_gui::startHeadless(1280, 800);
    ImGui::GetIO().ConfigInputTrickleEventQueue = false;
    game::state.screenW = 1280;
    game::state.screenH = 800;
    game::decor::setCatalogue(kCatalogue);
    auto sheet = std::make_shared<world::SheetFile>();
    sheet->doc = json::parse(kSheet);
    sheet->image = plat::Tex{1, 128, 64};
    sheet->imageWidth = 128, sheet->imageHeight = 64;
    sheet->imagePixels.assign(128 * 64 * 4, 255);
    game::state.furnitureSheet = sheet;
    game::homes::onInventory(json::parse(inventory(pieces, ids)));
    game::homes::openThings();
    bench_sheets::time(state, {1000, 420}, scrolled);  // the pointer in the side sheet
    state.counters["tiles"] = static_cast<double>(game::homes::thingsTiles().size());
    game::closeSheet();
    game::homes::onInventory(json::Value());
    game::state.furnitureSheet.reset();
    game::homes::releasePictures();
    testing_gui::stopHeadless();
}

void BM_ThingsAtRest1000(benchmark::State& state) { run(state, false, 1000); }
void BM_ThingsScrolled1000(benchmark::State& state) { run(state, true, 1000); }
void BM_ThingsAtRest1000NoIds(benchmark::State& state) { run(state, false, 1000, false); }
void BM_ThingsScrolled1000NoIds(benchmark::State& state) { run(state, true, 1000, false); }
void BM_ThingsAtRest36(benchmark::State& state) { run(state, false, 36); }
void BM_ThingsScrolled36(benchmark::State& state) { run(state, true, 36); }

}  // namespace

BENCHMARK(BM_ThingsAtRest1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThingsScrolled1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThingsAtRest1000NoIds)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThingsScrolled1000NoIds)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThingsAtRest36)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThingsScrolled36)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
