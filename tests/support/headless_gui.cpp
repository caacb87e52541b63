/*
 * Creates the current GUI context with no settings file, the given display size and a 1/60 s frame
 * step, then reloads the interface fonts; stopHeadless destroys whichever context is current.
 */
#include "support/headless_gui.h"

#include "imgui.h"
#include "interface/fonts.h"

namespace testing_gui {

ImGuiContext* startHeadless(float width, float height) {
    ImGuiContext* context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(width, height);
    io.DeltaTime = 1.0f / 60;
    io.BackendFlags |= ImGuiBackendFlags_RendererHasTextures;
    ui::resetFonts();
    ui::loadFonts();
    return context;
}

void stopHeadless() { ImGui::DestroyContext(); }

}  // namespace testing_gui
