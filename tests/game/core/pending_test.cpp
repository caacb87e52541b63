// A held send: what answers it, whenever it comes, and what lets it go when no answer can come.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "data/json.h"
#include "game/core/pending.h"
#include "game/state.h"
#include "game/town/town.h"
#include "network/net.h"
#include "support/town.h"

namespace {

using game::Price;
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

// What the held sends send: a type the town does not answer, so a fault can pick it out.
uint64_t sendHeld() { return net::rtSend(R"({"t":"held"})"); }
// How long a wait on the town may take: only a failure waits it out, and a loaded machine may
// keep the town's answers a few seconds.
constexpr int kTownMs = 30000;
constexpr const char* kFault502 =
    R"({"path":"/rt/send","contains":"\"held\"","status":502,"after":true,"times":1})";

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

// Only what the send itself does answers it, as the town's messages are handled: its price paid,
// a refusal notice, or the feature's own answer. Somebody else's money, a price of 0 for a
// priced purchase, or another feature's answer is no answer; a send the wallet cannot pay (a
// record's, a prize's) is not answered by the wallet.
TEST_F(Holds, OnlyWhatTheSendDoesAnswersIt) {
    const game::Answer cake = game::pricedAt({100}, "stock down:cake");
    struct Case {
        void (*happen)();
        game::Answer answer;
        bool answered;
        const char* why;
    } cases[] = {
        {[] {}, cake, false, "nothing came"},
        {[] { wallet(2010, 40); }, cake, false, "coins rose: a gift or a transfer to the citizen"},
        {[] { wallet(2000, 45); }, cake, false, "TamberBucks rose"},
        {[] { wallet(1900, 40); }, cake, true, "coins fell by its price"},
        {[] { wallet(2000, 39); }, game::pricedAt({0, 1}), true, "TamberBucks fell by its price"},
        {[] { wallet(1900, 50); }, cake, true, "coins fell by its price while TamberBucks rose"},
        {[] { wallet(2000, 40); }, game::pricedAt({}), true, "a wallet as it was: its price of 0"},
        {[] { wallet(2000, 40); }, cake, false, "a wallet as it was is no price of 100"},
        {[] { wallet(1900, 40); }, game::answeredBy("bank"), false,
         "the wallet does not answer a record's send"},
        {[] { wallet(2000, 40); }, game::answeredBy("prize"), false,
         "nor a prize paid in tickets"},
        {[] { game::onEvent(json::parse(R"({"t":"notice","text":"No."})")); },
         game::answeredBy("bank"), true, "a notice: the refusal"},
        {[] { game::answer("stock down:cake"); }, cake, true, "its own answer"},
        {[] { game::answer("stock down:pie"); }, cake, false, "another good's answer"},
        {[] { game::recorded("stock down:cake"); }, cake, false, "a record, not rechecking"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        state.coins = 2000;
        state.tb = 40;
        game::Pending p;
        game::hold(p, sendHeld, c.answer);
        c.happen();
        EXPECT_EQ(game::held(p), !c.answered);
        EXPECT_EQ(p.on(), !c.answered) << "let go: it holds nothing";
        game::forgetHeld();
    }
}

// With two purchases waiting, a wallet answers those it can be the price of: a wallet that moved
// nothing only one priced 0, a fall the one whose price it equals (the older first), or both when
// it is their prices together, and a fall no waiting price equals the older one with a price, so
// no purchase waits on a price the town charged otherwise than its button showed.
TEST_F(Holds, AWalletAnswersThePurchasesItCanBeThePriceOf) {
    struct Case {
        std::vector<game::Answer> sent;  // in the order sent
        int32_t coins, tb;               // the wallet then
        std::vector<bool> held;          // each afterwards
        const char* why;
    } cases[] = {
        {{game::pricedAt({4}), game::pricedAt({})}, 2000, 40, {true, false},
         "as it was: the free coffee, not the pancakes"},
        {{game::pricedAt({4}), game::pricedAt({5})}, 2000, 40, {true, true},
         "as it was: neither priced purchase"},
        {{game::pricedAt({}), game::pricedAt({})}, 2000, 40, {false, true},
         "as it was, two free: the older"},
        {{game::pricedAt({4}), game::pricedAt({2})}, 1998, 40, {true, false},
         "a fall of the second's price: the second"},
        {{game::pricedAt({4}), game::pricedAt({4})}, 1996, 40, {false, true},
         "a fall both prices equal: the older"},
        {{game::pricedAt({0, 5}), game::pricedAt({5})}, 1995, 40, {true, false},
         "five coins are not five TamberBucks"},
        {{game::pricedAt({4}), game::pricedAt({2})}, 1993, 40, {false, true},
         "a fall no price equals: the older"},
        {{game::answeredBy("prize"), game::pricedAt({4})}, 1993, 40, {true, false},
         "a fall no price equals: the older with a price"},
        {{game::pricedAt({4}), game::pricedAt({2})}, 1994, 40, {false, false},
         "a fall of both prices: one wallet for both"},
        {{game::pricedAt({4}), game::pricedAt({0, 2})}, 1996, 38, {false, false},
         "both prices in coins and TamberBucks"},
        {{game::pricedAt({4}), game::pricedAt({2}), game::pricedAt({3})}, 1994, 40,
         {false, false, true}, "a fall of the two oldest prices: those two"},
        {{game::pricedAt({}), game::pricedAt({4})}, 1996, 40, {true, false},
         "a fall is never a free purchase's price"},
        {{game::pricedAt({}), game::pricedAt({4})}, 1997, 40, {true, false},
         "a fall no price equals: the older with a price other than 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        state.coins = 2000;
        state.tb = 40;
        std::vector<game::Pending> pending(c.sent.size());
        for (size_t i = 0; i < c.sent.size(); ++i) game::hold(pending[i], sendHeld, c.sent[i]);
        wallet(c.coins, c.tb);
        for (size_t i = 0; i < c.sent.size(); ++i) EXPECT_EQ(game::held(pending[i]), c.held[i]) << i;
        game::forgetHeld();
    }
}

// An answer counts whenever it came: before the button is looked at again, followed by money
// in the same poll, or after a rise that came first. A free purchase lets go on its own.
TEST_F(Holds, AnAnswerCountsWhateverCameWithItOrAfter) {
    struct Case {
        void (*happen)();
        Price price;
        const char* why;
    } cases[] = {
        {[] { wallet(1990, 40); wallet(2300, 40); }, {10}, "the price paid, then money"},
        {[] { wallet(2300, 40); wallet(2290, 40); }, {10}, "money, then the price paid from there"},
        {[] { game::answer("prize"); wallet(2300, 50); }, {10}, "its answer, then money"},
        {[] { wallet(2000, 40); }, {}, "a free purchase: a wallet as it was"},
        {[] { game::answer("prize"); }, {}, "a free purchase: its own answer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        state.coins = 2000;
        state.tb = 40;
        game::Pending p;
        game::hold(p, sendHeld, game::pricedAt(c.price, "prize"));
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
        {R"({"path":"/rt/send","contains":"\"held\"","status":400})", false, false,
         game::kNotSent},
        {kFault502, false, false, game::kMaybeLost},
        {kFault502, true, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault ? c.fault : "no fault");
        state.toasts.clear();
        game::forgetHeld();
        town.control("faults/clear");
        if (c.fault) town.control("fault", c.fault);
        game::Pending p;
        game::hold(p, sendHeld, game::answeredBy("held"));
        if (c.answered) game::answer("held");
        // A kept ticket's fate reads pending for a moment after a 502.
        ASSERT_TRUE(testing_town::pumpUntil(
            [&] { return net::rtFate(game::heldTicket(p)) != net::Fate::Pending; }, kTownMs));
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

// A send the town took waits for its answer as long as the answer wait, a lost poll's answer
// meanwhile or not: a slow town's answer within it lets go without a word, and the send went
// once. With no answer by then (a free purchase the town charged, a lost answer, a town that
// never answers), the citizen is told, and the button is back; where the feature can ask for its
// record, it asks first.
TEST_F(Holds, AHoldWaitsForItsAnswerUntilItIsOverdue) {
    constexpr int kWaitMs = 2500;
    testing_town::Town town(1);
    const testing_town::Channel channel(town, "overdue");
    net::rtSetAnswerWait(kWaitMs);
    bool nextCame = false;
    // A frame: the messages received are handed out (none of them answers), and held sends
    // watched.
    const auto frame = [&] {
        json::Value m;
        while (net::rtPoll(m)) nextCame = nextCame || m.get("t").str() == "next";
        game::watchHeld();
    };
    const auto queue = [&](const char* t) {
        town.control("queue", R"({"messages":[{"t":")" + std::string(t) + R"("}]})");
    };
    // An unrelated poll answer is lost, and then a poll comes back whole.
    const auto losePoll = [&] {
        town.control("cut", R"({"user":")" + channel.name + R"(","carrying":"other"})");
        ASSERT_TRUE(testing_town::cutting(town, channel.name));
        queue("other");
        ASSERT_TRUE(testing_town::pumpUntil(
            [&] { return !testing_town::cutting(town, channel.name); }, kTownMs));
        nextCame = false;
        queue("next");
        ASSERT_TRUE(testing_town::pumpUntil([&] { frame(); return nextCame; }, kTownMs));
    };
    struct Case {
        game::Answer answer;
        bool lost;        // an unrelated poll answer is lost after the town took the send
        bool answerSoon;  // its own answer comes after the next whole poll, within the wait
        bool recheck;     // its feature asks for its record once its fate is unknown
        const char* why;
    } cases[] = {
        {game::answeredBy("held"), true, true, false, "a slow answer after a lost poll"},
        {game::answeredBy("held"), true, false, false, "its answer lost with the poll"},
        {game::pricedAt({}), false, false, false, "a free purchase, charged: no answer"},
        {game::answeredBy("held"), false, false, true, "no answer: its record asked for"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        state.toasts.clear();
        game::forgetHeld();
        town.control("clear");
        int asked = 0;
        game::Answer answer = c.answer;
        if (c.recheck) answer.recheck = [&] { ++asked; return sendHeld(); };
        game::Pending p;
        const auto sent = std::chrono::steady_clock::now();  // the town takes it after this
        game::hold(p, sendHeld, answer);
        ASSERT_TRUE(testing_town::pumpUntil(
            [&] { return net::rtFate(game::heldTicket(p)) == net::Fate::Taken; }, kTownMs));
        if (c.lost) losePoll();
        wallet(state.coins - 4, state.tb);  // no price of a free purchase
        if (c.answerSoon) {
            frame();
            EXPECT_TRUE(game::held(p)) << "waits past the lost poll";
            EXPECT_TRUE(state.toasts.empty());
            game::answer("held");
        }
        ASSERT_TRUE(testing_town::pumpUntil([&] {
            frame();
            return !game::held(p) || asked > 0;
        }, kTownMs));
        if (c.recheck) {
            EXPECT_TRUE(game::held(p)) << "waits for its record";
            game::recorded("held");
            EXPECT_FALSE(game::held(p));
        }
        EXPECT_EQ(told(game::kMaybeLost), !c.answerSoon);
        if (!c.answerSoon) {
            EXPECT_GE(std::chrono::steady_clock::now() - sent,
                      std::chrono::milliseconds(kWaitMs)) << "not before the wait";
        }
        const size_t sends = c.recheck ? 2 : 1;
        testing_town::pumpUntil([&] { return testing_town::received(town, "held") >= sends; },
                                kTownMs);
        EXPECT_EQ(testing_town::received(town, "held"), sends) << "sent once";
    }
    net::rtSetAnswerWait(net::kAnswerWaitMs);
    game::forgetHeld();
}

// A send whose fate turns unknown and whose feature can ask for its record sends that request
// and waits on it: the record's arrival tells the citizen, unless the send's own answer came
// with it; the request itself lost tells at once, and one taken whose record never comes tells
// once the record's own short wait has passed, not the send's. The request is watched from the
// moment it is queued, so what the town answers it, and when, decides, not how fast this thread
// looks.
TEST_F(Holds, AnUnknownFateIsRecheckedWhereTheFeatureCanAsk) {
    constexpr int kRecordWaitMs = 1000;
    testing_town::Town town;
    const testing_town::Channel channel(town, "recheck");
    enum Request { Answered, Lost, Unanswered };
    struct Case {
        void (*record)();  // what the town's record does when it comes
        Request request;
        const char* told;
    } cases[] = {
        {[] { game::recorded("bank"); }, Answered, game::kMaybeLost},
        {[] {
             game::answer("bank");
             game::recorded("bank");
         },
         Answered, nullptr},
        {nullptr, Lost, game::kMaybeLost},
        {nullptr, Unanswered, game::kMaybeLost},
    };
    net::rtSetAnswerWait(net::kAnswerWaitMs, kRecordWaitMs);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        state.toasts.clear();
        int asked = 0;
        std::chrono::steady_clock::time_point askedAt{};
        town.control("fault", kFault502);
        game::Pending p;
        game::hold(p, sendHeld, game::recheckedBy("bank", [&] {
                       ++asked;
                       askedAt = std::chrono::steady_clock::now();
                       if (c.request == Lost) town.control("fault", kFault502);
                       return sendHeld();
                   }));
        ASSERT_TRUE(testing_town::pumpUntil([&] {
            game::watchHeld();
            return asked == 1;
        }, kTownMs));
        if (c.request == Answered) {
            // The request taken, the hold waits for the record it asked for.
            ASSERT_TRUE(testing_town::pumpUntil(
                [&] { return net::rtFate(game::heldTicket(p)) == net::Fate::Taken; }, kTownMs));
            game::watchHeld();
            EXPECT_TRUE(game::held(p)) << "waits for the record it asked for";
            EXPECT_TRUE(state.toasts.empty());
            c.record();
        } else {
            // Well within the send's own wait: only the record's wait can end it. A frame: the
            // messages received are handed out (none of them answers), and held sends watched.
            ASSERT_TRUE(testing_town::pumpUntil([&] {
                json::Value m;
                while (net::rtPoll(m)) {
                }
                game::watchHeld();
                return !state.toasts.empty();
            }, net::kAnswerWaitMs / 2));
            if (c.request == Unanswered) {
                EXPECT_GE(std::chrono::steady_clock::now() - askedAt,
                          std::chrono::milliseconds(kRecordWaitMs)) << "not before its wait";
            }
        }
        EXPECT_FALSE(game::held(p));
        EXPECT_EQ(told(game::kMaybeLost), c.told != nullptr);
        EXPECT_EQ(asked, 1) << "asked once";
    }
    net::rtSetAnswerWait(net::kAnswerWaitMs);
    town.control("faults/clear");
}

// A fate the channel reads unknown is decided only from the messages the game has applied:
// while the dispatcher keeps messages back for a place that loads, the send's answer may be
// among them, and nothing is told; once they are applied, its answer lets it go without a word,
// and without it the citizen is told.
TEST_F(Holds, AFateWaitsForTheMessagesTheDispatcherKeeps) {
    testing_town::Town town;
    const testing_town::Channel channel(town, "behind");
    const int32_t stage = state.clientStage;
    std::vector<world::MapDone> loads;
    game::setMapLoader([&](const std::string&, world::MapDone done) {
        loads.push_back(std::move(done));
    });
    struct Case {
        int32_t coins;  // the wallet kept behind the load
        const char* told;
    } cases[] = {
        {1996, nullptr},              // the price paid: its answer
        {2010, game::kMaybeLost},     // money: no answer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        state.toasts.clear();
        state.coins = 2000;
        town.control("fault", kFault502);
        game::Pending p;
        game::hold(p, sendHeld, game::pricedAt({4}));
        game::onEvent(json::parse(R"({"t":"map","map":"diner"})"));
        wallet(c.coins, 40);
        ASSERT_EQ(game::heldMessages(), 1u);
        ASSERT_TRUE(testing_town::pumpUntil(
            [&] { return net::rtFate(game::heldTicket(p)) == net::Fate::Unknown; }, kTownMs));
        game::watchHeld();
        EXPECT_TRUE(state.toasts.empty()) << "its answer may be behind the load";
        EXPECT_TRUE(game::held(p));
        loads.back()(nullptr);  // the load ends (failed): what it kept is applied
        game::watchHeld();
        EXPECT_FALSE(game::held(p));
        EXPECT_EQ(told(game::kMaybeLost), c.told != nullptr);
    }
    game::setMapLoader(nullptr);
    state.clientStage = stage;
    town.control("faults/clear");
}

}  // namespace
