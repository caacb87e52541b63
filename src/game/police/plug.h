// What the police folder offers the shell beyond its own header: the parts of the feature that
// src/game/features.cpp composes (see game/core/feature.h).
#pragma once

#include "data/json.h"

namespace game {

// A place is entered: its "jail" sentence starts the wake-up, else a stale deadline and the
// last place's darkening are dropped.
void policeEnter(const json::Value& m);
bool policeHoldsCitizen();  // a deadline, darkening or sentence kept

}  // namespace game
