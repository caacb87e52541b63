// The bank's record and wording: the fee rule with its rounding and limits, amounts in words,
// the fee rates line, a statement entry's age, title and subtitle, the record replaced whole and
// forgotten at sign-out, and the officers' lines.
#include <cmath>
#include <limits>
#include <set>

#include "bank_fixture.h"
#include "game/core/helpers.h"
#include "game/fake_server.h"
#include "game/signin/signin.h"
#include "data/json_write.h"
#include "game/talk/talk.h"
#include "network/net.h"

namespace {

using bank_test::BankTest;
using game::state;
namespace bank = game::bank;

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST_F(BankTest, FeeRoundsUpTheExactProductAndKeepsTheMinimum) {
    struct Case {
        const char* doc;  // the "bank" document
        int64_t amount;
        double rate;
        int64_t fee;
    } cases[] = {
        {"{}", 1, 0.02, 1},   {"{}", 50, 0.02, 1},    {"{}", 51, 0.02, 2},
        {"{}", 100, 0.02, 2}, {"{}", 1000, 0.02, 20},
        {"{}", 0, 0.02, 0},   {"{}", -5, 0.02, 0},     // nothing sent costs nothing
        {"{}", 100, 0, 1},                             // rate 0: the minimum
        {R"({"minFee":5})", 100, 0.02, 5},
        {R"({"minFee":5.9})", 1, 0, 5},                // truncated
        {R"({"minFee":"9"})", 1, 0, 1},                // not a number: 1
        // 100 x 0.07 is 7.000000000000001 in doubles, as on the server: 8, not 7.
        {"{}", 100, 0.07, 8},  {"{}", 300, 0.07, 22},
        {"{}", 100, kNaN, 1},  {"{}", 100, kInf, 1},   // a rate that is not finite counts 0
        {"{}", kMax, 2.0, kMax},                       // the product saturates
        {"{}", 100, -0.5, 1},
    };
    for (const Case& c : cases) {
        data::store("bank", c.doc);
        EXPECT_EQ(bank::fee(c.amount, c.rate), c.fee) << c.doc << " " << c.amount << " " << c.rate;
    }
}

TEST_F(BankTest, MoneyWordsJoinBothCurrenciesOnlyWhenBothAreThere) {
    EXPECT_EQ(bank::moneyWords(0, 0), "0");
    EXPECT_EQ(bank::moneyWords(1234, 0), "1,234 coins");
    EXPECT_EQ(bank::moneyWords(0, 7), "7 TB");
    EXPECT_EQ(bank::moneyWords(5, 7), "5 coins and 7 TB");
    EXPECT_EQ(bank::moneyWords(-1500, 0), "-1,500 coins");
    data::gameDoc = json::parse(R"({"bank":{"coinsWord":"{n}c","tbWord":"{n}t","and":"+"}})");
    EXPECT_EQ(bank::moneyWords(5, 7), "5c+7t") << "no space added around the joining text";
}

TEST_F(BankTest, RatesLineRoundsHalvesAwayFromZero) {
    struct Case {
        const char* fees;
        const char* line;
    } cases[] = {
        {R"({"coins":0.02,"tb":0.05})", "Fees: 2% coins, 5% TB"},
        {R"({"coins":0.025,"tb":0.145})", "Fees: 3% coins, 14% TB"},  // 14.499999999999998
        {R"({"coins":true,"tb":"0.5"})", "Fees: 100% coins, 0% TB"},  // a bool counts 1
        {R"({"coins":1e300,"tb":-1e300})",
         "Fees: 9223372036854775807% coins, -9223372036854775808% TB"},
        {"null", "Fees: 0% coins, 0% TB"},
    };
    for (const Case& c : cases) {
        bank(std::string(R"({"t":"bank","fees":)") + c.fees + "}");
        EXPECT_EQ(bank::feeRates(), c.line) << c.fees;
    }
    EXPECT_EQ(bank::ratePercent(kNaN), 0);
    EXPECT_EQ(bank::ratePercent(-kInf), 0);
}

TEST_F(BankTest, AgeInMinutesHoursAndThenTheTownsDate) {
    const double now = 1.7e12;
    struct Case {
        double secondsAgo;
        const char* text;
    } cases[] = {
        {0, "just now"},      {59, "just now"},      {-3600, "just now"},  // the future too
        {59.5, "1 min ago"},  {60, "1 min ago"},     {89, "1 min ago"},
        {90, "2 min ago"},    {3599, "60 min ago"},  {3600, "1 h ago"},
        {86399, "24 h ago"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bank::agoFrom(now, now - c.secondsAgo * 1000), c.text) << c.secondsAgo;
    // A day or more: the date of "at" on the town's calendar (UTC-6 puts it a day earlier).
    state.sky.offset = -360;
    EXPECT_EQ(bank::agoFrom(86400000.0 * 3, 3600000.0), "Dec 31, 1969");
    EXPECT_EQ(bank::agoFrom(now, now - 86400000.0), sky::dateText(state.sky, now - 86400000.0));
    // Broken clocks show a date rather than fail.
    EXPECT_FALSE(bank::agoFrom(now, -kInf).empty());
    EXPECT_FALSE(bank::agoFrom(now, kNaN).empty());
}

TEST_F(BankTest, StatementTitlesAndSubtitles) {
    const double now = net::serverNow();
    const std::string dot = " \u00b7 ";
    struct Case {
        const char* entry;
        const char* title;
        std::string subtitle;  // before the age
    } cases[] = {
        {R"({"kind":"in","coins":100})", "Deposit", "+100 coins my account"},
        {R"({"kind":"sent","coins":100,"feeCoins":2,"note":"rent","other":"Bo"})", "Sent to Bo",
         "\u2212100 coins" + dot + "fee 2 coins" + dot + "\"rent\""},
        {R"({"kind":"out","tb":5,"feeTb":1.9,"note":""})", "Withdrawal",
         "\u22125 TB my account" + dot + "fee 1 TB"},
        {R"({"kind":"sent","coins":3.7,"other":5})", "Sent to ?", "\u22123 coins"},
        // A kind without a text label shows itself; an unknown kind reads as money in.
        {R"({"kind":"gift","coins":1,"tb":2})", "gift", "+1 coins and 2 TB"},
        {R"({"kind":"bonus {other}","other":"Al","note":7})", "bonus Al", "+0"},
        {R"({"kind":4})", "", "+0"},
    };
    for (const Case& c : cases) {
        json::Value e = json::parse(c.entry);
        e.set("at", json::numberValue(now - 5000));
        EXPECT_EQ(bank::statementTitle(e), c.title) << c.entry;
        EXPECT_EQ(bank::statementSubtitle(e), c.subtitle + dot + "just now") << c.entry;
    }
}

TEST_F(BankTest, EachBankMessageReplacesTheRecordWholeAndSignOutForgetsIt) {
    bank(R"({"t":"bank","coins":5,"statement":[{"kind":"in","other":"Bo","note":"hi"}]})");
    bank(R"({"t":"bank","coins":7})");
    EXPECT_EQ(bank::whole(bank::record().get("coins")), 7);
    EXPECT_EQ(bank::record().get("statement").kind, json::KindNull) << "replaced, not merged";
    EXPECT_EQ(bank::record().get("t").str(), "bank");
    bank::forget();
    EXPECT_EQ(bank::record().kind, json::KindNull);
}

TEST_F(BankTest, SignOutForgetsTheLastCitizensBank) {
    bank(R"({"t":"bank","coins":5,"statement":[{"kind":"sent","other":"Bo","note":"rent"}]})");
    resetShell();  // a data folder of the test's own: the sign-out removes its session
    game::endSession("");
    EXPECT_EQ(bank::record().kind, json::KindNull);
}

TEST_F(BankTest, WholeAmountsTruncateAndSaturate) {
    struct Case {
        const char* value;
        int64_t whole;
    } cases[] = {{"12.9", 12}, {"-12.9", -12}, {"1e300", kMax},
                 {"-1e300", std::numeric_limits<int64_t>::min()}, {"true", 0}, {"\"5\"", 0},
                 {"null", 0}};
    for (const Case& c : cases) EXPECT_EQ(bank::whole(json::parse(c.value)), c.whole) << c.value;
}

TEST_F(BankTest, OfficersSayOneOfTheirLines) {
    world::Person lane;
    lane.id = -101;
    lane.npc = true;
    lane.npcId = "lane";
    lane.name = "Lane";
    state.npcs = {lane};
    std::set<std::string> heard;
    for (int i = 0; i < 60; ++i) {
        game::resetTalk();
        bank::officers("lane");
        ASSERT_TRUE(game::talking());
        ASSERT_EQ(game::talkState().lines.size(), 1u);
        heard.insert(game::talkState().lines.front());
    }
    EXPECT_EQ(heard, (std::set<std::string>{"One.", "Two.", "Three."}));

    // No list, or not a list: nothing happens. Lines but no such figure: no talk box either.
    for (const char* id : {"nobody", "odd", "grady"}) {
        game::resetTalk();
        bank::officers(id);
        EXPECT_FALSE(game::talking()) << id;
    }
}

}  // namespace
