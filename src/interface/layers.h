// Drawing layers and tap blocking: the frame is drawn top layer first into three channels of one
// draw list (0 town, 1 HUD, 2 sheets, pages and popovers), merged so the town lies at the
// bottom. An element of a higher layer registers its rectangle; widgets below ignore a press
// whose pointer or press position falls inside one, and the first widget to take a tap
// consumes it. Within a layer what is drawn later lies on top; what is drawn before a surface
// that will cover it is drawn beneath that surface's rectangle.
#pragma once

#include <string_view>

struct ImDrawList;

namespace ui {

// A screen rectangle in pixels; the right and bottom edges are outside.
struct Rect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool contains(float x, float y) const { return x0 <= x && x < x1 && y0 <= y && y < y1; }
    float w() const { return x1 - x0; }
    float h() const { return y1 - y0; }
};
inline Rect rect(float x, float y, float w, float h) { return {x, y, x + w, y + h}; }

void splitLayers(ImDrawList* dl);         // three channels of the list's own splitter
void layer(ImDrawList* dl, int channel);  // commits pending blocks, then selects the channel
void mergeLayers(ImDrawList* dl);         // channel 0 at the bottom, 2 on top

void block(const Rect& r);  // commits pending blocks, then registers r as pending
bool blocked();             // pointer or press inside a committed block
bool blockedAny();          // ... inside a committed or pending block
// Press and release inside r, no drag, not blocked: consumes the tap. Where ui::steady holds
// taps to its rule, true only when the control (its name within its ui::IdScope items) did not
// come under the pressed point within a moment before the press began; a tap refused answers
// nothing, and nothing else takes it. A control outside the sheet's visible body takes none, nor
// does any under a press that stopped the sheet's own scrolling.
bool tapped(const Rect& r, std::string_view name = {});
// ui::tapped for a field taking the focus, which acts on nothing: it is not refused for having
// come under the pressed point, nor for a press that stopped the sheet's own scrolling; only
// where it does not show.
bool tappedToFocus(const Rect& r, std::string_view name = {});
bool tappedAnywhere();       // commits, then takes any tap that is not blocked
bool pressedIn(const Rect& r);  // held on r, no drag, not blocked
bool hovered(const Rect& r);    // resting over r with the button up, not blocked

// What is drawn from here lies under r (drawn later over it): inside r it takes no tap, press or
// hover, and its blocks block nothing there. Nests; the next frame starts with none.
void beneath(const Rect& r);
void endBeneath();  // ends the innermost beneath

void clearBlocks();  // start of every frame (ui::beginInput)

}  // namespace ui
