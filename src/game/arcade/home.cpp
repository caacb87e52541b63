// Arcade pieces at home.
#include "game/arcade/home.h"

#include <algorithm>
#include <map>

#include "data/registry.h"
#include "game/arcade/cabinet.h"
#include "game/core/toasts.h"
#include "interface/panels.h"
#include "interface/sheet_widgets.h"

namespace game::arcade {

namespace {
// Only these ids have a home cabinet; offeredAtHome drops any other id even when a piece lists it.
const char* const kHomeGames[] = {"stacker", "chomp", "eel", "invaders", "skybird", "bricks", "pinball"};

bool contains(const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}
}  // namespace

// With no "homePieces" in the document only the "arcade" piece offers anything (every game); "*"
// also means every game, returned as the shared empty list.
const std::vector<std::string>* gamesForPiece(const std::string& pieceId) {
    static const std::vector<std::string> every;
    static std::map<std::string, std::vector<std::string>> cache;
    if (pieceId == "about") return nullptr;
    const json::Value& pieces = data::doc("arcade").get("homePieces");
    if (pieces.kind == json::KindNull) return pieceId == "arcade" ? &every : nullptr;
    const json::Value& entry = pieces.get(pieceId);
    if (entry.kind == json::KindNull) return nullptr;
    if (entry.kind == json::KindString && entry.str() == "*") return &every;
    // The map's node keeps the returned pointer valid after return, but the next call for the same
    // piece rebuilds this list in place.
    std::vector<std::string>& list = cache[pieceId];
    list.clear();
    for (const json::Value& e : entry.items()) list.push_back(e.str());
    // An empty array would read as "every game", so it is answered with null instead.
    return list.empty() ? nullptr : &list;
}

std::vector<std::string> offeredAtHome(const std::vector<std::string>& games) {
    std::vector<std::string> out;
    for (const json::Value& g : data::doc("arcade").get("games").items()) {
        const std::string& id = g.get("id").str();
        if (std::find(std::begin(kHomeGames), std::end(kHomeGames), id) == std::end(kHomeGames))
            continue;
        // An empty list means every home game but pinball; otherwise only the listed ids, in the
        // order of the document's "games".
        if (games.empty() ? id != "pinball" : contains(games, id)) out.push_back(id);
    }
    return out;
}

// No game playable here gives a toast, one opens its cabinet at once, several open a pick sheet.
void pickAtHome(std::vector<std::string> games) {
    std::vector<std::string> offered = offeredAtHome(games);
    if (offered.empty()) {
        toast(std::string("This one plays in the browser game for now (") + TC_BROWSER_GAME + ").", 0,
              4200);
    } else if (offered.size() == 1) {
        open(offered[0], "home");
    } else {
        SheetOptions o;
        o.width = 520;
        // The sheet's drawing callback owns its moved copy of the offered ids.
        openSheet("arcade-pick",
                  [offered = std::move(offered)](ImDrawList* dl, Sheet& s) { pickPanel(offered, dl, s); },
                  o);
    }
}

// Cards follow the document's order of games, not the order of offered.
void pickPanel(const std::vector<std::string>& offered, ImDrawList* dl, Sheet& s) {
    sheetTitle(dl, s, textString("pick"));
    sheetBody(dl, s, textString("homeNote"));
    for (const json::Value& g : data::doc("arcade").get("games").items()) {
        const std::string& id = g.get("id").str();
        if (!contains(offered, id)) continue;
        if (optionCard(dl, s, g.get("name").str(), true)) {
            const std::string chosen = id;  // the document may change once the sheet closes
            closeSheet();
            open(chosen, "home");
            // Stops at the first chosen card, so the loop does not go on after the sheet has
            // closed.
            return;
        }
    }
}

}  // namespace game::arcade
