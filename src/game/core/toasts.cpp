/*
 * Keeps the toast queue in the shared game state and draws it. Each toast holds its text, kind,
 * end time and start time. toast() either extends the newest matching toast or appends a new one,
 * then trims the queue. toastTaps and paintToasts each drop expired toasts first and then walk the
 * same layout, so a tap lands on the same box that is painted. The staff notice action is a
 * file-level callback, and it is cleared along with the toasts at sign-out.
 */
#include "game/core/toasts.h"

#include <algorithm>

#include "game/state.h"
#include "interface/fonts.h"
#include "interface/input.h"
#include "interface/widgets.h"
#include "platform/platform.h"

namespace game {

namespace {

// Empty until setStaffNoticeAction is called; toastTaps checks it before calling.
std::function<void()> staffNoticeAction;

// A toast whose end time equals the current time counts as expired and is removed.
void expire() {
    auto& q = state.toasts;
    q.erase(std::remove_if(q.begin(), q.end(), [](const Toast& t) { return t.until <= state.now; }),
            q.end());
}

// Green toasts (kind 1) use a larger font, and the same size is used for both measuring and
// drawing.
float fontSize(const Toast& t) { return ui::u(t.kind == 1 ? 17 : 15); }

// Each toast's box, oldest first, top to bottom, centred near the top of the window.
template <typename Each>
void layOut(Each&& each) {
    const float W = state.screenW;
    const float w = std::min(W - ui::u(24), ui::u(520));
    const float x0 = (W - w) / 2;
    // Narrow windows start the stack lower, and the platform inset is added below that.
    float y = ui::u(W < ui::u(560) ? 112 : 104) + plat::inset();
    for (const Toast& t : state.toasts) {
        const std::string_view text = ui::shown(t.text);  // toasts may carry server text
        // Height is measured at the inner width (the box less 32 units), so the box grows with
        // each wrapped line.
        const float th = ui::wrappedHeight(ui::Medium, fontSize(t), w - ui::u(32), text);
        const ui::Rect box{x0, y, x0 + w, y + ui::u(20) + th};
        each(t, box, text);
        // Boxes are stacked 6 units apart and recomputed on every call, so taps and painting
        // always agree.
        y = box.y1 + ui::u(6);
    }
}

}  // namespace

void toast(const std::string& text, uint8_t kind, double ms) {
    auto& q = state.toasts;
    const double until = state.now + ms;
    // Only the newest toast is compared, so a repeat that sits behind a different toast still
    // stacks as a copy.
    if (kind != 2 && !q.empty() && q.back().kind == kind && q.back().text == text &&
        q.back().until > state.now) {
        // The later of the two end times is kept, so a shorter repeat never cuts the showing toast
        // short.
        q.back().until = std::max(q.back().until, until);
    } else {
        q.push_back({text, kind, until, state.now});
        while (q.size() > 3) q.pop_front();
    }
    ui::wake();
}

float toastAlpha(double now, double start, double until) {
    // The fade-in and fade-out terms are compared and the smaller one wins. Example: 75 ms after
    // start the fade-in term is 0.5, and if the toast is 100 ms from its end the fade-out term is
    // 0.4, giving 0.4.
    const double a = std::min({1.0, (now - start) / 150.0, (until - now) / 250.0});
    return static_cast<float>(std::max(0.0, a));
}

void setStaffNoticeAction(std::function<void()> action) {
    staffNoticeAction = std::move(action);
}

void forgetToasts() {
    state.toasts.clear();
    staffNoticeAction = nullptr;
}

void toastTaps() {
    expire();
    bool open = false;
    layOut([&open](const Toast& t, const ui::Rect& box, std::string_view) {
        // A flag is set instead of calling the action inside the walk, so the action runs once
        // after layout even if several notices were tapped.
        if (t.kind == 2 && ui::tapped(box)) open = true;
    });
    if (open && staffNoticeAction) staffNoticeAction();
}

void paintToasts(ImDrawList* dl) {
    expire();
    layOut([dl](const Toast& t, const ui::Rect& box, std::string_view text) {
        const float a = toastAlpha(state.now, t.start, t.until);
        const ui::Colour fillCol = t.kind == 1 ? ui::fade(ui::green, a)
                                               : ui::rgb(0x16151c, static_cast<uint32_t>(a * 224));
        ui::fill(dl, box, fillCol, ui::u(14));
        if (t.kind == 2) ui::outline(dl, box, ui::fade(ui::gold, a), ui::u(2), ui::u(14));
        const float fs = fontSize(t);
        const float inner = box.w() - ui::u(32);
        // Width is capped at the inner width, so short text is centred. Example: a 520-wide box
        // has an inner width of 488, so a 200-wide line starts 160 units in.
        const float tw = std::min(ui::textWidth(ui::Medium, fs, text), inner);
        ui::wrapped(dl, ui::Medium, fs, {(box.x0 + box.x1) / 2 - tw / 2, box.y0 + ui::u(10)}, inner,
                    ui::fade(ui::white, a), text);
        ui::wake();
    });
}

void drawToasts(ImDrawList* dl) {
    // Taps are taken before painting, in the same order as the two-step use.
    toastTaps();
    paintToasts(dl);
}

}  // namespace game
