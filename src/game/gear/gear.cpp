// The "gear" document's items and colours, the "hand" and "handFx" messages, the effect and
// ground-mark lists, the shared drawing rules and the in-world hook that draws the three passes.
#include <cmath>

#include <imgui.h>

#include "data/registry.h"
#include "game/core/helpers.h"
#include "game/gear/gear.h"
#include "game/state.h"
#include "render/render.h"
#include "world/map.h"
#include "world/person.h"
#include "world/sky.h"

namespace game::gear {

// Shared with world.cpp's passes and emptied on each enter().
std::vector<Effect> effects;
std::vector<GroundMark> groundMarks;

namespace {

// A member of "from", "to", "dir", "t0" or "ms" as a number, a flag as 1 or 0; anything else,
// and a number that is not finite, gives the fallback.
double finiteOr(const json::Value& v, double fallback) {
    // Strings, null and containers give the fallback.
    if (v.kind != json::KindNumber && v.kind != json::KindBool) return fallback;
    const double n = v.num(fallback);
    return std::isfinite(n) ? n : fallback;
}

// Map coordinates stay within what a float holds.
float mapUnit(double v) { return float(std::clamp(v, -1e7, 1e7)); }

}  // namespace

const json::Value* item(const std::string& id) {
    // Linear search; an item whose "id" is not a string never matches.
    for (const json::Value& it : data::doc("gear").get("items").items())
        if (it.get("id").kind == json::KindString && it.get("id").str() == id) return &it;
    return nullptr;
}

uint32_t parseHex(const std::string& text, uint32_t fallback) {
    // Needs exactly seven characters, and the first one is not checked. Hex digits are read until
    // the first other character: "#12zz56" gives 0x12, and a string with no digits gives the
    // fallback.
    if (text.size() != 7) return fallback;
    uint32_t out = 0;
    int digits = 0;
    for (size_t i = 1; i < 7; ++i, ++digits) {
        const char c = text[i];
        int d = -1;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        if (d < 0) break;
        out = out * 16 + uint32_t(d);
    }
    return digits ? out : fallback;
}

uint32_t colour(const std::string& name, uint32_t fallback) {
    const json::Value& v = data::doc("gear").get("colours").get(name);
    return v.kind == json::KindString ? parseHex(v.str(), fallback) : fallback;
}

uint32_t packed(uint32_t rrggbb, int alpha) {
    // Swaps the red and blue bytes and puts alpha on top. For example, 0xFF6FB5 with alpha 255
    // becomes 0xFFB56FFF.
    const uint32_t a = uint32_t(std::clamp(alpha, 0, 255));
    return (a << 24) | ((rrggbb & 0xff) << 16) | (rrggbb & 0xff00) | ((rrggbb >> 16) & 0xff);
}

void artRect(ImDrawList* dl, float x, float y, float s, float a, float b, float w, float h,
             uint32_t col) {
    // The corner is rounded to a whole pixel and the size rounded up, so even a tiny art pixel
    // covers at least one screen pixel.
    const float l = std::round(x + s * a), t = std::round(y + s * b);
    dl->AddRectFilled({l, t}, {l + std::ceil(s * w), t + std::ceil(s * h)}, col);
}

double hash(float q) {
    const double y = std::sin(double(q) * 127.1) * 43758.5453;
    // The result is the fractional part, always in [0, 1).
    return y - std::floor(y);
}

uint32_t confettiColour(int i) {
    static constexpr uint32_t palette[5] = {0xE2337A, 0xFFD23A, 0x4FA8FF, 0x5FE36B, 0xFF9A3C};
    // Negative indices also map into the palette: −1 gives the fifth colour.
    return palette[((i % 5) + 5) % 5];
}

std::array<float, 2> View::screen(float u, float v, float h) const {
    const auto [px, py] = world::toScreen(map, u, v, h);
    return {z * px + ox, z * py + oy};
}

Effect effectFrom(const json::Value& m) {
    Effect e;
    e.id = m.get("id").asInt(0);
    e.item = m.get("item").str();
    e.kind = m.get("kind").str();
    e.colour = m.get("colour").str();
    for (int i = 0; i < 2; ++i) {
        e.from[i] = mapUnit(finiteOr(m.get("from").at(i), 0));
        // A missing landing coordinate defaults to the start, and a missing direction to (1, 0).
        // The flight time is at least 1 ms.
        e.to[i] = mapUnit(finiteOr(m.get("to").at(i), e.from[i]));
        e.dir[i] = mapUnit(finiteOr(m.get("dir").at(i), i == 0 ? 1 : 0));
    }
    e.t0 = finiteOr(m.get("t0"), 0);
    e.ms = std::max(finiteOr(m.get("ms"), 300), 1.0);
    e.seed = float(std::fmod(e.t0, 997.0));
    return e;
}

void onHand(const json::Value& m) {
    world::Person* p = person(m.get("id").asInt(0));
    if (!p) return;
    const json::Value& hand = m.get("hand");
    p->handItem = hand.get("item").str();
    p->handColour = hand.get("colour").str();
    p->handLit = hand.get("lit").flag(false);
}

void onHandFx(const json::Value& m) {
    Effect e = effectFrom(m);
    if (world::Person* thrower = person(e.id); thrower && e.kind == "launch")
        thrower->armUntil = state.now + 320;
    effects.push_back(e);
    // Past 40 effects, the oldest one is dropped.
    if (effects.size() > kMaxEffects) effects.erase(effects.begin());
    for (const json::Value& hit : m.get("hits").items()) {
        world::Person* p = person(hit.get("id").asInt(0));
        if (!p) continue;
        p->mark = hit.get("mark").str();
        p->markColour = hit.get("colour").str();
        // A hit's mark starts when the flight ends. A hit without a numeric "until" gets 0, so its
        // mark never shows.
        p->markAt = e.t0 + e.ms;
        p->markUntil = finiteOr(hit.get("until"), 0);
    }
}

void enter() {
    effects.clear();
    groundMarks.clear();
}

void draw(ImDrawList* dl, render::Renderer& r, render::Scene& scene) {
    if (!scene.map) return;
    View v;
    v.map = scene.map;
    v.z = float(r.zoom);
    v.ox = r.camX;
    v.oy = r.camY;
    v.T = scene.now;
    v.C = state.now;
    // Maps other than towns use a fixed darkness of 0.55. A town uses one minus the sky's
    // daylight, or full day when there is no sky.
    if (scene.map->kind != "town")
        v.D = 0.55f;
    else
        v.D = scene.sky ? 1 - sky::daylight(*scene.sky, v.T).daylight : 0;
    // Ground marks are drawn first, so figures and their items cover them, and effects are drawn
    // over both.
    drawGround(dl, v);
    drawFigures(dl, v, scene.people);
    drawEffects(dl, v);
}

}  // namespace game::gear
