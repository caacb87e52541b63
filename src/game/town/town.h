// The town: the real-time message dispatcher with hold-and-replay while a map loads, entering a
// town from a "map" message, the scene of each frame and the automation console's town commands.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/json.h"
#include "render/render.h"
#include "world/loader.h"

namespace game {

// Dispatcher
void onEvent(const json::Value& message);          // one received message, or held
void onEvent(json::Value&& message);               // the same, moved rather than copied
const std::vector<std::string_view>& messageTypes();  // the dispatch table's types in order
bool holdingMessages();                             // a map is loading
size_t heldMessages();                              // messages waiting for the load
void forgetLoad();  // the session ended: the load in flight and the held messages are dropped
using MapLoader = std::function<void(const std::string& name, world::MapDone done)>;
void setMapLoader(MapLoader loader);                // tests; empty restores world::loadMap
bool samePath(const std::vector<world::Cell>& cells, const json::Value& path);

// Entering a town
void enterTown(const json::Value& message, std::shared_ptr<world::Map> map);
world::Person makeNpc(const world::NpcSpot& entry, world::Map* map, int index);

// Scene of the frame: the town, or the reduced backdrop scene behind the pre-town screens
render::Scene scene(bool backdrop);
uint64_t sceneBuilds();  // scenes built since start: one a frame (tests count them)
// The features' timed steps due at server time t (frame clock now), run in the frame's tick
// before any scene is gathered: building or drawing a scene never changes the world, so the
// figures a scene points at live until the frame is drawn.
void runTimedSteps(double t, double now);

// Automation console commands that need the town; "" when the command is not one of them
std::string townCommand(const std::string& line);
std::string simCheck(const std::string& input, const std::string& output);  // "checked n"
bool isOneObject(const std::string& text);  // exactly one JSON object, strictly read

}  // namespace game
