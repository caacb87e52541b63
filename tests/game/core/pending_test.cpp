// A held send: what can be its answer, and what lets it go when no answer can come.
#include <gtest/gtest.h>

#include "game/core/pending.h"
#include "game/state.h"
#include "network/net.h"
#include "support/town.h"

namespace {

using game::Mark;
using game::state;

// Only what the send itself does answers it: the price paid, a refusal notice, or the
// feature's record changed. Somebody else's money arriving is no answer.
TEST(Pending, OnlyWhatTheSendDoesAnswersIt) {
    const Mark then{2000, 40, 3, "pets:1"};
    struct Case {
        Mark now;
        bool answered;
        const char* why;
    } cases[] = {
        {{2000, 40, 3, "pets:1"}, false, "nothing changed"},
        {{2010, 40, 3, "pets:1"}, false, "coins rose: a gift or a transfer to the citizen"},
        {{2000, 45, 3, "pets:1"}, false, "TamberBucks rose"},
        {{1900, 40, 3, "pets:1"}, true, "coins fell: the price"},
        {{2000, 39, 3, "pets:1"}, true, "TamberBucks fell"},
        {{2010, 30, 3, "pets:1"}, true, "one fell while the other rose"},
        {{2000, 40, 4, "pets:1"}, true, "a notice: the refusal"},
        {{2000, 40, 3, "pets:2"}, true, "the bought thing arrived"},
    };
    for (const Case& c : cases) EXPECT_EQ(game::answered(then, c.now), c.answered) << c.why;
}

// Money that comes while the send waits does not hide the price paid after it.
TEST(Pending, ThePricePaidAfterMoneyCameIsStillAFall) {
    game::Pending p;
    // With the channel stopped, the send waits in its queue.
    game::hold(p, net::rtSend(R"({"t":"ping"})"), Mark{2000, 40, 3, ""});
    EXPECT_TRUE(game::held(p, Mark{2010, 40, 3, ""})) << "a rise answers nothing";
    EXPECT_FALSE(game::held(p, Mark{2005, 40, 3, ""})) << "the price, paid from 2,010";
    net::rtStop();
    game::forgetHeld();
}

struct PendingChannel : ::testing::Test {
    void SetUp() override {
        state.toasts.clear();
        state.coins = 2000;
        state.tb = 40;
    }
    void TearDown() override { state.toasts.clear(); }
};

bool toldMaybeLost() {
    for (const game::Toast& t : state.toasts)
        if (t.text == game::kMaybeLost) return true;
    return false;
}

// Through the town: a send the server took waits for its answer however long; one refused lets
// go without a word; one whose fate is unknown (a 502 that a front sent after passing the batch
// on) tells the citizen at once that it may not have reached the town, once, and lets go.
TEST_F(PendingChannel, AFateDecidesWhetherTheCitizenIsTold) {
    testing_town::Town town;
    const testing_town::Channel channel(town, "pending");
    struct Case {
        const char* fault;
        bool held, told;
    } cases[] = {
        {nullptr, true, false},
        {R"({"path":"/rt/send","status":400})", false, false},
        {R"({"path":"/rt/send","status":502,"after":true})", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault ? c.fault : "no fault");
        state.toasts.clear();
        game::forgetHeld();
        town.control("faults/clear");
        if (c.fault) town.control("fault", c.fault);
        game::Pending p;
        game::hold(p, net::rtSend(R"({"t":"ping"})"), game::walletMark());
        ASSERT_TRUE(testing_town::pumpUntil([&] { return net::rtFate(p.ticket) != net::Fate::Pending; }));
        game::watchHeld();  // every frame, with the sheet closed and nobody asking
        EXPECT_EQ(toldMaybeLost(), c.told) << "told at once";
        state.toasts.clear();
        state.coins += 10;  // money arriving meanwhile is no answer
        EXPECT_EQ(game::held(p, game::walletMark()), c.held);
        game::watchHeld();
        EXPECT_FALSE(toldMaybeLost()) << "told once";
        EXPECT_EQ(game::holdsWatched(), c.held);
    }
    game::forgetHeld();
    EXPECT_FALSE(game::holdsWatched());
    town.control("faults/clear");
}

}  // namespace
