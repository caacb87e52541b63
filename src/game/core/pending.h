// A press that spends coins, TamberBucks or items, held from its send until the server's answer:
// its button stays off meanwhile, so a second press cannot spend twice. The answer comes on the
// long poll, which may be slow: no wait is long enough to send again. Only the send's own
// answer, the channel's refusal of the send (it never reached the server) or the channel losing
// track of it lets go; in the last case the citizen is told it may not have reached the town.
// A feature keeps its holds for the session, not in a sheet: a close and reopen keeps them.
// UI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace game {

// What a send's own answer changes, as it stood at the press. The town's messages carry no
// request ids, so an answer is known by what it does: it lowers the wallet (the price is paid),
// brings a notice (the server refuses a purchase with one) or changes the feature's own record
// (the bought thing arrives). A rise of money is somebody else's doing and answers nothing.
struct Mark {
    int64_t coins = 0, tb = 0;
    uint64_t notices = 0;
    std::string record;  // the feature's own record the send changes; "" when only money counts
};

struct Pending {
    uint64_t ticket = 0;  // the channel's ticket of the send
    bool on = false;
    Mark mark;
};

// A feature's pending sends by the button (or the row of buttons) that sent them: each button
// waits for its own answer only.
using Pendings = std::map<std::string, Pending>;

// The balances in hand and the notices received, with the feature's own record.
Mark walletMark(std::string record = {});
// Whether what `now` shows can be the answer to a send pressed at `then`.
bool answered(const Mark& then, const Mark& now);

// Holds p from a send with that ticket; mark: what its answer changes, as it is now.
void hold(Pending& p, uint64_t ticket, Mark mark);
// Whether p still holds. It lets go once its own answer has come (`answer`, as the feature
// judges it), the channel has refused the send, or the send's fate is unknown: then the citizen
// reads that it may not have reached the town.
bool held(Pending& p, bool answer);
// answered(p.mark, now) is the answer; money that came meanwhile raises the held mark, so the
// price paid after it still shows as a fall.
bool held(Pending& p, const Mark& now);
bool held(Pendings& all, const std::string& key, const Mark& now);  // none: false
// For a send whose answer moves one count of the feature's record (held as the mark's record,
// countMark): its own answer is that count moved its way (`raises`: up, else down), besides
// the wallet and notices as above. A move the other way is somebody else's doing (a ride using
// a ticket, a sale while a restock waits): it moves the held count with it, so the send's own
// move still shows from there.
Mark countMark(int64_t count);
bool held(Pending& p, int64_t countNow, bool raises);

// Every frame: a held send whose fate has turned unknown is told at once, sheet open or not; its
// hold lets go when its feature next asks.
void watchHeld();
void forgetHeld();    // sign-out: no send of the last citizen is watched
bool holdsWatched();  // some send is watched

// The toast for a send that went out and may not have reached the town.
void tellMaybeLost();
inline constexpr const char* kMaybeLost =
    "That may not have reached the town: check before you try again.";

}  // namespace game
