// Skee's lane in perspective over the whole cabinet: the target at the far end, the balls left,
// the last roll's flight, the aim with its dotted line and the power gauge while charging. The
// lane's near width is kept for the pointer's aim drag.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "game/arcade/cabinet.h"
#include "game/arcade/games.h"
#include "game/arcade/kit.h"
#include "game/arcade/run.h"
#include "game/arcade/screen.h"
#include "game/state.h"
#include "interface/widgets.h"

namespace game::arcade {

namespace {

// Full opacity, whatever alpha the packed colour carried.
uint32_t rgb(uint32_t c) { return withAlpha(c, 1); }

// Two packed colours mixed: f 0 gives a, 1 gives b.
uint32_t mix(uint32_t a, uint32_t b, float f) {
    // Mixes all four channels in float RGBA, so f = 0.5 gives the midpoint of each channel, alpha
    // included.
    const ImVec4 x = ImGui::ColorConvertU32ToFloat4(a), y = ImGui::ColorConvertU32ToFloat4(b);
    return ImGui::ColorConvertFloat4ToU32(ImVec4(x.x + (y.x - x.x) * f, x.y + (y.y - x.y) * f,
                                                 x.z + (y.z - x.z) * f, x.w + (y.w - x.w) * f));
}

// A quadrilateral whose near edge (c, d) and far edge (a, b) have their own colours.
void shadedQuad(ImDrawList* dl, ImVec2 a, ImVec2 b, ImVec2 c, ImVec2 d, uint32_t far, uint32_t near) {
    // Uses the font atlas's white texel so the vertices draw flat colour, and the far colour
    // blends into the near one across the quad.
    const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
    // The base index is taken before reserving, so the indices below point at the four vertices
    // written here.
    const ImDrawIdx i = ImDrawIdx(dl->_VtxCurrentIdx);
    dl->PrimReserve(6, 4);
    dl->PrimWriteVtx(a, uv, far);
    dl->PrimWriteVtx(b, uv, far);
    dl->PrimWriteVtx(c, uv, near);
    dl->PrimWriteVtx(d, uv, near);
    // Two triangles, a-b-c and a-c-d, which need the corners given in order around the quad.
    dl->PrimWriteIdx(i);
    dl->PrimWriteIdx(ImDrawIdx(i + 1));
    dl->PrimWriteIdx(ImDrawIdx(i + 2));
    dl->PrimWriteIdx(i);
    dl->PrimWriteIdx(ImDrawIdx(i + 2));
    dl->PrimWriteIdx(ImDrawIdx(i + 3));
}

void ball(ImDrawList* dl, float x, float y, float r, float alpha) {
    tokenGlyph(dl, x, y, r, 0x8A5A30, 0xB98A55, 0xE8B47A, alpha);
}

}  // namespace

void drawSkee(ImDrawList* dl, const ui::Rect& cab, const sim::Skee& g) {
    Cabinet& cabState = cabinet();
    Pointer& p = controls();
    const float W = cab.w(), H = cab.h(), top = cab.y0, cx = (cab.x0 + cab.x1) / 2;
    const float s = ui::u(1);
    const double now = state.now;
    // Lane depth t runs from 0 at the far end to 1 at the near end; yAt and hw map t linearly to a
    // screen y and a half-width.
    const float farY = top + 0.43f * H, nearY = top + 0.97f * H;
    const float fw = std::min(0.3f * H, 0.34f * W), nw = std::min(0.75f * H, 0.86f * W);
    auto yAt = [&](float t) { return farY + t * (nearY - farY); };
    auto hw = [&](float t) { return (fw + t * (nw - fw)) / 2; };
    // Stored so that the pointer's aim drag can convert pixels to aim units against the lane's
    // near width.
    p.laneWidth = nw;
    const float tyc = top + 0.2f * H;
    // k converts target units, the same coordinates skeePoints uses, to pixels. It is limited by
    // both the far width and the cabinet height, so the board fits above the lane.
    const float k = std::min(fw / 100 * 1.1f, 0.17f * H / 45);

    // Keyboard aim moves only when exactly one side is held, by 1.2 per frame, and stays within
    // the -50..50 range that Skee::input accepts.
    if (p.aimLeft != p.aimRight)
        cabState.held.skeeAim = std::clamp(cabState.held.skeeAim + (p.aimRight ? 1.2f : -1.2f), -50.0f, 50.0f);
    const float aim = cabState.held.skeeAim;

    // Cabinet and lane.
    dl->AddQuadFilled(ImVec2(cx - nw / 2 - 22 * s, nearY), ImVec2(cx - fw / 2 - 12 * s, farY - 0.38f * H),
                      ImVec2(cx + fw / 2 + 12 * s, farY - 0.38f * H), ImVec2(cx + nw / 2 + 22 * s, nearY),
                      rgb(0x5A1A2A));
    shadedQuad(dl, ImVec2(cx - fw / 2, farY), ImVec2(cx + fw / 2, farY), ImVec2(cx + nw / 2, nearY),
               ImVec2(cx - nw / 2, nearY), rgb(0xA87A4A), rgb(0xD9B47A));
    // Guides at aim -40 to 40 in steps of 10, placed at i/50 of the half-width, the same scale
    // that onLane and the aim line use.
    for (int i = -40; i <= 40; i += 10)
        dl->AddLine(ImVec2(cx + float(i) / 50 * fw / 2, farY), ImVec2(cx + float(i) / 50 * nw / 2, nearY),
                    withAlpha(0x5A3214, 0.35f), std::max(1.0f, s));
    // The lane depth of the ramp's lip, where the ball's hop begins.
    constexpr float kRamp = 0.08304f;
    fillRect(dl, cx - hw(kRamp), yAt(kRamp) - 6 * s, 2 * hw(kRamp), 6 * s, rgb(0x8A5A30));
    fillRect(dl, cx - hw(kRamp), yAt(kRamp) - 6 * s, 2 * hw(kRamp), 2 * s, rgb(0xC99A5A));

    // Target board, its rings from the outside in, the pockets and the score.
    dl->AddRectFilled(ImVec2(cx - 48 * k, tyc - 44 * k), ImVec2(cx + 48 * k, tyc + 44 * k), rgb(0x16121E),
                      6 * k);
    // The radii match the rule's rings. Drawing from the outside in lets each smaller disc cover
    // the larger, and each ring's dark inner disc, 2.6 units smaller, leaves a coloured band. The
    // bull has no label here.
    struct Ring { float radius; uint32_t colour; const char* label; };
    static constexpr Ring kRings[] = {{36, 0xF2E45A, "10"}, {27, 0xFF5FB0, "20"}, {19, 0x5FE8FF, "30"},
                                      {12, 0x9BE36B, "40"}, {6, 0xF4F1EA, nullptr}};
    for (const Ring& r : kRings) {
        dl->AddCircleFilled(ImVec2(cx, tyc), r.radius * k, rgb(r.colour));
        dl->AddCircleFilled(ImVec2(cx, tyc), (r.radius - 2.6f) * k, rgb(0x1D1530));
    }
    dl->AddCircleFilled(ImVec2(cx, tyc), 4.5f * k, rgb(0x0C0A12));
    for (const Ring& r : kRings)
        if (r.label)
            screenText(dl, 4.6f * k, cx, tyc + (r.radius - 4.6f) * k, rgb(r.colour), r.label, 0, true);
    // The pockets sit at x of ±31 and y of 30, as in skeePoints. The rule's y grows upward, so
    // screen y is tyc minus y times k, as for land below.
    for (const float px : {-31.0f, 31.0f}) {
        const ImVec2 c(cx + px * k, tyc - 30 * k);
        dl->AddCircleFilled(c, 5.4f * k, rgb(0xFF5FB0));
        dl->AddCircleFilled(c, 3.8f * k, rgb(0x0C0A12));
        screenText(dl, 3.6f * k, c.x, c.y + 8 * k, rgb(0xFF5FB0), "100", 0, true);
    }
    screenText(dl, std::max(6 * k, 14 * s), cx, tyc - 50 * k, rgb(0xF2E45A),
               "SCORE " + std::to_string(g.points), 0, true);

    // Clamped at 0 so an unexpected roll count cannot make the count negative.
    const int64_t left = std::max<int64_t>(0, 9 - int64_t(g.rolls.size()));
    for (int64_t i = 0; i < left; ++i)
        ball(dl, cx - nw / 2 + (float(i) + 0.6f) * std::min(nw / 10, 26 * s), nearY - 4 * s, 8 * s, 1);

    // The last roll: up the lane, back down when too weak, a hop from the ramp, then it rests.
    if (!g.rolls.empty()) {
        const sim::Skee::Roll& r = g.rolls.back();
        // The animation lasts 84 ticks, the same as the cooldown, so it finishes just as the next
        // roll becomes possible.
        const int64_t age = g.ticks - r.at;
        if (age >= 0 && age < 84) {
            const float pr = float(age) / 84, a = float(r.aim);
            auto onLane = [&](float d, float aimTerm) {
                // Eases distance d into lane depth: d = 0.5 gives t = 0.4125.
                const float t = 0.35f * d * d + 0.65f * d;
                ball(dl, cx + aimTerm / 50 * hw(t), yAt(t) - 0.06f * hw(t), std::max(0.12f * hw(t), 4 * s), 1);
            };
            // The landing point is clamped so that wide misses still land on the drawn board.
            const float X = std::clamp(float(r.x), -46.0f, 46.0f), Y = std::clamp(float(r.y), -42.0f, 42.0f);
            const ImVec2 land(cx + X * k, tyc - Y * k);
            // Over the first 55% of the animation, d falls from 0.96 to 0.12 and the sideways
            // position drifts to 92% of the aim.
            if (pr < 0.55f) {
                const float q = pr / 0.55f;
                onLane(1 - (0.84f * q + 0.04f), a + (0.92f * a - a) * q);
            } else if (r.power < 26) {
                const float q = (pr - 0.55f) / 0.45f;
                onLane(1 - (0.8f * (1 - q) + 0.04f), 0.92f * a);
            } else if (pr < 0.75f) {
                const float q = (pr - 0.55f) / 0.2f;
                const ImVec2 from(cx + 0.92f * a / 50 * hw(kRamp), yAt(kRamp) - 0.06f * hw(kRamp));
                const float x = from.x + (land.x - from.x) * q;
                const float y = from.y + (land.y - from.y) * q - std::sin(q * 3.14159265f) * 30 * s;
                ball(dl, x, y, (1 - q) * 3 * s + 6 * s, 1);
            } else {
                // f runs from 0 to 1 over the final quarter: the ball fades and shrinks to 40%,
                // and any points label rises by 24 s.
                const float f = (pr - 0.75f) * 4;
                ball(dl, land.x, land.y, (1 - 0.6f * f) * 6 * s, 1 - f);
                if (r.points > 0)
                    screenText(dl, 6 * k + 10 * s, land.x, land.y - 10 * s - 24 * f * s,
                               rgb(r.points == 100 ? 0xFF5FB0 : 0xF2E45A), "+" + std::to_string(r.points), 0,
                               true);
            }
        }
    }

    // Ready to roll: the ball at the near end with the dotted aim line, and the gauge while charging.
    const bool ready = cabState.run && cabState.state == Running && !g.over && g.cooldown <= 0 &&
                       g.rolls.size() < 9;
    if (ready) {
        // The aim line aims at 92% of the aim near the ramp, the same drift the rolling ball
        // shows.
        constexpr float kNear = 0.94656f, kAimEnd = 0.105375f;
        const float bx = cx + aim / 50 * hw(kNear);
        ball(dl, bx, yAt(kNear) - 10 * s, 13 * s, 1);
        const ImVec2 a(bx, yAt(kNear) - 22 * s), b(cx + 0.92f * aim / 50 * hw(kAimEnd), yAt(kAimEnd));
        const float len = std::hypot(b.x - a.x, b.y - a.y);
        // A zero length would divide by zero, and with s = 0 the 12 s step would never advance the
        // loop.
        if (len > 0 && s > 0) {
            const ImVec2 dir((b.x - a.x) / len, (b.y - a.y) / len);
            // Dashes 6 s long start every 12 s; the last dash is cut at the line's end.
            for (float d = 0; d < len; d += 12 * s) {
                const float e = std::min(len, d + 6 * s);
                dl->AddLine(ImVec2(a.x + dir.x * d, a.y + dir.y * d), ImVec2(a.x + dir.x * e, a.y + dir.y * e),
                            withAlpha(0xFFFFFF, 0.7f), 2 * s);
            }
        }
        if (cabState.held.skeeCharging) {
            // A triangle wave with a period of 3000 units of state.now: an elapsed 750 gives 0.5
            // while rising, 1500 gives 1, and 2250 gives 0.5 while falling.
            const double v = 1 - std::abs(std::fmod((now - p.chargeStart) / 1500, 2) - 1);
            const float gh = std::min(H / 2, 240 * s), mx = cab.x1 - 30 * s;
            const float bottom = (cab.y0 + cab.y1) / 2 + gh / 2;
            dl->AddRectFilled(ImVec2(mx - 4 * s, bottom - gh - 4 * s), ImVec2(mx + 18 * s, bottom + 4 * s),
                              withAlpha(0x16151C, 0.85f), 10 * s);
            const float level = float(std::clamp(v, 0.0, 1.0)) * gh;
            const uint32_t green = rgb(0x17B566), yellow = rgb(0xF2C94C), red = rgb(0xE04A3A);
            // Below 64% of the gauge, the fill runs from green to yellow; above it, from yellow to
            // red. Each part's top colour is mixed by how far up the level reaches, so a level at
            // 32% is half way to yellow.
            const float mid = 0.64f * gh;
            const float low = std::min(level, mid);
            if (low > 0) {
                const uint32_t c = mix(green, yellow, low / mid);
                dl->AddRectFilledMultiColor(ImVec2(mx, bottom - low), ImVec2(mx + 14 * s, bottom), c, c, green,
                                            green);
            }
            if (level > mid) {
                const uint32_t c = mix(yellow, red, (level - mid) / (gh - mid));
                dl->AddRectFilledMultiColor(ImVec2(mx, bottom - level), ImVec2(mx + 14 * s, bottom - mid), c, c,
                                            yellow, yellow);
            }
            // The white marker stands at the current level.
            fillRect(dl, mx - 3 * s, bottom - level - 2 * s, 20 * s, 4 * s, rgb(0xFFFFFF));
        }
    }

    // When the game is not running, the overlay is drawn in canvas coordinates and then shifted
    // onto the cabinet.
    if (cabState.state != Running) {
        const Canvas cv = beginCanvas(dl, cab);
        drawOverlay(dl, W, H);
        shiftDrawList(dl, cv);
    }
}

}  // namespace game::arcade
