#include "support/spending.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>

#include "game/core/pending.h"
#include "game/state.h"
#include "network/net.h"
#include "support/town.h"

namespace testing_spending {

namespace {

// Messages one tap sent; -1 when the button was not found.
int tapSends(const Hold& h) {
    const size_t before = net::rtUnsent();
    if (!h.tap()) return -1;
    return static_cast<int>(net::rtUnsent() - before);
}

bool toldMaybeLost() {
    return std::any_of(game::state.toasts.begin(), game::state.toasts.end(),
                       [](const auto& t) { return t.text == game::kMaybeLost; });
}

}  // namespace

void expectWaitsForItsAnswer(const Hold& h) {
    ASSERT_EQ(tapSends(h), 1);
    game::state.now += 600000;
    game::state.coins += 10;
    game::state.tb += 1;
    if (h.foreign) h.foreign();
    EXPECT_EQ(tapSends(h), 0) << "a rise of money or another's change is not its answer";
    if (h.reopen) {
        h.reopen();
        EXPECT_EQ(tapSends(h), 0) << "closed and opened again: still waiting";
    }
    h.own();
    EXPECT_EQ(tapSends(h), 1) << "its own answer: the button is back";
    game::state.coins -= 1;
    EXPECT_EQ(tapSends(h), 1) << "the wallet lower: the price paid";
    ++game::state.notices;
    EXPECT_EQ(tapSends(h), 1) << "a notice: the town refused it";
    net::rtStop();  // the queued texts are dropped: the channel refused them
    EXPECT_EQ(tapSends(h), 1) << "refused by the channel: back at once";

    // A send whose batch the town took and answered 502, as a front may: maybe taken, never
    // sent again. What the town received is counted there: the live channel may have answered
    // a send before a count of the queue sees it.
    testing_town::Town town;
    {
        const testing_town::Channel channel(town, "spend");
        const auto received = [&] {  // the channel's own pings aside
            const json::Value all = town.control("messages");
            size_t n = 0;
            for (const json::Value& m : all.items())
                n += m.get("msg").get("t").str() != "ping";
            return n;
        };
        town.control("fault", R"({"path":"/rt/send","status":502,"after":true,"times":1})");
        game::state.toasts.clear();
        ASSERT_TRUE(h.tap());
        EXPECT_TRUE(testing_town::pumpUntil([] { return net::rtUnsent() == 0; }));
        EXPECT_EQ(received(), 1u);
        EXPECT_FALSE(toldMaybeLost());
        ASSERT_TRUE(h.tap());
        EXPECT_TRUE(testing_town::pumpUntil([] { return net::rtUnsent() == 0; }));
        EXPECT_EQ(received(), 2u) << "of unknown fate: the button is back";
        EXPECT_TRUE(toldMaybeLost()) << "with the sentence that it may not have reached the town";
        game::state.toasts.clear();
    }
    net::rtStop();
}

}  // namespace testing_spending
