// What the homes folder offers the shell beyond its own header: the parts of the feature that
// src/game/features.cpp composes (see game/core/feature.h).
#pragma once

namespace game::homes {

bool holdsCitizen();  // still holds state of a signed-in citizen (forget drops it all)
bool musicOn();      // a home's music is playing or showing

}  // namespace game::homes
