#include "game/core/later.h"

#include "game/core/helpers.h"
#include "game/hud/later.h"
#include "game/state.h"
#include "world/map.h"

// Placeholders take the arguments their features will use.
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace game {


}
