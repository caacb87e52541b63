// The places' shared part: the "places" document and its look-ups, the keepers' table and their
// greeting, the interact spots of a place, opening a place panel by its kind, entering a map and
// the "place" and "placeBook" messages.
#include "game/places/places.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "data/json_write.h"
#include "data/registry.h"
#include "game/core/helpers.h"
#include "game/town/walk.h"
#include "game/core/toasts.h"
#include "game/state.h"
#include "game/talk/talk.h"
#include "world/map.h"
#include "world/person.h"
#include "game/places/plug.h"

namespace game::places {

// The id of the place the citizen is in. It stays empty on maps the places document does not list.
std::string current;
// The last "place" message for the current place; null after entering until one arrives.
json::Value placeState;
// The last placeBook reply; null means none has arrived yet.
json::Value bookState;
bool quizStarted = false;
// Pending purchases keyed by name, such as "candle" or a food key. Entering a map keeps them;
// forget() clears them.
Pendings buying;

const json::Value& doc() { return data::doc("places"); }

bool buyHeld(const std::string& key) { return held(buying, key); }

std::string text(const std::string& key) { return doc().get("text").get(key).str(); }

const json::Value& findPlace(const std::string& id) { return doc().get("places").get(id); }

std::string coinsText(int64_t amount) {
    return fill(text("coins"), {{"coins", std::to_string(amount)}});
}

uint64_t sendType(const char* type) {
    std::string m;
    json::addString(m, "t", type);
    return townSend(json::wrapObject(m));
}

// A member that is not a number, or is NaN, gives the fallback; anything else goes through asInt
// with the same fallback.
int32_t number(const json::Value& v, int32_t fallback) {
    if (v.kind != json::KindNumber || std::isnan(v.number)) return fallback;
    return v.asInt(fallback);
}

// Keepers map by npc id to the place they serve. Any other id gives an empty string, which
// keeper() treats as no keeper.
std::string keeperPlaces(const std::string& keeperId) {
    static const std::unordered_map<std::string, std::string> table = {
        {"hayes", "firestation"}, {"lou", "firestation"}, {"mae", "ogdiner"},
        {"earl", "ogdiner"},      {"june", "peachtree"},  {"theo", "bookshop"},
        {"iris", "florist"},      {"grace", "church"},
    };
    const auto it = table.find(keeperId);
    return it == table.end() ? std::string() : it->second;
}

namespace {

// Every place panel opens with these options: a closable, undimmed side sheet 640 wide.
SheetOptions sidePanel() {
    SheetOptions o;
    o.closable = true;
    o.side = true;
    o.dim = false;
    o.width = 640;
    return o;
}

}  // namespace

// Nothing opens outside a place. Kinds tied to one place are ignored elsewhere, as are unknown
// kinds.
void open(const std::string& kind) {
    if (current.empty()) return;
    if (kind == "food") {
        openSheet("place-food", drawFood, sidePanel());
    } else if (kind == "shop" || kind == "pieces") {
        // "pieces" opens the shop on tab 1, "shop" on tab 0.
        shopTab = kind == "pieces" ? 1 : 0;
        openSheet("place-shop", drawShop, sidePanel());
    } else if (kind == "jukebox") {
        if (current == "ogdiner") openSheet("place-jukebox", drawJukebox, sidePanel());
    } else if (kind == "safety") {
        if (current != "firestation") return;
        // quizStarted is reset on every open of the safety panel.
        quizStarted = false;
        openSheet("place-safety", drawSafety, sidePanel());
    } else if (kind == "church" || kind == "candle" || kind == "book") {
        if (current != "church") return;
        // The book is requested on each open. The panel shows the last bookState, or the waiting
        // mark, until the reply replaces it.
        sendType("placeBook");
        const bool bookOnly = kind == "book";
        openSheet("place-church",
                  [bookOnly](ImDrawList* dl, Sheet& s) { drawChurch(dl, s, bookOnly); },
                  sidePanel());
    } else if (kind == "special") {
        specialToast();
    } else if (kind == "browse") {
        browse();
    }
}

void enter(world::Map* map) {
    current.clear();
    // A map counts as a place only when the places document has a record under its name.
    if (map && findPlace(map->name).kind != json::KindNull) current = map->name;
    placeState = json::Value();
    bookState = json::Value();
    quizStarted = false;
}

void onPlace(const json::Value& m) {
    // Place messages for any other place are dropped.
    if (m.get("id").str() == current) placeState = m;
}

void onBook(const json::Value& m) { bookState = m; }

void forget() {
    current.clear();
    placeState = json::Value();
    bookState = json::Value();
    buying.clear();
    forgetQuiz();
}

bool holdsCitizen() {
    return !current.empty() || placeState.kind != json::KindNull ||
           bookState.kind != json::KindNull || !buying.empty() || quizHoldsCitizen();
}

// Only a keeper of the current place is handled. The panel kind is safety at the fire station,
// church at the church, food where the place lists food, and shop otherwise.
bool keeper(world::Person& figure) {
    const std::string place = keeperPlaces(figure.npcId);
    if (place.empty() || place != current) return false;
    std::string kind;
    if (place == "firestation") kind = "safety";
    else if (place == "church") kind = "church";
    else kind = findPlace(place).get("food").kind != json::KindNull ? "food" : "shop";
    const std::string key = "people." + figure.npcId + ".hello";
    const std::vector<std::string> lines = fillAll(texts(key.c_str()), {{"name", state.name}});
    talkTo(&figure, lines, [id = figure.npcId, kind] {
        // After the greeting no panel opens if one is already open or the speaker is lou or earl.
        if (panelOpen() || id == "lou" || id == "earl") return;
        open(kind);
    });
    return true;
}

// Returns false outside a place or for a spot the place does not list. A spot with "say" shows
// that toast; otherwise it opens its "open" kind.
bool talk(const world::Spot& spot) {
    if (current.empty()) return false;
    const json::Value& record = findPlace(current).get("spots").get(spot.id);
    if (record.kind == json::KindNull) return false;
    if (record.get("say").kind != json::KindNull) toast(record.get("say").str(), 0, 6000);
    else open(record.get("open").str());
    return true;
}

}  // namespace game::places
