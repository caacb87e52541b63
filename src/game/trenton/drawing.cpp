// The exploration area's drawing hook: interiors under a darkness mesh with soft holes around
// sunbeams, flickering lamps and every figure's lamp, with lamp glows, dust in the beams and
// dripping water; streets under a gloomy tint with glowing lamps and a lit window at night; and
// a twinkling cross over every find not yet found. Computed from the clocks every frame.
#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "game/core/helpers.h"
#include "game/state.h"
#include "game/trenton/trenton.h"
#include "interface/colours.h"
#include "interface/input.h"
#include "interface/widgets.h"
#include "platform/platform.h"
#include "render/render.h"
#include "world/person.h"
#include "world/sky.h"

namespace game::trenton {

namespace {

// Multipliers that spread integer inputs apart before hash01.
constexpr uint32_t kA = 374761393u, kB = 668265263u;

// A double as an integer for the hashes: truncated and saturated, then taken modulo 2^32 like
// the 32-bit products it feeds.
uint32_t wrap32(double x) {
    // Non-finite input gives 0. The clamp keeps the conversion to int64 defined; the unsigned
    // casts then wrap, so 5e9 gives 705032704 and -1 gives 4294967295.
    if (!std::isfinite(x)) return 0;
    const double c = std::clamp(x, -9.2e18, 9.2e18);
    return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(c)));
}

// Element i of an array as a float, using num's default of 0 for a missing element.
float num(const json::Value& v, int i) { return static_cast<float>(v.at(i).num(0)); }

// The glow texture of one colour drawn into the square of the given side centred on p.
void glow(ImDrawList* dl, render::Renderer& r, int red, int green, int blue, ImVec2 p, float side, float alpha) {
    const ui::Rect dst{p.x - side / 2, p.y - side / 2, p.x + side / 2, p.y + side / 2};
    // The tint is white, faded by alpha, so the colour comes from the texture glowTex picks for
    // red, green and blue.
    ui::sprite(dl, r.glowTex(red, green, blue), 0, 0, 128, 128, dst, ui::fade(0xFFFFFFFF, alpha));
}

}  // namespace

// A shift-xor then a multiply; only the low 16 bits are kept and mapped onto 0..1 inclusive, in
// steps of 1/65535 (0 gives 0.0).
double hash01(uint32_t x) {
    const uint32_t h = (x ^ (x >> 13)) * 1274126177u;
    return static_cast<double>(h & 0xFFFFu) / 65535.0;
}

// The same seed and time always give the same brightness, so the darkness hole and the glow for
// one lamp agree within a frame. fast changes every 90 time units, slow every 2600. In the slow
// windows where slow < 0.3 the lamp stutters between 0.1 and 0.9; otherwise it holds 0.85..1.0,
// e.g. fast 0.5 gives 0.925, dipping to 0.2 whenever fast < 0.04.
float flicker(double seed, double t) {
    // Clamped to the int32 range before the cast, so a huge or non-finite seed still converts with
    // defined behaviour.
    const double trunc = std::isfinite(seed) ? std::clamp(std::trunc(seed), -2147483648.0, 2147483647.0) : 0;
    const uint32_t s = static_cast<uint32_t>(static_cast<int32_t>(trunc)) * kB;
    const double fast = hash01(s + wrap32(std::floor(t / 90)) * kA);
    const double slow = hash01(s + wrap32(std::floor(t / 2600)) * kA);
    if (slow < 0.3) return fast < 0.45 ? 0.1f : 0.9f;
    return fast < 0.04 ? 0.2f : static_cast<float>(fast * 0.15 + 0.85);
}

// ---------------------------------------------------------------------------------------------
// Darkness
// ---------------------------------------------------------------------------------------------

namespace {

// How much of the darkness one light leaves at an offset from its centre: 1 outside its
// ellipse, less toward the middle. A light without a usable size leaves everything.
float hole(const Light& l, float dx, float dy) {
    // Written as !(x > 0) so that NaN is rejected as well.
    if (!(l.radius > 0) || !(l.aspect > 0) || !std::isfinite(l.radius) || !std::isfinite(l.strength))
        return 1;
    // Box check before the square root: the ellipse is radius wide and aspect x radius tall.
    if (std::fabs(dx) > l.radius || std::fabs(dy) > l.aspect * l.radius) return 1;
    const float ey = dy / l.aspect;
    // q is the distance scaled so that the rim of the ellipse is 1.
    const float q = std::sqrt(ey * ey + dx * dx) / l.radius;
    float g = 0;
    // g falls linearly from strength at the centre to 0.8 x strength at q 0.55, then to 0 at the
    // rim; with strength 1 and q 0.775, g is 0.4 and 0.6 of the darkness is left.
    if (q < 0.55f)
        g = l.strength + (0.8f * l.strength - l.strength) * q / 0.55f;
    else if (q < 1)
        g = 0.8f * l.strength * (1 - (q - 0.55f) / 0.45f);
    // The cap stops a strength above 1 from making the factor negative.
    return 1 - std::min(g, 1.0f);
}

}  // namespace

float darknessAt(float x, float y, float d, const std::vector<Light>& lights) {
    float a = d;
    for (const Light& l : lights) a *= hole(l, x - l.x, y - l.y);
    return a;
}

void drawDarkness(ImDrawList* dl, float w, float h, float d, const std::vector<Light>& lights) {
    // Non-positive or NaN sizes draw nothing.
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h)) return;
    // Vertex spacing puts about 70 cells across the shorter side, never under 8 pixels: 1400 x 700
    // gives s = 10, 141 columns and 71 rows of vertices. Each side is capped at 4097 vertices.
    const float s = std::max(std::min(w, h) / 70, 8.0f);
    const int cols = static_cast<int>(std::min(std::ceil(w / s), 4096.0f)) + 1;
    const int rows = static_cast<int>(std::min(std::ceil(h / s), 4096.0f)) + 1;
    // Each light darkens only the vertices inside its own box, so the work grows with the lit
    // area rather than with lights times vertices. The buffers are kept between frames.
    static std::vector<float> alpha;
    static std::vector<ImU32> col;
    // Vertex (i, j) sits at (i x s, j x s) and every vertex starts at the base darkness d.
    alpha.assign(static_cast<size_t>(cols) * static_cast<size_t>(rows), d);
    for (const Light& l : lights) {
        // The same tests as hole, plus a finite centre and aspect, since those feed the index
        // arithmetic below.
        if (!(l.radius > 0) || !(l.aspect > 0) || !std::isfinite(l.radius) || !std::isfinite(l.x) ||
            !std::isfinite(l.y) || !std::isfinite(l.strength) || !std::isfinite(l.aspect))
            continue;
        const float ry = l.aspect * l.radius;
        // The first vertex index at or after lo and the last at or before hi, clamped to the grid;
        // with s 10, lo -25 and hi 35 that gives 0..3. A box off the grid gives first > last and
        // the loops do nothing.
        const auto span = [&](float lo, float hi, int count, int& first, int& last) {
            first = static_cast<int>(std::clamp(std::ceil(lo / s), 0.0f, static_cast<float>(count)));
            last = static_cast<int>(std::clamp(std::floor(hi / s), -1.0f, static_cast<float>(count - 1)));
        };
        int i0, i1, j0, j1;
        span(l.x - l.radius, l.x + l.radius, cols, i0, i1);
        span(l.y - ry, l.y + ry, rows, j0, j1);
        // The same profile as hole, with its 0.55 break; the reciprocals turn the per-vertex
        // divisions into multiplications.
        const float inner = l.strength, outer = 0.8f * l.strength;
        const float invR = 1 / l.radius, invA = 1 / l.aspect;
        for (int j = j0; j <= j1; ++j) {
            float* row = &alpha[static_cast<size_t>(j) * static_cast<size_t>(cols)];
            const float dy = static_cast<float>(j) * s - l.y;
            // Guards rows that the rounding in span let in past the vertical reach.
            if (std::fabs(dy) > ry) continue;
            const float ey = dy * invA;
            // Only the columns inside the ellipse on this row can be lit.
            const float half = std::sqrt(std::max(l.radius * l.radius - ey * ey, 0.0f));
            const int a0 = std::max(i0, static_cast<int>(std::ceil((l.x - half) / s)));
            const int a1 = std::min(i1, static_cast<int>(std::floor((l.x + half) / s)));
            // x0 is the horizontal offset of the first lit column from the centre; later columns
            // add multiples of s.
            const float x0 = static_cast<float>(a0) * s - l.x, ey2 = ey * ey;
            int i = a0;
#if defined(__SSE2__)
            // Four vertices at a time, with the same operations as the loop below.
            const __m128 vs = _mm_set1_ps(s), vx0 = _mm_set1_ps(x0), vey2 = _mm_set1_ps(ey2);
            const __m128 vinvR = _mm_set1_ps(invR), vinner = _mm_set1_ps(inner);
            const __m128 vouter = _mm_set1_ps(outer), vslope = _mm_set1_ps(outer - inner);
            const __m128 k55 = _mm_set1_ps(0.55f), kIn = _mm_set1_ps(1 / 0.55f);
            const __m128 kOut = _mm_set1_ps(1 / 0.45f), one = _mm_set1_ps(1), zero = _mm_setzero_ps();
            for (; i + 3 <= a1; i += 4) {
                const float k = static_cast<float>(i - a0);
                // _mm_set_ps takes its lanes highest first, so lane 0 holds k and matches row[i].
                const __m128 n = _mm_set_ps(k + 3, k + 2, k + 1, k);
                const __m128 dx = _mm_add_ps(vx0, _mm_mul_ps(n, vs));
                const __m128 q = _mm_mul_ps(_mm_sqrt_ps(_mm_add_ps(vey2, _mm_mul_ps(dx, dx))), vinvR);
                const __m128 near = _mm_add_ps(vinner, _mm_mul_ps(_mm_mul_ps(vslope, q), kIn));
                const __m128 far = _mm_mul_ps(vouter, _mm_sub_ps(one, _mm_mul_ps(_mm_sub_ps(q, k55), kOut)));
                const __m128 inside = _mm_cmplt_ps(q, k55);
                // The compare mask picks near below 0.55 and far beyond it, the same choice the
                // scalar loop makes.
                __m128 g = _mm_or_ps(_mm_and_ps(inside, near), _mm_andnot_ps(inside, far));
                // Clamped to 0..1 like the scalar loop, so beyond-rim negatives leave the vertex
                // unchanged.
                g = _mm_min_ps(_mm_max_ps(g, zero), one);
                _mm_storeu_ps(row + i, _mm_mul_ps(_mm_loadu_ps(row + i), _mm_sub_ps(one, g)));
            }
#endif
            for (; i <= a1; ++i) {
                const float dx = x0 + static_cast<float>(i - a0) * s;
                const float q = std::sqrt(ey2 + dx * dx) * invR;
                // Past the rim the outer slope turns negative: no light there.
                const float g = q < 0.55f ? inner + (outer - inner) * q * (1 / 0.55f)
                                          : outer * (1 - (q - 0.55f) * (1 / 0.45f));
                // The clamp keeps the factor within 0..1 for any strength, including negative g
                // just past the rim.
                row[i] *= 1 - std::clamp(g, 0.0f, 1.0f);
            }
        }
    }
    // The colours: 255 x alpha limited to 0..1, rounded half away from zero. For a value in
    // 0..255 adding 0.5 is exact in single precision, so truncating the sum rounds it.
    col.resize(alpha.size());
    size_t k = 0;
#if defined(__SSE2__)
    {
        const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1), k255 = _mm_set1_ps(255);
        const __m128 half = _mm_set1_ps(0.5f);
        // A fixed near-black colour with zero alpha; each vertex's alpha byte is shifted into the
        // alpha position and OR-ed in.
        const __m128i rgb = _mm_set1_epi32(static_cast<int>(IM_COL32(4, 5, 9, 0)));
        for (; k + 4 <= alpha.size(); k += 4) {
            const __m128 a = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(&alpha[k]), zero), one);
            // The conversion truncates, so together with the +0.5 it rounds; 1.0 gives 255.5,
            // which truncates to 255.
            const __m128i byte = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(a, k255), half));
            const __m128i packed = _mm_or_si128(rgb, _mm_slli_epi32(byte, IM_COL32_A_SHIFT));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(&col[k]), packed);
        }
    }
#endif
    for (; k < alpha.size(); ++k) {
        const float v = 255 * std::clamp(alpha[k], 0.0f, 1.0f);
        // The same rounding as above for the vertices left over: alpha 0.5 gives 127.5 + 0.5, so
        // 128.
        col[k] = IM_COL32(4, 5, 9, static_cast<int>(v + 0.5f));
    }

    // The mesh, a row of cells per reservation, written straight into the reserved buffers:
    // going through the list's write helpers reloads its pointers for every vertex.
    const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
    const int cells = cols - 1;
    for (int j = 0; j + 1 < rows; ++j) {
        // One reservation per row of cells, 4 vertices and 6 indices each, at most 4096 cells a
        // row.
        dl->PrimReserve(6 * cells, 4 * cells);
        ImDrawVert* vtx = dl->_VtxWritePtr;
        ImDrawIdx* idx = dl->_IdxWritePtr;
        // The index the first new vertex receives; every index below counts from it.
        unsigned int base = dl->_VtxCurrentIdx;
        const float y0 = static_cast<float>(j) * s, y1 = static_cast<float>(j + 1) * s;
        const ImU32* top = &col[static_cast<size_t>(j) * static_cast<size_t>(cols)];
        const ImU32* bottom = top + cols;
        float x0 = 0;
        for (int i = 0; i < cells; ++i, vtx += 4, idx += 6, base += 4) {
            const float x1 = static_cast<float>(i + 1) * s;
            // Two triangles per cell, (0, 1, 2) and (0, 2, 3), over corners top-left, top-right,
            // bottom-right, bottom-left.
            idx[0] = static_cast<ImDrawIdx>(base);
            idx[1] = static_cast<ImDrawIdx>(base + 1);
            idx[2] = static_cast<ImDrawIdx>(base + 2);
            idx[3] = static_cast<ImDrawIdx>(base);
            idx[4] = static_cast<ImDrawIdx>(base + 2);
            idx[5] = static_cast<ImDrawIdx>(base + 3);
            // Each cell has its own four vertices, with corner colours copied from the shared
            // grid, so neighbouring cells blend seamlessly.
            vtx[0] = ImDrawVert{ImVec2(x0, y0), uv, top[i]};
            vtx[1] = ImDrawVert{ImVec2(x1, y0), uv, top[i + 1]};
            vtx[2] = ImDrawVert{ImVec2(x1, y1), uv, bottom[i + 1]};
            vtx[3] = ImDrawVert{ImVec2(x0, y1), uv, bottom[i]};
            x0 = x1;
        }
        // The list's write pointers and counter are brought up to what was written before the next
        // row reserves more.
        dl->_VtxWritePtr = vtx;
        dl->_IdxWritePtr = idx;
        dl->_VtxCurrentIdx = base;
    }
}

// ---------------------------------------------------------------------------------------------
// Interiors
// ---------------------------------------------------------------------------------------------

std::vector<Light> insideLights(render::Renderer& r, render::Scene& scene, const json::Value& cfg,
                                float daylight) {
    std::vector<Light> lights;
    const float z = static_cast<float>(r.zoom);
    const double T = scene.frameClock;
    // Beam strength follows daylight: 0.25 at night, 0.85 at full day.
    const float b = daylight * 0.6f + 0.25f;
    for (const json::Value& beam : cfg.get("beams").items()) {
        const ImVec2 p = r.toScreen(num(beam, 0), num(beam, 1), 0);
        // A beam hole is 2.4 times its listed radius and flattened to 0.6 of its width.
        lights.push_back({p.x, p.y, num(beam, 2) * 2.4f * z, b, 0.6f});
    }
    for (const json::Value& lamp : cfg.get("flicker").items()) {
        const float u = num(lamp, 0), v = num(lamp, 1);
        const ImVec2 p = r.toScreen(u, v, num(lamp, 2) * 0.4f);
        // Lamps sit at 0.4 of their listed height; the seed u x 7 + v matches the one drawInside
        // uses for the same lamp's glow, so hole and glow flicker together.
        lights.push_back({p.x, p.y, num(lamp, 3) * 2.2f * z, flicker(u * 7 + v, T) * 0.8f, 0.7f});
    }
    // lampFlickerUntil is set by tick when a particular whisper shows.
    const bool faltering = journal().lampFlickerUntil > T;
    for (world::Person* figure : scene.people) {
        if (!figure) continue;
        const world::Pos pos = figure->posAt(scene.now);
        // The facing from the figure's current position when it has one, else the figure's own.
        const std::string& facing = pos.facing.empty() ? figure->facing : pos.facing;
        // "dl" and "ul" point left and "ul" and "ur" point up; any other facing counts as right
        // and down.
        const float dx = facing == "dl" || facing == "ul" ? -1.0f : 1.0f;
        const float dy = facing == "ul" || facing == "ur" ? -0.5f : 0.5f;
        const ImVec2 p = r.toScreen(pos.u, pos.v, pos.height + 10);
        float s = 1;
        if (figure == scene.me && faltering)
            s = static_cast<float>((std::sin(T / 23) > 0 ? 1.0 : hash01(wrap32(std::floor(T / 60)) * kA)) * 0.75 + 0.25);
        // Each figure gives two lights: a small halo at the figure and a larger one 56 zoomed
        // pixels ahead in the facing direction.
        lights.push_back({p.x, p.y, 56 * z, s, 0.75f});
        lights.push_back({p.x + dx * 56 * z, p.y + dy * 56 * z, 110 * z, s * 0.95f, 0.62f});
    }
    return lights;
}

void drawInside(ImDrawList* dl, render::Renderer& r, render::Scene& scene, const json::Value& cfg,
                float daylight) {
    const float z = static_cast<float>(r.zoom);
    const double T = scene.frameClock;
    // The darkness comes from the map's "dark" entry, 0.9 when missing.
    drawDarkness(dl, r.width, r.height, static_cast<float>(cfg.get("dark").num(0.9)),
                 insideLights(r, scene, cfg, daylight));

    // Additive blending adds the lamp glows on top of the darkness; the normal mode is put back
    // afterwards.
    r.blend(dl, plat::BlendAdditive);
    r.pixelated(dl, false);
    for (const json::Value& lamp : cfg.get("flicker").items()) {
        const float u = num(lamp, 0), v = num(lamp, 1), rad = num(lamp, 3);
        const float e = flicker(u * 7 + v, T);
        // Lamps in a dark flicker draw no glow.
        if (e < 0.05f) continue;
        glow(dl, r, 255, 226, 160, r.toScreen(u, v, num(lamp, 2)), 1.8f * rad * z, e * 0.45f);
    }
    r.blend(dl, plat::BlendNormal);

    // Dust motes drifting up through the beams.
    const float b = daylight * 0.6f + 0.25f;
    // Mote alpha follows the beam strength: 22 at night, 75 at full day.
    const ImU32 mote = IM_COL32(230, 222, 200, std::clamp(static_cast<int>(b * 89.25f), 0, 255));
    // w counts beams, so each beam gets its own set of seven motes.
    uint32_t w = 0;
    for (const json::Value& beam : cfg.get("beams").items()) {
        const float u = num(beam, 0), v = num(beam, 1), rad = num(beam, 2);
        for (uint32_t i = 0; i < 7; ++i) {
            // X drifts slowly and V climbs steadily; height is V modulo 40 plus 6, so each mote
            // rises from 6 to 46 and starts again at the bottom.
            const double X = hash01(i * kB + w * kA) * 10 + T / 9000;
            const double V = hash01(i * kA + w * kB) * 40 + T / 140;
            const float height = static_cast<float>(std::fmod(V, 40) + 6);
            // Each mote sways inside the beam, within 0.8 of its radius across u and 0.6 across v.
            const ImVec2 p = r.toScreen(static_cast<float>(std::sin(i + 1.3 * X) * rad * 0.8 + u),
                                        static_cast<float>(std::cos(2.0 * i + X) * rad * 0.6 + v), height);
            dl->AddRectFilled(p, ImVec2(p.x + z, p.y + z), mote);
        }
        ++w;
    }

    // Water drips: a falling drop, then a widening ripple.
    w = 0;
    for (const json::Value& drip : cfg.get("drips").items()) {
        const float u = num(drip, 0), v = num(drip, 1);
        // Each drip has its own period between 2200 and 4000 and its own phase; q is the fraction
        // of the cycle that has passed.
        const double C = hash01(w * kA + 2004795789u) * 1800 + 2200;
        const double q = std::fmod(hash01(w * kA + 1719420071u) * C + T, C) / C;
        // With a 3000-unit period, a drop falls from height 44 to the floor over 1050 units, a
        // ripple spreads over the next 750, and nothing shows for the rest.
        if (q < 0.35) {
            const ImVec2 p = r.toScreen(u, v, static_cast<float>((1 - q / 0.35) * 44));
            dl->AddRectFilled(p, ImVec2(p.x + z, p.y + 2 * z), IM_COL32(170, 196, 214, 204));
        } else if (q < 0.6) {
            // e runs 0..1 across the ripple: alpha fades from 153 to 0 as the radii grow from (1,
            // 0.5) to (6, 3) zoomed pixels.
            const float e = static_cast<float>((q - 0.35) * 4);
            const int alpha = std::clamp(static_cast<int>((1 - e) * 153), 0, 255);
            dl->AddEllipse(r.toScreen(u, v, 0), ImVec2((5 * e + 1) * z, (2.5f * e + 0.5f) * z),
                           IM_COL32(170, 196, 214, alpha), 0, 16, std::max(0.5f * z, 1.0f));
        }
        ++w;
    }
    ui::wake();
}

// ---------------------------------------------------------------------------------------------
// Outdoors
// ---------------------------------------------------------------------------------------------

int litWindow(double T, size_t windows, float* alpha) {
    if (windows == 0 || !std::isfinite(T)) return -1;
    // Time is cut into periods of 47000 units and each period is hashed once, so the same window
    // stays chosen for the whole period.
    const double L = std::floor(T / 47000);
    const uint32_t M = wrap32(L) * kA;
    // About 40% of periods light a window at all.
    if (hash01(M - 83182301u) >= 0.4) return -1;
    const double w = T - L * 47000;
    // Only the first 4200 units of a period are lit.
    if (w >= 4200) return -1;
    const double k = std::floor(hash01(M - 953640981u) * static_cast<double>(windows));
    // A hash of exactly 1 gives one past the last window: no window lights then.
    if (k >= static_cast<double>(windows)) return -1;
    // alpha is left untouched when -1 is returned. Otherwise it fades in over 600 units and out
    // over the last 900: 300 units in gives 0.5, 2000 gives 1, 3750 gives 0.5.
    if (alpha) *alpha = static_cast<float>(std::min({1.0, w / 600, (4200 - w) / 900}));
    return static_cast<int>(k);
}

void drawOutside(ImDrawList* dl, render::Renderer& r, render::Scene& scene, const json::Value& cfg,
                 float daylight) {
    const float z = static_cast<float>(r.zoom);
    const double T = scene.frameClock;
    // A multiplied tint darkens the whole street by gloom, 0.2 when missing: that gives (241, 243,
    // 243), and gloom 1 gives (185, 195, 193).
    const double g = cfg.get("gloom").num(0.2);
    const auto channel = [](double c) { return std::clamp(static_cast<int>(std::lround(c)), 0, 255); };
    r.blend(dl, plat::BlendMultiply);
    ui::fill(dl, ui::Rect{0, 0, r.width, r.height},
             IM_COL32(channel(255 - 70 * g), channel(255 - 60 * g), channel(255 - 62 * g), 255), 0);
    r.blend(dl, plat::BlendNormal);
    const float night = 1 - daylight;
    // Lamps and the window show only once daylight falls to 0.7 or below.
    if (night < 0.3f) return;
    r.blend(dl, plat::BlendAdditive);
    r.pixelated(dl, false);
    for (const json::Value& lamp : cfg.get("flicker").items()) {
        const float u = num(lamp, 0), v = num(lamp, 1), h = num(lamp, 2);
        // A different seed from interiors, v x 3 + u, dimmed further by how dark it is.
        const float e = flicker(v * 3 + u, T) * night;
        if (e < 0.05f) continue;
        // A small glow at the lamp's height and a wider, fainter one on the ground beneath it.
        glow(dl, r, 220, 230, 255, r.toScreen(u, v, h), 52 * z, e * 0.6f);
        glow(dl, r, 220, 230, 255, r.toScreen(u, v, 0), 80 * z, e * 0.3f);
    }
    const json::Value& windows = cfg.get("windows");
    float a = 0;
    const int k = litWindow(T, windows.size(), &a);
    if (k >= 0) {
        const json::Value& at = windows.at(k);
        // The window glow follows both the fade of litWindow and the night.
        glow(dl, r, 255, 236, 190, r.toScreen(num(at, 0), num(at, 1), num(at, 2)), 18 * z, a * 0.7f * night);
    }
    r.blend(dl, plat::BlendNormal);
    ui::wake();
}

// ---------------------------------------------------------------------------------------------
// Sparkles and the hook
// ---------------------------------------------------------------------------------------------

void drawSparkles(ImDrawList* dl, render::Renderer& r, render::Scene& scene) {
    const world::Map* map = r.map;
    if (!map) return;
    const float z = static_cast<float>(r.zoom);
    const double T = scene.frameClock;
    for (const world::Spot& spot : map->spots) {
        // Only spots whose id starts "find-", which have cells and are not yet in the found set,
        // sparkle.
        if (spot.id.size() < 5 || spot.id.rfind("find-", 0) != 0 || spot.cells.empty() ||
            inSet(journal().found, spot.id))
            continue;
        // The centre is the mean of the cell centres in world units.
        double cu = 0, cv = 0;
        for (const world::Cell& c : spot.cells) {
            cu += (c.col + 0.5) * map->cellSize + map->u0;
            cv += (c.row + 0.5) * map->cellSize + map->v0;
        }
        cu /= static_cast<double>(spot.cells.size());
        cv /= static_cast<double>(spot.cells.size());
        // The phase comes from the id length and the rounded sum of the centre, so two finds that
        // match on both pulse in step.
        const uint32_t m = wrap32(static_cast<double>(spot.id.size())) * kA + wrap32(std::round(cu + cv)) * kB;
        // Each find brightens and fades once every 1400 units, peaking at 0.8, then stays dark for
        // the rest of the cycle.
        const double a = std::max(std::sin(std::fmod(hash01(m) + T / 1400, 1.0) * 3.14159265), 0.0) * 0.8;
        // Faint phases, and a NaN, draw nothing.
        if (!(a >= 0.05)) continue;
        const ImVec2 p = r.toScreen(static_cast<float>(cu), static_cast<float>(cv), 8);
        const ImU32 col = IM_COL32(255, 244, 210, std::clamp(static_cast<int>(a * 255), 0, 255));
        // Each arm of the cross is 2 to 3.6 zoomed pixels long, growing with brightness.
        const float B = static_cast<float>(2 * a + 2) * z;
        dl->AddRectFilled(ImVec2(p.x - 0.5f * z, p.y - B), ImVec2(p.x + 0.5f * z, p.y + B), col);
        dl->AddRectFilled(ImVec2(p.x - B, p.y - 0.5f * z), ImVec2(p.x + B, p.y + 0.5f * z), col);
    }
    ui::wake();
}

void draw(ImDrawList* dl, render::Renderer& r, render::Scene& scene) {
    if (!inArea() || !r.map) return;
    const json::Value& cfg = r.map->doc.get("trenton");
    float daylight = 1;
    // Without a valid sky, daylight counts as full.
    if (scene.sky && scene.sky->valid) daylight = sky::daylight(*scene.sky, scene.now).daylight;
    // Maps of kind "town" are streets; every other kind is drawn as an interior.
    if (r.map->kind == "town")
        drawOutside(dl, r, scene, cfg, daylight);
    else
        drawInside(dl, r, scene, cfg, daylight);
    // Sparkles come last, so they sit above the darkness or tint.
    drawSparkles(dl, r, scene);
}

}  // namespace game::trenton
