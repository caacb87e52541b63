// Kinetic scrolling: vertical scrolling of one viewport by dragging, flinging and the wheel,
// with a rubber band past either end that springs back.
#pragma once

#include "interface/layers.h"

namespace ui {

struct Scroll {
    float offset = 0;      // pixels scrolled up; 0 shows the top; briefly out of range when stretched
    float velocity = 0;    // pixels per second, positive toward the end
    float content = 0;     // content height, set by the owner before each step
    float view = 0;        // viewport height, set by ui::scroll
    bool dragging = false; // a vertical drag is scrolling this viewport
    bool grabbed = false;  // the current press began inside the viewport
    float grabOffset = 0;  // offset when that press began
    bool seeking = false;  // easing toward target (ui::scrollTo) until there or touched
    float target = 0;      // the offset sought, kept within the content as it changes
    // How far the player's own scrolling (drags, the wheel, flings and their spring back) has
    // moved the offset in all: what it moves under a finger moved because the player moved it.
    float own = 0;
    bool theirs = false;   // the motion running now is the player's
    // The current (or last) press came down in the viewport while the content moved on its own
    // (a fling, a spring back): it stopped the fling, and no control under it that acts takes
    // it as a tap (a field takes the focus from it).
    bool stopped = false;
    // The current press came down in the viewport: until its release, content past an end stays
    // where it is instead of springing back (as a fling stops), so what lies under the finger
    // stays there. A drag begun from there moves it on; once the press ends it springs back.
    bool held = false;
};

// Advances the state for this frame (dt in seconds); content top = viewport top - offset.
void scroll(Scroll& s, const Rect& viewport, float dt);
// Eases the offset to the given one over the next frames, as the spring back from an end does;
// a drag begun in the viewport or the wheel stops it, a tap does not.
void scrollTo(Scroll& s, float offset);

}  // namespace ui
