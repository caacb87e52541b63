// The arcade's drawing kit and its local canvas.
#include "game/arcade/kit.h"

#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "data/registry.h"
#include "game/core/helpers.h"
#include "interface/fonts.h"

namespace game::arcade {

const json::Value& doc() { return data::doc("arcade"); }

// Looks up the text under "arcade." plus the key.
const json::Value& text(const std::string& key) { return dataAt(("arcade." + key).c_str()); }

// Packs 0xRRGGBB and an alpha clamped to 0..1 into ImGui's colour order: alpha in the top byte,
// then blue, green, red. Example: 0xF4F1EA at alpha 1 becomes 0xFFEAF1F4; alpha 0.5 gives byte
// 128.
uint32_t withAlpha(uint32_t rgb, float alpha) {
    const float a = std::min(std::max(alpha, 0.0f), 1.0f);
    const uint32_t byte = uint32_t(std::lround(a * 255.0f));
    return byte << 24 | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
}

void fillRect(ImDrawList* dl, float x, float y, float w, float h, uint32_t col) {
    dl->AddRectFilled(ImVec2(x, y), ImVec2(x + w, y + h), col);
}

void screenText(ImDrawList* dl, float size, float x, float y, uint32_t col, const std::string& t,
                int align, bool centreY) {
    // Empty text draws nothing, and so does a size that is zero, negative or NaN.
    if (t.empty() || !(size > 0)) return;
    const std::string_view s = ui::shown(t);
    float left = x;
    // align below 0 puts the left edge at x, 0 centres on x, above 0 puts the right edge at x.
    if (align >= 0) {
        const float width = ui::textWidth(ui::Medium, size, s);
        left = align == 0 ? x - width / 2 : x - width;
    }
    // centreY raises the text by 0.55 of its size, so y marks roughly its middle.
    const float top = centreY ? y - 0.55f * size : y;
    dl->AddText(ui::font(ui::Medium), size, ImVec2(left, top), col, s.data(), s.data() + s.size());
}

void glowText(ImDrawList* dl, float size, float x, float y, uint32_t col, const std::string& t,
              int align, bool centreY) {
    // The outline is offset by size / 14, at least 1 pixel.
    const float o = std::max(1.0f, size / 14);
    constexpr uint32_t kOutline = 0xFF120A0C;
    screenText(dl, size, x - o, y, kOutline, t, align, centreY);
    screenText(dl, size, x + o, y, kOutline, t, align, centreY);
    screenText(dl, size, x, y - o, kOutline, t, align, centreY);
    screenText(dl, size, x, y + o, kOutline, t, align, centreY);
    // Four offset copies in the outline colour first, then the text in its colour on top.
    screenText(dl, size, x, y, col, t, align, centreY);
}

// Greedy word wrap on spaces, each line centred on centreX and 1.25 sizes below the last. A word
// wider than maxWidth gets a line of its own, unsplit.
void wrapText(ImDrawList* dl, const std::string& t, float centreX, float y, float maxWidth,
              float size, uint32_t col) {
    const std::string_view all = ui::shown(t);
    std::string line;
    auto draw = [&] {
        screenText(dl, size, centreX, y, col, line, 0, true);
        y += 1.25f * size;
    };
    size_t from = 0;
    // Runs while from <= size so the last word, after the last space, is still taken.
    while (from <= all.size()) {
        size_t to = all.find(' ', from);
        if (to == std::string_view::npos) to = all.size();
        const std::string_view word = all.substr(from, to - from);
        std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
        if (!line.empty() && ui::textWidth(ui::Medium, size, candidate) > maxWidth) {
            draw();
            line = std::string(word);
        } else {
            line = std::move(candidate);
        }
        from = to + 1;
    }
    // The last line is only drawn here.
    if (!line.empty()) draw();
}

std::string upper(std::string t) {
    // Byte by byte; the cast to unsigned char keeps negative char values out of toupper.
    for (char& ch : t) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return t;
}

// Three stacked discs, each smaller and shifted up and left: radius r, 0.76 r moved 0.12 r, 0.36 r
// moved 0.3 r, all at the same alpha.
void tokenGlyph(ImDrawList* dl, float x, float y, float r, uint32_t rgb1, uint32_t rgb2,
                uint32_t rgb3, float alpha) {
    dl->AddCircleFilled(ImVec2(x, y), r, withAlpha(rgb1, alpha));
    dl->AddCircleFilled(ImVec2(x - 0.12f * r, y - 0.12f * r), 0.76f * r, withAlpha(rgb2, alpha));
    dl->AddCircleFilled(ImVec2(x - 0.3f * r, y - 0.3f * r), 0.36f * r, withAlpha(rgb3, alpha));
}

// Label left at 4 u and value right-aligned at w - 4 u, both 7 u high with their top at 3 u.
void screenRow(ImDrawList* dl, float w, float u, const std::string& label, const std::string& value) {
    const uint32_t col = withAlpha(0xF4F1EA, 1);
    screenText(dl, 7 * u, 4 * u, 3 * u, col, label, -1, false);
    screenText(dl, 7 * u, w - 4 * u, 3 * u, col, value, 1, false);
}

// Pairs with shiftDrawList: between the two, drawing uses coordinates local to r. The clip is
// widened so local drawing is not cut by the outer clip rect, which is in screen coordinates.
Canvas beginCanvas(ImDrawList* dl, const ui::Rect& r) {
    const ImVec4 outer = dl->_CmdHeader.ClipRect;
    // The canvas clip is r intersected with the clip already in force.
    const ui::Rect clip{std::max(r.x0, outer.x), std::max(r.y0, outer.y), std::min(r.x1, outer.z),
                        std::min(r.y1, outer.w)};
    dl->PushClipRect(ImVec2(-100000, -100000), ImVec2(100000, 100000), false);
    // Noted after the push: the command before it holds what was drawn before the canvas (the
    // bezel), which must not be clipped to the screen.
    return {dl->VtxBuffer.Size, dl->CmdBuffer.Size - 1, r, clip};
}

// Moves every vertex drawn since beginCanvas by r's origin, narrows those commands' clip rects to
// the canvas clip, then pops the clip beginCanvas pushed, so each beginCanvas needs exactly one
// shiftDrawList.
void shiftDrawList(ImDrawList* dl, const Canvas& c) {
    const float dx = c.r.x0, dy = c.r.y0;
    // The max with 0 keeps an index of -1, from an empty command buffer, from being used.
    for (int i = std::max(c.vtx, 0); i < dl->VtxBuffer.Size; ++i) {
        dl->VtxBuffer[i].pos.x += dx;
        dl->VtxBuffer[i].pos.y += dy;
    }
    for (int i = std::max(c.cmd, 0); i < dl->CmdBuffer.Size; ++i) {
        ImVec4& r = dl->CmdBuffer[i].ClipRect;
        r.x = std::max(r.x, c.clip.x0);
        r.y = std::max(r.y, c.clip.y0);
        r.z = std::min(r.z, c.clip.x1);
        r.w = std::min(r.w, c.clip.y1);
    }
    dl->PopClipRect();
}

}  // namespace game::arcade
