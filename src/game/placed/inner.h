// What the room layers' reading operations share with the rebuild.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>

#include "game/placed/placed.h"

namespace game::placed {

// The page of a definition's sprites, downloading it once when needed; nulls until available.
std::pair<const plat::Tex*, const world::Picture*> pageOf(const std::string& lib, const json::Value& def);
// The thing's frame list: its finish (else the first set of "sprites"), its rotation (else 0).
const json::Value& framesOf(const Thing& t, const json::Value& def);
// The frames the thing shows: the first kMaxThingFrames of its frame list.
std::span<const json::Value> shownFrames(const Thing& t, const json::Value& def);
// Calls f(column, row) for each grid cell under a frame's footprint.
void forEachFootprint(const Thing& t, const json::Value& frame,
                      const std::function<void(int32_t, int32_t)>& f);

}  // namespace game::placed
