// The screens of six games, each drawn in its own local coordinates (0,0)-(w,h) on the cabinet's
// canvas: Stacker's tower, Chomp's lawn, Skybird's sky, Eel's grid, Bricks' wall and Invaders'
// formation. Pinball and Skee have their own files.
//
// Sections: Stacker, Chomp, Skybird, Eel, Bricks, Invaders.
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
constexpr uint32_t kPaper = 0xF4F1EA, kInk = 0x16151C;

// Uses floor before the parity test, so negative values alternate too: -0.5 floors to -1, which is
// odd.
bool odd(double x) { return int64_t(std::floor(x)) % 2 != 0; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] Stacker
// ---------------------------------------------------------------------------------------------

void drawStacker(ImDrawList* dl, float w, float h, const sim::Stacker& g, double nowMs) {
    // The grid is 7 columns by 15 rows; the cell fits 7 across and 16.5 down. Example: 310 x 500
    // gives min(44.3, 30.3) = 30.3. L centres the grid across the screen, and T puts the top row
    // 0.3 cells above the first row's bottom edge, which sits at h - 0.3c.
    const float c = std::min(w / 7, h / 16.5f);
    const float L = (w - 7 * c) / 2, T = h - 15.3f * c;
    // Row 0 is at the bottom and row 14 at the top.
    auto top = [&](int64_t row) { return T + float(14 - row) * c; };
    auto left = [&](int64_t col) { return L + float(col) * c; };
    // A stacked or moving cell: inset by 2 with a light strip across its top.
    auto block = [&](int64_t col, float y, uint32_t colour, float alpha) {
        fillRect(dl, left(col) + 2, y + 2, c - 4, c - 4, withAlpha(colour, alpha));
        fillRect(dl, left(col) + 2, y + 2, c - 4, 0.18f * c, withAlpha(0xFFFFFF, 0.35f * alpha));
    };

    fillRect(dl, 0, 0, w, h, rgb(0x0C0A1A));
    for (int64_t r = 0; r < 15; ++r) {
        // Rows 10 and 14 get their own slot colours, matching the two prize labels drawn on them.
        const uint32_t slot = r == 10 ? 0x2A1A3A : r == 14 ? 0x3A2A10 : 0x16142A;
        for (int64_t k = 0; k < 7; ++k) fillRect(dl, left(k) + 1, top(r) + 1, c - 2, c - 2, rgb(slot));
    }
    const float label = 0.42f * c;
    screenText(dl, label, w / 2, top(10) + 0.5f * c, rgb(0xFF5FB0), "MINOR PRIZE", 0, true);
    screenText(dl, label, w / 2, top(14) + 0.5f * c, rgb(0xF2E45A), "MAJOR PRIZE", 0, true);
    // Stacked row r is drawn at grid row r, and the moving bar one row above the highest stacked
    // row.
    for (size_t r = 0; r < g.rows.size(); ++r)
        for (int64_t k = 0; k < g.rows[r].width; ++k)
            block(g.rows[r].left + k, top(int64_t(r)), 0x5FE8FF, 1);
    if (!g.over)
        for (int64_t k = 0; k < g.width; ++k) block(g.pos + k, top(int64_t(g.rows.size())), 0xFF5FB0, 1);
    // Each dropped cell falls for 40 ticks after it was dropped, by age²·c/160, so 10 cells by age
    // 40, while its alpha goes from 1 to 0.
    for (const auto& f : g.fallen) {
        const int64_t age = g.ticks - f.at;
        if (age < 0 || age > 40) continue;
        const float a = float(age);
        block(f.column, top(f.row) + a * a * c / 160, 0xFF5FB0, 1 - a / 40);
    }
    // Blinks every 200 ms.
    if (g.won && odd(nowMs / 200))
        screenText(dl, c, w / 2, h / 2, rgb(0xF2E45A), "WINNER!", 0, true);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Chomp
// ---------------------------------------------------------------------------------------------

void drawChomp(ImDrawList* dl, float w, float h, const sim::Chomp& g, ImVec2 corner) {
    // Units are a 160th of the width; hx and hy are the half-width and half-height of a hole.
    const float u = w / 160, hx = 0.12f * w, hy = 0.06f * h;
    fillRect(dl, 0, 0, w, h, rgb(0x2F5A3A));
    // Seconds left, rounded up: 61 ticks gives (61 + 59) / 60 = 2. Never below 0.
    screenRow(dl, w, u, "TIME " + std::to_string(std::max<int64_t>(0, (g.maxTicks() - g.ticks + 59) / 60)),
              "SCORE " + std::to_string(g.points));
    // Holes form a 3 x 3 grid, with column i % 3 and row i / 3. Example: i = 4 is centred at x =
    // w/2, y = (1.62·0.3 + 0.1)h = 0.586h.
    auto centre = [&](int i) {
        return ImVec2((float(i % 3) + 0.5f) * w / 3, ((float(i / 3) + 0.62f) * 0.3f + 0.1f) * h);
    };
    for (int i = 0; i < 9; ++i) dl->AddEllipseFilled(centre(i), ImVec2(hx, hy), rgb(0x1E140C));
    for (int i = 0; i < 9; ++i) {
        const sim::Chomp::Hole& k = g.holes[size_t(i)];
        if (k.kind == 0) continue;
        const ImVec2 p = centre(i);
        const float cx = p.x, cy = p.y;
        // The creature rises over 8 ticks after it is shown and sinks back over 12 ticks after a
        // hit; t is its top, at most 3.2·hy above the hole's centre.
        const float rise = std::min(1.0f, float(g.ticks - k.shownAt) * 0.125f);
        const float fade = k.hitAt ? std::max(0.0f, 1 - float(g.ticks - k.hitAt) / 12) : 1.0f;
        const float t = cy - 3.2f * hy * rise * fade;
        // Clip rectangles are in display coordinates: the canvas intersects them, never moves them.
        dl->PushClipRect(ImVec2(corner.x + cx - 1.2f * hx, corner.y + cy - 0.3f * h),
                         ImVec2(corner.x + cx + 1.2f * hx, corner.y + cy), false);
        // Kinds 1 and 2 share one body shape in two colours; any other non-zero kind gets the
        // second shape.
        if (k.kind == 1 || k.kind == 2) {
            const uint32_t body = rgb(k.kind == 1 ? 0x4A9A4A : 0xF2C94C);
            dl->AddEllipseFilled(ImVec2(cx, t + 2 * hy), ImVec2(0.7f * hx, 2.2f * hy), body);
            fillRect(dl, cx - 0.42f * hx, t + 1.4f * hy, 0.84f * hx, 2.4f * hy, body);
            for (float side : {-1.0f, 1.0f}) {
                const float ex = cx + side * 0.3f * hx;
                dl->AddCircleFilled(ImVec2(ex, t + 0.6f * hy), 0.16f * hx, rgb(kPaper));
                fillRect(dl, ex - 0.05f * hx, t + 0.45f * hy, 0.1f * hx, 0.4f * hy, rgb(kInk));
            }
            for (int n = -2; n <= 2; ++n)
                fillRect(dl, cx + 0.14f * float(n) * hx - 0.04f * hx, t + 2.6f * hy, 0.08f * hx,
                         0.3f * hy, rgb(kPaper));
        } else {
            const uint32_t body = rgb(0xE8923A);
            dl->AddEllipseFilled(ImVec2(cx, t + 1.6f * hy), ImVec2(0.62f * hx, 1.6f * hy), body);
            for (float side : {-1.0f, 1.0f})
                dl->AddTriangleFilled(ImVec2(cx + side * 0.55f * hx, t + 0.8f * hy),
                                      ImVec2(cx + side * 0.35f * hx, t - 0.4f * hy),
                                      ImVec2(cx + side * 0.1f * hx, t + 0.4f * hy), body);
            fillRect(dl, cx - 0.3f * hx, t + 1.2f * hy, 0.14f * hx, 0.5f * hy, rgb(kInk));
            fillRect(dl, cx + 0.16f * hx, t + 1.2f * hy, 0.14f * hx, 0.5f * hy, rgb(kInk));
        }
        // This matches the push above, so the floating points text is not clipped.
        dl->PopClipRect();
        // A hitAt of 0 counts as not hit. The points text rises 1.5 pixels for each tick since the
        // hit.
        if (k.hitAt) {
            const char* points = k.kind == 3 ? "-3" : k.kind == 2 ? "+3" : "+1";
            screenText(dl, hy, cx, cy - 0.12f * h - 1.5f * float(g.ticks - k.hitAt),
                       rgb(k.kind == 3 ? 0xFF5F5F : 0xF2E45A), points, 0, true);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Skybird
// ---------------------------------------------------------------------------------------------

void drawSkybird(ImDrawList* dl, float w, float h, const sim::Skybird& g, double nowMs) {
    // Everything is placed in a 160-unit-wide frame scaled by u.
    const float u = w / 160;
    dl->AddRectFilledMultiColor(ImVec2(0, 0), ImVec2(w, h), rgb(0x5FB0E8), rgb(0x5FB0E8),
                                rgb(0xBFE4F6), rgb(0xBFE4F6));
    for (int i = 0; i < 4; ++i) {
        // The double fmod keeps the value in [0, 200) even when it is negative, so clouds drift
        // left 0.2 units a tick and wrap from -20 to 180. Example: i = 0 at tick 100 gives
        // fmod(-20) = -20, then 180, then 160.
        const double x = std::fmod(std::fmod(53.0 * i - 0.2 * double(g.ticks), 200) + 200, 200) - 20;
        dl->AddEllipseFilled(ImVec2(float(x) * u, float(13 * i + 18) * u), ImVec2(12 * u, 4 * u),
                             withAlpha(0xFFFFFF, 0.8f));
    }
    for (const auto& p : g.pipes) {
        // A pipe is 18 units wide with a 40-unit gap starting at gapTop; the lower part reaches
        // 120. Both lips are 21 wide and 5 tall.
        const float x = float(p.x) * u, gap = float(p.gapTop) * u;
        fillRect(dl, x, 0, 18 * u, gap, rgb(0x2F9A46));
        fillRect(dl, x, gap + 40 * u, 18 * u, 120 * u - (gap + 40 * u), rgb(0x2F9A46));
        fillRect(dl, x - 1.5f * u, gap - 5 * u, 21 * u, 5 * u, rgb(0x4AC860));
        fillRect(dl, x - 1.5f * u, gap + 40 * u, 21 * u, 5 * u, rgb(0x4AC860));
    }
    fillRect(dl, 0, 112 * u, w, 8 * u, rgb(0xD9C890));
    fillRect(dl, 0, 112 * u, w, 2 * u, rgb(0x8AC860));

    // The bird, tilted nose down while it falls; its parts are given in its own frame.
    const ImVec2 o(40 * u, float(g.y) / 100 * u);
    // Bird y and vy are in hundredths. The tilt is vy/500 radians clamped to [-0.5, 1]; example:
    // vy = 250 tilts it 0.5.
    const float a = std::clamp(float(g.vy) / 500, -0.5f, 1.0f);
    const float ca = std::cos(a), sa = std::sin(a);
    // Rotates a point of the bird's own frame by the tilt about its centre o.
    auto at = [&](float x, float y) { return ImVec2(o.x + x * ca - y * sa, o.y + x * sa + y * ca); };
    auto part = [&](float x, float y, float pw, float ph, uint32_t col) {
        dl->AddQuadFilled(at(x, y), at(x + pw, y), at(x + pw, y + ph), at(x, y + ph), rgb(col));
    };
    dl->AddEllipseFilled(o, ImVec2(6 * u, 4.6f * u), rgb(0xF2C94C), a);
    part(4 * u, -u, 4 * u, 2 * u, 0xE8752A);
    part(1.5f * u, -3 * u, 2.4f * u, 2.4f * u, kPaper);
    part(2.6f * u, -2.4f * u, 1.2f * u, 1.2f * u, kInk);
    // The wing flips between two heights every 90 ms.
    part(-4 * u, odd(nowMs / 90) ? -u : 0.5f * u, 5 * u, 2 * u, 0xE0A830);

    glowText(dl, 14 * u, w / 2, 4 * u, rgb(0xFFFFFF), std::to_string(g.points), 0, false);
    if (!g.started) screenText(dl, 8 * u, w / 2, 70 * u, rgb(0xFFFFFF), "Tap to flap!", 0, false);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Eel
// ---------------------------------------------------------------------------------------------

void drawEel(ImDrawList* dl, float w, float h, const sim::Eel& g) {
    const float u = w / 160;
    // The cell fits a 20 x 14 grid under a 12-unit band for the score row; T puts the grid's
    // bottom 2 units above the screen's edge.
    const float c = std::min(w / 20, (h - 12 * u) / 14);
    const float L = (w - 20 * c) / 2, T = h - 14 * c - 2 * u;
    fillRect(dl, 0, 0, w, h, rgb(0x10243A));
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 20; ++x)
            if ((x + y) % 2 == 0) fillRect(dl, L + float(x) * c, T + float(y) * c, c, c, rgb(0x153050));
    screenRow(dl, w, u, "LENGTH " + std::to_string(g.body.size()), "SHRIMP " + std::to_string(g.points));
    if (g.shrimpPresent) {
        const ImVec2 m(L + (float(g.shrimp.x) + 0.5f) * c, T + (float(g.shrimp.y) + 0.5f) * c);
        // The arc from 0.3 to 5.34 radians leaves an opening of about 0.94 radians, so the shrimp
        // is an open ring.
        dl->PathArcTo(m, 0.36f * c, 0.3f, 5.34f, 16);
        dl->PathStroke(rgb(0xFF7EB6), 0, 0.22f * c);
    }
    for (size_t i = 0; i < g.body.size(); ++i) {
        const float x = L + float(g.body[i].x) * c, y = T + float(g.body[i].y) * c;
        // The head, body[0], is inset 1 pixel and lighter; the other segments are inset 2 and
        // alternate between two greens.
        const float in = i == 0 ? 1.0f : 2.0f;
        const uint32_t col = i == 0 ? 0x9BE36B : i % 2 ? 0x3FAE5A : 0x5FC86A;
        fillRect(dl, x + in, y + in, c - 2 * in, c - 2 * in, rgb(col));
    }
    if (!g.body.empty()) {
        const float x = L + float(g.body[0].x) * c, y = T + float(g.body[0].y) * c;
        fillRect(dl, x + 0.25f * c, y + 0.25f * c, 0.16f * c, 0.16f * c, rgb(kInk));
        fillRect(dl, x + 0.6f * c, y + 0.25f * c, 0.16f * c, 0.16f * c, rgb(kInk));
    }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Bricks
// ---------------------------------------------------------------------------------------------

void drawBricks(ImDrawList* dl, float w, float h, const sim::Bricks& g) {
    const float u = w / 160;
    static constexpr uint32_t kRows[6] = {0xFF5FB0, 0xFF7A3A, 0xF2E45A, 0x9BE36B, 0x5FE8FF, 0xB56BE6};
    fillRect(dl, 0, 0, w, h, rgb(0x0C0A1A));
    screenRow(dl, w, u, "BALLS " + std::to_string(std::max<int64_t>(0, g.balls)),
              "SCORE " + std::to_string(g.points));
    // There are 60 bricks in 6 rows of 10, coloured by row. Example: i = 23 is row 2, column 3, at
    // (52.5u, 30.5u).
    for (int i = 0; i < 60; ++i) {
        if (!g.bricks[size_t(i)]) continue;
        const int r = i / 10, k = i % 10;
        const float x = (14.0f * float(k) + 10.5f) * u, y = (6.0f * float(r) + 18.5f) * u;
        fillRect(dl, x, y, 13 * u, 5 * u, rgb(kRows[r]));
        fillRect(dl, x, y, 13 * u, u, withAlpha(0xFFFFFF, 0.3f));
    }
    // The paddle is 26 units wide and centred on g.paddle.
    fillRect(dl, float(g.paddle - 13) * u, 110 * u, 26 * u, 3 * u, rgb(kPaper));
    // Ball coordinates are in hundredths while the ball is in play; otherwise the ball rests on
    // the paddle.
    const ImVec2 ball = g.inPlay ? ImVec2(float(g.ballX) / 100 * u, float(g.ballY) / 100 * u)
                                 : ImVec2(float(g.paddle) * u, 107 * u);
    dl->AddCircleFilled(ball, 2 * u, rgb(kPaper));
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Invaders
// ---------------------------------------------------------------------------------------------

void drawInvaders(ImDrawList* dl, float w, float h, const sim::Invaders& g) {
    const float u = w / 160;
    // Two 10 x 8 sprite frames, switched by g.frame.
    static constexpr const char* kPattern[2][8] = {
        {"..#....#..", "...#..#...", "..######..", ".##.##.##.", "##########", "#.######.#",
         "#.#....#.#", "...##.##.."},
        {"..#....#..", "#..#..#..#", "#.######.#", "###.##.###", "##########", ".########.",
         "..#....#..", ".#......#."}};
    fillRect(dl, 0, 0, w, h, rgb(0x06060E));
    // 40 stars at fixed spots spread by multiplying by 37 and 53; every third star is brighter.
    for (int i = 0; i < 40; ++i)
        fillRect(dl, float(37 * i % 160) * u, float(53 * i % 110) * u, u, u,
                 rgb(i % 3 == 0 ? 0x8A8AB0 : 0x3A3A5A));
    screenRow(dl, w, u, "LIVES " + std::to_string(std::max<int64_t>(0, g.lives)),
              "SCORE " + std::to_string(g.points));
    const auto& pattern = kPattern[g.frame ? 1 : 0];
    for (const auto& a : g.aliens) {
        // alienX and alienY give the sprite's centre; the sprite spans -5..+5 across and -4..+4
        // down.
        const float ax = float(g.alienX(a)) * u, ay = float(g.alienY(a)) * u;
        if (a.alive) {
            const uint32_t col = rgb(a.row == 0 ? 0xFF5FB0 : a.row <= 2 ? 0x5FE8FF : 0x9BE36B);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 10; ++x)
                    if (pattern[y][x] == '#')
                        fillRect(dl, ax - 5 * u + float(x) * u, ay - 4 * u + float(y) * u, u, u, col);
        } else if (g.ticks - a.diedAt < 12) {
            const float t = float(g.ticks - a.diedAt);
            for (int k = 0; k < 6; ++k)
                fillRect(dl, ax + std::cos(2.0f * float(k)) * t * 0.6f * u,
                         ay + std::sin(2.0f * float(k)) * t * 0.6f * u, u, u, rgb(0xF2E45A));
        }
    }
    // While invulnerable, the cannon is hidden for 5 ticks out of every 10.
    if (!(g.invulnerable > 0 && odd(double(g.ticks) / 5))) {
        fillRect(dl, float(g.cannonX - 7) * u, 108 * u, 14 * u, 4 * u, rgb(0x5FFFA8));
        fillRect(dl, float(g.cannonX - 2) * u, 105 * u, 4 * u, 3 * u, rgb(0x5FFFA8));
    }
    if (g.shotActive) fillRect(dl, (float(g.shotX) - 0.5f) * u, float(g.shotY) * u, u, 4 * u, rgb(kPaper));
    for (const auto& b : g.bombs) {
        // Bombs shift one unit sideways every 4 units they fall; (q % 2 + 2) % 2 keeps the shift 0
        // or 1 even for negative q.
        const int64_t q = int64_t(std::floor(double(b.y) / 4));
        const float j = float((q % 2 + 2) % 2);
        fillRect(dl, (float(b.x) - 0.5f + j) * u, float(b.y) * u, u, 3 * u, rgb(0xFF7A3A));
    }
    fillRect(dl, 0, 114 * u, w, u, rgb(0x5FFFA8));
}

}  // namespace game::arcade
