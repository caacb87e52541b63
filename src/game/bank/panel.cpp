// The bank panel: Tony at the top, the tabs, and the account (deposit and withdraw in each
// currency), send (name, amounts, note, the fee before sending) and statement tabs. Every frame
// reads the last "bank" record, so the server's answer shows at once.
#include <algorithm>

#include "data/catalogue.h"
#include "data/json_write.h"
#include "game/bank/bank.h"
#include "game/business/goods.h"
#include "game/core/helpers.h"
#include "game/state.h"
#include "game/town/walk.h"
#include "imgui.h"
#include "interface/fonts.h"
#include "interface/input.h"
#include "interface/panels.h"
#include "interface/sheet_widgets.h"
#include "interface/widgets.h"

namespace game::bank {

namespace {

// Text colours: kLabel is used only for the balance line's label, and kAmount for the balances
// beside it and for the send tab's fee line.
constexpr ui::Colour kLabel = 0xff1c1516, kAmount = 0xff42393a;

// The selected tab lives for the whole run and is not reset when the sheet closes; St is made
// fresh on each open. drawPanel clamps it before use, so a stale index from a longer tab list
// still lands on a real tab.
int tabIndex = 0;

// Members as the message writer keeps them: 64-bit amounts written exactly.
std::string& addWhole(std::string& m, const char* key, int64_t v) {
    return json::addRaw(m, key, std::to_string(v));
}

// Draws nothing when the npc catalogue has no "tony". The row shows only the first line of
// "bank.tony", and an empty line when that list is empty.
void banker(ImDrawList* dl, Sheet& s) {
    const auto tony = data::npcs.find("tony");
    if (tony == data::npcs.end()) return;
    const std::vector<std::string> lines = strings(dataAt("tony"));
    personRow(dl, s, tony->second.look, text("title"), lines.empty() ? "" : lines.front());
}

// Both currencies come from the same record. Their wallet and account members read as 0 through
// whole() when absent or not numbers, so a partial record still draws.
void accountTab(ImDrawList* dl, Sheet& s, St& st) {
    const json::Value& r = record();
    balanceLine(dl, s);
    currencyRow(dl, s, text("coins"), "coins", st.coinsAmount,
                whole(r.get("wallet").get("coins")), whole(r.get("coins")));
    currencyRow(dl, s, text("tb"), "tb", st.tbAmount, whole(r.get("wallet").get("tb")),
                whole(r.get("tb")));
}

// choiceRow is given the single choice id 0, so a result of 0 means the enabled send button was
// pressed. pressSend checks canSend again itself.
void sendTab(ImDrawList* dl, Sheet& s, St& st) {
    balanceLine(dl, s);
    textField(dl, s, text("sendTo"), st.sendTo, "", 1);
    textField(dl, s, text("coins"), st.sendCoins, "0", 1);
    textField(dl, s, text("tb"), st.sendTb, "0", 1);
    textField(dl, s, text("note"), st.note, "", 1);
    const std::string line = feeLine(st);
    if (!line.empty()) sheetText(dl, s, line, kAmount, 14);
    if (choiceRow(dl, s, {Choice{text("sendButton"), 0, canSend(st)}}) == 0) pressSend(st);
}

void statementTab(ImDrawList* dl, Sheet& s) {
    const json::Value& entries = record().get("statement");
    // An absent or non-array "statement" gets the same note as an empty one.
    if (entries.size() == 0 || entries.kind != json::KindArray) {
        sheetNote(dl, s, text("noStatement"));
        return;
    }
    // Names and notes come from other citizens: only their first bytes are laid out.
    for (const json::Value& entry : entries.items())
        listRow(dl, s, ui::shown(statementTitle(entry)), ui::shown(statementSubtitle(entry)), {});
}

}  // namespace

// The balances start 14 units right of the label's measured width. The row then advances the sheet
// by 34 units, whatever the text height.
void balanceLine(ImDrawList* dl, Sheet& s) {
    const std::string label = text("account");
    const float y = s.y + ui::u(2);
    ui::text(dl, ui::Medium, ui::u(15), ImVec2(s.left, y), kLabel, label);
    const float x = s.left + ui::textWidth(ui::Medium, ui::u(15), label) + ui::u(14);
    moneyTag(dl, x, y, whole(record().get("coins")), whole(record().get("tb")), 15, kAmount);
    s.y += ui::u(34);
}

void currencyRow(ImDrawList* dl, Sheet& s, const std::string& title, const std::string& key,
                 ui::Field& amount, int64_t wallet, int64_t account) {
    sheetHeading(dl, s, title);
    sheetNote(dl, s, text("wallet") + ": " + thousands(wallet) + "   \u00b7   " + text("account") +
                         ": " + thousands(account));
    // The amount field is 160 units wide, or the sheet's width when that is narrower.
    const float w = std::min(s.right - s.left, ui::u(160));
    ui::field(dl, {s.left, s.y, s.left + w, s.y + ui::u(42)}, amount, "0", 1);
    s.y += ui::u(50);
    // While a send waits, every deposit and withdraw button is drawn disabled. The waiting() call
    // also drops a hold that has let go.
    const bool on = !waiting();
    const int pressed = choiceRow(dl, s, {Choice{text("deposit"), 0, on},
                                          Choice{text("withdraw"), 1, on},
                                          Choice{text("deposit") + ": " + text("all"), 1, on}});
    if (pressed >= 0) pressCurrency(key, amount, pressed);
}

int& tab() { return tabIndex; }

std::vector<std::string> tabIds() {
    std::vector<std::string> ids;
    for (const json::Entry& member : dataAt("tabs").members()) ids.push_back(member.first);
    return ids;
}

// The amount is the whole wallet balance of that currency in the record for button 2, and the
// parsed field for any other button. The Move carries it only in the pressed currency. For
// example, key "tb", button 0 and a field of "250" send bankDeposit with tb 250 and hold
// Move{"in", "", 0, 250}. The field is emptied only after holdSend.
void pressCurrency(const std::string& key, ui::Field& amount, int button) {
    if (waiting()) return;
    const int64_t n = button == 2 ? whole(record().get("wallet").get(key))
                                  : business::parseAmount(amount.text);
    std::string m;
    json::addString(m, "t", button == 1 ? "bankWithdraw" : "bankDeposit");
    addWhole(m, key.c_str(), n);
    const Move move{button == 1 ? "out" : "in", "", key == "coins" ? n : 0, key == "tb" ? n : 0};
    holdSend(json::wrapObject(m), move);
    amount.text.clear();
}

// Each currency's fee uses its own rate from the record's "fees", with 0 when the rate is absent.
// For example, 1000 coins at 0.02 gives ceil(20) = 20, unless "minFee" is larger. An amount of 0
// has a fee of 0, so only the typed currencies appear in the fee words.
std::string feeLine(const St& st) {
    const int64_t coins = business::parseAmount(st.sendCoins.text);
    const int64_t tb = business::parseAmount(st.sendTb.text);
    if (coins == 0 && tb == 0) return "";
    const json::Value& fees = record().get("fees");
    return fill(text("feeLine"),
                {{"what", moneyWords(coins, tb)},
                 {"fees", moneyWords(fee(coins, fees.get("coins").num(0)),
                                     fee(tb, fees.get("tb").num(0)))}});
}

// An amount that parses to 0 counts as none. A name with coins "0" and tb "0" therefore cannot be
// sent.
bool canSend(const St& st) {
    return !st.sendTo.text.empty() &&
           (business::parseAmount(st.sendCoins.text) != 0 ||
            business::parseAmount(st.sendTb.text) != 0) &&
           !waiting();
}

// The Move records the name as typed. entriesLike then matches the statement's "other" with ASCII
// case ignored.
void pressSend(const St& st) {
    if (!canSend(st)) return;
    const Move move{"sent", st.sendTo.text, business::parseAmount(st.sendCoins.text),
                    business::parseAmount(st.sendTb.text)};
    std::string m;
    json::addString(m, "t", "bankSend");
    json::addString(m, "to", move.to);
    addWhole(m, "coins", move.coins);
    addWhole(m, "tb", move.tb);
    json::addString(m, "note", st.note.text);
    holdSend(json::wrapObject(m), move);
}

// Steps run in a fixed order: the hold check, Tony, the tabs, the wait for the first record, then
// the chosen tab's content.
void drawPanel(ImDrawList* dl, Sheet& s, St& st) {
    // Looks every frame, whatever the tab: a refusal read much later may no longer be known as
    // one.
    waiting();
    banker(dl, s);
    // Without tabs the panel still offers the account; a tab index from a longer list shows
    // the last tab.
    const std::vector<std::string> ids = tabIds();
    // last is 0 when there are no tabs, so std::clamp always gets lo <= hi.
    const int last = std::max(int(ids.size()) - 1, 0);
    if (!ids.empty()) {
        std::vector<std::string> labels;
        for (const json::Entry& member : dataAt("tabs").members())
            labels.push_back(member.second.kind == json::KindString ? member.second.text : "");
        const int tapped = pillTabs(dl, s, labels, std::clamp(tabIndex, 0, last));
        // The fields are only unfocused, not cleared. Typed amounts stay until sent or until the
        // sheet closes.
        if (tapped >= 0 && tapped != tabIndex) {
            // A field of the tab left behind would otherwise keep taking the typed text.
            for (ui::Field* f : {&st.coinsAmount, &st.tbAmount, &st.sendTo, &st.sendCoins,
                                 &st.sendTb, &st.note})
                ui::unfocus(*f);
        }
        if (tapped >= 0) tabIndex = tapped;
    }
    // Before the first "bank" record arrives, only the tabs and an ellipsis are drawn.
    if (record().kind == json::KindNull) {
        sheetNote(dl, s, "\u2026");
        return;
    }
    const std::string id =
        ids.empty() ? "account" : ids[static_cast<size_t>(std::clamp(tabIndex, 0, last))];
    if (id == "account") {
        accountTab(dl, s, st);
        sheetNote(dl, s, feeRates());
    } else if (id == "send") {
        sendTab(dl, s, st);
        sheetNote(dl, s, feeRates());
    } else {
        statementTab(dl, s);
    }
}

// The record request goes out before the sheet opens, so the first frames show the ellipsis until
// the answer comes. The St is owned by the draw closure, so its fields live exactly as long as
// this sheet.
void open(std::function<void()> closed) {
    townSend(R"({"t":"bank"})");
    auto st = std::make_shared<St>();
    SheetOptions options;
    options.closable = true;
    options.side = true;
    options.dim = false;
    options.width = 600;
    options.onClose = std::move(closed);
    openSheet("bank", [st](ImDrawList* dl, Sheet& s) { drawPanel(dl, s, *st); },
              std::move(options));
}

// If no "tony" person is found, the banker is not turned, but the sheet still opens. It opens with
// no close callback.
void tony() {
    if (world::Person* banker = findByName("tony")) faceMe(*banker);
    open({});
}

}  // namespace game::bank
