// The hardware store's panels: the showroom's list (which pieces, groups, search, paging), price
// texts and the purchase, and the make panel's needs, notes, tiles, finish chips and the rod.
#include <gtest/gtest.h>

#include "data/catalogue.h"
#include "data/registry.h"
#include "game/homes/homes.h"
#include "game/homes/living.h"
#include "game/homes/plug.h"
#include "game/state.h"
#include "game/town/walk.h"
#include "interface/find_text.h"
#include "interface/fonts.h"
#include "interface/kit.h"
#include "interface/panels.h"
#include "interface/widgets.h"
#include "network/net.h"
#include "support/spending.h"
#include "world/map.h"

namespace homes = game::homes;
namespace decor = game::decor;

namespace {

struct Hardware : ::testing::Test {
    std::vector<std::string> sent;
    void SetUp() override {
        // Every message the panels send lands in `sent` as its JSON text, so each test can compare
        // what was sent word for word.
        game::townSentCapture = &sent;
        // The "short" template is what shortNote fills: its {what} takes the list of short
        // material ids.
        data::gameDoc = json::parse(R"({"home": {"short": "You need more {what}."}})");
    }
    void TearDown() override {
        game::townSentCapture = nullptr;
        data::gameDoc = json::Value();
        // A null inventory and a null fishing document undo what a test set, so the next test
        // starts with no materials and an empty rod recipe.
        homes::onInventory(json::Value());
        data::store("fishing", "null");
    }
    // Collects the ids of the first n pieces, stopping early when the list is shorter than n.
    static std::vector<std::string> ids(const std::vector<const json::Value*>& pieces, size_t n) {
        std::vector<std::string> out;
        for (size_t i = 0; i < n && i < pieces.size(); ++i) out.push_back(pieces[i]->get("id").str());
        return out;
    }
};

TEST_F(Hardware, ShowroomListsPricedPiecesWithoutRecipesByGroup) {
    ASSERT_TRUE(decor::setCatalogue(R"({"furniture": [
        {"id": "desk", "name": "Desk", "group": "Office", "price": {"coins": 40}},
        {"id": "chair", "name": "Oak Chair", "price": {"coins": 10}},
        {"id": "table", "name": "Table", "group": "Office", "price": {"coins": 5}, "recipe": {"wood": 4}},
        {"id": "stool", "name": "Stool", "group": "Office"},
        {"id": "bench", "name": "Bench", "group": "Office", "price": null},
        {"id": "lamp", "name": "Desk Lamp", "group": "Lights", "price": {"tb": 2}, "recipe": null},
        {"id": "shade", "name": "Lampshade", "group": "Office", "price": {"coins": 3}}]})"));
    homes::ShowroomPanel panel;
    homes::ShowroomView v = homes::showroomView(panel);
    // Only priced pieces without a recipe count: table (recipe), stool (no price) and bench (null
    // price) drop out of Office. The lamp stays, since a null recipe is no recipe. The group-less
    // chair falls under "Classics". Groups appear in the order their first piece appears.
    EXPECT_EQ(v.groups, (std::vector<std::string>{"Office", "Classics", "Lights"}));
    EXPECT_EQ(v.counts, (std::vector<size_t>{2, 1, 1}));
    EXPECT_EQ(panel.group, "Office");  // the first group when none was chosen
    EXPECT_EQ(v.selected, 0);
    // A limit of 9 is more than any group holds here, so this lists every match.
    EXPECT_EQ(ids(v.matches, 9), (std::vector<std::string>{"desk", "shade"}));
    EXPECT_EQ(v.note, "2 pieces");

    // Searching looks at every group in any case; no chip is selected while searching.
    panel.search.text = "LAMP";
    // "LAMP" matches "Desk Lamp" and "Lampshade" whatever the case, across groups. The desk stays
    // out because its name lacks the word, and matches keep catalogue order.
    v = homes::showroomView(panel);
    EXPECT_EQ(ids(v.matches, 9), (std::vector<std::string>{"lamp", "shade"}));
    EXPECT_EQ(v.selected, -1);
    EXPECT_EQ(v.note, "2 found");
    panel.search.text = "sofa";
    EXPECT_EQ(homes::showroomView(panel).note, "Nothing by that name");
    // Picking a group clears the search text, so the chip's own pieces show again.
    homes::pickGroup(panel, "Classics");
    EXPECT_TRUE(panel.search.text.empty());
    v = homes::showroomView(panel);
    EXPECT_EQ(ids(v.matches, 9), (std::vector<std::string>{"chair"}));
    EXPECT_EQ(v.selected, 1);

    // An empty catalogue: no groups, no tiles.
    ASSERT_FALSE(decor::setCatalogue(R"({"furniture": []})"));
    homes::ShowroomPanel empty;
    v = homes::showroomView(empty);
    EXPECT_TRUE(v.groups.empty());
    EXPECT_EQ(v.note, "0 pieces");
    EXPECT_EQ(v.visible, 0u);
    EXPECT_FALSE(v.more);
}

TEST_F(Hardware, ShowroomPagesByFortyEight) {
    std::string list;
    for (int i = 0; i < 100; ++i)
        list += std::string(i ? "," : "") + R"({"id": "p)" + std::to_string(i) + R"(", "name": "P", "price": {"coins": 1}})";
    // 100 pieces, all without a group and priced at 1 coin, so they share one list.
    ASSERT_TRUE(decor::setCatalogue(R"({"furniture": [)" + list + "]}"));
    homes::ShowroomPanel panel;
    struct Step { size_t visible; bool more; };
    // Each step shows 48 more, capped at the 100 there are: 48, then 96, then 100 with nothing
    // more to show.
    for (const Step& s : {Step{48, true}, Step{96, true}, Step{100, false}}) {
        const homes::ShowroomView v = homes::showroomView(panel);
        EXPECT_EQ(v.visible, s.visible);
        EXPECT_EQ(v.more, s.more);
        panel.shown += 48;  // "Show more"
    }
    homes::pickGroup(panel, "Classics");
    // Choosing a group starts paging again from one page of 48.
    EXPECT_EQ(panel.shown, 48);
}

TEST_F(Hardware, PriceTextPicksTheCurrency) {
    struct Case { const char* piece; const char* text; bool richInCoins, richInTb; };
    for (const Case& c : {
             // A positive "tb" price wins over coins. Fractions are truncated, so tb 0.7 gives 0
             // and falls back to 12 coins. A string or a non-object price counts as none, and
             // 1e300 is clamped to the largest 64-bit value, which neither balance can pay.
             Case{R"({"price": {"tb": 5, "coins": 300}})", "5 TamberBucks", false, true},
             Case{R"({"price": {"coins": 300}})", "300 coins", true, false},
             Case{R"({"price": {"tb": 0.7, "coins": 12.9}})", "12 coins", true, false},
             Case{R"({"price": {"tb": "5", "coins": 20}})", "20 coins", true, false},
             Case{R"({"price": {}})", "0 coins", true, true},  // free: the server decides
             Case{R"({"price": 7})", "0 coins", true, true},
             Case{R"({"price": {"coins": 1e300}})", "9223372036854775807 coins", false, false}}) {
        const json::Value piece = json::parse(c.piece);
        EXPECT_EQ(homes::priceText(piece), c.text) << c.piece;
        // The second argument is the coin balance and the third the tb balance, as the cases show:
        // a coin price is affordable only with 1000 coins.
        EXPECT_EQ(homes::affordable(piece, 1000, 0), c.richInCoins) << c.piece;
        EXPECT_EQ(homes::affordable(piece, 0, 1000), c.richInTb) << c.piece;
    }
    // An empty finish is still sent, as an empty string.
    homes::buyPiece("chair", "walnut");
    homes::buyPiece("stool", "");
    EXPECT_EQ(sent, (std::vector<std::string>{R"({"t":"buyPiece","item":"chair","finish":"walnut"})",
                                              R"({"t":"buyPiece","item":"stool","finish":""})"}));
}

TEST_F(Hardware, CraftNeedsShortNotesAndTiles) {
    ASSERT_TRUE(decor::setCatalogue(R"({"furniture": [
        {"id": "table", "name": "Table", "finish": "wood", "recipe": {"wood": 4, "nails": 2}},
        {"id": "odd", "name": "Odd", "recipe": {"moss": "x", "glue": 1.9}},
        {"id": "sofa", "name": "Sofa", "price": {"coins": 9}}],
      "materials": [{"id": "wood", "name": "Wood"}, {"id": "nails", "name": "Nails"},
                    {"id": "paint", "name": "Paint"}],
      "finishes": {"wood": [{"id": "oak", "name": "Oak", "paint": 0},
                            {"id": "red", "name": "Red", "paint": 1},
                            {"id": "raw", "name": "Raw", "paint": "x"}]}})"));
    // "paint" is not a number, so it counts as none of that material.
    homes::onInventory(json::parse(R"({"materials": {"wood": 4, "nails": 1, "paint": "lots"}})"));
    // The sofa only has a price, so it makes no tile.
    std::vector<homes::Tile> tiles = homes::makeTiles();
    ASSERT_EQ(tiles.size(), 2u);  // only pieces with a recipe
    EXPECT_TRUE(tiles[0].picked);
    // Notes use material ids, not their names ("wood", not "Wood"), in the recipe's order.
    EXPECT_EQ(tiles[0].note, "4 wood, 2 nails");
    // The default finish is the first entry of the piece's "wood" finish set.
    EXPECT_EQ(tiles[0].finish, "oak");
    EXPECT_EQ(tiles[1].note, "0 moss, 1 glue");  // unknown materials by id, counts truncated
    EXPECT_EQ(tiles[1].finish, "");

    const json::Value& table = *decor::findFurniture("table");
    struct Case { const char* finish; const char* note; size_t needs; };
    // Inventory is 4 wood and 1 nail. Nails are short in every case (1 < 2), and red's 1 paint is
    // short because the paint count is a string. Oak's 0 paint still adds a need (3 rather than
    // 2), while no finish leaves only wood and nails.
    for (const Case& c : {Case{"oak", "You need more nails.", 3},  // paint 0: a chip, never short
                          Case{"red", "You need more nails, paint.", 3},
                          Case{"", "You need more nails.", 2}}) {
        const auto need = decor::recipeText(table, c.finish);
        EXPECT_EQ(homes::shortNote(need), c.note) << c.finish;
        EXPECT_EQ(need.size(), c.needs) << c.finish;
        // With nails short, no finish lets the table be made.
        EXPECT_FALSE(homes::haveAll(need)) << c.finish;
    }
    EXPECT_EQ(homes::finishLabel(decor::finishesOf(table)[0]), "Oak");
    // Only a finish that needs paint gets the "(+ paint)" suffix. Oak's 0 and Raw's string "x"
    // show the bare name.
    EXPECT_EQ(homes::finishLabel(decor::finishesOf(table)[1]), "Red (+ paint)");
    EXPECT_EQ(homes::finishLabel(decor::finishesOf(table)[2]), "Raw");

    // 9 wood, 2 nails and 1 paint cover every need of the red table.
    homes::onInventory(json::parse(R"({"materials": {"wood": 9, "nails": 2, "paint": 1}})"));
    EXPECT_TRUE(homes::haveAll(decor::recipeText(table, "red")));
    EXPECT_EQ(homes::shortNote(decor::recipeText(table, "red")), "");
    // The first tile's picked flag is now false, where it was true while nails were short.
    EXPECT_FALSE(homes::makeTiles()[0].picked);
    // An empty need list counts as having everything.
    EXPECT_TRUE(homes::haveAll({}));

    homes::sendCraft("table", "red");
    // Making a rod sends a message with no item or finish.
    homes::makeRod();
    EXPECT_EQ(sent, (std::vector<std::string>{R"({"t":"craft","item":"table","finish":"red"})",
                                              R"({"t":"fishMakeRod"})"}));
}

TEST_F(Hardware, TheRodFollowsTheFishingDocument) {
    ASSERT_TRUE(decor::setCatalogue(R"({"furniture": [{"id": "x"}], "materials": [{"id": "wood", "name": "Wood"}]})"));
    homes::onInventory(json::parse(R"({"materials": {"wood": 1}})"));
    // rodRecipe reads the recipe from the stored "fishing" document.
    data::store("fishing", "null");  // no document: an empty recipe, the button enabled
    EXPECT_EQ(homes::ingredientsText(homes::rodRecipe()), "");
    EXPECT_TRUE(homes::haveAll(homes::needOf(homes::rodRecipe())));
    data::store("fishing", R"({"rod": {"price": 30, "recipe": {"wood": 2, "line": 1}}})");
    // "line" is not in the materials list, so it shows by id, like any unknown material.
    EXPECT_EQ(homes::ingredientsText(homes::rodRecipe()), "2 wood, 1 line");
    // Only 1 wood is held against the rod's 2, and no line at all.
    EXPECT_FALSE(homes::haveAll(homes::needOf(homes::rodRecipe())));
}

TEST_F(Hardware, KensMenuAndThePackButtonsSendWhatTheySay) {
    kit::Kit k;
    game::state.screenW = 800;
    game::state.screenH = 600;
    // {price} in buyRod is filled from the fishing document's rod price, giving "(30 coins)".
    data::gameDoc = json::parse(R"J({"fishing": {"buyRod": "Buy a fishing rod ({price} coins)",
        "howRod": "How do I make a rod?"}, "home": {"each": "{price} each", "have": "you have {n}"}})J");
    data::store("fishing", R"({"rod": {"price": 30}})");
    ASSERT_TRUE(decor::setCatalogue(R"({"furniture": [{"id": "x"}],
        "materials": [{"id": "wood", "name": "Wood", "price": 4}, {"id": "paint", "name": "Paint", "price": 9}]})"));
    game::state.coins = 100;
    const auto tap = [&](const char* label) {
        // The pointer stays off-screen while the sheet finishes sliding in. The frame after that
        // is searched for the label, and if it is found, a press frame then a release frame on its
        // centre make the tap.
        for (int i = 0; i < 40; ++i) k.sheetFrame(-100, -100, false);  // the sheet slides in
        const ImVec2 at = kit::labelCentre(k.sheetFrame(-100, -100, false), label);
        // A negative x means the label was not drawn, so the tap reports false and nothing is
        // pressed.
        if (at.x < 0) return false;
        k.sheetFrame(at.x, at.y, true);
        k.sheetFrame(at.x, at.y, false);
        return true;
    };
    homes::ken();
    for (int i = 0; i < 40; ++i) k.sheetFrame(-100, -100, false);
    ImDrawList* dl = k.sheetFrame(-100, -100, false);
    for (const char* entry : {"Buy materials", "The showroom", "Buy a fishing rod (30 coins)",
                              "How do I make furniture?", "How do I make a rod?"})
        EXPECT_GE(kit::labelCentre(dl, entry).x, 0) << entry;
    ASSERT_TRUE(tap("Buy a fishing rod (30 coins)"));
    EXPECT_EQ(sent, std::vector<std::string>{R"({"t":"fishBuyRod"})"});
    EXPECT_FALSE(game::panelOpen()) << "the menu closes with its choice";

    // The lumber shelf shows the wood alone; each pack button sends its own count.
    sent.clear();
    EXPECT_EQ(homes::workbench("lumber"), 1);
    // Each pack label is its count then its price at 4 coins a wood: 5 × 4 = 20, and 1 × 4 = 4.
    ASSERT_TRUE(tap("+5 \xC2\xB7 20"));
    ASSERT_TRUE(tap("+1 \xC2\xB7 4"));
    EXPECT_EQ(sent, (std::vector<std::string>{R"({"t":"buyMaterial","item":"wood","n":5})",
                                              R"({"t":"buyMaterial","item":"wood","n":1})"}));
    // The paint pack, 5 × 9 = 45, is not drawn on the lumber shelf.
    EXPECT_FALSE(tap("+5 \xC2\xB7 45")) << "the paint is on another shelf";
    game::closeSheet();
    // Coins go back to 0 so later tests start with an empty balance.
    game::state.coins = 0;
}

// A pack of materials, a showroom piece or a craft holds its panel's buttons from the tap until
// its own answer (the material's count higher, one more of the piece, a material fewer; or the
// balances lower, or a notice), however long the long poll takes and through the panel's close
// and reopening. A rise of money, or the inventory changed some other way, is not its answer;
// its answer counts from what another change left.
TEST_F(Hardware, APurchaseHoldsItsButtonsUntilItsOwnAnswer) {
    kit::Kit k;
    game::state.screenW = 800;
    game::state.screenH = 600;
    data::gameDoc = json::parse(R"({"home": {"each": "{price} each", "have": "you have {n}",
        "buy": "Buy", "make": "Make"}})");
    ASSERT_TRUE(decor::setCatalogue(R"({"furniture": [{"id": "stool", "name": "Stool",
        "price": {"coins": 40}}, {"id": "table", "name": "Table", "recipe": {"wood": 4}}],
        "materials": [{"id": "wood", "name": "Wood", "price": 4}]})"));
    game::state.coins = 100;
    game::townSentCapture = nullptr;  // through the real channel's queue, which holds them
    const auto tap = [&](const char* label) { return k.tapSheetText(label); };
    struct Case {
        const char* what;
        void (*open)();
        const char* tile;  // tapped first; null: none
        const char* button;
        const char* start;    // the inventory before
        const char* foreign;  // the inventory changed by something else
        const char* answer;   // the inventory the answer brings
        // The three answers count from the foreign inventory. The pack goes 0 → 5 (its 5 wood),
        // the piece gains a stool beside the lamp, and the craft goes 20 → 16 (its 4 wood).
        std::optional<game::Price> price;  // as the button shows it; none: paid in materials
    } cases[] = {
        {"pack", [] { homes::workbench("lumber"); }, nullptr, "+5 \xC2\xB7 20",
         R"({"materials": {"wood": 5}})", R"({"materials": {"wood": 0}})",  // a craft used 5
         R"({"materials": {"wood": 5}})", game::Price{20}},
        {"piece", homes::openShowroom, "Stool", "Buy \xC2\xB7 40 coins",
         R"({"pieces": [{"id": 1, "item": "stool"}]})",
         R"({"pieces": [{"id": 2, "item": "lamp"}]})",  // the stool placed, a lamp bought
         R"({"pieces": [{"id": 2, "item": "lamp"}, {"id": 3, "item": "stool"}]})",
         game::Price{40}},
        {"craft", homes::openMake, "Table", "Make", R"({"materials": {"wood": 12}})",
         R"({"materials": {"wood": 20, "nails": 3}})",  // bought more
         R"({"materials": {"wood": 16, "nails": 3}})", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        net::rtStop();
        homes::onInventory(json::parse(c.start));
        // Closes any open sheet, opens the case's panel and taps its tile so the button is on
        // screen. The same lambda serves as the reopen step, so reopening returns to the same
        // button.
        const auto open = [&] {
            game::closeSheet();
            c.open();
            if (c.tile) {
                ASSERT_TRUE(tap(c.tile));
            }
        };
        open();
        testing_spending::expectWaitsForItsAnswer(
            {.tap = [&] { return tap(c.button); },
             .own = [&] { homes::onInventory(json::parse(c.answer)); },
             .foreign = [&] { homes::onInventory(json::parse(c.foreign)); },
             .reopen = open,
             .price = c.price});
        game::closeSheet();
        // The wait outlives the panel's close and is only dropped at sign-out.
        EXPECT_TRUE(homes::holdsCitizen());
        homes::signOut();
        EXPECT_FALSE(homes::holdsCitizen()) << "sign-out drops the wait";
    }
    net::rtStop();
    game::state.coins = 0;
    // An empty catalogue object clears the furniture these cases set.
    decor::setCatalogue("{}");
}

TEST_F(Hardware, PanelsDrawOddDataWithoutFailing) {
    kit::Kit k;
    game::state.screenW = 800;
    game::state.screenH = 600;
    const auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            // Presses alternate with releases at the screen centre. A vertex count above 100 shows
            // each frame still drew the sheet.
            ImDrawList* dl = k.sheetFrame(400, 300, i % 2 == 0);  // taps land on whatever is there
            EXPECT_GT(dl->VtxBuffer.Size, 100);  // the sheet drew
        }
    };
    // Wrong types throughout: numeric names, groups and ids, huge and negative prices, non-object
    // recipes and finishes, and entries that are bare numbers.
    ASSERT_TRUE(decor::setCatalogue(R"({"furniture": [
        {"id": "a", "name": 5, "group": 7, "price": {"tb": 1e300, "coins": "x"}, "finish": "f"},
        {"id": "b", "name": "B", "price": 0, "recipe": {"wood": 1e300, "x": null}, "finish": ["f"]},
        {"id": "c", "price": {"coins": -3}, "recipe": 5},
        {"id": 9, "name": "Nine", "price": {}}],
      "finishes": {"f": [{"id": 1}, {"name": "No id", "paint": 1e300}, 7]},
      "materials": [{"id": 3}, 5]})"));
    // A huge material count and an array count go through the same reading as any other inventory.
    homes::onInventory(json::parse(R"({"materials": {"wood": 1e300, "x": [1]}})"));
    // A rod recipe given as an array takes the place of the object form.
    data::store("fishing", R"({"rod": {"recipe": [1, 2]}})");
    for (const auto open : {homes::openShowroom, homes::openMake}) {
        open();
        frames(12);
        game::closeSheet();
    }
    game::state.map = std::make_shared<world::Map>();
    game::state.map->name = "apartments";  // the panel opens at the building's stairs only
    // The floor entry is an array of numbers, not a string.
    homes::onUpstairs(json::parse(R"({"home": {"floor": [1, 2]}})"));
    frames(4);
    game::closeSheet();
    // The map goes back to null, as in the other tests.
    game::state.map.reset();
    SUCCEED();
}

}  // namespace
