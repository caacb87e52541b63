// A button that spends, checked the same way in every panel: it waits for its own answer.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "game/core/pending.h"

namespace testing_spending {

struct Hold {
    std::function<bool()> tap;      // taps the button (true when it found it); sends one message
    std::function<void()> own;      // the send's own answer, as the town sends it (through the
                                    // dispatcher, game::onEvent)
    std::function<void()> foreign;  // a message that moves the feature's record but is not this
                                    // send's answer; none: a rise of money is the only one
    std::function<void()> reopen;   // the panel closed and opened again
    // Its price as its button shows it, which a "wallet" pays; none: the wallet is no answer
    // (a price in tickets or materials, or none shown).
    std::optional<game::Price> price;
};

// A "wallet" message with these balances, through the dispatcher as the town sends it.
void wallet(int32_t coins, int32_t tb);

// With the channel stopped, so that what is sent waits in its queue, and the queue empty: a tap
// sends one message; ten minutes on, with the wallet risen and the foreign change made, a wallet
// as it was (unless its price is 0), a fall where the wallet cannot pay it, and again after a
// close and reopening, a tap sends nothing; after its own answer, followed by money before the
// button is looked at again, a tap sends one more, and so it does after a wallet that fell by
// its price, one that fell by another price (nothing else waits), one as it was when its price
// is 0, and a notice; once the channel has dropped the queue (its refusal), the button is back
// at once with the sentence that it did not reach the town. Then, through a town whose channel answers the send 502 (it may or may not
// have been taken), the button comes back with the sentence that it may not have reached the
// town. The channel is stopped at the end, with the last send's hold left for the feature's
// sign-out to drop.
void expectWaitsForItsAnswer(const Hold& hold);

}  // namespace testing_spending
