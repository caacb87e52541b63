// The bank's record and wording: the "bank" handler, the fee rule, amounts and ages in words,
// the statement's rows, the officers' lines and the sign-out reset.
#include "game/bank/bank.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "data/registry.h"
#include "game/core/helpers.h"
#include "game/state.h"
#include "interface/sheet_widgets.h"
#include "game/talk/talk.h"
#include "network/net.h"
#include "world/sky.h"
#include "game/bank/plug.h"

namespace game::bank {

namespace {

json::Value bankRecord;
uint64_t answerCount = 0;

const char* kDot = " \u00b7 ";
const char* kMinus = "\u2212";

std::string lowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Halves away from zero, as std::round does; saturated like every whole number here.
int64_t rounded(double x) { return wholeNumber(std::round(x)); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] Record
// ---------------------------------------------------------------------------------------------

void onBank(const json::Value& m) {
    bankRecord = m;
    ++answerCount;
}

const json::Value& record() { return bankRecord; }
uint64_t answers() { return answerCount; }

void forget() {
    bankRecord = json::Value();
    ++answerCount;  // a send waiting for the last citizen's answer waits no more
}

bool holdsCitizen() { return bankRecord.kind != json::KindNull; }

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
