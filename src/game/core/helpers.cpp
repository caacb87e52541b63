/*
 * Shared shell helpers: real-time sends through net::rtSend, dotted look-ups into data::gameDoc,
 * "{key}" template filling, compact JSON text, saturating number parsing and formatting, figure
 * look-ups over game::state, tour stage comparison and a wallet change history. The wallet part
 * keeps two file-level values: noteWallet diffs the current balances against the last snapshot and
 * appends formatted entries to the change list, which callers read and trim through walletChanges.
 * forgetWallet drops the snapshot, so the next noteWallet only records a baseline and reports no
 * changes.
 */
#include "game/core/helpers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "data/catalogue.h"
#include "data/json_write.h"
#include "game/state.h"
#include "interface/sheet_widgets.h"
#include "network/net.h"
#include "world/person.h"

namespace game {

namespace {

// The four balances as the last noteWallet saw them; an empty optional means there is no baseline
// yet.
struct WalletSnapshot {
    int64_t coins = 0, tb = 0, bankCoins = 0, bankTb = 0;
};
std::optional<WalletSnapshot> walletSnapshot;
// Only grows here; whoever holds the reference from walletChanges removes entries.
std::vector<WalletChange> changes;

// now - before, saturated: the bank balances may sit at the int64 limits.
int64_t change(int64_t now, int64_t before) {
    int64_t d;
    // GCC/Clang builtin: on overflow the sign of the true difference picks the limit, e.g. now =
    // max and before = -1 gives max.
    if (!__builtin_sub_overflow(now, before, &d)) return d;
    return now > before ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

// No whitespace is written; members keep their stored order; null and any kind not listed write
// "null".
void appendText(std::string& out, const json::Value& v) {
    switch (v.kind) {
    case json::KindBool: out += v.boolean ? "true" : "false"; break;
    case json::KindNumber: out += json::numberText(v.number); break;
    case json::KindString: out += json::quote(v.text); break;
    case json::KindArray:
        out += '[';
        for (size_t i = 0; i < v.elements.size(); ++i) {
            if (i) out += ',';
            appendText(out, v.elements[i]);
        }
        out += ']';
        break;
    case json::KindObject:
        out += '{';
        for (size_t i = 0; i < v.entries.size(); ++i) {
            if (i) out += ',';
            out += json::quote(v.entries[i].first);
            out += ':';
            appendText(out, v.entries[i].second);
        }
        out += '}';
        break;
    default: out += "null";
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Real-time messages
// ---------------------------------------------------------------------------------------------

uint64_t send(const std::string& text) { return net::rtSend(text); }

void sendAct(const std::string& a) {
    std::string m;
    json::addString(m, "t", "act");
    json::addString(m, "a", a);
    send(json::wrapObject(m));
}

std::string& appendBool(std::string& members, const char* key, bool value) {
    json::addKey(members, key);
    members += value ? "true" : "false";
    return members;
}

// ---------------------------------------------------------------------------------------------
// Game text
// ---------------------------------------------------------------------------------------------

const json::Value& dataAt(const char* key) {
    // Each piece between dots is looked up in the value reached so far, e.g. "a.b" is
    // gameDoc.get("a").get("b"); a doubled dot looks up an empty piece.
    const json::Value* at = &data::gameDoc;
    std::string piece;
    for (const char* p = key;; ++p) {
        if (*p == '.' || *p == '\0') {
            at = &at->get(piece);  // not an object: null, and null stays null
            piece.clear();
            if (*p == '\0') break;
        } else {
            piece += *p;
        }
    }
    return *at;
}

std::string text(const char* key) { return dataAt(key).str(); }

std::vector<std::string> texts(const char* key) { return strings(dataAt(key)); }

std::vector<std::string> strings(const json::Value& v) { return json::stringList(v); }

std::string fill(std::string text, const TextMap& values) {
    // One pass from left to right: a value is never searched again, so a typed name holding
    // "{lot}" shows as typed whatever the order of the keys.
    std::string out;
    out.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        const size_t open = text.find('{', at);
        if (open == std::string::npos) break;
        out.append(text, at, open - at);
        // With no closing brace the rest, '{' included, is copied as it stands, e.g. "Hi {x" stays
        // "Hi {x".
        const size_t close = text.find('}', open + 1);
        if (close == std::string::npos) {
            at = open;
            break;
        }
        const auto found = values.find(text.substr(open + 1, close - open - 1));
        if (found != values.end()) {
            out += found->second;
            at = close + 1;
        } else {
            // An unknown key copies only the '{' and scans on from the next character, so "{q}"
            // comes out unchanged and a later brace inside it can still match.
            out += '{';
            at = open + 1;
        }
    }
    out.append(text, at, std::string::npos);
    return out;
}

std::vector<std::string> fillAll(const std::vector<std::string>& list, const TextMap& values) {
    std::vector<std::string> out;
    out.reserve(list.size());
    for (const auto& t : list) out.push_back(fill(t, values));
    return out;
}

// Keeps the first max entries; values of other kinds are left alone and give false.
bool capList(json::Value& v, size_t max) {
    if (v.kind == json::KindArray && v.elements.size() > max) {
        v.elements.resize(max);
        return true;
    }
    if (v.kind == json::KindObject && v.entries.size() > max) {
        v.entries.resize(max);
        return true;
    }
    return false;
}

std::string toText(const json::Value& v) {
    std::string out;
    appendText(out, v);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Numbers, times and figures
// ---------------------------------------------------------------------------------------------

std::string minSec(double ms) {
    // Rounds up, e.g. 61001 ms is 62 s and shows as "1:02"; NaN and negatives fail the test below
    // and become 0.
    double seconds = std::ceil(ms / 1000.0);
    if (!(seconds > 0)) seconds = 0;
    const auto s = static_cast<long long>(wholeNumber(seconds));
    char buf[48];
    std::snprintf(buf, sizeof buf, "%lld:%02lld", s / 60, s % 60);
    return buf;
}

int64_t wholeNumber(double x) {
    if (std::isnan(x)) return 0;
    const double t = std::trunc(x);
    // 9.2233720368547758e18 is 2^63, the first double outside int64, so the cast below only sees
    // values it can hold.
    if (t <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
    if (t >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(t);
}

int32_t typedNumber(const std::string& word) {
    // An empty or blank word gives 0, as does a sign with no digits after it.
    size_t i = word.find_first_not_of(" \t");
    if (i == std::string::npos) return 0;
    const bool negative = word[i] == '-';
    if (word[i] == '-' || word[i] == '+') ++i;
    int64_t value = 0;
    for (; i < word.size() && word[i] >= '0' && word[i] <= '9'; ++i) {
        // Capping at 2^32 keeps value * 10 inside int64 however many digits follow, while staying
        // past both int32 limits so the clamp still saturates: "-99999999999" becomes -2^32, then
        // int32 min.
        value = std::min<int64_t>(value * 10 + (word[i] - '0'), int64_t{1} << 32);
    }
    if (negative) value = -value;
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

bool inSet(const std::set<std::string>& set, const std::string& s) { return set.count(s) > 0; }

world::Person* person(int32_t id) {
    auto it = state.people.find(id);
    return it == state.people.end() ? nullptr : &it->second;
}

// An id of 0 stands for having no figure.
world::Person* me() { return state.myId == 0 ? nullptr : person(state.myId); }

world::Person* findByName(const std::string& npcKey) {
    for (auto& p : state.npcs)
        if (p.npcId == npcKey) return &p;
    for (auto& p : state.extras)
        if (p.npcId == npcKey) return &p;
    return nullptr;
}

world::Cell myPos() {
    world::Person* p = me();
    // The cell is taken at server time, so a walking figure reports where it is now.
    return p ? p->cellAt(net::serverNow()) : world::Cell{0, 0};
}

// ---------------------------------------------------------------------------------------------
// Tour stages
// ---------------------------------------------------------------------------------------------

const std::vector<std::string>& tourStages() {
    static const std::vector<std::string> stages = {
        "create", "greet", "store", "walk", "cityhall", "post", "safety", "home",
        "chair",  "ken",   "pets",  "jobs", "bank",     "business", "done"};
    return stages;
}

bool reached(const std::string& stage) {
    const auto& list = tourStages();
    // Unknown ids map past the end: an unknown tourStage counts as having reached every stage, and
    // an unknown stage is reached only by an unknown tourStage. Example: "bank" (12) against
    // "post" (5) is true.
    auto position = [&](const std::string& id) {
        size_t i = 0;
        while (i < list.size() && list[i] != id) ++i;
        return i;  // past the end when unknown
    };
    return position(state.tourStage) >= position(stage);
}

// ---------------------------------------------------------------------------------------------
// Wallet history
// ---------------------------------------------------------------------------------------------

void noteWallet() {
    // With unknown balances nothing is recorded and the old snapshot stays.
    if (!state.walletKnown) return;
    const WalletSnapshot now{state.coins, state.tb, state.bankCoins, state.bankTb};
    // Only the first call after forgetWallet goes without this, storing the baseline alone.
    if (walletSnapshot) {
        walletChange(0, change(now.coins, walletSnapshot->coins));
        walletChange(1, change(now.tb, walletSnapshot->tb));
        walletChange(2, change(now.bankCoins, walletSnapshot->bankCoins));
        walletChange(3, change(now.bankTb, walletSnapshot->bankTb));
    }
    walletSnapshot = now;
}

void walletChange(int32_t which, int64_t delta) {
    if (delta == 0) return;
    std::string digits = thousands(delta);
    if (delta < 0) digits.erase(0, 1);  // the minus sign shown is U+2212
    // Stamped with state.now so the HUD can expire it; which follows the snapshot order, 0 to 3.
    changes.push_back({(delta > 0 ? "+" : "\u2212") + digits, delta > 0, which, state.now});
}

std::vector<WalletChange>& walletChanges() { return changes; }

void forgetWallet() { walletSnapshot.reset(); }

}  // namespace game
