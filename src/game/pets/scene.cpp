// The pets pass of the town scene: one picture and one click entry per pet that should be seen
// (followers, walked dogs, home pets, pen pets, the store's yard dogs, event pets), with its
// frame, height, bubble and mirror flag, and the hearts of nearby resting pets; and the pet's
// standing picture drawn into a panel rectangle.
#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "game/events/events.h"
#include "game/homes/homes.h"
#include "game/jobs/jobs.h"
#include "game/pets/pets.h"
#include "game/state.h"
#include "imgui.h"
#include "interface/widgets.h"
#include "data/json_write.h"
#include "render/render.h"

namespace game::pets {

namespace {

// fmod keeps the sign of x, so a negative remainder is shifted up by m to land in [0, m); for
// example x = -300, m = 5200 gives fmod -300 and a result of 4900.
double positiveMod(double x, double m) {
    const double r = std::fmod(x, m);
    return r < 0 ? r + m : r;
}

// Alternates 0 and 1 every 140 ms of scene time: t = 300 gives floor 2 and frame 0, t = 420 gives
// floor 3 and frame 1. positiveMod keeps the result 0 or 1 for negative t too.
int walkFrameAt(double t) { return static_cast<int>(positiveMod(std::floor(t / 140), 2)); }

const std::string& stringOr(const json::Value& v) { return v.str(); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Frames
// ---------------------------------------------------------------------------------------------

bool frameRect(const std::string& speciesId, const std::string& variantId, int frame,
               FrameRect& out) {
    // The sheet document's "cell" gives one frame's width and height. The frame number picks the
    // column and the variant's "row" picks the row. addPic uses 0 and 1 for walking right, 2 and 3
    // for walking left, 4 for standing and 5 for the brief resting frame.
    const std::shared_ptr<world::SheetFile>& sheet = game::state.petsSheet;
    if (!sheet) return false;
    const json::Value& entry = variants(speciesId, variantId);
    if (entry.kind == json::KindNull) return false;
    const json::Value& desc = sheet->doc;
    const int32_t w = desc.get("cell").at(0).asInt();
    const int32_t h = desc.get("cell").at(1).asInt();
    // An empty cell would scale pictures by infinity; such a sheet draws no pets.
    if (w <= 0 || h <= 0) return false;
    // Offsets are computed in 64 bits so that frame * w or row * h cannot overflow, and any result
    // outside int32 fails the lookup. For example, cell 32 by 32 with frame 4 and row 3 gives x
    // 128 and y 96.
    const int64_t x = static_cast<int64_t>(frame) * w;
    const int64_t y = static_cast<int64_t>(entry.get("row").asInt()) * h;
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    if (x < lo || x > hi || y < lo || y > hi) return false;
    out.x = static_cast<int32_t>(x);
    out.y = static_cast<int32_t>(y);
    out.w = w;
    out.h = h;
    // The anchor comes from the sheet document rather than the variant, so every frame of every
    // pet shares it.
    out.ax = desc.get("ax").asInt();
    out.ay = desc.get("ay").asInt();
    return true;
}

// Scales the frame uniformly to fit inside r and centres it on the spare axis. A 32 by 24 frame in
// a 100 by 60 rect gives s = min(3.125, 2.5) = 2.5, so the target is 80 by 60, inset 10 on each
// side horizontally. The !(s > 0) test also rejects NaN and empty or inverted rects.
ui::Rect picRect(const FrameRect& f, const ui::Rect& r) {
    if (f.w <= 0 || f.h <= 0) return {};
    const float s = std::min(r.w() / static_cast<float>(f.w), r.h() / static_cast<float>(f.h));
    if (!(s > 0)) return {};
    const float w = f.w * s, h = f.h * s;
    const float x = r.x0 + (r.w() - w) / 2, y = r.y0 + (r.h() - h) / 2;
    return {x, y, x + w, y + h};
}

// Panels always show frame 4, the standing frame. Pixelated sampling is switched on only around
// this sprite so that later draws in the same list are unaffected.
void drawPic(ImDrawList* dl, const std::string& speciesId, const std::string& variantId,
             const ui::Rect& r) {
    FrameRect f;
    if (!dl || !frameRect(speciesId, variantId, 4, f)) return;
    const ui::Rect target = picRect(f, r);
    if (!(target.w() > 0) || !(target.h() > 0)) return;
    ui::pixelated(dl, true);
    ui::sprite(dl, game::state.petsSheet->image, static_cast<float>(f.x), static_cast<float>(f.y),
               static_cast<float>(f.w), static_cast<float>(f.h), target, ui::white);
    ui::pixelated(dl, false);
}

// ---------------------------------------------------------------------------------------------
// Pictures
// ---------------------------------------------------------------------------------------------

void addPic(Pics& pics, const std::string& key, double phase, const json::Value& pet,
            const PetPose& pose, double t, double now, float alpha, const PetHit& hit,
            std::vector<std::string>& keys) {
    // A moving pet uses its walk pair for its side, offset by walkFrame. A resting pet shows frame
    // 5 for 220 ms of every 5200 ms cycle, and phase * 977 shifts each pet's cycle so they do not
    // all switch together. For example, phase 0 at t = 10400 gives 0, which is under 220, so frame
    // 5 is used.
    int frame = 4;
    if (pose.moving)
        frame = (pose.facing == 'l' ? 2 : 0) + pose.walkFrame;
    else if (positiveMod(phase * 977 + t, 5200) < 220)
        frame = 5;
    FrameRect f;
    // A pet whose species or variant has no frame on the sheet gets neither a picture nor a click
    // entry.
    if (!frameRect(stringOr(pet.get("species")), stringOr(pet.get("variant")), frame, f)) return;

    const world::Map* map = game::state.map.get();
    // Ground height under the pet plus the pose's own lift, such as a pen's z or a chase hop.
    float height = world::Map::heightAt(map, pose.u, pose.v) + pose.height;
    std::string bubble = pose.bubble;
    double bubbleUntil = pose.bubbleUntil;
    // A server-echoed act stored under this key overrides the pose's bubble until it expires. A
    // "play" act also bounces the pet by up to 6 height units, as |sin(elapsed / 140)| repeats
    // about every 440 ms.
    const auto act = acts.find(key);
    if (act != acts.end() && now < act->second.untilMs) {
        bubble = act->second.text;
        bubbleUntil = act->second.untilMs;
        if (act->second.kind == "play")
            height += static_cast<float>(std::fabs(std::sin((now - act->second.startMs) / 140)) * 6);
    }

    render::Pic pic;
    pic.tex = &game::state.petsSheet->image;
    pic.src[0] = f.x;
    pic.src[1] = f.y;
    pic.src[2] = f.w;
    pic.src[3] = f.h;
    pic.anchor[0] = f.ax;
    pic.anchor[1] = f.ay;
    pic.u = pose.u;
    pic.v = pose.v;
    pic.height = height;
    // A 6 by 6 footprint centred on the pet's position.
    pic.fp[0] = pose.u - 3;
    pic.fp[1] = pose.v - 3;
    pic.fp[2] = 6;
    pic.fp[3] = 6;
    pic.alpha = alpha;
    // Only resting pets that face left are mirrored, because the moving frames 2 and 3 are already
    // drawn facing left.
    pic.mirror = !pose.moving && pose.facing == 'l';
    pic.scale = 1;
    pic.speech = std::move(bubble);
    pic.speechUntil = bubbleUntil;
    pic.shadow = pose.shadow;
    pic.shadowU = pose.shadowU;
    pic.shadowV = pose.shadowV;
    pics.push_back(std::move(pic));
    // keys stays parallel to the pictures added from start onward, which hearts relies on when it
    // reads keys[i] for pics[start + i]. Every picture pushed in this pass pushes exactly one key.
    keys.push_back(key);

    // The click entry keeps the owner and dog fields passed in and takes the key and record. Its
    // box spans 32 pixels across the screen point, 24 above and 3 below, and depth is the pose's u
    // + v.
    PetHit entry = hit;
    entry.key = key;
    entry.pet = pet;
    const auto [sx, sy] = world::toScreen(map, pose.u, pose.v, height);
    entry.x0 = sx - 16;
    entry.y0 = sy - 24;
    entry.x1 = sx + 16;
    entry.y1 = sy + 3;
    entry.depth = pose.u + pose.v;
    hits.push_back(std::move(entry));
}

// Works only on the pictures this pass added, from start. A picture counts as standing when its
// source x is at least four frame widths, meaning frame 4 or 5. keys must line up with those
// pictures, and indexes past its end skip the heart step.
void hearts(Pics& pics, size_t start, double t, double now, const std::vector<std::string>& keys) {
    // Every pair is compared: the positions and frames go into a compact list first.
    struct Spot {
        float u, v;
        bool standing;
    };
    std::vector<Spot> spots;
    spots.reserve(pics.size() > start ? pics.size() - start : 0);
    for (size_t i = start; i < pics.size(); ++i)
        spots.push_back({pics[i].u, pics[i].v, pics[i].src[0] >= 4 * pics[i].src[2]});
    for (size_t i = 0; i < spots.size(); ++i) {
        if (!spots[i].standing) continue;
        for (size_t j = i + 1; j < spots.size(); ++j) {
            if (!spots[j].standing) continue;
            // Distance between 2 and 16 units, compared squared.
            const float du = spots[i].u - spots[j].u, dv = spots[i].v - spots[j].v;
            const float d2 = du * du + dv * dv;
            // The squared test keeps only pairs 2 to 16 units apart, so pets on the same spot and
            // pets far apart are left alone. Of the two, the picture with the larger u - v is
            // mirrored so that the pair face each other.
            if (!(d2 >= 4 && d2 <= 256)) continue;
            render::Pic& a = pics[start + i];
            render::Pic& b = pics[start + j];
            if (a.u - a.v > b.u - b.v)
                a.mirror = true;
            else
                b.mirror = true;
            if (i >= keys.size() || j >= keys.size()) continue;
            // The hashed pair key places the pair in a shared 8000 ms cycle. During the cycle's
            // first 1300 ms the first picture shows a heart for 650 ms, then the second does. For
            // example, p = 7000 and t = 1500 give w = 500, so the first picture gets a heart until
            // now + 800. A pair whose first picture already speaks gets no heart at all.
            const double p = std::floor(hashUnit(keys[i] + "|" + keys[j], 0) * 8000);
            const double w = positiveMod(p + t, 8000);
            if (w >= 1300 || !a.speech.empty()) continue;
            render::Pic& target = w < 650 ? a : b;
            if (!target.speech.empty()) continue;
            target.speech = "\u2665";
            target.speechUntil = now + 1300 - w;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The pass
// ---------------------------------------------------------------------------------------------

void simulate(Pics& pics, double t, double now, const Figures& figures) {
    // Click entries are rebuilt on every pass. An early return for a missing sheet or map leaves
    // none, so nothing can be clicked.
    hits.clear();
    world::Map* map = game::state.map.get();
    if (!game::state.petsSheet || !map) return;
    const size_t start = pics.size();
    // dt is in seconds and capped at 0.1, so a long gap or the first frame moves walkers at most
    // 0.1 s' worth. A clock that did not advance gives 0.
    double dt = now - lastFrameMs > 0 ? (now - lastFrameMs) / 1000 : 0;
    dt = std::min(dt, 0.1);
    lastFrameMs = now;
    // Walker keys touched in this pass are recorded here. Walkers not seen are erased after both
    // trail loops, so a departed citizen or dog loses its trail.
    std::set<std::string> seen;
    std::vector<std::string> keys;

    // Citizens' pets, on their owners' trails.
    for (world::Person* figure : figures) {
        // Citizens with a negative id or no pet are skipped, and their walker is then dropped by
        // the sweep.
        if (!figure || figure->pet.kind == json::KindNull || figure->id < 0) continue;
        const std::string walkerKey = std::to_string(figure->id);
        seen.insert(walkerKey);
        const world::Pos pos = figure->posAt(t);
        const std::string petId = idText(figure->pet.get("id"));
        auto it = walkers.find(walkerKey);
        // A changed pet id replaces the walker, so a new pet starts at its owner's position with a
        // fresh trail and fade instead of taking over the old one.
        if (it == walkers.end() || it->second.petId != petId) {
            Walker w(pos, now, 12);
            w.petId = petId;
            it = walkers.insert_or_assign(walkerKey, std::move(w)).first;
        }
        Walker& walker = it->second;
        const PetPose pose = walker.follow(pos, dt);
        PetHit hit;
        hit.ownerId = figure->id;
        hit.ownerName = figure->name;
        hit.owned = true;
        // The pet fades in over 300 ms from the walker's birth, scaled by the owner's own alpha.
        // For example, 150 ms after birth with owner alpha 1, the alpha is 0.5.
        const float alpha =
            static_cast<float>(std::min((now - walker.bornMs) / 300, 1.0)) * figure->alpha;
        // The picture key is the pet's id text, so an act echoed for that pet id reaches it.
        addPic(pics, petId, idPhase(figure->pet.get("id")), figure->pet, pose, t, now, alpha, hit,
               keys);
    }

    // Rodod's dogs on their walkers' leads, one behind the other.
    for (world::Person* figure : figures) {
        if (!figure || figure->dogs.kind == json::KindNull || figure->id < 0) continue;
        const world::Pos pos = figure->posAt(t);
        const std::vector<json::Value>& dogs = figure->dogs.items();
        for (size_t k = 0; k < dogs.size(); ++k) {
            const json::Value& dog = dogs[k];
            const std::string dogId = dog.get("id").str();
            const std::string walkerKey = std::to_string(figure->id) + ":" + dogId;
            seen.insert(walkerKey);
            auto it = walkers.find(walkerKey);
            // Each further dog on the same citizen trails 10 units further back: gaps are 12, 22,
            // 32 and so on. The gap is fixed when the walker is created, and the key includes the
            // dog id.
            if (it == walkers.end())
                it = walkers.emplace(walkerKey, Walker(pos, now, 12 + 10 * static_cast<float>(k)))
                         .first;
            Walker& walker = it->second;
            const PetPose pose = walker.follow(pos, dt);
            PetHit hit;
            hit.dogId = dogId;
            const float alpha =
                static_cast<float>(std::min((now - walker.bornMs) / 300, 1.0)) * figure->alpha;
            addPic(pics, dogId, idPhase(dog.get("id")), dog, pose, t, now, alpha, hit, keys);
        }
    }

    // Removes the walkers of citizens and dogs that were not drawn in this pass.
    for (auto it = walkers.begin(); it != walkers.end();)
        it = seen.count(it->first) ? std::next(it) : walkers.erase(it);

    // Pets that stay in the home being shown.
    const json::Value& home = homes::current();
    for (const json::Value& p : home.get("pets").items()) {
        const std::string id = idText(p.get("id"));
        // The route key is "home" plus the id, while the picture key is the bare id, so acts by
        // pet id still apply. Pets that roamHome reports as not visible get no picture.
        auto [pose, visible] = roamHome("home" + id, p.get("species").str(), t);
        if (!visible) continue;
        pose.facing = facingOf(pose.du, pose.dv, 'r');
        pose.walkFrame = walkFrameAt(t);
        PetHit hit;
        hit.ownerId = home.get("owner").asInt();
        hit.ownerName = home.get("name").str();
        hit.owned = true;
        addPic(pics, id, idPhase(p.get("id")), p, pose, t, now, 1, hit, keys);
    }

    // Pets for sale in the pens.
    const std::vector<json::Value>& pens = map->doc.get("pens").items();
    // Each pen pet is a [species, variant] pair, keyed by pen and slot position, for example
    // "pen0.2". A species with no speed of its own wanders at 18. The pet stands at the pen's z,
    // and a record is built so that addPic can find its frames and name. These entries carry no
    // owner.
    for (size_t i = 0; i < pens.size(); ++i) {
        const json::Value& pen = pens[i];
        const std::vector<json::Value>& pets = pen.get("pets").items();
        for (size_t j = 0; j < pets.size(); ++j) {
            const std::string sp = pets[j].at(0).str(), variant = pets[j].at(1).str();
            const std::string key = "pen" + std::to_string(i) + "." + std::to_string(j);
            float speed = speciesSpeed(sp);
            if (speed == 0) speed = 18;
            PetPose pose = wander(key, pen.get("area"), t, speed, 9000);
            pose.height = mapNumber(pen.get("z"));
            pose.facing = facingOf(pose.du, pose.dv, 'r');
            pose.walkFrame = walkFrameAt(t);
            json::Value record = json::objectValue();
            record.set("species", json::stringValue(std::string(sp)));
            record.set("variant", json::stringValue(std::string(variant)));
            record.set("name", json::stringValue(variantName(sp, variant)));
            addPic(pics, key, idPhase(json::stringValue(std::string(key))), record, pose, t, now,
                   1, PetHit{}, keys);
        }
    }

    // The store's dogs in their yard, unless they are out on a walk.
    const json::Value& yard = map->doc.get("dogs");
    // The yard dogs are drawn only while jobs::dogsOut() is false. Each one wanders its area at
    // speed 24 on a 7000 ms period. A dog flagged "chases" takes its chase pose whenever chase
    // reports success.
    if (yard.kind != json::KindNull && !jobs::dogsOut()) {
        for (const json::Value& d : yard.get("dogs").items()) {
            json::Value record = json::objectValue();
            record.set("species", d.get("pet").at(0));
            record.set("variant", d.get("pet").at(1));
            record.set("name", d.get("name"));
            record.set("id", d.get("id"));
            const std::string dogId = d.get("id").str();
            PetPose pose = wander(dogId, yard.get("area"), t, 24, 7000);
            pose.facing = facingOf(pose.du, pose.dv, 'r');
            pose.walkFrame = walkFrameAt(t);
            if (d.get("chases").flag()) {
                const auto [running, ok] = chase(dogId, pose, t);
                if (ok) pose = running;
            }
            PetHit hit;
            hit.dogId = dogId;
            addPic(pics, dogId, idPhase(d.get("id")), record, pose, t, now, 1, hit, keys);
        }
    }

    // Pets of the scripted events: pictures only, no click entries.
    for (const events::PetActor& a : events::petActors(t, now)) {
        // The side comes from the event's facing word, unless the motion clearly leans one way:
        // when |du - dv| exceeds 0.05, a positive du - dv means right.
        char side = a.pose.facing == "ul" || a.pose.facing == "dl" ? 'l' : 'r';
        if (std::fabs(a.pose.du - a.pose.dv) > 0.05f) side = a.pose.du - a.pose.dv > 0 ? 'r' : 'l';
        int frame = 4;
        if (a.pose.moving) {
            // Event pets step every 110 ms rather than 140. At rest they use the numeric id as the
            // phase: a bool becomes 1 or 0, and anything else becomes 1.
            frame = (side == 'l' ? 2 : 0) + static_cast<int>(positiveMod(std::floor(t / 110), 2));
        } else {
            const json::Value& id = a.pet.get("id");
            const double idNum = id.kind == json::KindNumber ? id.number
                                 : id.kind == json::KindBool ? (id.boolean ? 1 : 0)
                                                             : 1;
            if (positiveMod(idNum * 977 + t, 5200) < 220) frame = 5;
        }
        FrameRect f;
        if (!frameRect(a.pet.get("species").str(), a.pet.get("variant").str(), frame, f))
            continue;
        render::Pic pic;
        pic.tex = &game::state.petsSheet->image;
        pic.src[0] = f.x;
        pic.src[1] = f.y;
        pic.src[2] = f.w;
        pic.src[3] = f.h;
        pic.anchor[0] = f.ax;
        pic.anchor[1] = f.ay;
        pic.u = a.pose.u;
        pic.v = a.pose.v;
        pic.height = a.pose.h;
        pic.fp[0] = a.pose.u - 3;
        pic.fp[1] = a.pose.v - 3;
        pic.fp[2] = 6;
        pic.fp[3] = 6;
        pic.alpha = a.alpha;
        pic.speech = a.say;
        pic.speechUntil = a.sayUntil;
        pics.push_back(std::move(pic));
        // Event pictures get the key "event" but no click entry, which keeps keys aligned with the
        // pictures for hearts.
        keys.push_back("event");
    }

    // Runs last so that it sees every picture of this pass, event pets included.
    hearts(pics, start, t, now, keys);
}

}  // namespace game::pets
