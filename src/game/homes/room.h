// What the homes' own files share and nobody else calls: picture pages, the shell, and the
// generation that says when the room model must be built again.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "data/json.h"
#include "game/homes/homes.h"
#include "platform/platform.h"
#include "world/map.h"

namespace game::homes {

// A furniture picture page: its texture and pixels, or two nulls while it is not available.
struct Page {
    const plat::Tex* tex = nullptr;
    const world::Picture* pixels = nullptr;
};
Page pageOf(const json::Value& spriteEntry);  // asks for the page the first time

void loadShell();     // the shell pictures of the current looks, handed over once all arrived
void releaseShell();  // frees the shell textures
void forgetRoom();    // the room model is built again on its next use
// The current home's map while it lives; held weakly, so a map freed and another made at the
// same address is never taken for it.
std::shared_ptr<world::Map> homeMapShared();
std::map<int32_t, Item>& placedForEdit();  // the placed furniture, for the home messages
void forgetPlaced();                       // no furniture, no selection

}  // namespace game::homes
