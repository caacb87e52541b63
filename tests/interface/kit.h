// A headless GUI-library context for the interface kit's tests: no window and no back end, a
// built font atlas, a test clock, and frames driven with a scripted pointer.
#pragma once

#include "imgui.h"
#include "interface/find_text.h"
#include "interface/fonts.h"
#include "interface/input.h"
#include "interface/layers.h"
#include "interface/panels.h"
#include "platform/platform.h"
#include "support/headless_gui.h"

namespace kit {

// The open sheet drawn into dl on the layer the shell gives sheets, as a frame of the game does.
inline void drawSheetLayer(ImDrawList* dl) {
    ui::splitLayers(dl);
    ui::layer(dl, 2);
    game::drawSheet(dl, 1.0f / 60);
    ui::layer(dl, 0);
    ui::mergeLayers(dl);
}

// Slack for comparing the GUI library's tessellated coordinates with exact bounds: it computes
// the anti-aliased fringe with the processor's approximate reciprocal square root, whose last
// bits differ between processor makers (an edge at 9.5 may come out at 9.49978).
inline constexpr float kTessellationSlack = 0.005f;

inline double gTime = 0;
inline double testClock() { return gTime; }

struct Kit {
    ImDrawList* dl = nullptr;
    bool inFrame = false;

    Kit() {
        testing_gui::startHeadless(800, 600);
        // Every event queued for a frame applies in that frame (no spreading over frames).
        ImGui::GetIO().ConfigInputTrickleEventQueue = false;
        gTime = 0;
        ui::setClock(testClock);
        ui::input = ui::Input{};
        // Two empty frames settle the redraw, typing and button state of earlier tests.
        frame(-1e9f, -1e9f, false);
        frame(-1e9f, -1e9f, false);
    }
    ~Kit() {
        if (inFrame) ImGui::EndFrame();
        ui::setClock(nullptr);
        testing_gui::stopHeadless();
    }

    // One frame: the pointer at (x, y) with the button down or up, then the game's frame start.
    // Time moves on by dt seconds.
    ImDrawList* frame(float x, float y, bool down, float wheel = 0, float dt = 1.0f / 60) {
        if (inFrame) ImGui::EndFrame();
        ImGuiIO& io = ImGui::GetIO();
        io.DeltaTime = dt;
        gTime += dt;
        io.AddMousePosEvent(x, y);
        io.AddMouseButtonEvent(0, down);
        if (wheel != 0) io.AddMouseWheelEvent(0, wheel);
        ImGui::NewFrame();
        inFrame = true;
        ui::beginFrame();
        ui::beginInput();
        dl = ImGui::GetForegroundDrawList();
        return dl;
    }
    // One frame as above in which `typed` (when given) arrives through the input queue and the
    // platform's text input takes it, as the client's loop pumps it right after the new frame.
    ImDrawList* typingFrame(float x, float y, bool down, const char* typed = nullptr) {
        if (typed) ImGui::GetIO().AddInputCharactersUTF8(typed);
        ImDrawList* list = frame(x, y, down);
        plat::pumpText();
        return list;
    }
    // One frame as above with the open sheet drawn in it.
    ImDrawList* sheetFrame(float x, float y, bool down) {
        ImDrawList* list = frame(x, y, down);
        drawSheetLayer(list);
        return list;
    }
    // A press at (x, y) and its release on the next frame.
    void tap(float x, float y) {
        frame(x, y, true);
        frame(x, y, false);
    }
    // Once the open sheet has slid in, a tap on a button's label, or else on a text drawn at
    // 13 units (a tile's name); false when neither is drawn.
    bool tapSheetText(const char* text) {
        for (int i = 0; i < 40; ++i) sheetFrame(-100, -100, false);
        ImDrawList* list = sheetFrame(-100, -100, false);
        ImVec2 at = labelCentre(list, text);
        if (at.x < 0) at = textCentre(list, text, 0, ui::Medium, ui::u(13));
        if (at.x < 0) return false;
        sheetFrame(at.x, at.y, true);
        sheetFrame(at.x, at.y, false);
        return true;
    }
};

}  // namespace kit
