// The bank: the last "bank" state the server sent, the transfer fee the citizen can expect, the
// wording of amounts and of a statement entry's age, the two officers' lines, and the bank
// panel with its account, send and statement tabs. The server keeps every account and judges
// every amount; the client shows its last answer and sends the citizen's intents. UI thread only.
//
// The shell's entry points (onBank, tony, officers, open) are declared at the end of this
// header, and game/features.cpp plugs them in; the rest is what the tests, the sign-out and the
// panel read.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/json.h"
#include "game/core/pending.h"
#include "interface/field.h"

struct ImDrawList;

namespace game {
struct Sheet;
}

namespace game::bank {

// [SECTION] Record and wording ----------------------------------------------------------------

const json::Value& record();      // the last "bank" message whole; null before the first
void forget();  // sign-out: the next citizen sees no balances, names or notes, and no held send

const json::Value& dataAt(const std::string& key);  // the game text at "bank." + key, else null
std::string text(const std::string& key);    // that value as text, else ""

// A number member as a whole number: truncated toward zero and saturated at the int64 limits;
// 0 when absent or not a number.
int64_t whole(const json::Value& v);
// The fee of a transfer of amount at rate: 0 for nothing; else the larger of the document's
// "minFee" (1 when absent) and ceil(amount x rate), saturated. A rate that is not finite is 0.
int64_t fee(int64_t amount, double rate);
std::string moneyWords(int64_t coins, int64_t tb);  // the two amounts' words; "0" for nothing
std::string agoFrom(double nowMs, double at);       // "just now", "5 min ago", "3 h ago", a date
std::string ago(double at);                         // agoFrom the server clock
int64_t ratePercent(double rate);                   // the rate in whole percent, halves away
std::string feeRates();                             // "bank.feeRates" of the record's "fees"

std::string statementTitle(const json::Value& entry);     // "bank.kinds" member, "{other}" filled
std::string statementSubtitle(const json::Value& entry);  // amount · fee · "note" · age

// [SECTION] Held sends ------------------------------------------------------------------------

// What a deposit, withdrawal or transfer moves, to know its answer by: the statement entry the
// server adds for it ("in" a deposit, "out" a withdrawal, "sent" a transfer to `to`) and the
// amounts moved.
struct Move {
    std::string kind;
    std::string to;
    int64_t coins = 0, tb = 0;
};

// The panel's sends are held by the feature for the session, not by the open panel: a closed
// and reopened panel still waits, and sign-out drops the hold. One send at a time.
void holdSend(const std::string& message, Move move);  // sends it and waits, the record as it
                                                      // is now kept
// Whether the held send still waits: it lets go once a record came that shows its move made
// (one more statement entry like it, or the balances moved as it moves them: kSendAnswer), a
// notice has come (the server refuses with one), or the channel refused it (the citizen reads
// game::kNotSent). Another citizen's transfer and the panel's own request for the state answer
// nothing. When its fate turns unknown it asks the town for the record ({"t":"bank"}) and waits
// for it: the record shows the move made, or the citizen reads game::kMaybeLost over the town's
// own account.
bool waiting();
uint64_t sendingTicket();  // the ticket the held send waits on; 0 when none waits
inline constexpr const char* kSendAnswer = "bank";

// [SECTION] Panel -------------------------------------------------------------------------------

// The open panel's state: its six fields.
struct St {
    ui::Field coinsAmount{"", false, 0, 9};
    ui::Field tbAmount{"", false, 0, 9};
    ui::Field sendTo{"", false, 1, 16};
    ui::Field sendCoins{"", false, 0, 9};
    ui::Field sendTb{"", false, 0, 9};
    ui::Field note{"", false, 3, 60};
};

int& tab();  // the selected tab, kept for the run
std::vector<std::string> tabIds();  // the member names of "bank.tabs" in document order

// Account tab: a press of button 0 (deposit), 1 (withdraw) or 2 (deposit all) of the coins
// ("coins") or TamberBucks ("tb") block sends its message and empties the field; nothing
// while a send waits.
void pressCurrency(const std::string& key, ui::Field& amount, int button);
std::string feeLine(const St& st);  // "" while both amounts to send are 0
bool canSend(const St& st);         // a name, an amount, and no send waiting for its answer
void pressSend(const St& st);       // {"t":"bankSend",...} once; the buttons then wait

void drawPanel(ImDrawList* dl, Sheet& s, St& st);  // the sheet's content, every frame
void balanceLine(ImDrawList* dl, Sheet& s);  // "account" label and the account's two balances
// One currency's block: heading, wallet and account, the amount field and its three buttons.
void currencyRow(ImDrawList* dl, Sheet& s, const std::string& title, const std::string& key,
                 ui::Field& amount, int64_t wallet, int64_t account);


// Entry points composed in game/features.cpp and called by other features.
void onBank(const json::Value&);
void tony();
void open(std::function<void()> closed);  // the bank sheet; closed runs when it closes
void officers(const std::string& key);

}  // namespace game::bank
