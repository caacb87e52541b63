// The view from the cars: the landscape painted procedurally into each window of a train car,
// scrolled by the ride's distance and lit by the town's daylight, or the far station's harbour
// while the train stands there. Flat quads on the car's wall plane v = 0; nothing is kept.
#include <algorithm>
#include <cmath>

#include "game/train/train.h"
#include "interface/input.h"
#include "network/net.h"
#include "render/render.h"
#include "world/sky.h"

namespace game::train {

namespace {

// Windows are server data: each painted layer stops after this many shapes, so an absurd
// window width cannot stall the frame.
constexpr int kMaxShapes = 4096;

// Fraction in [0, 1), stable for each input, so painted shapes keep their places and colours
// across frames.
double hash(double x) {
    const double y = std::sin(x * 127.1 + 311.7) * 43758.5453;
    return y - std::floor(y);
}

// Rounded and held to ±1e6; NaN reads as 0 (casting it to int is undefined).
int rnd(double x) {
    if (std::isnan(x)) return 0;
    return static_cast<int>(std::clamp(std::round(x), -1e6, 1e6));
}

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// Each channel and the alpha are clamped into 0..255 before packing.
ImU32 opaque(Rgb c, int alpha = 255) {
    return IM_COL32(std::clamp(c.r, 0, 255), std::clamp(c.g, 0, 255), std::clamp(c.b, 0, 255),
                    std::clamp(alpha, 0, 255));
}

// A day colour darkened toward the night blue by the night factor n.
ImU32 day(Rgb c, double n, int alpha = 255) {
    // n = 0 keeps the colour and n = 1 gives (12, 16, 28). A red of 112 at n = 0.5 becomes 112 +
    // (12 - 112)·0.5 = 62.
    return opaque({rnd(c.r + (12 - c.r) * n), rnd(c.g + (16 - c.g) * n), rnd(c.b + (28 - c.b) * n)}, alpha);
}

// Linear blend from c toward t by f, rounded per channel.
Rgb tint(Rgb c, Rgb t, double f) {
    return {rnd(c.r + (t.r - c.r) * f), rnd(c.g + (t.g - c.g) * f), rnd(c.b + (t.b - c.b) * f)};
}

// [s0, s1] x [k0, k1] of the wall plane.
void box(const WindowView& v, double s0, double s1, double k0, double k1, ImU32 col) {
    // Converts corner bounds into rect's origin-plus-size form. An inverted box has a negative
    // size, and rect draws nothing for it.
    v.rect(static_cast<float>(s0), static_cast<float>(k0), static_cast<float>(s1 - s0),
           static_cast<float>(k1 - k0), col);
}

// Water covers the bottom 0.42 of the height, with a strip up to 0.48. Above it stands one
// building per 1.2 units, 0.6 to 2.2 high, in one of two colours chosen by hash. When a < 0.5,
// about half the buildings get a lit window. Four pale streaks sit at 0.08 to 0.32 of the height,
// inside the water band.
void harbour(const WindowView& v, float a, double n) {
    const double W = v.u1 - v.u0, H = v.h1 - v.h0;
    v.rect(v.u0, v.h0, static_cast<float>(W), static_cast<float>(0.42 * H), day({74, 112, 138}, n));
    v.rect(v.u0, static_cast<float>(v.h0 + 0.42 * H), static_cast<float>(W), static_cast<float>(0.06 * H),
           day({92, 104, 96}, n));
    const double base = v.h0 + 0.48 * H;
    int shapes = 0;
    for (float l = std::floor(v.u0); l < v.u1 && shapes < kMaxShapes; l += 1.2f, ++shapes) {
        const double e = 0.6 + 1.6 * hash(3.1 * l);
        const Rgb c = hash(l) < 0.5 ? Rgb{196, 186, 170} : Rgb{150, 160, 170};
        box(v, l, l + 1, base, base + e, day(c, n));
        if (a < 0.5 && hash(5 * l) < 0.5) {
            const double k = base + 0.5 * e;
            box(v, l + 0.3, l + 0.55, k, k + 0.25, IM_COL32(255, 214, 140, 230));
        }
    }
    for (int j = 0; j < 4; ++j) {
        const double s = v.u0 + hash(j + v.u0) * W;
        const double k = v.h0 + 0.08 * H * (j + 1);
        box(v, s, s + 1.2, k, k + 0.2, IM_COL32(230, 240, 246, 128));
    }
}

// p is how far along the ride away from home, so progress is flipped when riding toward home. F
// rises from 0 at p = 0.62 to 1 at p = 1, so p = 0.81 gives F = 0.5. F shifts the hill and ground
// colours, adds blue bands once above 0.2 and turns some trees pale.
void countryside(const WindowView& v, const Where& where, double n) {
    const double W = v.u1 - v.u0, H = v.h1 - v.h0;
    const bool riding = !where.stopped;
    const double dist = riding ? where.distance : 0;
    double p = 0;
    if (riding) p = where.from == doc().get("home").str() ? where.progress : 1 - where.progress;
    const double F = std::max((p - 0.62) / 0.38, 0.0);

    const Rgb hill{rnd(120 - 2 * F), rnd(150 - 18 * F), rnd(132 + 8 * F)};
    int shapes = 0;
    // Hill columns 0.5 units wide scroll at 0.025 of the distance. Their heights, from two sines,
    // span 0.08 to 0.48 of H above the 0.3·H line.
    for (float l = v.u0; l < v.u1 && shapes < kMaxShapes; l += 0.5f, ++shapes) {
        const double x = l + 0.025 * dist;
        const double top = (0.08 * std::sin(0.67 * x + 1.3) + 0.12 * std::sin(0.21 * x) + 0.28) * H;
        box(v, l, l + 0.55, v.h0 + 0.3 * H, v.h0 + 0.3 * H + top, day(hill, n));
    }
    if (F > 0.2) {
        shapes = 0;
        // sin > 1.15 - F can only hold once F exceeds 0.15, and more columns pass as F grows.
        for (float l = v.u0; l < v.u1 && shapes < kMaxShapes; l += 0.5f, ++shapes)
            if (std::sin(0.13 * (l + 0.025 * dist) + 2) > 1.15 - F)
                box(v, l, l + 0.55, v.h0 + 0.3 * H, v.h0 + 0.4 * H, day({86, 128, 160}, n));
    }
    // Ground is drawn after the hills and covers up to 0.32·H, hiding the hill bases at 0.3·H.
    v.rect(v.u0, v.h0, static_cast<float>(W), static_cast<float>(0.32 * H),
           day({rnd(118 + 10 * F), rnd(160 - 14 * F), rnd(84 + 20 * F)}, n));

    // Trees.
    const double g = riding ? 2.4 : 1.6;
    // Trees scroll at 0.16 of the distance, faster than the hills, spaced 2.4 apart while riding
    // and 1.6 while standing. The first index starts left of the window, so a tree entering at the
    // edge is drawn.
    const double q = 0.16 * dist;
    const double first = std::floor((v.u0 - 3 + q) / g) - 1;
    if (std::isfinite(first)) {
        shapes = 0;
        // kMaxShapes also ends this loop when i is so large that adding 1 no longer changes it.
        for (double i = first; i * g - q < v.u1 + 2 && shapes < kMaxShapes; i += 1, ++shapes) {
            // Riding, density wavers between 0.2 and 0.9 along the line; standing, it is a fixed
            // 0.92. A tree is drawn when its hash does not exceed the density.
            const double density = riding ? 0.55 + 0.35 * std::sin(0.09 * i) : 0.92;
            if (hash(i) > density) continue;
            const double x = i * g - q + 0.8 * hash(i + 0.5);
            const double z = (0.32 + 0.22 * hash(1.7 * i)) * H;
            const double k0 = v.h0 + (0.18 + 0.1 * hash(2.3 * i)) * H;
            const bool pale = riding && F > 0.3 && hash(4.1 * i) < 0.35;
            const Rgb crown = pale ? Rgb{150, 172, 96} : Rgb{rnd(46 - 10 * F), rnd(92 - 18 * F), rnd(58 + 4 * F)};
            const Rgb trunk = pale ? Rgb{226, 222, 214} : Rgb{74, 54, 40};
            const double cw = pale ? 0.7 : 1.1;
            // The trunk rises 0.35·z. Four crown boxes above it each narrow by 20% of cw.
            box(v, x - 0.12, x + 0.12, k0, k0 + 0.35 * z, day(trunk, n));
            for (int j = 0; j < 4; ++j) {
                const double w = (1 - 0.2 * j) * cw;
                const double k = k0 + (0.25 + 0.18 * j) * z;
                box(v, x - w / 2, x + w / 2, k, k + 0.22 * z, day(crown, n));
            }
        }
    }
    if (!riding) return;

    // Telegraph poles, wires and the embankment.
    const double r = 0.9 * dist;
    // Poles every 18 units scroll at 0.9 of the distance. Each has a cross-arm at 0.84·H.
    const double from = std::floor((v.u0 - 2 + r) / 18);
    if (std::isfinite(from)) {
        shapes = 0;
        for (double i = from; i * 18 - r < v.u1 + 2 && shapes < kMaxShapes; i += 1, ++shapes) {
            const double x = i * 18 - r;
            box(v, x - 0.18, x + 0.18, v.h0, v.h0 + 0.95 * H, day({92, 70, 50}, n));
            box(v, x - 0.9, x + 0.9, v.h0 + 0.84 * H, v.h0 + 0.84 * H + 0.25, day({92, 70, 50}, n));
        }
    }
    // Two wires sit at 0.76 and 0.8 of H, and the embankment fills the bottom 0.06.
    v.rect(v.u0, static_cast<float>(v.h0 + 0.8 * H), static_cast<float>(W), 0.12f, day({60, 60, 64}, n));
    v.rect(v.u0, static_cast<float>(v.h0 + 0.76 * H), static_cast<float>(W), 0.12f, day({60, 60, 64}, n));
    v.rect(v.u0, v.h0, static_cast<float>(W), static_cast<float>(0.06 * H), day({132, 126, 116}, n));
}

}  // namespace

// Clips to the window first. An empty or NaN extent fails the !(a < b) tests and draws nothing.
// Wall point (s, k) maps to screen x = originX + 2·zoom·s and y = originY + zoom·s - 2·zoom·k. At
// zoom 1, s = 1 and k = 0, the point lands 2 right and 1 down of the origin.
void WindowView::rect(float s, float k, float w, float h, ImU32 col) const {
    const float s0 = std::max(s, u0), s1 = std::min(s + w, u1);
    const float k0 = std::max(k, h0), k1 = std::min(k + h, h1);
    if (!(s0 < s1) || !(k0 < k1) || !dl) return;
    const auto at = [&](float ps, float pk) {
        return ImVec2(originX + 2 * zoom * ps, originY + zoom * ps - 2 * zoom * pk);
    };
    dl->AddQuadFilled(at(s0, k0), at(s1, k0), at(s1, k1), at(s0, k1), col);
}

// A car is any map named in the document's "cars", plus "bunk".
bool inCar(const world::Map* map) {
    if (!map) return false;
    if (map->name == "bunk") return true;
    for (const json::Value& c : doc().get("cars").items())
        if (c.kind == json::KindString && c.text == map->name) return true;
    return false;
}

void landscape(const WindowView& v, const Where& where, float a, float b) {
    const double W = v.u1 - v.u0, H = v.h1 - v.h0;
    // n is 0 in full daylight and reaches 0.72 at daylight 0.
    const double n = 0.72 * (1 - a);
    // Sky in six bands from the top colour to the horizon.
    const Rgb top = tint({rnd(108 * a + 14), rnd(156 * a + 22), rnd(174 * a + 48)}, {240, 168, 110}, 0.45 * b);
    // Glow b pulls both sky ends toward warm colours. Each of the six bands reaches 0.05 over the
    // band above it, so no gap shows between them.
    const Rgb low = tint({rnd(168 * a + 28), rnd(184 * a + 42), rnd(168 * a + 74)}, {252, 214, 160}, 0.7 * b);
    for (int i = 0; i < 6; ++i) {
        const Rgb c = tint(top, low, i / 5.0);
        box(v, v.u0, v.u1, v.h1 - (i + 1) * H / 6, v.h1 - i * H / 6 + 0.05, opaque(c));
    }
    // Stars show below daylight 0.35 and grow brighter as daylight falls.
    if (a < 0.35)
        for (int j = 0; j < 6; ++j) {
            const double s = v.u0 + hash(j + 7.0 * v.u0) * W;
            const double k = v.h0 + (0.55 + 0.4 * hash(3.0 * j + v.u0)) * H;
            box(v, s, s + 0.25, k, k + 0.25, IM_COL32(255, 255, 240, std::clamp(rnd((1 - a / 0.35) * 0.8 * 255), 0, 255)));
        }
    if (where.stopped && where.at == "halifax") {
        harbour(v, a, n);
        return;
    }
    countryside(v, where, n);
}

// Drawn only in a car with a non-empty windows array. One Where and one daylight reading serve
// every window, each window entry being [u0, u1, h0, h1]. Without a valid sky, the view is full
// day with no glow.
void drawWindows(ImDrawList* dl, render::Renderer& r, render::Scene& scene) {
    const world::Map* map = scene.map;
    if (!inCar(map) || !r.map) return;
    const json::Value& windows = map->doc.get("windows");
    if (windows.kind != json::KindArray || windows.size() == 0) return;
    const Where w = where(scene.now);
    float a = 1, b = 0;
    if (scene.sky && scene.sky->valid) {
        const sky::Daylight d = sky::daylight(*scene.sky, scene.now);
        a = d.daylight;
        b = d.glow;
    }
    const ImVec2 origin = r.toWindow(static_cast<float>(map->originX), static_cast<float>(map->originY));
    for (const json::Value& e : windows.items()) {
        WindowView view;
        view.dl = dl;
        view.u0 = static_cast<float>(e.at(0).num(0));
        view.u1 = static_cast<float>(e.at(1).num(0));
        view.h0 = static_cast<float>(e.at(2).num(0));
        view.h1 = static_cast<float>(e.at(3).num(0));
        view.zoom = static_cast<float>(r.zoom);
        view.originX = origin.x;
        view.originY = origin.y;
        landscape(view, w, a, b);
    }
    if (!w.stopped) ui::wake();
}

}  // namespace game::train
