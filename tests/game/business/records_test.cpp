// The business records and their look-ups: whole replacement by the messages and the place
// snapshot, the welcome toast, lot names, status words, permissions, numbers and sign-out.
#include <cmath>
#include <limits>

#include "business_fixture.h"
#include "game/core/pending.h"
#include "network/net.h"
#include "world/map.h"

namespace {

using business_test::Business;
namespace business = game::business;

TEST_F(Business, ABusinessMessageReplacesAllThreeRecordsWhole) {
    on(business::onBusiness, R"({"t":"business","b":{"status":"open"},"job":{"id":3},
        "offers":[{"id":1},{"id":2}]})");
    EXPECT_EQ(business::offerCount(), 2);
    EXPECT_EQ(business::myJob().get("id").num(), 3);
    on(business::onBusiness, R"({"t":"business","b":{"status":"voucher"}})");
    EXPECT_EQ(business::myBusiness().get("status").str(), "voucher");
    EXPECT_EQ(business::myJob().kind, json::KindNull);
    EXPECT_EQ(business::offerCount(), 0);
    on(business::onBusiness, R"({"t":"business","offers":{"a":1,"b":2,"c":3}})");
    EXPECT_EQ(business::offerCount(), 3);  // an object counts its members
    on(business::onBusiness, R"({"t":"business","offers":"many"})");
    EXPECT_EQ(business::offerCount(), 0);
}

TEST_F(Business, EnteringAPlaceTakesItsShopKeepsOrReplacesTheLotsAndToastsTheWelcome) {
    on(business::onLots, R"({"t":"lots","lots":[{"lot":"lot-a"}]})");
    business::onInstance(nullptr, json::parse(R"({"t":"map","lots":null})"));
    EXPECT_EQ(business::shopLots().size(), 1u) << "null lots keep the lots from before";
    EXPECT_EQ(business::currentShop().kind, json::KindNull);
    business::onInstance(nullptr, json::parse(R"({"t":"map","lots":[{"lot":"x"},{"lot":"y"}]})"));
    EXPECT_EQ(business::shopLots().size(), 2u);
    EXPECT_TRUE(game::state.toasts.empty());

    struct Case {
        const char* shop;
        const char* toast;
    } cases[] = {
        {R"({"name":"Pies","role":"visitor","welcome":"Hi!"})", "Pies: Hi!"},
        {R"({"name":"Pies","role":"employee","welcome":"Hi!"})", "Pies: Hi!"},
        {R"({"name":"Pies","welcome":"Hi!"})", "Pies: Hi!"},
        {R"({"name":"Pies","role":"owner","welcome":"Hi!"})", ""},
        {R"({"name":"Pies","role":"visitor","welcome":""})", ""},
        {R"({"name":"Pies","role":"visitor","welcome":5})", ""},
    };
    for (const Case& c : cases) {
        game::state.toasts.clear();
        business::onInstance(nullptr, json::parse(std::string(R"({"shop":)") + c.shop + "}"));
        EXPECT_EQ(lastToast(), c.toast) << c.shop;
        if (*c.toast) {
            EXPECT_EQ(game::state.toasts.back().kind, 0);
            EXPECT_EQ(game::state.toasts.back().until - game::state.toasts.back().start, 6500);
        }
    }
    EXPECT_EQ(business::shopType(), "");
    shop(R"({"type":"barber"})");
    EXPECT_EQ(business::shopType(), "barber");
}

// The place snapshot of a map entered, with that shop record.
void snapshot(const char* shop) {
    business::onInstance(nullptr, json::parse(std::string(R"({"t":"map","shop":)") + shop + "}"));
}

// A shop's stock moved is judged against what the town last said of that shop, wherever the
// citizen is when it comes: a sale answered on another map, or in the snapshot of the shop
// entered again, answers the Buy made there that waits for it. Another shop's sale of the same
// good (its cakes fewer since the citizen was last there), the same stock again, a restock,
// or a good of another shop whose ids joined read alike, does not.
TEST_F(Business, AStockMoveAnswersOnlyASendMadeInThatShopWhereverTheCitizenIs) {
    game::townSentCapture = nullptr;  // held sends wait in the stopped channel's queue
    net::rtStop();
    struct Case {
        void (*away)();  // what comes after the citizen left the shop for the street
        bool answered;
        const char* why;
        const char* heldShop = "s1";  // where the Buy of cake waits
    } cases[] = {
        {[] { shop(R"({"id":"s1","goods":[{"id":"cake","n":19}]})"); }, true,
         "the sale's record on the street"},
        {[] { snapshot(R"({"id":"s1","goods":[{"id":"cake","n":19}]})"); }, true,
         "the shop entered again, sold"},
        {[] { snapshot(R"({"id":"s2","goods":[{"id":"cake","n":19}]})"); }, false,
         "another shop, its cakes fewer since the last visit"},
        {[] { shop(R"({"id":"s3","goods":[{"id":"cake","n":19}]})"); }, false,
         "a shop never seen"},
        {[] { snapshot(R"({"id":"s1","goods":[{"id":"cake","n":20}]})"); }, false,
         "the shop entered again, not yet sold"},
        {[] { shop(R"({"id":"s1","goods":[{"id":"cake","n":30}]})"); }, false, "a restock"},
        {[] { shop(R"({"id":"s1","goods":[{"id":"cake","n":20},{"id":"x:cake","n":19}]})"); },
         false, "shop s1's x:cake is not shop s1:x's cake", "s1:x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        game::business::forget();
        snapshot(R"({"id":"s2","goods":[{"id":"cake","n":20}]})");
        snapshot(R"({"id":"s1","goods":[{"id":"cake","n":20},{"id":"x:cake","n":20}]})");
        game::Pending p;
        game::hold(p, [] { return net::rtSend(R"({"t":"shopBuy","good":"cake"})"); },
                   game::answeredBy(business::stockMoved(c.heldShop, "cake", false)));
        snapshot("null");  // on mainstreet: no shop on screen
        EXPECT_EQ(business::currentShop().kind, json::KindNull);
        c.away();
        EXPECT_EQ(game::held(p), !c.answered);
    }
    game::forgetHeld();
    net::rtStop();
}

// The town's word is kept for 32 shops; past that, the shop seen longest ago is forgotten (its
// moves then answer nothing until it is seen again), not the one first in order.
TEST_F(Business, TheShopSeenLongestAgoIsForgottenFirst) {
    game::townSentCapture = nullptr;
    net::rtStop();
    game::business::forget();
    const auto seen = [](const std::string& id, int cakes) {
        shop(R"({"id":")" + id + R"(","goods":[{"id":"cake","n":)" + std::to_string(cakes) + "}]}");
    };
    const auto name = [](int i) { return "s" + std::to_string(100 + i); };
    for (int i = 0; i < 32; ++i) seen(name(i), 20);
    seen(name(0), 20);   // the first seen again: now the second is the oldest
    seen(name(32), 20);  // one more than is kept
    struct Case {
        int shop;
        bool answered;
    } cases[] = {{0, true}, {2, true}, {32, true}, {1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(name(c.shop));
        game::Pending p;
        game::hold(p, [] { return net::rtSend(R"({"t":"shopBuy","good":"cake"})"); },
                   game::answeredBy(business::stockMoved(name(c.shop), "cake", false)));
        seen(name(c.shop), 19);
        EXPECT_EQ(game::held(p), !c.answered);
    }
    game::forgetHeld();
    net::rtStop();
}

TEST_F(Business, LotNamesComeFromTheMapElseFromTheId) {
    const std::pair<const char*, const char*> noMap[] = {
        {"lot-river-row", "river row"}, {"main-st", "main st"}, {"lot-", ""}, {"lot", "lot"},
        {"Lot-a", "Lot a"}, {"", ""}};
    for (const auto& [id, name] : noMap) EXPECT_EQ(business::lotName(id), name) << id;
    auto map = std::make_shared<world::Map>();
    map->doc = json::parse(R"({"lots":[{"id":"lot-a","name":"Corner"},{"id":"lot-b"},
        {"id":"lot-a","name":"Later"}]})");
    game::state.map = map;
    EXPECT_EQ(business::lotName("lot-a"), "Corner");
    EXPECT_EQ(business::lotName("lot-b"), "") << "a listed lot without a name";
    EXPECT_EQ(business::lotName("lot-c-d"), "c d");
}

TEST_F(Business, StatusWordsFillATypedNameAsItStands) {
    on(business::onBusiness, R"({"b":{"status":"open","name":"Ann's {lot} {kind}",
        "kind":"bakery","lot":"lot-river-row"}})");
    const game::TextMap words = business::statusWords();
    EXPECT_EQ(words.at("kind"), "Bakery");
    EXPECT_EQ(words.at("lot"), "river row");
    EXPECT_EQ(game::fill(business::text("status").get("open").str(), words),
              "Ann's {lot} {kind} is open on river row.");
    on(business::onBusiness, R"({"b":{"kind":"none"}})");
    EXPECT_EQ(business::statusWords().at("kind"), "");
}

TEST_F(Business, PermissionsByShopTypeTheirJsonAndTheirSummary) {
    EXPECT_EQ(business::permsFor(json::parse(R"({"type":"goods"})")),
              (std::vector<std::string>{"stock", "open", "sweep"}));
    EXPECT_EQ(business::permsFor(json::parse(R"({"type":"barber"})")),
              (std::vector<std::string>{"open", "sweep"}));
    EXPECT_EQ(business::permsFor(json::parse("{}")), (std::vector<std::string>{"open", "sweep"}));
    EXPECT_EQ(business::permsJson({{"sweep", true}, {"open", false}}),
              R"({"open":false,"sweep":true})");
    EXPECT_EQ(business::permsJson({}), "{}");
    struct Case {
        const char* perms;
        const char* text;
    } cases[] = {
        {R"({"sweep":true,"open":true})", "open up, sweep"},  // document order, lower case
        {R"({"stock":1,"open":false,"sweep":0})", "restock"},
        {R"({"stock":"yes","open":null})", ""},
        {"7", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(business::permsText(json::parse(std::string(R"({"perms":)") + c.perms + "}")),
                  c.text)
            << c.perms;
}

TEST_F(Business, ServerNumbersSaturateAndNanGivesTheDefault) {
    json::Value v = json::parse("1e300");
    EXPECT_EQ(business::whole(v), std::numeric_limits<int64_t>::max());
    v.number = -1e300;
    EXPECT_EQ(business::whole(v), std::numeric_limits<int64_t>::min());
    v.number = std::nan("");
    EXPECT_EQ(business::whole(v, 40), 40);
    EXPECT_EQ(v.asInt(3), 3);
    v.number = -2.9;
    EXPECT_EQ(business::whole(v), -2);
    EXPECT_EQ(business::whole(json::parse("true"), 9), 9);
    EXPECT_EQ(business::whole(json::parse("true"), 9, true), 1);
    EXPECT_EQ(business::whole(json::parse(R"("12")"), 9), 9);
    data::store("business", R"({"maxStock":true})");
    EXPECT_EQ(business::maxStock(), 1);
    data::store("business", "null");
    EXPECT_EQ(business::maxStock(), 40);
    // The owner's line reads the share the chair charges, whole: one reading of the document.
    // A number too large for a double reads as infinity: no share, so both say 25.
    struct Share {
        const char* doc;
        int64_t line;
        double chair;
    } shares[] = {{"null", 25, 25},
                  {R"({"barber":{"supplyPct":40.9}})", 40, 40.9},
                  {R"({"barber":{"supplyPct":true}})", 1, 1},
                  {R"({"barber":{"supplyPct":"9"}})", 25, 25},
                  {R"({"barber":{"supplyPct":-3.5}})", -3, -3.5},
                  {R"({"barber":{"supplyPct":1e300}})", std::numeric_limits<int64_t>::max(), 1e300},
                  {R"({"barber":{"supplyPct":1e400}})", 25, 25},
                  {R"({"barber":{"supplyPct":-1e400}})", 25, 25}};
    for (const Share& s : shares) {
        data::store("business", s.doc);
        EXPECT_EQ(business::supplyPct(), s.line) << s.doc;
        EXPECT_EQ(business::supplyShare(), s.chair) << s.doc;
        EXPECT_EQ(business::supplyPct(), game::wholeNumber(business::supplyShare())) << s.doc;
    }
    data::store("business", "null");
}

TEST_F(Business, SignOutForgetsTheRecordsAndTheTabsAskAgain) {
    on(business::onBusiness, R"({"b":{"status":"open"},"job":{"id":1},"offers":[{}]})");
    shop(R"({"name":"Pies"})");
    on(business::onLots, R"({"lots":[{}]})");
    business::boardAsks().offersAsked = business::boardAsks().voucherAsked = true;
    business::boardAsks().quitSureJob = 4;
    business::boardAsks().voucherWhy.text = "pies";
    business::forget();
    EXPECT_EQ(business::myBusiness().kind, json::KindNull);
    EXPECT_EQ(business::myJob().kind, json::KindNull);
    EXPECT_EQ(business::offerCount(), 0);
    EXPECT_EQ(business::currentShop().kind, json::KindNull);
    EXPECT_EQ(business::shopLots().kind, json::KindNull);
    EXPECT_FALSE(business::boardAsks().offersAsked);
    EXPECT_FALSE(business::boardAsks().voucherAsked);
    EXPECT_EQ(business::boardAsks().quitSureJob, 0);
    EXPECT_EQ(business::boardAsks().voucherWhy.text, "");
    EXPECT_EQ(business::boardAsks().voucherWhy.maxChars, 600);
}

}  // namespace
