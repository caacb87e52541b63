// The ambience hook and its gates, the generator, trees, random spots, falling leaves,
// butterflies and fireflies.
#include "game/ambient/ambient.h"

#include <algorithm>
#include <cmath>

#include "game/jobs/jobs.h"
#include "game/state.h"
#include "imgui.h"
#include "interface/input.h"
#include "render/render.h"
#include "world/sky.h"
#include "world/textures.h"

namespace game::ambient {

namespace {

// Colours are packed as 0xRRGGBB for rgb(); pick() chooses a wing or leaf colour once, when a
// butterfly or leaf is spawned.
constexpr int32_t kWings[] = {0xF4F1EA, 0xF2D04A, 0xF0902A, 0xA8C8F8};
constexpr int32_t kBody = 0x2A2A2A;
constexpr int32_t kLeaves[] = {0xD8602A, 0xE8A030, 0xC0402A, 0xB8803A, 0xE8C040};
// The counts that the butterfly and firefly spawn loops fill up to on each frame.
constexpr size_t kButterflies = 5;
constexpr size_t kFireflies = 18;

// Empty until setSeasonSource is called; while empty, season() asks jobs::season().
std::function<std::string()> gSeason;

std::string season() { return gSeason ? gSeason() : jobs::season(); }

// Unpacks 0xRRGGBB and rounds the clamped alpha to 0..255, so 0.5 gives lround(127.5) = 128 and
// 1.7 gives 255.
ImU32 rgb(int32_t c, float alpha = 1.0f) {
    const int a = static_cast<int>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
    return IM_COL32((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF, a);
}

// Uniform over all N entries, drawn from the shared generator, so reseeding rng() also repeats the
// colour choices.
template <size_t N>
int32_t pick(const int32_t (&list)[N]) {
    return list[std::uniform_int_distribution<size_t>(0, N - 1)(rng())];
}

// At or below this, update still draws clouds but stops before the birds, flocks, leaves and
// butterflies.
bool daylightGone(float daylight) { return daylight <= 0.25f; }

bool stormy(const std::string& weather) {
    return weather == "storm" || weather == "rain" || weather == "sleet";
}

// Calm air still counts as 6 mph, so falling leaves always drift downwind: 0.3 × 6 = 1.8 unzoomed
// pixels per second.
float windOf(int32_t mph) { return mph == 0 ? 6.0f : static_cast<float>(mph); }

// A window position of an unzoomed map picture point.
ImVec2 window(const render::Renderer& r, float x, float y) {
    // Scales by the integer zoom and adds the camera offset, which undoes viewOf: with zoom 2 and
    // camX -100, view.x0 is 50 and window(50) gives x = 0.
    return ImVec2(x * static_cast<float>(r.zoom) + r.camX, y * static_cast<float>(r.zoom) + r.camY);
}

// Empties every list when the place changed since the last frame.
void followMap(const world::Map& map) {
    // Maps are compared by name, so reloading the same map keeps the birds, leaves and insects.
    Ambience& a = ambience();
    if (map.name == a.mapName) return;
    a.mapName = map.name;
    a.flocks.clear();
    a.birds.clear();
    a.leaves.clear();
    a.butterflies.clear();
    a.fireflies.clear();
    // The tree list is keyed by map address, which a new map may reuse once the old one is freed.
    a.treesFor = nullptr;
    a.trees.clear();
}

// Every hook bails out without a valid sky, because all of them read its daylight and kind.
bool skyReady(const render::Scene& scene) { return scene.sky && scene.sky->valid; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// State and generator
// ---------------------------------------------------------------------------------------------

Ambience& ambience() {
    static Ambience a;
    return a;
}

std::mt19937& rng() {
    // Seeded once from std::random_device on first use; tests reseed this same object to make the
    // ambience repeatable.
    static std::mt19937 g{std::random_device{}()};
    return g;
}

// 24 bits fit exactly in a float's mantissa, so the quotient is exact and can never round up to
// 1.0.
float draw01() { return static_cast<float>(rng()() >> 8) / 16777216.0f; }

void setSeasonSource(std::function<std::string()> source) { gSeason = std::move(source); }

void release() {
    Ambience& a = ambience();
    for (plat::Tex& t : a.clouds) world::freeTexture(t);
    world::freeTexture(a.atlas.tex);
    // Resetting to a fresh Ambience also clears initialised and cloudsMade, so the next update
    // runs init again and remakes all three clouds.
    a = Ambience{};
}

// ---------------------------------------------------------------------------------------------
// Hooks
// ---------------------------------------------------------------------------------------------

void init() {
    Ambience& a = ambience();
    birdAtlas();
    // state.now is in milliseconds: the first flock comes 4 to 12 seconds after init, and the
    // first ground bird after 1.5 seconds.
    a.nextFlock = state.now + 4000 + 8000 * static_cast<double>(draw01());
    a.nextGroundBird = state.now + 1500;
    a.initialised = true;
}

bool makeNextCloud() {
    Ambience& a = ambience();
    // The count goes up before the texture is made, so a failed picture is never tried again. The
    // seeds 17, 118 and 219 give three different covers.
    if (a.cloudsMade >= 3) return false;
    const int k = a.cloudsMade++;
    a.clouds[k] = cloudTexture(255, 255, 255, cloudCover(k * 101 + 17));
    return true;
}

void update(ImDrawList* list, render::Renderer& renderer, render::Scene& scene, float dt) {
    world::Map* map = state.map.get();
    if (!map || renderer.indoor) return;
    if (!skyReady(scene)) return;
    Ambience& a = ambience();
    if (!a.initialised) init();
    // One a frame: the first sky costs no long frame, and a cloud whose picture is not made
    // yet shows a few frames later.
    makeNextCloud();
    // Must run before any list is read, so that birds or leaves from the previous map are never
    // drawn on this one.
    followMap(*map);
    const sky::Sky& sky = *scene.sky;
    const float daylight = sky::daylight(sky, scene.now).daylight;
    const View view = viewOf(renderer);
    clouds(list, renderer, scene, sky.kind, daylight);
    // Clouds have already been drawn, so night, storm, rain and sleet keep only the cloud layer
    // and skip ui::wake.
    if (daylightGone(daylight) || stormy(sky.kind)) return;
    groundBirds(list, renderer, scene, view, dt, state.now);
    flocks(list, renderer, view, dt, state.now);
    const std::string now = season();
    // Autumn gives leaves in any weather that got this far; spring and summer give butterflies
    // only under a clear or partly cloudy sky; winter gives neither.
    if (now == "autumn") {
        leaves(list, renderer, view, dt, sky.windMph);
    } else if ((now == "spring" || now == "summer") && (sky.kind == "clear" || sky.kind == "partly")) {
        butterflies(list, renderer, view, dt);
    }
    ui::wake();
}

void drawFireflies(ImDrawList* list, render::Renderer& renderer, render::Scene& scene) {
    world::Map* map = state.map.get();
    if (!map || renderer.indoor || !skyReady(scene) || season() != "summer") return;
    Ambience& a = ambience();
    const sky::Sky& sky = *scene.sky;
    const float darkness = 1.0f - sky::daylight(sky, scene.now).daylight;
    // Darkness below 0.6 means daylight above 0.4. Clearing the list makes the fireflies reappear
    // at fresh spots once the night returns.
    if (darkness < 0.6f || stormy(sky.kind) || sky.kind == "snow") {
        a.fireflies.clear();
        return;
    }
    const View view = viewOf(renderer);
    while (a.fireflies.size() < kFireflies) {
        const auto spot = randomSpot(view, 10);
        // A failed search stops the filling for this frame; the next call tries again.
        if (!spot) break;
        Firefly f;
        // Fireflies are kept in unzoomed picture coordinates, lifted 4 to 16 pixels above the
        // ground point.
        const auto [x, y] = world::toScreen(map, spot->first, spot->second, 4 + 12 * draw01());
        f.x = x, f.y = y;
        f.heading = 6 * draw01();
        f.phase = 9 * draw01();
        a.fireflies.push_back(f);
    }
    // Additive, unpixelated drawing gives a soft glow; normal blending is restored after the loop.
    renderer.blend(list, plat::BlendAdditive);
    renderer.pixelated(list, false);
    const plat::Tex& glow = renderer.glowTex(220, 255, 140);
    const float side = 10.0f * static_cast<float>(renderer.zoom);
    for (Firefly& f : a.fireflies) {
        // Each call moves things by a fixed 1/60 s rather than by dt: at 60 calls a second that is
        // 6 and 4 unzoomed pixels per second.
        f.phase += 1.0f / 60;
        f.heading += (2 * draw01() - 1) / 60;
        f.x += 6 * std::cos(f.heading) / 60;
        f.y += 4 * std::sin(f.heading) / 60;
        // Cubing the positive half of the sine leaves each firefly dark for half of every cycle,
        // with short peaks. At full glow and darkness 0.8, alpha is lround(255 × 0.9 × 0.8) = 184.
        const float glowing = std::pow(std::max(std::sin(1.7f * f.phase), 0.0f), 3.0f);
        if (glowing < 0.05f || !glow) continue;
        const ImVec2 c = window(renderer, f.x, f.y);
        list->AddImage(glow.id, ImVec2(c.x - side / 2, c.y - side / 2),
                       ImVec2(c.x + side / 2, c.y + side / 2), ImVec2(0, 0), ImVec2(1, 1),
                       IM_COL32(255, 255, 255,
                                static_cast<int>(std::lround(255 * 0.9f * glowing * darkness))));
    }
    renderer.blend(list, plat::BlendNormal);
    ui::wake();
}

// ---------------------------------------------------------------------------------------------
// Trees and random spots
// ---------------------------------------------------------------------------------------------

const std::vector<std::pair<float, float>>& trees() {
    Ambience& a = ambience();
    const world::Map* map = state.map.get();
    // Cached per map pointer; the list is rebuilt only when the current map changes.
    if (map == a.treesFor) return a.trees;
    a.treesFor = map;
    a.trees.clear();
    if (!map) return a.trees;
    for (const json::Value& t : map->doc.get("responders").get("trees").items()) {
        const json::Value& at = t.get("at");
        // A tree point is its "at" pair from the map document; props add the centre of their
        // footprint, read as x, y, width, height.
        a.trees.emplace_back(static_cast<float>(at.at(0).num()), static_cast<float>(at.at(1).num()));
    }
    for (const world::Prop& p : map->props)
        if (p.name == "oak" || p.name == "magnolia" || p.name.rfind("tree-", 0) == 0)
            a.trees.emplace_back(p.fp[0] + p.fp[2] / 2, p.fp[1] + p.fp[3] / 2);
    return a.trees;
}

View viewOf(const render::Renderer& r) {
    // The zoom is clamped to at least 1 so the division never fails; the view is the window
    // rectangle in unzoomed picture units.
    const float z = static_cast<float>(std::max(r.zoom, 1));
    return View{-r.camX / z, -r.camY / z, r.width / z, r.height / z};
}

std::optional<std::pair<float, float>> randomSpot(const View& view, float margin) {
    const world::Map* map = state.map.get();
    if (!map || map->cols <= 0 || map->rows <= 0) return std::nullopt;
    // Up to 40 random cells are tried. A cell is rejected when it is not walkable, lies in a fade
    // region, or projects too near the view edge.
    for (int tries = 0; tries < 40; ++tries) {
        const auto col = static_cast<int32_t>(draw01() * static_cast<float>(map->cols));
        const auto row = static_cast<int32_t>(draw01() * static_cast<float>(map->rows));
        if (!map->walk.walkable(col, row)) continue;
        // The cell centre in map units: with col 3, cellSize 16 and u0 0, u is 3.5 × 16 = 56.
        const float u = (static_cast<float>(col) + 0.5f) * map->cellSize + map->u0;
        const float v = (static_cast<float>(row) + 0.5f) * map->cellSize + map->v0;
        const bool faded = std::any_of(map->fades.begin(), map->fades.end(),
                                       [&](const world::Fade& f) { return f.region.contains(u, v); });
        if (faded) continue;
        const auto [x, y] = world::toScreen(map, u, v, 0);
        if (x < view.x0 + margin || x > view.x0 + view.w - margin || y < view.y0 + margin ||
            y > view.y0 + view.h - margin)
            continue;
        return std::make_pair(u, v);
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Falling leaves
// ---------------------------------------------------------------------------------------------

void leaves(ImDrawList* list, render::Renderer& renderer, const View& view, float dt,
            int32_t windMph) {
    Ambience& a = ambience();
    const world::Map* map = state.map.get();
    std::vector<std::pair<float, float>> visible;
    for (const auto& [u, v] : trees()) {
        const auto [x, y] = world::toScreen(map, u, v, 0);
        // A tree counts when it projects within 60 pixels left or right of the view, 20 above it
        // or 140 below it.
        if (x > view.x0 - 60 && x < view.x0 + view.w + 60 && y > view.y0 - 20 &&
            y < view.y0 + view.h + 140)
            visible.emplace_back(u, v);
    }
    if (visible.empty()) {
        a.leaves.clear();
        return;
    }
    // Three leaves per visible tree up to 24: 5 trees want 15 leaves. The list is only topped up,
    // so extra leaves go away only by ageing out.
    const size_t wanted = visible.size() < 8 ? 3 * visible.size() : 24;
    while (a.leaves.size() < wanted) {
        const auto& tree = visible[std::uniform_int_distribution<size_t>(0, visible.size() - 1)(rng())];
        Leaf l;
        l.u = tree.first + 20 * draw01() - 10;
        l.v = tree.second + 20 * draw01() - 10;
        l.height = 20 + 24 * draw01();
        l.fall = 4.5f + 3.5f * draw01();
        l.phase = 6 * draw01();
        l.colour = pick(kLeaves);
        a.leaves.push_back(l);
    }
    const float wind = windOf(windMph);
    const float g = static_cast<float>(std::max(renderer.zoom, 1));
    for (Leaf& l : a.leaves) {
        // A leaf in the air falls at 4.5 to 8 pixels a second, sways with its phase and drifts
        // with the wind. A leaf on the ground counts its age and fades out over 5 seconds.
        if (l.height > 0) {
            l.phase += 2.4f * dt;
            l.height = std::max(0.0f, l.height - l.fall * dt);
            l.u += (4 * std::sin(l.phase) + 0.3f * wind) * dt;
            l.v += 3 * std::cos(0.7f * l.phase) * dt;
        } else {
            l.age += dt;
        }
        const bool aloft = l.height > 0;
        // Swapping the width and height makes a leaf in the air look as if it tumbles; a leaf on
        // the ground is always drawn flat.
        const bool flat = !aloft || std::sin(l.phase) > 0;
        const float w = flat ? 3 * g : 1.5f * g, h = flat ? 1.5f * g : 3 * g;
        const float alpha = aloft ? 1.0f : std::max(0.0f, 1 - l.age / 5);
        const ImVec2 c = renderer.toScreen(l.u, l.v, l.height);
        list->AddRectFilled(ImVec2(c.x - w / 2, c.y - h / 2), ImVec2(c.x + w / 2, c.y + h / 2),
                            rgb(l.colour, alpha));
    }
    std::erase_if(a.leaves, [](const Leaf& l) { return l.age >= 5; });
}

// ---------------------------------------------------------------------------------------------
// Butterflies
// ---------------------------------------------------------------------------------------------

void butterflies(ImDrawList* list, render::Renderer& renderer, const View& view, float dt) {
    Ambience& a = ambience();
    const world::Map* map = state.map.get();
    while (a.butterflies.size() < kButterflies) {
        const auto spot = randomSpot(view, 30);
        if (!spot) break;
        Butterfly b;
        const auto [x, y] = world::toScreen(map, spot->first, spot->second, 8 + 10 * draw01());
        b.x = x, b.y = y;
        b.heading = 6 * draw01();
        b.phase = 6 * draw01();
        // Each butterfly lives 12 to 30 seconds and then gives way to a new one at another spot.
        b.life = 12 + 18 * draw01();
        b.colour = pick(kWings);
        a.butterflies.push_back(b);
    }
    const float d = static_cast<float>(std::max(renderer.zoom, 1));
    for (Butterfly& b : a.butterflies) {
        b.life -= dt;
        // The heading turns randomly, by up to 1.5 radians a second; the butterfly flies at 22
        // pixels a second across and 12 down, plus a slow bob.
        b.heading += (3 * draw01() - 1.5f) * dt;
        b.phase += 16 * dt;
        b.x += 22 * std::cos(b.heading) * dt;
        b.y += 12 * std::sin(b.heading) * dt + 6 * std::sin(0.3f * b.phase) * dt;
        const ImVec2 c = window(renderer, b.x, b.y);
        const float X = c.x, Y = c.y;
        const ImU32 wing = rgb(b.colour);
        // d is one zoomed pixel. Open wings are two 1.5d bars on each side of the body; the other
        // wing phase draws a smaller, shifted pair.
        if (std::sin(b.phase) > 0) {
            list->AddRectFilled(ImVec2(X - 2 * d, Y - d), ImVec2(X - 0.5f * d, Y + d), wing);
            list->AddRectFilled(ImVec2(X + 0.5f * d, Y - d), ImVec2(X + 2 * d, Y + d), wing);
        } else {
            list->AddRectFilled(ImVec2(X - d, Y - d), ImVec2(X, Y + 0.5f * d), wing);
            list->AddRectFilled(ImVec2(X + 0.5f * d, Y - d), ImVec2(X + 1.5f * d, Y + 0.5f * d), wing);
        }
        list->AddRectFilled(ImVec2(X - 0.5f * d, Y - d), ImVec2(X + 0.5f * d, Y + d), rgb(kBody));
    }
    // Removes butterflies whose life has run out or that have gone 30 pixels past any edge of the
    // view; the next frame spawns replacements.
    std::erase_if(a.butterflies, [&](const Butterfly& b) {
        return b.life <= 0 || b.x < view.x0 - 30 || b.x > view.x0 + view.w + 30 ||
               b.y < view.y0 - 30 || b.y > view.y0 + view.h + 30;
    });
}

}  // namespace game::ambient
