// The apartment building's desk and visiting: Dottie's menu sends the player to the stairs, and
// a citizen's card visits that citizen's apartment (at once inside the building, else a toast
// that says where to go and, in the town centre, the way there).
#include "game/core/helpers.h"
#include "game/core/toasts.h"
#include "game/homes/living.h"
#include "game/state.h"
#include "game/talk/talk.h"
#include "game/town/walk.h"
#include "data/json_write.h"
#include "interface/sheet_widgets.h"

namespace game::homes {

namespace {

void toStairs() {
    if (!state.map) return;
    const std::vector<world::Cell> cells = state.map->interactCells("up");
    if (!cells.empty()) walkTo(cells.front(), false);
}

}  // namespace

void dottie() {
    if (world::Person* desk = findByName("dottie")) faceMe(*desk);
    const bool hasHome = inventory().get("home").kind != json::KindNull;
    std::vector<NpcMenuEntry> entries = {
        {text(hasHome ? "goHome" : "getHome"), toStairs},
        {text("neighbour"), toStairs},
        {"Tell me about the apartments",
         [] { talkTo(findByName("dottie"), texts("people.dottie.about"), nullptr); }}};
    const std::vector<std::string> greeting = texts("people.dottie.counter");
    // No greeting line: an empty text rather than a missing one.
    npcMenu("dottie", greeting.empty() ? std::string() : fill(greeting[0], {{"name", state.name}}),
            std::move(entries));
}

void visitPerson(const world::Person& figure) {
    if (!state.map) return;
    if (state.map->name != "apartments") {
        toast("Visit " + figure.name + "'s apartment from the stairs at The Garden Apartments, on Main Street.", 0,
              4500);
        if (state.map->name == "central") {
            const std::vector<world::Cell> cells = state.map->interactCells("apartments");
            if (!cells.empty()) walkableOnly(cells);
        }
        return;
    }
    std::string m;
    json::addString(m, "t", "visit");
    json::addString(m, "to", figure.name);
    townSend(json::wrapObject(m));
}

}  // namespace game::homes
