// The citizen card: card keys, the openers, the "profile" and "card" answers, the card sheet
// with the actions the relation allows, the "profile" document's look-ups and the sign-out
// reset of everything the profile files keep for a citizen.
#include <memory>

#include "data/json_write.h"
#include "data/registry.h"
#include "game/homes/living.h"
#include "game/police/police.h"
#include "game/staff/staff.h"
#include "game/core/feature.h"
#include "game/town/walk.h"
#include "game/core/toasts.h"
#include "game/profile/profile.h"
#include "game/state.h"
#include "game/trade/trade.h"
#include "interface/sheet_widgets.h"
#include "world/person.h"
#include "game/profile/plug.h"

namespace game::profile {

namespace {

// Key of the card the sheet is waiting for, "id:<n>" for a citizen or "npc:<id>" for a character.
// It is empty when no card sheet is open, and onProfile matches each answer's key against it.
std::string openKeyText;
// The answer shown on the card sheet. While it is null, drawCardSheet draws only the title and a
// placeholder.
json::Value card;
// Holds the last "card" answer exactly as it arrived; it is read and written through editSource().
json::Value source;
// While this is true, onProfile takes every answer that is not "missing", whatever its key.
bool editing = false;

// Rebuilds the ActionContext from game state on every frame. The action row therefore follows the
// citizen walking in or out of the world without a new answer.
void drawCardSheet(ImDrawList* dl, Sheet& s) {
    if (card.kind == json::KindNull) {
        sheetTitle(dl, s, text("title"));
        sheetNote(dl, s, "\u2026");
        return;
    }
    // Read in place (a copy each frame would copy a whole "bio"); an action may replace the
    // sheet, so the row keeps a copy of the name only for the action it runs.
    const json::Value& shownNow = card;
    drawCard(dl, s, shownNow, false);
    const int32_t id = shownNow.get("id").asInt();
    ActionContext c;
    c.myId = state.myId;
    // True only while person(id) finds that citizen in the world. Trade is enabled by it, and wave
    // is offered only then.
    c.here = person(id) != nullptr;
    c.staff = state.staff;
    c.post = reached("post");
    c.done = reached("done");
    const std::vector<CardAction> actions = cardActions(shownNow, c);
    if (!actions.empty()) {
        std::vector<Choice> choices;
        for (const CardAction& a : actions) choices.push_back(Choice{a.label, a.kind, a.enabled});
        const int tapped = choiceRow(dl, s, choices);
        // choiceRow returns a negative number when nothing was tapped. The bound check also covers
        // an index past the action list.
        if (tapped >= 0 && static_cast<size_t>(tapped) < actions.size()) {
            const std::string name = shownNow.get("name").str();
            runAction(actions[static_cast<size_t>(tapped)].what, id, name);
        }
    }
    sheetGap(s, 12);
}

// Sends an object whose "t" is the given type and whose "id" is the number. For example,
// ("friendAsk", 42) sends "t" = "friendAsk" with "id" = 42.
void sendIdMessage(const char* type, int32_t id) {
    std::string m;
    json::addString(m, "t", type);
    json::addRaw(m, "id", json::intText(id));
    townSend(json::wrapObject(m));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// State and the "profile" document
// ---------------------------------------------------------------------------------------------

std::string& cardKey() { return openKeyText; }
// These accessors hand out references to this file's statics, so other profile files read and
// reset the same values that forget() clears.
json::Value& shownCard() { return card; }
json::Value& editSource() { return source; }
bool& editorOpen() { return editing; }

// Fetches the registry's "profile" document on every call, so a replaced document is seen at the
// next look-up.
const json::Value& doc() { return data::doc("profile"); }
const json::Value& cardsDoc() { return doc().get("cards"); }
std::string text(const std::string& key) { return doc().get("text").get(key).str(); }

// Scans the member names of the "people" object one by one. It answers false when "people" is
// absent or is not an object.
bool hasCharacter(const std::string& id) {
    const json::Value& people = doc().get("people");
    if (people.kind != json::KindObject) return false;
    for (const json::Entry& e : people.members())
        if (e.first == id) return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Openers and answers
// ---------------------------------------------------------------------------------------------

void openKey(const std::string& key, const std::string& request) {
    // Opens a side sheet 560 wide that does not dim the screen. It then records the key and
    // empties the card, so the placeholder shows until a matching answer arrives. Only after that
    // does it send the request.
    SheetOptions options;
    options.closable = true;
    options.side = true;
    options.dim = false;
    options.width = 560;
    // Clearing the key on close means answers arriving later no longer match, unless the editor is
    // open.
    options.onClose = [] { openKeyText.clear(); };
    openSheet("card", drawCardSheet, std::move(options));
    openKeyText = key;
    card = json::Value();
    townSend(request);
}

// For id 42, the key is "id:42" and the request carries "t" = "profile" with "id" = 42.
void openId(int32_t id) {
    std::string m;
    json::addString(m, "t", "profile");
    json::addRaw(m, "id", json::intText(id));
    openKey("id:" + json::intText(id), json::wrapObject(m));
}

// An NPC's key and request carry the character's id as text under "npc" instead of a number.
void openNpc(const std::string& id) {
    std::string m;
    json::addString(m, "t", "profile");
    json::addString(m, "npc", id);
    openKey("npc:" + id, json::wrapObject(m));
}

// Builds the answer's key the same way the openers do. An answer with "id" 7 gives "id:7". One
// with no numeric id, or with id 0, gives "npc:" plus its "character" field.
void onProfile(const json::Value& m) {
    const json::Value& idValue = m.get("id");
    const bool numeric = idValue.kind == json::KindNumber;
    const int32_t id = numeric ? idValue.asInt() : 0;
    // The citizen's own profile is stored in card even when no sheet is waiting for it.
    if (numeric && id == state.myId) card = m;
    // A "missing" answer empties the card whenever any card sheet is open, which puts the sheet
    // back to its placeholder.
    if (m.get("missing").flag()) {
        if (!openKeyText.empty()) card = json::Value();
        return;
    }
    const std::string key = numeric && id != 0 ? "id:" + json::intText(id)
                                               : "npc:" + m.get("character").str();
    if (key == openKeyText || editing) card = m;
}

void onCard(const json::Value& m) { source = m; }

// ---------------------------------------------------------------------------------------------
// Actions
// ---------------------------------------------------------------------------------------------

std::vector<CardAction> cardActions(const json::Value& c, const ActionContext& ctx) {
    // The order of the pushes is the order of the buttons. The second field becomes the Choice
    // kind and the third decides whether the button is enabled. An own card gets just the two own
    // actions.
    std::vector<CardAction> out;
    const json::Value& idValue = c.get("id");
    const bool own = idValue.kind == json::KindNumber && idValue.asInt() == ctx.myId;
    const std::string relation = c.get("relation").str();
    if (own) {
        out.push_back({text("edit"), 0, true, ActionDo::edit});
        out.push_back({"Ribbon Book", 1, true, ActionDo::book});
        return out;
    }
    // A card whose relation is "character" gets no actions at all, not even report.
    if (relation == "character") return out;
    const bool guised = c.get("guised").flag();
    // Each relation value adds at most one friendship entry. The "asked" and "friends" entries are
    // disabled and carry ActionDo::none.
    if (relation == "none" && ctx.post) out.push_back({text("friend"), 0, true, ActionDo::friendAsk});
    if (relation == "asked-you") out.push_back({text("friendAnswer"), 0, true, ActionDo::friendAccept});
    if (relation == "asked") out.push_back({text("friendWaiting"), 1, false, ActionDo::none});
    if (relation == "friends") out.push_back({"\u2713 " + text("friends"), 1, false, ActionDo::none});
    // Trade is listed whenever "done" is reached and the card is not guised. It is enabled only
    // while the citizen is here, and otherwise takes the tradeFar label.
    if (ctx.done && !guised)
        out.push_back({ctx.here ? text("trade") : text("tradeFar"), 1, ctx.here, ActionDo::trade});
    if (ctx.here) out.push_back({text("wave"), 1, true, ActionDo::wave});
    // A guised card drops trade, postcard, gift and visit, but keeps wave, report and the staff
    // entry.
    if (ctx.post && !guised) {
        out.push_back({text("postcard"), 1, true, ActionDo::postcard});
        out.push_back({text("gift"), 1, true, ActionDo::gift});
    }
    if (ctx.done && !guised) out.push_back({text("visit"), 1, true, ActionDo::visit});
    if (relation == "friends") out.push_back({text("unfriend"), 1, true, ActionDo::unfriend});
    out.push_back({text("report"), 1, true, ActionDo::report});
    if (ctx.staff) out.push_back({text("police"), 1, true, ActionDo::police});
    const json::Value& count = c.get("count");
    // "See all" needs a numeric count above zero and no "allHidden" flag.
    if (count.kind == json::KindNumber && count.asInt() > 0 && !c.get("allHidden").flag())
        out.push_back({text("seeAll"), 1, true, ActionDo::seeAll});
    return out;
}

// Trade, postcard, gift, report and police close the card sheet before opening what comes next.
// Trade and police do nothing if the citizen has left the world by the time of the tap.
void runAction(ActionDo what, int32_t id, const std::string& name) {
    switch (what) {
        case ActionDo::edit: return openEditor();
        case ActionDo::book: return openBook();
        case ActionDo::friendAsk: return sendIdMessage("friendAsk", id);
        case ActionDo::friendAccept: return sendIdMessage("friendAccept", id);
        case ActionDo::unfriend: return sendIdMessage("friendRemove", id);
        case ActionDo::none: return;
        case ActionDo::trade:
            if (world::Person* p = person(id)) {
                closeSheet();
                trade::ask(*p);
            }
            return;
        case ActionDo::wave: return sendAct("wave");
        case ActionDo::postcard:
            closeSheet();
            return toPost("write", name);
        case ActionDo::gift:
            closeSheet();
            return toPost("wrap", name);
        case ActionDo::visit: return visitCitizen(id, name);
        case ActionDo::report:
            closeSheet();
            return openReport(id, name, "");
        case ActionDo::police:
            if (person(id)) {
                closeSheet();
                policeMenu(id, name);
            }
            return;
        case ActionDo::seeAll: return openBookPanel(true);
    }
}

// A present citizen is visited at once and the sheet closes. Otherwise the sheet stays open and a
// toast tells the way to their apartment.
void visitCitizen(int32_t id, const std::string& name) {
    if (world::Person* p = person(id)) {
        closeSheet();
        homes::visitPerson(*p);
        return;
    }
    toast("Visit " + name + "'s apartment from the stairs at The Garden Apartments, on Main Street.",
          0, 4500);
}

// ---------------------------------------------------------------------------------------------
// Sign-out
// ---------------------------------------------------------------------------------------------

void forget() {
    // Resets this file's state together with the ribbon and club stores that other profile files
    // keep. As a result, the next citizen to sign in sees none of the previous one's data.
    openKeyText.clear();
    card = json::Value();
    source = json::Value();
    editing = false;
    myRibbons() = json::Value();
    myClubs() = json::Value();
    clubListing() = json::Value();
    shownClub() = json::Value();
}

bool holdsCitizen() {
    // Checks the same set of values that forget() resets. That is why it reports false right after
    // forget().
    for (const json::Value* v : {&card, &source, &myRibbons(), &myClubs(), &clubListing(), &shownClub()})
        if (v->kind != json::KindNull) return true;
    return !openKeyText.empty() || editing;
}

}  // namespace game::profile
