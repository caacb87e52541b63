// One frame of a dense panel: 200 widgets (buttons, pills, checkboxes, text fields) and 2 KB of
// wrapped text, built by the kit, against the GUI library given the same number of rounded
// rectangles and texts directly. Both run headless: new frame, drawing, render.
#include <benchmark/benchmark.h>

#include <string>

#include "imgui.h"
#include "interface/field.h"
#include "interface/fonts.h"
#include "interface/input.h"
#include "interface/layers.h"
#include "interface/widgets.h"
#include "support/headless_gui.h"

namespace {

// Repeats a 62-byte sentence until the text reaches at least 2,048 bytes, so the loop stops after
// 34 copies at 2,108 bytes rather than at exactly 2 KB.
std::string paragraph() {
    std::string s;
    while (s.size() < 2048) s += "The quick brown fox jumps over the lazy dog near the harbour. ";
    return s;
}

// Starts the headless GUI and queues the pointer at the screen's centre on construction, and stops
// the GUI when the benchmark's scope ends, so each benchmark gets its own GUI and tears it down on
// every return path.
struct Context {
    Context() {
        testing_gui::startHeadless(1280, 800);
        ImGui::GetIO().AddMousePosEvent(640, 400);
    }
    ~Context() { testing_gui::stopHeadless(); }
};

// Lays cells out five to a row, 250 px apart, and 18 px per row; for example i = 7 gives x 520, y
// 38. The 200 cells fill 40 rows, the last ending at y 738, above the wrapped text at y 760.
ui::Rect cell(int i) {
    const float x = 20 + static_cast<float>(i % 5) * 250;
    const float y = 20 + static_cast<float>(i / 5) * 18;
    return ui::rect(x, y, 230, 16);
}

// Picks each widget by i % 10, so the 200 cells hold 100 buttons, 40 pills, 40 checks and 20
// fields. Fields are indexed by i / 10 (0 to 19) and checks by i (0 to 199), matching the arrays
// the caller passes in.
void kitFrame(const std::string& text, ui::Field* fields, bool* checks) {
    ImGui::NewFrame();
    ui::beginFrame();
    ui::beginInput();
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    ui::splitLayers(dl);
    // Widgets draw on layer 2 of the split list; layer 0 is selected again before the layers are
    // merged ahead of Render.
    ui::layer(dl, 2);
    for (int i = 0; i < 200; ++i) {
        const ui::Rect r = cell(i);
        switch (i % 10) {
            case 0: case 1: case 2: case 3: case 4:
                ui::button(dl, r, "Button label", i % 5, true);
                break;
            case 5: case 6:
                ui::pill(dl, r, "Pill", i % 2 == 0);
                break;
            case 7: case 8:
                ui::check(dl, r, &checks[i], "Check");
                break;
            default:
                ui::field(dl, r, fields[i / 10], "Placeholder", 1);
                break;
        }
    }
    ui::wrapped(dl, 0, 15, ImVec2(20, 760), 1200, ui::ink, text);
    ui::layer(dl, 0);
    ui::mergeLayers(dl);
    ImGui::Render();
}

// Draws the same 200 cells as filled rectangles rounded by half their height, each with its label,
// plus the paragraph wrapped at 1,200 px by AddText itself, without the kit's input, layers or
// widget state.
void directFrame(const std::string& text) {
    ImGui::NewFrame();
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    ImFont* font = ui::font(1);
    for (int i = 0; i < 200; ++i) {
        const ui::Rect r = cell(i);
        dl->AddRectFilled(ImVec2(r.x0, r.y0), ImVec2(r.x1, r.y1), ui::green, r.h() / 2);
        dl->AddText(font, 15, ImVec2(r.x0 + 8, r.y0), ui::white, "Button label");
    }
    dl->AddText(ui::font(0), 15, ImVec2(20, 760), ui::ink, text.data(), text.data() + text.size(),
                1200);
    ImGui::Render();
}

void BM_KitPanel(benchmark::State& state) {
    Context c;
    const std::string text = paragraph();
    ui::Field fields[20];
    // Odd-numbered fields hold text and even ones are empty, so half of the fields draw typed text
    // and half draw their placeholder.
    for (int i = 0; i < 20; ++i) fields[i].text = i % 2 ? "Some typed text" : "";
    bool checks[200] = {};
    for (auto _ : state) kitFrame(text, fields, checks);
}

void BM_DirectPanel(benchmark::State& state) {
    Context c;
    const std::string text = paragraph();
    for (auto _ : state) directFrame(text);
}

BENCHMARK(BM_KitPanel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DirectPanel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
