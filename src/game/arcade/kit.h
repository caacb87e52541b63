// The drawing kit of the arcade's screens: the local canvas on which a screen draws at (0,0) and
// is moved into place afterwards, colours with a float alpha, plain, outlined and wrapped text in
// the medium font, the shaded token disc, the score row four screens share, and the arcade
// document's look-ups.
#pragma once

#include <cstdint>
#include <string>

#include "data/json.h"
#include "interface/layers.h"

struct ImDrawList;

namespace game::arcade {

const json::Value& doc();                          // the "arcade" document; null when not loaded
const json::Value& text(const std::string& key);   // the game text at "arcade." + key

// 0xRRGGBB with an alpha 0..1 (clamped, rounded to the nearest byte) as a packed colour.
uint32_t withAlpha(uint32_t rgb, float alpha);
void fillRect(ImDrawList* dl, float x, float y, float w, float h, uint32_t col);

// Text in the medium font at size: align < 0 starts at x, 0 centres on x, > 0 ends at x; with
// centreY the text's middle is on y (top at y - 0.55 size), else its top.
void screenText(ImDrawList* dl, float size, float x, float y, uint32_t col, const std::string& text,
                int align, bool centreY);
// screenText with a dark outline max(1, size / 14) wide around it.
void glowText(ImDrawList* dl, float size, float x, float y, uint32_t col, const std::string& text,
              int align, bool centreY);
// Lines wrapped at single spaces, each centred on centreX; the first line's middle on y, each
// next one 1.25 size lower. A word wider than maxWidth stays whole.
void wrapText(ImDrawList* dl, const std::string& text, float centreX, float y, float maxWidth,
              float size, uint32_t col);
std::string upper(std::string text);  // a to z upper-cased, every other byte kept

// A shaded disc: rgb1 the body, rgb2 the lit part, rgb3 the highlight.
void tokenGlyph(ImDrawList* dl, float x, float y, float r, uint32_t rgb1, uint32_t rgb2,
                uint32_t rgb3, float alpha);

// The top row of the Chomp, Eel, Bricks and Invaders screens: label at the left, value at the
// right, at unit u in local coordinates.
void screenRow(ImDrawList* dl, float w, float u, const std::string& label, const std::string& value);

// The local canvas: drawing after beginCanvas uses coordinates (0,0) at r's top-left corner;
// shiftDrawList moves what was drawn onto r and clips it to r (clip rectangles are intersected
// with r, never moved, so a screen gives its own clip rectangles in display coordinates).
struct Canvas {
    int vtx = 0, cmd = 0;
    ui::Rect r;     // where the canvas lands
    ui::Rect clip;  // r within the clip rectangle in force at the start
};
Canvas beginCanvas(ImDrawList* dl, const ui::Rect& r);
void shiftDrawList(ImDrawList* dl, const Canvas& c);

}  // namespace game::arcade
