#include "interface/layers.h"

#include <vector>

#include "imgui.h"
#include "interface/claims.h"
#include "interface/input.h"
#include "interface/steady.h"

namespace ui {
namespace {

// The rectangles of ui::beneath, kept for the frame as chains: each names the one in force
// before it (-1 none), so one index holds every cover in force at a time.
struct Cover {
    Rect r;
    int outer = -1;
};
std::vector<Cover> gCovers;  // this frame's, in the order they began
int gCover = -1;             // the innermost cover in force

struct Block {
    Rect r;
    int cover = -1;  // the covers in force when it was registered: it blocks nothing under them
};

std::vector<Block> gCommitted;
std::vector<Block> gPending;
std::vector<Rect> gClaims;      // claimed during the last frame: read by this frame's scrolling
std::vector<Rect> gClaimsNext;  // claimed during this frame

void commit() {
    gCommitted.insert(gCommitted.end(), gPending.begin(), gPending.end());
    gPending.clear();
}

bool covered(int cover, float x, float y) {
    for (int i = cover; i >= 0; i = gCovers[size_t(i)].outer)
        if (gCovers[size_t(i)].r.contains(x, y)) return true;
    return false;
}

// The pointer or the press lies where something is drawn over what is being drawn now.
bool beneathNow() {
    return covered(gCover, input.pointer[0], input.pointer[1]) ||
           covered(gCover, input.press[0], input.press[1]);
}

bool hits(const std::vector<Block>& blocks) {
    for (const Block& b : blocks) {
        for (const float* p : {input.pointer, input.press})
            if (b.r.contains(p[0], p[1]) && !covered(b.cover, p[0], p[1])) return true;
    }
    return false;
}

bool pointerAndPressIn(const Rect& r) {
    return r.contains(input.pointer[0], input.pointer[1]) &&
           r.contains(input.press[0], input.press[1]);
}

// `acts`: the control does something when tapped, and is held to the whole of ui::steady.
bool tap(const Rect& r, std::string_view name, bool acts) {
    Still still = steady(r, name);  // noted in every frame, tapped or not
    // Focusing acts on nothing: a field takes any press that lands on it where it shows, one
    // that came under the point or stopped the content's own motion too.
    if (!acts && still != Still::unseen) still = Still::yes;
    if (still == Still::unseen || input.dragged || input.consumed || !pointerAndPressIn(r) ||
        blocked())
        return false;
    if (!input.released) {
        if (input.down) notePress(still);  // what this press would take, for the fields
        return false;
    }
    input.consumed = true;
    noteTap(still);
    return still == Still::yes;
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
    gPending.push_back({r, gCover});
}

void blockNow(const Rect& r) {
    commit();
    gCommitted.push_back({r, gCover});
}

bool blocked() { return hits(gCommitted) || beneathNow(); }
bool blockedAny() { return hits(gCommitted) || hits(gPending) || beneathNow(); }

bool tapped(const Rect& r, std::string_view name) { return tap(r, name, true); }
bool tappedToFocus(const Rect& r, std::string_view name) { return tap(r, name, false); }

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

void beneath(const Rect& r) {
    gCovers.push_back({r, gCover});
    gCover = int(gCovers.size()) - 1;
}

void endBeneath() {
    if (gCover >= 0) gCover = gCovers[size_t(gCover)].outer;
}

void claimDrag(const Rect& r) { gClaimsNext.push_back(r); }

bool dragClaimed(float x, float y) {
    for (const Rect& r : gClaims)
        if (r.contains(x, y)) return true;
    return false;
}

void clearBlocks() {
    gCovers.clear();
    gCover = -1;
    gCommitted.clear();
    gPending.clear();
    gClaims.swap(gClaimsNext);
    gClaimsNext.clear();
}

}  // namespace ui
