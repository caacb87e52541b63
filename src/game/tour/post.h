// Going to the post: every mail action (check the mail, write a postcard, wrap a gift) goes
// through game::goPost, which opens the sheet
// where the action is allowed and otherwise explains and marks the way there.
#pragma once

#include <string>

namespace game {

bool markPostDoor();        // on "central": the post office door becomes the goal
bool markNearestMailbox();  // on "central": the nearest blue mailbox becomes the goal

void goPost(const std::string& kind, const std::string& recipient = "");  // "box", "write", "wrap"

}  // namespace game
