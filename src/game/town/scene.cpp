// The scene of each frame: which figures the renderer draws, the features' pictures placed in
// the world and their drawing hooks, or the reduced scene of the backdrop town.
#include <set>

#include "data/catalogue.h"
#include "game/core/helpers.h"
#include "game/core/feature.h"
#include "game/state.h"
#include "game/town/town.h"
#include "network/net.h"

namespace game {

void runTimedSteps(double t, double now) {
    for (TownTick step : composition().timedSteps) step(t, now);
}

namespace {
uint64_t builds = 0;
}  // namespace

uint64_t sceneBuilds() { return builds; }

render::Scene scene(bool backdrop) {
    ++builds;
    render::Scene s;
    s.map = state.map.get();
    s.cars = state.cars.get();
    s.sky = &state.sky;
    s.frameClock = state.now;
    s.backdrop = backdrop;
    if (backdrop) {
        s.now = net::now();
        return s;
    }
    const double t = net::serverNow();
    s.now = t;
    s.me = me();
    if (state.watchingId != 0) s.watched = person(state.watchingId);
    if (state.hovered) s.hovered = person(*state.hovered);
    if (!s.hovered && state.hovered)
        for (world::Person& p : state.npcs)
            if (p.id == *state.hovered) s.hovered = &p;
    s.angels = &state.angels;

    // Citizens a feature draws itself this frame (a timed event's actors) are drawn once.
    const Composition& features = composition();
    const std::set<int32_t> busy = features.sceneHidden ? features.sceneHidden(t) : std::set<int32_t>{};
    std::set<std::string> disguises;
    for (const auto& [id, p] : state.people)
        if (!p.npcId.empty()) disguises.insert(p.npcId);

    s.people.reserve(state.people.size() + state.npcs.size() + state.extras.size() + 1);
    for (auto& [id, p] : state.people)
        if (!busy.count(id)) s.people.push_back(&p);
    for (world::Person& p : state.npcs)
        if (!disguises.count(p.npcId)) s.people.push_back(&p);
    for (world::Person& p : state.extras) s.people.push_back(&p);
    if (features.sceneActors) features.sceneActors(s, t);
    if (state.guide) s.people.push_back(&*state.guide);
    if (features.sceneEvents) features.sceneEvents(s, t);

    for (ScenePass pass : features.scenePasses) pass(s.pics, s.people, t, state.now);

    // The features' drawing passes, one scene hook each: the renderer forgets its blend and
    // sampler state after every hook, since a pass may switch either.
    using render::Renderer;
    using render::Scene;
    const auto add = [](std::vector<render::Hook>& to, std::span<const DrawPass> passes) {
        for (DrawPass pass : passes)
            to.push_back([pass](ImDrawList* dl, Renderer& r, Scene& sc, float) {
                for (DrawHook hook : pass) hook(dl, r, sc);
            });
    };
    add(s.groundHooks, features.groundPasses);
    for (FrameHook hook : features.figureHooks) s.figureHooks.push_back(hook);
    add(s.overlayHooks, features.overlayPasses);
    return s;
}

}  // namespace game
