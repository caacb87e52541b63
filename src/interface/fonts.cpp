#include "interface/fonts.h"

#include "imgui.h"
#include "platform/platform.h"

namespace ui {

ImFont* loadFonts() {
    static std::vector<uint8_t> regular = plat::readAsset("fonts/NotoSans-Regular.ttf");
    ImGuiIO& io = ImGui::GetIO();
    if (regular.empty()) return io.Fonts->AddFontDefault();
    ImFontConfig cfg;
    cfg.FontDataOwnedByAtlas = false;
    return io.Fonts->AddFontFromMemoryTTF(regular.data(), static_cast<int>(regular.size()), 16.0f, &cfg);
}

}  // namespace ui
