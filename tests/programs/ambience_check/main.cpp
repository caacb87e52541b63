// The town ambience on the fixture town, without the game shell. It loads the map "central"
// from the server given by "--server" and draws it at zoom 2 with the ambience's hooks, at a
// scene time that stands still (so the clouds hold their places) and a frame clock that moves
// on by 1/60 s a frame, with the sky, season and generator seed its console is given.
//
// Console:
//   state                        "loaded=<0|1> birds=<n> flocks=<n> leaves=<n> butterflies=<n>
//                                 fireflies=<n> frames=<n>", the last the frames drawn since
//                                 the scene last changed (sky, season, seed or later), which
//                                 scripts wait for: the ambience moves on by frames, not time
//   sky <kind> <hour> <wind>     a received sky of that weather word, hour of the day and wind
//   season <name>                the season the ambience reads
//   seed <n>                     reseeds the generator and starts the ambience afresh
//   later <seconds>              moves the standing scene time on (the clouds drift)
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "game/ambient/ambient.h"
#include "game/shell/shell.h"
#include "game/state.h"
#include "imgui.h"
#include "interface/input.h"
#include "network/base_address.h"
#include "network/net.h"
#include "platform/platform.h"
#include "render/render.h"
#include "world/loader.h"

namespace {

constexpr double kHour = 3600000;
constexpr double kStart = 1.7e12;  // the scene time that stands still, noon of the test day

struct Check {
    sky::Sky sky;
    double sceneTime = kStart;
    std::string season = "summer";
    bool placed = false;
    long frames = 0;  // drawn since the scene last changed
};

Check gCheck;

}  // namespace

namespace game {

void start(const std::string& server) {
    net::setBase(server);
    Check& c = gCheck;
    c.sky.valid = true;
    c.sky.hasWeather = true;
    c.sky.sunrise = kStart - 6 * kHour;
    c.sky.sunset = kStart + 6 * kHour;
    c.sky.fixed = kStart;
    ambient::setSeasonSource([] { return gCheck.season; });
    ambient::rng().seed(1);
    world::loadMap("central", [](std::shared_ptr<world::Map> m) { state.map = std::move(m); });
}

void frame(float width, float height, float) {
    Check& c = gCheck;
    ui::beginFrame();
    ui::beginInput();
    net::pump();
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    state.renderer.resize(width, height, plat::uiScale());
    ui::wake();
    if (!state.map) return;
    if (!c.placed) {
        state.renderer.setMap(state.map.get());
        state.renderer.zoomBy(+1);
        c.placed = true;
    }
    constexpr float dt = 1.0f / 60;
    state.now += 1000.0 / 60;
    ++c.frames;
    render::Scene scene;
    scene.map = state.map.get();
    scene.sky = &c.sky;
    scene.now = c.sceneTime;
    scene.frameClock = state.now;
    ambient::drawBirds(scene.pics, scene.now, state.now);
    scene.figureHooks.push_back([](ImDrawList* l, render::Renderer& r, render::Scene& s, float) {
        ambient::update(l, r, s, dt);
    });
    scene.overlayHooks.push_back([](ImDrawList* l, render::Renderer& r, render::Scene& s, float) {
        ambient::drawFireflies(l, r, s);
    });
    state.renderer.draw(dl, scene, dt);
}

void shutdown() {
    state.renderer.releaseTextures();
    ambient::release();
    if (state.map) state.map->releaseTextures();
    state.map.reset();
}

std::string console(const std::string& command) {
    Check& c = gCheck;
    std::istringstream in(command);
    std::string verb;
    in >> verb;
    char line[256];
    if (verb == "state") {
        const ambient::Ambience& a = ambient::ambience();
        std::snprintf(line, sizeof line,
                      "loaded=%d birds=%zu flocks=%zu leaves=%zu butterflies=%zu fireflies=%zu "
                      "frames=%ld",
                      c.placed ? 1 : 0, a.birds.size(), a.flocks.size(), a.leaves.size(),
                      a.butterflies.size(), a.fireflies.size(), c.frames);
        return line;
    }
    if (verb == "sky" || verb == "season" || verb == "seed" || verb == "later") c.frames = 0;
    if (verb == "sky") {
        double hour = 12;
        int wind = 0;
        in >> c.sky.kind >> hour >> wind;
        c.sky.fixed = kStart + (hour - 12) * kHour;
        c.sky.windMph = wind;
        return "ok";
    }
    if (verb == "season") {
        in >> c.season;
        return "ok";
    }
    if (verb == "seed") {
        unsigned seed = 1;
        in >> seed;
        ambient::release();
        ambient::rng().seed(seed);
        return "ok";
    }
    if (verb == "later") {
        double seconds = 0;
        in >> seconds;
        c.sceneTime += seconds * 1000;
        return "ok";
    }
    return "say what? state, sky <kind> <hour> <wind>, season <name>, seed <n>, later <s>";
}

}  // namespace game
