#include "game/hud/later.h"

#include "game/core/helpers.h"
#include "world/person.h"

// Placeholders take the arguments their features will use.
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace game {

std::vector<std::string>& laterCalls() {
    static std::vector<std::string> calls;
    return calls;
}

}  // namespace game
