// The scene of each frame: which figures the renderer draws, the features' pictures placed in
// the world and their drawing hooks, or the reduced scene of the backdrop town.
#include <set>

#include "data/catalogue.h"
#include "game/ambient/ambient.h"
#include "game/core/helpers.h"
#include "game/core/later.h"
#include "game/events/events.h"
#include "game/placed/placed.h"
#include "game/state.h"
#include "game/town/town.h"
#include "network/net.h"

namespace game {

void runTimedSteps(double t, double now) {
    train::runSteps(t);
    jobs::paceStory(t, now);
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

    // Citizens a timed event plays are drawn once, as the event's actor.
    events::Model& ev = events::model();
    const std::set<int32_t> busy = events::busyIds(ev, t);
    std::set<std::string> disguises;
    for (const auto& [id, p] : state.people)
        if (!p.npcId.empty()) disguises.insert(p.npcId);

    s.people.reserve(state.people.size() + state.npcs.size() + state.extras.size() + 1);
    for (auto& [id, p] : state.people)
        if (!busy.count(id)) s.people.push_back(&p);
    for (world::Person& p : state.npcs)
        if (!disguises.count(p.npcId)) s.people.push_back(&p);
    for (world::Person& p : state.extras) s.people.push_back(&p);
    for (world::Person* p : events::visibleActors(ev, t, state.now)) s.people.push_back(p);
    if (state.guide) s.people.push_back(&*state.guide);
    if (world::Person* actor = events::actorFor(ev, t, state.myId)) s.me = actor;

    s.eventCars = events::carPics(ev, t, state.cars.get());
    const world::SheetFile* sheet = state.eventsSheet.get();
    const json::Value* sheetDoc = sheet ? &sheet->doc : nullptr;
    addPics(events::catPics(ev, t, state.now, sheetDoc), sheet, s);

    // Pets trail the guide and the tour's figures whose townsfolk entry has one.
    events::Followed followed;
    if (state.guide)
        if (auto d = data::npcs.find("didev"); d != data::npcs.end() && !d->second.pet.empty())
            followed.push_back({&*state.guide, d->second.pet});
    for (const world::Person& p : state.extras)
        if (auto e = data::npcs.find(p.npcId); e != data::npcs.end() && !e->second.pet.empty())
            followed.push_back({&p, e->second.pet});
    // Ghost pets show while one of the map's pet owners is about.
    bool ownerHere = false;
    if (s.map)
        for (const json::Value& pet : s.map->doc.get("pets").items())
            if (!pet.get("owner").str().empty() && findByName(pet.get("owner").str())) {
                ownerHere = true;
                break;
            }
    addPics(events::petPics(events::petStates(), followed, s.map, sheetDoc, state.sky, ownerHere, t,
                            state.now),
            sheet, s);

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
