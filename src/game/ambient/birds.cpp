// Birds: the pixel-art atlas of pigeons and sparrows, groups that land on open ground, peck, hop
// and fly off when a figure comes near, and flocks that cross the sky in a wedge.
#include <algorithm>
#include <cmath>

#include "game/ambient/ambient.h"
#include "game/state.h"
#include "imgui.h"
#include "render/render.h"
#include "world/person.h"
#include "world/textures.h"

namespace game::ambient {

namespace {

// The atlas holds eight 20×16 frames side by side, so it is 160 pixels wide: two species, two
// poses and two facings each.
constexpr int kAtlasW = 160, kAtlasH = 16;
// The cap is checked before a new group lands, so a group of two to four can still land when nine
// birds are on the ground.
constexpr size_t kMaxGroundBirds = 10;
// Measured in map units (u, v), the same units a figure's position uses in figureNear.
constexpr float kFleeDistance = 26;

// Each pose is 6 rows of 8 letters: 'b' is painted with the body colour, 'h' with the head colour,
// any other letter but '.' with the legs colour. Each letter becomes a 2×2 pixel block.
const char* const kStand[6] = {"........", ".....hh.", ".....hhb", ".bbbbbb.", "bbbbbb..", "..l..l.."};
const char* const kPeck[6] = {"........", "........", ".bbbbb..", "bbbbbbh.", ".....hhb", "..l..l.."};

// Colours are packed 0xRRGGBB; rgb and block unpack them.
struct Palette {
    uint32_t body, head, legs;
};
constexpr Palette kPigeon{0x8A8F99, 0x5A6A72, 0xC06A5A};
constexpr Palette kSparrow{0x8A6A4A, 0x5A4030, 0xB08060};
constexpr uint32_t kOutline = 0x16151C;

ImU32 rgb(uint32_t c) { return IM_COL32((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF, 255); }

// Paints a 2×2 opaque square into the RGBA buffer, four bytes a pixel and kAtlasW pixels a row.
// Pixels outside the atlas are skipped.
void block(std::vector<uint8_t>& px, int x, int y, uint32_t c) {
    for (int j = y; j < y + 2; ++j)
        for (int i = x; i < x + 2; ++i) {
            if (i < 0 || j < 0 || i >= kAtlasW || j >= kAtlasH) continue;
            uint8_t* p = &px[(static_cast<size_t>(j) * kAtlasW + i) * 4];
            p[0] = (c >> 16) & 0xFF, p[1] = (c >> 8) & 0xFF, p[2] = c & 0xFF, p[3] = 255;
        }
}

// The letter at column c, row r of a pose, mirrored for birds facing left; '.' outside.
char letter(const char* const rows[6], bool left, int c, int r) {
    // Returning '.' outside the grid lets paintFrame look at neighbours of edge cells and at the
    // outline ring without its own bounds checks.
    if (c < 0 || c >= 8 || r < 0 || r >= 6) return '.';
    // Mirroring reads column 7 - c, so column 0 of a left-facing frame shows column 7 of the pose.
    return rows[r][left ? 7 - c : c];
}

// Walks one cell beyond the pose on every side (rows -1..6, columns -1..8) so the outline can wrap
// it. Cell (c, r) lands at pixel (x0 + 2 + 2c, 2 + 2r): c = -1 gives x0 and c = 8 gives x0 + 18,
// so the frame exactly fills 20×16.
void paintFrame(std::vector<uint8_t>& px, int x0, const char* const rows[6], bool left,
                const Palette& pal) {
    for (int r = -1; r <= 6; ++r)
        for (int c = -1; c <= 8; ++c) {
            const char l = letter(rows, left, c, r);
            const int x = x0 + 2 + 2 * c, y = 2 + 2 * r;
            if (l != '.') {
                block(px, x, y, l == 'b' ? pal.body : l == 'h' ? pal.head : pal.legs);
            } else if (letter(rows, left, c - 1, r) != '.' || letter(rows, left, c + 1, r) != '.' ||
                       letter(rows, left, c, r - 1) != '.' || letter(rows, left, c, r + 1) != '.') {
                block(px, x, y, kOutline);
            }
        }
}

// Zero counts as positive.
float sign(float x) { return x < 0 ? -1.0f : 1.0f; }

// A figure of the scene stands within the flee distance of the point at the scene's time.
bool figureNear(render::Scene& scene, float u, float v) {
    // Null entries are skipped. Positions are taken at scene.now, not at the time passed to the
    // caller.
    for (world::Person* p : scene.people) {
        if (!p) continue;
        const world::Pos pos = p->posAt(scene.now);
        if (std::hypot(pos.u - u, pos.v - v) < kFleeDistance) return true;
    }
    return false;
}

}  // namespace

// Frames are painted in this order: species outer, then pose, then facing, each 20 pixels right of
// the last. So pigeon stand right is at x 0, pigeon stand left at 20, and sparrow peck left at
// 140; birdAtlas must name them in the same order.
std::vector<uint8_t> birdAtlasPixels() {
    std::vector<uint8_t> px(static_cast<size_t>(kAtlasW) * kAtlasH * 4, 0);
    int x0 = 0;
    for (const Palette* pal : {&kPigeon, &kSparrow})
        for (const char* const* rows : {kStand, kPeck})
            for (bool left : {false, true}) {
                paintFrame(px, x0, rows, left, *pal);
                x0 += 20;
            }
    return px;
}

// Rebuilds the picture, the frame table and the texture together. Its loops match birdAtlasPixels,
// so each name points at the frame painted for it. The old texture is freed before the new one is
// made.
void birdAtlas() {
    BirdAtlas& atlas = ambience().atlas;
    atlas.picture.width = kAtlasW;
    atlas.picture.height = kAtlasH;
    atlas.picture.rgba = birdAtlasPixels();
    atlas.frames.clear();
    int x0 = 0;
    for (const char* species : {"pigeon", "sparrow"})
        for (const char* pose : {"stand", "peck"})
            for (const char* facing : {"r", "l"}) {
                atlas.frames[std::string(species) + "-" + pose + "-" + facing] =
                    Frame{x0, 0, 20, 16, 10, 13};
                x0 += 20;
            }
    world::freeTexture(atlas.tex);
    atlas.tex = world::makeTexture(atlas.picture.rgba.data(), kAtlasW, kAtlasH);
}

// Spawns grounded groups on a timer and advances every bird. Flying birds are drawn straight into
// the draw list; grounded ones are drawn by drawBirds from the atlas.
void groundBirds(ImDrawList* list, render::Renderer& renderer, render::Scene& scene,
                 const View& view, float dt, double now) {
    Ambience& a = ambience();
    const auto grounded = [&] {
        return static_cast<size_t>(std::count_if(a.birds.begin(), a.birds.end(),
                                                 [](const GroundBird& b) { return !b.flying; }));
    };
    if (now > a.nextGroundBird && grounded() < kMaxGroundBirds) {
        // The next attempt is scheduled before a spot is tried, so a failed placement still waits
        // a full interval.
        a.nextGroundBird = now + 6000 + 8000 * static_cast<double>(draw01());
        // Up to six random spots are tried. A spot with a figure nearby is rejected, and no spot
        // at all ends the attempt.
        for (int tries = 0; tries < 6; ++tries) {
            const auto spot = randomSpot(view, 30);
            if (!spot) break;
            if (figureNear(scene, spot->first, spot->second)) continue;
            const char* species = draw01() < 0.6f ? "pigeon" : "sparrow";
            // A group has 2 + int(3 · draw01()) birds of one species, scattered within 6 units of
            // the spot.
            const int n = 2 + static_cast<int>(3 * draw01());
            for (int k = 0; k < n; ++k) {
                GroundBird b;
                b.species = species;
                b.u = spot->first + 12 * draw01() - 6;
                b.v = spot->second + 12 * draw01() - 6;
                b.left = draw01() < 0.5f;
                b.anim = 3 * draw01();
                // The timer counts down by dt; once it drops below zero the bird flies off even
                // with no figure near.
                b.timer = 40 + 50 * draw01();
                a.birds.push_back(std::move(b));
            }
            break;
        }
    }
    // The size of one block of a flying bird on screen, never below 1.
    const float s = static_cast<float>(std::max(renderer.zoom, 1));
    for (GroundBird& b : a.birds) {
        b.timer -= dt;
        // Velocity is set once at take-off: horizontally 60 + 30 · draw01() in the direction the
        // bird faces, vertically 20 · draw01() - 70, which is upward in screen coordinates.
        if (!b.flying && (b.timer < 0 || figureNear(scene, b.u, b.v))) {
            b.flying = true;
            b.vx = (60 + 30 * draw01()) * (b.left ? -1.0f : 1.0f);
            b.vy = 20 * draw01() - 70;
        }
        if (b.flying) {
            // A flying bird keeps its ground point and adds up a screen offset, so it still
            // follows the camera. The sign of sin(30 · flight) switches its wings between up and
            // down.
            b.flight += dt;
            b.dx += b.vx * dt;
            b.dy += b.vy * dt;
            const ImVec2 g = renderer.toScreen(b.u, b.v, 0);
            const float X = g.x + b.dx, Y = g.y + b.dy;
            const ImU32 c = rgb(b.species == "pigeon" ? kPigeon.body : kSparrow.body);
            list->AddRectFilled(ImVec2(X - s, Y - 2 * s), ImVec2(X + 2 * s, Y), c);
            if (std::sin(30 * b.flight) > 0) {
                list->AddRectFilled(ImVec2(X - 3 * s, Y - 4 * s), ImVec2(X - s, Y - 3 * s), c);
                list->AddRectFilled(ImVec2(X + 2 * s, Y - 4 * s), ImVec2(X + 4 * s, Y - 3 * s), c);
            } else {
                list->AddRectFilled(ImVec2(X - 3 * s, Y - s), ImVec2(X - s, Y), c);
                list->AddRectFilled(ImVec2(X + 2 * s, Y - s), ImVec2(X + 4 * s, Y), c);
            }
        } else {
            // anim drives the stand/peck choice in drawBirds. With chance 0.3 · dt per frame the
            // bird turns round and hops up to 2 units on each axis.
            b.anim += dt;
            if (draw01() < 0.3f * dt) {
                b.left = !b.left;
                b.u += 4 * draw01() - 2;
                b.v += 4 * draw01() - 2;
            }
        }
    }
    // A bird is dropped once it has been flying for 3 units of dt.
    std::erase_if(a.birds, [](const GroundBird& b) { return b.flying && b.flight >= 3; });
}

// Only town maps draw birds, and only after the ambience is initialised. A grounded bird pecks
// while anim mod 3 is below 0.35; with anim 3.2, for example, it pecks.
void drawBirds(std::vector<render::Pic>& pics, double, double) {
    Ambience& a = ambience();
    const world::Map* map = state.map.get();
    if (!map || map->kind != "town" || !a.initialised) return;
    for (const GroundBird& b : a.birds) {
        if (b.flying) continue;
        const char* pose = std::fmod(b.anim, 3.0f) < 0.35f ? "peck" : "stand";
        const auto it = a.atlas.frames.find(b.species + "-" + pose + "-" + (b.left ? "l" : "r"));
        // A frame name missing from the table (say, before birdAtlas has run) skips the bird.
        if (it == a.atlas.frames.end()) continue;
        render::Pic p;
        p.tex = &a.atlas.tex;
        p.pixels = &a.atlas.picture;
        p.src[0] = it->second.x, p.src[1] = it->second.y, p.src[2] = it->second.w, p.src[3] = it->second.h;
        p.anchor[0] = it->second.ax, p.anchor[1] = it->second.ay;
        p.u = b.u, p.v = b.v;
        // fp is a 4×4 box centred on the bird's ground point.
        p.fp[0] = b.u - 2, p.fp[1] = b.v - 2, p.fp[2] = 4, p.fp[3] = 4;
        pics.push_back(std::move(p));
    }
}

// Keeps at most two flocks. A new one starts 40 units outside the view's left or right edge and
// heads across; it is erased once 200 units beyond either edge. Flocks are placed in view units
// scaled by zoom, not projected from the map.
void flocks(ImDrawList* list, render::Renderer& renderer, const View& view, float dt, double now) {
    Ambience& a = ambience();
    if (now > a.nextFlock && a.flocks.size() < 2) {
        Flock f;
        const bool right = draw01() < 0.5f;
        const int n = 3 + static_cast<int>(6 * draw01());
        // A flock flies in the band from 8% to 50% of the view's height, measured from its top.
        f.y = view.y0 + view.h * (0.08f + 0.42f * draw01());
        f.vx = (55 + 30 * draw01()) * (right ? 1.0f : -1.0f);
        f.vy = 20 * draw01() - 10;
        f.x = right ? view.x0 - 40 : view.x0 + view.w + 40;
        f.dark = draw01() < 0.7f;
        for (int k = 0; k < n; ++k) {
            FlockBird b;
            // Bird k trails the leader by k · (8..14) units behind its heading. Odd k go to one
            // side and even k to the other, offset by ceil(k/2) steps, so birds 1 and 2 form the
            // first pair of the wedge and birds 3 and 4 the second.
            b.dx = -static_cast<float>(k) * (8 + 6 * draw01()) * sign(f.vx);
            const float side = (k % 2 == 1) ? 1.0f : -1.0f;
            b.dy = std::ceil(static_cast<float>(k) / 2) * side * (4 + 4 * draw01());
            b.phase = 6 * draw01();
            f.birds.push_back(b);
        }
        a.flocks.push_back(std::move(f));
        a.nextFlock = now + 18000 + 27000 * static_cast<double>(draw01());
    }
    // c is the bird's block size and is held to at least 1; z scales positions as it stands.
    const float z = static_cast<float>(renderer.zoom);
    const float c = static_cast<float>(std::max(renderer.zoom, 1));
    for (Flock& f : a.flocks) {
        f.x += f.vx * dt;
        f.y += f.vy * dt;
        const ImU32 colour = rgb(f.dark ? 0x2A2E36 : 0xF4F1EA);
        for (FlockBird& b : f.birds) {
            // The wings flip with the sign of sin(phase), and a slower sin(0.3 · phase) bobs the
            // bird by up to 2 units.
            b.phase += 9 * dt;
            const float X = (f.x + b.dx) * z + renderer.camX;
            const float Y = (f.y + b.dy + 2 * std::sin(0.3f * b.phase)) * z + renderer.camY;
            list->AddRectFilled(ImVec2(X - c, Y), ImVec2(X + c, Y + c), colour);
            if (std::sin(b.phase) > 0) {
                list->AddRectFilled(ImVec2(X - 3 * c, Y - c), ImVec2(X - c, Y), colour);
                list->AddRectFilled(ImVec2(X + c, Y - c), ImVec2(X + 3 * c, Y), colour);
            } else {
                list->AddRectFilled(ImVec2(X - 3 * c, Y + c), ImVec2(X - c, Y + 2 * c), colour);
                list->AddRectFilled(ImVec2(X + c, Y + c), ImVec2(X + 3 * c, Y + 2 * c), colour);
            }
        }
    }
    // Edges are taken from the current view, so moving the view can drop a flock early.
    std::erase_if(a.flocks, [&](const Flock& f) {
        return f.x <= view.x0 - 200 || f.x >= view.x0 + view.w + 200;
    });
}

}  // namespace game::ambient
