#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

#include "data/catalogue.h"
#include "game/core/helpers.h"
#include "game/core/toasts.h"
#include "game/signin/signin.h"
#include "game/state.h"

namespace {

TEST(ShellHelpers, DottedKeysReadTheGameText) {
    data::gameDoc = json::parse(R"({"a":{"b":"text","n":3,"":{"x":"empty"}},"l":["x",2]})");
    EXPECT_EQ(game::text("a.b"), "text");
    EXPECT_EQ(game::text("a.n"), "");           // a number is not a text
    EXPECT_EQ(game::text("a..x"), "empty");     // two dots look up the empty name
    EXPECT_EQ(game::text("a.b.c"), "");         // past a text stays null
    EXPECT_EQ(game::texts("l"), (std::vector<std::string>{"x", ""}));
    EXPECT_TRUE(game::texts("a").empty());
}

TEST(ShellHelpers, FillReplacesInOnePassAndNeverRescansAValue) {
    const game::TextMap values{{"a", "{b}"}, {"b", "B"}, {"name", "Ann"}};
    EXPECT_EQ(game::fill("{name} and {name}", values), "Ann and Ann");
    EXPECT_EQ(game::fill("{a}", values), "{b}");  // an inserted value shows as it stands
    EXPECT_EQ(game::fill("{b}{a}", {{"a", "{a}"}}), "{b}{a}");
    EXPECT_EQ(game::fill("{missing}", values), "{missing}");
    EXPECT_EQ(game::fill("{{name}} {name", values), "{Ann} {name");
    // A typed business name holding another key's placeholder, whatever the key order.
    EXPECT_EQ(game::fill("{business} on {lot}", {{"business", "My {lot}"}, {"lot", "river row"}}),
              "My {lot} on river row");
}

TEST(ShellHelpers, NumbersTimesAndJsonText) {
    const std::pair<double, const char*> durations[] = {
        {61000, "1:01"}, {1, "0:01"}, {-5, "0:00"}, {59001, "1:00"}, {0, "0:00"}};
    for (const auto& [ms, text] : durations) EXPECT_EQ(game::minSec(ms), text) << ms;
    EXPECT_EQ(game::toText(json::parse(R"({"a":[1,2.5,true,null],"b":"q\"\n","a":{}})")),
              R"({"a":[1,2.5,true,null],"b":"q\"\n","a":{}})");
    std::string m;
    EXPECT_EQ(game::appendBool(game::appendBool(m, "x", true), "y", false), R"("x":true,"y":false)");
}

// Server and console numbers become integers without undefined behaviour, whatever they hold.
TEST(ShellHelpers, NumbersBecomeIntegersSaturated) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<double, int64_t> whole[] = {
        {2.7, 2}, {-2.7, -2}, {1e300, INT64_MAX}, {-1e300, INT64_MIN}, {inf, INT64_MAX},
        {-inf, INT64_MIN}, {std::nan(""), 0}, {9.2233720368547758e18, INT64_MAX}};
    for (const auto& [x, n] : whole) EXPECT_EQ(game::wholeNumber(x), n) << x;

    const std::pair<const char*, int32_t> typed[] = {
        {"12", 12}, {"-5", -5}, {"+7", 7}, {"12abc", 12}, {"abc", 0}, {"", 0}, {"-", 0},
        {"2147483647", INT32_MAX}, {"2147483648", INT32_MAX}, {"-2147483649", INT32_MIN},
        {"99999999999999999999999999", INT32_MAX}, {"-99999999999999999999999999", INT32_MIN}};
    for (const auto& [word, n] : typed) EXPECT_EQ(game::typedNumber(word), n) << word;

    // A countdown of any length still prints.
    EXPECT_EQ(game::minSec(inf), "153722867280912930:07");
    EXPECT_EQ(game::minSec(1e300), "153722867280912930:07");
    EXPECT_EQ(game::minSec(std::nan("")), "0:00");
}

TEST(ShellHelpers, TourStagesCompareByPosition) {
    struct Case { const char* mine; const char* asked; bool reached; };
    const Case cases[] = {{"create", "create", true}, {"done", "create", true},
                          {"post", "home", false},    {"home", "post", true},
                          {"done", "typo", false},    {"typo", "done", true},
                          {"typo", "other", true}};
    for (const auto& c : cases) {
        game::state.tourStage = c.mine;
        EXPECT_EQ(game::reached(c.asked), c.reached) << c.mine << " / " << c.asked;
    }
    game::state.tourStage = "create";
}

TEST(ShellHelpers, WalletHistoryStartsAtTheSecondLook) {
    auto& s = game::state;
    game::walletChanges().clear();
    game::forgetWallet();
    s.walletKnown = true;
    s.coins = 100;
    s.tb = 0;  // the other balances as a fresh state has them, whatever an earlier test left
    s.bankCoins = 0;
    s.bankTb = 0;
    game::noteWallet();  // opening balances: snapshot only
    game::noteWallet();  // the same balances again: nothing
    EXPECT_TRUE(game::walletChanges().empty());
    s.coins = 1300;
    s.bankTb = -2;
    game::noteWallet();
    ASSERT_EQ(game::walletChanges().size(), 2u);
    EXPECT_EQ(game::walletChanges()[0].text, "+1,200");
    EXPECT_EQ(game::walletChanges()[1].text, "\u22122");
    EXPECT_EQ(game::walletChanges()[1].which, 3);
    // Bank balances at the far ends of the range: the change saturates, never overflows.
    game::walletChanges().clear();
    s.bankCoins = std::numeric_limits<int64_t>::min();
    game::noteWallet();
    s.bankCoins = std::numeric_limits<int64_t>::max();
    game::noteWallet();
    ASSERT_EQ(game::walletChanges().size(), 2u);
    EXPECT_EQ(game::walletChanges()[0].text, "\u22129,223,372,036,854,775,808");
    EXPECT_EQ(game::walletChanges()[1].text, "+9,223,372,036,854,775,807");
    s.coins = 0;
    s.bankTb = 0;
    s.bankCoins = 0;
    s.walletKnown = false;
}

TEST(Toasts, AtMostThreeAndEachFadesOnItsOwnClock) {
    auto& s = game::state;
    s.toasts.clear();
    s.now = 1000;
    game::toast("long", 0, 9000);
    game::toast("a", 0, 3200);
    game::toast("b", 1, 3200);
    game::toast("c", 0, 3200);
    ASSERT_EQ(s.toasts.size(), 3u);
    EXPECT_EQ(s.toasts.front().text, "a");
    EXPECT_EQ(s.toasts.back().until, 4200);
    EXPECT_FLOAT_EQ(game::toastAlpha(1075, 1000, 4200), 0.5f);
    EXPECT_FLOAT_EQ(game::toastAlpha(1150, 1000, 4200), 1.0f);
    EXPECT_FLOAT_EQ(game::toastAlpha(3950, 1000, 4200), 1.0f);
    EXPECT_FLOAT_EQ(game::toastAlpha(4075, 1000, 4200), 0.5f);
    s.toasts.clear();
}

// A refusal repeated while it shows (Send tapped again and again) keeps one toast up for the
// latest time rather than stacking copies over what the citizen is looking at; another text or
// kind, or the same once it has gone, is a toast of its own, and staff notices always stack.
TEST(Toasts, TheSameToastAgainKeepsItUpRatherThanStackingACopy) {
    auto& s = game::state;
    s.toasts.clear();
    s.now = 1000;
    game::toast("No.", 0, 3200);
    s.now = 2000;
    game::toast("No.", 0, 3200);
    game::toast("No.", 0, 1000);  // a shorter time does not cut the one showing
    ASSERT_EQ(s.toasts.size(), 1u);
    EXPECT_EQ(s.toasts.back().start, 1000);  // not faded in again
    EXPECT_EQ(s.toasts.back().until, 5200);

    game::toast("No.", 1, 3200);
    game::toast("Yes.", 1, 3200);
    game::toast("Yes.", 2, 3200);
    game::toast("Yes.", 2, 3200);
    ASSERT_EQ(s.toasts.size(), 3u);  // four more, the second notice included: the last three
    EXPECT_EQ(s.toasts.front().text, "Yes.");
    EXPECT_EQ(s.toasts.front().kind, 1);

    s.toasts.clear();
    game::toast("No.", 0, 3200);
    s.now = 5200;  // gone, though not yet taken off the queue
    game::toast("No.", 0, 3200);
    EXPECT_EQ(s.toasts.size(), 2u);
    s.toasts.clear();
}

TEST(WebPage, CookieScriptKeepsTokenAndPathInTheirPlace) {
    EXPECT_EQ(game::webpage::cookieScriptText("ab-c.d_e';x", "/staff/#/a'b\n"),
              "document.cookie='tc_session=ab-c.d_ex; path=/; max-age=7200';"
              "location.href='/staff/#/a\\'b\\n';");
}

}  // namespace
