// What the tour folder offers the shell beyond its own header: the parts of the feature that
// src/game/features.cpp composes (see game/core/feature.h).
#pragma once

namespace game::tutorial {

void forget();       // sign-out: no phase, flag or step of the last citizen's tour
bool holdsCitizen();  // still holds state of a signed-in citizen (forget drops it all)

}  // namespace game::tutorial
