// The shop lots of a street of 40 shops: a frame on an unchanged lots state beside writing that
// state's text alone (the floor; goal within 1.3x), and one full rebuild of the lot props with
// every wall, awning and sign (goal under 1 ms). Textures and downloads are stand-ins.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "game/business/business.h"
#include "game/core/helpers.h"
#include "game/state.h"
#include "world/textures.h"

namespace {

// Lots are laid out 8 to a row, so 40 shops fill five rows.
constexpr int kShops = 40;

struct Street {
    std::shared_ptr<world::Map> map;

    Street() {
        // Every created texture gets id 1; the destroyer only clears the handle.
        world::setTextureOps({[](const uint8_t*, int w, int h) {
                                  return plat::Tex{static_cast<ImTextureID>(1), w, h};
                              },
                              [](plat::Tex& t) { t = {}; }});
        // Every picture arrives at once.
        game::business::frontLoader() = [](const std::string&, const std::string&,
                                           net::PictureCallback callback) {
            // A 64 x 60 picture of 15,360 bytes, all set to 200, reported as a success from inside
            // the loader call itself.
            net::Pixels px;
            px.width = 64;
            px.height = 60;
            px.rgba.assign(64 * 60 * 4, 200);
            callback(true, px);
        };
        std::string lots, props, fronts, shops;
        for (int i = 0; i < kShops; ++i) {
            const std::string id = "lot-" + std::to_string(i);
            // Each lot is 32 by 24 on a 40-unit step. For example, i = 9 gives u0 = 48, v0 = 48
            // and the rect [48, 48, 80, 72].
            const int u0 = 8 + 40 * (i % 8), v0 = 8 + 40 * (i / 8);
            const std::string u = std::to_string(u0), v = std::to_string(v0);
            const std::string u1 = std::to_string(u0 + 32), v1 = std::to_string(v0 + 24);
            const char* sep = i ? "," : "";
            // Fronts alternate: odd lots face "u" and even lots face "v".
            lots += sep + (R"({"id":")" + id + R"(","rect":[)" + u + "," + v + "," + u1 + "," +
                           v1 + R"(],"front":")" + (i % 2 ? "u" : "v") +
                           R"(","width":32,"sign":[20,26],"window":[6,4,26,16],"board":"#704020"})");
            props += sep + (R"({"src":[0,0,64,60],"at":[)" + std::to_string(20 * i) +
                            R"(,20],"fp":[0,0,8,8],"name":")" + id + R"("})");
            // Each lot id maps to one wall named "brick" and one awning named "stripes", which the
            // shops below pick by name.
            fronts += sep + (R"(")" + id + R"(":{"walls":{"brick":{"file":"brick.png","at":[1,2]}},)" +
                             R"("awnings":{"stripes":{"file":"stripes.png","at":[3,4]}}})");
            shops += sep + (R"({"lot":")" + id + R"(","name":"Shop number )" + std::to_string(i) +
                            R"(","open":true,"board":"","front":{"wall":"brick","awning":"stripes"},)" +
                            R"("tagline":"Fresh every day","owner":)" + std::to_string(100 + i) + "}");
        }
        map = std::make_shared<world::Map>();
        map->parse(json::parse(R"({"name":"mainstreet","kind":"town","grid":{"cols":40,"rows":40,
            "cell":8,"walk":[]},"props":[)" + props + R"(],"lots":[)" + lots + R"(],"fronts":{)" +
                               fronts + "}}"));
        // Name and version are set after parse, overriding whatever parsing left in them.
        map->name = "mainstreet";
        map->version = "1";
        game::state.map = map;
        game::state.renderer.map = map.get();
        // Shops arrive after the map is installed. buildLots then runs once, so the timed frames
        // start from already-built props.
        game::business::onLots(json::parse(R"({"t":"lots","lots":[)" + shops + "]}"));
        game::business::buildLots();
    }
};

Street& street() {
    static Street s;
    return s;
}

// The lots state is the same on every iteration, so this times buildLots on an unchanged state.
void BM_UnchangedFrame(benchmark::State& st) {
    street();
    for (auto _ : st) {
        game::business::buildLots();
        benchmark::DoNotOptimize(game::state.renderer.overrideProps);
    }
}
BENCHMARK(BM_UnchangedFrame);

// Floor: only the text of shopLots is written, the cost an unchanged frame is compared against.
void BM_FloorLotsText(benchmark::State& st) {
    street();
    for (auto _ : st) {
        std::string key = game::toText(game::business::shopLots());
        benchmark::DoNotOptimize(key);
    }
}
BENCHMARK(BM_FloorLotsText);

void BM_FullRebuild(benchmark::State& st) {
    street();
    for (auto _ : st) {
        // Forgets the built lots before each build, so every iteration is a full rebuild; the
        // props counter is read after the last one.
        game::business::forgetLots(false);
        game::business::buildLots();
        benchmark::DoNotOptimize(game::business::lotProps().data());
    }
    st.counters["props"] = static_cast<double>(game::business::lotProps().size());
}
BENCHMARK(BM_FullRebuild)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
