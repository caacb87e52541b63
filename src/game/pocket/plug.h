// What the pocket folder offers the shell beyond its own header: the parts of the feature that
// src/game/features.cpp composes (see game/core/feature.h).
#pragma once

namespace game::pocket {

bool holdsCitizen();  // still holds state of a signed-in citizen (forget drops it all)

}  // namespace game::pocket
