// A press that spends coins, TamberBucks or items, held from its send until the server's answer:
// its button stays off meanwhile, so a second press cannot spend twice. The answer comes on the
// long poll, which may be slow: no wait is long enough to send again. Only the answer, the
// channel's refusal of the send (it never reached the server) or the panel's close lets go.
// UI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace game {

struct Pending {
    uint64_t ticket = 0;  // the channel's ticket of the send
    bool on = false;
    std::string mark;     // what the answer changes, as it stood at the press
};

// A panel's pending sends by the button (or the row of buttons) that sent them: each button
// waits for its own answer only.
using Pendings = std::map<std::string, Pending>;

// Holds p from a send with that ticket; mark: what the feature's answer changes, as it is now.
void hold(Pending& p, uint64_t ticket, std::string mark);
// Whether p still holds: let go once the channel has refused the send or the mark differs
// from the one held (the answer came).
bool held(Pending& p, const std::string& markNow);
bool held(Pendings& all, const std::string& key, const std::string& markNow);  // none: false
// The balances in hand and the notices received, as one text: what a "wallet" answer, or the
// notice that refuses a purchase, changes.
std::string walletMark();

}  // namespace game
