// Tickets and prizes: the counter's grid, short, affordable and taken cards, the ticket chip's
// rule and Benny opening the counter.
#include <gtest/gtest.h>

#include "data/catalogue.h"
#include "data/registry.h"
#include "game/arcade/prizes.h"
#include "game/homes/decor.h"
#include "game/state.h"
#include "game/talk/talk.h"
#include "game/town/walk.h"
#include "interface/kit.h"
#include "interface/panels.h"
#include "network/net.h"
#include "support/spending.h"
#include "world/person.h"

namespace {

namespace arcade = game::arcade;
using game::state;

TEST(ArcadePrizes, GridColumnsFollowTheWidth) {
    struct Case { float width; int columns; float card; };
    for (const Case& c : {Case{316, 2, 154}, Case{157, 1, 157}, Case{10, 1, 10}, Case{640, 4, 154}}) {
        const arcade::PrizeGrid g = arcade::prizeGrid(c.width, 1);
        EXPECT_EQ(g.columns, c.columns) << c.width;
        EXPECT_FLOAT_EQ(g.cardWidth, c.card) << c.width;
    }
}

TEST(ArcadePrizes, ShortAffordableAndTakenCards) {
    state.tickets = 5;
    state.owned = {"cap_red"};
    game::decor::setCatalogue("{}");  // no furniture, whatever an earlier test loaded
    const auto card = [](const char* text) { return arcade::prizeCard(json::parse(text)); };
    EXPECT_FALSE(card(R"({"kind":"furniture","item":"lamp","tickets":5})").shortOf);
    const arcade::PrizeCard six = card(R"({"kind":"furniture","item":"lamp","tickets":6})");
    EXPECT_TRUE(six.shortOf);
    EXPECT_FALSE(six.taken);  // furniture is never taken
    EXPECT_EQ(six.name, "lamp");  // not in the catalogue: its raw id
    EXPECT_TRUE(card(R"({"kind":"clothes","item":"no_such_item","tickets":1})").empty);
    EXPECT_EQ(card(R"({"kind":"furniture","item":"lamp","tickets":1e300})").price, INT32_MAX);
    state.owned.clear();
    state.tickets = 0;
}

TEST(ArcadePrizes, OwnedClothesShowTaken) {
    ASSERT_TRUE(data::loadLooks(R"({"items":[{"id":"cap_red","slot":"hat","name":"Red cap"}]})", "null"));
    const json::Value prize = json::parse(R"({"kind":"clothes","item":"cap_red","tickets":1})");
    state.owned = {"cap_red"};
    EXPECT_TRUE(arcade::prizeCard(prize).taken);
    EXPECT_EQ(arcade::prizeCard(prize).name, "Red cap");
    state.owned.clear();
    EXPECT_FALSE(arcade::prizeCard(prize).taken);
    data::loadLooks(R"({"items":[]})", "null");
}

// A prize's Take waits for its own answer, the tickets fewer (or a notice), however long the long
// poll takes and through the counter's close and reopening; tickets won meanwhile, money and a
// wallet as it was are not its answer.
TEST(ArcadePrizes, TakeWaitsForItsOwnAnswer) {
    kit::Kit k;
    state.screenW = 800;
    state.screenH = 600;
    data::gameDoc = json::parse(R"({"arcade":{"take":"Take","tickets":"tickets"}})");
    data::store("arcade", R"({"prizes":[{"id":"lamp","kind":"furniture","item":"lamp",
        "tickets":2}]})");
    game::decor::setCatalogue("{}");
    state.tickets = 10;
    game::townSentCapture = nullptr;  // through the real channel's queue, which holds them
    net::rtStop();
    arcade::openPrizes();
    testing_spending::expectWaitsForItsAnswer(
        {.tap = [&] { return k.tapSheetText("Take"); },
         .own = [] { arcade::setTickets(state.tickets - 2); },  // "tickets": the price paid
         .foreign = [] { arcade::setTickets(state.tickets + 5); },  // a game's tickets won
         .reopen =
             [] {
                 game::closeSheet();
                 arcade::openPrizes();
             },
         .price = std::nullopt});  // paid in tickets: the wallet is no answer
    EXPECT_TRUE(arcade::prizesHeld());
    arcade::forgetPrizes();
    EXPECT_FALSE(arcade::prizesHeld()) << "sign-out drops the wait";
    game::closeSheet();
    net::rtStop();
    state.tickets = 0;
    data::store("arcade", "null");
    data::gameDoc = json::Value();
}

// Benny greets the first time only; the counter opens after his lines, and at once afterwards.
TEST(ArcadePrizes, BennyGreetsOnceThenOpensTheCounter) {
    data::gameDoc = json::parse(R"({"people":{"benny":{"hello":["Tickets for prizes!"]}}})");
    world::Person benny;
    benny.id = -40;
    benny.npc = true;
    benny.npcId = "benny";
    state.npcs.push_back(benny);
    arcade::benny();
    EXPECT_TRUE(game::talking());
    EXPECT_FALSE(game::isSheetOpen("arcade-prizes"));
    game::resetTalk();
    arcade::benny();
    EXPECT_FALSE(game::talking());
    EXPECT_TRUE(game::isSheetOpen("arcade-prizes"));
    game::closeSheet();
    state.npcs.clear();
    data::gameDoc = json::Value();
}

TEST(ArcadePrizes, AClothesPrizeIsWornInItsSlotOnThePlayersLook) {
    data::Look look;
    look.outfit[3] = "hat-old";
    data::Item cap;
    cap.id = "cap_red";
    cap.slot = "hat";
    const data::Look worn = arcade::prizeLook(look, cap);
    EXPECT_EQ(worn.outfit[3], "cap_red");
    EXPECT_EQ(worn.outfit[0], look.outfit[0]);  // the rest of the look is kept
    cap.slot = "cape";  // an unknown slot wears nothing new
    EXPECT_EQ(arcade::prizeLook(look, cap).outfit, look.outfit);
}

TEST(ArcadePrizes, TheChipShowsInTheHallAndAtHomeWithTickets) {
    EXPECT_TRUE(arcade::ticketChipShown("arcade", false, 0));
    EXPECT_FALSE(arcade::ticketChipShown("home", true, 0));
    EXPECT_TRUE(arcade::ticketChipShown("home", true, 1));
    EXPECT_FALSE(arcade::ticketChipShown("central", false, 9));
}

}  // namespace
