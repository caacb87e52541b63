// One frame of a held piece in a furnished shop: the piece follows the pointer to a new cell,
// is tested against a 24 x 24 shop of 300 pieces with 20 counters (their customer cells kept
// clear) and its green or red preview is rebuilt; beside the walk mask of that room with its
// pieces (the floor; goal within 3x). Textures are stand-ins; nothing is sent to a GPU.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

#include "game/homes/living.h"
#include "game/homes/room.h"
#include "game/state.h"
#include "world/loader.h"
#include "world/textures.h"

namespace {

ImTextureID gNextTex = 1;

const char* kCatalogue = R"({"furniture": [
  {"id": "chair", "size": [1, 1], "rots": 4, "seats": [{"cell": [0, 0], "at": [4, 4]}]},
  {"id": "table", "size": [2, 1], "rots": 4},
  {"id": "shelf", "size": [1, 2], "rots": 4},
  {"id": "counter", "size": [2, 1], "rots": 4, "use": "counter", "serves": [[0, 1], [1, 1]]}]})";

const char* kSheet = R"({"version": "1", "items": {
  "chair": {"sprites": {"oak": [[[0, 0, 32, 28, -16, -12, 0, 0, 8, 8]]]}},
  "table": {"sprites": {"oak": [[[32, 0, 48, 36, -16, -12, 0, 0, 16, 8]], [[32, 0, 48, 36, -32, -12, 0, 0, 8, 16]]]}},
  "shelf": {"sprites": {"oak": [[[80, 0, 48, 40, -32, -20, 0, 0, 8, 16]], [[80, 0, 48, 40, -16, -20, 0, 0, 16, 8]]]}},
  "counter": {"sprites": {"oak": [[[128, 0, 48, 36, -16, -12, 0, 0, 16, 8]], [[128, 0, 48, 36, -32, -12, 0, 0, 8, 16]]]}}}})";

constexpr int kSide = 24;

struct Shop {
    std::shared_ptr<world::Map> map;

    Shop() {
        world::setTextureOps({[](const uint8_t*, int w, int h) { return plat::Tex{gNextTex++, w, h}; },
                              [](plat::Tex& t) { t = {}; }});
        game::decor::setCatalogue(kCatalogue);
        auto sheet = std::make_shared<world::SheetFile>();
        sheet->doc = json::parse(kSheet);
        sheet->image = plat::Tex{gNextTex++, 256, 64};
        sheet->imageWidth = 256, sheet->imageHeight = 64;
        sheet->imagePixels.assign(256 * 64 * 4, 255);
        game::state.furnitureSheet = sheet;
        map = std::make_shared<world::Map>();
        map->name = "shop", map->kind = "shop";
        map->cols = map->rows = kSide;
        map->walk = world::Grid{kSide, kSide, std::vector<uint8_t>(kSide * kSide, 1)};
        map->originX = 16 * kSide;
        game::state.map = map;
        game::state.renderer.setMap(map.get());
        // 20 counters first, then 280 chairs, tables and shelves scattered over the floor.
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> cell(0, kSide - 2), rot(0, 3), kind(0, 2);
        const char* items[] = {"chair", "table", "shelf"};
        std::string list;
        for (int i = 1; i <= 300; ++i) {
            const char* item = i <= 20 ? "counter" : items[kind(rng)];
            list += (i > 1 ? "," : "") + std::string("{\"id\":") + std::to_string(i) + ",\"item\":\"" + item +
                    "\",\"finish\":\"oak\",\"cell\":[" + std::to_string(cell(rng)) + "," +
                    std::to_string(cell(rng)) + "],\"rot\":" + std::to_string(rot(rng)) + "}";
        }
        game::homes::enter(*map, json::parse("{\"owner\":1,\"shop\":true,\"items\":[" + list + "]}"));
        game::homes::hold(json::parse(R"({"id": 0, "item": "table", "finish": "oak"})"));
    }
};

Shop& shop() {
    static Shop s;
    return s;
}

// The map-picture point at the centre of a cell.
std::pair<float, float> pointOf(int col, int row) {
    const auto [u, v] = shop().map->cellCenter(col, row);
    return world::toScreen(shop().map.get(), u, v, 0);
}

void BM_HeldFrame(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        const auto [x, y] = pointOf(i % kSide, (i / kSide) % kSide);
        game::homes::moveHeld(x, y);
        benchmark::DoNotOptimize(game::homes::held()->ok);
        ++i;
    }
}

void BM_WalkMask(benchmark::State& state) {
    const std::vector<game::decor::Piece> pieces = game::homes::placedList(0);
    const game::homes::Room& room = game::homes::roomModel();
    for (auto _ : state) benchmark::DoNotOptimize(game::decor::walkMask(room, pieces));
    state.counters["pieces"] = static_cast<double>(pieces.size());
}

}  // namespace

int main(int argc, char** argv) {
    shop();
    benchmark::RegisterBenchmark("HeldFrame", BM_HeldFrame)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("WalkMask", BM_WalkMask)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
