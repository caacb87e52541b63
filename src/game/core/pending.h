// A press that spends coins, TamberBucks or items, held from its send until the server's answer:
// its button stays off meanwhile, so a second press cannot spend twice. The answer comes on the
// long poll, which may be slow: a lost poll says nothing of it. Only the send's own answer, the
// channel's refusal of the send (it never reached the server), the channel losing track of it,
// or its answer overdue (net::kAnswerWaitMs after the server took it, and word the server sent
// later has come without it) lets go; in the last three cases the citizen is told.
// A feature keeps its holds for the session, not in a sheet: a close and reopen keeps them.
// UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "network/net.h"

namespace game {

// What a press costs from the wallet, as its button showed it (a price not given counts 0).
struct Price {
    int64_t coins = 0;
    int64_t tb = 0;
    bool operator==(const Price&) const = default;
};

// What answers a send. The town's messages carry no request ids, so an answer is known by what
// it does, and the handlers that apply the town's messages report it as they see it, so a hold
// lets go on its answer whenever it came and whatever came with it or after, its sheet open or
// not. Every send is answered by a notice (the server refuses with one).
struct Answer {
    // The feature's own answer as its handlers report it (answer(what)): "prize" for a prize's
    // "prized" or tickets fewer, "stock down:cake" for a good's stock fallen. "": none.
    std::string what;
    // The price a "wallet" may answer it as (paid): a wallet that moved nothing answers a price
    // of 0, a fall answers the price it equals. None: the wallet is no answer (a price in tickets
    // or materials, or a record's send).
    std::optional<Price> price;
    // When the send's fate turns unknown: asks the town for the feature's current record (its
    // ticket), whose arrival (recorded(what)) then decides: it shows the send's own answer, or
    // the citizen is told it may not have reached the town. The request waits for the record
    // net::kRecordWaitMs as the send waits for its answer, then tells. Empty: told at once.
    std::function<uint64_t()> recheck;
};

// A purchase at `price`, answered by the wallet paying it or by its own answer `what`.
Answer pricedAt(Price price, std::string what = {});
// A send only its own answer `what` (or a notice) answers.
Answer answeredBy(std::string what);
// A send its own answer answers; of unknown fate, it asks `recheck` for the record first.
Answer recheckedBy(std::string what, std::function<uint64_t()> recheck);

struct Pending {
    uint64_t watch = 0;  // its entry among the watched sends; 0 when it holds nothing
    bool on() const { return watch != 0; }
};

// A feature's pending sends by the button (or the row of buttons) that sent them: each button
// waits for its own answer only.
using Pendings = std::map<std::string, Pending>;

// Sends with `send` (its ticket) and holds p from that send until its answer. The channel keeps
// the ticket from the moment it is queued, so its fate is watched before it can be decided.
void hold(Pending& p, const std::function<uint64_t()>& send, Answer answer);
// Whether p still holds; once it has let go, p holds nothing.
bool held(Pending& p);
bool held(Pendings& all, const std::string& key);  // none: false; let go: erased
uint64_t heldTicket(const Pending& p);  // the channel's ticket it waits on; 0 when none

// What the handlers of the town's messages saw, as it happens.
void answer(const std::string& what);    // the feature's own answer `what`
// A "wallet" whose balances fell by `fell` and rose nowhere else, or moved nothing ({0, 0}): it
// answers the waiting holds it can be the price of. Nothing moved: the oldest priced 0. A fall:
// the oldest whose price it equals, else the oldest priced ones whose prices sum to it (one
// wallet for purchases handled together), else the oldest with a price, so a town that charged
// other than the button showed keeps none waiting.
void paid(Price fell);
void noticed();                          // a "notice"
void recorded(const std::string& what);  // the feature's record arrived: decides a recheck
// The shell's own answer for a wardrobe item: it is among those owned ("owned", "bought").
inline std::string ownedAnswer(const std::string& item) { return "owned:" + item; }

// The fate of a send as far as the game has applied the town's messages: one the channel reads
// unknown still reads pending while the dispatcher keeps messages back for a place that loads,
// since its answer may be among them.
net::Fate sendFate(uint64_t ticket);

// Every frame: a held send whose fate is decided without its answer is told at once, sheet open
// or not (or rechecked first); its hold lets go when its feature next asks.
void watchHeld();
void forgetHeld();    // sign-out: no send of the last citizen is watched
bool holdsWatched();  // some send is watched

// The toasts for a send that went out and may not have reached the town, and for one that
// never reached it.
void tellMaybeLost();
void tellNotSent();
inline constexpr const char* kMaybeLost =
    "That may not have reached the town: check before you try again.";
inline constexpr const char* kNotSent = "That didn't reach the town. Try it again.";

}  // namespace game
