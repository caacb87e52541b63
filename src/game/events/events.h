// Timed events: short scenes the server stages in a place (a police car with flashing lights,
// officers who walk and speak, a cat that strolls and meows, pets that trot along). Every actor
// follows a keyframe track in server time, so every client shows the same moment. This module
// reads the events, turns "person" actors into figures, decides what shows each frame, plays
// citizens, arms the jail deadline, and makes the pictures of cars, cats, pets and ghost pets.
//
//   [SECTION] Model      events, actors and the one model of the run
//   [SECTION] Figures    reading, pruning, player actors and the figures of a frame
//   [SECTION] Pictures   cars, cats, pet actors, following pets and ghost pets
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/json.h"
#include "render/render.h"
#include "world/map.h"
#include "world/person.h"
#include "world/sky.h"

namespace world {
struct Cars;
}

namespace game::events {

// ---------------------------------------------------------------------------------------------
// [SECTION] Model
// ---------------------------------------------------------------------------------------------

struct Say {
    double at = 0;   // server ms
    double dur = 0;  // ms
    std::string text;
};

struct Span {
    double from = 0, to = 0;  // server ms, from <= t < to
};

struct Actor {
    std::string id, what, car, npc, pic;  // what: "person", "car", "pic" or "pet"
    int32_t playerId = 0;                 // the citizen a "person" actor plays; 0 for townsfolk
    json::Value player;                   // {"id", "name", "look"}
    std::vector<world::TrackKey> keys;
    double showFrom = 0, showTo = 0;      // shown while showFrom <= t < showTo
    std::vector<Span> lights;
    std::vector<Say> says;
    json::Value pet;
};

struct Event {
    std::string id, kind, room;
    double t0 = 0, t1 = 0;  // pruned once the server time is past t1
    std::vector<Actor> actors;
    int32_t jailId = 0;
    double jailAt = 0;
    std::vector<world::Person> figures;  // one per "person" actor, in actor order
    std::vector<size_t> figureActor;     // each figure's index in actors
};

// Events kept at once and actors read from one event, far above any scene: each frame scans
// every actor of every event several times and draws each person actor as a figure. An event
// past kMaxEvents drops the oldest (said once a burst), and the actors of an event past
// kMaxActors are not read (said once an event).
inline constexpr size_t kMaxEvents = 16;
inline constexpr size_t kMaxActors = 16;
// Key frames, light intervals and lines read from one actor, each list on its own: every frame
// samples the track and looks for the current line and light from the start of each list.
inline constexpr size_t kMaxActorRows = 256;

struct Model {
    std::optional<double> jailAt;  // server time an event takes the citizen to jail
    world::Map* map = nullptr;     // not owned; null until the first town entry
    std::deque<Event> list;        // arrival order
    bool toldFull = false;         // a drop past kMaxEvents was logged since the list had room
};

Model& model();  // the one model of the run

// ---------------------------------------------------------------------------------------------
// [SECTION] Figures
// ---------------------------------------------------------------------------------------------

// Visibility: 0 outside [from, to); else 1, or with fade a 300 ms ramp in and out.
float alphaAt(double from, double to, double t, bool fade);
Actor readActor(const json::Value& actor);

void reset(Model& m, world::Map* map, const json::Value& events, int32_t myId);
void add(Model& m, const json::Value& ev, int32_t myId);  // ignored before the first entry
void prune(Model& m, double t);                           // drops events with t1 < t
std::set<int32_t> busyIds(const Model& m, double t);      // citizens played at t
world::Person* actorFor(Model& m, double t, int32_t id);  // the figure playing id at t
// The figures to draw at server time t, their alpha and speech set for frame time now.
std::vector<world::Person*> visibleActors(Model& m, double t, double now);

// The same operations on the model of the run.
void add(const json::Value& ev, int32_t myId);
void reset(world::Map* map, const json::Value& events, int32_t myId);
void prune(double t);
world::Person* actorFor(double t, int32_t id);

// ---------------------------------------------------------------------------------------------
// [SECTION] Pictures
// ---------------------------------------------------------------------------------------------

// One picture of the "events" sheet for one frame.
struct PicPlacement {
    int32_t src[6] = {0, 0, 0, 0, 0, 0};  // x, y, w, h, anchor x, anchor y
    float u = 0, v = 0, h = 0;
    float fp[4] = {0, 0, 0, 0};
    float alpha = 1.0f;
    std::string say;
    double sayUntil = 0;  // frame ms
    std::string frame;    // the frame name drawn
};

struct PetActor {
    json::Value pet;
    world::TrackPose pose;
    float alpha = 1.0f;
    std::string say;
    double sayUntil = 0;
};

// A pet trailing a figure, kept between frames.
struct PetTrail {
    float pu = 0, pv = 0;
    std::vector<std::pair<float, float>> points;  // [0] is the pet; then where the owner was
    float speed = 0, odometer = 0;
    bool walking = false;
    char facing = 'r';
    double since = 0;  // frame ms
};

struct PetStates {
    std::map<const world::Person*, PetTrail> trails;
    double lastNow = 0;
};

using Followed = std::vector<std::pair<const world::Person*, std::string>>;  // figure, pet kind

bool picRect(const json::Value* sheet, const std::string& name, int32_t out[6]);
std::array<float, 4> footprint(const json::Value* sheet, const std::string& name, float u, float v);

// Cars at t; the frame name is the kind with ":a" or ":b" while the lights flash, the plain
// kind when the catalogue has no frames for that name.
std::vector<render::EventCar> carPics(const Model& m, double t, const world::Cars* cars);
std::vector<PicPlacement> catPics(const Model& m, double t, double now, const json::Value* sheet);
std::vector<PetActor> petActors(const Model& m, double t, double now);
// Pets following figures, then the map's ghost pets when showGhosts.
std::vector<PicPlacement> petPics(PetStates& states, const Followed& followed,
                                  const world::Map* map, const json::Value* sheet,
                                  const sky::Sky& sky, bool showGhosts, double t, double now);

std::vector<PetActor> petActors(double t, double now);  // of the model of the run
PetStates& petStates();                                  // of the run

// The local (month, day) of a server time for a town offset in minutes.
std::pair<int, int> monthDay(int32_t offsetMinutes, double t);

}  // namespace game::events

namespace game {
// Each placement as a picture of the "events" sheet.
void addPics(const std::vector<events::PicPlacement>& placements, const world::SheetFile* sheet,
             render::Scene& scene);
}  // namespace game
