// What fishing looks like in the world: rings on the water around each bobber, the bobber itself
// (only its red top during a bite), the bent rod with its reel and the line from the fisher's
// hand, and each catch leaping from the water to its fisher, bobbing over the head and fading.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/bag/bag.h"
#include "game/core/helpers.h"
#include "game/fishing/fishing.h"
#include "game/state.h"
#include "imgui.h"
#include "interface/colours.h"
#include "interface/input.h"
#include "interface/widgets.h"
#include "platform/platform.h"
#include "render/render.h"
#include "world/map.h"
#include "world/person.h"

namespace game::fishing {

namespace {

// Packs the colour with red in the low byte and alpha in the high byte. For example, rgba(224, 52,
// 43) is 0xFF2B34E0.
constexpr ui::Colour rgba(int r, int g, int b, int a = 255) {
    return static_cast<ui::Colour>(a) << 24 | static_cast<ui::Colour>(b) << 16 |
           static_cast<ui::Colour>(g) << 8 | static_cast<ui::Colour>(r);
}

// Lifetime of a catch in frame-clock ms. pruneCatches drops a catch once its age reaches this
// value.
constexpr double kCatchMs = 2100;

ImVec2 add(ImVec2 a, ImVec2 b) { return {a.x + b.x, a.y + b.y}; }
ImVec2 scale(ImVec2 a, float k) { return {a.x * k, a.y * k}; }

// A map point on the window.
ImVec2 screen(render::Renderer& r, const world::Map* map, float u, float v, float h) {
    // Maps the point to world screen space first, then the renderer converts it to window pixels.
    const auto [x, y] = world::toScreen(map, u, v, h);
    return r.toWindow(x, y);
}

void drawLine(ImDrawList* dl, render::Renderer& r, world::Map* map, int32_t id, bool biting,
              ImVec2 bob, double s) {
    // If the citizen has no person, neither the rod nor the line is drawn, though the bobber still
    // is.
    world::Person* p = person(id);
    if (!p) return;
    const float z = static_cast<float>(r.zoom);
    const world::Pos pose = p->posAt(s);
    // Each of the four facings points the rod one map unit along u or v. Any other facing leaves
    // du and dv at zero, which puts the rod tip straight above the fisher.
    float du = 0, dv = 0;
    if (pose.facing == "dr") du = 1;
    else if (pose.facing == "ul") du = -1;
    else if (pose.facing == "dl") dv = 1;
    else if (pose.facing == "ur") dv = -1;
    const auto [gx, gy] = world::toScreen(map, pose.u, pose.v, 0);
    // The hand offset for this facing comes from the look cache. It is added to the fisher's
    // ground point before the conversion to window pixels.
    const avatar::Point hand = handPoints(p->look).hold[static_cast<size_t>(avatar::facingIndex(pose.facing))];
    const ImVec2 H = r.toWindow(gx + static_cast<float>(hand.x), gy + static_cast<float>(hand.y));
    // The rod tip sits 13 map units ahead of the fisher. Its height drops from 30 to 22 during a
    // bite, which bends the rod.
    const ImVec2 T = screen(r, map, pose.u + 13 * du, pose.v + 13 * dv, biting ? 22.0f : 30.0f);
    const ImVec2 d{T.x - H.x, T.y - H.y};
    // The length is clamped to 0.001 so the division cannot be by zero when the hand and the tip
    // coincide.
    const ImVec2 e = scale(d, 1 / std::max(std::hypot(d.x, d.y), 0.001f));

    // The rod starts 3·z behind the hand as the butt. It then curves to the tip, sagging 2·z at
    // rest or 5·z during a bite.
    dl->PathLineTo(add(H, scale(e, -3 * z)));
    dl->PathLineTo(H);
    dl->PathBezierQuadraticCurveTo({(H.x + T.x) / 2, (H.y + T.y) / 2 + (biting ? 5.0f : 2.0f) * z}, T, 12);
    dl->PathStroke(rgba(90, 58, 34), 0, std::max(1.1f * z, 1.5f));

    // The reel sits 2.2·z up the rod from the hand, drawn as a dark body with a light centre.
    const ImVec2 R = add(H, scale(e, 2.2f * z));
    dl->AddRectFilled({R.x - 1.2f * z, R.y - 0.2f * z}, {R.x + 1.2f * z, R.y + 1.8f * z}, rgba(58, 63, 70));
    dl->AddRectFilled({R.x - 0.4f * z, R.y + 0.4f * z}, {R.x + 0.4f * z, R.y + 1.2f * z}, rgba(201, 206, 210));

    const ui::Colour line = rgba(244, 246, 248, 204);
    const float thick = std::max(0.35f * z, 1.0f);
    // During a bite the line runs straight and taut. At rest it sags 3·z below the lower of the
    // tip and the bobber.
    if (biting) {
        dl->AddLine(T, bob, line, thick);
    } else {
        dl->PathLineTo(T);
        dl->PathBezierQuadraticCurveTo({(bob.x + T.x) / 2, std::max(T.y, bob.y) + 3 * z}, bob, 12);
        dl->PathStroke(line, 0, thick);
    }
}

void drawFisher(ImDrawList* dl, render::Renderer& r, world::Map* map, int32_t id, const Fisher& f,
                double t, double s) {
    const float z = static_cast<float>(r.zoom);
    // A bite only shows while the server time s lies inside the reported window. Outside it the
    // bite flag alone changes nothing.
    const bool biting = f.bite && f.biteAt <= s && s <= f.biteUntil;
    const ImVec2 centre = screen(r, map, f.bobberU, f.bobberV, 0);
    const int n = biting ? 3 : 2;
    const double k = biting ? 1.8 : 0.5;
    const float a = biting ? 11.0f : 7.0f, b = biting ? 5.5f : 3.5f;
    for (int i = 0; i < n; ++i) {
        // Each ring is offset by i/n of a cycle and advances k cycles per second. It grows from
        // (2, 1)·z to (a+2, b+1)·z while fading. At rest, with n = 2 and k = 0.5, a ring completes
        // every 2 s.
        const float ring = static_cast<float>(std::fmod(static_cast<double>(i) / n + k * t, 1.0));
        const float alpha = (1 - ring) * 255 * (biting ? 0.75f : 0.45f);
        dl->AddEllipse(centre, {(a * ring + 2) * z, (b * ring + 1) * z},
                       rgba(235, 245, 250, std::clamp(static_cast<int>(alpha), 0, 255)), 0, 20,
                       std::max(0.5f * z, 1.0f));
    }
    // During a bite the bobber jitters quickly around −1.4, sitting under the surface. At rest it
    // bobs slowly, with its phase offset by the citizen id so neighbours don't move in step.
    const double height = biting ? std::sin(22 * t) * 0.5 - 1.4 : std::sin(id + 2.2 * t) * 0.5;
    const ImVec2 B = screen(r, map, f.bobberU, f.bobberV, static_cast<float>(height));
    drawLine(dl, r, map, id, biting, B, s);

    const float radius = 1.9f * z;
    constexpr float pi = std::numbers::pi_v<float>;
    // With y pointing down, the 0..π arc is the lower half. The white underside is therefore
    // hidden during a bite, leaving only the red top and its highlight.
    if (!biting) {
        dl->PathArcTo(B, radius, 0, pi, 10);
        dl->PathFillConvex(rgba(244, 246, 248));
    }
    dl->PathArcTo(B, radius, pi, 2 * pi, 10);
    dl->PathFillConvex(rgba(224, 52, 43));
    dl->AddRectFilled({B.x - 0.9f * z, B.y - 1.3f * z}, {B.x - 0.2f * z, B.y - 0.6f * z},
                      rgba(255, 255, 255, 179));
}

void drawCatch(ImDrawList* dl, render::Renderer& r, world::Map* map, const Catch& c, double now,
               double s) {
    const float z = static_cast<float>(r.zoom);
    const double a = now - c.start;
    float tu = c.fromU, tv = c.fromV;
    // The catch flies toward the fisher's current position. Without a person the target stays at
    // the start point, so the fish rises in place.
    if (world::Person* p = person(c.id)) {
        const world::Pos pose = p->posAt(s);
        tu = pose.u;
        tv = pose.v;
    }
    // Travel takes 800 ms. Height is sin(πl)·22 + 4 + 26l: 4 at l = 0, 39 at l = 0.5 and 30 at l =
    // 1. After that the fish hovers, bobbing ±1.2 around 30.
    const float l = static_cast<float>(std::min(a / 800, 1.0));
    const float u = c.fromU + (tu - c.fromU) * l, v = c.fromV + (tv - c.fromV) * l;
    const float h = l < 1 ? std::sin(std::numbers::pi_v<float> * l) * 22 + 4 + 26 * l
                          : static_cast<float>(std::sin(a / 160) * 1.2 + 30);
    const ImVec2 P = screen(r, map, u, v, h);
    // Opacity stays at 1 until the last 400 ms, then falls linearly. For example, at age 1900 ms
    // it is 0.5, and at 2100 ms it is 0.
    const float q = static_cast<float>(std::min((kCatchMs - a) / 400, 1.0));
    const float g = 16 * z;
    const json::Value* def = findFish(c.fish);
    // A rare fish gets an additive golden glow. Normal blending is restored before the icon is
    // drawn.
    if (def && def->get("rare").flag()) {
        plat::setBlend(dl, plat::BlendAdditive);
        ui::sprite(dl, r.glowTex(255, 220, 90), 0, 0, 128, 128, {P.x - g, P.y - g, P.x + g, P.y + g},
                   ui::fade(ui::white, 0.8f * q));
        plat::setBlend(dl, plat::BlendNormal);
    }
    bag::drawIcon(dl, "fish:" + c.fish, {P.x - g / 2, P.y - g / 2, P.x + g / 2, P.y + g / 2});
    if (l < 1) {
        // While the fish is in flight, three droplets trail behind it. Each sits 4% more of the
        // path back and 4 units lower than the one before.
        for (int i = 0; i < 3; ++i) {
            const float k = 0.04f * static_cast<float>(i);
            const ImVec2 D = screen(r, map, u - (tu - c.fromU) * k, v - (tv - c.fromV) * k,
                                    h - 4 - 4 * static_cast<float>(i));
            dl->AddRectFilled({D.x - 0.5f * z, D.y}, {D.x + 0.5f * z, D.y + z},
                              rgba(190, 228, 245, std::clamp(static_cast<int>(q * 217), 0, 255)));
        }
    }
    // Requests further frames so the animation keeps running.
    ui::wake();
}

}  // namespace

const avatar::HandPoints& handPoints(const data::Look& look) {
    // The cache is cleared once it holds more than 64 entries, so a returned reference is only
    // valid until a later call triggers a clear.
    static std::map<std::string, avatar::HandPoints> cache;
    const std::string key = data::lookKey(look);
    if (auto found = cache.find(key); found != cache.end()) return found->second;
    if (cache.size() > 64) cache.clear();  // bounded: a crowd of looks starts the cache anew
    return cache.emplace(key, avatar::handPoints(look)).first->second;
}

void pruneCatches(double now) {
    // Runs before catches are drawn in draw, so an expired catch never renders with a negative
    // fade.
    std::erase_if(catches(), [now](const Catch& c) { return now - c.start >= kCatchMs; });
}

void draw(ImDrawList* dl, render::Renderer& r, render::Scene& scene) {
    world::Map* map = scene.map;
    if (!map || (fishers().empty() && catches().empty())) return;
    ui::pixelated(dl, false);
    // t is in seconds and drives the ripple and bob phases. s is server time and drives bite
    // windows and poses. The frame clock in ms ages the catches.
    const double t = scene.frameClock / 1000, s = scene.now;
    for (const auto& [id, f] : fishers()) drawFisher(dl, r, map, id, f, t, s);
    const double now = scene.frameClock;
    pruneCatches(now);
    for (const Catch& c : catches()) drawCatch(dl, r, map, c, now, s);
    // Frames keep coming while any line is out, so the ripples keep moving even with no catches.
    if (!fishers().empty()) ui::wake();
}

}  // namespace game::fishing
