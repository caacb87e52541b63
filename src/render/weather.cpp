// Weather and daylight of the town: the ground state from the sky record, the multiply tint of
// night, dusk, theme and grey weather, street lamps, fog, lightning, rain and snow particles,
// wet ground with puddles and ripples, and snow angels.
//
//   [SECTION] Sky arithmetic
//   [SECTION] Ground state, wet ground and angels
//   [SECTION] Sky pass
//   [SECTION] Particles
#include <algorithm>
#include <cmath>
#include <random>

#include "interface/colours.h"
#include "interface/input.h"
#include "interface/widgets.h"
#include "render/render.h"
#include "world/textures.h"

namespace render {

namespace {

constexpr float kTau = 6.28318530718f;

float greyAmount(const std::string& kind) {
    if (kind == "partly") return 0.06f;
    if (kind == "cloudy") return 0.16f;
    if (kind == "fog") return 0.14f;
    if (kind == "rain" || kind == "sleet") return 0.22f;
    if (kind == "storm") return 0.32f;
    if (kind == "snow") return 0.1f;
    return -1;
}

bool isRaining(const std::string& kind) {
    return kind == "rain" || kind == "storm" || kind == "sleet";
}

// Floors before clamping, so a fractional alpha such as 158.1 becomes 158, and negative or
// overlarge values end at 0 or 255.
int byte(float x) { return std::clamp(static_cast<int>(std::floor(x)), 0, 255); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] Sky arithmetic
// ---------------------------------------------------------------------------------------------

Tint skyTint(const sky::Sky& s, double now) {
    // The tint is multiplied over the frame, so pure white leaves it unchanged; n is the night
    // fraction and w is a warm dusk glow that is halved at full night.
    const sky::Daylight dl = sky::daylight(s, now);
    const float d = dl.daylight, g = dl.glow;
    const float n = 1 - d;
    const float w = (1 - n / 2) * g * 0.42f;
    const float k = 0.86f * n;
    Tint t;
    // Night pulls each channel toward a dark blue by k. At full night (d=0, glow 0), k=0.86 gives
    // about (90.7, 102.8, 154.4); at full day, k=0 and w=0 leave white.
    t.r = 255 + (64 - 255) * k;
    // With half night and full glow, w=0.75*0.42=0.315, so green starts at about 236.4 and blue at
    // about 221.9, which warms the colour.
    const float g0 = 255 - 59 * w, b0 = 255 - 105 * w;
    t.g = g0 + (78 - g0) * k;
    t.b = b0 + (138 - b0) * k;
    if (s.hasTint) {
        // The theme tint's weight grows with night, from 0.7 times its alpha in daylight to 1.3
        // times at full night.
        const float f = (0.6f * n + 0.7f) * s.tint[3];
        t.r += (s.tint[0] - t.r) * f;
        t.g += (s.tint[1] - t.g) * f;
        t.b += (s.tint[2] - t.b) * f;
    }
    // A negative result from greyAmount means the kind has no grey step. The grey pull is weaker
    // at night: rain gives c=0.22 at full day and 0.088 at full night.
    if (const float e = greyAmount(s.kind); e >= 0) {
        const float c = (0.6f * d + 0.4f) * e;
        t.r += (150 - t.r) * c;
        t.g += (160 - t.g) * c;
        t.b += (176 - t.b) * c;
    }
    return t;
}

int particleCount(const std::string& kind, const std::string& strength, float w, float h,
                  float scale) {
    // Screen area in pixels per particle, so heavy weather packs particles closer. For example,
    // 1280x720 at scale 1 gives 921600/9000 = 102 particles, or 143 in a storm.
    const float area = strength == "light" ? 16000.0f : strength == "heavy" ? 4800.0f : 9000.0f;
    const float storm = kind == "storm" ? 1.4f : 1.0f;
    const float n = std::floor(h * w / (area * scale * scale) * storm);
    // The range test also rejects NaN, because comparisons with NaN are false, so a bad size
    // yields zero particles.
    return n > 0 && n < 1e6f ? static_cast<int>(n) : 0;
}

float random01() {
    // The fixed seed makes every run produce the same sequence. The top 24 bits of the 32-bit
    // output divided by 2^24 give a float in [0, 1).
    static std::mt19937 gen(12345);
    return static_cast<float>(gen() >> 8) * (1.0f / 16777216.0f);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Ground state, wet ground and angels
// ---------------------------------------------------------------------------------------------

Weather Renderer::groundState(const Scene& scene) const {
    Weather w;
    const sky::Sky* s = scene.sky;
    // The winter map gets no ground state here; drawAngels treats that map as fully snowy by
    // itself.
    if (!map || indoor || !s || !s->valid || !s->hasGround || map->name == "riverpark-winter")
        return w;
    // Snow is boosted slightly and capped: 0.5 becomes 0.55.
    w.snow = std::min(s->snow * 1.1f, 1.0f);
    // Wetness fades as snow grows and is gone once snow reaches 0.5. For example, snow 0.25 halves
    // the sky's wetness.
    w.wet = std::max(1 - 2 * w.snow, 0.0f) * s->wet;
    w.raining = isRaining(s->kind);
    return w;
}

void Renderer::drawAngels(ImDrawList* dl, Scene& scene) {
    const bool winter = map->name == "riverpark-winter";
    const float amount = winter ? 1.0f : weather.snow;
    if (!winter && amount <= 0.05f) return;
    if (!scene.angels) return;
    // Angels reach full opacity at about 0.83 snow; snow 0.5 gives alpha 0.6.
    const float alpha = std::min(1.2f * amount, 1.0f);
    for (const json::Value& a : scene.angels->items()) {
        const float u = static_cast<float>(a.at(0).num(0));
        const float v = static_cast<float>(a.at(1).num(0));
        // The third entry is a time. Angels stamped more than 200 beyond now are not drawn yet.
        if (a.at(2).num(0) > scene.now + 200) continue;
        const auto [px, py] = world::toScreen(map, u, v, 0);
        // The margin of 40 is half the sprite's 80-pixel width, so angels partly inside the view
        // still draw.
        if (px < viewX_ - 40 || px > viewX_ + viewW_ + 40 || py < viewY_ - 40 ||
            py > viewY_ + viewH_ + 40)
            continue;
        const ImVec2 p = toWindow(px, py);
        drawAngel(dl, p.x, p.y, alpha);
    }
}

void Renderer::drawAngel(ImDrawList* dl, float x, float y, float alpha) {
    // The texture is built once and then reused from angelTex_.
    if (!angelTex_) {
        std::vector<uint8_t> px(80 * 52 * 4, 0);
        // The shape is a union of three parts in the rotated a, b space: a half ellipse below
        // a=-8, a band from a=-6 to 14 that widens toward larger a, and a circle of radius 4.4
        // (19.36 = 4.4²) centred at a=-20.
        const auto inside = [](float a, float b) {
            return (a <= -8 && ((a + 8) / 9) * ((a + 8) / 9) + (b / 15) * (b / 15) <= 1) ||
                   (-6 <= a && a <= 14 && std::fabs(b) <= (a + 6) / 20 * 5 + 4) ||
                   ((a + 20) * (a + 20) + b * b <= 19.36f);
        };
        for (int r = 0; r < 52; ++r)
            for (int c = 0; c < 80; ++c) {
                const float fx = static_cast<float>(c) + 0.5f - 40, fy = static_cast<float>(r) + 0.5f - 26;
                // Rotates the centred pixel grid into the a, b axes, with the vertical axis
                // doubled.
                const float a = (2 * fy + fx) / 2, b = (fx - 2 * fy) / 2;
                uint8_t* o = &px[(static_cast<size_t>(r) * 80 + c) * 4];
                if (inside(a, b)) {
                    o[0] = 128, o[1] = 152, o[2] = 186, o[3] = 150;
                } else if (inside(a + 1, b + 1)) {
                    o[0] = 255, o[1] = 255, o[2] = 255, o[3] = 150;
                }
            }
        angelTex_ = world::makeTexture(px.data(), 80, 52);
    }
    const float z = static_cast<float>(zoom);
    ui::sprite(dl, angelTex_, 0, 0, 80, 52, ui::rect(x - 40 * z, y - 26 * z, 80 * z, 52 * z),
               ui::fade(ui::white, alpha));
}

void Renderer::drawWet(ImDrawList* dl, Scene& scene, const Weather& w) {
    const float c = w.wet * 0.3f;
    // A uniform multiply darkens and cools the ground. At wet 1 the fill is about (213, 217, 222).
    blend(dl, plat::BlendMultiply);
    ui::fill(dl, ui::rect(0, 0, width, height),
             IM_COL32(byte(255 - 137 * c), byte(255 - 125 * c), byte(255 - 107 * c), 255), 0);
    blend(dl, plat::BlendNormal);
    // Puddles grow with wetness and reach full size at wet 0.72 or more; wet 0.5 draws them at 0.8
    // of their radii.
    const float e = std::min(0.9f * w.wet + 0.35f, 1.0f);
    const float z = static_cast<float>(zoom);
    const float thick = std::max(z / 2, 1.0f);
    const json::Value& puddles = map->doc.get("puddles");
    uint32_t i = 0;
    for (const json::Value& p : puddles.items()) {
        // The index advances before the cull test, so every puddle keeps the same jitter and
        // ripple seeds whether or not others are on screen.
        const uint32_t index = i++;
        const float u = static_cast<float>(p.at(0).num(0)), v = static_cast<float>(p.at(1).num(0));
        const float ru = static_cast<float>(p.at(2).num(0)), rv = static_cast<float>(p.at(3).num(0));
        const auto [px, py] = world::toScreen(map, u, v, 0);
        if (px < viewX_ - 40 || px > viewX_ + viewW_ + 40 || py < viewY_ - 30 ||
            py > viewY_ + viewH_ + 30)
            continue;
        ImVec2 pts[20];
        for (uint32_t k = 0; k < 20; ++k) {
            const float th = static_cast<float>(k) / 20 * kTau;
            // The jitter depends only on the vertex and puddle index, so each puddle's outline
            // stays the same from frame to frame.
            const float j = (hashNoise(k * 668265263u + index * 374761393u) - 0.5f) * 0.18f + 1;
            pts[k] = toScreen(u + std::cos(th) * ru * e * j, v + std::sin(th) * rv * e * j, 0);
        }
        dl->AddConcavePolyFilled(pts, 20, IM_COL32(98, 120, 146, byte(w.wet * 158.1f)));
        dl->AddPolyline(pts, 20, IM_COL32(200, 214, 230, byte(w.wet * 107.1f)), ImDrawFlags_Closed,
                        thick);
        // A short highlight line across the upper part of the puddle.
        dl->AddLine(toScreen(u - 0.45f * ru * e, v - 0.2f * rv * e, 0),
                    toScreen(u + 0.1f * ru * e, v - 0.2f * rv * e, 0),
                    IM_COL32(232, 240, 248, byte(w.wet * 153)), thick);
        if (!w.raining) continue;
        for (uint32_t r = 0; r < 3; ++r) {
            const uint32_t s = index * 374761393u + 960806744u;
            // Each ripple gets its own hashed offset, so the three ripples are out of step. One
            // cycle lasts 1100 units of frameClock.
            const double pr = hashNoise(r * 668265263u + s) + scene.frameClock / 1100;
            const float phase = static_cast<float>(pr - std::floor(pr));
            // The whole part of pr counts finished cycles. It reseeds q, so a ripple jumps to a
            // new spot each time it restarts.
            const uint32_t cycle = static_cast<uint32_t>(static_cast<int64_t>(std::floor(pr)));
            const uint32_t q = r * 668265263u + (7 * index + cycle) * 374761393u;
            const ImVec2 c0 = toScreen(u + (hashNoise(q) - 0.5f) * ru * e,
                                       v + (hashNoise(q + 2004795789u) - 0.5f) * rv * e, 0);
            // The radius grows from 0.5 to 3.5 times zoom while the alpha falls to zero at the end
            // of the cycle.
            dl->AddEllipse(c0, ImVec2((phase * 3 + 0.5f) * z, (phase * 1.5f + 0.25f) * z),
                           IM_COL32(226, 236, 246, byte(w.wet * (1 - phase) * 140.25f)), 0, 12,
                           thick);
        }
        ui::wake();
    }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Sky pass
// ---------------------------------------------------------------------------------------------

void Renderer::drawWeather(ImDrawList* dl, Scene& scene, float dt) {
    if (!scene.sky || !scene.sky->valid) return;
    const sky::Sky& s = *scene.sky;
    const float d = sky::daylight(s, scene.now).daylight;
    const float n = 1 - d;
    const ui::Rect view = ui::rect(0, 0, width, height);

    const Tint t = skyTint(s, scene.now);
    // A multiply by white changes nothing, so the fill is skipped when every channel would round
    // to 255.
    if (t.r < 254.5f || t.g < 254.5f || t.b < 254.5f) {
        blend(dl, plat::BlendMultiply);
        ui::fill(dl, view,
                 IM_COL32(std::clamp(std::lround(t.r), 0L, 255L), std::clamp(std::lround(t.g), 0L, 255L),
                          std::clamp(std::lround(t.b), 0L, 255L), 255),
                 0);
        blend(dl, plat::BlendNormal);
        pixelated(dl, true);
    }

    if (n > 0.05f && !map->lights.empty()) {
        const float z = static_cast<float>(zoom);
        const plat::Tex& glow = lampGlow();
        blend(dl, plat::BlendAdditive);
        pixelated(dl, false);
        for (const world::Light& l : map->lights) {
            // The glow extent is twice the light's radius. Lights are culled by the lamp head
            // horizontally and by the span from head to ground vertically.
            const float P = 2 * l.radius;
            const auto [lx, ly] = world::toScreen(map, l.u, l.v, l.h);
            const auto [gx, gy] = world::toScreen(map, l.u, l.v, 0);
            if (lx < viewX_ - P || lx > viewX_ + viewW_ + P || gy - P > viewY_ + viewH_ ||
                ly + P < viewY_)
                continue;
            // Two additive glows are drawn, both fading in with night: a square halo around the
            // lamp head and a flattened pool, twice as wide as it is tall, on the ground below.
            ui::sprite(dl, glow, 0, 0, 128, 128,
                       ui::rect((lx - 0.55f * P) * z + camX, (ly - 0.55f * P) * z + camY,
                                1.1f * P * z, 1.1f * P * z),
                       ui::fade(ui::white, 0.85f * n));
            ui::sprite(dl, glow, 0, 0, 128, 128,
                       ui::rect((gx - P) * z + camX, (gy - 0.5f * P) * z + camY, 2 * P * z, P * z),
                       ui::fade(ui::white, 0.5f * n));
        }
        blend(dl, plat::BlendNormal);
    }

    if (s.kind == "fog") {
        // The fog fades from top to bottom. Heavy fog gives alphas of 127 at the top and 57 at the
        // bottom; other fog gives 91 and 41.
        const float a = s.strength == "heavy" ? 0.5f : 0.36f;
        const ImU32 top = IM_COL32(222, 228, 234, byte(255 * a));
        const ImU32 bottom = IM_COL32(222, 228, 234, byte(255 * a * 0.45f));
        dl->AddRectFilledMultiColor(ImVec2(0, 0), ImVec2(width, height), top, top, bottom, bottom);
    }

    if (isRaining(s.kind) || s.kind == "snow") drawParticles(dl, s, dt);

    if (s.kind == "storm") {
        // Time is split into windows of 9000. Each window index is hashed, and one window in three
        // holds a flash.
        const double m = std::floor(scene.now / 9000);
        const uint32_t h = static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(m)) * 2654435761u);
        if (h % 3 == 0) {
            // A flash starts h%7000 into its window and lasts 420. Since 7000+420 is less than
            // 9000, a flash never spills into the next window, so only the current window needs
            // checking.
            const double t0 = scene.now - (static_cast<double>(h % 7000) + 9000 * m);
            if (t0 >= 0 && t0 < 420) {
                // A bright strike lasts 90, followed by a second flicker from 180 to 260, with a
                // faint glow otherwise; all of it fades linearly. For example, t0=200 gives alpha
                // 46.
                const float N = t0 < 90 ? 0.55f : (t0 > 180 && t0 < 260) ? 0.35f : 0.12f;
                ui::fill(dl, view,
                         IM_COL32(240, 244, 255, byte(static_cast<float>(1 - t0 / 420) * N * 255)), 0);
            }
        }
        ui::wake();
    }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Particles
// ---------------------------------------------------------------------------------------------

void Renderer::drawParticles(ImDrawList* dl, const sky::Sky& s, float dt) {
    const float sc = uiScale, W = width, H = height;
    const bool snowing = s.kind == "snow";
    const size_t count = static_cast<size_t>(particleCount(s.kind, s.strength, W, H, sc));
    // A change of weather kind clears the old particles, so rain streaks never linger as flakes.
    if (s.kind != particleKind_) {
        particles_.clear();
        particleKind_ = s.kind;
    }
    const auto fresh = [&](Particle& p, bool respawn) {
        p.flake = s.kind == "sleet" ? random01() < 0.35f : snowing;
        // Particles spawn up to 100*sc beyond each side of the screen, so wind-blown particles
        // also enter from the left. Respawned particles start just above the top edge; new ones
        // are spread over the whole height.
        p.x = random01() * (200 * sc + W) - 100 * sc;
        p.y = respawn ? -random01() * 60 * sc : random01() * H;
        p.speed = snowing ? sc * (random01() * 40 + 40) : sc * (random01() * 500 + 900);
        p.size = p.flake ? sc * (2 * random01() + 1.5f) : sc * (9 * random01() + 9);
        p.phase = random01() * 6.28f;
    };
    while (particles_.size() < count) {
        Particle p;
        fresh(p, false);
        particles_.push_back(p);
    }
    // Trims the list when the count drops, for example after a resize or a lighter strength.
    particles_.resize(count);
    // A wind of zero is treated as 6 mph.
    const float wind = static_cast<float>(s.windMph != 0 ? s.windMph : 6) * 6 * sc;
    for (Particle& p : particles_) {
        // Under sleet, 35% of the particles are flakes, and they fall three times as fast as snow.
        if (p.flake) {
            p.phase += 1.6f * dt;
            p.y += (snowing ? p.speed : 3 * p.speed) * dt;
            p.x += (std::sin(p.phase) * 18 * sc + 0.3f * wind) * dt;
            if (p.y > H + 4 || p.x > W + 40 * sc) fresh(p, true);
            // Flakes snap to whole pixels and are drawn as squares of the rounded-up size.
            const float x = std::round(p.x), y = std::round(p.y), e = std::ceil(p.size);
            dl->AddRectFilled(ImVec2(x, y), ImVec2(x + e, y + e), 0xE6FFFFFF);
        } else {
            p.x += wind * dt;
            p.y += p.speed * dt;
            if (p.y > H + p.size || p.x > W + 120 * sc) fresh(p, true);
            // The rain streak trails back from its head, against its fall and slightly against the
            // wind.
            dl->AddLine(ImVec2(p.x, p.y), ImVec2(p.x - 0.012f * wind, p.y - p.size), 0x8CF0DCCD,
                        std::max(sc, 1.0f));
        }
    }
    ui::wake();
}

}  // namespace render
