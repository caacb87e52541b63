// One frame of the gear drawing hook: 40 confetti bursts in the air, 80 splats on the ground and
// 60 figures holding items (paintball guns, flashlights with beams, balloons, glowsticks...),
// drawn into a headless draw list, beside drawing the same number of shapes of the same kinds
// straight into the list (the floor; goal within 2x and under 1 ms a frame).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/registry.h"
#include "game/gear/gear.h"
#include "game/state.h"
#include "imgui.h"
#include "render/render.h"
#include "support/headless_gui.h"
#include "world/map.h"
#include "world/person.h"

namespace {

constexpr int kEffects = 40, kMarks = 80, kFigures = 60;
constexpr double kNow = 1'000'000;
const char* kItems[] = {"paintball", "flashlight", "balloon", "glowstick", "squirt", "snowball"};

struct Context {
    std::shared_ptr<world::Map> map = std::make_shared<world::Map>();
    std::vector<world::Person> figures;
    render::Renderer renderer;
    render::Scene scene;

    Context() {
        testing_gui::startHeadless(1280, 800);
        data::store("gear", R"({"items":[{"id":"paintball","mark":"splat"}],
                                "colours":{"pink":"#ff2a9a","lime":"#5fe36b"}})");
        std::string walk = "[";
        for (int r = 0; r < 32; ++r) walk += std::string(r ? "," : "") + "\"" + std::string(32, '.') + "\"";
        map->parse(json::parse(R"({"name":"plaza","kind":"town","grid":{"cols":32,"rows":32,"cell":8,"walk":)" +
                               walk + "]}}"));
        game::state.now = kNow;
        renderer.zoom = 2;
        renderer.camX = 600;
        renderer.camY = 100;
        scene.map = map.get();
        scene.now = kNow;
        figures.resize(kFigures);
        for (int i = 0; i < kFigures; ++i) {
            world::Person& p = figures[size_t(i)];
            p.id = 100 + i;
            p.map = map.get();
            p.setCell({i % 30, (i * 7) % 30});
            p.facing = i % 2 ? "dr" : "dl";
            p.handItem = kItems[i % 6];
            p.handColour = "pink";
            p.handLit = true;
        }
        for (world::Person& p : figures) scene.people.push_back(&p);
        game::gear::enter();
        for (int i = 0; i < kEffects; ++i) {
            game::gear::Effect e;
            e.item = "confetti";
            e.kind = "party";
            e.from[0] = float(8 * (i % 30));
            e.from[1] = float(8 * ((i * 3) % 30));
            e.t0 = kNow - 700;  // mid-burst, long before it settles
            e.ms = 5000;
            e.seed = float(i * 13 % 997);
            game::gear::effects.push_back(e);
        }
        for (int i = 0; i < kMarks; ++i)
            game::gear::groundMarks.push_back({float(8 * (i % 30)), float(8 * ((i * 5) % 30)), "splat",
                                               "pink", kNow - 1000, kNow + 50'000, float(i)});
    }
    ~Context() {
        game::gear::enter();
        data::store("gear", "null");
        testing_gui::stopHeadless();
    }
};

void BM_GearDraw(benchmark::State& state) {
    Context c;
    ImGui::NewFrame();
    game::gear::draw(ImGui::GetForegroundDrawList(), c.renderer, c.scene);  // paints hand points once
    ImGui::Render();
    for (auto _ : state) {
        ImGui::NewFrame();
        game::gear::draw(ImGui::GetForegroundDrawList(), c.renderer, c.scene);
        ImGui::Render();
    }
    state.counters["vertices"] = double(ImGui::GetDrawData()->TotalVtxCount);
}

// The same shapes without the records behind them: 36 pieces per burst, one ellipse per splat,
// and per figure the rectangles of its item with a beam or a glow for every third one.
void BM_PlainShapes(benchmark::State& state) {
    Context c;
    for (auto _ : state) {
        ImGui::NewFrame();
        ImDrawList* dl = ImGui::GetForegroundDrawList();
        for (int e = 0; e < kEffects; ++e)
            for (int i = 0; i < 36; ++i) {
                const float x = float(100 + e * 20 + i), y = float(100 + i * 3);
                dl->AddRectFilled({x, y}, {x + 2, y + 3}, 0xff7a33e2u);
            }
        for (int m = 0; m < kMarks; ++m)
            dl->AddEllipseFilled({float(50 + m * 10), 400}, {6.8f, 3.4f}, 0xff9a2affu, 0, 16);
        for (int f = 0; f < kFigures; ++f) {
            const float x = float(40 + f * 20), y = 600;
            for (int i = 0; i < 9; ++i) dl->AddRectFilled({x + float(i), y}, {x + float(i) + 3, y + 3}, 0xffb03f5bu);
            if (f % 3 == 0) {
                dl->AddTriangleFilled({x, y}, {x + 80, y + 40}, {x + 40, y + 80}, 0x3cbef0ffu);
                dl->AddEllipseFilled({x + 60, y + 60}, {44, 22}, 0x32bef0ffu, 0, 24);
            }
        }
        ImGui::Render();
    }
    state.counters["vertices"] = double(ImGui::GetDrawData()->TotalVtxCount);
}

BENCHMARK(BM_GearDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainShapes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
