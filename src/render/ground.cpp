// What does not move: the map's ground chunks, the floor pictures of homes, the props in their
// depth order with fading and x-ray, and the snow cover of ground, props and cars.
//
//   [SECTION] Ground
//   [SECTION] Props
//   [SECTION] Prop order
//   [SECTION] Snow cover
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <queue>

#include "interface/colours.h"
#include "interface/input.h"
#include "interface/widgets.h"
#include "render/render.h"
#include "world/textures.h"

namespace render {

namespace {

// In 64 bits: a picture placed near the int limits must not wrap.
bool propRectsOverlap(const world::Prop& a, const world::Prop& b) {
    return b.at[0] < int64_t{a.at[0]} + a.src[2] && a.at[0] < int64_t{b.at[0]} + b.src[2] &&
           b.at[1] < int64_t{a.at[1]} + a.src[3] && a.at[1] < int64_t{b.at[1]} + b.src[3];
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
// Props alike in picture rectangle, footprint and depth (a stack of copies on one spot) form one
// node: among themselves the later goes first, and every other prop relates to all of them the
// same way, so the node is a chain whose next copy is free once the one before it is taken and
// the node's predecessors are all taken. That gives the order of the pairwise edges without
// making them. A stack that ties with another overlapping prop (footprints overlapping at equal
// depth, where the list order decides each pair) keeps its pairwise edges.
std::vector<world::Prop> sortProps(std::vector<world::Prop> props) {
    const size_t n = props.size();
    const auto bitsOf = [](float f) {
        uint32_t b;
        std::memcpy(&b, &f, sizeof b);
        return b;
    };
    using Likeness = std::array<uint32_t, 9>;
    const auto likeness = [&](const world::Prop& p) {
        return Likeness{static_cast<uint32_t>(p.at[0]), static_cast<uint32_t>(p.at[1]),
                        static_cast<uint32_t>(p.src[2]), static_cast<uint32_t>(p.src[3]),
                        bitsOf(p.fp[0]), bitsOf(p.fp[1]), bitsOf(p.fp[2]), bitsOf(p.fp[3]),
                        bitsOf(p.z)};
    };
    // Whether the list order decides a pair (neither or both footprints go first).
    const auto tie = [](const world::Prop& a, const world::Prop& b) {
        return drawsBefore(a.fp, a.z, b.fp, b.z) == drawsBefore(b.fp, b.z, a.fp, a.z);
    };

    // Stacks: members in list order. A prop with an empty picture overlaps nothing, itself
    // included, and stays alone.
    std::vector<std::vector<uint32_t>> stacks;
    {
        std::map<Likeness, uint32_t> byLikeness;
        for (size_t i = 0; i < n; ++i) {
            const world::Prop& p = props[i];
            if (p.src[2] > 0 && p.src[3] > 0) {
                auto [at, added] = byLikeness.try_emplace(likeness(p), static_cast<uint32_t>(stacks.size()));
                if (!added) {
                    stacks[at->second].push_back(static_cast<uint32_t>(i));
                    continue;
                }
            }
            stacks.push_back({static_cast<uint32_t>(i)});
        }
    }
    // Overlapping stacks, by a sweep along x over their first members.
    const auto overlappingPairs = [&](const std::vector<std::vector<uint32_t>>& nodes, auto each) {
        std::vector<uint32_t> byX(nodes.size());
        for (size_t i = 0; i < nodes.size(); ++i) byX[i] = static_cast<uint32_t>(i);
        const auto first = [&](uint32_t node) -> const world::Prop& { return props[nodes[node][0]]; };
        std::sort(byX.begin(), byX.end(),
                  [&](uint32_t a, uint32_t b) { return first(a).at[0] < first(b).at[0]; });
        for (size_t a = 0; a < byX.size(); ++a) {
            const world::Prop& pa = first(byX[a]);
            const int64_t right = int64_t{pa.at[0]} + pa.src[2];
            for (size_t b = a + 1; b < byX.size() && first(byX[b]).at[0] < right; ++b)
                if (propRectsOverlap(pa, first(byX[b]))) each(byX[a], byX[b]);
        }
    };
    // A stack that ties with another is taken apart into its props.
    std::vector<bool> apart(stacks.size(), false);
    overlappingPairs(stacks, [&](uint32_t a, uint32_t b) {
        if ((stacks[a].size() > 1 || stacks[b].size() > 1) &&
            tie(props[stacks[a][0]], props[stacks[b][0]]))
            apart[a] = apart[b] = true;
    });
    // Nodes hold their props in the order they go: copies of one stack go later first, unless
    // a footprint goes before its own copy (an empty or negative footprint), then earlier first.
    std::vector<std::vector<uint32_t>> nodes;
    nodes.reserve(stacks.size());
    for (size_t s = 0; s < stacks.size(); ++s) {
        if (stacks[s].size() == 1) {
            nodes.push_back(std::move(stacks[s]));
        } else if (apart[s]) {
            for (uint32_t i : stacks[s]) nodes.push_back({i});
        } else {
            const world::Prop& p = props[stacks[s][0]];
            if (!drawsBefore(p.fp, p.z, p.fp, p.z)) std::reverse(stacks[s].begin(), stacks[s].end());
            nodes.push_back(std::move(stacks[s]));
        }
    }

    // Edges between nodes: the one whose props go first, the later one. Between two nodes with
    // more than one prop the direction holds for every pair (no tie is left between them).
    const size_t m = nodes.size();
    std::vector<std::pair<uint32_t, uint32_t>> edges;
    std::vector<size_t> before(m, 0);  // props of earlier nodes not yet taken
    overlappingPairs(nodes, [&](uint32_t a, uint32_t b) {
        const uint32_t ia = nodes[a].front(), ib = nodes[b].front();
        const uint32_t i = std::min(ia, ib), j = std::max(ia, ib);
        const bool iFirst = drawsBefore(props[i].fp, props[i].z, props[j].fp, props[j].z);
        const uint32_t firstNode = (iFirst == (i == ia)) ? a : b;
        const uint32_t laterNode = firstNode == a ? b : a;
        edges.emplace_back(firstNode, laterNode);
        before[laterNode] += nodes[firstNode].size();
    });
    std::vector<uint32_t> start(m + 1, 0), after(edges.size());
    for (const auto& e : edges) ++start[e.first + 1];
    for (size_t i = 0; i < m; ++i) start[i + 1] += start[i];
    std::vector<uint32_t> fill(start.begin(), start.end() - 1);
    for (const auto& e : edges) after[fill[e.first]++] = e.second;

    using Entry = std::pair<float, uint32_t>;  // key, index
    std::vector<Entry> keyed(n);
    std::vector<uint32_t> nodeOf(n);
    for (size_t i = 0; i < n; ++i) {
        const float k = props[i].fp[0] + props[i].fp[1] + 0.001f * props[i].z;
        keyed[i] = {std::isnan(k) ? INFINITY : k, static_cast<uint32_t>(i)};
    }
    for (size_t v = 0; v < m; ++v)
        for (uint32_t i : nodes[v]) nodeOf[i] = static_cast<uint32_t>(v);
    std::vector<bool> taken(n, false);
    // The next prop of a node to go: its first one not yet taken.
    std::vector<size_t> head(m, 0);
    const auto headOf = [&](size_t v) -> int64_t {
        while (head[v] < nodes[v].size() && taken[nodes[v][head[v]]]) ++head[v];
        return head[v] < nodes[v].size() ? int64_t{nodes[v][head[v]]} : -1;
    };
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> free;
    for (size_t v = 0; v < m; ++v)
        if (before[v] == 0) free.push(keyed[nodes[v].front()]);
    std::vector<Entry> all = keyed;  // every prop by key, for breaking cycles
    std::sort(all.begin(), all.end());
    size_t cursor = 0;
    std::vector<world::Prop> out;
    out.reserve(n);
    for (size_t step = 0; step < n; ++step) {
        uint32_t best;
        if (!free.empty()) {
            best = free.top().second;
            free.pop();
        } else {  // a cycle: the smallest key breaks it
            while (taken[all[cursor].second]) ++cursor;
            best = all[cursor].second;
        }
        const uint32_t v = nodeOf[best];
        const bool wasHead = headOf(v) == int64_t{best};
        taken[best] = true;
        if (wasHead && before[v] == 0)
            if (const int64_t next = headOf(v); next >= 0) free.push(keyed[static_cast<size_t>(next)]);
        for (uint32_t k = start[v]; k < start[v + 1]; ++k) {
            const uint32_t later = after[k];
            if (before[later] > 0 && --before[later] == 0)
                if (const int64_t next = headOf(later); next >= 0) free.push(keyed[static_cast<size_t>(next)]);
        }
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
