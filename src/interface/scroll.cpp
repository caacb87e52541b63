#include "interface/scroll.h"

#include <algorithm>
#include <cmath>

#include "interface/claims.h"
#include "interface/input.h"
#include "interface/widgets.h"

namespace ui {
namespace {

constexpr float kRubber = 0.45f;         // share of the drag past an end that moves the content
constexpr float kFlingLimit = 9000;      // units per second
constexpr float kFriction = 0.08f;       // velocity kept after one second
// Units per second: below it a fling stops rather than crawl on for a second at a pixel a frame
// or less.
constexpr float kStopSpeed = 60;
constexpr float kWheelStep = 60;         // units per notch
constexpr float kSpringRate = 12;        // per second
constexpr float kOutBrake = 0.0001f;     // velocity kept after one second when moving further out
constexpr float kSnap = 0.5f;            // pixels

// The offset a drag would have to reach for the rubber band to show `offset`: a drag begun on
// content held past an end goes on from where it shows.
float unstretched(float offset, float maxOffset) {
    if (offset < 0) return offset / kRubber;
    if (offset > maxOffset) return maxOffset + (offset - maxOffset) / kRubber;
    return offset;
}

}  // namespace

void scroll(Scroll& s, const Rect& r, float dt) {
    s.view = r.y1 - r.y0;
    const float maxOffset = s.content > s.view ? s.content - s.view : 0;
    const float start = s.offset;
    float eased = 0;  // what the easing moved: not the player's
    const bool inside = r.contains(input.pointer[0], input.pointer[1]);

    // Each press decides the grab afresh: a press in the frame right after a release must not
    // inherit the last gesture's grab (a claimed stroke would scroll the sheet).
    if (input.pressed) {
        // A touch on content still moving after the player let go stops it, as on a phone, and
        // is no tap: the player aimed at nothing under it. An easing (scrollTo) runs on under a
        // tap; what it moves under the finger is held to the steady rule instead.
        s.stopped = inside && (s.velocity != 0 || s.offset < 0 || s.offset > maxOffset);
        s.grabbed = inside && !dragClaimed(input.press[0], input.press[1]);
        if (s.grabbed) s.grabOffset = unstretched(s.offset, maxOffset);
        // A touch stops a fling and holds a spring back until the release; a tap lets an
        // easing run on.
        s.held = inside;
        if (inside) s.velocity = 0;
    }
    if (!input.down && !input.released) s.grabbed = s.held = false;

    if (s.grabbed && input.down && input.dragged && s.seeking) {
        s.seeking = false;  // a drag takes over from the easing where it got to
        s.grabOffset = s.offset;
    }
    if (s.grabbed && input.down && input.dragged && input.axis == 2) {
        s.dragging = true;
        s.held = false;  // the drag moves it now, and its release lets it spring back
        float o = s.grabOffset - (input.pointer[1] - input.press[1]);
        if (o < 0) {
            o *= kRubber;
        } else if (o > maxOffset) {
            o = maxOffset + (o - maxOffset) * kRubber;
        }
        s.offset = o;
        s.theirs = true;
    }
    if (input.released && s.dragging) {
        s.dragging = false;
        s.grabbed = false;
        const float limit = u(kFlingLimit);
        s.velocity = std::clamp(-input.velocity[1], -limit, limit);
    }
    if (input.wheel != 0 && inside) {
        s.velocity = 0;
        s.seeking = false;
        s.offset = std::clamp(s.offset - u(kWheelStep) * input.wheel, 0.0f, maxOffset);
        s.theirs = true;
    }

    if (s.seeking && !s.dragging) {
        const float target = std::clamp(s.target, 0.0f, maxOffset);
        const float was = s.offset;
        s.velocity = 0;
        s.theirs = false;
        s.offset += (target - s.offset) * std::min(kSpringRate * dt, 1.0f);
        if (std::fabs(target - s.offset) < kSnap) {
            s.offset = target;
            s.seeking = false;
        }
        eased = s.offset - was;
    }
    if (!s.dragging) {
        if (s.velocity != 0) {
            s.offset += s.velocity * dt;
            s.velocity *= std::pow(kFriction, dt);
            if (std::fabs(s.velocity) < u(kStopSpeed)) s.velocity = 0;
        }
        if ((s.offset < 0 || s.offset > maxOffset) && !s.held) {
            const float target = s.offset < 0 ? 0 : maxOffset;
            if ((s.offset < 0 && s.velocity < 0) || (s.offset > maxOffset && s.velocity > 0)) {
                s.velocity *= std::pow(kOutBrake, dt);
            }
            s.offset += (target - s.offset) * std::min(kSpringRate * dt, 1.0f);
            if (std::fabs(target - s.offset) < kSnap) {
                s.offset = target;
                s.velocity = 0;
            }
        }
    }

    // A fling and its spring back are the player's when their drag or wheel began them; a spring
    // back after the content shrank is not.
    if (s.theirs) s.own += s.offset - start - eased;
    if (s.dragging || s.seeking || s.velocity != 0 || s.offset < 0 || s.offset > maxOffset) {
        wake();
    } else {
        s.theirs = false;  // at rest: what moves it next is not theirs until they move it
    }
}

void scrollTo(Scroll& s, float offset) {
    s.seeking = true;
    s.target = offset;
    s.velocity = 0;
}

}  // namespace ui
