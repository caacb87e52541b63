// What the staff folder offers the shell beyond its own header: the parts of the feature that
// src/game/features.cpp composes (see game/core/feature.h).
#pragma once

namespace game {

bool staffHoldsCitizen();  // a notice link or time kept

}  // namespace game
