// Going to the post: mail actions open their sheet at the post office (or, for a postcard, on
// a blue mailbox in the street); anywhere else the citizen is told where to go and the way
// there is marked with the goal cells.
#include "game/tour/post.h"

#include <cstdlib>

#include "game/core/helpers.h"
#include "game/core/toasts.h"
#include "game/mail/mail.h"
#include "game/state.h"
#include "game/tour/script.h"
#include "game/tour/tour.h"
#include "game/town/walk.h"
#include "network/net.h"
#include "world/person.h"

namespace game {

namespace {

// Opens a mail action where the town allows it and otherwise points the citizen there. goPost
// decides from the current map and the spot under the citizen: at the post office the sheet opens,
// and a postcard may also be written on a mailbox spot of central. Everywhere else a toast
// explains the way, and only on central do markPostDoor or markNearestMailbox mark the goal cells.
// goPost does nothing unless reached("post") holds.
bool onCentral() { return state.map && state.map->name == "central"; }

}  // namespace

bool markPostDoor() {
    if (!onCentral()) return false;
    const world::Door* door = state.map->door("post");
    if (!door) return false;
    walkableOnly(door->cells);
    return true;
}

bool markNearestMailbox() {
    world::Person* mine = me();
    if (!onCentral() || !mine) return false;
    const world::Cell c = mine->cellAt(net::serverNow());
    const world::Spot* best = nullptr;
    // Starts at 2^30, so only mailbox cells closer than that can win.
    int64_t bestDistance = int64_t{1} << 30;
    for (const world::Spot& spot : state.map->spots) {
        if (spot.id != "mailbox") continue;
        // Each mailbox is scored by its nearest cell, and all of its cells then become the goal.
        for (const world::Cell& cell : spot.cells) {
            const int64_t d = std::llabs(static_cast<int64_t>(cell.col) - c.col) +
                              std::llabs(static_cast<int64_t>(cell.row) - c.row);
            if (d < bestDistance) {  // a tie keeps the mailbox listed first
                bestDistance = d;
                best = &spot;
            }
        }
    }
    if (!best) return false;
    walkableOnly(best->cells);
    return true;
}

void goPost(const std::string& kind, const std::string& recipient) {
    world::Person* mine = me();
    // Nothing happens without a map or the citizen's figure.
    if (!state.map || !mine || !reached("post")) return;
    const bool atPost = state.map->name == "post";
    const world::Spot* under = state.map->spotAt(mine->cellAt(net::serverNow()));
    const bool atMailbox = onCentral() && under && under->id == "mailbox";
    if (kind == "box") {
        if (atPost) {
            tutorial::features().openMailbox();
            return;
        }
        toast(text("mail.pickUp"), 0, 4200);
        markPostDoor();
    } else if (kind == "write") {
        // During the post stage a card written at the post office is the thank-you to the guide,
        // with a fixed sender and text.
        if (atPost && state.tourStage == "post") {
            writeCard(text("mail.senders.didev"), true, text("tutorial.post.thankText"), "thanks",
                      "peach");
        } else if (atPost || atMailbox) {
            writeCard(recipient, false, "", "greetings", "peach");
        } else {
            toast("Post postcards at the Post Office or at any blue mailbox. Follow the arrows to "
                  "the nearest one.",
                  0, 4500);
            markNearestMailbox();
        }
    } else if (kind == "wrap") {
        if (atPost) {
            wrapGift(recipient);
            return;
        }
        toast("Gifts are wrapped and sent at the Post Office, on Dadavizi Street.", 0, 4500);
        markPostDoor();
    }
}

}  // namespace game
