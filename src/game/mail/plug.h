// What the mail folder offers the shell beyond its own header: the parts of the feature that
// src/game/features.cpp composes (see game/core/feature.h).
#pragma once

#include "data/json.h"

namespace game::mail {

// "newMail": the count, and the open mailbox asks again at the post office, else a toast once
// the tour has reached the post.
void onNewMail(const json::Value& m);
bool holdsCitizen();  // still holds state of a signed-in citizen (forget drops it all)

}  // namespace game::mail
