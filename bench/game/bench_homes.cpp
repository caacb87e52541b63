// A furnished room of 300 pieces: the depth order of its props against a plain sort by
// footprint x + y + z / 1000 (goal: within twice its time), and one full rebuild of the room
// (walk grid, seats, pictures, props, lights). A home of 1,000 pieces entered, moved and asked
// for its shop places with a hostile catalogue, beside the plain one (goal: each within 10 ms,
// well under a 50 ms frame). Textures are stand-ins; nothing is sent to a GPU.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "game/business/business.h"
#include "game/homes/homes.h"
#include "game/state.h"
#include "world/loader.h"
#include "world/textures.h"

namespace {

ImTextureID gNextTex = 1;

// Five pieces: the chair carries one seat and the lamp a light, while rug and clock declare their
// own kinds. A rebuild therefore has seats, lights and non-upright pieces to handle as well as
// plain props.
const char* kCatalogue = R"({"furniture": [
  {"id": "chair", "size": [1, 1], "rots": 4, "seats": [{"cell": [0, 0], "at": [4, 4]}]},
  {"id": "table", "size": [2, 1], "rots": 4},
  {"id": "lamp", "size": [1, 1], "light": [4, 4, 18]},
  {"id": "rug", "kind": "rug", "size": [2, 2]},
  {"id": "clock", "kind": "wall", "size": [1, 1]}]})";

// Sprite rows per item and finish. The lamp also has an "oak:on" set, which is relevant because
// every piece below is entered with "on": true. The table lists two rows, the other items one.
const char* kSheet = R"({"version": "1", "items": {
  "chair": {"sprites": {"oak": [[[0, 0, 32, 28, -16, -12, 0, 0, 8, 8]]]}},
  "table": {"sprites": {"oak": [[[32, 0, 48, 36, -16, -12, 0, 0, 16, 8]], [[32, 0, 48, 36, -32, -12, 0, 0, 8, 16]]]}},
  "lamp": {"sprites": {"oak": [[[80, 0, 12, 34, -6, -30, 0, 0, 8, 8]]], "oak:on": [[[92, 0, 12, 34, -6, -30, 0, 0, 8, 8]]]}},
  "rug": {"sprites": {"oak": [[[104, 0, 48, 24, -24, 4, 0, 0, 16, 16]]]}},
  "clock": {"sprites": {"oak": [[[152, 0, 12, 12, 2, -30, 0, 0, 8, 1]]]}}}})";

struct Room {
    std::shared_ptr<world::Map> map;

    Room() {
        world::setTextureOps({[](const uint8_t*, int w, int h) { return plat::Tex{gNextTex++, w, h}; },
                              [](plat::Tex& t) { t = {}; }});
        game::decor::setCatalogue(kCatalogue);
        auto sheet = std::make_shared<world::SheetFile>();
        sheet->doc = json::parse(kSheet);
        sheet->image = plat::Tex{gNextTex++, 256, 64};
        sheet->imageWidth = 256, sheet->imageHeight = 64;
        // 256 * 64 * 4 = 65,536 bytes of white, four RGBA bytes for each pixel of the declared 256
        // x 64 image.
        sheet->imagePixels.assign(256 * 64 * 4, 255);
        game::state.furnitureSheet = sheet;
        map = std::make_shared<world::Map>();
        map->name = "apt", map->kind = "home";
        map->cols = map->rows = 40;
        // All 1,600 cells start walkable, before any piece is entered.
        map->walk = world::Grid{40, 40, std::vector<uint8_t>(1600, 1)};
        // 640 is 16 per column times 40 columns.
        map->originX = 640;
        game::state.map = map;
        // The renderer gets a raw pointer; the shared_ptr held by the fixture and by game::state
        // keeps the map alive.
        game::state.renderer.setMap(map.get());
        // 300 chairs, tables and lamps scattered over the room, every lamp on: 300 props.
        std::mt19937 rng(5);
        // Cells are drawn from 0..38, so a two-cell table at column or row 38 ends on 39, still
        // inside the 40-cell side. The fixed seed 5 lays out the same room on every run.
        std::uniform_int_distribution<int> cell(0, 38), rot(0, 3), kind(0, 2);
        const char* items[] = {"chair", "table", "lamp", "rug", "clock"};
        std::string list;
        for (int i = 1; i <= 300; ++i) {
            const char* item = items[kind(rng)];
            list += (i > 1 ? "," : "") + std::string("{\"id\":") + std::to_string(i) + ",\"item\":\"" + item +
                    "\",\"finish\":\"oak\",\"cell\":[" + std::to_string(cell(rng)) + "," +
                    std::to_string(cell(rng)) + "],\"rot\":" + std::to_string(rot(rng)) + ",\"on\":true}";
        }
        // No "shop" key is given, unlike bench_held's fixture.
        game::homes::enter(*map, json::parse("{\"owner\":1,\"items\":[" + list + "]}"));
    }
};

// Function-local static: the room is built on the first call and shared by every benchmark in the
// process.
Room& room() {
    static Room r;
    return r;
}

void BM_DepthSort300(benchmark::State& state) {
    // Props are taken once, before timing, so the loop measures only depthSort.
    const std::vector<world::Prop> props = game::homes::furnitureProps();
    for (auto _ : state) benchmark::DoNotOptimize(game::homes::depthSort(props));
    state.counters["props"] = static_cast<double>(props.size());
}

// Floor for DepthSort300: orders the same props by the sum of footprint x and y, plus a z term
// divided by 1000.
void BM_PlainSort300(benchmark::State& state) {
    const std::vector<world::Prop> props = game::homes::furnitureProps();
    for (auto _ : state) {
        // A fresh copy is made in each iteration, so every sort starts from the same unsorted
        // order; the cost of the copy falls inside the timed loop.
        std::vector<world::Prop> copy = props;
        std::sort(copy.begin(), copy.end(), [](const world::Prop& a, const world::Prop& b) {
            return a.fp[0] + a.fp[1] + a.z / 1000 < b.fp[0] + b.fp[1] + b.z / 1000;
        });
        benchmark::DoNotOptimize(copy);
    }
}

void BM_Rebuild300(benchmark::State& state) {
    // Both counters are read after the loop, from what the last rebuild left.
    for (auto _ : state) game::homes::rebuild();
    state.counters["props"] = static_cast<double>(game::homes::furnitureProps().size());
    state.counters["flat"] = static_cast<double>(game::homes::flatPictures().size());
}

// A home of 1,000 pieces entered, one furniture message, and a shop's display places asked for
// as its goods do each frame: with a hostile catalogue of 100,001 entries whose last piece
// lists 10,000 seats and display points, beside the fixture's catalogue of five pieces with
// 1,000 chairs (the floor).
struct Hostile {
    std::string catalogue, items;
    Hostile() {
        std::string seats, points;
        // 10,000 identical seat entries and 10,000 display points, joined with commas, go into the
        // throne's entry below.
        for (int k = 0; k < 10000; ++k) {
            seats += std::string(k ? "," : "") + R"({"cell":[0,0],"at":[4,4]})";
            points += std::string(k ? "," : "") + "[4,4,8]";
        }
        catalogue = R"({"furniture":[)";
        for (int i = 0; i < 100000; ++i) catalogue += R"({"id":"plain-)" + std::to_string(i) + R"("},)";
        catalogue += R"({"id":"throne","size":[1,1],"seats":[)" + seats + R"(],"displays":[)" + points + "]}]}";
    }
};

// Lays out 1,000 pieces 38 to a row: piece i sits at [i % 38, i / 38]. For example, i = 39 lands
// on [1, 1] and i = 1000 on [12, 26], all inside the 40 x 40 room.
std::string home(const char* item, bool shop) {
    std::string list;
    for (int i = 1; i <= 1000; ++i)
        list += (i > 1 ? "," : "") + std::string("{\"id\":") + std::to_string(i) + ",\"item\":\"" + item +
                "\",\"finish\":\"oak\",\"cell\":[" + std::to_string(i % 38) + "," + std::to_string(i / 38) + "]}";
    return std::string("{\"owner\":1,\"shop\":") + (shop ? "true" : "false") + ",\"items\":[" + list + "]}";
}

// Calls room() first so the map exists, swaps in the catalogue and runs the timed body. It then
// restores the fixture catalogue and enters the room with an empty document, so later benchmarks
// inherit neither the 1,000-piece home nor the hostile catalogue.
void withCatalogue(bool hostile, const std::function<void()>& run) {
    // Built on the first call only, so the 100,001-entry text is not rebuilt for each benchmark.
    static const Hostile h;
    room();
    game::decor::setCatalogue(hostile ? h.catalogue : kCatalogue);
    run();
    game::decor::setCatalogue(kCatalogue);
    game::homes::enter(*room().map, json::Value());
}

void BM_Enter1000(benchmark::State& state, bool hostile) {
    // Parsed before the catalogue swap and outside timing, so the loop times only enter.
    const json::Value doc = json::parse(home(hostile ? "throne" : "chair", false));
    withCatalogue(hostile, [&] {
        for (auto _ : state) game::homes::enter(*room().map, doc);
    });
}

void BM_Furni1000(benchmark::State& state, bool hostile) {
    const json::Value doc = json::parse(home(hostile ? "throne" : "chair", false));
    // A "put" of id 1, which the entered home already holds, at cell [5,5]; the same message is
    // applied on every iteration.
    const json::Value put = json::parse(std::string(R"({"put":{"id":1,"item":")") + (hostile ? "throne" : "chair") +
                                        R"(","finish":"oak","cell":[5,5]}})");
    withCatalogue(hostile, [&] {
        game::homes::enter(*room().map, doc);
        for (auto _ : state) game::homes::onFurni(put);
    });
}

void BM_ShopDisplays1000(benchmark::State& state, bool hostile) {
    // The only one of these homes entered with "shop": true, since display places are asked of a
    // shop.
    const json::Value doc = json::parse(home(hostile ? "throne" : "chair", true));
    withCatalogue(hostile, [&] {
        game::homes::enter(*room().map, doc);
        // Only the size is kept from each call; the places counter is computed once, after timing.
        for (auto _ : state) benchmark::DoNotOptimize(game::business::displays(room().map->doc).size());
        state.counters["places"] = static_cast<double>(game::business::displays(room().map->doc).size());
    });
}

}  // namespace

// Builds the room before registering anything, so its set-up stays out of every measurement.
int main(int argc, char** argv) {
    room();
    benchmark::RegisterBenchmark("DepthSort300", BM_DepthSort300)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("PlainSort300", BM_PlainSort300)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Rebuild300", BM_Rebuild300)->Unit(benchmark::kMicrosecond);
    // Registers each of the three 1,000-piece benchmarks twice, for example "Enter1000Chairs" and
    // "Enter1000Thrones", and passes hostile on as the extra argument.
    for (const bool hostile : {false, true}) {
        const std::string of = hostile ? "Thrones" : "Chairs";
        benchmark::RegisterBenchmark(("Enter1000" + of).c_str(), BM_Enter1000, hostile)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("Furni1000" + of).c_str(), BM_Furni1000, hostile)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("ShopDisplays1000" + of).c_str(), BM_ShopDisplays1000, hostile)->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
