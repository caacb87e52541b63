// The renderer's frame: the passes in order, the draw items of figures, cars and pictures,
// their depth sort, drawing them with the props in front blended into their pixels, the
// player's silhouette, and the pooled textures those blends are uploaded into.
//
//   [SECTION] Draw-state switches
//   [SECTION] Passes
//   [SECTION] Items
//   [SECTION] Camera choice
//   [SECTION] Depth sort
//   [SECTION] Drawing items
//   [SECTION] Texture pools
#include <algorithm>
#include <cstring>
#include <cmath>

#include "avatar/avatar.h"
#include "interface/colours.h"
#include "interface/input.h"
#include "interface/widgets.h"
#include "render/render.h"

namespace render {

namespace {

// Texture hooks for the composites. Where make or update is empty, poolTex and drawItem fall back
// to plat::makeDynamicTex and plat::updateTex.
DynamicTexOps gDynamicOps;

constexpr ImU32 kIndoorBackground = 0xFF221A16;
constexpr ImU32 kTownBackground = 0xFFF6E8CF;

// Half-open x, y, width, height rectangles, so rectangles that only share an edge do not overlap.
bool rectsOverlap(const int32_t a[4], const int32_t b[4]) {
    // In 64 bits: positions and sizes from the server may lie near the int limits.
    const auto end = [](const int32_t r[4], int i) { return int64_t(r[i]) + r[i + 2]; };
    return a[0] < end(b, 0) && b[0] < end(a, 0) && a[1] < end(b, 1) && b[1] < end(a, 1);
}

// True when a, placed after b, must move before it.
bool goesBefore(const Item& a, const Item& b) {
    // The footprints are tested as in drawsBefore: separation on x, then on y, decides first.
    if (a.fp[0] >= b.fp[0] + b.fp[2]) return false;
    if (b.fp[0] >= a.fp[0] + a.fp[2]) return true;
    if (a.fp[1] >= b.fp[1] + b.fp[3]) return false;
    if (b.fp[1] >= a.fp[1] + a.fp[3]) return true;
    // When the footprints overlap, the higher item draws later.
    if (a.z > b.z) return false;
    if (b.z > a.z) return true;
    // At equal height a smaller key moves earlier. Equal keys, or a NaN key, keep the order the
    // items were built in.
    return !(a.key >= b.key);
}

// A map-pixel rectangle scaled by the zoom and moved by the camera offset.
ui::Rect windowRect(const Renderer& r, const int32_t rect[4]) {
    const float z = static_cast<float>(r.zoom);
    return ui::rect(static_cast<float>(rect[0]) * z + r.camX, static_cast<float>(rect[1]) * z + r.camY,
                    static_cast<float>(rect[2]) * z, static_cast<float>(rect[3]) * z);
}

// A car footprint centred on (u, v): length along the direction of travel.
void carFootprint(Item& it, float u, float v, const std::string& facing, float length,
                  float width) {
    // A facing whose second character is 'u' puts the length along u. For length 28 and width 12
    // at (100, 50) that gives (86, 44, 28, 12); any other facing gives (94, 36, 12, 28).
    const bool alongU = facing.size() > 1 && facing[1] == 'u';
    const float w = alongU ? length : width, h = alongU ? width : length;
    it.fp[0] = u - w / 2;
    it.fp[1] = v - h / 2;
    it.fp[2] = w;
    it.fp[3] = h;
}

// The projected feet and the screen rectangle of an item, map pixels.
void place(Item& it, float ax, float ay, int32_t x, int32_t y, int32_t w, int32_t h) {
    it.anchor[0] = ax;
    it.anchor[1] = ay;
    it.rect[0] = x;
    it.rect[1] = y;
    it.rect[2] = w;
    it.rect[3] = h;
}

}  // namespace

void setDynamicTexOps(DynamicTexOps ops) { gDynamicOps = std::move(ops); }

// A prop that lies wholly past the item on x or on y is in front of it. With overlapping
// footprints only a higher prop is; at equal height the item stays on top.
bool propInFront(const world::Prop& p, const Item& it) {
    if (p.fp[0] >= it.fp[0] + it.fp[2]) return true;
    if (it.fp[0] >= p.fp[0] + p.fp[2]) return false;
    if (p.fp[1] >= it.fp[1] + it.fp[3]) return true;
    if (it.fp[1] >= p.fp[1] + p.fp[3]) return false;
    return p.z > it.z;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Draw-state switches
// ---------------------------------------------------------------------------------------------

void Renderer::blend(ImDrawList* dl, int mode) {
    // A switch is only issued when the mode differs from the cached one, which saves redundant
    // state changes in the draw list.
    if (mode == blend_) return;
    plat::setBlend(dl, mode);
    blend_ = mode;
    if (mode == plat::BlendNormal) sampler_ = -1;  // the reset restores the texture's own sampling
}

void Renderer::pixelated(ImDrawList* dl, bool on) {
    // A sampler_ of -1 matches neither state, so the next call always issues the switch.
    if (sampler_ == static_cast<int>(on)) return;
    ui::pixelated(dl, on);
    sampler_ = on;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Passes
// ---------------------------------------------------------------------------------------------

void Renderer::draw(ImDrawList* dl, Scene& scene, float dt) {
    if (!map || !dl) return;
    // At the start of a frame the draw-list state is unknown. Every pool hands out its textures
    // again from the first one, since the composites are rebuilt each frame.
    blend_ = sampler_ = -1;
    for (TexPool& pool : pools_) pool.used = 0;
    labels_.clear();
    silhouettes_.clear();
    fadedGroups_.clear();

    ui::fill(dl, ui::rect(0, 0, width, height), indoor ? kIndoorBackground : kTownBackground, 0);
    world::paintSheets(world::kSheetsPerFrame);
    // Items come before the camera, because the camera follows the focused figure's anchor, which
    // is taken from items_.
    buildItems(scene);
    chooseCamera(scene, dt);
    const float z = static_cast<float>(zoom);
    // The visible area in map pixels, which drawItems culls against.
    viewX_ = -camX / z;
    viewY_ = -camY / z;
    viewW_ = width / z;
    viewH_ = height / z;
    pixelated(dl, true);

    drawChunks(dl, false);
    weather = groundState(scene);
    // Snow and wet ground are only drawn past small thresholds, so traces of either cost nothing.
    if (weather.snow > 0.01f) drawChunks(dl, true);
    if (weather.wet > 0.02f) drawWet(dl, scene, weather);
    if (!indoor) drawAngels(dl, scene);
    pixelated(dl, true);
    drawGroundPictures(dl);

    const auto runHooks = [&](std::vector<Hook>& hooks) {
        for (Hook& h : hooks) {
            if (!h) continue;
            h(dl, *this, scene, dt);
            blend_ = sampler_ = -1;  // a hook may switch either
        }
    };
    runHooks(scene.groundHooks);
    pixelated(dl, true);
    drawMarks(dl, scene);
    pixelated(dl, true);

    // Each shadowed picture gets a ground ellipse 9 by 3.5 map pixels in radius. Its alpha is the
    // item's alpha times 76.5, floored: 1 gives 76 and 0.5 gives 38.
    for (const Item& it : items_) {
        if (it.kind != ItemPicture) continue;
        const Pic& pic = scene.pics[static_cast<size_t>(it.pic)];
        if (!pic.shadow) continue;
        const ImVec2 c = toScreen(pic.shadowU, pic.shadowV, 0);
        const int a = static_cast<int>(std::floor(std::clamp(it.alpha, 0.0f, 1.0f) * 76.5f));
        dl->AddEllipseFilled(c, ImVec2(9 * z, 3.5f * z), IM_COL32(20, 24, 30, a));
    }

    // The fade groups of every fade region containing the player's position, gathered before the
    // props are drawn.
    if (scene.me) {
        const world::Pos p = scene.me->posAt(scene.now);
        for (const world::Fade& f : map->fades)
            if (f.region.contains(p.u, p.v))
                fadedGroups_.insert(fadedGroups_.end(), f.groups.begin(), f.groups.end());
    }
    makeSnowyTextures(scene);
    drawProps(dl, scene, dt);

    // The items are sorted after the props are drawn, and drawItem blends in the props in front of
    // each one.
    sortItems(items_);
    drawItems(dl, scene);
    // Silhouettes follow all items, so a covered player or see-through figure shows faintly over
    // whatever hides it.
    drawSilhouettes(dl);
    runHooks(scene.figureHooks);
    pixelated(dl, true);

    if (!indoor) drawWeather(dl, scene, dt);
    else drawIndoorLights(dl, scene);
    drawCarLights(dl, scene);
    drawEmergencyLights(dl, scene);
    drawSignals(dl, scene);
    runHooks(scene.overlayHooks);

    // A dragged picture is drawn at 72% opacity over everything except the labels.
    if (dragOverlay) {
        pixelated(dl, true);
        for (const PicturePiece& p : dragOverlay->pieces)
            ui::sprite(dl, p.tex, static_cast<float>(p.sx), static_cast<float>(p.sy),
                       static_cast<float>(p.w), static_cast<float>(p.h),
                       ui::rect(p.x * z + camX, p.y * z + camY, static_cast<float>(p.w) * z,
                                static_cast<float>(p.h) * z),
                       ui::fade(ui::white, 0.72f));
    }
    // Labels, speech and the guide arrow are drawn with smooth sampling.
    pixelated(dl, false);
    drawLabelsAndSpeech(dl, scene);
    drawGuideArrow(dl, scene);
}

bool Renderer::viewOverlaps(float x, float y, float w, float h) const {
    // Strict comparisons: an item that only touches the view's edge is culled.
    return x < viewX_ + viewW_ && x + w > viewX_ && y < viewY_ + viewH_ && y + h > viewY_;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Items
// ---------------------------------------------------------------------------------------------

void Renderer::buildItems(Scene& scene) {
    // People, then cars, then pictures. Because the sort keeps ties in place, this build order
    // decides among equal keys.
    items_.clear();
    const double now = scene.now, clock = scene.frameClock;
    for (world::Person* p : scene.people) {
        if (!p || !p->sheet) continue;
        const world::Sheet& sh = world::drawnSheet(p->sheet.get());
        Item it;
        it.kind = ItemPerson;
        it.person = p;
        it.pose = p->poseAt(now, clock, it.pos);
        it.facing = avatar::facingIndex(it.pos.facing);
        // The feet are rounded to whole map pixels before projecting, so the figure's box lands on
        // the pixel grid.
        const float ru = static_cast<float>(roundToInt(it.pos.u));
        const float rv = static_cast<float>(roundToInt(it.pos.v));
        const auto [ax, ay] = world::toScreen(map, ru, rv, it.pos.height);
        // The box is the sheet frame, its top-left the feet pixel minus the sheet's anchor.
        place(it, ax, ay, toPixel(ax) - sh.anchorX, toPixel(ay) - sh.anchorY,
              sh.frameW, sh.frameH);
        // Each figure's footprint is a 6 by 6 square centred on its rounded feet.
        it.fp[0] = ru - 3;
        it.fp[1] = rv - 3;
        it.fp[2] = 6;
        it.fp[3] = 6;
        // A seated figure sorts at height 1 whatever its height.
        it.z = it.pos.seated ? 1.0f : it.pos.height;
        it.key = ru + rv;
        it.alpha = p->alpha;
        it.tex = &sh.tex;
        it.pixels = pixelView(sh.width, sh.height, sh.pixels);
        // While an angel pose lasts and the figure is still, it lies down. Its pose steps through
        // stand, wave, stand, wave once every 240 of frameClock.
        if (clock < p->angelUntil && !it.pos.moving) {
            static const int kCycle[4] = {world::PoseStand, world::PoseWaveA, world::PoseStand,
                                          world::PoseWaveB};
            it.lying = true;
            it.pose = kCycle[static_cast<int64_t>(std::floor(clock / 240)) & 3];
            const float a = static_cast<float>(sh.anchorX), fw = static_cast<float>(sh.frameW);
            const float fh = static_cast<float>(sh.frameH);
            // The lying quad's bounding box, using drawLying's mapping (x = lx + ly, y = (ly - lx)
            // / 2) and padded by one pixel. For anchorX 16, frameW 32 and frameH 64, x spans
            // -48..48 and y spans -24..24, so the box is 98 by 50.
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            for (float cx : {-a, fw - a})
                for (float cy : {-fh / 2, fh / 2}) {
                    x0 = std::min(x0, cx + cy);
                    x1 = std::max(x1, cx + cy);
                    y0 = std::min(y0, (cy - cx) / 2);
                    y1 = std::max(y1, (cy - cx) / 2);
                }
            it.rect[0] = toPixel(ax + x0 - 1);
            it.rect[1] = toPixel(ay + y0 - 1);
            it.rect[2] = static_cast<int32_t>(x1 - x0 + 2);
            it.rect[3] = static_cast<int32_t>(y1 - y0 + 2);
        }
        // Sheet columns are poses and rows are facings.
        it.srcX = it.pose * sh.frameW;
        it.srcY = it.facing * sh.frameH;
        items_.push_back(std::move(it));
    }

    const world::Cars* cars = scene.cars;
    const auto carItem = [&](float u, float v, const std::string& kind, const std::string& facing,
                             float alpha, Item& it) {
        // A car whose kind or facing has no frame is left out.
        const auto k = cars->frames.find(kind);
        if (k == cars->frames.end()) return false;
        const auto f = k->second.find(facing);
        if (f == k->second.end()) return false;
        const world::CarFrame& fr = f->second;
        const float ru = static_cast<float>(roundToInt(u)), rv = static_cast<float>(roundToInt(v));
        const auto [ax, ay] = world::toScreen(map, ru, rv, 0);
        it.kind = ItemCar;
        place(it, ax, ay, toPixel(ax) - fr.ax, toPixel(ay) - fr.ay, fr.w, fr.h);
        it.srcX = fr.x;
        it.srcY = fr.y;
        it.z = 0;
        it.key = ru + rv;
        it.alpha = alpha;
        it.tex = &cars->image;
        it.pixels = pixelView(cars->imageWidth, cars->imageHeight, cars->imagePixels);
        return true;
    };
    if (cars) {
        // Map traffic waits for the cars to be ready; event cars are built either way.
        if (cars->ready) {
            for (const world::Car& c : map->carsAt(now)) {
                Item it;
                if (!carItem(c.u, c.v, c.kind, c.facing, c.alpha, it)) continue;
                carFootprint(it, static_cast<float>(roundToInt(c.u)),
                             static_cast<float>(roundToInt(c.v)), c.facing, 28, 12);
                it.car = c;
                items_.push_back(std::move(it));
            }
        }
        for (size_t i = 0; i < scene.eventCars.size(); ++i) {
            const EventCar& c = scene.eventCars[i];
            Item it;
            if (!carItem(c.u, c.v, c.kind, c.facing, c.alpha, it)) continue;
            // Event cars take the 28 by 12 footprint unless their size is listed in cars->sizes.
            float length = 28, w = 12;
            if (const auto s = cars->sizes.find(c.size); s != cars->sizes.end()) {
                length = s->second.length;
                w = s->second.width;
            }
            carFootprint(it, static_cast<float>(roundToInt(c.u)), static_cast<float>(roundToInt(c.v)),
                         c.facing, length, w);
            it.eventCar = static_cast<int32_t>(i);
            items_.push_back(std::move(it));
        }
    }

    for (size_t i = 0; i < scene.pics.size(); ++i) {
        const Pic& pic = scene.pics[i];
        // Pictures without a texture make no item.
        if (!pic.tex || !*pic.tex) continue;
        Item it;
        it.kind = ItemPicture;
        const auto [ax, ay] = world::toScreen(map, pic.u, pic.v, pic.height);
        // A picture's projected feet are floored where a figure's position is rounded.
        place(it, ax, ay, toPixel(std::floor(ax)) - pic.anchor[0],
              toPixel(std::floor(ay)) - pic.anchor[1], pic.src[2], pic.src[3]);
        std::copy(pic.fp, pic.fp + 4, it.fp);
        it.z = pic.height;
        it.key = pic.u + pic.v;
        it.alpha = pic.alpha;
        it.tex = pic.tex;
        if (pic.pixels)
            it.pixels = pixelView(pic.pixels->width, pic.pixels->height, pic.pixels->rgba);
        it.srcX = pic.src[0];
        it.srcY = pic.src[1];
        it.mirror = pic.mirror;
        // The scale is at least 1; drawItem multiplies the source rectangle by it.
        it.scale = std::max(pic.scale, 1);
        it.pic = static_cast<int32_t>(i);
        items_.push_back(std::move(it));
    }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Camera choice
// ---------------------------------------------------------------------------------------------

const Item* Renderer::focusItem(const Scene& scene) const {
    // A watched person takes the camera over the player.
    const world::Person* focus = scene.watched ? scene.watched : scene.me;
    if (!focus) return nullptr;
    for (const Item& it : items_)
        if (it.kind == ItemPerson && it.person == focus) return &it;
    return nullptr;
}

void Renderer::chooseCamera(Scene& scene, float dt) {
    const float pw = static_cast<float>(map->pictureWidth) / 2;
    const float ph = static_cast<float>(map->pictureHeight) / 2;
    // The follow snaps on the first frame and smooths afterwards.
    if (const Item* it = focusItem(scene)) {
        follow(it->anchor[0], it->anchor[1], dt, !cameraSet);
    } else if (scene.backdrop) {
        // Aiming at the current centre, with follow's 30-pixel lift undone, holds the view still
        // while still re-clamping it to the bounds. Without a camera yet, it snaps to the
        // picture's middle.
        if (cameraSet) follow(centreX, centreY + 30, dt, false);
        else follow(pw, ph, dt, true);
    } else if (!cameraSet) {
        follow(pw, ph, dt, true);
    }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Depth sort
// ---------------------------------------------------------------------------------------------

void sortItems(std::vector<Item>& items) {
    // An insertion sort over the items' indices, so each item is moved once, into its place.
    static thread_local std::vector<uint32_t> order;
    // Both buffers live per thread and keep their capacity between frames.
    static thread_local std::vector<Item> sorted;
    const size_t n = items.size();
    order.resize(n);
    for (size_t i = 0; i < n; ++i) order[i] = static_cast<uint32_t>(i);
    bool moved = false;
    for (size_t i = 1; i < n; ++i) {
        size_t j = i;
        // An item that need not precede its neighbour stays put without scanning further back.
        if (!goesBefore(items[order[i]], items[order[j - 1]])) continue;
        const uint32_t a = order[i];
        while (j > 0 && goesBefore(items[a], items[order[j - 1]])) {
            order[j] = order[j - 1];
            --j;
        }
        order[j] = a;
        moved = true;
    }
    // An already ordered list is left untouched, with no moves at all.
    if (!moved) return;
    sorted.clear();
    sorted.reserve(n);
    for (uint32_t i : order) sorted.push_back(std::move(items[i]));
    // After the swap, sorted holds the moved-from items, which the next call clears.
    items.swap(sorted);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Drawing items
// ---------------------------------------------------------------------------------------------

void drawLying(ImDrawList* dl, const world::Sheet& sheet, int pose, float x, float y, float zoom,
               float alpha) {
    // Lays one frame of the sheet's second row on its back. Frame-local (lx, ly) maps to (lx + ly,
    // (ly - lx) / 2) scaled by the zoom around the feet. For pose 2 with frameW 32 on a sheet 256
    // wide, u runs from 0.25 to 0.375.
    if (!sheet.tex || sheet.width <= 0 || sheet.height <= 0) return;
    const float a = static_cast<float>(sheet.anchorX), w = static_cast<float>(sheet.frameW);
    const float h = static_cast<float>(sheet.frameH);
    const float W = static_cast<float>(sheet.width), H = static_cast<float>(sheet.height);
    const auto at = [&](float lx, float ly) {
        return ImVec2(x + (lx + ly) * zoom, y + ((ly - lx) / 2) * zoom);
    };
    const float p = static_cast<float>(pose);
    dl->AddImageQuad(ImTextureRef(sheet.tex.id), at(-a, -h / 2), at(w - a, -h / 2),
                     at(w - a, h / 2), at(-a, h / 2), ImVec2(p * w / W, h / H),
                     ImVec2((p + 1) * w / W, h / H), ImVec2((p + 1) * w / W, 2 * h / H),
                     ImVec2(p * w / W, 2 * h / H), ui::fade(ui::white, alpha));
}

void Renderer::drawItems(ImDrawList* dl, Scene& scene) {
    for (const Item& it : items_) {
        if (!viewOverlaps(static_cast<float>(it.rect[0]), static_cast<float>(it.rect[1]),
                          static_cast<float>(it.rect[2]), static_cast<float>(it.rect[3])))
            continue;
        drawItem(dl, scene, it);
    }
}

void Renderer::drawItem(ImDrawList* dl, Scene& scene, const Item& it) {
    const float z = static_cast<float>(zoom);
    // Lying figures are never blended with props; a covered player or see-through figure still
    // gets a silhouette.
    if (it.lying) {
        pixelated(dl, true);
        drawLying(dl, world::drawnSheet(it.person->sheet.get()), it.pose, it.anchor[0] * z + camX,
                  it.anchor[1] * z + camY, z, it.alpha);
        if (it.person == scene.me || it.person->seeThrough) silhouettes_.push_back(&it);
        return;
    }
    if (!it.tex || !*it.tex) return;
    // Only pictures have a scale; every other texture is drawn at its source size.
    const int32_t s = it.kind == ItemPicture ? it.scale : 1;
    const int32_t w = it.rect[2], h = it.rect[3];
    if (w <= 0 || h <= 0) return;

    // Props in front of the item, found in drawing order.
    static thread_local std::vector<const world::Prop*> occluders;
    occluders.clear();
    // Only an item that lies within its own picture is blended (its pixels are copied out of it).
    if (s == 1 && it.pixels && w <= it.pixels.width && h <= it.pixels.height && drawnProps_) {
        for (const world::Prop& p : *drawnProps_) {
            if (p.draw || p.alpha < 0.02f) continue;
            const int32_t pr[4] = {p.at[0], p.at[1], p.src[2], p.src[3]};
            if (rectsOverlap(pr, it.rect) && propInFront(p, it)) occluders.push_back(&p);
        }
    }

    const ui::Rect dst = windowRect(*this, it.rect);
    const ImU32 tint = ui::fade(ui::white, it.alpha);
    // With nothing in front, the item is drawn straight from its texture.
    if (occluders.empty()) {
        pixelated(dl, true);
        const float sx = static_cast<float>(it.srcX), sy = static_cast<float>(it.srcY);
        // Swapping the u coordinates mirrors the image. Source coordinates are multiplied by the
        // scale because a scaled picture's texture is that many times larger.
        if (it.mirror) {
            const float W = static_cast<float>(it.tex->w), H = static_cast<float>(it.tex->h);
            const float fs = static_cast<float>(s);
            dl->AddImage(ImTextureRef(it.tex->id), ImVec2(dst.x0, dst.y0), ImVec2(dst.x1, dst.y1),
                         ImVec2((sx + w) * fs / W, sy * fs / H),
                         ImVec2(sx * fs / W, (sy + h) * fs / H), tint);
        } else if (s >= 2) {
            // A scaled picture drawn smaller than its texture, such as scale 2 at zoom 1, is
            // smoothed rather than pixelated.
            pixelated(dl, zoom >= s);
            const float fs = static_cast<float>(s);
            ui::sprite(dl, *it.tex, sx * fs, sy * fs, static_cast<float>(w) * fs,
                       static_cast<float>(h) * fs, dst, tint);
            pixelated(dl, true);
        } else {
            ui::sprite(dl, *it.tex, sx, sy, static_cast<float>(w), static_cast<float>(h), dst,
                       tint);
        }
        // Cars get the snowy overlay at their alpha times the snow amount.
        if (it.kind == ItemCar && weather.snow > 0.01f && snowyCars_)
            ui::sprite(dl, snowyCars_, sx, sy, static_cast<float>(w), static_cast<float>(h), dst,
                       ui::fade(ui::white, it.alpha * weather.snow));
        return;
    }

    // Compositing: the props' pixels blended over the item's own, its transparent pixels kept.
    composite_.assign(static_cast<size_t>(w) * h * 4, 0);
    // Row by row, over the columns whose source pixel lies within the picture (the rest stay
    // clear); a mirrored item's row is copied from its source row's end.
    const PixelView& src = it.pixels;
    // For a plain item with srcX -3, w 10 and a source 100 wide, x runs over 3..9. Mirrored, x
    // reads column srcX + w - 1 - x. With srcX 95 the range starts at 5, which reads column 99;
    // with srcX -2 it ends at 8, where x 7 reads column 0.
    const int64_t firstX = it.mirror ? std::max<int64_t>(0, int64_t(it.srcX) + w - src.width)
                                     : std::max<int64_t>(0, -int64_t(it.srcX));
    const int64_t endX = it.mirror ? std::min<int64_t>(w, int64_t(it.srcX) + w)
                                   : std::min<int64_t>(w, int64_t(src.width) - it.srcX);
    for (int32_t y = 0; y < h && firstX < endX; ++y) {
        const int64_t sy = int64_t(it.srcY) + y;
        if (sy < 0 || sy >= src.height) continue;
        uint8_t* to = &composite_[static_cast<size_t>(y) * w * 4];
        const uint8_t* row = src.rgba + static_cast<size_t>(sy) * src.width * 4;
        if (!it.mirror) {
            std::memcpy(to + firstX * 4, row + (it.srcX + firstX) * 4, static_cast<size_t>(endX - firstX) * 4);
            continue;
        }
        for (int64_t x = firstX; x < endX; ++x)
            std::memcpy(to + x * 4, row + (int64_t(it.srcX) + w - 1 - x) * 4, 4);
    }
    // Props are blended in drawnProps_ order, each over the result so far.
    for (const world::Prop* p : occluders) {
        PixelView page;
        // A prop's pixels come from its own page picture when it has one, and otherwise from the
        // map atlas.
        if (p->pagePicture)
            page = pixelView(p->pagePicture->width, p->pagePicture->height, p->pagePicture->rgba);
        else
            page = pixelView(map->atlasWidth, map->atlasHeight, map->atlasPixels);
        if (!page) continue;
        // The overlap of the item and the prop, in 64 bits: a prop's place and source come from
        // the server and may lie near the int limits.
        const int64_t x0 = std::max<int64_t>(it.rect[0], p->at[0]);
        const int64_t y0 = std::max<int64_t>(it.rect[1], p->at[1]);
        const int64_t x1 = std::min(int64_t(it.rect[0]) + w, int64_t(p->at[0]) + p->src[2]);
        const int64_t y1 = std::min(int64_t(it.rect[1]) + h, int64_t(p->at[1]) + p->src[3]);
        for (int64_t Y = y0; Y < y1; ++Y) {
            // A point on screen maps into the prop's source at src + (point - at).
            const int64_t py = int64_t(p->src[1]) + Y - p->at[1];
            if (py < 0 || py >= page.height) continue;
            for (int64_t X = x0; X < x1; ++X) {
                const size_t row = static_cast<size_t>(Y - it.rect[1]);
                const size_t col = static_cast<size_t>(X - it.rect[0]);
                uint8_t* b = &composite_[(row * w + col) * 4];
                // Transparent pixels of the item stay transparent, so a prop only ever tints the
                // item's own shape.
                if (b[3] == 0) continue;
                const int64_t px = int64_t(p->src[0]) + X - p->at[0];
                if (px < 0 || px >= page.width) continue;
                const uint8_t* q = page.rgba + (static_cast<size_t>(py) * page.width + px) * 4;
                // The blend weight is the prop pixel's alpha times the prop's alpha. At full pixel
                // alpha and prop alpha 0.5, an item value of 200 under a prop value of 100 gives
                // 150.
                const float f = static_cast<float>(q[3]) / 255.0f * p->alpha;
                if (f <= 0) continue;
                for (int c = 0; c < 3; ++c)
                    b[c] = static_cast<uint8_t>(
                        std::lround(static_cast<float>(b[c]) * (1 - f) + static_cast<float>(q[c]) * f));
            }
        }
    }
    // Each composite in a frame gets its own pooled texture of its exact size.
    const plat::Tex& tex = poolTex(w, h);
    if (!tex) return;
    if (gDynamicOps.update) gDynamicOps.update(tex, composite_.data());
    else plat::updateTex(tex, composite_.data());
    pixelated(dl, true);
    ui::sprite(dl, tex, 0, 0, static_cast<float>(w), static_cast<float>(h), dst, tint);
    // Only a composited figure gets a silhouette, one that a prop actually covers; one drawn
    // straight has none.
    if (it.kind == ItemPerson && (it.person == scene.me || it.person->seeThrough))
        silhouettes_.push_back(&it);
}

// Each figure is drawn again at 34% opacity without the props, over everything drawn since. The
// pointers stay valid because items_ is not changed between drawItems and this pass.
void Renderer::drawSilhouettes(ImDrawList* dl) {
    const float z = static_cast<float>(zoom);
    for (const Item* it : silhouettes_) {
        const world::Sheet& sh = world::drawnSheet(it->person->sheet.get());
        pixelated(dl, true);
        if (it->lying) {
            drawLying(dl, sh, it->pose, it->anchor[0] * z + camX, it->anchor[1] * z + camY, z, 0.34f);
        } else {
            ui::sprite(dl, sh.tex, static_cast<float>(it->pose * sh.frameW),
                       static_cast<float>(it->facing * sh.frameH), static_cast<float>(sh.frameW),
                       static_cast<float>(sh.frameH), windowRect(*this, it->rect),
                       ui::fade(ui::white, 0.34f));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Texture pools
// ---------------------------------------------------------------------------------------------

const plat::Tex& Renderer::poolTex(int32_t w, int32_t h) {
    // Pools are keyed by exact size and only grow. used counts the textures handed out this frame,
    // so no two composites in one frame share a texture.
    auto pool = std::find_if(pools_.begin(), pools_.end(),
                             [&](const TexPool& p) { return p.width == w && p.height == h; });
    if (pool == pools_.end()) {
        pools_.push_back(TexPool{w, h, {}, 0});
        pool = pools_.end() - 1;
    }
    if (pool->used >= pool->textures.size())
        pool->textures.push_back(gDynamicOps.make ? gDynamicOps.make(w, h) : plat::makeDynamicTex(w, h));
    // A new texture is made only when this frame needs more textures of this size than any earlier
    // frame did.
    return pool->textures[pool->used++];
}

}  // namespace render
