#include "game/core/toasts.h"

#include <algorithm>

#include "game/state.h"
#include "interface/fonts.h"
#include "interface/input.h"
#include "interface/widgets.h"
#include "platform/platform.h"

namespace game {

namespace {
std::function<void()> staffNoticeAction;
}

void toast(const std::string& text, uint8_t kind, double ms) {
    state.toasts.push_back({text, kind, state.now + ms, state.now});
    while (state.toasts.size() > 3) state.toasts.pop_front();
    ui::wake();
}

float toastAlpha(double now, double start, double until) {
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

void drawToasts(ImDrawList* dl) {
    auto& q = state.toasts;
    q.erase(std::remove_if(q.begin(), q.end(), [](const Toast& t) { return t.until <= state.now; }),
            q.end());
    const float W = state.screenW;
    float y = ui::u(W < ui::u(560) ? 112 : 104) + plat::inset();
    for (const Toast& t : q) {
        const float w = std::min(W - ui::u(24), ui::u(520));
        const float x0 = (W - w) / 2;
        const float fs = ui::u(t.kind == 1 ? 17 : 15);
        const float inner = w - ui::u(32);
        const std::string_view text = ui::shown(t.text);  // toasts may carry server text
        const float th = ui::wrappedHeight(ui::Medium, fs, inner, text);
        const ui::Rect box{x0, y, x0 + w, y + ui::u(20) + th};
        const float a = toastAlpha(state.now, t.start, t.until);
        const ui::Colour fillCol = t.kind == 1 ? ui::fade(ui::green, a)
                                               : ui::rgb(0x16151c, static_cast<uint32_t>(a * 224));
        ui::fill(dl, box, fillCol, ui::u(14));
        if (t.kind == 2) {
            ui::outline(dl, box, ui::fade(ui::gold, a), ui::u(2), ui::u(14));
            if (ui::tapped(box) && staffNoticeAction) staffNoticeAction();
        }
        const float tw = std::min(ui::textWidth(ui::Medium, fs, text), inner);
        ui::wrapped(dl, ui::Medium, fs, {(x0 + w / 2) - tw / 2, y + ui::u(10)}, inner,
                    ui::fade(ui::white, a), text);
        y = box.y1 + ui::u(6);
        ui::wake();
    }
}

}  // namespace game
