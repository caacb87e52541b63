// Basic widgets: functions called every frame with a draw list and a rectangle (or centre).
// They draw into the selected layer, report a tap through the layer tests (consuming it) and
// keep no state; what they show belongs to the caller. Sizes are units times the interface
// scale unless they say pixels.
#pragma once

#include <string_view>

#include "imgui.h"
#include "interface/colours.h"
#include "interface/layers.h"
#include "platform/platform.h"

namespace ui {

float u(float units);  // units times the interface scale, in pixels

// kind 0 primary green, 1 light flat, 2 dark, 3 gold, 4 white flat; other kinds light and lifted.
bool button(ImDrawList* dl, const Rect& r, std::string_view label, int kind, bool enabled = true);
float buttonWidth(std::string_view label, float sizeUnits);  // label in slot 1 plus 30u
bool check(ImDrawList* dl, const Rect& r, bool* value, std::string_view label);  // flips on tap
bool pill(ImDrawList* dl, const Rect& r, std::string_view label, bool selected);
float pillWidth(std::string_view label);                      // label at 14u plus 28u
bool swatch(ImDrawList* dl, ImVec2 centre, float radius, Colour col, bool selected);
void spinner(ImDrawList* dl, ImVec2 centre, float radius, Colour col);  // asks for frames
void shadow(ImDrawList* dl, const Rect& r, float cornerRadius, float spreadUnits);
// kind 0 close cross, 1 back chevron, 2 plus, 3 minus, 4 menu bars; size in pixels.
void icon(ImDrawList* dl, int kind, ImVec2 centre, float size, Colour col);
// Part (x, y, w, h in texture pixels) of a texture over the rectangle, tinted.
void sprite(ImDrawList* dl, const plat::Tex& tex, float x, float y, float w, float h,
            const Rect& dst, Colour tint);
void pixelated(ImDrawList* dl, bool on);  // point sampling on, or back to linear
void fill(ImDrawList* dl, const Rect& r, Colour col, float radius);
void outline(ImDrawList* dl, const Rect& r, Colour col, float thickness, float radius);  // inside r

}  // namespace ui
