// The exploration area's darkness: one mesh over a 1280 by 800 view (8-pixel cells at 800 / 70
// per cell: about 7,800 cells) with 40 holes of light, drawn into a headless draw list, beside
// the same mesh with one constant alpha and no light computed (the floor). Goal: within 2x of
// the floor and under 2 ms a frame on one core.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/trenton/trenton.h"
#include "imgui.h"
#include "support/headless_gui.h"

namespace {

constexpr float kW = 1280, kH = 800;

std::vector<game::trenton::Light> lights() {
    std::vector<game::trenton::Light> out;
    for (int i = 0; i < 40; ++i) {
        const float x = std::fmod(97.0f * static_cast<float>(i), kW);
        const float y = std::fmod(53.0f * static_cast<float>(i) + 40, kH);
        out.push_back({x, y, i % 2 ? 112.0f : 220.0f, 1, i % 2 ? 0.75f : 0.62f});
    }
    return out;
}

// The same grid and vertex layout with one alpha for every vertex.
void constantMesh(ImDrawList* dl, float w, float h) {
    const float s = std::max(std::min(w, h) / 70, 8.0f);
    const int cells = static_cast<int>(std::ceil(w / s)), rows = static_cast<int>(std::ceil(h / s));
    const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
    const ImU32 col = IM_COL32(4, 5, 9, 230);
    for (int j = 0; j < rows; ++j) {
        dl->PrimReserve(6 * cells, 4 * cells);
        const float y0 = static_cast<float>(j) * s, y1 = y0 + s;
        for (int i = 0; i < cells; ++i) {
            const float x0 = static_cast<float>(i) * s, x1 = x0 + s;
            const ImDrawIdx base = static_cast<ImDrawIdx>(dl->_VtxCurrentIdx);
            for (int k : {0, 1, 2, 0, 2, 3}) dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + k));
            dl->PrimWriteVtx(ImVec2(x0, y0), uv, col);
            dl->PrimWriteVtx(ImVec2(x1, y0), uv, col);
            dl->PrimWriteVtx(ImVec2(x1, y1), uv, col);
            dl->PrimWriteVtx(ImVec2(x0, y1), uv, col);
        }
    }
}

template <typename Draw>
void frames(benchmark::State& state, Draw draw) {
    testing_gui::startHeadless(kW, kH);
    for (auto _ : state) {
        ImGui::NewFrame();
        draw(ImGui::GetForegroundDrawList());
        ImGui::EndFrame();
    }
    testing_gui::stopHeadless();
}

void BM_Darkness40Lights(benchmark::State& state) {
    const std::vector<game::trenton::Light> l = lights();
    frames(state, [&](ImDrawList* dl) { game::trenton::drawDarkness(dl, kW, kH, 0.9f, l); });
}

void BM_ConstantMesh(benchmark::State& state) {
    frames(state, [](ImDrawList* dl) { constantMesh(dl, kW, kH); });
}

}  // namespace

BENCHMARK(BM_Darkness40Lights)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConstantMesh)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
