// The pictures of timed events and of small animals: event cars with their light frames, "pic"
// actors with the walking and meowing cat, pet actors for the pets feature, pets that trail
// townsfolk, and the ghost pets some maps place.
#include <cmath>

#include "game/events/events.h"
#include "world/loader.h"

namespace game::events {

namespace {

// Uses the same rule as currentLine in events.cpp: the first line in list order whose half-open
// span covers t.
const Say* lineAt(const std::vector<Say>& says, double t) {
    for (const Say& s : says)
        if (s.at <= t && t < s.at + s.dur) return &s;
    return nullptr;
}

// Returns the floor of t / step as an integer.
int64_t floorDiv(double t, double step) {
    const double f = std::floor(t / step);
    // The negated form also catches NaN. NaN and values beyond about ±9e18 give 0 instead of an
    // out-of-range cast.
    if (!(f > -9e18 && f < 9e18)) return 0;
    return static_cast<int64_t>(f);
}

// The renderer's facing of a car from a track's facing.
std::string carFacing(const std::string& dir) {
    // Track facings map to renderer axes: "dr" becomes "+u", "ul" becomes "-u" and "ur" becomes
    // "-v".
    if (dir == "dr") return "+u";
    if (dir == "ul") return "-u";
    if (dir == "ur") return "-v";
    return "+v";  // "dl" and a missing facing
}

float dist(float du, float dv) { return std::sqrt(du * du + dv * dv); }

}  // namespace

bool picRect(const json::Value* sheet, const std::string& name, int32_t out[6]) {
    // Returns false when there is no sheet or no entry for that name, leaving out untouched;
    // callers then skip the picture.
    if (!sheet) return false;
    const json::Value& r = sheet->get("pics").get(name);
    if (r.kind == json::KindNull) return false;
    // Missing fields of the rectangle read as 0.
    for (int i = 0; i < 6; ++i) out[i] = r.at(i).asInt(0);
    return true;
}

std::array<float, 4> footprint(const json::Value* sheet, const std::string& name, float u, float v) {
    const json::Value& f = sheet ? sheet->get("fp").get(name) : json::Value::null();
    // With no footprint entry the result is a 4 by 4 square centred on (u, v).
    if (f.kind == json::KindNull) return {u - 2, v - 2, 4, 4};
    return {u + static_cast<float>(f.at(0).num(0)), v + static_cast<float>(f.at(1).num(0)),
            static_cast<float>(f.at(2).num(0)), static_cast<float>(f.at(3).num(0))};
}

std::vector<render::EventCar> carPics(const Model& m, double t, const world::Cars* cars) {
    std::vector<render::EventCar> out;
    // The phase flips every 250 ms. Adding 2 before the second % keeps it at 0 or 1 for negative
    // t, where C++ % can be negative. Example: t -100 gives floorDiv -1, then -1 % 2 = -1, then
    // (−1 + 2) % 2 = 1.
    const int32_t phase = static_cast<int32_t>(((floorDiv(t, 250) % 2) + 2) % 2);
    for (const Event& e : m.list) {
        for (const Actor& a : e.actors) {
            if (a.what != "car") continue;
            const float alpha = alphaAt(a.showFrom, a.showTo, t, true);
            if (alpha <= 0) continue;
            const world::TrackPose pose = world::sampleTrack(a.keys, t);
            bool lights = false;
            // The lights are on when any one span covers t.
            for (const Span& s : a.lights) lights = lights || (s.from <= t && t < s.to);
            render::EventCar c;
            c.u = pose.u;
            c.v = pose.v;
            c.facing = carFacing(pose.facing);
            c.kind = lights ? a.car + (phase == 0 ? ":a" : ":b") : a.car;
            // A suffixed name missing from the catalogue falls back to the plain kind. With no
            // catalogue at all, the suffixed name is kept.
            if (cars && !cars->frames.count(c.kind)) c.kind = a.car;
            // The size is always the plain kind, even while the frame name carries ":a" or ":b".
            c.size = a.car;
            c.alpha = alpha;
            c.lights = lights;
            c.lightColour = phase;
            out.push_back(std::move(c));
        }
    }
    return out;
}

std::vector<PicPlacement> catPics(const Model& m, double t, double now, const json::Value* sheet) {
    std::vector<PicPlacement> out;
    if (!sheet) return out;
    for (const Event& e : m.list) {
        for (const Actor& a : e.actors) {
            if (a.what != "pic") continue;
            const float alpha = alphaAt(a.showFrom, a.showTo, t, true);
            if (alpha <= 0) continue;
            const world::TrackPose pose = world::sampleTrack(a.keys, t);
            const Say* line = lineAt(a.says, t);
            std::string name = a.pic;
            if (a.pic == "cat") {
                // Walking frames are used only while the cat moves at height 0; a cat moving at
                // any other height uses the still frames.
                if (pose.moving && pose.h == 0) {
                    // The walking frame alternates every 160 ms, and faces "r" when du - dv >= 0.
                    // Example: du 1, dv 0 gives "cat-walk-a:r" or "cat-walk-b:r".
                    name = std::string("cat-walk-") + (floorDiv(t, 160) % 2 == 0 ? "a" : "b") + ":" +
                           (pose.du - pose.dv >= 0 ? "r" : "l");
                } else {
                    // A current line shows "cat-meow" for its first 700 ms and plain "cat" after
                    // that.
                    name = line && t - line->at < 700 ? "cat-meow" : "cat";
                }
            }
            PicPlacement p;
            // If the sheet has no picture for the chosen frame, no placement is made at all,
            // speech included.
            if (!picRect(sheet, name, p.src)) continue;
            p.frame = name;
            p.u = pose.u;
            p.v = pose.v;
            p.h = pose.h;
            // The footprint is looked up by the actor's pic name, not the frame name, so all cat
            // frames share one footprint.
            const auto fp = footprint(sheet, a.pic, pose.u, pose.v);
            std::copy(fp.begin(), fp.end(), p.fp);
            p.alpha = alpha;
            if (line) {
                p.say = line->text;
                // The line's remaining server time becomes frame time, the same way as for
                // figures.
                p.sayUntil = now + (line->at + line->dur - t);
            }
            out.push_back(std::move(p));
        }
    }
    return out;
}

std::vector<PetActor> petActors(const Model& m, double t, double now) {
    std::vector<PetActor> out;
    for (const Event& e : m.list) {
        for (const Actor& a : e.actors) {
            if (a.what != "pet") continue;
            const float alpha = alphaAt(a.showFrom, a.showTo, t, true);
            if (alpha <= 0) continue;
            PetActor p;
            // The pet's JSON is passed on unread, for the pets feature to interpret.
            p.pet = a.pet;
            p.pose = world::sampleTrack(a.keys, t);
            p.alpha = alpha;
            if (const Say* line = lineAt(a.says, t)) {
                p.say = line->text;
                p.sayUntil = now + (line->at + line->dur - t);
            }
            out.push_back(std::move(p));
        }
    }
    return out;
}

std::pair<int, int> monthDay(int32_t offsetMinutes, double t) {
    // Days since 1 January 1970, then the proleptic Gregorian civil date.
    const double d = std::floor((static_cast<double>(offsetMinutes) * 60000.0 + t) / 86400000.0);
    // Day counts outside ±1e12 are treated as day 0, which gives 1 January.
    const int64_t z = (d > -1e12 && d < 1e12 ? static_cast<int64_t>(d) : 0) + 719468;
    // Uses 400-year eras of 146097 days, with years counted from 1 March. Example: day 0 gives z
    // 719468, era 4, doe 135080, yoe 369, doy 306, mp 10, so day 1 and month 1.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {month, day};
}

std::vector<PicPlacement> petPics(PetStates& states, const Followed& followed,
                                  const world::Map* map, const json::Value* sheet,
                                  const sky::Sky& sky, bool showGhosts, double t, double now) {
    std::vector<PicPlacement> out;
    if (!sheet) return out;
    // dt is in seconds, clamped to 0 to 0.1, so a long gap or a backward clock step moves a pet at
    // most a tenth of a second's worth.
    const float dt = static_cast<float>(std::min(std::max((now - states.lastNow) / 1000.0, 0.0), 0.1));
    states.lastNow = now;

    // Only figures in this frame's followed list go into kept, so trails of figures no longer
    // followed are dropped at the swap below.
    std::map<const world::Person*, PetTrail> kept;
    for (const auto& [figure, kind] : followed) {
        // Null figures and repeats of the same figure are skipped, so each figure gets one pet and
        // the first kind listed wins.
        if (!figure || kept.count(figure)) continue;
        const world::Pos p = const_cast<world::Person*>(figure)->posAt(t);
        auto found = states.trails.find(figure);
        if (found == states.trails.end()) {
            PetTrail trail;
            // A new pet starts 11 units from the owner: v - 11 by default ("dl"), u - 11 for "dr",
            // u + 11 for "ul" and v + 11 for "ur".
            float su = p.u, sv = p.v - 11;
            if (p.facing == "dr") su = p.u - 11, sv = p.v;
            else if (p.facing == "ul") su = p.u + 11, sv = p.v;
            else if (p.facing == "ur") su = p.u, sv = p.v + 11;
            trail.pu = su;
            trail.pv = sv;
            trail.points = {{su, sv}, {p.u, p.v}};
            trail.since = now;
            found = states.trails.emplace(figure, std::move(trail)).first;
        }
        PetTrail& tr = found->second;
        const auto& lastPoint = tr.points.back();
        // The owner's position is appended only once it has moved at least 1 unit, so standing
        // still does not grow the trail.
        if (dist(p.u - lastPoint.first, p.v - lastPoint.second) >= 1) tr.points.push_back({p.u, p.v});

        float length = 0;
        for (size_t i = 1; i < tr.points.size(); ++i)
            length += dist(tr.points[i].first - tr.points[i - 1].first,
                           tr.points[i].second - tr.points[i - 1].second);
        // The pet stays 11 units of path behind the owner, and only the length beyond that is
        // walked.
        const float excess = std::max(0.0f, length - 11);
        // The pet's speed is 3 × excess + 6 units per second, capped at 64, times dt, and never
        // more than the excess. Example: excess 10 and dt 0.016 give 36 × 0.016 = 0.576.
        float step = std::min(std::min(3 * excess + 6, 64.0f) * dt, excess);
        const float fromU = tr.pu, fromV = tr.pv;
        float moved = 0;
        // Each point the pet reaches is removed from the trail; a step that falls short of the
        // next point moves part of the way toward it.
        while (step > 0 && tr.points.size() > 1) {
            const auto [nu, nv] = tr.points[1];
            const float d = dist(nu - tr.pu, nv - tr.pv);
            if (step >= d) {
                tr.pu = nu;
                tr.pv = nv;
                tr.points.erase(tr.points.begin());
                step -= d;
                moved += d;
            } else {
                // d is positive here: a zero d with a positive step takes the branch above.
                tr.pu += (nu - tr.pu) / d * step;
                tr.pv += (nv - tr.pv) / d * step;
                moved += step;
                step = 0;
            }
        }
        // points[0] always holds the pet's current position.
        tr.points[0] = {tr.pu, tr.pv};
        // The speed eases toward the measured speed by min(10 dt, 1). At 16 ms per frame that is
        // about 0.16 of the gap per frame.
        tr.speed += ((dt > 0 ? moved / dt : 0) - tr.speed) * std::min(10 * dt, 1.0f);
        // The pet starts walking above 6 and stops below 2; speeds in between keep its current
        // state.
        if (!tr.walking && tr.speed > 6) tr.walking = true;
        else if (tr.walking && tr.speed < 2) tr.walking = false;
        const float du = tr.pu - fromU, dv = tr.pv - fromV;
        // Facing changes only after real movement whose du - dv part exceeds 30% of the distance
        // moved; otherwise the previous facing stays.
        if (moved > 0.01f && std::fabs(du - dv) > 0.3f * moved) tr.facing = du - dv > 0 ? 'r' : 'l';
        tr.odometer += moved;

        const std::string name = tr.walking
            ? kind + "-walk-" + (floorDiv(tr.odometer, 3.5) % 2 == 0 ? "a" : "b") + ":" + tr.facing
            : kind;
        // The trail is kept even when the frame has no picture, so its state carries on to the
        // next frame.
        kept.emplace(figure, tr);
        PicPlacement pic;
        if (!picRect(sheet, name, pic.src)) continue;
        pic.frame = name;
        pic.u = tr.pu;
        pic.v = tr.pv;
        pic.fp[0] = tr.pu - 2;
        pic.fp[1] = tr.pv - 2;
        pic.fp[2] = pic.fp[3] = 4;
        // The pet fades in over 300 ms from the trail's creation, multiplied by its owner's alpha.
        pic.alpha = static_cast<float>(std::min(1.0, (now - tr.since) / 300)) * figure->alpha;
        out.push_back(std::move(pic));
    }
    states.trails = std::move(kept);

    if (!showGhosts || !map) return out;
    const auto [month, day] = monthDay(sky.offset, t);
    // On 1 and 2 November, in the town's local date, ghost pets show as a plain cat at their
    // perch.
    const bool resting = month == 11 && (day == 1 || day == 2);
    for (const json::Value& g : map->doc.get("pets").items()) {
        if (g.get("kind").str() != "ghost") continue;
        PicPlacement pic;
        float u = 0, v = 0, h = 0;
        if (resting) {
            const json::Value& perch = g.get("perch");
            u = static_cast<float>(perch.at(0).num(0));
            v = static_cast<float>(perch.at(1).num(0));
            h = static_cast<float>(perch.at(2).num(0));
            pic.frame = "cat";
            pic.alpha = 1;
        } else {
            const json::Value& a = g.get("drift").at(0);
            const json::Value& b = g.get("drift").at(1);
            // The ghost drifts between two points over a 24 s cycle with cosine easing: s is 0 at
            // the cycle start, 1 at 12 s and back to 0 at 24 s. Negative t is shifted into range.
            const double cycle = std::fmod(t, 24000.0);
            const double s = (1 - std::cos(2 * M_PI * (cycle < 0 ? cycle + 24000 : cycle) / 24000)) / 2;
            auto mix = [&](int i) { return a.at(i).num(0) + (b.at(i).num(0) - a.at(i).num(0)) * s; };
            u = static_cast<float>(mix(0));
            v = static_cast<float>(mix(1));
            // The height bobs 1.5 units, and the alpha swings between 0.38 and 0.62.
            h = static_cast<float>(mix(2) + 1.5 * std::sin(t / 700));
            pic.alpha = static_cast<float>(0.5 + 0.12 * std::sin(t / 900));
            const double meow = std::fmod(t, 9000.0);
            // The ghost meows for the first 600 ms of every 9 s.
            pic.frame = (meow < 0 ? meow + 9000 : meow) < 600 ? "ghostcat-meow" : "ghostcat";
        }
        if (!picRect(sheet, pic.frame, pic.src)) continue;
        pic.u = u;
        pic.v = v;
        pic.h = h;
        pic.fp[0] = u - 2;
        pic.fp[1] = v - 2;
        pic.fp[2] = pic.fp[3] = 4;
        out.push_back(std::move(pic));
    }
    return out;
}

std::vector<PetActor> petActors(double t, double now) { return petActors(model(), t, now); }

// Holds the trails for the whole run; events.cpp resets them on a place change and at sign-out.
PetStates& petStates() {
    static PetStates s;
    return s;
}

}  // namespace game::events

namespace game {

void addPics(const std::vector<events::PicPlacement>& placements, const world::SheetFile* sheet,
             render::Scene& scene) {
    // Without a sheet nothing is added to the scene.
    if (!sheet) return;
    for (const events::PicPlacement& p : placements) {
        render::Pic pic;
        pic.tex = &sheet->image;
        // The first four src values are the rectangle, and the last two are the anchor.
        std::copy(p.src, p.src + 4, pic.src);
        pic.anchor[0] = p.src[4];
        pic.anchor[1] = p.src[5];
        pic.u = p.u;
        pic.v = p.v;
        pic.height = p.h;
        std::copy(p.fp, p.fp + 4, pic.fp);
        pic.alpha = p.alpha;
        pic.speech = p.say;
        pic.speechUntil = p.sayUntil;
        scene.pics.push_back(std::move(pic));
    }
}

}  // namespace game
