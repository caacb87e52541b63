#include "interface/steady.h"

#include <cmath>
#include <functional>
#include <limits>

#include "interface/input.h"

namespace ui {
namespace {

constexpr double kNever = -std::numeric_limits<double>::infinity();

// One control as drawn in a frame: where it came to rest, its name's hash and since when it has
// lain there (ui::now of the frame it came to rest in).
struct Laid {
    Rect at;
    size_t name = 0;
    double since = 0;
};

std::vector<Laid> gLast;  // the last frame's controls, in the order they were drawn
std::vector<Laid> gNow;   // this frame's
size_t gNext = 0;         // where in gLast this frame's next control is looked for first
bool gHeld = false;
bool gEnforced = false;
double gFrameAt = 0;        // ui::now at this frame's start
double gPressAt = kNever;   // when the current (or last) press began
double gYoungest = kNever;  // the latest "since" among this frame's controls

// Within half a pixel of where it came to rest: a layout computed afresh each frame may differ
// in its last bits, and a drift of a pixel or more is a move.
bool sameSpot(const Rect& a, const Rect& b) {
    return std::fabs(a.x0 - b.x0) < 0.5f && std::fabs(a.y0 - b.y0) < 0.5f &&
           std::fabs(a.x1 - b.x1) < 0.5f && std::fabs(a.y1 - b.y1) < 0.5f;
}

}  // namespace

void beginSteady() {
    gLast.swap(gNow);
    gNow.clear();
    gNext = 0;
    gHeld = false;
    gEnforced = false;
    gYoungest = kNever;
    gFrameAt = now();
    if (input.pressed) gPressAt = gFrameAt;
}

void holdSteady(bool on, bool enforced) {
    gHeld = on;
    gEnforced = on && enforced;
}

bool steady(const Rect& r, std::string_view name) {
    if (!gHeld) return true;
    Laid laid{r, std::hash<std::string_view>{}(name), gFrameAt};
    const auto same = [&](const Laid& l) { return l.name == laid.name && sameSpot(l.at, r); };
    // Controls are drawn in the same order frame after frame, so the one after the last found
    // is nearly always the one; else (one came or went before it) the whole frame is looked at.
    size_t found = gNext < gLast.size() && same(gLast[gNext]) ? gNext : gLast.size();
    for (size_t i = 0; found == gLast.size() && i < gLast.size(); ++i)
        if (same(gLast[i])) found = i;
    if (found < gLast.size()) {
        laid.at = gLast[found].at;
        laid.since = gLast[found].since;
        gNext = found + 1;
    }
    gNow.push_back(laid);
    if (laid.since > gYoungest) gYoungest = laid.since;
    return !gEnforced || laid.since <= gPressAt - kSteadyMoment;
}

bool allSteady() { return gYoungest <= gFrameAt - kSteadyMoment; }

std::vector<Rect> steadyLastFrame() {
    std::vector<Rect> out;
    out.reserve(gLast.size());
    for (const Laid& l : gLast) out.push_back(l.at);
    return out;
}

}  // namespace ui
