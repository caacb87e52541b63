// The scene of each frame: which figures the renderer draws, the features' pictures placed in
// the world and their drawing hooks, or the reduced scene of the backdrop town.
#include <set>

#include "data/catalogue.h"
#include "game/ambient/ambient.h"
#include "game/core/helpers.h"
#include "game/core/later.h"
#include "game/state.h"
#include "game/town/town.h"
#include "network/net.h"

namespace game {

render::Scene scene(bool backdrop) {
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

    // Timed events take citizens over and play them; until they exist nobody is busy.
    const std::set<int32_t> busy;
    std::set<std::string> disguises;
    for (const auto& [id, p] : state.people)
        if (!p.npcId.empty()) disguises.insert(p.npcId);

    s.people.reserve(state.people.size() + state.npcs.size() + state.extras.size() + 1);
    for (auto& [id, p] : state.people)
        if (!busy.count(id)) s.people.push_back(&p);
    for (world::Person& p : state.npcs)
        if (!disguises.count(p.npcId)) s.people.push_back(&p);
    for (world::Person& p : state.extras) s.people.push_back(&p);
    if (state.guide) s.people.push_back(&*state.guide);

    pets::simulate(s.pics, t, state.now, s.people);
    jobs::pics(s.pics, t, state.now);
    business::pics(s.pics, t, state.now);
    pool::addBallSprites(s.pics, t, state.now);
    park::scene(s.pics, t);
    train::drawTrain(s.pics, t);
    ambient::drawBirds(s.pics, t, state.now);
    placed::seatProps(s.pics, s.people, t);

    using render::Renderer;
    using render::Scene;
    s.groundHooks.push_back(
        [](ImDrawList* dl, Renderer& r, Scene& sc, float) { placed::drawLayer(dl, r, sc); });
    s.groundHooks.push_back([](ImDrawList* dl, Renderer& r, Scene& sc, float) {
        train::drawWindows(dl, r, sc);
        cinema::drawScreen(dl, r, sc);
    });
    s.figureHooks.push_back(
        [](ImDrawList* dl, Renderer& r, Scene& sc, float dt) { ambient::update(dl, r, sc, dt); });
    s.overlayHooks.push_back([](ImDrawList* dl, Renderer& r, Scene& sc, float) {
        for (DrawHook hook : {fishing::draw, hoops::draw, pool::draw, train::drawSmoke,
                              ambient::drawFireflies, trenton::draw, gear::draw, places::draw})
            hook(dl, r, sc);
    });
    return s;
}

}  // namespace game
