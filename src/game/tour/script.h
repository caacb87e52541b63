// The tour script's view of the features it drives (homes, the job board, the bank, the mail
// model), held as replaceable operations so the chapters can run beside fakes of them, and the
// script state the tests look at.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "data/json.h"
#include "game/tour/tour.h"

namespace game::tutorial {

struct Features {
    std::function<bool()> isMine;            // the home on this map is the citizen's
    std::function<json::Value()> current;    // the current home object
    std::function<void(std::function<void()>)> pickLayout;  // the room-layout picker, then
    std::function<void(std::function<void()>)> openBoard;   // the job board, closed
    std::function<void(std::function<void()>)> openBank;    // the bank, closed
    // The last gift from the guide in the mailbox: whether it is opened; none without one.
    std::function<std::optional<bool>()> guideGift;
    std::function<void()> openMailbox;       // asks for the mail list; the mailbox opens then
};
Features& features();  // resetScript() puts back the real operations

// Queues the chapter of that stage on that map (the current map's data); false when none
// matches. ownHome: the map is a home and it is the citizen's.
bool runChapter(const std::string& stage, const std::string& map, bool ownHome);

void setSigned();               // the rules were signed; the farewell in city hall is due
const std::string& postPhase(); // "", "boxes" or "desk"
bool mayorMet();                // the mayor scene has played in this run

}  // namespace game::tutorial
