// The pets list, the read-only pet data and its look-ups, the pets world state of the current
// town with its reset, and the server's "petAct", which makes a pet answer a citizen.
#include <cmath>
#include <cstdio>
#include <limits>

#include "data/registry.h"
#include "game/core/helpers.h"
#include "game/core/toasts.h"
#include "game/pets/pets.h"
#include "game/state.h"
#include "game/pets/plug.h"
#include "game/tour/tour.h"

namespace game::pets {

namespace {
// The pets list as last sent in a "pets" message; it stays null until the first one arrives and
// again after forget(). Other files reach it through state().
json::Value petsList;
}  // namespace

// The player's pet limit, taken from a nonzero "max" in a "pets" message. forget() sets it back to
// kDefaultMaxPets.
int32_t maxPets = kDefaultMaxPets;
std::map<std::string, Walker> walkers;
// Acts being shown, keyed by idText of the pet's id, so that a number id and its string form share
// one entry.
std::map<std::string, Act> acts;
std::vector<PetHit> hits;
// Cached home routes, keyed by "<key>:<cycle>" and filled by roamHome.
std::map<std::string, std::vector<std::pair<float, float>>> homeRoutes;
// Walkable cells of freeCellsGrid that are not doors; roamHome rebuilds the list when the grid
// changes or the list is empty.
std::vector<world::Cell> freeCells;
const world::Grid* freeCellsGrid = nullptr;
double lastFrameMs = 0;

json::Value& state() { return petsList; }

// Seeded once per process from random_device, so each client picks its own dog line rather than a
// shared one.
std::mt19937& lineRandom() {
    static std::mt19937 random{std::random_device{}()};
    return random;
}

// ---------------------------------------------------------------------------------------------
// Look-ups
// ---------------------------------------------------------------------------------------------

const json::Value* species(const std::string& id) {
    // The first species entry whose "id" equals id; nullptr when none matches.
    for (const json::Value& s : data::doc("pets").get("species").items()) {
        const std::string& sid = s.kind == json::KindObject ? s.get("id").str() : std::string();
        if (sid == id) return &s;
    }
    return nullptr;
}

const json::Value& sheetSpecies(const std::string& id) {
    const std::shared_ptr<world::SheetFile>& sheet = game::state.petsSheet;
    // With no pets sheet loaded, the shared null value comes back, so the chained get() calls in
    // the helpers below still yield null.
    if (!sheet) return json::Value::null();
    return sheet->doc.get("species").get(id);
}

const json::Value& variants(const std::string& speciesId, const std::string& variantId) {
    return sheetSpecies(speciesId).get("variants").get(variantId);
}

std::string variantName(const std::string& speciesId, const std::string& variantId) {
    const json::Value& entry = variants(speciesId, variantId);
    // An unknown variant is named by its species id, e.g. ("frog", "x") gives "frog".
    if (entry.kind == json::KindNull) return speciesId;
    return entry.get("name").str();
}

std::string idText(const json::Value& id) {
    if (id.kind == json::KindString) return id.text;
    if (id.kind != json::KindNumber || std::isnan(id.number)) return "0";
    // Truncated toward zero, saturated at the 64-bit limits.
    const double t = std::trunc(id.number);
    int64_t n = 0;
    // 9223372036854775807.0 rounds to 2^63 as a double; casting that value or anything beyond it
    // to int64_t would be undefined, hence the clamps.
    if (t >= 9223372036854775807.0)
        n = std::numeric_limits<int64_t>::max();
    else if (t <= -9223372036854775808.0)
        n = std::numeric_limits<int64_t>::min();
    else
        n = static_cast<int64_t>(t);
    return std::to_string(n);
}

double idPhase(const json::Value& id) {
    switch (id.kind) {
    case json::KindNumber: return id.number;
    case json::KindBool: return id.boolean ? 1 : 0;
    case json::KindString:
        if (id.text.empty()) return 0;
        // A string's phase is its length times 31 plus its first byte, e.g. "ab" gives 2*31+97 =
        // 159.
        return static_cast<double>(id.text.size()) * 31 +
               static_cast<unsigned char>(id.text[0]);
    default: return 0;
    }
}

const json::Value& text(const std::string& key) { return dataAt(("pets." + key).c_str()); }
std::string textString(const std::string& key) { return text(key).str(); }

bool follows(const std::string& speciesId) {
    const json::Value* sp = species(speciesId);
    return sp && sp->get("follows").flag();
}

size_t petCount() {
    const json::Value& list = petsList;
    // A null or scalar list counts as no pets.
    return list.kind == json::KindArray || list.kind == json::KindObject ? list.size() : 0;
}

// ---------------------------------------------------------------------------------------------
// Reset and acts
// ---------------------------------------------------------------------------------------------

void reset() {
    // Clears only the per-town state; the pets list and maxPets survive a town change.
    walkers.clear();
    homeRoutes.clear();
    acts.clear();
    hits.clear();
    freeCellsGrid = nullptr;
    // Swapping with an empty vector releases the cell memory as well, and the null freeCellsGrid
    // forces roamHome to rebuild.
    std::vector<world::Cell>().swap(freeCells);
}

void forget() {
    petsList = json::Value();
    maxPets = kDefaultMaxPets;
    // Unlike reset(), this also drops the list, the limit and any pending adoption.
    adopting = Pending{};
    reset();
}

// True while any pets state differs from its fresh value after forget().
bool holdsCitizen() {
    return petsList.kind != json::KindNull || maxPets != kDefaultMaxPets || adopting.on() ||
           !walkers.empty() ||
           !homeRoutes.empty() || !acts.empty() || !hits.empty();
}

void onPetAct(const json::Value& msg) {
    const json::Value& says = msg.get("says");
    const std::string sound = says.kind == json::KindString ? says.text : "...";
    const std::string act = msg.get("a").str();
    const json::Value& answers = text("answers");
    std::string bubble;
    // "pet" prefixes the sound with the pet answer, "play" doubles the sound, and any other act,
    // "treat" included, shows the treat answer alone.
    if (act == "pet")
        bubble = answers.get("pet").str() + " " + sound;
    else if (act == "play")
        bubble = sound + " " + sound;
    else
        bubble = answers.get("treat").str();

    const json::Value& pet = msg.get("pet");
    // An act is shown for kActMs: finished ones go, and a flood of acts for distinct pets keeps
    // only the latest kMaxActs.
    std::erase_if(acts, [](const auto& e) { return e.second.untilMs <= game::state.now; });
    const std::string key = idText(pet);
    // Eviction happens only when a new key would push past kMaxActs; a repeated act on a pet that
    // is already shown overwrites its entry. The oldest startMs goes, and a tie keeps the first in
    // key order.
    if (acts.size() >= kMaxActs && !acts.contains(key)) {
        auto oldest = acts.begin();
        for (auto it = acts.begin(); it != acts.end(); ++it)
            if (it->second.startMs < oldest->second.startMs) oldest = it;
        acts.erase(oldest);
    }
    // Creates the entry or overwrites it, which restarts the kActMs display.
    Act& a = acts[key];
    a.kind = act;
    a.text = bubble;
    a.startMs = game::state.now;
    a.untilMs = a.startMs + kActMs;

    const json::Value& by = msg.get("by");
    const int32_t byId = by.kind == json::KindNumber ? by.asInt() : 0;
    // The toast and the tutorial step follow only this player's own acts on pets with string ids,
    // the form the menu sends for dogs.
    if (byId != game::state.myId || pet.kind != json::KindString) return;
    const json::Value& dog = text("dogs").get(pet.text);
    if (dog.kind == json::KindNull) return;
    const std::vector<std::string> lines = strings(dog.get("lines"));
    if (!lines.empty()) {
        std::uniform_int_distribution<size_t> pick(0, lines.size() - 1);
        toast(lines[pick(lineRandom())], 0, 3200);
    }
    // Reached even when the dog has no lines, but not when its entry is missing.
    tutorial::petActed();
}

}  // namespace game::pets
