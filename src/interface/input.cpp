/*
 * Takes one pointer snapshot per frame from the GUI library's input state and keeps the frame's
 * redraw and typing flags. beginFrame rolls this frame's flags into the previous ones. beginInput
 * then finds the press and release edges against last frame's `down`. It keeps about 0.1 s of
 * pointer samples for the fling velocity and fixes the drag axis once the pointer moves past the
 * scaled threshold. Last, it clears the blocking rectangles and starts the steady check.
 * wantsFrame counts a redraw asked in either of the last two frames.
 */
#include "interface/input.h"

#include <chrono>
#include <vector>

#include "imgui.h"
#include "interface/layers.h"
#include "interface/steady.h"
#include "network/net.h"
#include "platform/platform.h"

namespace ui {

Input input;

namespace {

constexpr float kDragThreshold = 10;      // units
constexpr double kSampleWindow = 0.1;     // seconds of pointer history for the fling velocity
constexpr double kMinSampleSpan = 0.004;  // a shorter span gives no velocity
// An x at or below this is not taken as a position, so the pointer keeps its last value.
constexpr float kValidPointer = -1000000;

struct Sample {
    double t;
    float x, y;
};

std::vector<Sample> gSamples;
bool gEscape = false;
bool gRedraw = false;
bool gRedrawBefore = false;
bool gTypingNow = false;
bool gTypingBefore = false;

double (*gClock)() = nullptr;

}  // namespace

void setClock(double (*clock)()) { gClock = clock; }

double now() {
    if (gClock) return gClock();
    using Clock = std::chrono::steady_clock;
    // Set on the first call, which therefore returns 0.
    static const Clock::time_point start = Clock::now();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void wake() { gRedraw = true; }

void beginFrame() {
    gRedrawBefore = gRedraw;
    gTypingBefore = gTypingNow;
    gRedraw = false;
    gTypingNow = false;
}

void beginInput() {
    const ImGuiIO& io = ImGui::GetIO();
    const bool held = io.MouseDown[0];
    const double t = now();
    Input& in = input;

    const bool wasDown = in.down;
    // These compare against last frame's `down`, so `in.down` is updated only after them.
    in.pressed = held && !wasDown;
    in.released = !held && wasDown;
    in.consumed = false;
    in.wheel = io.MouseWheel;
    if (io.MousePos.x > kValidPointer) {
        in.pointer[0] = io.MousePos.x;
        in.pointer[1] = io.MousePos.y;
    }
    if (in.pressed) {
        in.press[0] = in.pointer[0];
        in.press[1] = in.pointer[1];
        in.dragged = false;
        in.axis = 0;
        in.velocity[0] = in.velocity[1] = 0;
        gSamples.clear();
    }
    in.down = held;

    if (held || in.released) {
        gSamples.push_back({t, in.pointer[0], in.pointer[1]});
        size_t drop = 0;
        while (gSamples.size() - drop > 2 && t - gSamples[drop].t > kSampleWindow) ++drop;
        gSamples.erase(gSamples.begin(), gSamples.begin() + static_cast<long>(drop));

        if (!in.dragged) {
            const float dx = in.pointer[0] - in.press[0];
            const float dy = in.pointer[1] - in.press[1];
            const float limit = kDragThreshold * plat::uiScale();
            if (dx * dx + dy * dy > limit * limit) {
                in.dragged = true;
                // Ties go vertical: dx=12, dy=-12 gives axis 2.
                in.axis = (dx < 0 ? -dx : dx) > (dy < 0 ? -dy : dy) ? 1 : 2;
            }
        }
        if (gSamples.size() >= 2) {
            const Sample& first = gSamples.front();
            const Sample& last = gSamples.back();
            const double span = last.t - first.t;
            // A shorter span leaves the previous velocity in place.
            if (span > kMinSampleSpan) {
                in.velocity[1] = static_cast<float>((double(last.y) - double(first.y)) / span);
                in.velocity[0] = static_cast<float>((double(last.x) - double(first.x)) / span);
            }
        }
        gRedraw = true;  // frames keep coming while the button is held and in its release frame
    }

    gEscape = ImGui::IsKeyPressed(ImGuiKey_Escape, false);
    clearBlocks();
    beginSteady();
}

bool escape() { return gEscape; }
bool typing() { return gTypingNow || gTypingBefore; }
void setTyping() { gTypingNow = true; }

}  // namespace ui

namespace game {
bool wantsFrame() { return ui::gRedraw || ui::gRedrawBefore || net::busy(); }
}
