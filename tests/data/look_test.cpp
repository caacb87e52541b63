// Looks: reading JSON, writing JSON and the picture-cache key.
#include "data/look.h"

#include <gtest/gtest.h>

#include "data/catalogue.h"

namespace {

// The key joins the look's fields with '|' in this order: sex, height, weight, skin, vitiligo,
// hair, hair colour, eyes, facial, tights, streaks, then the seven outfit slots from top to bag.
// Empty tights, streaks and slots print as '-'.
const std::string defaultKey = "male|2|1|2|0|short|1|0|none|-|-|tee-white|jeans-blue|shoes-black|-|-|-|-";

// lookKey prints values as they stand, without checking them. An empty sex or facial gives an
// empty field, while an emptied top still prints '-'. A height of -3 is written as -3.
TEST(Look, DefaultKey) {
    EXPECT_EQ(data::lookKey(data::Look{}), defaultKey);
    data::Look odd;
    odd.sex = "";
    odd.facial = "";
    odd.height = -3;
    odd.streaks = "red";
    odd.outfit[data::SlotTop] = "";
    odd.outfit[data::SlotBag] = "tote";
    EXPECT_EQ(data::lookKey(odd), "|-3|1|2|0|short|1|0||-|red|-|jeans-blue|shoes-black|-|-|-|tote");
}

// Every case is checked through lookKey, so one string covers every field. A value of the wrong
// JSON type, or a non-object document, leaves that field at its default.
TEST(Look, FromJson) {
    struct Case {
        const char* json;
        std::string key;
    } cases[] = {
        {"null", defaultKey},
        {"[1,2]", defaultKey},
        {R"({"sex":"Female"})", defaultKey},
        {R"({"sex":"female"})",
         "female|2|1|2|0|long|1|0|none|-|-|tee-white|jeans-blue|shoes-black|-|-|-|-"},
        {R"({"sex":"female","hair":"bun"})",
         "female|2|1|2|0|bun|1|0|none|-|-|tee-white|jeans-blue|shoes-black|-|-|-|-"},
        {R"({"outfit":{"top":null,"hat":"cap","bag":7}})",
         "male|2|1|2|0|short|1|0|none|-|-|tee-white|jeans-blue|shoes-black|cap|-|-|-"},
        {R"({"outfit":"shirt"})", defaultKey},
        {R"({"height":3.9})", "male|3|1|2|0|short|1|0|none|-|-|tee-white|jeans-blue|shoes-black|-|-|-|-"},
        {R"({"height":"3"})", defaultKey},
        // An index past what the painter draws names nothing and keeps its default.
        {R"({"height":-2.9,"weight":1e99,"skin":-1e99,"vitiligo":5,"eyes":64})", defaultKey},
        {R"({"height":4,"weight":0,"vitiligo":4,"hairColour":63})",
         "male|4|0|2|4|short|63|0|none|-|-|tee-white|jeans-blue|shoes-black|-|-|-|-"},
        {R"({"weight":true,"hair":5,"facial":null})", defaultKey},
        {R"({"vitiligo":1,"hairColour":4,"eyes":2,"facial":"beard","tights":"net","streaks":"red"})",
         "male|2|1|2|1|short|4|2|beard|net|red|tee-white|jeans-blue|shoes-black|-|-|-|-"},
        {R"({"tights":5,"streaks":["red"]})", defaultKey},
        {R"({"outfit":{"top":"","shoes":"boots"}})",
         "male|2|1|2|0|short|1|0|none|-|-|-|jeans-blue|boots|-|-|-|-"},
    };
    for (const Case& c : cases) EXPECT_EQ(data::lookKey(data::lookFromJson(json::parse(c.json))), c.key) << c.json;
    // An id longer than any real one names nothing: the default stays, and the key stays short.
    const std::string huge = R"({"hair":")" + std::string(65, 'x') + R"(","tights":")" +
                             std::string(100000, 'n') + R"(","outfit":{"hat":")" +
                             std::string(1 << 20, 'h') + R"("}})";
    EXPECT_EQ(data::lookKey(data::lookFromJson(json::parse(huge))), defaultKey);
}

TEST(Look, ColoursIndexTheCataloguesLists) {
    // The bound on skin comes from the catalogue's skins list, so a three-entry list is swapped
    // in. The real list is put back at the end, because EXPECT failures don't stop the test.
    const std::vector<data::Named> saved = data::skins;
    data::skins.assign(3, data::Named{});
    EXPECT_EQ(data::lookFromJson(json::parse(R"({"skin":0})")).skin, 0);
    EXPECT_EQ(data::lookFromJson(json::parse(R"({"skin":3})")).skin, 2);  // past the list
    data::skins = saved;
}

TEST(Look, ToJson) {
    // Empty slots are written as null. Tights and streaks are not written at all.
    EXPECT_EQ(data::lookToJson(data::Look{}),
              R"({"sex":"male","height":2,"weight":1,"skin":2,"vitiligo":0,"hair":"short",)"
              R"("hairColour":1,"eyes":0,"facial":"none","outfit":{"top":"tee-white",)"
              R"("bottom":"jeans-blue","shoes":"shoes-black","hat":null,"glasses":null,)"
              R"("extra":null,"bag":null}})");
    data::Look l = data::defaultHair("female");
    // The quotes in the hair name need escaping when written. The round trip below checks that
    // they come back unchanged.
    l.hair = "bun \"b\"";
    l.outfit[data::SlotGlasses] = "round";
    EXPECT_EQ(data::outfitToJson(l),
              R"({"top":"tee-white","bottom":"jeans-blue","shoes":"shoes-black","hat":null,)"
              R"("glasses":"round","extra":null,"bag":null})");

    // Reading back loses tights and streaks and refills an emptied top.
    l.tights = "net";
    l.streaks = "red";
    l.outfit[data::SlotTop] = "";
    // Writing and then reading the look should give the same key, except for the fields that
    // lookToJson drops or lookFromJson refills.
    data::Look back = data::lookFromJson(json::parse(data::lookToJson(l)));
    l.tights = l.streaks = "";
    l.outfit[data::SlotTop] = "tee-white";
    EXPECT_EQ(data::lookKey(back), data::lookKey(l));
}

// Slot names must match exactly in lowercase. Anything else gives -1.
TEST(Look, SlotIndexAndDefaultHair) {
    struct Case {
        const char* name;
        int index;
    } cases[] = {{"top", 0}, {"bottom", 1}, {"shoes", 2}, {"hat", 3}, {"glasses", 4},
                 {"extra", 5}, {"bag", 6}, {"Top", -1}, {"", -1}, {"bags", -1}};
    for (const Case& c : cases) EXPECT_EQ(data::slotIndex(c.name), c.index) << c.name;
    EXPECT_EQ(data::defaultHair("female").hair, "long");
    // Any sex other than "female" keeps short hair, and the given sex is kept unchanged.
    EXPECT_EQ(data::defaultHair("other").hair, "short");
    EXPECT_EQ(data::defaultHair("other").sex, "other");
}

}  // namespace
