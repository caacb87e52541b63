// The apartment building's desk and visiting: Dottie's menu sends the player to the stairs, the
// upstairs panel the server offers there goes home or to a neighbour by name, and a citizen's
// card visits that citizen's apartment (at once inside the building, else a toast that says
// where to go and, in the town centre, the way there).
#include <memory>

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

std::string upstairsTitle(const json::Value& message) {
    const json::Value& home = message.get("home");
    if (home.kind == json::KindNull) return text("getHome");
    // A name shows as it stands; any other value as its JSON text.
    const std::string apt = home.kind == json::KindString ? home.text : toText(home);
    return text("goHome") + " \xC2\xB7 " + fill(text("apartment"), {{"apt", apt}});
}

void sendVisit(const std::string& to) {
    std::string m;
    json::addString(m, "t", "visit");
    json::addString(m, "to", to);
    townSend(json::wrapObject(m));
}

void onUpstairs(const json::Value& message) {
    // The panel belongs to the building's stairs: an offer that reaches the player anywhere else
    // (a home, another map, before the map has loaded) opens nothing.
    if (!state.map || state.map->name != "apartments") return;
    auto name = std::make_shared<ui::Field>(ui::Field{"", false, 1, 16});
    const std::string title = upstairsTitle(message);
    SheetOptions o;
    o.closable = true;
    o.side = false;
    o.dim = true;
    o.width = 520;
    openSheet("upstairs", [name, title](ImDrawList* dl, Sheet& s) {
        sheetTitle(dl, s, text("upstairs"));
        sheetBody(dl, s, text("upstairsLead"));
        if (optionCard(dl, s, title, true)) {
            closeSheet();
            sendVisit("me");
            return;
        }
        sheetHeading(dl, s, text("neighbour"));
        const bool entered = textField(dl, s, "", *name, text("neighbourName"));
        const bool visit = choiceRow(dl, s, {{text("visit"), 0, !name->text.empty()}}) == 0;
        if ((entered || visit) && !name->text.empty()) {
            const std::string to = name->text;
            closeSheet();
            sendVisit(to);
        }
    }, o);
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
    sendVisit(figure.name);
}

}  // namespace game::homes
