// What does not move: the map's ground chunks, the floor pictures of homes, the props in their
// depth order with fading and x-ray, and the snow cover of ground, props and cars.
//
//   [SECTION] Ground
//   [SECTION] Props
//   [SECTION] Prop order
//   [SECTION] Snow cover
#include <algorithm>
#include <cmath>

#include "interface/colours.h"
#include "interface/input.h"
#include "interface/widgets.h"
#include "render/render.h"
#include "world/textures.h"

namespace render {

namespace {

bool propRectsOverlap(const world::Prop& a, const world::Prop& b) {
    return b.at[0] < a.at[0] + a.src[2] && a.at[0] < b.at[0] + b.src[2] &&
           b.at[1] < a.at[1] + a.src[3] && a.at[1] < b.at[1] + b.src[3];
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] Ground
// ---------------------------------------------------------------------------------------------

void Renderer::drawChunks(ImDrawList* dl, bool snow) {
    const float z = static_cast<float>(zoom);
    for (world::Chunk& c : map->chunks) {
        if (!c.tex) continue;
        const float x = static_cast<float>(c.x), y = static_cast<float>(c.y);
        const float w = static_cast<float>(c.tex.w), h = static_cast<float>(c.tex.h);
        if (!viewOverlaps(x, y, w, h)) continue;
        const ui::Rect dst = ui::rect(x * z + camX, y * z + camY, w * z, h * z);
        if (!snow) {
            ui::sprite(dl, c.tex, 0, 0, w, h, dst, ui::white);
            continue;
        }
        if (!c.snow && pixelView(c.width, c.height, c.pixels)) {
            const std::vector<uint8_t> cover = snowCover(c.pixels.data(), c.width, c.height, true);
            c.snow = world::makeTexture(cover.data(), c.width, c.height);
        }
        if (c.snow) ui::sprite(dl, c.snow, 0, 0, w, h, dst, ui::fade(ui::white, weather.snow));
    }
}

void Renderer::drawGroundPictures(ImDrawList* dl) {
    const float z = static_cast<float>(zoom);
    for (const GroundPicture& g : groundPictures) {
        if (!g.tex) continue;
        const float w = static_cast<float>(g.tex.w), h = static_cast<float>(g.tex.h);
        ui::sprite(dl, g.tex, 0, 0, w, h, ui::rect(g.x * z + camX, g.y * z + camY, w * z, h * z),
                   ui::white);
    }
    for (const PicturePiece& p : picturePieces) {
        if (!p.tex) continue;
        const float w = static_cast<float>(p.w), h = static_cast<float>(p.h);
        ui::sprite(dl, p.tex, static_cast<float>(p.sx), static_cast<float>(p.sy), w, h,
                   ui::rect(p.x * z + camX, p.y * z + camY, w * z, h * z), ui::white);
    }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Props
// ---------------------------------------------------------------------------------------------

void Renderer::makeSnowyTextures(const Scene& scene) {
    if (weather.snow <= 0.01f) return;
    if (snowyAtlasMap_ != map && pixelView(map->atlasWidth, map->atlasHeight, map->atlasPixels)) {
        world::freeTexture(snowyAtlas_);
        const std::vector<uint8_t> cover =
            snowCover(map->atlasPixels.data(), map->atlasWidth, map->atlasHeight, false);
        snowyAtlas_ = world::makeTexture(cover.data(), map->atlasWidth, map->atlasHeight);
        snowyAtlasMap_ = map;
    }
    const world::Cars* cars = scene.cars;
    if (!snowyCars_ && cars && cars->ready &&
        pixelView(cars->imageWidth, cars->imageHeight, cars->imagePixels)) {
        const std::vector<uint8_t> cover =
            snowCover(cars->imagePixels.data(), cars->imageWidth, cars->imageHeight, false);
        snowyCars_ = world::makeTexture(cover.data(), cars->imageWidth, cars->imageHeight);
    }
}

std::vector<world::Prop>* Renderer::propList() {
    std::vector<world::Prop>* base = overrideProps ? overrideProps : &map->props;
    if (map->placedProps.empty()) return base;
    if (sortedSource_ != base || sortedCount_ != base->size() ||
        sortedVersion_ != map->placedVersion) {
        std::vector<world::Prop> all = *base;
        all.insert(all.end(), map->placedProps.begin(), map->placedProps.end());
        sortedProps_ = sortProps(std::move(all));
        sortedSource_ = base;
        sortedCount_ = base->size();
        sortedVersion_ = map->placedVersion;
    }
    return &sortedProps_;
}

void Renderer::drawProps(ImDrawList* dl, Scene& scene, float dt) {
    std::vector<world::Prop>* props = propList();
    drawnProps_ = props;
    const Item* focus = focusItem(scene);
    const float z = static_cast<float>(zoom);
    const float ease = std::min(8 * dt, 1.0f);
    for (world::Prop& p : *props) {
        float target = 1.0f;
        const int32_t rect[4] = {p.at[0], p.at[1], p.src[2], p.src[3]};
        if (!p.group.empty() &&
            std::find(fadedGroups_.begin(), fadedGroups_.end(), p.group) != fadedGroups_.end()) {
            target = 0.12f;
        } else if (p.xray && focus && rect[0] < focus->rect[0] + focus->rect[2] &&
                   focus->rect[0] < rect[0] + rect[2] && rect[1] < focus->rect[1] + focus->rect[3] &&
                   focus->rect[1] < rect[1] + rect[3] && propInFront(p, *focus)) {
            target = 0.42f;
        }
        p.alpha += (target - p.alpha) * ease;
        if (std::fabs(target - p.alpha) > 0.01f) ui::wake();
        if (p.alpha < 0.02f) continue;
        const float x = static_cast<float>(p.at[0]), y = static_cast<float>(p.at[1]);
        const float w = static_cast<float>(p.src[2]), h = static_cast<float>(p.src[3]);
        if (!viewOverlaps(x, y, w, h)) continue;
        if (p.draw) {
            p.draw(dl, z, camX, camY, p.alpha);
            sampler_ = blend_ = -1;
            ui::pixelated(dl, true);
            sampler_ = 1;
            continue;
        }
        const plat::Tex& tex = p.page ? *p.page : map->atlas;
        if (!tex) continue;
        pixelated(dl, true);
        const ui::Rect dst = ui::rect(x * z + camX, y * z + camY, w * z, h * z);
        const float sx = static_cast<float>(p.src[0]), sy = static_cast<float>(p.src[1]);
        ui::sprite(dl, tex, sx, sy, w, h, dst, ui::fade(ui::white, p.alpha));
        if (weather.snow > 0.01f && !p.page && snowyAtlas_)
            ui::sprite(dl, snowyAtlas_, sx, sy, w, h, dst,
                       ui::fade(ui::white, weather.snow * p.alpha));
    }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Prop order
// ---------------------------------------------------------------------------------------------

std::vector<world::Prop> sortProps(std::vector<world::Prop> props) {
    const size_t n = props.size();
    std::vector<std::vector<uint32_t>> after(n);  // i comes before each of after[i]
    std::vector<int32_t> inCount(n, 0);
    const auto edge = [&](size_t first, size_t later) {
        after[first].push_back(static_cast<uint32_t>(later));
        ++inCount[later];
    };
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            const world::Prop& a = props[i];
            const world::Prop& b = props[j];
            if (!propRectsOverlap(a, b)) continue;
            if (b.fp[0] >= a.fp[0] + a.fp[2]) edge(i, j);
            else if (a.fp[0] >= b.fp[0] + b.fp[2]) edge(j, i);
            else if (b.fp[1] >= a.fp[1] + a.fp[3]) edge(i, j);
            else if (a.fp[1] >= b.fp[1] + b.fp[3]) edge(j, i);
            else if (b.z > a.z) edge(i, j);
            else edge(j, i);
        }
    std::vector<float> key(n);
    for (size_t i = 0; i < n; ++i) key[i] = props[i].fp[0] + props[i].fp[1] + 0.001f * props[i].z;
    std::vector<bool> taken(n, false);
    std::vector<world::Prop> out;
    out.reserve(n);
    for (size_t step = 0; step < n; ++step) {
        size_t best = n, anyBest = n;
        for (size_t i = 0; i < n; ++i) {
            if (taken[i]) continue;
            if (anyBest == n || key[i] < key[anyBest]) anyBest = i;
            if (inCount[i] == 0 && (best == n || key[i] < key[best])) best = i;
        }
        if (best == n) best = anyBest;  // a cycle: the smallest key breaks it
        taken[best] = true;
        for (uint32_t later : after[best])
            if (!taken[later]) --inCount[later];
        out.push_back(std::move(props[best]));
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Snow cover
// ---------------------------------------------------------------------------------------------

float hashNoise(uint32_t n) {
    n ^= n >> 13;
    n *= 1274126177u;
    return static_cast<float>(static_cast<double>(n ^ (n >> 16)) / 4294967296.0);
}

std::vector<uint8_t> snowCover(const uint8_t* rgba, int32_t width, int32_t height, bool ground) {
    std::vector<uint8_t> out(static_cast<size_t>(std::max(width, 0)) * std::max(height, 0) * 4, 0);
    if (!rgba) return out;
    const auto half = [](int32_t k) { return static_cast<uint32_t>(k >= 0 ? k / 2 : (k - 1) / 2); };
    const auto cellNoise = [&](int32_t x, int32_t y) {
        return hashNoise(half(y) * 668265263u + half(x) * 374761393u);
    };
    const auto at = [&](int32_t x, int32_t y) { return rgba + (static_cast<size_t>(y) * width + x) * 4; };
    const auto isOutline = [](const uint8_t* p) { return p[0] == 22 && p[1] == 21 && p[2] == 28; };
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t* p = at(x, y);
            if (p[3] < 100) continue;
            const float noise = cellNoise(x, y);
            bool shaded = noise < 0.12f;
            int alpha = 0;
            const int R = p[0], G = p[1], B = p[2];
            if (ground) {
                const int spread = std::max({R, G, B}) - std::min({R, G, B});
                const float lum = static_cast<float>(3 * R + 6 * G + B) / 10.0f;
                if (B > R + 16 && B >= G - 4 && lum < 200) alpha = 0;
                else if (G > R + 4 && G >= B) alpha = 245;
                else if (spread >= 30) alpha = 205;
                else if (spread >= 22) alpha = 230;
                else if (lum < 100) {
                    alpha = noise < 0.3f ? 196 : 172;
                    shaded = true;
                } else alpha = 230;
            } else if (isOutline(p)) {
                alpha = 0;
            } else if ((R == 74 && G == 78 && B == 84) || (R == 58 && G == 63 && B == 70) ||
                       (R == 58 && G == 63 && B == 69) || (R == 90 && G == 94 && B == 100)) {
                alpha = 238;
            } else {
                int d = 0;
                for (int k = 1; k <= 4; ++k) {
                    const int32_t yy = y - k;
                    if (yy < 0 || at(x, yy)[3] < 100 || isOutline(at(x, yy))) {
                        d = k;
                        break;
                    }
                }
                if (d == 1 || d == 2) {
                    alpha = 255;
                } else if (d >= 3) {
                    alpha = cellNoise(x, y - d) < 0.6f ? 225 : 0;
                    shaded = true;
                }
            }
            if (alpha == 0) continue;
            uint8_t* o = &out[(static_cast<size_t>(y) * width + x) * 4];
            o[0] = shaded ? 222 : 246;
            o[1] = shaded ? 232 : 249;
            o[2] = shaded ? 242 : 252;
            o[3] = static_cast<uint8_t>(alpha);
        }
    return out;
}

}  // namespace render
