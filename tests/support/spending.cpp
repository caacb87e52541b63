#include "support/spending.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "data/json.h"
#include "game/core/pending.h"
#include "game/state.h"
#include "game/town/town.h"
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

bool told(const char* sentence) {
    return std::any_of(game::state.toasts.begin(), game::state.toasts.end(),
                       [&](const auto& t) { return t.text == sentence; });
}

}  // namespace

void wallet(int32_t coins, int32_t tb) {
    game::onEvent(json::parse("{\"t\":\"wallet\",\"coins\":" + std::to_string(coins) +
                              ",\"tb\":" + std::to_string(tb) + "}"));
}

void expectWaitsForItsAnswer(const Hold& h) {
    using game::state;
    const bool free = h.price && *h.price == game::Price{};
    game::forgetHeld();  // what earlier checks left waiting is no purchase of this one
    ASSERT_EQ(tapSends(h), 1);
    state.now += 600000;
    wallet(state.coins + 10, state.tb + 1);
    if (h.foreign) h.foreign();
    EXPECT_EQ(tapSends(h), 0) << "a rise of money or another's change is not its answer";
    if (!free) {
        wallet(state.coins, state.tb);
        EXPECT_EQ(tapSends(h), 0) << "a wallet as it was is no price but 0";
    }
    if (!h.price) {
        wallet(state.coins - 1, state.tb);
        EXPECT_EQ(tapSends(h), 0) << "the wallet cannot pay it";
    }
    if (h.reopen) {
        h.reopen();
        EXPECT_EQ(tapSends(h), 0) << "closed and opened again: still waiting";
    }
    h.own();
    wallet(state.coins + 300, state.tb);
    EXPECT_EQ(tapSends(h), 1) << "its own answer, then money before the button is looked at";
    if (h.price) {
        const auto fell = [](int64_t coins, int64_t tb) {
            wallet(static_cast<int32_t>(state.coins - coins), static_cast<int32_t>(state.tb - tb));
        };
        fell(h.price->coins, h.price->tb);
        EXPECT_EQ(tapSends(h), 1) << "the wallet lower by its price: the price paid";
        fell(h.price->coins + 1, h.price->tb);
        EXPECT_EQ(tapSends(h), 1) << "lower by another price, nothing else waiting: paid";
    }
    if (free) {
        wallet(state.coins, state.tb);
        EXPECT_EQ(tapSends(h), 1) << "the wallet as it was: its price of 0 paid";
    }
    game::onEvent(json::parse(R"({"t":"notice","text":"Not today."})"));
    EXPECT_EQ(tapSends(h), 1) << "a notice: the town refused it";
    state.toasts.clear();
    net::rtStop();  // the queued texts are dropped: the channel refused them
    EXPECT_EQ(tapSends(h), 1) << "refused by the channel: back at once";
    EXPECT_TRUE(told(game::kNotSent)) << "with the sentence that it did not reach the town";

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
        state.toasts.clear();
        ASSERT_TRUE(h.tap());
        EXPECT_TRUE(testing_town::pumpUntil([] { return net::rtUnsent() == 0; }));
        EXPECT_EQ(received(), 1u);
        EXPECT_FALSE(told(game::kMaybeLost));
        // The fate settles a moment after the 502; the frame's watch tells it.
        EXPECT_TRUE(testing_town::pumpUntil([] {
            game::watchHeld();
            return told(game::kMaybeLost);
        })) << "with the sentence that it may not have reached the town";
        ASSERT_TRUE(h.tap());
        EXPECT_TRUE(testing_town::pumpUntil([] { return net::rtUnsent() == 0; }));
        EXPECT_EQ(received(), 2u) << "of unknown fate: the button is back";
        state.toasts.clear();
    }
    net::rtStop();
}

}  // namespace testing_spending
