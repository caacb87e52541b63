// Look-ups in the business document and typed amounts.
#include <gtest/gtest.h>

#include "data/registry.h"
#include "game/business/goods.h"

namespace {

namespace business = game::business;

// Checks `findGood` and `findKind` against a stored business document, and `parseAmount` against
// typed text. GoodsTest only resets the stored document to "null" after each test, so the "nothing
// found" test sees no document.
struct GoodsTest : ::testing::Test {
    void TearDown() override { data::store("business", "null"); }
};

TEST_F(GoodsTest, GoodsAndKindsAreFoundInDocumentOrderTheEarlierKindWinning) {
    // The document mixes normal kinds with a kind whose "goods" is a string and a bare number (7).
    // Look-ups keep working past both.
    data::store("business", R"({"kinds":[
        {"id":"cafe","type":"food","goods":[{"id":"tea","price":2},{"id":"cake","price":5}]},
        {"id":"deli","goods":[{"id":"cake","price":9},{"id":"soup"}]},
        {"id":"odd","goods":"none"}, 7]})");
    ASSERT_NE(business::findGood("cake"), nullptr);
    // Cake appears in both cafe (price 5) and deli (price 9); the earlier kind's entry is the one
    // returned.
    EXPECT_EQ(business::findGood("cake")->get("price").num(), 5);
    EXPECT_NE(business::findGood("soup"), nullptr);
    EXPECT_EQ(business::findGood("bread"), nullptr);
    EXPECT_EQ(business::findGood(""), nullptr);
    ASSERT_NE(business::findKind("deli"), nullptr);
    EXPECT_EQ(business::kindType(*business::findKind("cafe")), "food");
    // A kind without "type" reads as "goods".
    EXPECT_EQ(business::kindType(*business::findKind("deli")), "goods");
    // Good ids are not kind ids, so "tea" finds no kind.
    EXPECT_EQ(business::findKind("tea"), nullptr);
}

TEST_F(GoodsTest, NothingIsFoundBeforeTheDocumentArrives) {
    EXPECT_EQ(business::findGood("cake"), nullptr);
    EXPECT_EQ(business::findKind("cafe"), nullptr);
}

// Only digits are kept: "1,250 coins" gives 1250 and "-5" gives 5, so a sign is dropped. Text with
// no digits gives 0, and anything above 999999999 is capped to it.
TEST(ParseAmount, ReadsDigitsOnlyCappedAtNineNines) {
    const std::pair<const char*, int64_t> cases[] = {
        {"1,250 coins", 1250}, {"12abc34", 1234}, {"-5", 5}, {"", 0}, {"none", 0},
        {"99999999999", 999999999}, {"999999999", 999999999}, {"007", 7}};
    for (const auto& [text, want] : cases) EXPECT_EQ(business::parseAmount(text), want) << text;
}

}  // namespace
