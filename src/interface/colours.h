// Colours: packed 32-bit values in the GUI library's order (0xAABBGGRR) and the palette the
// widgets and sheets share.
#pragma once

#include <cstdint>
#include <string_view>

namespace ui {

using Colour = uint32_t;

constexpr Colour ink = 0xFF1C1516;        // #16151C body text, dark button
constexpr Colour grey = 0xFF626A6D;       // #6D6A62 notes, placeholders, subtitles
constexpr Colour dark = 0xFF42393A;       // #3A3942 secondary text, bullets, info boxes
constexpr Colour cream = 0xFFD4E7EF;      // #EFE7D4 light buttons, chips, separators
constexpr Colour border = 0xFFC6DCE6;     // #E6DCC6 outlines of pills, checks, fields, cards
constexpr Colour green = 0xFF66B517;      // #17B566 primary button, selection, focus, caret
constexpr Colour gold = 0xFF41B3E3;       // #E3B341 gold button, coin disc
constexpr Colour panel = 0xFFF8FDFF;      // #FFFDF8 sheet and menu background
constexpr Colour paleGreen = 0xFFECF7E5;  // #E5F7EC fill of a selected pill
constexpr Colour darkGreen = 0xFF3E6E0F;  // #0F6E3E label of a selected pill, online marks
constexpr Colour white = 0xFFFFFFFF;      // field and card backgrounds, text on dark buttons

Colour rgb(uint32_t rrggbb, uint32_t alpha);        // 0xRRGGBB and an alpha byte
Colour hexColour(std::string_view text, float alpha);  // "#RRGGBB" or "RRGGBB"; bad digits stop
Colour fade(Colour c, float factor);                // alpha times factor, clamped
Colour mix(Colour a, Colour b, float t);            // per channel a + (b - a) t, clamped

}  // namespace ui
