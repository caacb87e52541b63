// Where a figure is and which sprite pose it shows at a time: a scripted mover, a keyframe
// track, a seat, a walk along its path, or its cell, in that order of precedence.
#include <cmath>

#include "world/numbers.h"
#include "world/path.h"
#include "world/person.h"

namespace world {
namespace {

// Grid geometry for a figure not yet bound to a map: the defaults of an empty map.
const Map& gridOf(const Map* map) {
    static const Map empty;
    return map ? *map : empty;
}

// floor(x / period) mod n, for cycles driven by a clock.
int cycle(double x, double period, int n) {
    const int32_t k = floorToInt(x / period);
    // The double remainder keeps negative counts in range: k = -1 and n = 4 give (-1 + 4) % 4 = 3.
    return ((k % n) + n) % n;
}

int talkCycle(double clock, int talking, int quiet) {
    // Each phase lasts 120 ms, talking for two phases and quiet for two, so the cycle repeats
    // every 480 ms.
    return cycle(clock, 120, 4) < 2 ? talking : quiet;
}

int waveCycle(double clock) { return cycle(clock, 220, 2) == 1 ? PoseWaveB : PoseWaveA; }

}  // namespace

Pos Person::posAt(double t) {
    if (mover) {
        // With zero duration, p is NaN at t == start and infinite after it, so the mover ends.
        // Before start it is minus infinity, and move gets progress 0.
        const double p = (t - mover->start) / mover->duration;
        if (p < 1) {
            Pos pos;
            pos.facing = "dl";
            pos.posed = true;
            if (mover->move) mover->move(std::max(p, 0.0), pos);
            return pos;
        }
        // Over (or a mover of no duration): the figure lands on the mover's end cell.
        const Cell end = mover->end;
        // Clearing both walks keeps pathPos from replaying a walk from before the mover once the
        // figure stands on the end cell.
        mover.reset();
        path.clear();
        prevPath.clear();
        hasPrev = false;
        cell = end;
        facing = "dl";
    }
    Pos pos = pathPos(t);
    pos.height += Map::heightAt(map, pos.u, pos.v);
    return pos;
}

Pos Person::pathPos(double t) {
    const Map& m = gridOf(map);
    Pos pos;
    // A keyframe track overrides seats and walks. A key that names a facing also updates the
    // stored facing for later calls.
    if (!track.empty()) {
        const TrackPose s = sampleTrack(track, t);
        if (!s.facing.empty()) facing = s.facing;
        pos.u = s.u;
        pos.v = s.v;
        pos.height = s.h;
        pos.facing = facing;
        pos.moving = s.moving;
        pos.walkMs = t;
        return pos;
    }

    // The deferred walk from setPath is shown until the new walk's start time.
    const bool usePrev = hasPrev && t < prevUntil;
    const std::vector<Cell>& walk = usePrev ? prevPath : path;
    const double start = usePrev ? prevT0 : t0;
    const double ms = usePrev ? prevMsPerCell : msPerCell;

    if (sit && map) {
        if (const Seat* seat = map->cellInfo(cell)) {
            pos.u = seat->at[0];
            pos.v = seat->at[1];
            pos.facing = facing;
            pos.seated = true;
            if (!seat->kind.empty() && map->seatMotion) map->seatMotion(*seat, t, pos.u, pos.v, pos.height);
            return pos;
        }
    }

    if (walk.empty()) {
        std::tie(pos.u, pos.v) = m.cellCenter(cell.col, cell.row);
        pos.facing = facing;
        return pos;
    }

    // d counts cells travelled: with 222 ms per cell and e = 555, d = 2.5, halfway from walk[2] to
    // walk[3].
    const double e = t - start;
    const double d = e / ms;
    const size_t n = walk.size();
    const double last = static_cast<double>(n - 1);
    auto ridingOutdoors = [&](Cell c) {
        if (rideKind.empty() || !map) return false;
        const auto [cu, cv] = m.cellCenter(c.col, c.row);
        return map->isOutdoors(cu, cv);
    };

    // A walk of no speed (0, negative or not a number of ms per cell) counts as finished.
    if (!(ms > 0) || !(d < last) || n == 1) {
        const Cell end = walk.back();
        // Only the current walk is folded into cell and cleared. A deferred walk that has run out
        // just shows its end until the new walk takes over.
        if (!usePrev) {
            cell = end;
            if (n >= 2) {
                std::optional<std::string> ahead;
                if (ridingOutdoors(end)) ahead = aheadFacing(walk, n - 2, facing);
                facing = ahead ? *ahead : stepFacing(walk[n - 2], end);
            }
            path.clear();
        }
        std::tie(pos.u, pos.v) = m.cellCenter(end.col, end.row);
        pos.facing = facing;
        return pos;
    }

    // Before the start e is negative, so i and f clamp to 0 and the figure stays on the first
    // cell. The test d < last keeps i + 1 inside the walk.
    const int32_t i = std::max(floorToInt(d), 0);
    const float f = static_cast<float>(std::max(d - i, 0.0));
    const Cell a = walk[i];
    const Cell b = walk[i + 1];
    std::optional<std::string> ahead;
    if (ridingOutdoors(a)) ahead = aheadFacing(walk, static_cast<size_t>(i), facing);
    facing = ahead ? *ahead : stepFacing(a, b);
    const auto [au, av] = m.cellCenter(a.col, a.row);
    const auto [bu, bv] = m.cellCenter(b.col, b.row);
    pos.u = au + (bu - au) * f;
    pos.v = av + (bv - av) * f;
    pos.facing = facing;
    pos.moving = true;
    pos.walkMs = std::max(e, 0.0);
    return pos;
}

Cell Person::cellAt(double t) {
    // Without a walk or a track, the stored cell answers directly. Otherwise the position is
    // floored to the grid: u0 = 0, cellSize = 32 and u = 80 give column 2.
    if (path.empty() && track.empty()) return cell;
    const Pos p = posAt(t);
    const Map& m = gridOf(map);
    return {floorToInt((double(p.u) - m.u0) / m.cellSize), floorToInt((double(p.v) - m.v0) / m.cellSize)};
}

// Checks run in a fixed precedence: seated, spinning, mover pose, outdoor ride, moving, arm
// raised, holding, waving, talking, then blinking or standing.
int Person::poseAt(double t, double c, Pos& out) {
    out = posAt(t);
    if (out.seated) {
        if (c < talkUntil) return talkCycle(c, PoseSitTalk, PoseSit);
        // The blink shows for 140 ms of each 4200 ms cycle, offset by blinkPhase.
        return std::fmod(blinkPhase + c, 4200.0) < 140 ? PoseSitBlink : PoseSit;
    }
    if (c < spinUntil) {
        static const char* const kSpin[4] = {"dl", "dr", "ur", "ul"};
        // The facing changes every 110 ms, so a full turn takes 440 ms.
        out.facing = kSpin[cycle(c, 110, 4)];
        return PoseWaveA;
    }
    if (out.posed) {
        static const char* const kNames[13] = {"stand", "blink", "stepL", "stepR", "talk",
                                               "waveA", "waveB", "sit", "sitBlink", "sitTalk",
                                               "hold", "steer", "drive"};
        // kNames follows PoseIndex order, so the matched index is the pose. An empty pose gives
        // the sitting pose and an unknown name gives standing.
        if (out.pose.empty()) return PoseSit;
        for (int i = 0; i < 13; ++i)
            if (out.pose == kNames[i]) return i;
        return PoseStand;
    }
    if (!rideKind.empty() && map && map->isOutdoors(out.u, out.v)) {
        if (const json::Value* def = rideDef(rideKind)) {
            out.height += static_cast<float>(def->get("lift").num(0));
            const bool bars = def->get("bars").flag(false);
            // Seated rides drive when they have bars. Standing rides wave while still, and
            // otherwise steer when they have bars.
            if (def->get("pose").str() == "sit") {
                if (bars) return PoseDrive;
                return c < talkUntil ? talkCycle(c, PoseSitTalk, PoseSit) : PoseSit;
            }
            if (!out.moving && c < waveUntil) return waveCycle(c);
            if (bars) return PoseSteer;
            if (c < talkUntil) return talkCycle(c, PoseTalk, PoseStand);
            return PoseStand;
        }
    }
    if (out.moving) {
        if (map && map->isIce(out.u, out.v)) {
            static const int kSlide[4] = {PoseStepL, PoseStand, PoseStepR, PoseStand};
            // Ice gives a slower 320 ms slide cycle instead of the 130 ms step cycle.
            return kSlide[cycle(out.walkMs, 320, 4)];
        }
        static const int kStep[4] = {PoseStand, PoseStepL, PoseStand, PoseStepR};
        return kStep[cycle(out.walkMs, 130, 4)];
    }
    if (c < armUntil) return PoseWaveB;
    // A balloon in hand does not force the holding pose.
    if (holding || (!handItem.empty() && handItem != "balloon")) return PoseHold;
    if (c < waveUntil) return waveCycle(c);
    if (c < talkUntil) return talkCycle(c, PoseTalk, PoseStand);
    return std::fmod(blinkPhase + c, 4200.0) < 140 ? PoseBlink : PoseStand;
}

}  // namespace world
