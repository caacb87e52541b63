// Pinball's table drawn in local coordinates (0,0)-(w,h): a table position in hundredths of a
// table unit lands at hundredths / 100 x u, with u = w / 100.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "game/arcade/games.h"
#include "game/arcade/kit.h"
#include "game/arcade/screen.h"

namespace game::arcade {

namespace {

// An opaque colour from 0xRRGGBB.
uint32_t rgb(uint32_t c) { return withAlpha(c, 1); }
// Whether x's integer part is odd, for blinking on alternate periods.
bool odd(double x) { return int64_t(std::floor(x)) % 2 != 0; }


// A line with round ends, thick t, discs of radius r at both ends.
void capsule(ImDrawList* dl, ImVec2 a, ImVec2 b, float t, float r, uint32_t col) {
    dl->AddLine(a, b, col, t);
    dl->AddCircleFilled(a, r, col);
    dl->AddCircleFilled(b, r, col);
}

}  // namespace

void drawPinball(ImDrawList* dl, float w, float h, const sim::Pinball& g, double nowMs,
                 double pressMs) {
    // The table is 100 units wide. Through P, the bumper at (3400, 4000) lands at (34u, 40u), and
    // the plunger at (9200, 15200) lands at (92u, 152u).
    const float u = w / 100;
    // A table position in hundredths, as the simulation keeps its pieces.
    auto P = [&](int64_t x, int64_t y) { return ImVec2(float(x) / 100 * u, float(y) / 100 * u); };
    auto U = [&](float x, float y) { return ImVec2(x * u, y * u); };
    const int64_t t = g.ticks;

    // A two-band gradient, with the break at 55 % of the height.
    dl->AddRectFilledMultiColor(ImVec2(0, 0), ImVec2(w, 0.55f * h), rgb(0x2B2452), rgb(0x2B2452),
                                rgb(0x1C2A5A), rgb(0x1C2A5A));
    dl->AddRectFilledMultiColor(ImVec2(0, 0.55f * h), ImVec2(w, h), rgb(0x1C2A5A), rgb(0x1C2A5A),
                                rgb(0x14182E), rgb(0x14182E));

    dl->AddCircleFilled(U(46, 52), 24 * u, withAlpha(0x5FE8FF, 0.07f));
    const uint32_t decal = withAlpha(0xF4F1EA, 0.16f);
    screenText(dl, 6 * u, 46 * u, 84 * u, decal, "TAMBER", 0, true);
    screenText(dl, 6 * u, 46 * u, 91 * u, decal, "CITY", 0, true);

    for (const ImVec2 a : {ImVec2(8, 104), ImVec2(84, 104), ImVec2(92, 120), ImVec2(92, 100)})
        dl->AddTriangleFilled(U(a.x - 1.6f, a.y), U(a.x + 1.6f, a.y), U(a.x, a.y - 3),
                              withAlpha(0xF2E45A, 0.35f));

    const bool slingLit[2] = {t - g.leftSlingAt < 8, t - g.rightSlingAt < 8};
    // Drawn in table units over kSlingFaces: (12, 98) to (24, 120) is the left face from (1200,
    // 9800) to (2400, 12000). Each triangle shows white for 8 ticks after its kick.
    dl->AddTriangleFilled(U(12, 98), U(24, 120), U(12, 112), rgb(slingLit[0] ? 0xFFFFFF : 0xFF5FB0));
    dl->AddTriangleFilled(U(80, 98), U(68, 120), U(80, 112), rgb(slingLit[1] ? 0xFFFFFF : 0xFF5FB0));

    for (const sim::Segment& s : sim::kPinballWalls)
        capsule(dl, P(s.ax, s.ay), P(s.bx, s.by), 1.3f * u, 0.65f * u, rgb(0xCFD8D2));
    if (g.leftTheLane) {
        const sim::Segment& s = sim::kPinballLaneGate;
        capsule(dl, P(s.ax, s.ay), P(s.bx, s.by), 1.3f * u, 0.65f * u, rgb(0xF2E45A));
    }

    // For 40 ticks after all three lanes are completed, the lights blink, switching every 5 ticks.
    const bool blink = t - g.lanesDoneAt < 40 && odd(double(t) / 5);
    for (int i = 0; i < 3; ++i) {
        const bool lit = g.lanes[size_t(i)] != 0 || blink;
        // The lane lights sit at y 1700, below the band where the simulation takes a lane.
        dl->AddCircleFilled(P(sim::kPinballLaneX[i], 1700), 1.8f * u, rgb(lit ? 0xF2E45A : 0x4A4630));
    }
    const std::string mult = "x" + std::to_string(g.multiplier);
    // The multiplier is dim at x1 and green once it has been raised.
    screenText(dl, 3.4f * u, 46 * u, 23 * u,
               g.multiplier <= 1 ? withAlpha(0xF4F1EA, 0.35f) : rgb(0x5FFFA8), mult, 0, true);

    for (int i = 0; i < 3; ++i) {
        const sim::Segment& s = sim::kPinballTargets[i];
        const ImVec2 a = P(s.ax, s.ay), b = P(s.bx, s.by);
        // A target that is up is drawn as a yellow bar with a red middle stripe (35 % to 65 % of
        // its height). A target that is down is a faint narrow bar.
        if (g.targets[size_t(i)] == 0) {
            fillRect(dl, a.x - 0.9f * u, a.y, 1.8f * u, b.y - a.y, rgb(0xF2E45A));
            fillRect(dl, a.x - 0.9f * u, a.y + 0.35f * (b.y - a.y), 1.8f * u, 0.3f * (b.y - a.y),
                     rgb(0xC0392B));
        } else {
            fillRect(dl, a.x - 0.6f * u, a.y, 1.2f * u, b.y - a.y, withAlpha(0xF2E45A, 0.18f));
        }
    }

    for (int i = 0; i < 3; ++i) {
        const bool hit = t - g.bumperAt[size_t(i)] < 8;
        const ImVec2 c = P(sim::kPinballBumperX[i], sim::kPinballBumperY[i]);
        dl->AddCircleFilled(c, 6 * u, rgb(hit ? 0xFFFFFF : 0x5FE8FF));
        dl->AddCircleFilled(c, 4.08f * u, rgb(hit ? 0xF2E45A : 0x2F5FA8));
        dl->AddCircleFilled(c, 1.8f * u, rgb(0xF4F1EA));
    }

    const int64_t angles[2] = {g.leftAngle, g.rightAngle};
    for (int i = 0; i < 2; ++i) {
        // Clamped so the tip index stays between 0 and 6, whatever angle the game holds.
        const sim::TipOffset& tip = sim::kFlipperTips[std::clamp<int64_t>(angles[i], 0, 6)];
        const int64_t px = sim::kPinballPivotX[i], py = sim::kPinballPivotY;
        const ImVec2 a = P(px, py);
        const ImVec2 b = P(px + (i == 0 ? tip.x : -tip.x), py + tip.y);
        capsule(dl, a, b, 2.88f * u, 1.44f * u, rgb(0xF4F1EA));
        capsule(dl, a, b, 1.32f * u, 0.66f * u, rgb(0xC0392B));
    }

    // The plunger's pull, from 0 to 1 over 1200 ms of holding; a negative pressMs means no press.
    // At 600 ms q is 0.5, which lowers the rod by 2u and shows a 15u meter.
    const float q = pressMs >= 0 ? float(std::clamp((nowMs - pressMs) / 1200, 0.0, 1.0)) : 0.0f;
    fillRect(dl, 90.4f * u, (154.4f + 4 * q) * u, 3.2f * u, 5 * u, rgb(0x9AA2A6));
    fillRect(dl, 89.6f * u, (159 + 4 * q) * u, 4.8f * u, 1.4f * u, rgb(0xC0392B));
    // The power meter grows upward from 156u, beside the plunger.
    if (q > 0) fillRect(dl, 97 * u, (156 - 30 * q) * u, 1.6f * u, 30 * q * u, rgb(0x5FFFA8));

    if (g.ball) {
        const ImVec2 b = P(g.ball->x, g.ball->y);
        tokenGlyph(dl, b.x, b.y, 2.2f * u, 0x6E7880, 0xFFFFFF, 0xFFFFFF, 1);
    }

    glowText(dl, 3.6f * u, 6 * u, 1.8f * u, rgb(0xF4F1EA), std::to_string(g.points), -1, true);
    // balls counts the balls left, so 3 left reads "BALL 1/3" and 1 left reads "BALL 3/3".
    const int64_t ball = std::clamp<int64_t>(4 - g.balls, 0, 3);
    glowText(dl, 3.6f * u, 94 * u, 1.8f * u, rgb(0xF4F1EA), "BALL " + std::to_string(ball) + "/3", 1,
             true);
    // "HOLD LAUNCH" blinks every 450 ms while the ball waits on the plunger. "BALL LOST" shows
    // between a drain and the next serve.
    if (g.ball && g.ball->onPlunger && odd(nowMs / 450))
        glowText(dl, 5 * u, 46 * u, 76 * u, rgb(0x5FFFA8), "HOLD LAUNCH", 0, true);
    else if (!g.ball && !g.over)
        glowText(dl, 5 * u, 46 * u, 76 * u, rgb(0xFF5FB0), "BALL LOST", 0, true);
}

}  // namespace game::arcade
