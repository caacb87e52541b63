// The cloud layer: soft shadows with a faint haze above them, on an endless grid in map units
// whose cells are decided by an integer hash, so every client showing the same town at the same
// server time draws the same clouds without any message.
#include <algorithm>
#include <cmath>

#include "game/ambient/ambient.h"
#include "imgui.h"
#include "interface/input.h"
#include "render/render.h"
#include "world/textures.h"

namespace game::ambient {

namespace {

constexpr int kCloudW = 320, kCloudH = 160;
constexpr double kCell = 300;  // map units a side

bool heavy(const std::string& w) {
    return w == "cloudy" || w == "rain" || w == "storm" || w == "snow" || w == "sleet";
}

// The sample rand() step of the C standard, kept to its low 31 bits and valued s / 2^31.
struct Lcg {
    uint32_t s;
    double next() {
        s = (s * 1103515245u + 12345u) & 0x7FFFFFFFu;
        return static_cast<double>(s) / 2147483648.0;
    }
};

int alpha(float a) { return static_cast<int>(std::lround(255.0f * std::clamp(a, 0.0f, 1.0f))); }

}  // namespace

std::vector<float> cloudCover(int32_t seed) {
    std::vector<float> cover(static_cast<size_t>(kCloudW) * kCloudH, 0.0f);
    Lcg lcg{static_cast<uint32_t>(seed)};
    for (int puff = 0; puff < 8; ++puff) {
        const double cx = 60 + 200 * lcg.next();
        const double cy = 50 + 60 * lcg.next();
        const double radius = 34 + 40 * lcg.next();
        const int y0 = std::max(0, static_cast<int>(cy - radius));
        const int y1 = std::min(kCloudH, static_cast<int>(cy + radius) + 1);
        const int x0 = std::max(0, static_cast<int>(cx - radius));
        const int x1 = std::min(kCloudW, static_cast<int>(cx + radius) + 1);
        const double r2 = radius * radius;
        for (int y = y0; y < y1; ++y) {
            const double dy = y + 0.5 - cy;
            for (int x = x0; x < x1; ++x) {
                const double dx = x + 0.5 - cx;
                const double d2 = dx * dx + dy * dy;
                if (d2 >= r2) continue;  // outside the puff: skips the root for the corners
                const double t = std::sqrt(d2) / radius;
                float& c = cover[static_cast<size_t>(y) * kCloudW + x];
                const float a = 0.55f * static_cast<float>(1 - t);
                c = a + (1 - a) * c;
            }
        }
    }
    return cover;
}

std::vector<uint8_t> cloudPixels(int r, int g, int b, const std::vector<float>& cover) {
    std::vector<uint8_t> px(cover.size() * 4);
    uint8_t* out = px.data();
    for (const float c : cover) {
        out[0] = static_cast<uint8_t>(r);
        out[1] = static_cast<uint8_t>(g);
        out[2] = static_cast<uint8_t>(b);
        // Cover stays within 0..1, so adding a half and truncating rounds as lround would.
        out[3] = static_cast<uint8_t>(255.0f * std::min(c, 1.0f) + 0.5f);
        out += 4;
    }
    return px;
}

std::vector<uint8_t> cloudPixels(int r, int g, int b, int32_t seed) {
    return cloudPixels(r, g, b, cloudCover(seed));
}

plat::Tex cloudTexture(int r, int g, int b, const std::vector<float>& cover) {
    const std::vector<uint8_t> px = cloudPixels(r, g, b, cover);
    return world::makeTexture(px.data(), kCloudW, kCloudH);
}

int cloudDensity(const std::string& w) {
    if (w == "clear") return 2;
    if (w == "partly") return 6;
    if (w == "cloudy") return 12;
    if (w == "rain") return 10;
    if (w == "storm") return 14;
    if (w == "snow") return 9;
    if (w == "sleet") return 10;
    if (w == "fog") return 0;
    return 3;
}

uint32_t cellHash(int64_t i, int64_t j) {
    const auto ui = static_cast<uint32_t>(static_cast<uint64_t>(i));
    const auto uj = static_cast<uint32_t>(static_cast<uint64_t>(j));
    return ((ui * 73856093u) ^ (uj * 19349663u)) * 2654435761u;
}

void clouds(ImDrawList* list, render::Renderer& renderer, render::Scene& scene,
            const std::string& weather, float daylight) {
    const int density = cloudDensity(weather);
    const world::Map* map = renderer.map;
    if (density == 0 || daylight < 0.15f || !map || !scene.sky) return;
    const Ambience& a = ambience();
    // Double throughout: at today's server times the drift is billions of map units, where a
    // float would jump by hundreds of units a frame.
    const double wind = scene.sky->windMph == 0 ? 6.0 : static_cast<double>(scene.sky->windMph);
    const double drift = (0.45 * wind + 1.5) * scene.now / 1000.0;
    const double zoom = std::max(renderer.zoom, 1);
    double minU = INFINITY, maxU = -INFINITY, minV = INFINITY, maxV = -INFINITY;
    for (const auto& [wx, wy] : {std::pair{0.0, 0.0}, {double(renderer.width), 0.0},
                                {0.0, double(renderer.height)},
                                {double(renderer.width), double(renderer.height)}}) {
        const double e = (wy - renderer.camY) / zoom - map->originY;
        const double f = ((wx - renderer.camX) / zoom - map->originX) / 2;
        const double u = (e + f) / 2, v = (e - f) / 2;
        minU = std::min(minU, u), maxU = std::max(maxU, u);
        minV = std::min(minV, v), maxV = std::max(maxV, v);
    }
    // Cell ranges in 64-bit integers, bounded so an absurd wind or time cannot run the loop away.
    const auto cellOf = [](double x) {
        return static_cast<int64_t>(std::clamp(std::floor(x / kCell), -4.0e18, 4.0e18));
    };
    const int64_t i0 = cellOf(minU - drift - 500), i1 = cellOf(maxU - drift + 500);
    const int64_t j0 = cellOf(minV - 0.35 * drift - 500), j1 = cellOf(maxV - 0.35 * drift + 500);
    if (i1 - i0 > 64 || j1 - j0 > 64 || i1 < i0 || j1 < j0) return;
    const bool dark = heavy(weather);
    // One white picture a cloud: tinted dark it is the shadow, white the haze above it.
    const ImU32 shadowTint = IM_COL32(20, 28, 44, alpha((dark ? 0.34f : 0.4f) * daylight));
    const ImU32 hazeTint =
        IM_COL32(255, 255, 255, alpha((0.6f * daylight + 0.4f) * (dark ? 0.14f : 0.1f)));
    const float z = static_cast<float>(zoom);
    renderer.pixelated(list, false);
    for (int64_t i = i0; i <= i1; ++i)
        for (int64_t j = j0; j <= j1; ++j) {
            const uint32_t h = cellHash(i, j);
            if (static_cast<int>(h & 15u) >= density) continue;
            const double u = kCell * static_cast<double>(i) + drift + kCell * ((h >> 4) % 1000) / 1000.0;
            const double v =
                kCell * static_cast<double>(j) + 0.35 * drift + kCell * ((h >> 14) % 1000) / 1000.0;
            // Projected relative to the map origin in double, then narrowed: the cell is on
            // screen, so the result is small.
            const double px = 2 * (u - v) + map->originX;
            const double py = (u + v) + map->originY;
            const double k = 0.8 * ((h >> 24) % 10) / 10.0 + (dark ? 1.3 : 0.9);
            const double w = kCloudW * 1.6 * k, hs = kCloudH * 1.6 * k;
            const float left = static_cast<float>((px - w / 2) * zoom + renderer.camX);
            const float top = static_cast<float>((py - hs / 2) * zoom + renderer.camY);
            const float right = left + static_cast<float>(w * zoom);
            const float bottom = top + static_cast<float>(hs * zoom);
            if (left > renderer.width || top > renderer.height || right < 0 || bottom < 0) continue;
            const plat::Tex& cloud = a.clouds[h % 3];
            if (cloud) {
                list->AddImage(cloud.id, ImVec2(left, top), ImVec2(right, bottom), ImVec2(0, 0),
                               ImVec2(1, 1), shadowTint);
                const float hx = left - 90 * z, hy = top - 150 * z;
                list->AddImage(cloud.id, ImVec2(hx, hy),
                               ImVec2(hx + static_cast<float>(0.85 * w * zoom),
                                      hy + static_cast<float>(0.85 * hs * zoom)),
                               ImVec2(0, 0), ImVec2(1, 1), hazeTint);
            }
        }
    ui::wake();
}

}  // namespace game::ambient
