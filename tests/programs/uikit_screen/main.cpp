// A test-only screen of the interface kit at scale 1 on the clear colour:
//   - a primary button "Count" at (40, 40)-(200, 84) that counts its taps
//   - a checkbox "Remember" in the row (40, 110)-(300, 138)
//   - a pill "Pill" at (320, 40)-(420, 72) that toggles
//   - a name field at (40, 170)-(440, 214), at most 12 characters, submitting on Enter
//   - a password field at (40, 230)-(440, 274)
//   - on the top layer a cream panel at (40, 320)-(240, 420) that blocks taps, over a dark HUD
//     button at (40, 320)-(340, 380) drawn on the layer below
//   - a scrolling viewport at (500, 100)-(800, 400) of 30 stripes 50 px tall, each a shade
//     redder than the one above
// Its console answers "state" with the widgets' state (resting: the viewport is neither dragged
// nor moving, and lies within its content), "clip <text>" puts the text on the
// clipboard, and "paste" presses Ctrl+V for one frame (pastes asked for in one frame are
// pressed in turn, so a slow frame cannot merge two of them).
#include <SDL.h>

#include <cstdio>
#include <string>

#include "game/shell/shell.h"
#include "imgui.h"
#include "interface/field.h"
#include "interface/fonts.h"
#include "interface/input.h"
#include "interface/layers.h"
#include "interface/scroll.h"
#include "interface/widgets.h"
#include "platform/platform.h"

namespace {

struct Screen {
    int taps = 0;
    bool remember = false;
    bool pill = false;
    ui::Field name;
    ui::Field password;
    int submitted = 0;
    int under = 0;
    ui::Scroll scroll;
    bool pasteHeld = false;
    int pastesWanted = 0;  // "paste" commands not pressed yet: two due in one frame press twice
};

Screen gScreen;

void drawStripes(ImDrawList* dl, const ui::Rect& view, float offset) {
    dl->PushClipRect(ImVec2(view.x0, view.y0), ImVec2(view.x1, view.y1), true);
    for (unsigned i = 0; i < 30; ++i) {
        const float y = view.y0 - offset + static_cast<float>(i) * 50;
        ui::fill(dl, ui::Rect{view.x0, y, view.x1, y + 50}, ui::rgb(0x004060u | (8u * i) << 16, 255), 0);
    }
    dl->PopClipRect();
}

}  // namespace

namespace game {

void start(const std::string&) {
    gScreen.name.maxChars = 12;
    gScreen.password.kind = 2;
}

void frame(float, float, float dt) {
    Screen& s = gScreen;
    ImGuiIO& io = ImGui::GetIO();
    if (s.pasteHeld) {  // the paste's keys go up after the frame that saw them down
        io.AddKeyEvent(ImGuiKey_V, false);
        io.AddKeyEvent(ImGuiMod_Ctrl, false);
        s.pasteHeld = false;
    } else if (s.pastesWanted > 0) {
        io.AddKeyEvent(ImGuiMod_Ctrl, true);
        io.AddKeyEvent(ImGuiKey_V, true);
        s.pasteHeld = true;
        --s.pastesWanted;
    }
    ui::beginFrame();
    ui::beginInput();
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    ui::splitLayers(dl);

    ui::layer(dl, 2);
    const ui::Rect panel{40, 320, 240, 420};
    ui::block(panel);
    ui::fill(dl, panel, ui::cream, 8);

    ui::layer(dl, 1);
    if (ui::button(dl, ui::Rect{40, 320, 340, 380}, "Under", 2)) ++s.under;
    if (ui::button(dl, ui::Rect{40, 40, 200, 84}, "Count", 0)) ++s.taps;
    ui::check(dl, ui::Rect{40, 110, 300, 138}, &s.remember, "Remember");
    if (ui::pill(dl, ui::Rect{320, 40, 420, 72}, "Pill", s.pill)) s.pill = !s.pill;
    if (ui::field(dl, ui::Rect{40, 170, 440, 214}, s.name, "Your name", 1)) ++s.submitted;
    ui::field(dl, ui::Rect{40, 230, 440, 274}, s.password, "Password", 1);

    const ui::Rect view{500, 100, 800, 400};
    s.scroll.content = 30 * 50;
    ui::scroll(s.scroll, view, dt);
    drawStripes(dl, view, s.scroll.offset);

    ui::layer(dl, 0);
    ui::mergeLayers(dl);
    if (ui::escape()) plat::quit();
}

void shutdown() {}

std::string console(const std::string& command) {
    Screen& s = gScreen;
    if (command == "state") {
        char line[512];
        std::snprintf(line, sizeof line,
                      "taps=%d remember=%d pill=%d name=%s submitted=%d password=%zu "
                      "focused=%d%d under=%d scrolled=%d resting=%d",
                      s.taps, s.remember, s.pill, s.name.text.c_str(), s.submitted,
                      s.password.text.size(), s.name.focused, s.password.focused, s.under,
                      s.scroll.offset > 0,
                      !s.scroll.dragging && s.scroll.velocity == 0 && !s.scroll.seeking &&
                          s.scroll.offset >= 0 &&
                          s.scroll.offset <= s.scroll.content - s.scroll.view);
        return line;
    }
    if (command.rfind("clip ", 0) == 0) {
        SDL_SetClipboardText(command.substr(5).c_str());
        return "ok";
    }
    if (command == "paste") {
        ++s.pastesWanted;
        return "ok";
    }
    return "say what? state, door <id>, spot <id>, cell <i> <j>, npc <id>, say <text>, "
           "send <json>, next, close";
}

}  // namespace game
