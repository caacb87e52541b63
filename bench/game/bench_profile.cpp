// One frame of the citizen's own Ribbon Book with 300 live ribbons (half earned, pin slots,
// progress bars, statistics), drawn headless through the sheet, beside filling the same ribbon
// pictures' rectangles with plain AddRectFilled calls (the floor). The pictures are cached after
// the first frame, so a frame only scales ready rectangle lists.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "data/registry.h"
#include "game/profile/profile.h"
#include "game/state.h"
#include "imgui.h"
#include "interface/input.h"
#include "interface/kit.h"
#include "interface/layers.h"
#include "interface/panels.h"
#include "support/headless_gui.h"

// The kit's console hook is not used here, but the platform library may name it.
namespace game {
std::string console(const std::string&) { return {}; }
}  // namespace game

namespace {

constexpr int kRibbons = 300;

struct Context {
    Context() {
        testing_gui::startHeadless(1280, 800);
        game::state.screenW = 1280;
        game::state.screenH = 800;
        std::string defs, live, earned, progress;
        const char* cats[] = {"out", "town", "odd"};
        for (int i = 0; i < kRibbons; ++i) {
            const std::string id = "r" + std::to_string(i);
            if (i) defs += ",", live += ",";
            defs += R"({"id":")" + id + R"(","name":"Ribbon )" + std::to_string(i) +
                    R"(","category":")" + cats[i % 3] + R"(","rarity":")" +
                    (i % 4 == 0 ? "rare" : "common") + R"(","how":"Do the thing number )" +
                    std::to_string(i) + R"( twice."})";
            live += "\"" + id + "\"";
            if (i % 2 == 0) earned += (earned.empty() ? "" : ",") + ("\"" + id + "\":1700000000000");
            else progress += (progress.empty() ? "" : ",") + ("\"" + id + "\":[3,10]");
        }
        data::store("ribbons", R"({"categories":[
            {"id":"out","name":"Outdoors","colours":["#3a7bd5","#ffffff"],"emblem":"fish"},
            {"id":"town","name":"Town","colours":["#c0392b","#f5d76e"],"emblem":"star"},
            {"id":"odd","name":"Odd","colours":["#8e44ad","#ecf0f1"],"emblem":"v"}],
            "ribbons":[)" + defs + "]}");
        game::profile::onRibbons(json::parse(
            R"({"rank":3,"count":150,"pinsMax":3,"pins":["r0","","r2"],"live":[)" + live +
            R"(],"earned":{)" + earned + R"(},"progress":{)" + progress +
            R"(},"stats":{"r0":{"n":12}}})"));
        game::profile::openBookPanel(false);
    }
    ~Context() {
        game::closeSheet();
        testing_gui::stopHeadless();
    }
};

void bookFrame() {
    ImGui::NewFrame();
    ui::beginFrame();
    ui::beginInput();
    kit::drawSheetLayer(ImGui::GetForegroundDrawList());
    ImGui::Render();
}

void BM_OwnBook300(benchmark::State& state) {
    Context c;
    bookFrame();  // builds the pictures once
    for (auto _ : state) bookFrame();
}

// The same ribbon pictures' rectangles, one AddRectFilled each.
void BM_PlainRects300(benchmark::State& state) {
    Context c;
    std::vector<ui::Rect> rects;
    for (int i = 0; i < kRibbons; ++i) {
        const std::string id = "r" + std::to_string(i);
        const json::Value* def = game::profile::findRibbon(id);
        const ui::Rect into = ui::rect(760, 40 + 6 * static_cast<float>(i), 144, 48);
        for (const ui::Rect& r : game::profile::screenRects(
                 game::profile::drawRibbon(def, i % 2 != 0, false), into, 72, 24))
            rects.push_back(r);
    }
    for (auto _ : state) {
        ImGui::NewFrame();
        ImDrawList* dl = ImGui::GetForegroundDrawList();
        for (const ui::Rect& r : rects)
            dl->AddRectFilled(ImVec2(r.x0, r.y0), ImVec2(r.x1, r.y1), 0xff3a7bd5u);
        ImGui::Render();
    }
}

BENCHMARK(BM_OwnBook300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainRects300)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
