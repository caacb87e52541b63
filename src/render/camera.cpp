// The renderer's camera: integer zoom fitted to the viewport and stepped by the player, the
// smoothed follow inside the map's bounds, the projection to window points, the depth order of
// two footprints, the person under the pointer and the release of every texture.
#include <algorithm>
#include <cmath>

#include "render/render.h"
#include "world/textures.h"

namespace render {

// Truncates toward zero, clamps to ±2^28 and turns NaN into 0, so no cast ever sees a value
// outside int32_t: 3.9 gives 3, -3.7 gives -3, and infinity gives 268435456.
int32_t toPixel(double x) {
    // Far beyond any map picture, and small enough that a rectangle's sums stay in range.
    constexpr double kFar = 1 << 28;
    if (std::isnan(x)) return 0;
    return static_cast<int32_t>(std::clamp(std::trunc(x), -kFar, kFar));
}

// Halves round up, not away from zero: 2.5 gives 3, but -2.5 gives floor(-2.0) = -2.
int32_t roundToInt(float x) { return toPixel(std::floor(x + 0.5f)); }

// The zoom the player's steps are counted from, never below 1: uiScale 2 gives lround(2.5) = 3
// indoors and lround(1.8) = 2 in town.
int32_t baseZoom(bool indoor, float uiScale) {
    const float k = indoor ? 1.25f : 0.9f;
    return std::max(1, static_cast<int32_t>(std::lround(k * uiScale)));
}

// Rectangles are x, y, width, height. If b starts at or past a's far edge on x, then on y, a draws
// first; the reverse puts b first. Only footprints that overlap on both axes fall back to
// comparing the keys.
bool drawsBefore(const float a[4], float keyA, const float b[4], float keyB) {
    if (b[0] >= a[0] + a[2]) return true;
    if (a[0] >= b[0] + b[2]) return false;
    if (b[1] >= a[1] + a[3]) return true;
    if (a[1] >= b[1] + b[3]) return false;
    return keyA < keyB;
}

ImVec2 Renderer::toWindow(float px, float py) const {
    return ImVec2(static_cast<float>(zoom) * px + camX, static_cast<float>(zoom) * py + camY);
}

ImVec2 Renderer::toScreen(float u, float v, float h) const {
    const auto [px, py] = world::toScreen(map, u, v, h);
    return toWindow(px, py);
}

// Indoors this picks the largest whole zoom at which the whole map fits. In town it picks the
// smallest zoom that fills the viewport on both axes. For a 1280x720 viewport over 400x300 bounds,
// sx = 3.2 and sy = 2.4, so indoors gives floor(2.4) = 2 and town gives ceil(3.2) = 4. Either way
// the result is capped at 6.
int32_t Renderer::fitZoom() const {
    if (!map) return 1;
    const float sx = width / std::max(map->bounds[2] - map->bounds[0], 1.0f);
    const float sy = height / std::max(map->bounds[3] - map->bounds[1], 1.0f);
    const float f = indoor ? std::floor(std::min(sx, sy)) : std::ceil(std::max(sx, sy));
    if (!(f >= 1)) return 1;  // NaN and small values alike
    return std::min(static_cast<int32_t>(std::min(f, 6.0f)), 6);
}

void Renderer::updateZoom() {
    fitted = fitZoom();
    // The fitted zoom wins over a smaller stepped one, and the stepped zoom stops at 6: with base
    // 2 and userStep 5, zoom is max(fitted, 6).
    zoom = std::max(fitted, std::min(baseZoom(indoor, uiScale) + userStep, 6));
}

void Renderer::resize(float w, float h, float scale) {
    // Only a change of size clears the particles; a change of scale alone keeps them.
    if (w != width || h != height) particles_.clear();
    width = w;
    height = h;
    uiScale = scale;
    updateZoom();
}

// userStep is capped above by 3, by 6 - base and by the requested value. The lower bounds, the
// fitted zoom and -2, win where they conflict with that cap. With base 2, fitZoom 3 and userStep
// 0, zoomBy(-1) gives upper = -1, then max(1, -2, -1) = 1, so the zoom stays at 3.
void Renderer::zoomBy(int32_t n) {
    const int32_t base = baseZoom(indoor, uiScale);
    const int32_t upper = std::min({3, 6 - base, userStep + n});
    userStep = std::max({fitZoom() - base, -2, upper});
    updateZoom();
}

int32_t Renderer::setMap(world::Map* m) {
    map = m;
    // Any map whose kind is not "town", and no map at all being false, counts as indoor; this
    // picks both the fit rule and the base zoom.
    indoor = m && m->kind != "town";
    cameraSet = false;
    highlightCells.clear();
    pathCells.clear();
    guideCells.clear();
    groundPictures.clear();
    picturePieces.clear();
    indoorLights.clear();
    amberCells.clear();
    overrideProps = nullptr;
    tapMarker.on = false;
    dragOverlay.reset();
    // Every prop of the new map starts fully opaque.
    if (m)
        for (world::Prop& p : m->props) p.alpha = 1.0f;
    // A new map may live where the old one did: the sorted copy must not be taken for its own.
    sortedProps_.clear();
    sortedSource_ = nullptr;
    sortedCount_ = 0;
    sortedVersion_ = -1;
    // The snowy atlas is kept only when it was made for this same map pointer.
    if (snowyAtlasMap_ != m) {
        world::freeTexture(snowyAtlas_);
        snowyAtlasMap_ = nullptr;
    }
    // The caller gets the new map's zoom.
    updateZoom();
    return zoom;
}

void Renderer::follow(float x, float y, float dt, bool snap) {
    // The view aims 30 map pixels above the followed point; the backdrop case in chooseCamera adds
    // those 30 back to hold still.
    const float tx = x, ty = y - 30;
    const float z = static_cast<float>(std::max(zoom, 1));
    const float hw = width / (2 * z), hh = height / (2 * z);
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (map) {
        x0 = map->bounds[0];
        y0 = map->bounds[1];
        x1 = map->bounds[2];
        y1 = map->bounds[3];
    }
    // When the view is wider than the map it centres on the map. Otherwise the target is clamped
    // so no edge of the view passes the bounds. With a width of 1280 at zoom 4, hw is 160, so over
    // bounds 0..1000 a target at x 50 is moved to 160.
    const float cx = 2 * hw > x1 - x0 ? (x0 + x1) / 2 : std::clamp(tx, x0 + hw, x1 - hw);
    const float cy = 2 * hh > y1 - y0 ? (y0 + y1) / 2 : std::clamp(ty, y0 + hh, y1 - hh);
    if (!cameraSet || snap) {
        cameraSet = true;
        centreX = cx;
        centreY = cy;
    } else {
        // The camera closes a share of the remaining distance each frame: at dt 1/60 that share is
        // 0.1, and any dt of 1/6 or more jumps straight to the target.
        const float f = std::min(6 * dt, 1.0f);
        centreX += (cx - centreX) * f;
        centreY += (cy - centreY) * f;
    }
    // Rounding the offset puts map pixels on whole window pixels.
    camX = std::round(width / 2 - centreX * z);
    camY = std::round(height / 2 - centreY * z);
    // True once the rounded offset equals the one the unsmoothed target would give.
    cameraResting = camX == std::round(width / 2 - cx * z) && camY == std::round(height / 2 - cy * z);
}

world::Person* Renderer::personAt(Scene& scene, float x, float y) const {
    if (!map) return nullptr;
    // The window point converted into map pixels.
    const float mx = (x - camX) / static_cast<float>(zoom);
    const float my = (y - camY) / static_cast<float>(zoom);
    world::Person* best = nullptr;
    float bestKey = -1e9f;
    for (world::Person* p : scene.people) {
        // The player, and anyone with a non-empty track, cannot be picked.
        if (!p || p == scene.me || !p->track.empty()) continue;
        const world::Pos pos = p->posAt(scene.now);
        const float u = static_cast<float>(roundToInt(pos.u));
        const float v = static_cast<float>(roundToInt(pos.v));
        const auto [px, py] = world::toScreen(map, u, v, 0);
        const float anchorY = p->sheet ? static_cast<float>(p->sheet->anchorY) : 80.0f;
        // The hit box spans 28 map pixels around the rounded feet, from 16 pixels under the
        // sheet's top (anchorY above the feet, 80 without a sheet) down to 4 below the feet. Among
        // overlapping hits the largest u + v wins, the one drawn last on top.
        if (px - 14 <= mx && mx <= px + 14 && py - anchorY + 16 <= my && my <= py + 4 &&
            u + v > bestKey) {
            bestKey = u + v;
            best = p;
        }
    }
    return best;
}

void Renderer::releaseTextures() {
    for (TexPool& pool : pools_)
        for (plat::Tex& t : pool.textures) world::freeTexture(t);
    pools_.clear();
    for (plat::Tex* t : {&lampGlow_, &redGlow_, &blueGlow_, &headGlow_, &tailGlow_, &angelTex_,
                         &snowyAtlas_, &snowyCars_})
        world::freeTexture(*t);
    // Clearing the map pointer makes the snowy atlas be made again for whichever map is drawn
    // next.
    snowyAtlasMap_ = nullptr;
    for (auto& [key, tex] : glowCache_) world::freeTexture(tex);
    glowCache_.clear();
}

}  // namespace render
