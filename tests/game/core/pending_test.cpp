// A held send: what answers it, whenever it comes, and what lets it go when no answer can come.
#include <gtest/gtest.h>

#include <string>

#include "data/json.h"
#include "game/core/pending.h"
#include "game/state.h"
#include "game/town/town.h"
#include "network/net.h"
#include "support/town.h"

namespace {

using game::state;

void wallet(int32_t coins, int32_t tb) {
    game::onEvent(json::parse(R"({"t":"wallet","coins":)" + std::to_string(coins) +
                              R"(,"tb":)" + std::to_string(tb) + "}"));
}

bool told(const char* sentence) {
    for (const game::Toast& t : state.toasts)
        if (t.text == sentence) return true;
    return false;
}

struct Holds : ::testing::Test {
    void SetUp() override {
        net::rtStop();  // what is sent waits in the channel's queue
        state.toasts.clear();
        state.walletKnown = true;
        state.coins = 2000;
        state.tb = 40;
    }
    void TearDown() override {
        game::forgetHeld();
        net::rtStop();
        state.toasts.clear();
    }
};

// Only what the send itself does answers it, as the town's messages are handled: the price paid
// (a wallet that raised no balance, a price of 0 included), a refusal notice, or the feature's
// own answer. Somebody else's money, or another feature's answer, is no answer; a hold that
// waits for its record only is not answered by the wallet.
TEST_F(Holds, OnlyWhatTheSendDoesAnswersIt) {
    struct Case {
        void (*happen)();
        bool paid;  // the hold is answered by the price paid
        bool answered;
        const char* why;
    } cases[] = {
        {[] {}, true, false, "nothing came"},
        {[] { wallet(2010, 40); }, true, false, "coins rose: a gift or a transfer to the citizen"},
        {[] { wallet(2000, 45); }, true, false, "TamberBucks rose"},
        {[] { wallet(1900, 40); }, true, true, "coins fell: the price"},
        {[] { wallet(2000, 39); }, true, true, "TamberBucks fell"},
        {[] { wallet(2010, 30); }, true, true, "one fell while the other rose"},
        {[] { wallet(2000, 40); }, true, true, "a wallet as it was: a price of 0"},
        {[] { wallet(1900, 40); }, false, false, "the wallet does not answer a record's send"},
        {[] { game::onEvent(json::parse(R"({"t":"notice","text":"No."})")); }, false, true,
         "a notice: the refusal"},
        {[] { game::answer("stock down:cake"); }, true, true, "its own answer"},
        {[] { game::answer("stock down:pie"); }, true, false, "another good's answer"},
        {[] { game::recorded("stock down:cake"); }, true, false, "a record, not rechecking"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        state.coins = 2000;
        state.tb = 40;
        game::Pending p;
        game::hold(p, net::rtSend(R"({"t":"ping"})"), {"stock down:cake", c.paid});
        c.happen();
        EXPECT_EQ(game::held(p), !c.answered);
        EXPECT_EQ(p.on(), !c.answered) << "let go: it holds nothing";
    }
}

// An answer counts whenever it came: before the button is looked at again, followed by money
// in the same poll, or after a rise that came first.
TEST_F(Holds, AnAnswerCountsWhateverCameWithItOrAfter) {
    struct Case {
        void (*happen)();
        const char* why;
    } cases[] = {
        {[] { wallet(1990, 40); wallet(2300, 40); }, "the price paid, then money"},
        {[] { wallet(2300, 40); wallet(2290, 40); }, "money, then the price paid from there"},
        {[] { game::answer("prize"); wallet(2300, 50); }, "its answer, then money"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        state.coins = 2000;
        game::Pending p;
        game::hold(p, net::rtSend(R"({"t":"ping"})"), {"prize"});
        c.happen();
        EXPECT_FALSE(game::held(p));
    }
}

// Through the town: a send the server took waits for its answer however long; one refused lets
// go with the sentence that it did not reach the town; one whose fate is unknown (a 502 that a
// front sent after passing the batch on) is told, once, that it may not have reached the town,
// unless its own answer came first. Told by the frame's watch, with the sheet closed and
// nobody asking.
TEST_F(Holds, AFateDecidesWhetherTheCitizenIsTold) {
    testing_town::Town town;
    const testing_town::Channel channel(town, "pending");
    struct Case {
        const char* fault;
        bool answered;  // its own answer came before the fate was known
        bool held;
        const char* told;
    } cases[] = {
        {nullptr, false, true, nullptr},
        {R"({"path":"/rt/send","status":400})", false, false, game::kNotSent},
        {R"({"path":"/rt/send","status":502,"after":true})", false, false, game::kMaybeLost},
        {R"({"path":"/rt/send","status":502,"after":true})", true, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault ? c.fault : "no fault");
        state.toasts.clear();
        game::forgetHeld();
        town.control("faults/clear");
        if (c.fault) town.control("fault", c.fault);
        game::Pending p;
        game::hold(p, net::rtSend(R"({"t":"ping"})"), {"ping"});
        if (c.answered) game::answer("ping");
        // A kept ticket's fate reads pending for a moment after a 502.
        ASSERT_TRUE(testing_town::pumpUntil(
            [&] { return net::rtFate(game::heldTicket(p)) != net::Fate::Pending; }));
        game::watchHeld();  // every frame
        for (const char* sentence : {game::kNotSent, game::kMaybeLost})
            EXPECT_EQ(told(sentence), c.told == sentence) << "told at once: " << sentence;
        state.toasts.clear();
        wallet(state.coins + 10, state.tb);  // money arriving meanwhile is no answer
        EXPECT_EQ(game::held(p), c.held);
        game::watchHeld();
        EXPECT_TRUE(state.toasts.empty()) << "told once";
        EXPECT_EQ(game::holdsWatched(), c.held);
    }
    game::forgetHeld();
    EXPECT_FALSE(game::holdsWatched());
    town.control("faults/clear");
}

// A send whose fate turns unknown and whose feature can ask for its record sends that request
// and waits on it: the record's arrival tells the citizen, unless the send's own answer came
// with it; the request itself lost tells at once.
TEST_F(Holds, AnUnknownFateIsRecheckedWhereTheFeatureCanAsk) {
    testing_town::Town town;
    const testing_town::Channel channel(town, "recheck");
    struct Case {
        void (*record)();  // what the town answers to the recheck; null: the recheck is lost
        const char* told;
    } cases[] = {
        {[] { game::recorded("bank"); }, game::kMaybeLost},
        {[] {
             game::answer("bank");
             game::recorded("bank");
         },
         nullptr},
        {nullptr, game::kMaybeLost},
    };
    for (const Case& c : cases) {
        state.toasts.clear();
        int asked = 0;
        town.control("fault", R"({"path":"/rt/send","status":502,"times":1})");
        game::Pending p;
        game::hold(p, net::rtSend(R"({"t":"ping"})"),
                   {"bank", false, [&] {
                        ++asked;
                        if (!c.record)
                            town.control("fault", R"({"path":"/rt/send","status":502,"times":1})");
                        return net::rtSend(R"({"t":"ping"})");
                    }});
        ASSERT_TRUE(testing_town::pumpUntil([&] {
            game::watchHeld();
            return asked == 1;
        }));
        EXPECT_TRUE(game::held(p)) << "waits for the record it asked for";
        EXPECT_TRUE(state.toasts.empty());
        if (c.record) {
            ASSERT_TRUE(testing_town::pumpUntil(
                [&] { return net::rtFate(game::heldTicket(p)) == net::Fate::Taken; }));
            c.record();
        } else {
            ASSERT_TRUE(testing_town::pumpUntil([&] {
                game::watchHeld();
                return !state.toasts.empty();
            }));
        }
        EXPECT_FALSE(game::held(p));
        EXPECT_EQ(told(game::kMaybeLost), c.told != nullptr);
        EXPECT_EQ(asked, 1) << "asked once";
    }
    town.control("faults/clear");
}

}  // namespace
