// The text field: a white box that takes keyboard focus when tapped, shows its text (stars for
// a password, a grey placeholder when empty), blinks a caret and keeps the end of its text in
// view. The characters come from the platform's native text input; the caller owns the state.
#pragma once

#include <cstdint>
#include <string>

#include "interface/layers.h"

struct ImDrawList;

namespace ui {

struct Field {
    std::string text;      // UTF-8
    bool focused = false;
    int kind = 0;          // handed to the platform input; 2 = password, shown as stars
    int maxChars = 0;      // UTF-8 characters; 0 or less: no limit
    uint64_t turn = 0;     // of the platform input it began when it took the focus
};

// Draws the field; lines 1 is a single-line field (true in the frame Enter submitted it), more
// is a box of that many lines that never submits. The field is known by its placeholder (within
// the ui::IdScope items around it). Any tap on it takes the focus, one on a field that has just
// slid under the finger, or whose press stopped the sheet's scrolling, too (ui::tappedToFocus).
// A release elsewhere takes the focus away, unless the tap there was refused (ui::tapRefused).
// The focus is the platform input's: a field shows it only while the input it began is still
// its own, so once another field takes the focus, drawn before or after this one or while this
// one was not drawn, what is typed goes there and this one shows the focus no more.
bool field(ImDrawList* dl, const Rect& r, Field& f, const char* placeholder, int lines = 1);
void unfocus(Field& f);  // drops focus, and ends the platform input while it is still its own

std::string cutChars(const std::string& s, int maxChars);  // first maxChars whole characters

}  // namespace ui
