// The wardrobe catalogue and the game text document.
#include "data/catalogue.h"

#include <gtest/gtest.h>

namespace {

// The fixture mixes well-formed entries with wrong kinds (a number among the height names, a
// number as a slot name, a string badge, fractional slots and prices), an array where a style
// group belongs and a repeated "cap" id, so one load runs through every fallback the loader has.
const char* looks = R"({
  "sexes": [{"id":"male","name":"Boy","hex":"#123456"},{"id":"female","name":"Girl"}],
  "skins": [{"id":0,"hex":"#f1c27d"},{"id":1}],
  "heights": ["short","medium",3,"tall"],
  "slotNames": {"top":"Tops","bag":"Bags","hat":5},
  "items": [
    {"id":"tee-white","slot":"top","name":"White tee","style":"tee","colour":"#ffffff",
     "sleeves":"short","badge":1,"slots":2.7,"price":{"coins":25,"tb":1.9}},
    {"id":"cap","slot":"hat","price":{}},
    {"id":"free","slot":"bag","badge":"yes","price":null},
    {"id":"cap","slot":"hat","name":"Second cap"}
  ],
  "npcs": {
    "didev": {"name":"Didev","title":"Guide","look":{"sex":"female"}},
    "baker": {"title":"The Baker","pet":"cat","look":{"hair":"bun"}}
  },
  "styles": {"hats": {"cap":"Cap","beret":5}, "broken": [1,2]}
})";

// The catalogue lives in globals shared by every test in this binary, so this test depends on
// gtest's default order of definition running it before any load.
TEST(Catalogue, DefaultsBeforeAnyLoad) {
    EXPECT_EQ(data::vitiligoHex, "#f4dccb");
    EXPECT_EQ(data::guide.name, "Didev");
    EXPECT_EQ(data::guide.title, "The Ambassador");
    EXPECT_EQ(data::lookKey(data::guide.look), data::lookKey(data::Look{}));
    EXPECT_EQ(data::gameDoc.kind, json::KindNull);
    EXPECT_EQ(data::item("tee-white"), nullptr);
}

TEST(Catalogue, LoadReadsEveryPart) {
    // The second argument is the game text document, which ends up in gameDoc.
    ASSERT_TRUE(data::loadLooks(looks, R"({"hud":{"bank":"Bank"}})"));

    ASSERT_EQ(data::sexes.size(), 2u);
    EXPECT_EQ(data::sexes[0].name, "Boy");
    EXPECT_EQ(data::sexes[0].hex, "#123456");
    EXPECT_EQ(data::sexes[1].hex, "");
    EXPECT_EQ(data::skins[1].id, "1");
    EXPECT_EQ(data::skins[1].num, 1);
    EXPECT_TRUE(data::hairStyles.empty());
    // The number 3 in "heights" becomes an empty string in its own place instead of being dropped,
    // so indices still match the source array.
    EXPECT_EQ(data::heights, (std::vector<std::string>{"short", "medium", "", "tall"}));
    EXPECT_TRUE(data::weights.empty());
    EXPECT_EQ(data::vitiligoHex, "#f4dccb");
    // "top" fills the first entry and "bag" the last. The numeric name given for "hat" and every
    // slot not listed stay empty.
    EXPECT_EQ(data::slotNames, (std::array<std::string, 7>{"Tops", "", "", "", "", "", "Bags"}));

    ASSERT_EQ(data::items.size(), 4u);
    const data::Item* tee = data::item("tee-white");
    ASSERT_NE(tee, nullptr);
    EXPECT_EQ(tee->name, "White tee");
    EXPECT_EQ(tee->sleeves, "short");
    EXPECT_TRUE(tee->badge);
    // Fractions are cut toward zero: "slots":2.7 gives 2, and "tb":1.9 below gives 1.
    EXPECT_EQ(tee->slots, 2);
    EXPECT_TRUE(tee->priced);
    EXPECT_EQ(tee->coins, 25);
    EXPECT_EQ(tee->tb, 1);
    EXPECT_EQ(data::item("cap")->name, "Second cap");  // the later of two equal ids
    EXPECT_TRUE(data::items[1].priced);                // "price": {}
    EXPECT_EQ(data::items[1].coins, 0);
    EXPECT_FALSE(data::items[2].priced);               // "price": null
    EXPECT_FALSE(data::items[2].badge);
    EXPECT_FALSE(data::items[3].priced);               // no "price"
    EXPECT_EQ(data::item(""), nullptr);
    EXPECT_EQ(data::item("Cap"), nullptr);

    ASSERT_EQ(data::npcs.size(), 2u);
    const data::Npc& baker = data::npcs.at("baker");
    EXPECT_EQ(baker.name, "baker");  // no name: the id
    EXPECT_EQ(baker.title, "The Baker");
    EXPECT_EQ(baker.pet, "cat");
    EXPECT_EQ(baker.look.hair, "bun");
    // The guide is taken from the "didev" entry, whose name and title replace the defaults. The
    // expected hair is "long" even though that entry's look sets only sex.
    EXPECT_EQ(data::guide.name, "Didev");
    EXPECT_EQ(data::guide.title, "Guide");
    EXPECT_EQ(data::guide.look.hair, "long");

    // "broken" is an array rather than an object, so no group is made for it. In "hats" the
    // numeric label for "beret" becomes empty, but the entry is kept.
    ASSERT_EQ(data::styles.size(), 1u);
    EXPECT_EQ(data::styles.at("hats"),
              (data::StyleGroup{{"cap", "Cap"}, {"beret", ""}}));
    EXPECT_EQ(data::gameDoc.get("hud").get("bank").str(), "Bank");
}

TEST(Catalogue, BadTextKeepsOrEmptiesTheCatalogue) {
    // A good first load sets up the state that the next two calls are checked against.
    ASSERT_TRUE(data::loadLooks(looks, R"({"a":1})"));
    // Not JSON: nothing changes, the game text is not read.
    EXPECT_FALSE(data::loadLooks("<html>", R"({"a":2})"));
    EXPECT_NE(data::item("cap"), nullptr);
    EXPECT_EQ(data::gameDoc.get("a").num(), 1);
    // JSON without items: the catalogue empties and the guide falls back to its defaults.
    EXPECT_FALSE(data::loadLooks("{}", "not json"));
    EXPECT_TRUE(data::items.empty());
    EXPECT_TRUE(data::sexes.empty());
    EXPECT_TRUE(data::npcs.empty());
    EXPECT_EQ(data::item("cap"), nullptr);
    EXPECT_EQ(data::guide.title, "The Ambassador");
    EXPECT_EQ(data::gameDoc.kind, json::KindNull);
}

TEST(Catalogue, NamedList) {
    struct Case {
        const char* json;
        std::string id;
        int num;
    } cases[] = {
        {R"({"id":1,"name":"A"})", "1", 1},
        {R"({"id":"m"})", "m", 0},
        {R"({"id":true})", "", 0},
        {R"({"id":2.7})", "2", 2},
        {R"({"id":-3.5})", "-3", -3},
        {R"({"id":1e12})", "2147483647", 2147483647},
        {R"({})", "", 0},
        {R"(5)", "", 0},
    };
    for (const Case& c : cases) {
        std::vector<data::Named> list = data::namedList(json::parse(std::string("[") + c.json + "]"));
        ASSERT_EQ(list.size(), 1u) << c.json;
        EXPECT_EQ(list[0].id, c.id) << c.json;
        EXPECT_EQ(list[0].num, c.num) << c.json;
    }
    // A top-level object is not a list, so the result is empty rather than one entry.
    EXPECT_TRUE(data::namedList(json::parse(R"({"id":1})")).empty());
}

}  // namespace
