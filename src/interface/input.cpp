#include "interface/input.h"

#include <chrono>

#include "network/net.h"

namespace ui {
namespace {
bool gRedraw = false;
bool gRedrawBefore = false;
}  // namespace

double now() {
    using Clock = std::chrono::steady_clock;
    static const Clock::time_point start = Clock::now();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void wake() { gRedraw = true; }

void beginFrame() {
    gRedrawBefore = gRedraw;
    gRedraw = false;
}

}  // namespace ui

namespace game {
bool wantsFrame() { return ui::gRedraw || ui::gRedrawBefore || net::busy(); }
}
