// The worst frame of a chat of never-seen characters: 600 distinct Chinese characters drawn at
// three sizes in a fresh font atlas (the frame takes its whole allowance of new widths and
// glyphs), against the same frame once every glyph is in.
#include <benchmark/benchmark.h>

#include <string>

#include "imgui.h"
#include "interface/colours.h"
#include "interface/fonts.h"
#include "support/headless_gui.h"

namespace {

std::string chineseLine() {
    std::string s;
    for (unsigned c = 0x4E00; c < 0x4E00 + 600; ++c) {
        s += char(0xE0 | (c >> 12));
        s += char(0x80 | ((c >> 6) & 0x3F));
        s += char(0x80 | (c & 0x3F));
    }
    return s;
}

void frame(const std::string& line) {
    ImGui::NewFrame();
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    float y = 0;
    for (const float size : {12.0f, 15.0f, 18.0f})
        y += ui::wrapped(dl, 0, size, ImVec2(0, y), 600, ui::ink, line);
    ImGui::Render();
}

void BM_NewGlyphsFrame(benchmark::State& state) {
    const std::string line = chineseLine();
    for (auto _ : state) {
        state.PauseTiming();
        testing_gui::startHeadless(1280, 800);
        state.ResumeTiming();
        frame(line);
        state.PauseTiming();
        testing_gui::stopHeadless();
        state.ResumeTiming();
    }
}

void BM_KnownGlyphsFrame(benchmark::State& state) {
    const std::string line = chineseLine();
    testing_gui::startHeadless(1280, 800);
    for (int i = 0; i < 200; ++i) frame(line);  // every glyph in, every measure kept
    for (auto _ : state) frame(line);
    testing_gui::stopHeadless();
}

BENCHMARK(BM_NewGlyphsFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KnownGlyphsFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
