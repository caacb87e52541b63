// Town pointer handling: hovering highlights the figure under the pointer, the wheel zooms the
// town, and a tap the HUD and the sheets did not take goes to whatever lies under it (a figure,
// the train, a pet, the theater screen, a table, a job spot, litter, furniture, a placed thing,
// a door) or else walks the citizen there.
#pragma once

#include <optional>

#include "render/render.h"
#include "world/map.h"

namespace game {

// Once per frame, while nothing covers the town, with the frame's scene (built once a frame:
// the pointer finds the figure under it in the scene that is then drawn).
void townPointer(render::Scene& scene);
// The cell of the door drawn under a map-space point nearest to the citizen, if any.
std::optional<world::Cell> doorUnder(float x, float y);
// A tap at a map-space point that no figure or feature took: where it walks, and whether it
// sits on arrival. None when the map is missing.
struct WalkChoice {
    world::Cell cell;
    bool sit = false;
};
std::optional<WalkChoice> walkChoice(float x, float y);

}  // namespace game
