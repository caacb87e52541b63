// One frame of the mailbox sheet with 2,000 letters beside the same sheet with 20: only the rows
// on screen are drawn and the tab counts are kept from the last "mail", so the larger mailbox
// should cost about the same (goal within 1.5x). Drawn headless.
#include <benchmark/benchmark.h>

#include <string>

#include "game/mail/mail.h"
#include "game/state.h"
#include "imgui.h"
#include "interface/input.h"
#include "interface/layers.h"
#include "interface/panels.h"
#include "support/headless_gui.h"

namespace {

struct Context {
    explicit Context(int letters) {
        testing_gui::startHeadless(1280, 800);
        game::state.screenW = 1280;
        game::state.screenH = 800;
        std::string list;
        for (int i = 0; i < letters; ++i) {
            if (i) list += ",";
            list += R"({"id":)" + std::to_string(i + 1) + R"(,"kind":")" +
                    (i % 3 == 0 ? "gift" : "postcard") + R"(","box":"friends","from":{"id":5,)" +
                    R"("name":"Sender )" + std::to_string(i) + R"("},"text":"Hello there number )" +
                    std::to_string(i) + R"(","sent":1700000000000,"read":)" +
                    (i % 2 ? "true" : "false") + "}";
        }
        game::onMail(json::parse(R"({"t":"mail","box":7,"unread":3,"letters":[)" + list + "]}"));
    }
    ~Context() {
        game::closeSheet();
        testing_gui::stopHeadless();
    }
};

void boxFrame() {
    ImGui::NewFrame();
    ui::beginFrame();
    ui::beginInput();
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    ui::splitLayers(dl);
    ui::layer(dl, 2);
    game::mail::drawBox(dl, 1.0f / 60);
    ui::layer(dl, 0);
    ui::mergeLayers(dl);
    ImGui::Render();
}

void BM_Mailbox2000(benchmark::State& state) {
    Context c(2000);
    boxFrame();
    for (auto _ : state) boxFrame();
}

void BM_Mailbox20(benchmark::State& state) {
    Context c(20);
    boxFrame();
    for (auto _ : state) boxFrame();
}

}  // namespace

BENCHMARK(BM_Mailbox2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Mailbox20)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
