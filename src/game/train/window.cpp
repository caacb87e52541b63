// The depot's ticket window where Johnny sells rail tickets, the far station's call box, Pearl
// and Johnny at the diner, and the toasts that answer a purchase or a used ticket.
#include <cmath>
#include <memory>

#include "data/catalogue.h"
#include "data/json_write.h"
#include "game/core/helpers.h"
#include "game/core/pending.h"
#include "game/core/toasts.h"
#include "game/homes/homes.h"
#include "game/state.h"
#include "game/talk/talk.h"
#include "game/town/walk.h"
#include "game/train/train.h"
#include "interface/panels.h"
#include "interface/sheet_widgets.h"
#include "network/net.h"
#include "world/person.h"

namespace game::train {

// Set once Johnny's hello has played, so later visits to the window skip straight to the sheet
// until forget clears it.
bool greeted = false;
// The ticket request waiting on the server; while it is held the buy button stays disabled, so a
// second tap cannot send another request.
Pending ticketBuying;

// Clears both the greeting and any waiting purchase; holdsCitizen reports true while either of
// them still holds something.
void forget() {
    greeted = false;
    ticketBuying = Pending{};
}
bool holdsCitizen() { return greeted || ticketBuying.on(); }

namespace {

constexpr ui::Colour kStatusColour = 0xFF3E6E0F;

// An int member: a number truncated and saturated; anything else gives def.
int32_t intOf(const json::Value& v, int32_t def) {
    return v.kind == json::KindNumber ? v.asInt(def) : def;
}

// Builds the one-member object {"t": type}, sends it to the town and returns whatever townSend
// returns, which hold keeps as the pending purchase.
uint64_t sendType(const char* type) {
    std::string m;
    json::addString(m, "t", type);
    return townSend(json::wrapObject(m));
}

void drawWindowSheet(ImDrawList* dl, Sheet& s) {
    // Johnny's row is drawn only when the catalogue has a "johnny" entry; the body, the
    // server-time status, the count held and the button follow either way.
    if (const auto j = data::npcs.find("johnny"); j != data::npcs.end())
        personRow(dl, s, j->second.look, textOf("window"), j->second.title);
    sheetBody(dl, s, textOf("lead"));
    sheetText(dl, s, statusLine(net::serverNow()), kStatusColour, 15);
    const int32_t held = ticketsHeld();
    sheetNote(dl, s, fill(textOf("have"), {{"n", std::to_string(held)}}));
    const BuyButton buy = buyButton(state.coins, held);
    // Live only when buyButton allows it (enough coins, below the limit) and no purchase is still
    // waiting on the server.
    const bool can = buy.enabled && !game::held(ticketBuying);
    if (choiceRow(dl, s, {{buy.label, 0, can}}) == 0 && can)  // its answer: a rail ticket more
        hold(ticketBuying, [] { return sendType("trainTicket"); },
             pricedAt({buy.price}, homes::materialUp("railticket")));
    // The card closes the sheet and replays Johnny's hello with no follow-up, so the window sheet
    // does not come back on its own.
    if (optionCard(dl, s, textOf("howMenu"), true)) {
        closeSheet();
        talkTo(findByName("johnny"), texts("people.johnny.hello"), nullptr);
    }
}

void drawCallboxSheet(ImDrawList* dl, Sheet& s) {
    sheetTitle(dl, s, textOf("callbox"));
    sheetBody(dl, s, textOf("callLead"));
    sheetText(dl, s, statusLine(net::serverNow()), kStatusColour, 15);
    // The call is sent straight after closing, with no pending hold, so each tap sends one.
    if (choiceRow(dl, s, {{textOf("callbox"), 0, true}}) == 0) {
        closeSheet();
        sendType("trainCall");
    }
}

// A centred, dimmed, closable sheet 560 wide.
void openWindowSheet() {
    SheetOptions o;
    o.closable = true;
    o.side = false;
    o.dim = true;
    o.width = 560;
    openSheet("trainWindow", drawWindowSheet, o);
}

}  // namespace

BuyButton buyButton(int32_t coins, int32_t held) {
    // Price and limit come from the "ticket" entry: a missing price gives 0, so any coin count can
    // afford it, and a missing limit gives 1. With price 250, most 3 and 300 coins the button is
    // live while 2 are held and off at 3.
    const json::Value& ticket = doc().get("ticket");
    const int32_t price = intOf(ticket.get("price"), 0);
    const int32_t most = intOf(ticket.get("most"), 1);
    return {fill(textOf("buy"), {{"price", thousands(price)}}), price, coins >= price && held < most};
}

int32_t ticketsHeld() {
    // A missing or non-numeric entry counts as no tickets.
    return intOf(homes::inventory().get("materials").get("railticket"), 0);
}

// Johnny turns to face the citizen when he is present. The first visit plays his hello and opens
// the sheet when it ends; later visits, or an absent Johnny, open it at once.
void window() {
    world::Person* johnny = findByName("johnny");
    if (johnny) faceMe(*johnny);
    if (greeted || !johnny) {
        openWindowSheet();
        return;
    }
    // Set before the talk starts, so leaving mid-greeting does not replay it next time.
    greeted = true;
    talkTo(johnny, texts("people.johnny.hello"), [] { openWindowSheet(); });
}

void callbox() {
    SheetOptions o;
    o.closable = true;
    o.side = false;
    o.dim = true;
    o.width = 520;
    openSheet("callbox", drawCallboxSheet, o);
}

void pearl() {
    if (world::Person* p = findByName("pearl")) talkTo(p, texts("people.pearl.hello"), nullptr);
}

void johnnyAboard() {
    if (world::Person* j = findByName("johnny")) talkTo(j, texts("people.johnny.aboard"), nullptr);
}

// One message may carry both flags; then the purchase toast shows first, then the used one.
void onTicket(const json::Value& m) {
    if (m.get("bought").flag(false)) toast(m.get("when").str(), 0, 5200);
    if (m.get("used").flag(false)) {
        const json::Value& left = m.get("left");
        // A left count of 0, or one that is not a number, picks the plain "used" text; at "X" with
        // 2 left, usedLeft is filled with at=X and left=2.
        const int32_t n = left.kind == json::KindNumber ? left.asInt(0) : 0;
        const std::string at = m.get("at").str();
        const std::string said = n != 0 ? fill(textOf("usedLeft"), {{"at", at}, {"left", std::to_string(n)}})
                                        : fill(textOf("used"), {{"at", at}});
        toast(said, 0, 5200);
    }
}

}  // namespace game::train
