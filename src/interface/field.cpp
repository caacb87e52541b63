#include "interface/field.h"

#include <algorithm>
#include <cmath>

#include "imgui.h"
#include "interface/fonts.h"
#include "interface/input.h"
#include "interface/steady.h"
#include "interface/widgets.h"
#include "platform/platform.h"

namespace ui {
namespace {

constexpr float kTextSize = 16;  // units
constexpr float kPad = 12;
constexpr float kRadius = 12;
constexpr double kCaretOn = 0.55;  // seconds of every second the caret shows
constexpr int kPassword = 2;

bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

void caret(ImDrawList* dl, float x, float y, float size) {
    dl->AddLine(ImVec2(x, y), ImVec2(x, y + size + u(2)), green, u(1.5f));
    // The IME's candidate window opens at the caret.
    plat::textCaret(x, y, size + u(2));
}

// Start of the last line of s as the library wraps it at the width.
size_t lastLineStart(ImFont* f, float size, float width, const std::string& s) {
    const char* begin = s.data();
    const char* end = begin + s.size();
    const char* line = begin;
    for (;;) {
        const char* wrap = f->CalcWordWrapPosition(size, line, end, width);
        if (wrap >= end) break;
        if (wrap == line) ++wrap;  // a glyph wider than the box still advances
        while (wrap < end && (*wrap == ' ' || *wrap == '\t' || *wrap == '\n' || *wrap == '\r')) {
            ++wrap;
        }
        if (wrap >= end) break;
        line = wrap;
    }
    return static_cast<size_t>(line - begin);
}

}  // namespace

std::string cutChars(const std::string& s, int maxChars) {
    if (maxChars <= 0) return s;
    int count = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (!continuation(s[i]) && count++ == maxChars) return s.substr(0, i);
    }
    return s;
}

void unfocus(Field& f) {
    if (!f.focused) return;
    f.focused = false;
    plat::textEnd(f.turn);
}

bool field(ImDrawList* dl, const Rect& r, Field& f, const char* placeholder, int lines) {
    // Another field has taken the input since this one began it: the focus is there now.
    if (f.focused && !plat::textOwned(f.turn)) f.focused = false;
    if (f.focused) setTyping();
    const bool tap = tappedToFocus(r, placeholder ? placeholder : "");
    if (tap && !f.focused) {
        f.focused = true;
        f.turn = plat::textBegin(f.text, f.kind);
    } else if (f.focused && input.released && !input.dragged &&
               !r.contains(input.pointer[0], input.pointer[1]) && !tapRefused()) {
        // A tap refused elsewhere (ui::steady) changes nothing: the focus, and what is typed
        // next, stay here.
        unfocus(f);
    }

    bool submitted = false;
    if (f.focused) {
        std::string polled;
        bool enter = false;
        if (plat::textPoll(polled, enter)) f.text = cutChars(polled, f.maxChars);
        if (enter && lines == 1) {
            unfocus(f);
            submitted = true;
        }
    }

    fill(dl, r, white, u(kRadius));
    dl->AddRect(ImVec2(r.x0 + u(1), r.y0 + u(1)), ImVec2(r.x1 - u(1), r.y1 - u(1)),
                f.focused ? green : border, u(kRadius), ImDrawFlags_None, u(2));

    const float size = u(kTextSize);
    const float left = r.x0 + u(kPad);
    const float width = r.x1 - u(kPad) - left;
    const float middleTop = (r.y0 + r.y1) / 2 - 0.55f * size;
    const bool caretOn = f.focused && std::fmod(now(), 1.0) < kCaretOn;

    if (f.text.empty() && !f.focused) {
        const float y = lines < 2 ? middleTop : r.y0 + u(10);
        text(dl, Regular, size, ImVec2(left, y), grey,
             fit(Regular, size, width, placeholder ? placeholder : ""));
        return submitted;
    }
    std::string shown = f.kind == kPassword ? std::string(f.text.size(), '*') : f.text;

    if (lines < 2) {
        // Drop leading bytes until the rest fits, so the end of the text stays in view. The
        // width shrinks as the start moves right, so the first start that fits is found by
        // halving (a pasted text of many kilobytes would cost a measure per byte otherwise).
        size_t start = 0;
        if (textWidth(Regular, size, shown) > width) {
            size_t lo = 1, hi = shown.size();
            while (lo < hi) {
                const size_t mid = lo + (hi - lo) / 2;
                if (textWidth(Regular, size, std::string_view(shown).substr(mid)) > width) {
                    lo = mid + 1;
                } else {
                    hi = mid;
                }
            }
            start = lo;
        }
        const std::string_view visible = std::string_view(shown).substr(start);
        const ImVec2 at(std::floor(left), std::floor(middleTop));
        text(dl, Regular, size, at, ink, visible);
        if (caretOn) caret(dl, left + textWidth(Regular, size, visible) + u(1), at.y, size);
    } else {
        dl->PushClipRect(ImVec2(r.x0, r.y0), ImVec2(r.x1, r.y1), true);
        const float h = wrappedHeight(Regular, size, width, shown.empty() ? " " : shown);
        const float over = h - (r.h() - u(20));
        const float top = r.y0 + u(10) - std::max(over, 0.0f);
        wrapped(dl, Regular, size, ImVec2(left, top), width, ink, shown);
        if (caretOn) {
            const size_t from = lastLineStart(font(Regular), size, width, shown);
            const float x = left + textWidth(Regular, size, std::string_view(shown).substr(from)) + u(1);
            caret(dl, x, top + std::max(h - 1.15f * size, 0.0f), size);
        }
        dl->PopClipRect();
    }
    if (f.focused) wake();
    return submitted;
}

}  // namespace ui
