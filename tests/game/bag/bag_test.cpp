// Item names and icons by id form, the worn bag, materials cut into cells, the grid's columns.
#include <limits>

#include "game/bag/bag.h"
#include "game/bag/carried_fixture.h"

namespace {

namespace bag = game::bag;
using carried_test::Carried;

TEST_F(Carried, ItemNamesByIdForm) {
    struct Case {
        const char* id;
        const char* name;
    } cases[] = {
        {"good:mug", "Mug"},        {"good:zzz", "zzz"},      // no such good: the bare id
        {"good:nameless", ""},      {"good:", "Blank"},       // the good with the empty id
        {"fish:trout", "Trout"},    {"fish:pike", "pike"},
        {"fish:5", "5"},            // a catch whose "id" is a number never matches
        {"wood", "Wood"},           {"nails", ""},            // a material without a name
        {"shell", "Sea Shell"},     {"n", "n"},               // a text that is a number: the id
        {"rock", "rock"},           {"good", "good"},         // shorter than five: a material
        {"Good:mug", "Good:mug"},
    };
    for (const Case& c : cases) EXPECT_EQ(bag::itemName(c.id), c.name) << c.id;
    data::store("fishing", "null");
    data::store("business", "null");
    EXPECT_EQ(bag::itemName("fish:trout"), "trout");
    EXPECT_EQ(bag::itemName("good:mug"), "mug");
}

TEST_F(Carried, IconSourcesPreferTheItemsSheet) {
    using Src = bag::IconSource;
    EXPECT_EQ(bag::iconSource("good:mug").kind, Src::None) << "no sheet loaded yet";
    game::state.workSheet = std::make_shared<world::SheetFile>();
    game::state.workSheet->doc = json::parse(R"({"pics":{"good-mug":[0,0,8,8],"good-vid":[4,4,20,10],"good-tape":[9,9,9,9]}})");
    EXPECT_EQ(bag::iconSource("good:vid").kind, Src::Work) << "the work sheet serves goods alone";
    EXPECT_EQ(bag::iconSource("wood").kind, Src::None);
    game::state.itemsSheet = std::make_shared<world::SheetFile>();
    game::state.itemsSheet->doc = json::parse(R"({"icons":{"fish:trout":[1,0,0,0],"fish-trout":[2,0,0,0],
        "fish-pike":[3,0,0,0],"good-mug":[4,0,0,0],"good:tape":[5,0,0,0],"wood":null}})");
    struct Case {
        const char* id;
        Src::Kind kind;
        double frameX;  // element 0 of the chosen frame; -1: a null frame
    } cases[] = {
        {"fish:trout", Src::Items, 1},  // the whole id before its dashed key
        {"fish:pike", Src::Items, 3},   {"good:mug", Src::Items, 4},
        {"good:vid", Src::Work, 4},     {"wood", Src::Items, -1},  // nothing drawn
        {"good:tape", Src::Items, 5},   // an icon under the id itself also beats "work"
        {"good:mug2", Src::Items, -1},
    };
    for (const Case& c : cases) {
        const Src s = bag::iconSource(c.id);
        EXPECT_EQ(s.kind, c.kind) << c.id;
        ASSERT_NE(s.frame, nullptr) << c.id;
        if (c.frameX < 0)
            EXPECT_EQ(s.frame->kind, json::KindNull) << c.id;
        else
            EXPECT_EQ(s.frame->at(0).num(-1), c.frameX) << c.id;
    }
    EXPECT_EQ(bag::dashedKey("fish:a:b"), "fish-a:b");
    const ui::Rect r = bag::fitted(20, 10, ui::Rect{0, 0, 40, 40});
    EXPECT_FLOAT_EQ(r.x0, 0);
    EXPECT_FLOAT_EQ(r.y0, 10);
    EXPECT_FLOAT_EQ(r.x1, 40);
    EXPECT_FLOAT_EQ(r.y1, 30);
    const ui::Rect none = bag::fitted(0, 10, ui::Rect{0, 0, 40, 40});
    EXPECT_EQ(none.w(), 0) << "a frame without width draws nothing";
}

TEST_F(Carried, WornBagIsTheBagSlotsCatalogueBag) {
    struct Case {
        const char* worn;
        const char* name;  // null: no bag
    } cases[] = {{"pack", "Pack"}, {"scarf", nullptr}, {"ghost", nullptr}, {"", nullptr}};
    for (const Case& c : cases) {
        data::Look look;
        look.outfit[6] = c.worn;
        const data::Item* item = bag::wornBag(look);
        if (c.name) {
            ASSERT_NE(item, nullptr) << c.worn;
            EXPECT_EQ(item->name, c.name);
            EXPECT_EQ(item->slots, 8);
        } else {
            EXPECT_EQ(item, nullptr) << c.worn;
        }
    }
    me().look.outfit[6] = "tote";
    game::state.look.outfit[6] = "pack";
    ASSERT_NE(bag::wornBag(), nullptr);
    EXPECT_EQ(bag::wornBag()->id, "tote") << "the figure on the map before the state's look";
    game::state.people.clear();
    EXPECT_EQ(bag::wornBag()->id, "pack");
}

TEST_F(Carried, StacksCutMaterialsIntoCellsOfFifty) {
    struct Case {
        const char* materials;
        std::vector<int> counts;
    } cases[] = {
        {R"({"wood":120})", {50, 50, 20}},
        {R"({"wood":51,"paint":2})", {50, 1, 2}},
        {R"({"wood":0.9,"nails":-3,"paint":"5","x":true,"y":null})", {}},
        {R"({"wood":50})", {50}},
        {R"([5])", {}},
        {R"(null)", {}},
    };
    for (const Case& c : cases) {
        std::vector<int> got;
        for (const bag::Stack& s : bag::stacks(json::parse(c.materials))) got.push_back(s.count);
        EXPECT_EQ(got, c.counts) << c.materials;
    }
    // A huge count stops at the cell limit instead of filling memory.
    const auto huge = bag::stacks(json::parse(R"({"wood":1e12,"paint":5})"));
    EXPECT_EQ(huge.size(), bag::kMaxStacks);
    EXPECT_EQ(huge.back().id, "wood");
    EXPECT_EQ(bag::stacks(json::parse(R"({"wood":1e300})")).size(), bag::kMaxStacks);
}

TEST(BagGrid, ColumnsFollowTheContentWidth) {
    struct Case {
        float width;
        int columns;
    } cases[] = {{0, 1}, {150, 1}, {199, 1}, {200, 2}, {500, 4}, {-50, 1}};
    for (const Case& c : cases) EXPECT_EQ(bag::gridColumns(c.width), c.columns) << c.width;
}

}  // namespace
