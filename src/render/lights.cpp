// Light in the world: the radial glow textures and their cache, lamps in rooms, car headlights
// and tail lights, emergency lights of scripted cars, and the town's traffic signals with their
// walk and don't-walk lights. Every glow is drawn additively with linear sampling.
//
//   [SECTION] Glow textures
//   [SECTION] Indoor lamps
//   [SECTION] Car and emergency lights
//   [SECTION] Traffic signals
#include <algorithm>
#include <cmath>

#include "interface/colours.h"
#include "interface/input.h"
#include "interface/widgets.h"
#include "render/render.h"
#include "world/textures.h"

namespace render {

namespace {

// A glow over a window rectangle; the caller has switched to additive, linear drawing.
void glowAt(ImDrawList* dl, const plat::Tex& tex, float x, float y, float w, float h, float alpha) {
    // Draws the whole 128 x 128 source of the glow texture stretched over the rectangle, tinted
    // white faded to alpha, so the texture's own colour and radial fall-off show through, scaled
    // by alpha.
    ui::sprite(dl, tex, 0, 0, 128, 128, ui::rect(x, y, w, h), ui::fade(ui::white, alpha));
}

// Darkness from 0 to 1, as one minus daylight; indoors or without a valid sky it is 0, so the
// night-only extras below (the emergency ground pool, the walk-light halo) stay off.
float nightOf(const Scene& scene, bool indoor) {
    if (indoor || !scene.sky || !scene.sky->valid) return 0;
    return 1 - sky::daylight(*scene.sky, scene.now).daylight;
}

// Indexed by signalState's result: 0 red, 1 yellow, 2 green.
const ImU32 kSignal[3] = {IM_COL32(255, 59, 48, 255), IM_COL32(255, 194, 26, 255),
                          IM_COL32(52, 224, 122, 255)};
// kWalk colours the walking figure of state 2; kHand colours the hand shown for states 0 and 1.
const ImU32 kWalk = IM_COL32(244, 246, 248, 255);
const ImU32 kHand = IM_COL32(255, 138, 42, 255);

}  // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] Glow textures
// ---------------------------------------------------------------------------------------------

std::vector<uint8_t> glowPixels(int r, int g, int b, bool warm) {
    // 128 x 128 pixels at 4 bytes each, rows from the top.
    std::vector<uint8_t> px(128 * 128 * 4);
    for (int j = 0; j < 128; ++j)
        for (int i = 0; i < 128; ++i) {
            // Distance from the pixel's centre to the texture centre (63.5, 63.5), in units of the
            // 64-pixel radius: 0 in the middle, 1 at the inscribed circle, about 1.41 in the
            // corners.
            const double h = std::hypot(i - 63.5, j - 63.5) / 64;
            double l = 0;
            // Alpha falls in three straight pieces: 0.95 at the centre, 0.5 at h = 0.25, 0.14 at h
            // = 0.6 and 0 at h = 1, staying 0 beyond. For example, h = 0.4 gives 0.5 - 0.15 / 0.35
            // * 0.36 ≈ 0.346, stored as 88.
            if (h < 0.25) l = 0.95 - 4 * h * 0.45;
            else if (h < 0.6) l = 0.5 - (h - 0.25) / 0.35 * 0.36;
            else if (h < 1) l = (1 - (h - 0.6) / 0.4) * 0.14;
            // Capping at 1 stops the warm colour from darkening outside the circle: green runs
            // from 214 down to 154 and blue from 140 down to 70.
            const double hm = std::min(h, 1.0);
            uint8_t* o = &px[(static_cast<size_t>(j) * 128 + i) * 4];
            o[0] = static_cast<uint8_t>(std::clamp(r, 0, 255));
            // In warm mode the caller's g and b are ignored; red is always the caller's, clamped.
            o[1] = static_cast<uint8_t>(warm ? std::floor(214 - hm * 60) : std::clamp(g, 0, 255));
            o[2] = static_cast<uint8_t>(warm ? std::floor(140 - hm * 70) : std::clamp(b, 0, 255));
            // Stored as floor(l * 255), so the centre pixel gets 242.
            o[3] = static_cast<uint8_t>(std::floor(std::max(l, 0.0) * 255));
        }
    return px;
}

// The pixel buffer only lives for this call; the texture is made from it at 128 x 128.
plat::Tex makeGlow(int r, int g, int b, bool warm) {
    const std::vector<uint8_t> px = glowPixels(r, g, b, warm);
    return world::makeTexture(px.data(), 128, 128);
}

const plat::Tex& Renderer::glowTex(int r, int g, int b) {
    // Packs the clamped channels into one integer. Colours that clamp alike share a texture: (300,
    // -5, 10) gets the same key as (255, 0, 10). glowPixels clamps too, so the texture matches the
    // key.
    const int32_t key = std::clamp(r, 0, 255) * 65536 + std::clamp(g, 0, 255) * 256 + std::clamp(b, 0, 255);
    auto it = glowCache_.find(key);
    // Each distinct colour is built once. std::map keeps references valid across later inserts, so
    // a returned reference survives further glowTex calls.
    if (it == glowCache_.end()) it = glowCache_.emplace(key, makeGlow(r, g, b, false)).first;
    return it->second;
}

const plat::Tex& Renderer::lampGlow() {
    // Built on the first call, when the member still tests false. The 0s for green and blue do not
    // matter because warm mode replaces them.
    if (!lampGlow_) lampGlow_ = makeGlow(255, 0, 0, true);
    return lampGlow_;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Indoor lamps
// ---------------------------------------------------------------------------------------------

void Renderer::drawIndoorLights(ImDrawList* dl, Scene& scene) {
    // No lamps: no blend or sampler switch is made.
    if (indoorLights.empty()) return;
    const float z = static_cast<float>(zoom);
    const plat::Tex& glow = lampGlow();
    // One switch to additive, linear drawing covers every lamp; normal blending is restored after
    // the loop.
    blend(dl, plat::BlendAdditive);
    pixelated(dl, false);
    for (const IndoorLight& l : indoorLights) {
        // Two glows per lamp: a 52-unit square at the bulb's height and a wider 120 x 60 pool on
        // the floor straight below it.
        const ImVec2 lamp = toScreen(l.u, l.v, l.height);
        const ImVec2 floor = toScreen(l.u, l.v, 0);
        // Flicker between 0.92 and 1.0 with a period of 2π·140 ≈ 880 ms of frame clock. Adding l.u
        // shifts each lamp's phase, so lamps at different u do not pulse together.
        const float f = 0.92f + 0.08f * static_cast<float>(std::sin(scene.frameClock / 140 + l.u));
        glowAt(dl, glow, lamp.x - 26 * z, lamp.y - 26 * z, 52 * z, 52 * z, 0.38f * f);
        glowAt(dl, glow, floor.x - 60 * z, floor.y - 30 * z, 120 * z, 60 * z, 0.22f * f);
    }
    blend(dl, plat::BlendNormal);
    ui::wake();
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Car and emergency lights
// ---------------------------------------------------------------------------------------------

float carLightStrength(const sky::Sky& s, double now) {
    // Rain, storm, snow, sleet or fog alone give a gloom of 0.4, so those weathers turn lights on
    // even at midday.
    const std::string& k = s.kind;
    const float gloom =
        (k == "rain" || k == "storm" || k == "snow" || k == "sleet" || k == "fog") ? 0.4f : 0;
    const float n = 1 - sky::daylight(s, now).daylight;
    // Ramps linearly from 0 at darkness 0.15 to 1 at 0.45. Daytime fog gives (0.4 - 0.15) / 0.3 ≈
    // 0.83, and full night gives 1.
    return std::clamp((std::max(gloom, n) - 0.15f) / 0.3f, 0.0f, 1.0f);
}

void Renderer::drawCarLights(ImDrawList* dl, Scene& scene) {
    if (indoor || !scene.sky || !scene.sky->valid) return;
    const float strength = carLightStrength(*scene.sky, scene.now);
    // In daylight no lists are built and no draw state changes.
    if (strength <= 0) return;
    const float z = static_cast<float>(zoom);
    // Additive light adds up in any order: headlight glows go first and tail lights after, so
    // the pass changes texture once instead of at every car.
    struct Glow {
        ImVec2 p[4];
        float alpha;
    };
    // Thread-local statics keep their capacity from frame to frame, so each frame reuses the
    // storage once the lists are cleared.
    static thread_local std::vector<Glow> heads, tails;
    heads.clear();
    tails.clear();
    // Adds an upright window-space square of half-size half around c.
    const auto square = [&](std::vector<Glow>& out, ImVec2 c, float half, float alpha) {
        out.push_back({{ImVec2(c.x - half, c.y - half), ImVec2(c.x + half, c.y - half),
                        ImVec2(c.x + half, c.y + half), ImVec2(c.x - half, c.y + half)},
                       alpha});
    };
    // Only cars are lit. Scripted cars are read from scene.eventCars by index and traffic cars
    // from it.car; an item with neither is skipped.
    for (const Item& it : items_) {
        if (it.kind != ItemCar) continue;
        float u, v;
        std::string facing;
        if (it.eventCar >= 0) {
            const EventCar& e = scene.eventCars[static_cast<size_t>(it.eventCar)];
            u = e.u, v = e.v, facing = e.facing;
        } else if (it.car) {
            u = it.car->u, v = it.car->v, facing = it.car->facing;
        } else {
            continue;
        }
        // Unit travel direction along u or v; any facing outside the four known strings skips the
        // car.
        float du = 0, dv = 0;
        if (facing == "+u") du = 1;
        else if (facing == "-u") du = -1;
        else if (facing == "+v") dv = 1;
        else if (facing == "-v") dv = -1;
        else continue;
        // half is half the footprint's length along the direction of travel (fp[2] along u, fp[3]
        // along v); side sets each lamp 0.31 of the other extent off the centre line. (fu, fv) is
        // the middle of the front edge.
        const float half = du != 0 ? it.fp[2] / 2 : it.fp[3] / 2;
        const float side = 0.31f * (du != 0 ? it.fp[3] : it.fp[2]);
        // Multiplied by the item's alpha so that a fading car fades its lights too.
        const float s = strength * it.alpha;
        const float fu = u + half * du, fv = v + half * dv;

        // The beam runs from the front point to a point 40 map units ahead at ground level. The
        // quad is centred between them, turned to their screen angle, 1.15 times their projected
        // distance long and 26 zoom-pixels wide.
        const auto [px, py] = world::toScreen(map, fu, fv, 0);
        const auto [qx, qy] = world::toScreen(map, fu + 40 * du, fv + 40 * dv, 0);
        const float angle = std::atan2(qy - py, qx - px);
        const float L = std::hypot(qx - px, qy - py) * 1.15f * z;
        const ImVec2 c = toWindow((px + qx) / 2, (py + qy) / 2);
        const ImVec2 along(std::cos(angle) * L / 2, std::sin(angle) * L / 2);
        const ImVec2 across(-std::sin(angle) * 13 * z, std::cos(angle) * 13 * z);
        heads.push_back({{ImVec2(c.x - along.x - across.x, c.y - along.y - across.y),
                          ImVec2(c.x + along.x - across.x, c.y + along.y - across.y),
                          ImVec2(c.x + along.x + across.x, c.y + along.y + across.y),
                          ImVec2(c.x - along.x + across.x, c.y - along.y + across.y)},
                         0.7f * s});
        for (float k : {-1.0f, 1.0f}) {
            // Cars facing +u or +v get headlight points on the front edge at height 5; cars facing
            // -u or -v get tail-light points on the back edge at height 6 instead. Every lit car
            // gets the beam.
            if (du + dv > 0) {
                // (-dv, du) is perpendicular to travel, so k = -1 and k = 1 place the pair of
                // lamps on either side of the centre line.
                const ImVec2 l = toScreen(fu - dv * side * k, fv + du * side * k, 5);
                // Each lamp is a wide halo at 0.9 strength under a small core at full strength.
                square(heads, l, 7 * z, 0.9f * s);
                square(heads, l, 2.5f * z, s);
            } else {
                const float bu = u - half * du, bv = v - half * dv;
                const ImVec2 l = toScreen(bu - dv * side * k, bv + du * side * k, 6);
                square(tails, l, 5 * z, 0.8f * s);
                square(tails, l, 2 * z, s);
            }
        }
    }
    // Every lit car pushes a beam into heads, so an empty heads means tails is empty too.
    if (heads.empty()) return;
    headGlow();
    blend(dl, plat::BlendAdditive);
    pixelated(dl, false);
    // All head quads are drawn with headGlow_, then all tail quads with tailGlow_, each mapping
    // the whole texture corner to corner.
    for (const auto& [list, tex] : {std::pair{&heads, &headGlow_}, std::pair{&tails, &tailGlow_}})
        for (const Glow& g : *list)
            dl->AddImageQuad(ImTextureRef(tex->id), g.p[0], g.p[1], g.p[2], g.p[3], ImVec2(0, 0),
                             ImVec2(1, 0), ImVec2(1, 1), ImVec2(0, 1), ui::fade(ui::white, g.alpha));
    blend(dl, plat::BlendNormal);
}

void Renderer::headGlow() {
    // Each texture is made on first need and kept afterwards.
    if (!headGlow_) headGlow_ = makeGlow(255, 236, 190, false);
    if (!tailGlow_) tailGlow_ = makeGlow(255, 40, 30, false);
}

void Renderer::drawEmergencyLights(ImDrawList* dl, Scene& scene) {
    // Indoors this is 0: emergency lights still draw there, at their daytime size and strength,
    // and without the ground pool.
    const float n = nightOf(scene, indoor);
    const float z = static_cast<float>(zoom);
    // The textures and the blend switch wait for the first car with lights on, so frames without
    // one change no draw state.
    bool started = false;
    for (const Item& it : items_) {
        if (it.kind != ItemCar || it.eventCar < 0) continue;
        const EventCar& e = scene.eventCars[static_cast<size_t>(it.eventCar)];
        if (!e.lights) continue;
        if (!started) {
            if (!redGlow_) redGlow_ = makeGlow(255, 70, 60, false);
            if (!blueGlow_) blueGlow_ = makeGlow(70, 140, 255, false);
            blend(dl, plat::BlendAdditive);
            pixelated(dl, false);
            started = true;
        }
        // A lightColour of 0 selects red; any other value selects blue.
        const plat::Tex& glow = e.lightColour != 0 ? blueGlow_ : redGlow_;
        const auto [px, py] = world::toScreen(map, e.u, e.v, 15);
        // The half-width grows from 30 by day to 60 at full night. The glow is 2a by 1.4a at roof
        // height 15, with alpha from 0.32 to 0.82 times the item's alpha.
        const float a = 30 + 30 * n;
        glowAt(dl, glow, (px - a) * z + camX, (py - 0.7f * a) * z + camY, 2 * a * z, 1.4f * a * z,
               (0.32f + 0.5f * n) * it.alpha);
        // Only past darkness 0.2 does a second 140 x 64 pool light the ground under the car.
        if (n > 0.2f) {
            const auto [qx, qy] = world::toScreen(map, e.u, e.v, 0);
            glowAt(dl, glow, (qx - 70) * z + camX, (qy - 32) * z + camY, 140 * z, 64 * z,
                   0.35f * n * it.alpha);
        }
    }
    if (started) blend(dl, plat::BlendNormal);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Traffic signals
// ---------------------------------------------------------------------------------------------

int signalState(const json::Value& signals, double now, const std::string& axis, int junction) {
    const json::Value& list = signals.get("junctions");
    const json::Value* j = &json::Value::null();
    // The junction's own cycle is used when the index is in range of "junctions"; a negative or
    // out-of-range index, or a null entry, falls back to the shared "cycle".
    if (junction >= 0 && static_cast<size_t>(junction) < list.size()) j = &list.at(junction);
    if (j->kind == json::KindNull) j = &signals.get("cycle");
    const double period = j->get("period").num(1);  // 0 gives a NaN phase: red, never a fault
    const double offset = j->get("offset").num(0);
    // The double fmod maps any offset + now into [0, period): with period 60 and offset + now =
    // -70, fmod gives -10, +60 gives 50, and fmod again gives 50.
    const double phase = std::fmod(std::fmod(offset + now, period) + period, period);
    const json::Value& a = j->get(axis);
    const json::Value& green = a.get("green");
    const json::Value& yellow = a.get("yellow");
    // Windows are half-open [start, end) and green is tested first, so where they overlap green
    // wins. A missing window reads as [0, 0) and never matches, leaving red.
    if (green.at(0).num(0) <= phase && phase < green.at(1).num(0)) return 2;
    if (yellow.at(0).num(0) <= phase && phase < yellow.at(1).num(0)) return 1;
    return 0;
}

void Renderer::drawSignals(ImDrawList* dl, Scene& scene) {
    const json::Value& sig = map->doc.get("signals");
    // Without a signals object or any poles, nothing is drawn and no draw state changes.
    if (sig.kind != json::KindObject) return;
    const json::Value& poles = sig.get("poles");
    if (poles.size() == 0) return;
    const float n = nightOf(scene, indoor);
    // Even 500 ms halves of server time are "on", so blinking is in step on every pole.
    const bool blinkOn = static_cast<int64_t>(std::floor(scene.now / 500)) % 2 == 0;
    const float head = static_cast<float>(sig.get("head").at(0).num(0));
    // Height of each state's lamp above the head's base, indexed like kSignal, so a lit colour
    // appears at its own place in the head.
    const float lamps[3] = {static_cast<float>(sig.get("lamps").at(0).num(0)),
                            static_cast<float>(sig.get("lamps").at(1).num(0)),
                            static_cast<float>(sig.get("lamps").at(2).num(0))};
    const json::Value& walk = sig.get("walk");
    // The walk light sits at walk[0] plus half of walk[1].
    const float walkH = static_cast<float>(walk.at(0).num(0) + walk.at(1).num(0) / 2);
    const float z = static_cast<float>(zoom);
    // Unit of the walk figure in window pixels: 0.75 per zoom step, never below 1.
    const float U = std::max(0.75f * z, 1.0f);

    // Each pole in turn, in the order its lights overlap: a head's glow and then its disc, for
    // both heads, then each walk light's figure or hand with its glow over it. Additive glows
    // and normal shapes do not commute, so they are not gathered into runs across lamps.
    const float ga = 0.3f + 0.45f * n;
    const auto drawHead = [&](ImVec2 at, int state) {
        const ImU32 c = kSignal[state];
        blend(dl, plat::BlendAdditive);
        pixelated(dl, false);
        // IM_COL32 keeps red in the low byte, so the masks and shifts recover r, g and b. Only the
        // three signal colours ever reach the glow cache from here.
        glowAt(dl, glowTex(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF), at.x - 7 * z, at.y - 7 * z,
               14 * z, 14 * z, ga);
        blend(dl, plat::BlendNormal);
        dl->AddCircleFilled(at, 1.7f * z, c, 10);
    };
    const auto drawWalk = [&](ImVec2 at, int state) {
        // A yellow axis shows the hand blinking; a red axis shows it steady.
        if (state == 1 && !blinkOn) return;
        const float S = at.x, V = at.y;
        const ImU32 c = state == 2 ? kWalk : kHand;
        const auto box = [&](float x0, float y0, float x1, float y1) {
            dl->AddRectFilled(ImVec2(S + x0 * U, V + y0 * U), ImVec2(S + x1 * U, V + y1 * U), c);
        };
        blend(dl, plat::BlendNormal);
        // The walking figure is four boxes (head, body, two legs); the hand is a palm with three
        // fingers above it. All are measured in U around the point.
        if (state == 2) {
            box(-0.5f, -3, 0.7f, -1.8f);
            box(-0.6f, -1.8f, 0.6f, 0.4f);
            box(-1.6f, 0.4f, -0.6f, 2);
            box(0.6f, 0.4f, 1.6f, 2);
        } else {
            box(-1.4f, -0.8f, 1.4f, 1.8f);
            for (float k : {-1.4f, -0.45f, 0.5f}) box(k, -2.4f, k + 0.8f, -0.6f);
        }
        // The halo is added past darkness 0.3. Additive mode is left on: the next drawHead sets
        // its own modes, and the end of the pass restores normal.
        if (n > 0.3f) {
            blend(dl, plat::BlendAdditive);
            dl->AddCircleFilled(at, 4 * z, ui::fade(c, 0.35f * n), 12);
        }
    };
    bool drawn = false;
    for (const json::Value& pole : poles.items()) {
        const float u = static_cast<float>(pole.at(0).num(0));
        const float v = static_cast<float>(pole.at(1).num(0));
        const json::Value& jv = pole.at(2);
        // Each pole is [u, v, junction]; a junction that is not a number becomes -1, which uses
        // the shared cycle.
        const int junction = jv.kind == json::KindNumber ? jv.asInt(-1) : -1;
        const auto [px, py] = world::toScreen(map, u, v, head);
        // Culled against the frame's view in map pixels, with 20 pixels of margin at the sides and
        // 40 at the top and bottom.
        if (px < viewX_ - 20 || px > viewX_ + viewW_ + 20 || py < viewY_ - 40 ||
            py > viewY_ + viewH_ + 40)
            continue;
        const int su = signalState(sig, scene.now, "u", junction);
        const int sv = signalState(sig, scene.now, "v", junction);
        // The head and walk light offset along v show the v axis's state, and those offset along u
        // show the u axis's state.
        drawHead(toScreen(u, v + 1.6f, head + lamps[sv]), sv);
        drawHead(toScreen(u + 1.6f, v, head + lamps[su]), su);
        drawWalk(toScreen(u, v + 1.3f, walkH), sv);
        drawWalk(toScreen(u + 1.3f, v, walkH), su);
        drawn = true;
    }
    // With no pole in view, no blend switch was made and none is needed.
    if (!drawn) return;
    blend(dl, plat::BlendNormal);
    ui::wake();
}

}  // namespace render
