// Fonts and text: the three font slots (0 regular, 1 medium for titles and buttons, 2 italic:
// the regular face sheared after drawing) and the text operations every panel uses. Text is
// UTF-8; sizes are pixels (callers pass units times the interface scale).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "interface/colours.h"

struct ImFont;
struct ImDrawList;
struct ImVec2;

namespace ui {

enum FontSlot { Regular = 0, Medium = 1, Italic = 2 };

ImFont* loadFonts();                       // once, after the GUI library started; slot 0's font
ImFont* addFont(std::string_view asset);   // an asset added at 16 px; null when missing or empty
ImFont* font(int slot);                    // the slot's font, else the library's current font

// Top-left at pos, floored to whole pixels; nothing for an empty text.
void text(ImDrawList* dl, int slot, float size, ImVec2 pos, Colour col, std::string_view s);
// Centred on the point: x = centre - width / 2, top = centre y - 0.55 size.
void label(ImDrawList* dl, int slot, float size, ImVec2 centre, Colour col, std::string_view s);
float textWidth(int slot, float size, std::string_view s);  // one line, no wrapping
// Word-wrapped at the width; returns the height drawn (0 for an empty text).
float wrapped(ImDrawList* dl, int slot, float size, ImVec2 pos, float wrapWidth, Colour col,
              std::string_view s);
// Measures of longer texts are kept in a small cache by font, size, width and the text's bytes,
// so a text drawn every frame is measured once.
float wrappedHeight(int slot, float size, float wrapWidth, std::string_view s);
// The text when it fits the width, else its longest prefix (whole characters) plus "…" that
// fits, else "".
std::string fit(int slot, float size, float maxWidth, std::string_view s);

// Text from the server (speech, chat lines, names, toasts) is drawn only up to this many bytes:
// one chat of megabytes would otherwise be measured and laid out every frame.
constexpr size_t kShownBytes = 2048;
// Longer texts of the interface (a letter, a book page) stay below this; no text operation above
// looks past it, so a text of megabytes is measured, hashed and drawn as its first 64 KB.
constexpr size_t kDrawnBytes = 64 * 1024;
// The text cut to at most maxBytes on a whole UTF-8 character (a view into s, no copy).
std::string_view shown(std::string_view s, size_t maxBytes = kShownBytes);

// Characters a font meets for the first time at a size: at most this many widths are read for
// laying text out, and this many glyphs rasterised for drawing it, a frame; the others are
// laid out and drawn as a placeholder until a later frame has room for them. Reading a width
// from an outline face also runs the glyph's outline for its bounds, so widths come dear too.
// The client's own alphabet (Latin-1 and the general punctuation, U+2000 to U+206F) never
// waits; the characters beyond it, which come with other citizens' text, are held to these.
constexpr int kNewWidthsPerFrame = 128;
constexpr int kNewGlyphsPerFrame = 32;
// Once the font atlas's texture holds more texels than this, all its glyphs are dropped before
// the next frame and those still drawn are made again.
constexpr size_t kAtlasPixels = 2048 * 2048;

void resetFonts();  // empties the slots (tests that rebuild the GUI library's context)

}  // namespace ui
