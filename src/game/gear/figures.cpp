// The figures pass of the gear hook: the item each figure holds, drawn in art pixels at its
// hand; a lit flashlight's beam and a glowstick's glow, brighter in the dark; and the mark a
// throw left on a figure, fading out over its last three seconds.
#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "game/gear/gear.h"
#include "world/person.h"

namespace game::gear {

namespace {

std::map<std::string, avatar::HandPoints>& handCache() {
    // A function-local static, created on first use and kept for the whole program run.
    static std::map<std::string, avatar::HandPoints> cache;
    return cache;
}

// Clamps to 0–255 and truncates any fractional part.
int alphaOf(double a) { return int(std::clamp(a, 0.0, 255.0)); }

void beam(ImDrawList* dl, const View& v, const world::Pos& pose, const Facing& f, float px, float py) {
    // The beam ends at a spot 64 map units ahead along the facing. Its far corners lie 20 units
    // either side of that spot, along the perpendicular (−dv, du).
    const float gu = pose.u + 64 * f.du, gv = pose.v + 64 * f.dv;
    const auto g = v.screen(gu, gv, 0);
    const auto a = v.screen(gu - 20 * f.dv, gv + 20 * f.du, 0);
    const auto b = v.screen(gu + 20 * f.dv, gv - 20 * f.du, 0);
    // The beam's strength grows with darkness: q is about 31 at D=0 and 158 at D=1. The triangle
    // takes 0.6 of q and the end spot takes 0.5 of q.
    const double q = (0.5 * v.D + 0.12) * 255;
    dl->AddTriangleFilled({px, py}, {a[0], a[1]}, {b[0], b[1]}, packed(0xFFF0BE, alphaOf(0.6 * q)));
    dl->AddEllipseFilled({g[0], g[1]}, {22 * v.z, 11 * v.z}, packed(0xFFF0BE, alphaOf(0.5 * q)), 0, 24);
}

void glow(ImDrawList* dl, const View& v, const world::Person& p, float px, float py) {
    // The glow is centred 2 zoomed pixels above the hand, with radius (6D+10) before zoom. Its
    // alpha runs from about 38 in daylight to 127 in full dark, and its colour is the hand colour,
    // falling back to green.
    dl->AddCircleFilled({px, py - 2 * v.z}, (6 * v.D + 10) * v.z,
                        packed(colour(p.handColour, 0x5FE36B), alphaOf((0.35 * v.D + 0.15) * 255)), 20);
}

void markOnFigure(ImDrawList* dl, const View& v, const world::Person& p, const std::string& facing,
                  float fx, float fy) {
    // Opacity is the share of the last 3000 ms still left, capped at 1, times the figure's alpha.
    // For example, 1500 ms left on a fully opaque figure gives 0.5.
    const double o = std::min((p.markUntil - v.T) / 3000, 1.0) * p.alpha;
    const float z = v.z;
    // The mark sits 48 zoomed pixels above the feet, shifted 3 pixels by the facing: right for
    // "dl", left for "dr", centred otherwise.
    const float k = facing == "dl" ? 3.0f : facing == "dr" ? -3.0f : 0.0f;
    const float mx = fx + k * z, my = fy - 48 * z;
    if (p.mark == "wet") {
        for (int i = 0; i < 5; ++i) {
            // Five drops spaced 5 pixels apart each fall from 56 to 6 pixels above the feet every
            // 700 ms of frame clock. Each drop is a fifth of a cycle behind the one before it.
            const double ph = std::fmod(v.C / 700 + i / 5.0, 1.0);
            const float l = std::round(fx + 5.0f * float(i - 2) * z);
            const float t = std::round(fy - float(56 - 50 * ph) * z);
            dl->AddRectFilled({l, t}, {l + std::ceil(z), t + std::ceil(1.6f * z)}, packed(0x78BEFF, alphaOf(216 * o)));
        }
        dl->AddRectFilled({mx - 6 * z, my - 4 * z}, {mx + 6 * z, my + 6 * z}, packed(0x96CDFF, alphaOf(90 * o)));
        return;
    }
    // A snow mark is always white; any other mark uses its colour, falling back to pink.
    const uint32_t K = p.mark == "snow" ? 0xF6F9FC : colour(p.markColour, 0xFF6FB5);
    const uint32_t col = packed(K, alphaOf(255 * o));
    dl->AddEllipseFilled({mx, my}, {3.6f * z, 3 * z}, col, 0, 16);
    // Four specks around the blot at angles of 0.6, 2.3, 4.0 and 5.7 radians.
    for (int i = 0; i < 4; ++i) {
        const double a = 1.7 * i + 0.6;
        const float l = std::round(mx + float(std::cos(a)) * 4.4f * z);
        const float t = std::round(my + float(std::sin(a)) * 3.6f * z);
        const float side = std::ceil(1.4f * z);
        dl->AddRectFilled({l, t}, {l + side, t + side}, col);
    }
}

}  // namespace

Facing facingVectors(const std::string& f) {
    Facing out;
    // sx and sy tilt the held item along the screen diagonal of the facing. du and dv give a unit
    // step in map units; an unknown facing leaves both at 0.
    out.sx = (f == "dr" || f == "ur") ? 1.0f : -1.0f;
    out.sy = (f == "dr" || f == "dl") ? 0.5f : -0.5f;
    if (f == "dr") out.du = 1;
    else if (f == "ul") out.du = -1;
    else if (f == "dl") out.dv = 1;
    else if (f == "ur") out.dv = -1;
    return out;
}

const avatar::HandPoints& handPoints(const data::Look& look) {
    auto& cache = handCache();
    const std::string key = data::lookKey(look);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    // On a miss with more than 64 entries, the whole cache is dropped before inserting, so it
    // never holds more than 65. A reference returned earlier is invalid after such a drop.
    if (cache.size() > 64) cache.clear();
    return cache.emplace(key, avatar::handPoints(look)).first->second;
}

size_t handPointsCached() { return handCache().size(); }

void drawHeld(ImDrawList* dl, const std::string& item, const std::string& colourName, float x,
              float y, float sx, float sy, float s, double clock, float alpha) {
    const uint32_t C1 = colour(colourName, 0xFFFFFF);
    const int A = int(std::clamp(alpha, 0.0f, 1.0f) * 255);
    auto px = [&](float a, float b, float w, float h, uint32_t rgb) {
        artRect(dl, x, y, s, a, b, w, h, packed(rgb, A));
    };
    if (item == "flashlight") {
        // Five squares along the diagonal: dark for positions −1 and 0, yellow from 1 to 3. A
        // bigger head follows at 4 and a pale lens at 4.6.
        for (int i = -1; i <= 3; ++i) px(i * sx - 1.1f, i * sy - 1.1f, 2.2f, 2.2f, i <= 0 ? 0x3B4048 : 0xF2B82E);
        px(4 * sx - 1.4f, 4 * sy - 1.4f, 2.8f, 2.8f, 0xF2B82E);
        px(4.6f * sx - 0.8f, 4.6f * sy - 0.8f, 1.6f, 1.6f, 0xFFF8D0);
    } else if (item == "glowstick") {
        for (int k : {1, 0, -1, -2, -3, -4}) px(-0.7f, float(k), 1.4f, 1.2f, C1);
        px(-0.3f, -4, 0.6f, 0.6f, 0xFFFFFF);
    } else if (item == "balloon") {
        // The balloon sways up to 1.2 art pixels either side, with a period of about 3770 ms of
        // frame clock. The string runs 17 art pixels up and is never thinner than one pixel.
        const float w = float(std::sin(clock / 600)) * 1.2f;
        dl->AddBezierQuadratic({x, y}, {x + 2 * s, y - 9 * s}, {x + w * s, y - 17 * s},
                               packed(0xF0F0F0, int(216 * std::clamp(alpha, 0.0f, 1.0f))),
                               std::max(0.4f * s, 1.0f), 10);
        dl->AddEllipseFilled({x + w * s, y - 21 * s}, {3.4f * s, 4.2f * s}, packed(C1, A), 0, 20);
        px(w - 1.6f, -23.4f, 1, 1.4f, 0xFFFFFF);
        px(w - 0.5f, -17, 1, 1, C1);
    } else if (item == "bubbles") {
        for (int i = 0; i <= 3; ++i) px(i * sx - 0.5f, i * sy - 0.5f, 1, 1, 0xE86FB0);
        dl->AddCircle({x + 5.2f * sx * s, y + (5.2f * sy - 0.6f) * s}, 1.6f * s, packed(0xE86FB0, A), 12,
                      std::max(0.6f * s, 1.0f));
    } else if (item == "confetti") {
        for (int i = 0; i <= 3; ++i) {
            const float m = 0.5f * i + 1.6f;
            px(i * sx - m / 2, i * sy - m / 2, m, m, i % 2 == 0 ? 0xE2337A : 0xFFD23A);
        }
    } else if (item == "squirt") {
        for (int i = -1; i <= 3; ++i) px(i * sx - 1.2f, i * sy - 1.2f, 2.4f, 2.4f, 0xFF8A2A);
        px(sx - 1.2f, sy - 3.3f, 2.4f, 2.2f, 0x3A8FE8);
        px(4.3f * sx - 0.6f, 4.3f * sy - 0.6f, 1.2f, 1.2f, 0xFFD23A);
        px(-0.6f, 0.8f, 1.4f, 2.2f, 0xFF8A2A);
    } else if (item == "waterballoon") {
        dl->AddEllipseFilled({x + 1.5f * sx * s, y + (1.5f * sy - 1) * s}, {2.2f * s, 2.6f * s},
                             packed(0x5FB4FF, A), 0, 16);
    } else if (item == "paintball") {
        for (int i = -1; i <= 4; ++i) px(i * sx - 1.2f, i * sy - 1.1f, 2.4f, 2.2f, 0x5B3FB0);
        px(sx - 1.3f, sy - 3.6f, 2.6f, 2.4f, C1);
        px(5 * sx - 0.7f, 5 * sy - 0.7f, 1.4f, 1.4f, 0x2A2238);
        px(-0.6f, 0.8f, 1.4f, 2.4f, 0x5B3FB0);
    } else if (item == "snowball") {
        dl->AddCircleFilled({x + 1.2f * sx * s, y + (1.2f * sy - 0.8f) * s}, 1.9f * s, packed(0xF6F9FC, A), 12);
    }
}

void drawFigures(ImDrawList* dl, const View& v, const std::vector<world::Person*>& people) {
    for (world::Person* p : people) {
        if (!p) continue;
        // A mark shows only between markAt and markUntil on the server clock.
        const bool markOn = !p->mark.empty() && p->markAt <= v.T && v.T <= p->markUntil;
        if (p->handItem.empty() && !markOn) continue;
        const world::Pos pose = p->posAt(v.T);
        // Seated and posed figures get no item and no mark.
        if (pose.seated || pose.posed) continue;
        const std::string& F = pose.facing.empty() ? p->facing : pose.facing;
        const auto feet = v.screen(pose.u, pose.v, pose.height);
        const Facing f = facingVectors(F);
        if (!p->handItem.empty()) {
            // The look's hold point for the facing is added in unzoomed screen pixels, then the
            // result is zoomed and offset the same way View::screen does it.
            const avatar::Point hold = handPoints(p->look).hold[size_t(avatar::facingIndex(F))];
            const auto [X, Y] = world::toScreen(v.map, pose.u, pose.v, pose.height);
            const float px = v.z * (X + float(hold.x)) + v.ox, py = v.z * (Y + float(hold.y)) + v.oy;
            // Held items are hidden when the figure faces away ("ul" or "ur"), except the balloon.
            // The beam and the glow are still drawn. The balloon uses the plain zoom, and other
            // items 1.5 times the zoom.
            if ((F != "ul" && F != "ur") || p->handItem == "balloon")
                drawHeld(dl, p->handItem, p->handColour, px, py, f.sx, f.sy,
                         p->handItem == "balloon" ? v.z : 1.5f * v.z, v.C, p->alpha);
            if (p->handItem == "flashlight" && p->handLit)
                beam(dl, v, pose, f, px, py);
            else if (p->handItem == "glowstick")
                glow(dl, v, *p, px, py);
        }
        if (markOn) markOnFigure(dl, v, *p, F, feet[0], feet[1]);
    }
}

}  // namespace game::gear
