// What does not move: the map's ground chunks, the floor pictures of homes, the props in their
// depth order with fading and x-ray, and the snow cover of ground, props and cars.
//
//   [SECTION] Ground
//   [SECTION] Props
//   [SECTION] Prop order
//   [SECTION] Snow cover
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <queue>
#include <tuple>

#include "interface/colours.h"
#include "interface/input.h"
#include "interface/widgets.h"
#include "render/render.h"
#include "world/textures.h"

namespace render {

namespace {

// What makes props alike: picture rectangle, footprint and depth (their bits, so that NaN and
// -0 stay themselves), then the list index.
struct Likeness {
    int32_t x, y, w, h;
    std::array<uint32_t, 5> bits;
    uint32_t index;
    bool operator<(const Likeness& o) const {
        if (x != o.x) return x < o.x;
        return std::tie(y, w, h, bits, index) < std::tie(o.y, o.w, o.h, o.bits, o.index);
    }
};

Likeness likeness(const world::Prop& p, uint32_t index) {
    return {p.at[0], p.at[1], p.src[2], p.src[3],
            {std::bit_cast<uint32_t>(p.fp[0]), std::bit_cast<uint32_t>(p.fp[1]),
             std::bit_cast<uint32_t>(p.fp[2]), std::bit_cast<uint32_t>(p.fp[3]), std::bit_cast<uint32_t>(p.z)},
            index};
}

bool alike(const Likeness& a, const Likeness& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h && a.bits == b.bits;
}

// In 64 bits: a picture placed near the int limits must not wrap.
bool rectsOverlap(const Likeness& a, const Likeness& b) {
    return b.x < int64_t{a.x} + a.w && a.x < int64_t{b.x} + b.w &&
           b.y < int64_t{a.y} + a.h && a.y < int64_t{b.y} + b.h;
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

// Props whose pictures overlap are ordered by their footprints (then depth); among the props
// free to go, the smallest key fp.x + fp.y + 0.001 z goes first, the lowest index on a tie; a
// cycle is broken by the smallest key of all. Overlapping pairs are found by a sweep along x and
// the free props are kept in a heap, so a furnished room of hundreds of props sorts quickly.
//
// Props alike in picture rectangle, footprint and depth (a stack of copies on one spot) are one
// node of the sweep. The footprint rule relates every other prop to all of them the same way,
// and among themselves the list order decides: the stack is a chain (the later first, or the
// earlier first where a footprint goes before its own copy: an empty or negative one), and only
// its next prop can be free. Two overlapping stacks either go one way for all their pairs (an
// edge, counted once per prop of the stack that goes first) or tie (both or neither footprint
// goes first), where the list order decides each pair: a stack's next prop then waits while the
// other still holds a prop listed after it (the later first) or before it (the earlier first),
// which the other's highest or lowest untaken index tells. No pair of props is made: copies on
// one spot cost a step per prop, stacks that tie a step per prop and tie of its stack.
std::vector<world::Prop> sortProps(std::vector<world::Prop> props) {
    const size_t n = props.size();
    // Props by x, then alike ones together in list order: the sweep's order and the stacks.
    std::vector<Likeness> byX(n);
    for (size_t i = 0; i < n; ++i) byX[i] = likeness(props[i], static_cast<uint32_t>(i));
    std::sort(byX.begin(), byX.end());
    // Stack s holds byX[first[s]] .. byX[first[s + 1] - 1]. A prop with an empty picture does
    // not overlap its own copy and stays alone.
    std::vector<uint32_t> first, stackOf(n);
    first.reserve(n + 1);
    for (size_t k = 0; k < n; ++k) {
        const Likeness& p = byX[k];
        if (k == 0 || !(p.w > 0 && p.h > 0) || !alike(byX[k - 1], p)) first.push_back(static_cast<uint32_t>(k));
        stackOf[p.index] = static_cast<uint32_t>(first.size() - 1);
    }
    const size_t m = first.size();
    first.push_back(static_cast<uint32_t>(n));
    const auto size = [&](size_t s) { return first[s + 1] - first[s]; };

    // Overlapping stacks. A tie between two single props is an edge like any other.
    struct Tie {
        uint32_t a, b;
        bool laterFirst;      // neither footprint goes first, so the later prop of a pair does
        bool aWaits, bWaits;  // the stack's next prop waits for the other stack
    };
    std::vector<std::pair<uint32_t, uint32_t>> edges;  // the stack that goes first, the later one
    std::vector<Tie> ties;
    for (size_t s = 0; s < m; ++s) {
        const Likeness& a = byX[first[s]];
        const int64_t right = int64_t{a.x} + a.w;
        for (size_t t = s + 1; t < m && byX[first[t]].x < right; ++t) {
            const Likeness& b = byX[first[t]];
            if (!rectsOverlap(a, b)) continue;
            const world::Prop& pa = props[a.index];
            const world::Prop& pb = props[b.index];
            const bool ab = drawsBefore(pa.fp, pa.z, pb.fp, pb.z);
            const bool ba = drawsBefore(pb.fp, pb.z, pa.fp, pa.z);
            const uint32_t us = static_cast<uint32_t>(s), ut = static_cast<uint32_t>(t);
            if (ab == ba && (size(s) > 1 || size(t) > 1)) {
                ties.push_back({us, ut, !ab, false, false});
                continue;
            }
            const bool sFirst = ab != ba ? ab : (a.index < b.index) == ab;
            edges.emplace_back(sFirst ? us : ut, sFirst ? ut : us);
        }
    }

    struct Stack {
        uint32_t lo = 0, hi = 0;     // its untaken props lie in byX[lo .. hi - 1]
        uint32_t low = 0, high = 0;  // their lowest and highest index (none left: max, 0)
        uint32_t before = 0;         // untaken props of the stacks that go first
        uint32_t waits = 0;          // tying stacks its next prop waits for
        bool laterFirst = true;      // order among its own copies
        bool queued = false;         // its next prop is in the heap
        uint32_t next() const { return laterFirst ? high : low; }
    };
    std::vector<Stack> stacks(m);
    for (size_t s = 0; s < m; ++s) {
        Stack& st = stacks[s];
        st.lo = first[s];
        st.hi = first[s + 1];
        st.low = byX[st.lo].index;
        st.high = byX[st.hi - 1].index;
        const world::Prop& p = props[st.low];
        if (size(s) > 1) st.laterFirst = !drawsBefore(p.fp, p.z, p.fp, p.z);
    }
    // The later stacks of each stack, and the ties of each stack, packed.
    std::vector<uint32_t> start(m + 1, 0), after(edges.size());
    for (const auto& e : edges) {
        ++start[e.first + 1];
        stacks[e.second].before += size(e.first);
    }
    for (size_t s = 0; s < m; ++s) start[s + 1] += start[s];
    {
        std::vector<uint32_t> fill(start.begin(), start.end() - 1);
        for (const auto& e : edges) after[fill[e.first]++] = e.second;
    }
    std::vector<uint32_t> tieStart(ties.empty() ? 0 : m + 1, 0), tieOf(2 * ties.size());
    if (!ties.empty()) {
        for (const Tie& t : ties) ++tieStart[t.a + 1], ++tieStart[t.b + 1];
        for (size_t s = 0; s < m; ++s) tieStart[s + 1] += tieStart[s];
        std::vector<uint32_t> fill(tieStart.begin(), tieStart.end() - 1);
        for (size_t k = 0; k < ties.size(); ++k) {
            tieOf[fill[ties[k].a]++] = static_cast<uint32_t>(k);
            tieOf[fill[ties[k].b]++] = static_cast<uint32_t>(k);
        }
    }
    // Whether each stack's next prop waits for the other: the other still holds a prop listed
    // after it (the later first) or before it (the earlier first).
    const auto settle = [&](Tie& t) {
        Stack& a = stacks[t.a];
        Stack& b = stacks[t.b];
        const bool aWaits = t.laterFirst ? b.high > a.next() : b.low < a.next();
        const bool bWaits = t.laterFirst ? a.high > b.next() : a.low < b.next();
        if (aWaits != t.aWaits) a.waits += aWaits ? 1 : -1;
        if (bWaits != t.bWaits) b.waits += bWaits ? 1 : -1;
        t.aWaits = aWaits;
        t.bWaits = bWaits;
    };

    using Entry = std::pair<float, uint32_t>;  // key, index
    const auto keyOf = [&](uint32_t i) {
        const float k = props[i].fp[0] + props[i].fp[1] + 0.001f * props[i].z;
        return Entry{std::isnan(k) ? INFINITY : k, i};
    };
    // A stack whose next prop waits for nothing puts it in the heap, where it stays free until
    // taken: what a given prop waits for only ever lessens.
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> free;
    const auto offer = [&](uint32_t s) {
        Stack& st = stacks[s];
        if (!st.queued && st.lo < st.hi && st.before == 0 && st.waits == 0) {
            free.push(keyOf(st.next()));
            st.queued = true;
        }
    };
    for (Tie& t : ties) settle(t);
    for (size_t s = 0; s < m; ++s) offer(static_cast<uint32_t>(s));

    std::vector<uint8_t> taken(n, 0);
    std::vector<Entry> all;  // the props left at the first cycle by key, for breaking cycles
    size_t cursor = 0;
    std::vector<world::Prop> out;
    out.reserve(n);
    for (size_t step = 0; step < n; ++step) {
        uint32_t best;
        if (!free.empty()) {
            best = free.top().second;
            free.pop();
        } else {  // a cycle: the smallest key breaks it
            if (all.empty()) {
                for (size_t i = 0; i < n; ++i)
                    if (!taken[i]) all.push_back(keyOf(static_cast<uint32_t>(i)));
                std::sort(all.begin(), all.end());
            }
            while (taken[all[cursor].second]) ++cursor;
            best = all[cursor].second;
        }
        const uint32_t s = stackOf[best];
        Stack& st = stacks[s];
        taken[best] = 1;
        st.queued = false;
        while (st.lo < st.hi && taken[byX[st.lo].index]) ++st.lo;
        while (st.lo < st.hi && taken[byX[st.hi - 1].index]) --st.hi;
        st.low = st.lo < st.hi ? byX[st.lo].index : UINT32_MAX;
        st.high = st.lo < st.hi ? byX[st.hi - 1].index : 0;
        for (uint32_t k = start[s]; k < start[s + 1]; ++k)
            if (--stacks[after[k]].before == 0) offer(after[k]);
        if (!ties.empty())
            for (uint32_t k = tieStart[s]; k < tieStart[s + 1]; ++k) {
                Tie& t = ties[tieOf[k]];
                settle(t);
                offer(t.a == s ? t.b : t.a);
            }
        offer(s);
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
