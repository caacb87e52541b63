// The bank's record and wording: the "bank" handler, the send the panel holds until its
// answer, the fee rule, amounts and ages in words, the statement's rows, the officers' lines
// and the sign-out reset.
#include "game/bank/bank.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>

#include "data/registry.h"
#include "game/core/helpers.h"
#include "game/state.h"
#include "interface/sheet_widgets.h"
#include "game/talk/talk.h"
#include "game/town/walk.h"
#include "network/net.h"
#include "world/sky.h"
#include "game/bank/plug.h"

namespace game::bank {

namespace {

json::Value bankRecord;

// The send the panel holds: its hold, what it moves and the record it was pressed on.
struct Held {
    Pending pending;
    Move move;
    json::Value before;
};
Held sendHold;

const char* kDot = " \u00b7 ";
const char* kMinus = "\u2212";

std::string lowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Halves away from zero, as std::round does; saturated like every whole number here.
int64_t rounded(double x) { return wholeNumber(std::round(x)); }

// How much `to` is above `from`; 0 when it is not. Exact over the whole int64 range.
uint64_t gain(int64_t from, int64_t to) {
    return to > from ? static_cast<uint64_t>(to) - static_cast<uint64_t>(from) : 0;
}

// The record's statement entries that look like the one the move adds.
size_t entriesLike(const Move& m, const json::Value& r) {
    size_t n = 0;
    for (const json::Value& e : r.get("statement").items()) {
        if (e.get("kind").str() != m.kind || whole(e.get("coins")) != m.coins ||
            whole(e.get("tb")) != m.tb)
            continue;
        if (m.kind == "sent" && lowerAscii(e.get("other").str()) != lowerAscii(m.to)) continue;
        ++n;
    }
    return n;
}

// Whether the balances moved since `then` as the move moves them, in every currency it moves.
bool balancesMoved(const Move& m, const json::Value& then, const json::Value& now) {
    for (const char* key : {"coins", "tb"}) {
        const int64_t amount = std::string(key) == "coins" ? m.coins : m.tb;
        if (amount <= 0) continue;
        const uint64_t by = static_cast<uint64_t>(amount);
        const int64_t was = whole(then.get(key)), is = whole(now.get(key));
        const int64_t inHand = whole(then.get("wallet").get(key));
        const int64_t nowInHand = whole(now.get("wallet").get(key));
        bool moved = false;
        if (m.kind == "in") moved = gain(was, is) == by && gain(nowInHand, inHand) == by;
        else if (m.kind == "out") moved = gain(is, was) == by && gain(inHand, nowInHand) == by;
        else if (m.kind == "sent") moved = gain(is, was) >= by;
        if (!moved) return false;
    }
    return true;
}

// Whether the record `now` shows the move made since the record `then`. The town's messages
// carry no request ids: a send's answer is known by what it does. The statement holds one more
// entry like the move's, or the balances moved as the move moves them: a deposit raises the
// account and lowers the wallet by the amount, a withdrawal the other way round, a transfer
// lowers the account by the amount at least (the fee on top is the server's). Another
// citizen's transfer only raises the account, and the panel's own request for the state
// answers with the record as it was: neither shows the move. A move of nothing shows in no
// record: the server refuses it with a notice.
bool shows(const Move& move, const json::Value& then, const json::Value& now) {
    if (move.coins <= 0 && move.tb <= 0) return false;
    return entriesLike(move, now) > entriesLike(move, then) || balancesMoved(move, then, now);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] Record
// ---------------------------------------------------------------------------------------------

void onBank(const json::Value& m) {
    bankRecord = m;
    if (sendHold.pending.on() && shows(sendHold.move, sendHold.before, bankRecord))
        answer(kSendAnswer);
    recorded(kSendAnswer);  // the town's record, after a send whose fate turned unknown
}

const json::Value& record() { return bankRecord; }

void forget() {
    bankRecord = json::Value();
    sendHold = Held{};  // a send waiting for the last citizen's answer waits no more
}

bool holdsCitizen() { return bankRecord.kind != json::KindNull || sendHold.pending.on(); }

// ---------------------------------------------------------------------------------------------
// [SECTION] Held sends
// ---------------------------------------------------------------------------------------------

void holdSend(const std::string& message, Move move) {
    sendHold.move = std::move(move);
    sendHold.before = bankRecord;
    // A deposit lowers the wallet, and so may any purchase meanwhile: only the record answers.
    // A send whose fate turns unknown asks for the record, which shows whether the town made it.
    hold(sendHold.pending, [&] { return townSend(message); },
         recheckedBy(kSendAnswer, [] { return townSend(R"({"t":"bank"})"); }));
}

bool waiting() {
    if (held(sendHold.pending)) return true;
    sendHold = Held{};
    return false;
}

uint64_t sendingTicket() { return heldTicket(sendHold.pending); }

// ---------------------------------------------------------------------------------------------
// [SECTION] Wording
// ---------------------------------------------------------------------------------------------

const json::Value& dataAt(const std::string& key) {
    return game::dataAt(("bank." + key).c_str());
}

std::string text(const std::string& key) { return game::text(("bank." + key).c_str()); }

int64_t whole(const json::Value& v) {
    return v.kind == json::KindNumber ? wholeNumber(v.number) : 0;
}

int64_t fee(int64_t amount, double rate) {
    const json::Value& min = data::doc("bank").get("minFee");
    const int64_t minFee = min.kind == json::KindNumber ? wholeNumber(min.number) : 1;
    if (amount <= 0) return 0;
    if (!std::isfinite(rate)) rate = 0;
    const int64_t f = wholeNumber(std::ceil(static_cast<double>(amount) * rate));
    return std::max(minFee, f);
}

std::string moneyWords(int64_t coins, int64_t tb) {
    std::string words;
    if (coins != 0) words = fill(text("coinsWord"), {{"n", thousands(coins)}});
    if (tb != 0) {
        const std::string t = fill(text("tbWord"), {{"n", thousands(tb)}});
        words += (words.empty() ? std::string() : text("and")) + t;
    }
    return words.empty() ? "0" : words;
}

std::string agoFrom(double nowMs, double at) {
    const double s = std::round((nowMs - at) / 1000);
    if (std::isnan(s)) return sky::dateText(state.sky, at);  // no clock to count from
    if (s < 60) return "just now";  // also a time in the future
    if (s < 3600) return std::to_string(rounded(s / 60)) + " min ago";
    if (s < 86400) return std::to_string(rounded(s / 3600)) + " h ago";
    return sky::dateText(state.sky, at);
}

// "at" is the server's clock, so the age counts from the server's now, not the local one.
std::string ago(double at) { return agoFrom(net::serverNow(), at); }

int64_t ratePercent(double rate) {
    if (!std::isfinite(rate)) return 0;
    return rounded(rate * 100);
}

std::string feeRates() {
    const json::Value& fees = bankRecord.get("fees");
    return fill(text("feeRates"),
                {{"coins", std::to_string(ratePercent(fees.get("coins").num(0)))},
                 {"tb", std::to_string(ratePercent(fees.get("tb").num(0)))}});
}

std::string statementTitle(const json::Value& entry) {
    const json::Value& kind = entry.get("kind");
    const json::Value& label = dataAt("kinds").get(kind.str());
    const std::string title = label.kind == json::KindString ? label.text : kind.str();
    const json::Value& other = entry.get("other");
    return fill(title, {{"other", other.kind == json::KindString ? other.text : "?"}});
}

std::string statementSubtitle(const json::Value& entry) {
    const std::string kind = entry.get("kind").str();
    const std::string words = moneyWords(whole(entry.get("coins")), whole(entry.get("tb")));
    const std::string acct = lowerAscii(text("account"));
    std::string out;
    if (kind == "sent") out = kMinus + words;
    else if (kind == "in") out = "+" + words + " " + acct;
    else if (kind == "out") out = kMinus + words + " " + acct;
    else out = "+" + words;
    const int64_t feeCoins = whole(entry.get("feeCoins")), feeTb = whole(entry.get("feeTb"));
    if (feeCoins != 0 || feeTb != 0)
        out += std::string(kDot) + "fee " + moneyWords(feeCoins, feeTb);
    const json::Value& note = entry.get("note");
    if (note.kind == json::KindString && !note.text.empty())
        out += kDot + ("\"" + note.text + "\"");
    return out + kDot + ago(entry.get("at").num(0));
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Officers
// ---------------------------------------------------------------------------------------------

void officers(const std::string& key) {
    const std::vector<std::string> lines = strings(dataAt("officers").get(key));
    if (lines.empty()) return;
    static std::mt19937 engine{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, lines.size() - 1);
    talkTo(findByName(key), {lines[pick(engine)]}, nullptr);
}

}  // namespace game::bank
