/*
 * Converts hex text and 0xRRGGBB values into packed 0xAABBGGRR colours, fades them and blends
 * them. Every channel result passes through clampByte, so out-of-range or NaN inputs saturate to
 * 0..255 instead of wrapping.
 */
#include "interface/colours.h"

namespace ui {
namespace {

// Values are truncated, not rounded: 127.9 gives 127.
uint32_t clampByte(float v) {
    if (!(v > 0)) return 0;  // also catches NaN
    if (v > 255) return 255;
    return static_cast<uint32_t>(v);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// The red and blue bytes swap places: rgb(0x17B566, 255) gives 0xFF66B517, the palette's green.
Colour rgb(uint32_t rrggbb, uint32_t alpha) {
    const uint32_t r = (rrggbb >> 16) & 0xFF, g = (rrggbb >> 8) & 0xFF, b = rrggbb & 0xFF;
    return (alpha & 0xFF) << 24 | b << 16 | g << 8 | r;
}

Colour hexColour(std::string_view text, float alpha) {
    if (!text.empty() && text[0] == '#') text.remove_prefix(1);
    uint32_t value = 0;
    for (char c : text) {
        const int d = hexDigit(c);
        if (d < 0) break;
        value = value << 4 | static_cast<uint32_t>(d);  // longer texts keep their last 8 digits
    }
    // Alpha is clamped to 0..1 and then scaled and truncated, so 0.5 gives an alpha byte of 127.
    const float a = !(alpha > 0) ? 0 : (alpha > 1 ? 1 : alpha);
    return rgb(value, static_cast<uint32_t>(a * 255));
}

// Only the alpha byte changes; a factor of 0.5 on alpha 0xFF gives 127.
Colour fade(Colour c, float factor) {
    return (c & 0x00FFFFFF) | clampByte(static_cast<float>(c >> 24) * factor) << 24;
}

// t is not clamped, but each channel is, alpha included, so a t outside 0..1 extrapolates and then
// saturates.
Colour mix(Colour a, Colour b, float t) {
    Colour out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float ca = static_cast<float>((a >> shift) & 0xFF);
        const float cb = static_cast<float>((b >> shift) & 0xFF);
        out |= clampByte(ca + (cb - ca) * t) << shift;
    }
    return out;
}

}  // namespace ui
