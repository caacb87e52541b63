// Messages per second through the real-time dispatcher on one core: 10,000 messages of a busy
// town (60 citizens walking, talking, waving, coming and going, with wallet, look and count
// updates between them), each parsed and dispatched, beside parsing the same texts alone. The
// stream joins and leaves as many citizens as it adds, so every pass meets the same town.
//
// Then hostile records against the frame budget of 50 ms, each beside an ordinary one (the
// floor): a "map" with a roster of 20,000 citizens entered (parsed off the frame, as the channel
// does) beside one of 60; 20,000 joins into a place beside 60; and room messages placing
// 100,000 copies of one prop on one spot, 2,000 things of a five-frame prop on one spot and
// 1,000 shops with 1,000 benches on one cell (they tie: the list order decides), each with the
// drawing order of the room's props made as the frame after it does, beside a room of 300
// props spread over the floor.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/json.h"
#include "game/placed/placed.h"
#include "game/state.h"
#include "game/town/town.h"
#include "platform/platform.h"
#include "render/render.h"

namespace {

constexpr int kMessages = 10000;
constexpr int kCitizens = 60;
constexpr int kSide = 48;  // the map's columns and rows

struct Lcg {
    uint32_t s = 12345;
    uint32_t next(uint32_t n) {
        s = s * 1664525u + 1013904223u;
        return (s >> 8) % n;
    }
};

std::string cell(Lcg& r) {
    return "[" + std::to_string(r.next(kSide)) + "," + std::to_string(r.next(kSide)) + "]";
}

std::string person(int id, Lcg& r) {
    return R"({"id":)" + std::to_string(id) + R"(,"name":"Citizen)" + std::to_string(id) +
           R"(","cell":)" + cell(r) + R"(,"dir":"dl","look":{"skin":"s2","hair":"bob"}})";
}

// The recorded stream: ids 100.. are the citizens; a leave is followed later by the same
// citizen's join, so the crowd stays at kCitizens.
std::vector<std::string> recordedMessages() {
    Lcg r;
    std::vector<std::string> out;
    std::vector<int> away;
    static const char* words[] = {"hi", "anyone up for hoops?", "nice hat",
                                  "meet me at the cafe", "brb", "lol that car"};
    while (static_cast<int>(out.size()) < kMessages) {
        const int id = 100 + static_cast<int>(r.next(kCitizens));
        const uint32_t kind = r.next(100);
        if (kind < 45) {
            std::string path = "[";
            const int steps = 2 + static_cast<int>(r.next(10));
            int c = static_cast<int>(r.next(kSide - 12)), row = static_cast<int>(r.next(kSide));
            for (int i = 0; i < steps; ++i)
                path += (i ? "," : "") + ("[" + std::to_string(c + i) + "," + std::to_string(row) + "]");
            out.push_back(R"({"t":"path","id":)" + std::to_string(id) + R"(,"path":)" + path +
                          R"(],"t0":1700000000000,"ms":222.2})");
        } else if (kind < 65) {
            out.push_back(R"({"t":"chat","id":)" + std::to_string(id) + R"(,"name":"Citizen)" +
                          std::to_string(id) + R"(","text":")" + words[r.next(6)] + R"("})");
        } else if (kind < 75) {
            static const char* acts[] = {"wave", "spin", "stand"};
            out.push_back(R"({"t":"act","id":)" + std::to_string(id) + R"(,"a":")" +
                          acts[r.next(3)] + R"("})");
        } else if (kind < 82) {
            if (!away.empty() && r.next(2)) {
                out.push_back(R"({"t":"join","p":)" + person(away.back(), r) + "}");
                away.pop_back();
            } else {
                away.push_back(id);
                out.push_back(R"({"t":"leave","id":)" + std::to_string(id) + "}");
            }
        } else if (kind < 87) {
            out.push_back(R"({"t":"online","n":)" + std::to_string(200 + r.next(50)) + "}");
        } else if (kind < 91) {
            out.push_back(R"({"t":"wallet","coins":)" + std::to_string(r.next(5000)) +
                          R"(,"tb":3})");
        } else if (kind < 94) {
            out.push_back(R"({"t":"pet","id":)" + std::to_string(id) +
                          R"(,"pet":{"kind":"cat","name":"Tom"}})");
        } else if (kind < 97) {
            out.push_back(R"({"t":"unseen","id":)" + std::to_string(id) + R"(,"on":0})");
        } else {
            out.push_back(R"({"t":"pong","c":1,"s":2})");  // not in the table: dropped
        }
    }
    for (int id : away) out.push_back(R"({"t":"join","p":)" + person(id, r) + "}");
    return out;
}

const std::vector<std::string>& messages() {
    static const std::vector<std::string> m = recordedMessages();
    return m;
}

// The citizen stands in a 48 x 48 town with the crowd, entered without loading pictures.
void enterBusyTown() {
    static bool once = [] {
        char folder[] = "/tmp/tc-bench-dispatch-XXXXXX";
        plat::setDataOverride(mkdtemp(folder));
        return true;
    }();
    (void)once;
    game::setMapLoader([](const std::string& name, world::MapDone done) {
        auto m = std::make_shared<world::Map>();
        m->name = name;
        m->kind = "town";
        m->cols = m->rows = kSide;
        m->walk = {kSide, kSide, std::vector<uint8_t>(kSide * kSide, 1)};
        done(m);
    });
    game::onEvent(json::parse(R"({"t":"welcome","stage":"done","you":{"id":7,"name":"Ann"}})"));
    Lcg r;
    std::string players = "[";
    for (int i = 0; i < kCitizens; ++i) players += (i ? "," : "") + person(100 + i, r);
    game::onEvent(json::parse(R"({"t":"map","map":"central","you":{"cell":[2,3]},"players":)" +
                              players + "]}"));
}

void BM_ParseOnly(benchmark::State& st) {
    const auto& texts = messages();
    for (auto _ : st)
        for (const std::string& t : texts) benchmark::DoNotOptimize(json::parse(t));
    st.SetItemsProcessed(st.iterations() * static_cast<int64_t>(texts.size()));
}

void BM_ParseAndDispatch(benchmark::State& st) {
    const auto& texts = messages();
    enterBusyTown();
    for (auto _ : st)
        for (const std::string& t : texts) game::onEvent(json::parse(t));
    st.SetItemsProcessed(st.iterations() * static_cast<int64_t>(texts.size()));
    st.counters["people"] = static_cast<double>(game::state.people.size());
}

std::string roster(int citizens) {
    Lcg r;
    std::string players = "[";
    for (int i = 0; i < citizens; ++i) players += (i ? "," : "") + person(100 + i, r);
    return players + "]";
}

// Entering a place from a "map" of n citizens: the dispatch, the load (at once here) and the
// entry, with the message handed over as the frame loop does.
void BM_EnterMap(benchmark::State& st) {
    enterBusyTown();
    const json::Value message = json::parse(
        R"({"t":"map","map":"central","you":{"cell":[2,3]},"players":)" + roster(int(st.range(0))) + "}");
    for (auto _ : st) {
        st.PauseTiming();
        json::Value m = message;
        st.ResumeTiming();
        game::onEvent(std::move(m));
    }
    st.counters["people"] = static_cast<double>(game::state.people.size());
}

// n joins of new citizens into a place just entered with nobody else.
void BM_Joins(benchmark::State& st) {
    enterBusyTown();
    Lcg r;
    std::vector<json::Value> joins;
    for (int i = 0; i < st.range(0); ++i)
        joins.push_back(json::parse(R"({"t":"join","p":)" + person(100000 + i, r) + "}"));
    const json::Value empty = json::parse(R"({"t":"map","map":"central","you":{"cell":[2,3]}})");
    for (auto _ : st) {
        st.PauseTiming();
        game::onEvent(empty);
        std::vector<json::Value> burst = joins;
        st.ResumeTiming();
        for (json::Value& m : burst) game::onEvent(std::move(m));
    }
    st.counters["people"] = static_cast<double>(game::state.people.size());
}

const char* kProps = R"({"version": "1", "items": {
  "shop": {"size": [3, 2], "door": 2, "sprites": {"": [[[0, 0, 96, 64, -40, -24, 0, 0, 24, 16]]]}},
  "bench": {"size": [2, 1], "block": false, "sprites": {"": [[[0, 0, 32, 16, -16, -4, 0, 0, 16, 8]]]}},
  "stall": {"size": [3, 2], "sprites": {"": [[[0, 0, 96, 64, -40, -24, 0, 0, 24, 16],
    [0, 0, 96, 64, -39, -24, 0, 0, 24, 16], [0, 0, 96, 64, -38, -24, 0, 0, 24, 16],
    [0, 0, 96, 64, -37, -24, 0, 0, 24, 16], [0, 0, 96, 64, -36, -24, 0, 0, 24, 16]]]}}}})";

// A "placed" message of the room, then the room's props put in drawing order.
void placedRoom(benchmark::State& st, const std::string& things) {
    enterBusyTown();
    auto sheet = std::make_shared<world::SheetFile>();
    sheet->doc = json::parse(kProps);
    sheet->image = plat::Tex{ImTextureID(0x51), 128, 64};
    game::state.propsSheet = sheet;
    const json::Value message = json::parse(R"({"t":"placed","placed":[)" + things + "]}");
    for (auto _ : st) {
        st.PauseTiming();
        json::Value m = message;
        st.ResumeTiming();
        game::onEvent(std::move(m));
        benchmark::DoNotOptimize(render::sortProps(game::state.map->placedProps));
    }
    st.counters["props"] = static_cast<double>(game::state.map->placedProps.size());
    game::state.propsSheet.reset();
}

void BM_PlacedStack100000(benchmark::State& st) {
    std::string things;
    for (int i = 0; i < 100000; ++i)
        things += std::string(i ? "," : "") + R"({"id":1,"lib":"props","item":"shop","i":6,"j":4})";
    placedRoom(st, things);
}

void BM_PlacedFrames2000(benchmark::State& st) {
    std::string things;
    for (int i = 0; i < 2000; ++i)
        things += std::string(i ? "," : "") + R"({"id":1,"lib":"props","item":"stall","i":6,"j":4})";
    placedRoom(st, things);
}

void BM_PlacedShopsAndBenches(benchmark::State& st) {
    std::string things;
    for (int i = 0; i < 2000; ++i)
        things += std::string(i ? "," : "") + R"({"id":1,"lib":"props","item":")" +
                  (i % 2 ? "bench" : "shop") + R"(","i":6,"j":4})";
    placedRoom(st, things);
}

void BM_PlacedRoom300(benchmark::State& st) {
    Lcg r;
    std::string things;
    for (int i = 0; i < 300; ++i)
        things += std::string(i ? "," : "") + R"({"id":)" + std::to_string(i + 1) +
                  R"(,"lib":"props","item":")" + (i % 2 ? "shop" : "bench") + R"(","i":)" +
                  std::to_string(r.next(kSide)) + R"(,"j":)" + std::to_string(r.next(kSide)) + "}";
    placedRoom(st, things);
}

}  // namespace

BENCHMARK(BM_EnterMap)->Arg(60)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Joins)->Arg(60)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlacedRoom300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlacedStack100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlacedFrames2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlacedShopsAndBenches)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAndDispatch)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
