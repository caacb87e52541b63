#include "interface/steady.h"

#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <unordered_map>

#include "interface/input.h"
#include "interface/widgets.h"

namespace ui {
namespace {

constexpr double kNever = -std::numeric_limits<double>::infinity();

// One control as the last frames drew it. Positions are noted with the player's own scrolling
// taken out (y + own), so what it moves is no move.
struct Record {
    Rect at;             // where it lies
    Rect before;         // where it lay all through the moment before it came to `at`: the
                         // places it held since then, intersected
    double born = 0;     // ui::now of the first of the unbroken frames that drew it
    double since = 0;    // ... of the frame it came to `at`
    uint64_t frame = 0;  // the last frame that drew it
    uint64_t press = 0;  // the press `ok` answers
    uint32_t twins = 0;  // this frame: how many more of its identity came after it
    bool ok = false;     // it has lain under that press's point since a moment before it began
};

std::unordered_map<uint64_t, Record> gRecords;
std::vector<uint64_t> gScopes{0};  // the items of the IdScopes alive, each mixed with the one out
uint64_t gFrame = 1;
std::vector<Rect> gRectsNow, gRectsLast;  // this frame's held controls, and the last frame's

bool gHeld = false;
bool gEnforced = false;
bool gStopped = false;     // the current press stopped the content's own motion
Rect gVisible;
float gOwn = 0;
float gOwnLast = 0;         // the last frame's
double gFrameAt = 0;        // ui::now at this frame's start
double gReleaseAt = kNever;  // ... of the frame that took the last release
double gPressAt = kNever;   // when the current (or last) press began
double gPressFrom = kNever;  // what slid under it after this takes it not
float gPressX = 0, gPressY = 0;  // where it began
uint64_t gPress = 0;        // which press that is
float gPressOwn = 0;        // the player's own scroll when it began
double gYoungest = kNever;  // the latest "since" among this frame's controls

// What a held press lands on, and what its release did: 0 nothing, 1 taken, 2 refused.
int gClaimNow = 0, gClaimLast = 0, gTapNow = 0;

uint64_t mix(uint64_t a, uint64_t b) {
    uint64_t x = (a * 0x9E3779B97F4A7C15ull) ^ (b + 0x632BE59BD9B4E019ull);
    x ^= x >> 32;
    x *= 0xD6E8FEB86659FD93ull;
    x ^= x >> 32;
    return x;
}

uint64_t nameHash(std::string_view s) { return std::hash<std::string_view>{}(s); }

// Within half a pixel of where it lay: a layout computed afresh each frame may differ in its
// last bits, and a drift of a pixel or more is a move.
bool sameSpot(const Rect& a, const Rect& b) {
    return std::fabs(a.x0 - b.x0) < 0.5f && std::fabs(a.y0 - b.y0) < 0.5f &&
           std::fabs(a.x1 - b.x1) < 0.5f && std::fabs(a.y1 - b.y1) < 0.5f;
}

bool meets(const Rect& a, const Rect& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

Rect common(const Rect& a, const Rect& b) {
    return {std::fmax(a.x0, b.x0), std::fmax(a.y0, b.y0), std::fmin(a.x1, b.x1),
            std::fmin(a.y1, b.y1)};
}

Rect withoutOwn(const Rect& r) { return {r.x0, r.y0 + gOwn, r.x1, r.y1 + gOwn}; }

int claimOf(Still s) { return s == Still::yes ? 1 : 2; }

}  // namespace

IdScope::IdScope(std::string_view item) { gScopes.push_back(mix(gScopes.back(), nameHash(item))); }
IdScope::IdScope(int64_t item) {
    gScopes.push_back(mix(gScopes.back(), mix(uint64_t(item), 0x1D)));
}
IdScope::~IdScope() {
    if (gScopes.size() > 1) gScopes.pop_back();
}

void beginSteady() {
    ++gFrame;
    const double lastFrameAt = gFrameAt;
    gFrameAt = now();
    if (gFrameAt < lastFrameAt) gReleaseAt = kNever;  // a clock set anew: no tap lies behind
    if (input.pressed) {
        const bool second = lastFrameAt - gReleaseAt <= kDoubleTapGap &&
                            std::fabs(input.press[0] - gPressX) <= u(kDoubleTapSlop) &&
                            std::fabs(input.press[1] - gPressY) <= u(kDoubleTapSlop);
        gPressFrom = gFrameAt - kSteadyMoment;
        if (second) gPressFrom = std::fmin(gPressFrom, gPressAt);
        gPressAt = gFrameAt;
        gPressX = input.press[0];
        gPressY = input.press[1];
        ++gPress;
    }
    if (input.released) gReleaseAt = gFrameAt;
    gClaimLast = gClaimNow;
    gClaimNow = gTapNow = 0;
    gRectsLast.swap(gRectsNow);
    gRectsNow.clear();
    // Records of controls the last frame did not draw are over; they are swept once they
    // outnumber the living, so a frame pays for them in proportion to what it draws.
    if (gRecords.size() > 2 * gRectsLast.size() + 64) {
        for (auto it = gRecords.begin(); it != gRecords.end();)
            it = it->second.frame + 1 < gFrame ? gRecords.erase(it) : std::next(it);
    }
    gScopes.resize(1);
    gOwnLast = gOwn;
    gHeld = gEnforced = gStopped = false;
    gYoungest = kNever;
}

void holdSteady(bool on, bool enforced, const Rect& visible, float own, bool stopped) {
    gHeld = on;
    gEnforced = on && enforced;
    gStopped = on && stopped;
    if (!on) return;
    gVisible = visible;
    gOwn = own;
    if (input.pressed) gPressOwn = own;
}

Still steady(const Rect& r, std::string_view name) {
    if (!gHeld) return Still::yes;
    if (!meets(r, gVisible)) return Still::unseen;
    uint64_t key = mix(gScopes.back(), nameHash(name));
    Record* rec = &gRecords[key];
    if (rec->frame == gFrame) {  // another of its identity came before it in this frame
        key = mix(key, ++rec->twins);
        rec = &gRecords[key];
    }
    const Rect at = withoutOwn(r);
    bool moved = false;
    if (rec->frame + 1 != gFrame) {
        // Not drawn in the last frame: it has just arrived, unless the player's own scroll has
        // brought it into view (where it lay without the scroll, nothing of it showed).
        const float d = gOwn - gOwnLast;
        const bool revealed = d != 0 && !meets({r.x0, r.y0 + d, r.x1, r.y1 + d}, gVisible);
        const double born = revealed ? kNever : gFrameAt;
        *rec = Record{at, at, born, born, gFrame, 0, 0, false};
    } else if (!sameSpot(rec->at, at)) {
        // Where it lay through the moment before this move: its last place, and the places it
        // held before that when it came there within the moment.
        rec->before = rec->since <= gFrameAt - kSteadyMoment ? rec->at : common(rec->before, rec->at);
        rec->at = at;
        rec->since = gFrameAt;
        moved = true;
    }
    rec->frame = gFrame;
    rec->twins = 0;
    gRectsNow.push_back(r);
    if (rec->since > gYoungest) gYoungest = rec->since;

    if (!gVisible.contains(input.press[0], input.press[1]) ||
        !gVisible.contains(input.pointer[0], input.pointer[1]))
        return Still::unseen;
    if (gStopped) return Still::stopped;
    if (!gEnforced) return Still::yes;
    // The pressed point where the player's own scroll stood when the press began.
    const float qx = input.press[0], qy = input.press[1] + gPressOwn;
    if (rec->press != gPress) {
        rec->press = gPress;
        // Shown within the moment: it has just arrived. Slid under the point within the moment,
        // or, when it was there before the first tap of a double tap began, since then: it moved
        // under the finger. What that tap's answer showed waits the moment only, however it
        // settles.
        const double moment = gPressAt - kSteadyMoment;
        const double from = rec->born <= gPressFrom ? gPressFrom : moment;
        rec->ok = rec->born <= moment && rec->at.contains(qx, qy) &&
                  (rec->since <= from || rec->before.contains(qx, qy));
    } else if (moved) {
        rec->ok = rec->ok && rec->at.contains(qx, qy);  // moved while held
    }
    return rec->ok ? Still::yes : Still::no;
}

bool tapRefused() { return gTapNow != 0 ? gTapNow == 2 : gClaimLast == 2; }

void notePress(Still s) {
    if (gClaimNow == 0) gClaimNow = claimOf(s);
}

void noteTap(Still s) {
    if (gTapNow == 0) gTapNow = claimOf(s);
}

bool allSteady() { return gYoungest <= gFrameAt - kSteadyMoment; }

std::vector<Rect> steadyLastFrame() { return gRectsLast; }

}  // namespace ui
