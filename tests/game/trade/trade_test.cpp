// Trading: the offer text, "trade" records with and without a waiting edit, the 350 ms send,
// the ready tick echoing "v", the end without a cancel, the answer popup's 30 s, prices and
// worth, the money field.
#include <limits>

#include "game/bag/carried_fixture.h"
#include "game/core/helpers.h"
#include "game/trade/trade.h"
#include "interface/kit.h"

namespace {

namespace trade = game::trade;
using carried_test::Carried;
using game::state;

// The exact text of a cancel, compared against the captured sends.
const char* kTradeCancel = R"({"t":"tradeCancel"})";

struct Trade : Carried {
    // trade::forget runs before and after every test, so no trade record or waiting edit carries
    // over from one test to the next.
    void SetUp() override {
        Carried::SetUp();
        trade::forget();
    }
    void TearDown() override {
        trade::forget();
        Carried::TearDown();
    }
    // Builds a "trade" record for the given id with partner "Bo". mine is the player's side as
    // JSON, and extra is spliced in after it and starts with a comma, such as ,"v":9.
    static json::Value record(int id, const char* mine, const char* extra = "") {
        return json::parse(std::string(R"({"t":"trade","id":)") + std::to_string(id) +
                           R"(,"with":{"name":"Bo"},"mine":)" + mine + extra + "}");
    }
};

TEST_F(Trade, OfferTextKeepsTheServersOrderOfMembers) {
    EXPECT_EQ(trade::offerJson(),
              R"({"materials":{},"pieces":[],"clothes":[],"pets":[],"coins":0,"tb":0})");
    // Materials come out in std::map key order, so "Zed" comes before "apple", because uppercase
    // sorts before lowercase in byte order. Pieces and pets keep their insertion order, the quote
    // in "a\"b" is escaped, and coins above the int32 range print in full.
    trade::myOffer.materials = {{"wood", 3}, {"Zed", 2}, {"apple", -1}};
    trade::myOffer.pieces = {12, 11};
    trade::myOffer.pets = {-4};
    trade::myOffer.clothes = {"tee", "a\"b"};
    trade::myOffer.coins = 9000000000;
    trade::myOffer.tb = 5;
    EXPECT_EQ(trade::offerJson(),
              R"({"materials":{"Zed":2,"apple":-1,"wood":3},"pieces":[12,11],"clothes":["tee","a\"b"],)"
              R"("pets":[-4],"coins":9000000000,"tb":5})");
    EXPECT_EQ(trade::intsJson({}), "[]");
}

TEST_F(Trade, TradeRecordsAndTheWaitingEdit) {
    // Reading a record turns the non-number "x" into 0, reduces piece objects to their ids and
    // truncates 7.9 coins to 7.
    trade::onTrade(record(1, R"({"materials":{"wood":2,"paint":"x"},"pieces":[{"id":11}],"coins":7.9})"));
    ASSERT_TRUE(game::isSheetOpen("trade"));
    EXPECT_EQ(trade::myOffer.materials, (std::map<std::string, int32_t>{{"paint", 0}, {"wood", 2}}));
    EXPECT_EQ(trade::myOffer.pieces, std::vector<int32_t>{11});
    EXPECT_EQ(trade::myOffer.coins, 7);

    // An edit waits: the same trade's record updates, the player's offer stays as edited.
    trade::myOffer.materials["wood"] = 4;
    // changed() marks an edit as waiting. The next record for the same trade keeps the edited
    // offer but still takes the record's "v" and ready flags, and ticked(1) reads ready[1].
    trade::changed();
    trade::onTrade(record(1, R"({"materials":{"wood":1}})", R"(,"v":9,"ready":[0,1])"));
    EXPECT_EQ(trade::myOffer.materials["wood"], 4);
    EXPECT_EQ(trade::current.get("v").num(0), 9);
    EXPECT_TRUE(trade::ticked(1));

    // Nothing waits: the server's side replaces the offer (an amount it lowered shows lowered).
    trade::sendAt = 0;
    trade::onTrade(record(1, R"({"materials":{"wood":1}})"));
    EXPECT_EQ(trade::myOffer.materials, (std::map<std::string, int32_t>{{"wood", 1}}));
    EXPECT_TRUE(sent.empty()) << "the same trade never reopens or cancels";

    // A new trade replaces the offer even with an edit waiting and opens a fresh window; closing
    // the old trade's window does not cancel the new trade.
    trade::changed();
    trade::onTrade(record(2, R"({"coins":3})"));
    EXPECT_EQ(trade::myOffer.materials.size(), 0u);
    EXPECT_EQ(trade::myOffer.coins, 3);
    EXPECT_TRUE(game::isSheetOpen("trade"));
    EXPECT_TRUE(sent.empty());
    // Closing the new trade's window sends one cancel, for trade 2. Replacing trade 1 sent none.
    game::closeSheet();
    EXPECT_EQ(sent, std::vector<std::string>{kTradeCancel});
}

TEST_F(Trade, OfferGoesOut350MsAfterTheLastChange) {
    trade::onTrade(record(1, "{}"));
    trade::myOffer.materials["wood"] = 3;
    trade::changed();
    // With changes at now and now + 200, the send is due at now + 550. At now + 549 nothing goes
    // out, and at now + 550 exactly one offer goes out.
    state.now += 200;
    trade::myOffer.materials["wood"] = 4;
    trade::changed();  // a burst of taps: one message 350 ms after the last
    state.now += 349;
    trade::sendPending();
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(trade::readyEnabled()) << "ready waits for the offer to be out";
    state.now += 1;
    trade::sendPending();
    // A second sendPending in the same instant sends nothing more, because sendAt is reset to 0
    // after the send.
    trade::sendPending();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], R"({"t":"tradeOffer","offer":{"materials":{"wood":4},"pieces":[],"clothes":[],)"
                       R"("pets":[],"coins":0,"tb":0}})");
    EXPECT_EQ(trade::sendAt, 0);
    EXPECT_TRUE(trade::readyEnabled());
}

TEST_F(Trade, ReadyEchoesVersionAndTogglesTheTick) {
    struct Case {
        const char* extra;
        const char* text;
    } cases[] = {
        {"", R"({"v":null,"t":"tradeReady","ready":true})"},
        {R"(,"v":2,"ready":[1,0])", R"({"v":2,"t":"tradeReady","ready":false})"},
        {R"(,"v":"a7","ready":[false,true])", R"({"v":"a7","t":"tradeReady","ready":true})"},
        {R"(,"v":[1,{"x":0}],"ready":[true,0])", R"({"v":[1,{"x":0}],"t":"tradeReady","ready":false})"},
    };
    // tapReady echoes the record's "v", or null when it is absent, first in the message. It sends
    // the opposite of ready[0]: [1,0] gives false, [false,true] gives true, and no ready array
    // gives true.
    for (const Case& c : cases) {
        trade::current = record(1, "{}", c.extra);
        sent.clear();
        trade::tapReady();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0], c.text) << c.extra;
    }
    trade::current = record(1, "{}", R"(,"theirs":{"tb":1})");
    // readyEnabled needs at least one side to be non-empty. A "materials" that is not an object
    // and 0.5 coins both count as empty, just as isEmpty treats 0.7 coins.
    EXPECT_TRUE(trade::readyEnabled()) << "a side of tb alone is not empty";
    trade::current = record(1, "{}", R"(,"theirs":{"materials":5,"coins":0.5})");
    EXPECT_FALSE(trade::readyEnabled()) << "both sides empty";
}

TEST_F(Trade, EndingClosesTheWindowWithoutCancelling) {
    trade::onTrade(record(1, "{}"));
    // A "tradeDone" closes the window, sets the current record to null and shows a toast naming
    // the partner.
    trade::onDone(json::parse(R"({"t":"tradeDone","with":"Bo"})"));
    EXPECT_FALSE(game::isSheetOpen("trade"));
    EXPECT_EQ(trade::current.kind, json::KindNull);
    EXPECT_EQ(lastToast(), "Traded with Bo");
    trade::onTrade(record(2, "{}"));
    // A "tradeClosed" closes the window without sending a cancel.
    trade::onClosed(json::parse(R"({"t":"tradeClosed"})"));
    EXPECT_FALSE(game::isSheetOpen("trade"));
    EXPECT_TRUE(sent.empty());

    // Closed by the player, or by opening another panel: the close callback cancels.
    trade::onTrade(record(3, "{}"));
    // Closing the window runs its close callback, which sends one cancel. The record stays until
    // the server ends the trade.
    game::closeSheet();
    EXPECT_EQ(sent, std::vector<std::string>{kTradeCancel});
    EXPECT_NE(trade::current.kind, json::KindNull) << "the trade ends only when the server says";
}

TEST_F(Trade, PlaceEntryCancelsAndRequestsWaitDuringATrade) {
    trade::onTrade(record(1, "{}"));
    // A request that arrives during an open trade opens no popup and sends nothing.
    trade::onAsked(json::parse(R"({"t":"tradeAsked","from":{"id":9,"name":"Al"}})"));
    EXPECT_TRUE(game::isSheetOpen("trade")) << "no popup over an open trade";
    EXPECT_TRUE(sent.empty());
    // Entering a place sends a cancel for the open trade.
    trade::enter();
    EXPECT_EQ(sent, std::vector<std::string>{kTradeCancel});
    // The place entry dropped the window; the record stays until a "tradeClosed" that may never
    // come, and must not swallow the next request.
    state.panelClose = nullptr;
    game::closeSheet();
    trade::onAsked(json::parse(R"({"t":"tradeAsked","from":{"id":9,"name":"Al"}})"));
    // The new request now opens its popup. Closing it sends nothing, so the single cancel stays
    // the only send.
    EXPECT_TRUE(game::isSheetOpen("tradeAsk"));
    game::closeSheet();
    EXPECT_EQ(sent, std::vector<std::string>{kTradeCancel});
    trade::forget();
    sent.clear();
    // After forget() there is no record left, so entering a place has nothing to cancel.
    trade::enter();
    EXPECT_TRUE(sent.empty()) << "nothing to cancel after sign-out";
}

TEST_F(Trade, CoinsTakenOutStayOut) {
    kit::Kit k;
    state.screenW = 800;
    state.screenH = 600;
    trade::onTrade(record(1, R"({"coins":12})"));
    trade::tabIndex = 4;  // money: its field reads the offer's coins
    // Averages the positions of every vertex drawn with that one colour value. It returns (−1, −1)
    // when there is none, which the checks below read as no tile.
    const auto coinTile = [&](ImDrawList* dl) {
        float x = 0, y = 0;
        int n = 0;
        for (int i = 0; i < dl->VtxBuffer.Size; ++i)
            if (dl->VtxBuffer[i].col == 0xff41b3e3u) {
                x += dl->VtxBuffer[i].pos.x, y += dl->VtxBuffer[i].pos.y;
                ++n;
            }
        return n == 0 ? ImVec2(-1, -1) : ImVec2(x / float(n), y / float(n));
    };
    // A pointer at (−100, −100) draws a frame without touching anything, which is how the tile's
    // position is found.
    const ImVec2 coin = coinTile(k.sheetFrame(-100, -100, false));
    ASSERT_GT(coin.x, 0) << "the player's side shows the coins";
    // A press then a release over the tile's centre taps it, which sets the offer's coins to 0.
    k.sheetFrame(coin.x, coin.y, true);
    k.sheetFrame(coin.x, coin.y, false);
    EXPECT_EQ(trade::myOffer.coins, 0);
    EXPECT_LT(coinTile(k.sheetFrame(-100, -100, false)).x, 0) << "the tile is gone";
    EXPECT_EQ(trade::myOffer.coins, 0) << "the money tab does not read the old amount back";
    // After 350 ms the next frame sends the offer, and it carries coins 0.
    state.now += 350;
    k.sheetFrame(-100, -100, false);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find(R"("coins":0,)"), std::string::npos) << sent[0];
    EXPECT_NE(sent[0].find(R"("t":"tradeOffer")"), std::string::npos) << sent[0];
}

TEST_F(Trade, AnswerPopupLapsesAfter30Seconds) {
    kit::Kit k;
    trade::onAsked(json::parse(R"({"t":"tradeAsked","from":{"id":9,"name":"Al"}})"));
    ASSERT_TRUE(game::isSheetOpen("tradeAsk"));
    // At exactly 30000 ms the popup is still open. One more millisecond closes it on the next
    // drawSheet, and no answer is sent.
    state.now += 30000;
    game::drawSheet(k.frame(-1e9f, -1e9f, false), 1.0f / 60);
    EXPECT_TRUE(game::isSheetOpen("tradeAsk"));
    state.now += 1;
    game::drawSheet(k.frame(-1e9f, -1e9f, false), 1.0f / 60);
    EXPECT_FALSE(game::isSheetOpen("tradeAsk"));
    EXPECT_TRUE(sent.empty()) << "no answer is sent";
}

TEST_F(Trade, PricesAndWorth) {
    // Unit prices come from a lookup: a name with no price, such as "good:zzz" or "nails", gives
    // 0.
    EXPECT_EQ(trade::unitPrice("wood"), 4);
    EXPECT_EQ(trade::unitPrice("good:radio1"), 30);
    EXPECT_EQ(trade::unitPrice("good:zzz"), 0);
    EXPECT_EQ(trade::unitPrice("nails"), 0);
    struct Piece {
        const char* item;
        const char* finish;
        int64_t coins, tb;
    } pieces[] = {
        {"chair", "", 50, 1},   // "price" wins over "recipe"
        {"stool", "red", 34, 0},  // 1 wood, 1 + 2 paint
        {"stool", "bare", 14, 0},
        {"crate", "", 0, 0},      // a "price" that is no object
        {"ghost", "", 0, 0},
    };
    for (const Piece& p : pieces) {
        const trade::Price got = trade::piecePrice(p.item, p.finish);
        EXPECT_EQ(got.coins, p.coins) << p.item << " " << p.finish;
        EXPECT_EQ(got.tb, p.tb) << p.item;
    }
    // 2 coins plus 3 wood at 4 coins each gives 2 + 12 = 14 coins.
    const trade::Price w = trade::worth(json::parse(R"({"coins":2,"materials":{"wood":3}})"));
    EXPECT_EQ(w.coins, 14);
    EXPECT_EQ(w.tb, 0);
    const trade::Price all = trade::worth(json::parse(
        R"({"tb":1,"pieces":[{"item":"chair"}],"clothes":["tee","ghost",5,"scarf"]})"));
    EXPECT_EQ(all.coins, 90);
    EXPECT_EQ(all.tb, 5);
    // Huge counts and amounts saturate instead of wrapping.
    const int64_t max = std::numeric_limits<int64_t>::max();
    // Sums clamp to the int64 range: 1e300 wood, or 9e18 coins plus 4e18 worth of wood, gives the
    // maximum, and the negative amounts give the minimum.
    EXPECT_EQ(trade::worth(json::parse(R"({"materials":{"wood":1e300}})")).coins, max);
    EXPECT_EQ(trade::worth(json::parse(R"({"coins":9e18,"materials":{"wood":1e18}})")).coins, max);
    EXPECT_EQ(trade::worth(json::parse(R"({"coins":-9e18,"materials":{"wood":-1e18}})")).coins,
              std::numeric_limits<int64_t>::min());
    struct Text {
        trade::Price p;
        const char* text;
    } texts[] = {{{1200, 0}, "1,200 coins"}, {{0, 5}, "0 coins + 5 TB"}, {{0, 0}, "0 coins"},
                 {{-5, -1000}, "-5 coins + -1,000 TB"}};
    // Thousands get commas, and a " + n TB" part appears only when tb is not zero, including
    // negative values.
    for (const Text& t : texts) EXPECT_EQ(trade::priceText(t.p), t.text);
}

TEST_F(Trade, MoneyFieldReadsDigitsHeldAtTheBalance) {
    struct Case {
        const char* typed;
        int64_t amount;
    } cases[] = {{"1a2", 12}, {"99999", 500}, {"", 0}, {"-40", 40}, {"500", 500}, {"0007", 7},
                 {"999999999", 500}};
    // Keeps only the digits ("1a2" gives 12, "-40" gives 40), drops leading zeros, treats empty
    // text as 0 and caps the result at the balance of 500.
    for (const Case& c : cases) EXPECT_EQ(trade::moneyAmount(c.typed, 500), c.amount) << c.typed;
}

TEST_F(Trade, MySideAndEverything) {
    trade::myOffer.pieces = {12, 99};
    // putEverything offers the whole carried stock and schedules a send kSendDelayMs from now.
    trade::putEverything();
    const json::Value side = trade::mySide();
    EXPECT_EQ(game::toText(side.get("materials")), R"({"paint":1,"wood":5})");
    // Piece 99 is not in the inventory, so the side shows only piece 12.
    ASSERT_EQ(side.get("pieces").size(), 1u) << "an offered id the inventory lacks shows nothing";
    EXPECT_EQ(side.get("pieces").at(0).get("item").str(), "crate");
    EXPECT_EQ(trade::sendAt, state.now + trade::kSendDelayMs);
    struct Case {
        const char* side;
        bool empty;
    } cases[] = {{"{}", true}, {R"({"tb":1})", false}, {R"({"materials":5,"pieces":{}})", true},
                 {R"({"clothes":[""]})", false}, {R"({"coins":0.7})", true}, {"7", true}};
    // Non-object sides such as 7, non-container members, and fractional coins below 1 count as
    // empty. A clothes entry of "" still counts as something offered.
    for (const Case& c : cases) EXPECT_EQ(trade::isEmpty(json::parse(c.side)), c.empty) << c.side;
    json::Value v = json::parse("3");
    // push onto a value that is not an array replaces it with a new array holding the pushed item,
    // so 3 becomes [1].
    trade::push(v, json::parse("1"));
    EXPECT_EQ(game::toText(v), "[1]");
}

}  // namespace
