// River park scene: the picture atlas painted pixel by pixel once per run (sled, tube, the two
// ducks and fifteen swing frames), and every frame's pictures from it: the sled or tube under
// each rider on the hill, the swings (moving with their sitters) and the ducks on their loops.
#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "game/core/helpers.h"
#include "game/park/park.h"
#include "game/state.h"
#include "render/render.h"
#include "world/person.h"
#include "world/textures.h"

namespace game::park {

namespace {

Atlas gAtlas;

// The pixel at (x, y) when it lies in the atlas.
uint8_t* at(Pixels& px, int64_t x, int64_t y) {
    if (x < 0 || y < 0 || x >= kAtlasW || y >= kAtlasH) return nullptr;
    const size_t i = (static_cast<size_t>(y) * kAtlasW + static_cast<size_t>(x)) * 4;
    return i + 4 <= px.size() ? &px[i] : nullptr;
}

void opaque(Pixels& px, int64_t x, int64_t y, uint32_t rgb) {
    if (uint8_t* p = at(px, x, y)) {
        p[0] = static_cast<uint8_t>(rgb >> 16);
        p[1] = static_cast<uint8_t>(rgb >> 8);
        p[2] = static_cast<uint8_t>(rgb);
        p[3] = 255;
    }
}

int64_t nearest(double x) { return wholeNumber(std::round(x)); }

// A duck part: rows r0..r1 and local columns c0..c1, left duck and its mirror image.
void duckPart(Pixels& px, int r0, int r1, int c0, int c1, uint32_t rgb, float alpha = 1) {
    fillRect(px, 40 + c0, r0, c1 - c0 + 1, r1 - r0 + 1, rgb, alpha);
    fillRect(px, 54 + 13 - c1, r0, c1 - c0 + 1, r1 - r0 + 1, rgb, alpha);
}

void paintSwing(Pixels& px, int i, float r) {
    const float F = 92.0f + 48.0f * static_cast<float>(i);
    const float O = (static_cast<float>(i) / 14 * 2 - 1) * r;
    const float E = 22 - 17 * std::cos(O);
    const float G = -17 * std::sin(O);
    for (const float H : {-1.6f, 1.6f}) {
        const float x0 = F + 2 * H + 0.5f, y0 = 58 + H - 2 * (E + 0.8f);
        const float x1 = F + 2 * (H - G) + 0.5f, y1 = 58 + H + G - 44;
        const int n = static_cast<int>(std::ceil(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0)))) + 1;
        for (int k = 0; k <= n; ++k) {
            const float f = static_cast<float>(k) / static_cast<float>(n);
            opaque(px, static_cast<int64_t>(std::floor(x0 + (x1 - x0) * f)),
                   static_cast<int64_t>(std::floor(y0 + (y1 - y0) * f)), 0x7E868C);
        }
    }
    for (const auto& [lift, colour] : {std::pair{0.0f, 0x16151Cu}, std::pair{1.0f, 0x2F2F36u}}) {
        const float y = -2 * E - lift;
        fillPolygon(px, {{F - 1.6f, 54.4f + y}, {F + 7.2f, 58.8f + y}, {F + 1.6f, 61.6f + y},
                         {F - 7.2f, 57.2f + y}},
                    colour);
    }
    gAtlas.swings.push_back({68 + 48 * i, 0, 48, 64, 24, 58});
}

}  // namespace

void fillRect(Pixels& px, int x, int y, int w, int h, uint32_t rgb, float alpha) {
    const double a = alpha;
    const uint8_t colour[3] = {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                               static_cast<uint8_t>(rgb)};
    for (int64_t py = std::max<int64_t>(y, 0); py < std::min<int64_t>(int64_t(y) + h, kAtlasH); ++py)
        for (int64_t qx = std::max<int64_t>(x, 0); qx < std::min<int64_t>(int64_t(x) + w, kAtlasW); ++qx) {
            uint8_t* p = at(px, qx, py);
            if (!p) continue;
            const double d = p[3] / 255.0;
            const double outA = a + d * (1 - a);
            if (outA <= 0) continue;
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<uint8_t>(std::clamp(std::round((p[c] * d * (1 - a) + colour[c] * a) / outA), 0.0, 255.0));
            p[3] = static_cast<uint8_t>(std::clamp(std::round(outA * 255), 0.0, 255.0));
        }
}

void fillEllipse(Pixels& px, float cx, float cy, float rx, float ry, uint32_t rgb) {
    for (int64_t py = static_cast<int64_t>(cy - ry) - 1; py <= static_cast<int64_t>(cy + ry) + 1; ++py)
        for (int64_t qx = static_cast<int64_t>(cx - rx) - 1; qx <= static_cast<int64_t>(cx + rx) + 1; ++qx) {
            const float dx = (static_cast<float>(qx) + 0.5f - cx) / rx;
            const float dy = (static_cast<float>(py) + 0.5f - cy) / ry;
            if (dx * dx + dy * dy <= 1) opaque(px, qx, py, rgb);
        }
}

void fillPolygon(Pixels& px, const std::vector<std::array<float, 2>>& points, uint32_t rgb) {
    if (points.empty()) return;
    float x0 = points[0][0], x1 = x0, y0 = points[0][1], y1 = y0;
    for (const auto& p : points) {
        x0 = std::min(x0, p[0]), x1 = std::max(x1, p[0]);
        y0 = std::min(y0, p[1]), y1 = std::max(y1, p[1]);
    }
    // Only the atlas's own pixels can be painted.
    const int64_t top = std::max<int64_t>(static_cast<int64_t>(std::floor(y0)), 0);
    const int64_t bottom = std::min<int64_t>(static_cast<int64_t>(std::ceil(y1)), kAtlasH - 1);
    const int64_t left = std::max<int64_t>(static_cast<int64_t>(std::floor(x0)), 0);
    const int64_t right = std::min<int64_t>(static_cast<int64_t>(std::ceil(x1)), kAtlasW - 1);
    for (int64_t py = top; py <= bottom; ++py)
        for (int64_t qx = left; qx <= right; ++qx) {
            const float x = static_cast<float>(qx) + 0.5f, y = static_cast<float>(py) + 0.5f;
            bool inside = false;
            for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                const auto &a = points[i], &b = points[j];
                if ((a[1] > y) != (b[1] > y) && x < (b[0] - a[0]) * (y - a[1]) / (b[1] - a[1]) + a[0])
                    inside = !inside;
            }
            if (inside) opaque(px, qx, py, rgb);
        }
}

// The upload alone is tried again after a failure, at most once a second.
void uploadAtlas() {
    if (gAtlas.tex || state.now < gAtlas.retryAt) return;
    gAtlas.tex = world::makeTexture(gAtlas.picture.rgba.data(), kAtlasW, kAtlasH);
    if (!gAtlas.tex) gAtlas.retryAt = state.now + 1000;
}

const Atlas& buildAtlas() {
    if (gAtlas.painted) {
        uploadAtlas();
        return gAtlas;
    }
    gAtlas.painted = true;  // painted once; the pixels stay for a retried upload
    gAtlas.picture.width = kAtlasW;
    gAtlas.picture.height = kAtlasH;
    gAtlas.picture.rgba.assign(static_cast<size_t>(kAtlasW) * kAtlasH * 4, 0);
    Pixels& px = gAtlas.picture.rgba;

    fillRect(px, 1, 5, 18, 7, 0x16151C, 1);
    fillRect(px, 2, 9, 16, 2, 0xC0392B, 1);
    fillRect(px, 16, 6, 2, 4, 0xC0392B, 1);
    fillRect(px, 2, 6, 14, 3, 0xC08850, 1);
    for (int x : {4, 7, 10, 13}) fillRect(px, x, 6, 1, 3, 0xA06A3A, 1);

    fillEllipse(px, 30, 7, 9.5f, 5.5f, 0x16151C);
    fillEllipse(px, 30, 7, 8.5f, 4.6f, 0x3F7CC4);
    fillRect(px, 24, 3, 3, 8, 0xF2C94C, 1);
    fillRect(px, 33, 3, 3, 8, 0xF2C94C, 1);
    fillEllipse(px, 30, 7, 4, 2, 0x1D2A4A);

    duckPart(px, 25, 28, 2, 11, 0x16151C);
    duckPart(px, 25, 27, 3, 10, 0x8A6A4A);
    duckPart(px, 25, 25, 4, 9, 0xA88A62);
    duckPart(px, 24, 25, 9, 11, 0x5A4A3A);
    duckPart(px, 21, 25, 1, 4, 0x16151C);
    duckPart(px, 21, 23, 2, 4, 0x2F7A46);
    duckPart(px, 24, 24, 2, 4, 0xF4F6F8);
    duckPart(px, 22, 22, 0, 1, 0xE8A33A);
    duckPart(px, 22, 22, 3, 3, 0x16151C);
    duckPart(px, 29, 29, 2, 11, 0xEBF5FA, 0.55f);

    gAtlas.swings.clear();
    const float r = static_cast<float>(reach());
    for (int i = 0; i < 15; ++i) paintSwing(px, i, r);

    uploadAtlas();
    return gAtlas;
}

void forgetAtlas() {
    world::freeTexture(gAtlas.tex);
    gAtlas = Atlas{};
}

void pushPic(std::vector<render::Pic>& pics, const Sprite& sprite, float u, float v, float height,
             const std::array<float, 4>& footprint, bool mirror) {
    render::Pic p;
    p.tex = &gAtlas.tex;
    p.pixels = &gAtlas.picture;
    p.src[0] = sprite.x, p.src[1] = sprite.y, p.src[2] = sprite.w, p.src[3] = sprite.h;
    p.anchor[0] = sprite.ax, p.anchor[1] = sprite.ay;
    p.u = u, p.v = v, p.height = height;
    for (int i = 0; i < 4; ++i) p.fp[i] = footprint[static_cast<size_t>(i)];
    p.alpha = 1;
    p.mirror = mirror;
    p.scale = 1;
    pics.push_back(std::move(p));
}

int swingFrame(float angle, float r) {
    if (!std::isfinite(angle) || !(r > 0)) return 7;  // no angle to show: hanging still
    const double f = std::round((angle / r + 1.0) * 0.5 * 14);
    return static_cast<int>(std::clamp(f, 0.0, 14.0));
}

DuckAt duckAt(const json::Value& duck, double t) {
    const std::vector<json::Value>& loop = duck.get("loop").items();
    const size_t n = loop.size();
    if (n == 0) return {};
    auto point = [&](size_t i) {
        return std::pair{static_cast<float>(loop[i].at(0).num(0)), static_cast<float>(loop[i].at(1).num(0))};
    };
    double perimeter = 0;
    for (size_t i = 0; i < n; ++i) {
        const auto [au, av] = point(i);
        const auto [bu, bv] = point((i + 1) % n);
        perimeter += std::hypot(double(bu) - au, double(bv) - av);
    }
    double d = perimeter > 0 ? std::fmod(duck.get("speed").num(0) * t / 1000, perimeter) : 0;
    if (d < 0) d += perimeter;  // a negative speed swims the loop backwards, never off it
    for (size_t i = 0; i < n; ++i) {
        const auto [au, av] = point(i);
        const auto [bu, bv] = point((i + 1) % n);
        const float du = bu - au, dv = bv - av;
        const double length = std::hypot(double(du), double(dv));
        if (length >= d) {
            const float k = length > 0 ? static_cast<float>(d / length) : 0.0f;
            return {au + du * k, av + dv * k, du - dv > 0};
        }
        d -= length;
    }
    const auto [u0, v0] = point(0);
    return {u0, v0, false};
}

void scene(std::vector<render::Pic>& pics, double now) {
    world::Map* map = state.map.get();
    if (!map || !map->seatMotion ||
        (map->doc.get("height").kind == json::KindNull && map->doc.get("swings").kind == json::KindNull))
        return;
    const Atlas& atlas = buildAtlas();

    for (auto& [id, p] : state.people) {
        if (!p.mover || p.mover->kind == "slide" || now > p.mover->start + p.mover->duration) continue;
        const bool tube = p.mover->kind == "tube";
        const world::Pos pos = p.posAt(now);
        const bool turned = tube && wholeNumber(std::floor(now / 140)) % 2 == 1;
        pushPic(pics, tube ? kTube : kSled, pos.u, pos.v, pos.height - 0.1f,
                {pos.u - 4, pos.v - 4, 8, 8}, turned);
    }

    std::set<std::pair<int64_t, int64_t>> occupied;
    for (const auto& [id, p] : state.people) {
        if (!p.sit || !p.path.empty()) continue;
        if (const world::Seat* seat = map->cellInfo(p.cell); seat && seat->kind == "swing")
            occupied.insert({nearest(double(seat->at[0]) * 100), nearest(double(seat->at[1]) * 100)});
    }

    const float r = static_cast<float>(reach());
    for (const json::Value& swing : map->doc.get("swings").items()) {
        const float x = static_cast<float>(swing.get("at").at(0).num(0));
        const float y = static_cast<float>(swing.get("at").at(1).num(0));
        float m = 0;
        if (occupied.count({nearest(double(x) * 100), nearest(double(y) * 100)})) m = swingAngle(swing, now);
        if (!std::isfinite(m)) m = 0;
        const int frame = swingFrame(m, r);
        const float y2 = static_cast<float>(swing.get("len").num(0)) * std::sin(m) + y;
        if (static_cast<size_t>(frame) < atlas.swings.size())
            pushPic(pics, atlas.swings[static_cast<size_t>(frame)], x, y2, 0, {x - 2, y2 - 1.5f, 4, 3}, false);
    }

    for (const json::Value& duck : map->doc.get("ducks").items()) {
        const DuckAt d = duckAt(duck, now);
        const float height = static_cast<float>(0.4 * std::sin(now / 400 + duck.get("speed").num(0)));
        pushPic(pics, d.right ? kDuckRight : kDuckLeft, d.u, d.v, height, {d.u - 3, d.v - 2, 6, 4}, false);
    }
}

}  // namespace game::park
