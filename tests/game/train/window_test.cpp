// The ticket window's buy button: its price label in thousands and when it is enabled.
#include <gtest/gtest.h>

#include "data/catalogue.h"
#include "data/registry.h"
#include "game/homes/homes.h"
#include "game/state.h"
#include "game/town/walk.h"
#include "game/train/train.h"
#include "interface/kit.h"
#include "network/net.h"
#include "support/spending.h"

namespace {

using game::train::buyButton;

struct TrainWindow : ::testing::Test {
    void SetUp() override {
        data::store("train", R"({"home":"tamber","ticket":{"price":1500,"most":2}})");
        data::gameDoc = json::parse(R"({"train":{"buy":"Buy a ticket, {price} coins"}})");
    }
    void TearDown() override {
        data::store("train", "null");
        data::gameDoc = json::Value();
    }
};

TEST_F(TrainWindow, TheBuyButtonNeedsTheCoinsAndRoomForATicket) {
    struct Case {
        int32_t coins, held;
        bool enabled;
    };
    for (const Case& c : {Case{1500, 0, true}, Case{1499, 0, false}, Case{5000, 1, true},
                          Case{5000, 2, false}, Case{5000, 3, false}, Case{0, 0, false}}) {
        const game::train::BuyButton b = buyButton(c.coins, c.held);
        EXPECT_EQ(b.enabled, c.enabled) << c.coins << " coins, " << c.held << " held";
        EXPECT_EQ(b.label, "Buy a ticket, 1,500 coins");
    }
    // Without "most" one ticket at a time; without a price it costs nothing.
    data::store("train", R"({"home":"tamber","ticket":{}})");
    EXPECT_TRUE(buyButton(0, 0).enabled);
    EXPECT_FALSE(buyButton(0, 1).enabled);
    EXPECT_EQ(buyButton(0, 0).label, "Buy a ticket, 0 coins");
}

// Buy waits for its ticket's own answer, the tickets held more (or the balances lower, or a
// notice), however long the long poll takes and through the window's close and reopening; a
// rise of money or a ticket used up on a ride is not its answer, and the ticket bought after the
// ride counts from there.
TEST_F(TrainWindow, BuyWaitsForItsOwnAnswer) {
    data::store("train", R"({"home":"tamber","ticket":{"price":1500,"most":5}})");
    kit::Kit k;
    game::state.screenW = 800;
    game::state.screenH = 600;
    game::state.coins = 5000;
    const auto tickets = [](int n) {
        game::homes::onInventory(
            json::parse(R"({"materials":{"railticket":)" + std::to_string(n) + "}}"));
    };
    tickets(1);
    game::townSentCapture = nullptr;  // through the real channel's queue, which holds them
    net::rtStop();
    game::train::window();
    testing_spending::expectWaitsForItsAnswer(
        {.tap = [&] { return k.tapSheetText("Buy a ticket, 1,500 coins"); },
         .own = [&] { tickets(1); },      // bought after the ride: one more than then
         .foreign = [&] { tickets(0); },  // a ride used one
         .reopen =
             [] {
                 game::closeSheet();
                 game::train::window();
             },
         .price = game::Price{1500}});
    EXPECT_TRUE(game::train::holdsCitizen());
    game::train::forget();
    EXPECT_FALSE(game::train::holdsCitizen()) << "sign-out drops the wait";
    game::closeSheet();
    net::rtStop();
    game::homes::onInventory(json::Value());
    game::state.coins = 0;
}

}  // namespace
