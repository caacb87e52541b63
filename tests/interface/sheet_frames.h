// Frames of the open sheet for the panel tests: a press, a drag, frames until it settles.
#pragma once

#include <functional>

#include "game/state.h"
#include "interface/panels.h"
#include "kit.h"

namespace kit {

// Frames of the open sheet on an 800 x 600 screen with the pointer at `at`, each dt seconds on
// the test clock; the text input is pumped in each, as the client's loop does.
struct SheetFrames {
    kit::Kit& k;
    std::function<void(ImDrawList*)> below;  // drawn after the sheets, as the HUD is
    explicit SheetFrames(kit::Kit& kit) : k(kit) {
        game::state.screenW = 800;
        game::state.screenH = 600;
    }
    ImDrawList* frame(ImVec2 at, bool down, double dt = 1.0 / 60, float wheel = 0) {
        ImDrawList* dl = k.frame(at.x, at.y, down, wheel, static_cast<float>(dt));
        plat::pumpText();
        kit::drawSheetLayer(dl);
        if (below) below(dl);
        return dl;
    }
    ImDrawList* idle(double dt = 1.0 / 60) { return frame({-100, -100}, false, dt); }
    // A frame with the pointer away in which `typed` arrives.
    void type(const char* typed) {
        ImGui::GetIO().AddInputCharactersUTF8(typed);
        idle();
    }
    void tap(ImVec2 at) {
        frame(at, true);
        frame(at, false);
    }
    bool settle() {
        for (int i = 0; i < 300; ++i) {
            idle();
            if (game::sheetSettled()) return true;
        }
        return false;
    }
    void idleFor(double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60) idle();
    }
    // A press at `from`, the pointer moved to `to` over `steps` frames, then the release.
    void drag(ImVec2 from, ImVec2 to, int steps) {
        frame(from, true);
        for (int i = 1; i <= steps; ++i) {
            const float k = float(i) / float(steps);
            frame({from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k}, true);
        }
        frame(to, false);
    }
    // Frames until the sheet's content no longer moves by a scroll; false when it never stops.
    bool scrollStops() {
        for (int i = 0; i < 600; ++i) {
            if (!game::sheetScrolling()) return true;
            idle();
        }
        return false;
    }
};

}  // namespace kit
