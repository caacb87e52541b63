// Until the town is built the shell draws nothing: the window shows its clear colour, and
// Escape outside the town ends the program.
#include "game/shell/shell.h"

#include "imgui.h"
#include "interface/input.h"
#include "platform/platform.h"

namespace game {

void start(const std::string&) {}

void frame(float, float, float) {
    ui::beginFrame();
    ui::beginInput();
    if (ImGui::IsKeyPressed(ImGuiKey_Escape, false)) plat::quit();
}

void shutdown() {}

std::string console(const std::string&) {
    return "say what? state, door <id>, spot <id>, cell <i> <j>, npc <id>, say <text>, "
           "send <json>, next, close";
}

}  // namespace game
