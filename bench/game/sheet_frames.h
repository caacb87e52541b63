// Frames of the open sheet for the benchmarks of sheets (headless GUI): the pointer resting in
// the sheet's body, the wheel turned in some, the frame rendered as the game's would be.
#pragma once

#include <benchmark/benchmark.h>

#include "imgui.h"
#include "interface/input.h"
#include "interface/kit.h"

namespace bench_sheets {

// One frame with the pointer at `at` and the wheel turned by `wheel` notches.
inline void frame(ImVec2 at, float wheel) {
    ImGuiIO& io = ImGui::GetIO();
    io.AddMousePosEvent(at.x, at.y);
    if (wheel != 0) io.AddMouseWheelEvent(0, wheel);
    ImGui::NewFrame();
    ui::beginFrame();
    ui::beginInput();
    kit::drawSheetLayer(ImGui::GetForegroundDrawList());
    ImGui::Render();
}

// Times the open sheet's frames: at rest, or scrolled a notch down and up in turn. First down
// into it, and both places the scroll alternates between drawn once, so the pictures they need
// are made before the timing starts.
inline void time(benchmark::State& state, ImVec2 at, bool scrolled) {
    for (int i = 0; i < 8; ++i) frame(at, -1);
    frame(at, -1);
    frame(at, 1);
    for (int i = 0; i < 30; ++i) frame(at, 0);
    int n = 0;
    for (auto _ : state) frame(at, scrolled ? (n++ % 2 ? 1.0f : -1.0f) : 0.0f);
}

}  // namespace bench_sheets
