// The train on a station's rail: its consist laid along the rail from the timetable's position,
// the pictures handed to the renderer with the locomotive's turning wheels, the smoke from its
// chimney, and the tap test on a standing train.
#include <algorithm>
#include <cmath>

#include "game/state.h"
#include "network/net.h"
#include "game/train/train.h"
#include "interface/input.h"
#include "interface/widgets.h"
#include "render/render.h"
#include "world/loader.h"
#include "world/sky.h"

namespace game::train {

namespace {

// A missing map reads as null, so callers can test the rail with present() alone.
const json::Value& railOf(const world::Map* map) {
    return map ? map->doc.get("rail") : json::Value::null();
}

bool present(const json::Value& v) { return v.kind != json::KindNull; }

// Facing "+v" gives +1. Any other value, a missing one included, gives -1.
float dirOf(const json::Value& rail) { return rail.get("facing").str() == "+v" ? 1.0f : -1.0f; }

// The front of the train along the rail, as a float like the placement keeps it.
float frontOf(const json::Value& rail, const OnRail& o) {
    // front = dir·pos + stop. With stop 100, facing +v and pos -30 while arriving, the front lies
    // at 70.
    return static_cast<float>(dirOf(rail) * o.pos + rail.get("stop").num(0));
}

// Fractional part of a scaled sine, in [0, 1). The same x gives the same value every frame, so
// each puff keeps its jitter.
double hash(double x) {
    const double y = std::sin(x * 127.1 + 311.7) * 43758.5453;
    return y - std::floor(y);
}

}  // namespace

// Pieces come in document order, each offset from the front by the lengths and gaps before it.
// Lengths 20 and 15 with gap 2 give offsets 0 and 22.
std::vector<Piece> consist() {
    std::vector<Piece> out;
    const float gap = static_cast<float>(doc().get("gap").num(0));
    float sum = 0;
    for (const json::Value& e : doc().get("consist").items()) {
        const float len = static_cast<float>(e.get("len").num(0));
        out.push_back({e.get("piece").str(), sum, len});
        sum += len + gap;
    }
    return out;
}

// One wheel frame per 8.8 units of odometer, cycling through 0..3. An odometer of 30 gives
// floor(3.41) = 3 steps and frame 3. An odometer of 40 gives 4 steps and frame 0. fabs makes
// negative distances count the same as positive ones.
int wheelFrame(double odometer) {
    if (!std::isfinite(odometer)) return 0;
    const double steps = std::floor(std::fabs(odometer) / static_cast<double>(8.8f));
    // Only the step modulo 4 matters; a huge value is reduced before it becomes an integer.
    const double r = std::fmod(steps, 4.0);
    return static_cast<int>(r) & 3;
}

// Empty without a map, a train sheet or a rail, or when the train is not on this rail. Facing +v,
// a piece spans [front - offset - length, front - offset]; otherwise it spans [front + offset,
// front + offset + length]. With front 70, offset 22 and length 15, +v gives v = 33.
std::vector<Placement> layout(const world::Map* map, double now) {
    std::vector<Placement> out;
    const json::Value& rail = railOf(map);
    if (!map || !state.trainSheet || !present(rail)) return out;
    const OnRail o = onRail(rail, now);
    if (!o.visible) return out;
    const float dir = dirOf(rail);
    const float front = frontOf(rail, o);
    const int wheel = wheelFrame(o.odometer);
    const double lo = rail.get("ends").at(0).num(0), hi = rail.get("ends").at(1).num(0);
    for (const Piece& p : consist()) {
        const float v = dir > 0 ? front - p.offset - p.length : front + p.offset;
        // Pieces lying wholly more than 40 units beyond the rail's ends are dropped. Only the
        // locomotive takes the wheel frame; other pieces use frame 0.
        if (lo - 40 > v + p.length || v > hi + 40) continue;
        out.push_back({p.piece, v, p.length, p.piece == "loco" ? wheel : 0});
    }
    return out;
}

// One picture per placed piece whose sheet has a frame for this facing and frame index. A frame is
// read as [x, y, w, h, anchorX, anchorY]. The footprint is centred on the rail's u with the
// sheet's width, which defaults to 18.
void drawTrain(std::vector<render::Pic>& pics, double t) {
    const world::Map* map = state.map.get();
    const std::vector<Placement> placed = layout(map, t);
    if (placed.empty()) return;
    const world::SheetFile& sheet = *state.trainSheet;
    const json::Value& rail = railOf(map);
    const std::string& facingKey = rail.get("facing").str();
    const float width = static_cast<float>(sheet.doc.get("width").num(18));
    const float u = static_cast<float>(rail.get("u").num(0));
    for (const Placement& p : placed) {
        const json::Value& frames = sheet.doc.get("pieces").get(p.piece).get("frames").get(facingKey);
        if (frames.kind != json::KindArray || frames.size() <= static_cast<size_t>(p.frame)) continue;
        const json::Value& f = frames.at(p.frame);
        if (!present(f)) continue;
        render::Pic pic;
        pic.tex = &sheet.image;
        for (int i = 0; i < 4; ++i) pic.src[i] = f.at(i).asInt(0);
        pic.anchor[0] = f.at(4).asInt(0);
        pic.anchor[1] = f.at(5).asInt(0);
        pic.u = u;
        pic.v = p.v;
        pic.height = 0;
        pic.fp[0] = u - width / 2;
        pic.fp[1] = p.v;
        pic.fp[2] = width;
        pic.fp[3] = p.length;
        pics.push_back(std::move(pic));
    }
    if (current().get("at").kind != json::KindString) ui::wake();
}

// The chimney lies stack[0] back from the front against the facing, at height stack[1]. ok stays
// false when the train is not on this rail. Without a train sheet, stack is null and both values
// read 0.
Stack smokeSource(const world::Map* map, double t) {
    Stack s;
    const json::Value& rail = railOf(map);
    if (!map || !present(rail)) return s;
    const OnRail o = onRail(rail, t);
    if (!o.visible) return s;
    const json::Value& stack = state.trainSheet ? state.trainSheet->doc.get("stack") : json::Value::null();
    const float dir = dirOf(rail);
    s.u = static_cast<float>(rail.get("u").num(0));
    s.v = frontOf(rail, o) - static_cast<float>(stack.at(0).num(0)) * dir;
    s.height = static_cast<float>(stack.at(1).num(0));
    s.ok = true;
    return s;
}

// Puffs are not stored. Each frame recomputes one puff per interval-aligned time t within the last
// life ms, placed where the chimney was at t, so a moving train leaves a trail behind it. Moving:
// a puff every 160 ms lasting 2600 ms. Standing with a departure set: every 520 ms. Otherwise:
// every 1600 ms, lasting 3800 ms.
void drawSmoke(ImDrawList* dl, render::Renderer& r, render::Scene& scene) {
    const world::Map* map = scene.map;
    const json::Value& rail = railOf(map);
    const json::Value& train = current();
    if (!map || !present(rail) || !state.trainSheet || !present(train)) return;
    const double now = scene.now;
    const OnRail o = onRail(rail, now);
    if (!o.visible) return;
    const bool moving = !o.stoppedHere;
    const bool leaves = present(train.get("leaves"));
    const bool busy = moving || leaves;
    const double life = moving ? 2600 : 3800;
    const double interval = moving ? 160 : leaves ? 520 : 1600;
    double light = 1;
    if (scene.sky && scene.sky->valid) light = sky::daylight(*scene.sky, now).daylight;
    // Grey level from 150 at daylight 0 to 240 at daylight 1.
    const int g = static_cast<int>(std::lround(light * 90 + 150));
    r.pixelated(dl, false);
    const double rise = busy ? 34 : 22, size = busy ? 9 : 6, thick = busy ? 0.55 : 0.32;
    const float zoom = static_cast<float>(r.zoom);
    if (std::isfinite(now))
        for (double t = std::floor((now - life) / interval) * interval; t <= now; t += interval) {
            if (t < now - life) continue;
            const Stack c = smokeSource(map, t);
            if (!c.ok) continue;
            // w is the puff's age, from 0 when new to 1 at the end of its life. Drift, rise and
            // size grow with w while alpha falls. Busy at w = 0.5, a puff has risen 17 units and
            // has alpha 70.
            const double w = (now - t) / life;
            const double j = hash(t / interval);
            const double d = (10 * j + 8) * w;
            const ImVec2 p = r.toScreen(static_cast<float>(c.u + 0.6 * d), static_cast<float>(c.v - 0.4 * d),
                                        static_cast<float>(c.height + 6 + rise * w));
            const float radius = static_cast<float>(size * w + 2.2 + 2 * j) * zoom;
            const int alpha = static_cast<int>((1 - w) * 255 * thick);
            dl->AddCircleFilled(p, radius, IM_COL32(g, g, std::min(g + 6, 255), std::clamp(alpha, 0, 255)), 20);
        }
    ui::wake();
}

// Only a train standing at this station can be hit. The point is tested against the pictures
// drawTrain would build, each placed by its anchor at the screen point of (u, v, height) and sized
// by its source rectangle.
bool hitTrain(float x, float y) {
    const world::Map* map = state.map.get();
    const json::Value& rail = railOf(map);
    if (!map || !present(rail) || !state.trainSheet) return false;
    const double now = net::serverNow();
    const OnRail o = onRail(rail, now);
    if (!o.visible || !o.stoppedHere) return false;
    std::vector<render::Pic> pics;
    drawTrain(pics, now);
    for (const render::Pic& p : pics) {
        const auto [sx, sy] = world::toScreen(map, p.u, p.v, p.height);
        const float left = sx - static_cast<float>(p.anchor[0]), top = sy - static_cast<float>(p.anchor[1]);
        if (left <= x && x <= left + static_cast<float>(p.src[2]) && top <= y &&
            y <= top + static_cast<float>(p.src[3]))
            return true;
    }
    return false;
}

}  // namespace game::train
