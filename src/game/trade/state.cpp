// The trade record, the player's offer and the trade messages: asking, the answer popup, a
// "trade" arriving, the delayed offer send, the ready tick and the end of a trade.
#include <algorithm>

#include "data/json_write.h"
#include "game/core/helpers.h"
#include "game/core/toasts.h"
#include "game/homes/homes.h"
#include "game/pets/pets.h"
#include "game/state.h"
#include "game/town/walk.h"
#include "game/trade/trade.h"
#include "interface/input.h"
#include "interface/sheet_widgets.h"
#include "world/person.h"
#include "game/trade/plug.h"

namespace game::trade {

// Holds the last "trade" record after boundSides. Null means no trade, which drawWindow, enter and
// holdsCitizen all test for.
json::Value current;
Offer myOffer;
double sendAt = 0;
double answerBy = 0;
int tabIndex = 0;

namespace {

// The same text that drawWindow's cancel button sends.
const char* kCancel = R"({"t":"tradeCancel"})";

bool contains(const std::vector<int32_t>& ids, int32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void loadOffer(const json::Value& mine) {
    // Starts from an empty Offer so nothing of an earlier trade survives. A missing "id" reads as
    // 0.
    myOffer = Offer{};
    for (const json::Entry& e : mine.get("materials").members())
        myOffer.materials[e.first] = e.second.asInt(0);
    for (const json::Value& p : mine.get("pieces").items()) myOffer.pieces.push_back(p.get("id").asInt(0));
    for (const json::Value& c : mine.get("clothes").items()) myOffer.clothes.push_back(c.str());
    for (const json::Value& p : mine.get("pets").items()) myOffer.pets.push_back(p.get("id").asInt(0));
    myOffer.coins = wholeNumber(mine.get("coins").num(0));
    myOffer.tb = wholeNumber(mine.get("tb").num(0));
}

void drawAnswer(ImDrawList* dl, Sheet& s, int32_t from, const std::string& name) {
    // The popup closes itself once the frame clock passes answerBy, kAnswerMs (30 s) after the ask
    // arrived, and sends no answer.
    if (state.now > answerBy) {
        closeSheet();
        return;
    }
    sheetTitle(dl, s, textString("button"));
    sheetBody(dl, s, fill(textString("asks"), {{"name", name}}));
    const int picked = choiceRow(dl, s, {{textString("yes"), 0, true}, {textString("no"), 1, true}});
    // A negative pick means nothing was chosen this frame, so the popup stays open.
    if (picked < 0) return;
    closeSheet();
    std::string m;
    json::addString(m, "t", "tradeAnswer");
    json::addNumber(m, "from", from);
    // Yes is the first choice, index 0; any other pick answers no.
    appendBool(m, "yes", picked == 0);
    townSend(json::wrapObject(m));
}

}  // namespace

int32_t tradeId(const json::Value& record) { return record.get("id").asInt(0); }

const json::Value& text(const std::string& key) { return dataAt(("trade." + key).c_str()); }
std::string textString(const std::string& key) { return text(key).str(); }

// Only the figure's id goes out; the server relays the request to that citizen.
void ask(world::Person& figure) {
    std::string m;
    json::addString(m, "t", "tradeAsk");
    json::addNumber(m, "id", figure.id);
    townSend(json::wrapObject(m));
}

namespace {

// A side of a trade holds what fits a window: each of its lists is read up to kMaxSide things.
void boundSides(json::Value& record) {
    // Only the "mine" and "theirs" objects are touched, and within them only the four lists, each
    // capped at kMaxSide (100). Coins and tb pass through as they are.
    if (record.kind != json::KindObject) return;
    for (json::Entry& side : record.entries) {
        if ((side.first != "mine" && side.first != "theirs") || side.second.kind != json::KindObject)
            continue;
        for (json::Entry& list : side.second.entries)
            if (list.first == "materials" || list.first == "pieces" || list.first == "clothes" ||
                list.first == "pets")
                capList(list.second, kMaxSide);
    }
}

}  // namespace

void onAsked(const json::Value& m) {
    // A popup would replace the open trade window, and closing that window cancels the trade.
    // A record kept after its window went (closed, or dropped by entering a place) blocks
    // nothing: the server may never say "tradeClosed" for it.
    if (isSheetOpen("trade")) return;
    // The lambda below keeps the id and name by value, so the popup does not depend on m after
    // this returns.
    const int32_t from = m.get("from").get("id").asInt(0);
    const std::string name = m.get("from").get("name").str();
    // Set before the popup opens; drawAnswer compares it with the frame clock on every frame.
    answerBy = state.now + kAnswerMs;
    SheetOptions o;
    o.closable = true;
    o.side = false;
    o.dim = true;
    o.width = 480;
    openSheet("tradeAsk", [from, name](ImDrawList* dl, Sheet& s) { drawAnswer(dl, s, from, name); },
              std::move(o));
}

void onTrade(const json::Value& m) {
    // The first record counts as new, and so does a record with another id than the kept one.
    const bool isNew = current.kind == json::KindNull || tradeId(current) != tradeId(m);
    // The record is stored and bounded before the early returns, so even an update that keeps the
    // local offer refreshes the partner's side and the ready ticks.
    current = m;
    boundSides(current);
    if (!isNew && sendAt != 0) return;  // the player's unsent edit stays
    // With no edit waiting, the server's view of the player's side replaces the local one.
    loadOffer(m.get("mine"));
    // An update to the open trade stops here; only a new trade opens a window.
    if (!isNew) return;
    // The money field lives in a shared_ptr that the draw lambda holds, so typed text persists
    // from frame to frame for the life of the window.
    auto money = std::make_shared<ui::Field>(ui::Field{"", false, 0, 9});
    SheetOptions o;
    o.closable = true;
    o.side = true;
    o.dim = false;
    o.width = 640;
    // Only the trade this window shows is cancelled: a window replaced by a newer trade's
    // window must not cancel the newer trade.
    o.onClose = [id = tradeId(m)] {
        if (current.kind != json::KindNull && tradeId(current) == id) townSend(kCancel);
    };
    openSheet("trade", [money](ImDrawList* dl, Sheet& s) { drawWindow(dl, s, *money); }, std::move(o));
}

void end() {
    // The record is cleared before the window closes, so its onClose finds no matching trade and
    // sends no cancel for a trade that has already ended.
    current = json::Value();
    sendAt = 0;
    if (isSheetOpen("trade")) {
        state.panelClose = nullptr;
        closeSheet();
    }
}

void onDone(const json::Value& m) {
    end();
    toast(fill(textString("done"), {{"name", m.get("with").str()}}), 0, 4000);
}

void onClosed(const json::Value& m) {
    end();
    // A closing without a "why" text ends silently.
    if (!m.get("why").str().empty()) toast(m.get("why").str(), 0, 4000);
}

void enter() {
    // Entering a place drops the open panel without its close callback; a trade window that goes
    // that way is cancelled like any closed window, else the server keeps the trade open.
    if (current.kind != json::KindNull && isSheetOpen("trade")) townSend(kCancel);
}

void forget() {
    // Unlike end, this also clears the answer deadline and the offer. It closes no window and
    // keeps tabIndex.
    current = json::Value();
    sendAt = 0;
    answerBy = 0;
    myOffer = Offer{};
}

// True while a trade record, an unsent offer or an answer deadline is held.
bool holdsCitizen() { return current.kind != json::KindNull || sendAt != 0 || answerBy != 0; }

// Example: {4, 17} gives "[4,17]", and an empty list gives "[]".
std::string intsJson(const std::vector<int32_t>& ids) {
    std::string out = "[";
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i) out += ',';
        out += json::intText(ids[i]);
    }
    return out + "]";
}

// Materials follow the map's ascending ids. Example: wood 3 and 50 coins give
// {"materials":{"wood":3},"pieces":[],"clothes":[],"pets":[],"coins":50,"tb":0}.
std::string offerJson() {
    std::string materials;
    for (const auto& [id, count] : myOffer.materials) json::addNumber(materials, id.c_str(), count);
    std::string clothes = "[";
    for (size_t i = 0; i < myOffer.clothes.size(); ++i) {
        if (i) clothes += ',';
        clothes += json::quote(myOffer.clothes[i]);
    }
    clothes += "]";
    std::string m;
    json::addRaw(m, "materials", json::wrapObject(materials));
    json::addRaw(m, "pieces", intsJson(myOffer.pieces));
    json::addRaw(m, "clothes", clothes);
    json::addRaw(m, "pets", intsJson(myOffer.pets));
    json::addRaw(m, "coins", std::to_string(myOffer.coins));
    json::addRaw(m, "tb", std::to_string(myOffer.tb));
    return json::wrapObject(m);
}

void push(json::Value& array, json::Value element) {
    // A value of any other kind, null included, first becomes an empty array.
    if (array.kind != json::KindArray) {
        array = json::Value();
        array.kind = json::KindArray;
    }
    array.elements.push_back(std::move(element));
}

json::Value mySide() {
    // Builds the player's side in the record's shape from the local offer, so edits show before
    // the server echoes them. Pieces and pets are copied as whole inventory entries, which the
    // tiles need for item, finish and species. An offered id no longer in the inventory drops out.
    json::Value side = json::objectValue();
    json::Value materials = json::objectValue();
    for (const auto& [id, count] : myOffer.materials) materials.entries.emplace_back(id, json::numberValue(count));
    side.set("materials", std::move(materials));
    json::Value pieces;
    pieces.kind = json::KindArray;
    for (const json::Value& p : homes::inventory().get("pieces").items())
        if (contains(myOffer.pieces, p.get("id").asInt(0))) push(pieces, p);
    side.set("pieces", std::move(pieces));
    json::Value clothes;
    clothes.kind = json::KindArray;
    for (const std::string& c : myOffer.clothes) push(clothes, json::stringValue(std::string(c)));
    side.set("clothes", std::move(clothes));
    json::Value pets;
    pets.kind = json::KindArray;
    for (const json::Value& p : pets::state().items())
        if (contains(myOffer.pets, p.get("id").asInt(0))) push(pets, p);
    side.set("pets", std::move(pets));
    side.set("coins", json::numberValue(double(myOffer.coins)));
    side.set("tb", json::numberValue(double(myOffer.tb)));
    return side;
}

bool isEmpty(const json::Value& side) {
    // Any non-empty list or object among the four kinds makes the side non-empty; other value
    // kinds count as absent.
    for (const char* key : {"materials", "pieces", "clothes", "pets"}) {
        const json::Value& v = side.get(key);
        if ((v.kind == json::KindArray || v.kind == json::KindObject) && v.size() > 0) return false;
    }
    return wholeNumber(side.get("coins").num(0)) == 0 && wholeNumber(side.get("tb").num(0)) == 0;
}

bool ticked(int which) {
    // A missing element is neither bool nor number, so it reads as unticked.
    const json::Value& r = current.get("ready").at(which);
    return r.kind == json::KindBool ? r.boolean : r.kind == json::KindNumber && r.number != 0;
}

// Each edit moves the deadline: taps at 0 and 200 ms lead to one send, at 550 ms.
void changed() { sendAt = state.now + kSendDelayMs; }

void sendPending() {
    if (sendAt != 0 && state.now >= sendAt) {
        // sendAt is cleared before the send, so each deadline sends the offer once.
        sendAt = 0;
        std::string m;
        json::addString(m, "t", "tradeOffer");
        json::addRaw(m, "offer", offerJson());
        townSend(json::wrapObject(m));
    }
    // While an edit waits, the UI is woken so frames keep coming until the deadline passes.
    if (sendAt != 0) ui::wake();
}

// Ready stays off while an edit is unsent, so a tick never covers an offer the server has not
// received. It also stays off when both sides are empty.
bool readyEnabled() { return sendAt == 0 && !(isEmpty(mySide()) && isEmpty(current.get("theirs"))); }

void tapReady() {
    std::string m;
    // The record's "v" goes back as it came, tying the tick to the offers the player saw. The
    // value sent is the opposite of the player's current tick.
    json::addRaw(m, "v", toText(current.get("v")));
    json::addString(m, "t", "tradeReady");
    appendBool(m, "ready", !ticked(0));
    townSend(json::wrapObject(m));
}

}  // namespace game::trade
