// The interface fonts.
#pragma once

struct ImFont;

namespace ui {
ImFont* loadFonts();  // once, after the GUI library has started
}
