#include "interface/layers.h"

#include <vector>

#include "imgui.h"
#include "interface/claims.h"
#include "interface/input.h"

namespace ui {
namespace {

std::vector<Rect> gCommitted;
std::vector<Rect> gPending;
std::vector<Rect> gClaims;      // claimed during the last frame: read by this frame's scrolling
std::vector<Rect> gClaimsNext;  // claimed during this frame

void commit() {
    gCommitted.insert(gCommitted.end(), gPending.begin(), gPending.end());
    gPending.clear();
}

bool hits(const std::vector<Rect>& rects) {
    for (const Rect& r : rects) {
        if (r.contains(input.pointer[0], input.pointer[1]) ||
            r.contains(input.press[0], input.press[1])) {
            return true;
        }
    }
    return false;
}

bool pointerAndPressIn(const Rect& r) {
    return r.contains(input.pointer[0], input.pointer[1]) &&
           r.contains(input.press[0], input.press[1]);
}

}  // namespace

void splitLayers(ImDrawList* dl) { dl->_Splitter.Split(dl, 3); }

void layer(ImDrawList* dl, int channel) {
    commit();
    dl->_Splitter.SetCurrentChannel(dl, channel);
}

void mergeLayers(ImDrawList* dl) { dl->_Splitter.Merge(dl); }

void block(const Rect& r) {
    commit();
    gPending.push_back(r);
}

void blockNow(const Rect& r) {
    commit();
    gCommitted.push_back(r);
}

bool blocked() { return hits(gCommitted); }
bool blockedAny() { return hits(gCommitted) || hits(gPending); }

bool tapped(const Rect& r) {
    if (!input.released || input.dragged || input.consumed || blocked() || !pointerAndPressIn(r)) {
        return false;
    }
    input.consumed = true;
    return true;
}

bool tappedAnywhere() {
    commit();
    if (!input.released || input.dragged || input.consumed || blocked()) return false;
    input.consumed = true;
    return true;
}

bool pressedIn(const Rect& r) {
    return input.down && !input.dragged && pointerAndPressIn(r) && !blocked();
}

bool hovered(const Rect& r) {
    return !input.down && r.contains(input.pointer[0], input.pointer[1]) && !blocked();
}

void claimDrag(const Rect& r) { gClaimsNext.push_back(r); }

bool dragClaimed(float x, float y) {
    for (const Rect& r : gClaims)
        if (r.contains(x, y)) return true;
    return false;
}

void clearBlocks() {
    gCommitted.clear();
    gPending.clear();
    gClaims.swap(gClaimsNext);
    gClaimsNext.clear();
}

}  // namespace ui
