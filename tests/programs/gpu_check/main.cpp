// A test-only screen: on the clear colour (207, 232, 245) it draws
//   - a multiply rectangle of (128, 128, 128) at (100, 100)-(200, 200)
//   - a normal grey rectangle, then an additive rectangle of (100, 0, 0) at alpha 128 over it,
//     at (300, 100)-(400, 200)
//   - a 2x2 texture (red, green / blue, white) scaled to 200x200 at (500, 100) with point
//     sampling
//   - the same texture with linear sampling at (800, 100)
#include <cstdint>

#include "game/shell/shell.h"
#include "imgui.h"
#include "interface/input.h"
#include "platform/platform.h"

namespace {
plat::Tex gTex;
}

namespace game {

void start(const std::string&) {
    const uint8_t px[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    gTex = plat::makeTex(px, 2, 2);
}

void frame(float, float, float) {
    ui::beginFrame();
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    plat::setBlend(dl, plat::BlendMultiply);
    dl->AddRectFilled({100, 100}, {200, 200}, IM_COL32(128, 128, 128, 255));
    plat::setBlend(dl, plat::BlendNormal);
    dl->AddRectFilled({300, 100}, {400, 200}, IM_COL32(100, 100, 100, 255));
    plat::setBlend(dl, plat::BlendAdditive);
    dl->AddRectFilled({300, 100}, {400, 200}, IM_COL32(100, 0, 0, 128));
    plat::setBlend(dl, plat::BlendNormal);
    plat::setSampler(dl, true);
    dl->AddImage(gTex.id, {500, 100}, {700, 300});
    plat::setSampler(dl, false);
    dl->AddImage(gTex.id, {800, 100}, {1000, 300});
    plat::setBlend(dl, plat::BlendNormal);
    // A rectangle after the switches back to normal blends normally.
    dl->AddRectFilled({100, 400}, {200, 500}, IM_COL32(0, 0, 0, 128));
}

void shutdown() { plat::freeTex(gTex); }

std::string console(const std::string& command) { return "gpu_check: " + command; }

}  // namespace game
