// A tap on a pet in the town: the click entry nearest the viewer under the tap, and the popup
// menu over it (send home, take along, the three acts, or the counter for a pet for sale).
#include "data/json_write.h"
#include "game/core/helpers.h"
#include "game/pets/pets.h"
#include "game/state.h"
#include "game/town/walk.h"
#include "interface/popup_menu.h"
#include "interface/widgets.h"

namespace game::pets {

namespace {

// Lowers ASCII letters only; every other byte is kept as it is.
std::string lowered(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

}  // namespace

// Among the boxes that contain the point (edges included), the greatest depth wins, and a tie
// keeps the earlier entry. The returned pointer is valid only while hits is unchanged.
const PetHit* hitAt(float x, float y) {
    const PetHit* best = nullptr;
    for (const PetHit& h : hits) {
        if (!(h.x0 <= x && x <= h.x1 && h.y0 <= y && y <= h.y1)) continue;
        if (!best || h.depth > best->depth) best = &h;
    }
    return best;
}

// The variant's name, or else the sheet's species name, or else the species id, lowercased.
std::string kindWord(const json::Value& pet) {
    const std::string sp = pet.get("species").str(), variant = pet.get("variant").str();
    const json::Value& v = variants(sp, variant);
    if (v.kind != json::KindNull) return lowered(v.get("name").str());
    const json::Value& name = sheetSpecies(sp).get("name");
    return lowered(name.kind == json::KindString ? name.text : sp);
}

PetMenu menuFor(const PetHit& hit) {
    PetMenu menu;
    const json::Value& pet = hit.pet;
    const std::string sp = pet.get("species").str(), variant = pet.get("variant").str();
    const std::string dot = " \u00b7 ";
    const bool dog = !hit.dogId.empty();
    // "mine" needs both ownership and a matching owner id, so an unowned pet never counts as the
    // player's.
    const bool mine = hit.owned && hit.ownerId == game::state.myId;
    if (dog) {
        const json::Value& entry = text("dogs").get(hit.dogId);
        std::string kind;
        // A null entry falls back to kindWord; any other non-object entry leaves the kind empty.
        if (entry.kind == json::KindNull)
            kind = kindWord(pet);
        else if (entry.kind == json::KindObject)
            kind = entry.get("kind").str();
        menu.title = pet.get("name").str() + dot + fill(textString("donnas"), {{"kind", kind}});
    } else if (hit.owned) {
        std::string part = fill(textString("owner"),
                                {{"owner", mine ? std::string("Your") : hit.ownerName},
                                 {"kind", kindWord(pet)}});
        // "{owner}'s" reads "Your" for the player; only that filled part changes, so another
        // owner's name or the pet's own name keeps its apostrophe.
        if (mine) {
            const size_t at = part.find("Your's");
            // 6 is the length of "Your's".
            if (at != std::string::npos) part.replace(at, 6, "Your");
        }
        menu.title = pet.get("name").str() + dot + part;
    } else {
        const json::Value& v = variants(sp, variant);
        const json::Value& name = v.kind != json::KindNull ? v.get("name") : sheetSpecies(sp).get("name");
        menu.title = name.str() + dot + textString("forSale");
    }

    world::Person* self = me();
    // Ids are compared through idText, so a number id and its string form match.
    const bool withMe = mine && self && self->pet.kind != json::KindNull &&
                        idText(self->pet.get("id")) == idText(pet.get("id"));
    const bool mineAtHome = mine && !withMe;
    // A dog's id is sent as a quoted string; any other pet's id is sent as its own JSON text.
    // Either way it is inserted raw into the messages below.
    const std::string idJson =
        dog ? json::quote(hit.dogId) : toText(pet.get("id"));
    if (withMe) menu.choices.push_back({game::text("pets.sendHome"), R"({"t":"petHome"})", false});
    if (mineAtHome && follows(sp)) {
        std::string m;
        json::addString(m, "t", "petOut");
        json::addRaw(m, "id", idJson);
        menu.choices.push_back({game::text("pets.takeAlong"), json::wrapObject(m), false});
    }
    // A pet that is neither a dog nor owned is for sale: its only choice is the counter entry,
    // which carries no message.
    if (!dog && !hit.owned) {
        menu.choices.push_back({"See the pets", "", true});
    } else {
        // One petAct per act; the server's reply comes back through onPetAct.
        for (const char* act : {"pet", "play", "treat"}) {
            std::string m;
            json::addString(m, "t", "petAct");
            json::addRaw(m, "pet", idJson);
            json::addString(m, "a", act);
            menu.choices.push_back({text("acts").get(act).str(), json::wrapObject(m), false});
        }
    }
    return menu;
}

bool at(float x, float y, float sx, float sy) {
    // Returning false leaves the tap free for other handlers.
    if (hits.empty()) return false;
    const PetHit* hit = hitAt(x, y);
    if (!hit) return false;
    const PetMenu menu = menuFor(*hit);
    std::vector<MenuItem> items;
    for (const MenuChoice& c : menu.choices) {
        if (c.counter)
            items.push_back({c.label, [] { counter(); }, true});
        else
            items.push_back({c.label, [message = c.message] { townSend(message); }, true});
    }
    // The popup opens 12 UI units below the tap point.
    openPopup(sx, sy + ui::u(12), menu.title, std::move(items), "");
    return true;
}

}  // namespace game::pets
