// Finding a drawn text in a headless frame, for tests that tap a button, tab or chip by its
// label instead of restating the layout that placed it.
#pragma once

#include <string_view>
#include <vector>

#include "imgui.h"
#include "imgui_internal.h"
#include "interface/fonts.h"
#include "interface/widgets.h"

namespace kit {

// The centre of the nth run (from 0) of glyph quads in dl that spells the text in the slot's
// font at the size (pixels), or (-1, -1) when there is none. Spaces draw nothing and are
// skipped.
inline ImVec2 textCentre(ImDrawList* dl, std::string_view text, int nth, int slot, float size) {
    ImFont* font = ui::font(slot);
    if (!font || text.empty()) return {-1, -1};
    ImFontBaked* baked = font->GetFontBaked(size);
    std::vector<ImVec2> uvs;
    for (const char *p = text.data(), *end = p + text.size(); p < end;) {
        unsigned int c = 0;
        p += ImTextCharFromUtf8(&c, p, end);
        const ImFontGlyph* g = baked->FindGlyph(static_cast<ImWchar>(c));
        if (g && g->Visible) uvs.push_back({g->U0, g->V0});
    }
    const ImVector<ImDrawVert>& v = dl->VtxBuffer;
    const int n = static_cast<int>(uvs.size());
    for (int i = 0; n > 0 && i + 4 * n <= v.Size; ++i) {
        bool all = true;
        for (int k = 0; k < n && all; ++k)
            all = v[i + 4 * k].uv.x == uvs[size_t(k)].x && v[i + 4 * k].uv.y == uvs[size_t(k)].y &&
                  (k == 0 || v[i + 4 * k].pos.x >= v[i + 4 * (k - 1)].pos.x);
        if (all && nth-- == 0) {
            const ImDrawVert& first = v[i];
            const ImDrawVert& last = v[i + 4 * (n - 1) + 2];
            return {(first.pos.x + last.pos.x) / 2, (first.pos.y + last.pos.y) / 2};
        }
    }
    return {-1, -1};
}

// The nth button label (ui::Medium at 15 units) with this text, else the nth tab or chip label
// (14 units), else (-1, -1).
inline ImVec2 labelCentre(ImDrawList* dl, std::string_view text, int nth = 0) {
    const ImVec2 button = textCentre(dl, text, nth, ui::Medium, ui::u(15));
    return button.x >= 0 ? button : textCentre(dl, text, nth, ui::Medium, ui::u(14));
}

}  // namespace kit
