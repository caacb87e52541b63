// The ground marks pass and the effects pass of the gear hook: marks fading on the ground,
// throws flying from the thrower to where the server says they land, their splash and the
// mark they leave, bubbles drifting up and confetti bursting and settling.
#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "game/core/helpers.h"
#include "game/gear/gear.h"
#include "world/person.h"

namespace game::gear {

namespace {

constexpr float kPi = 3.14159f;

// Truncates toward zero after clamping, so 300 gives 255, -5 gives 0 and 127.9 gives 127.
int alphaOf(double a) { return int(std::clamp(a, 0.0, 255.0)); }

void square(ImDrawList* dl, float l, float t, float w, float h, uint32_t col) {
    dl->AddRectFilled({l, t}, {l + w, t + h}, col);
}

// Bubbles and confetti both run on elapsed time since t0; bubbles return early and never set
// landed, so only confetti leaves a ground mark.
void party(ImDrawList* dl, const View& v, Effect& e, float su, float sv, float H) {
    const double el = v.T - e.t0;
    const float dx = e.dir[0], dy = e.dir[1], z = v.z;
    if (e.item == "bubbles") {
        // Bubble i starts 0.06 of the 1800 ms cycle after the previous one and shows while k is in
        // [0, 1]; bubble 11 appears at about 1188 ms and is gone at about 2988 ms.
        const double tau = el / 1800;
        for (int i = 0; i < 12; ++i) {
            const float k = float(tau - 0.06 * i);
            if (k < 0 || k > 1) continue;
            // w wobbles the bubble sideways along the perpendicular (dy, -dx) while k carries it
            // 30 units along dir and 26 units up.
            const float w = std::sin((6 * k + float(i)) * 2) * 3;
            const auto p = v.screen(su + 30 * k * dx + w * dy, sv + 30 * k * dy - w * dx,
                                    float(i % 3) * 3 + 26 * k + H);
            dl->AddCircle({p[0], p[1]}, (float(i % 3) * 0.5f + 1.2f) * z,
                          packed(i % 2 == 0 ? 0xFFD2F0 : 0xC8EBFF, alphaOf((1 - 0.8 * k) * 230)), 10,
                          std::max(0.4f * z, 1.0f));
        }
        return;
    }
    // Confetti settles once, 1300 ms in, as a mark 18 units ahead of the thrower; landed keeps
    // later frames from adding another.
    if (!e.landed && el > 1300) {
        e.landed = true;
        groundMarks.push_back({su + 18 * dx, sv + 18 * dy, "confetti", "", v.T, v.T + 30000, e.seed});
        // Confetti lies for 30 s: a flood of parties keeps the latest kMaxConfettiMarks.
        const auto confetti = [](const auto& m) { return m.kind == "confetti"; };
        if (size_t(std::count_if(groundMarks.begin(), groundMarks.end(), confetti)) > kMaxConfettiMarks)
            groundMarks.erase(std::find_if(groundMarks.begin(), groundMarks.end(), confetti));
    }
    // J runs 0 to 1 over 1500 ms. g eases out, so J = 0.5 gives 0.75 of the distance. L peaks at J
    // = 0.3125 and is back to 0 by J = 0.625. The alpha f holds at 255 until J = 0.8, then falls
    // to 0, so J = 0.9 gives 127.
    const float J = float(std::min(el / 1500, 1.0));
    const float g = 1 - (1 - J) * (1 - J);
    const float L = std::sin(std::min(1.6f * J, 1.0f) * kPi);
    const int f = alphaOf(std::max(1 - 5 * std::max(J - 0.8f, 0.0f), 0.0f) * 255);
    // The spread is drawn once from the seed and stored on the effect, so each piece keeps the
    // same sideways offset and speed every frame.
    if (!e.scattered) {
        for (int i = 0; i < 36; ++i) {
            e.aside[size_t(i)] = float(hash(e.seed + float(i)) - 0.5) * 1.4f;
            e.speed[size_t(i)] = float(hash(2.3f * float(i) + e.seed)) * 0.7f + 0.6f;
        }
        e.scattered = true;
    }
    for (int i = 0; i < 36; ++i) {
        const float a = e.aside[size_t(i)], m = e.speed[size_t(i)];
        const float h = std::max(L * 24 * m + H - 18 * J, 0.0f);
        const float dist = g * 34 * m;
        // dist moves a piece along dir, and a times dist moves it sideways along (-dy, dx); the
        // height never goes below the ground.
        const auto p = v.screen(su + (dx - dy * a) * dist, sv + (dx * a + dy) * dist, h);
        const bool even = i % 2 == 0;
        // Even pieces are drawn tall and odd ones wide, snapped to whole pixels.
        square(dl, std::round(p[0]), std::round(p[1]), even ? std::ceil(z) : std::ceil(1.4f * z),
               even ? std::ceil(1.4f * z) : std::ceil(0.8f * z), packed(confettiColour(i), f));
    }
}

void flight(ImDrawList* dl, const View& v, const Effect& e, double R, float su, float sv, float H,
            bool arc) {
    const float z = v.z;
    const float r = float(R);
    if (e.item == "squirt") {
        // Seven droplets each trail 0.07 of the path behind the head, held at the thrower; they
        // sink from H to 6 units at the target.
        for (int i = 0; i < 7; ++i) {
            const float m = std::max(r - 0.07f * float(i), 0.0f);
            const auto p = v.screen(su + (e.to[0] - su) * m, sv + (e.to[1] - sv) * m, (1 - m) * H + 6 * m);
            const float side = std::ceil(1.4f * z);
            square(dl, std::round(p[0] - 0.7f * z), std::round(p[1] - 0.7f * z), side, side, packed(0x96D2FF, 230));
        }
        return;
    }
    const float pu = su + (e.to[0] - su) * r, pv = sv + (e.to[1] - sv) * r;
    const uint32_t K = e.item == "waterballoon" ? 0x5FB4FF
                       : e.item == "snowball"   ? 0xF6F9FC
                                                : colour(e.colour, 0xFF6FB5);
    // The ball travels the straight ground line; only its height follows throwHeight, and a faint
    // shadow stays on the ground beneath it.
    const auto p = v.screen(pu, pv, throwHeight(R, H, arc));
    dl->AddCircleFilled({p[0], p[1]}, (e.item == "paintball" ? 1.3f : 2.1f) * z, packed(K, 255), 12);
    const auto ground = v.screen(pu, pv, 0);
    dl->AddEllipseFilled({ground[0], ground[1]}, {2 * z, z}, packed(0x000000, 46), 0, 12);
}

void arrived(ImDrawList* dl, const View& v, Effect& e, const std::string& mark) {
    // The mark is timed from the scheduled arrival t0 + ms, not from the frame that noticed it;
    // past kMaxGroundMarks the oldest mark goes.
    if (!e.landed) {
        e.landed = true;
        const double from = e.t0 + e.ms;
        groundMarks.push_back({e.to[0], e.to[1], mark, e.colour, from, from + markMs(mark), e.seed});
        if (groundMarks.size() > kMaxGroundMarks) groundMarks.erase(groundMarks.begin());
    }
    // The splash spreads for 500 ms. At b = 0.5 the ring is 7.5z wide and 3.75z tall, lifted 2z,
    // with alpha 127.
    const double b = std::min((v.T - e.t0 - e.ms) / 500, 1.0);
    const auto c = v.screen(e.to[0], e.to[1], 2);
    const uint32_t K = mark == "wet" ? 0xBFE2FF : mark == "snow" ? 0xFFFFFF : colour(e.colour, 0xFF6FB5);
    const uint32_t col = packed(K, alphaOf((1 - b) * 255));
    const float z = v.z, side = std::ceil(1.4f * z);
    for (int i = 0; i < 8; ++i) {
        // Eight pieces sit an eighth of a turn apart, turned by the seed.
        const double a = i * 0.125 * 6.28 + e.seed;
        square(dl, std::round(c[0] + float(std::cos(a) * (9 * b + 3)) * z),
               std::round(c[1] + float(std::sin(a) * (4.5 * b + 1.5)) * z - 4 * float(b) * z), side, side, col);
    }
}

}  // namespace

double markMs(const std::string& mark) {
    // "splat" lasts 60 s, "snow" 20 s, and any other mark, "wet" or an empty name included, 8 s.
    return mark == "splat" ? 60000 : mark == "snow" ? 20000 : 8000;
}

float throwHeight(double R, float H, bool arc) {
    const float r = float(R);
    // With H = 18 at r = 0.5, an arc gives 9 + 26 = 35 and a flat throw gives 9 + 3 = 12.
    return arc ? (1 - r) * H + std::sin(kPi * r) * 26 : (1 - r) * H + 6 * r;
}

void drawGround(ImDrawList* dl, const View& v) {
    std::erase_if(groundMarks, [&](const GroundMark& m) { return v.T >= m.until; });
    const float z = v.z;
    for (const GroundMark& m : groundMarks) {
        // Marks whose from lies ahead wait unseen.
        if (v.T < m.from) continue;
        // Full alpha until the last 4 s, then linear: with 2000 ms left it is 127.
        const int a = alphaOf(std::min((m.until - v.T) / 4000, 1.0) * 255);
        const auto c = v.screen(m.x, m.y, 0);
        if (m.kind == "confetti") {
            for (int i = 0; i < 14; ++i) {
                // The 14 pieces are placed from the seed, so they lie still frame to frame.
                const float l = std::round(float(hash(m.seed + float(i)) - 0.5) * 26 * z + c[0]);
                const float t = std::round(float(hash(3.1f * float(i) + m.seed) - 0.5) * 13 * z + c[1]);
                square(dl, l, t, std::ceil(z), std::ceil(z), packed(confettiColour(i), a));
            }
        } else if (m.kind == "wet") {
            // Wet patches are drawn at 115/255 of the fading alpha.
            dl->AddEllipseFilled({c[0], c[1]}, {7 * z, 3.5f * z}, packed(0x5A8CBE, a * 115 / 255), 0, 16);
        } else {
            const uint32_t K = m.kind == "snow" ? 0xF6F9FC : colour(m.colour, 0xFF6FB5);
            dl->AddEllipseFilled({c[0], c[1]}, {3.4f * z, 1.7f * z}, packed(K, a), 0, 16);
        }
    }
}

void drawEffects(ImDrawList* dl, const View& v) {
    // An effect is kept 1400 ms past its arrival time, long enough for the 500 ms splash.
    std::erase_if(effects, [&](const Effect& e) { return v.T >= e.t0 + e.ms + 1400; });
    // Landings append ground marks; indices stay valid because effects are not touched here.
    for (Effect& e : effects) {
        // R is the fraction of the flight done; below 0 the throw has not begun.
        const double R = (v.T - e.t0) / e.ms;
        if (R < 0) continue;
        const json::Value* it = item(e.item);
        const std::string mark = it ? it->get("mark").str() : "";
        const bool arc = it && it->get("arc").flag(false);
        float su = e.from[0], sv = e.from[1], sh = 0;
        // A thrower found by id throws from where they stand now; otherwise the stored start is
        // used.
        if (world::Person* p = person(e.id)) {
            const world::Pos pose = p->posAt(v.T);
            su = pose.u;
            sv = pose.v;
            sh = pose.height;
        }
        const float H = sh + 18;
        // A party ignores R; other throws fly while R < 1 and splash after.
        if (e.kind == "party")
            party(dl, v, e, su, sv, H);
        else if (R < 1)
            flight(dl, v, e, R, su, sv, H, arc);
        else
            arrived(dl, v, e, mark);
    }
}

}  // namespace game::gear
