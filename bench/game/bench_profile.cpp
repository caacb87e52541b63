// One frame of the citizen's own Ribbon Book with 300 and with 3,000 live ribbons (half earned,
// pin slots, progress bars, statistics), drawn headless through the sheet, beside its floor:
// as many plain AddRectFilled quads as the Book frame puts in the draw list (the slots and the
// rows in view, texts included). The pictures are cached after the first frame, so a frame only
// scales ready rectangle lists; the Book's cost should follow what it shows, not the ribbon
// count. Also the older comparison with every ribbon picture's rectangles (BM_PlainRects300).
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

namespace {

constexpr int kRibbons = 300;

struct Context {
    explicit Context(int ribbons = kRibbons) {
        testing_gui::startHeadless(1280, 800);
        game::state.screenW = 1280;
        game::state.screenH = 800;
        std::string defs, live, earned, progress;
        const char* cats[] = {"out", "town", "odd"};
        for (int i = 0; i < ribbons; ++i) {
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

// The vertices of one Book frame, all draw lists together.
int frameVertices() {
    ImGui::NewFrame();
    ui::beginFrame();
    ui::beginInput();
    kit::drawSheetLayer(ImGui::GetForegroundDrawList());
    ImGui::Render();
    return ImGui::GetDrawData()->TotalVtxCount;
}

void BM_OwnBook(benchmark::State& state) {
    Context c(static_cast<int>(state.range(0)));
    bookFrame();  // builds the pictures once
    const int vertices = frameVertices();
    for (auto _ : state) bookFrame();
    state.counters["vertices"] = vertices;
}

// The floor of BM_OwnBook: the quads its frame draws (vertices / 4), as plain rectangles.
void BM_BookFloor(benchmark::State& state) {
    Context c(static_cast<int>(state.range(0)));
    bookFrame();
    const int quads = frameVertices() / 4;
    for (auto _ : state) {
        ImGui::NewFrame();
        ImDrawList* dl = ImGui::GetForegroundDrawList();
        for (int i = 0; i < quads; ++i) {
            const float x = static_cast<float>(i % 64) * 12, y = static_cast<float>(i / 64 % 60) * 12;
            dl->AddRectFilled(ImVec2(x, y), ImVec2(x + 10, y + 10), 0xff3a7bd5u);
        }
        ImGui::Render();
    }
    state.counters["quads"] = quads;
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

BENCHMARK(BM_OwnBook)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BookFloor)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainRects300)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
