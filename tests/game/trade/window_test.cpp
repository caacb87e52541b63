// The trade window, the bag panel and the pocket panel and card drawn headless from records of
// the wrong kinds, huge numbers and missing members: every tab of every sheet draws and nothing
// is sent by drawing alone.
#include "game/bag/bag.h"
#include "game/bag/carried_fixture.h"
#include "game/homes/living.h"
#include "game/pocket/pocket.h"
#include "game/trade/trade.h"
#include "interface/find_text.h"
#include "interface/kit.h"

namespace {

namespace trade = game::trade;
using carried_test::Carried;
using game::state;

const char* kHostileTrade = R"({"t":"trade","id":"x","with":5,"v":{},"ready":"yes",
  "mine":{"materials":[1,2],"pieces":{"a":1},"clothes":[5,null,"tee"],"pets":"x","coins":"1","tb":1e300},
  "theirs":{"materials":{"wood":1e300,"good:mug":-5,"fish:trout":0.5},"pieces":[{"item":5,"finish":[]},7,
            {"item":"stool","finish":"red","id":1e300}],"clothes":["tee",5,"ghost"],
            "pets":[{"species":7},{},{"species":"hamster","variant":"gold","name":"Bit","id":-1}],
            "coins":-1e300,"tb":"x"}})";

struct Hostile : Carried {
    void SetUp() override {
        Carried::SetUp();
        trade::forget();
        state.screenW = 800;
        state.screenH = 600;
        state.owned = {"tee", "free", "zero", "prize", "ghost"};
        game::homes::onInventory(json::parse(R"({"materials":{"wood":1e300,"good:radio1":-1,"x":"5",
            "paint":2},"pieces":[{"id":"a"},7,{"id":3,"item":[]}]})"));
    }
    void TearDown() override {
        trade::forget();
        game::pocket::turnOff();
        Carried::TearDown();
    }
    void frames(kit::Kit& k, int n = 2) {
        for (int i = 0; i < n; ++i) game::drawSheet(k.frame(-1e9f, -1e9f, false), 1.0f / 60);
    }
};

TEST_F(Hostile, TradeWindowDrawsEveryTab) {
    kit::Kit k;
    trade::onTrade(json::parse(kHostileTrade));
    ASSERT_TRUE(game::isSheetOpen("trade"));
    for (int tab = -1; tab <= 6; ++tab) {
        trade::tabIndex = tab;
        frames(k);
        EXPECT_TRUE(game::isSheetOpen("trade")) << tab;
    }
    EXPECT_TRUE(sent.empty()) << "drawing alone sends nothing";
    state.coins = 0;
    data::gameDoc = json::parse(R"({"trade":{"tabs":7}})");
    frames(k);
    EXPECT_TRUE(sent.empty());
}

// Lists and counts of any size from the server: the window keeps a bounded side and the bag a
// bounded grid, and each frame lays out only what lies in view.
TEST_F(Hostile, HugeTradeSidesAndBagsDrawWithinTheVertexBudget) {
    kit::Kit k;
    const auto vertices = [&] {
        ImDrawList* dl = k.frame(-1e9f, -1e9f, false);
        game::drawSheet(dl, 1.0f / 60);
        return dl->VtxBuffer.Size;
    };
    std::string pieces, materials;
    for (int i = 0; i < 100000; ++i) {
        pieces += std::string(i ? "," : "") + R"({"id":)" + std::to_string(i) + R"(,"item":"crate"})";
        materials += std::string(i ? "," : "") + "\"m" + std::to_string(i) + "\":1";
    }
    trade::onTrade(json::parse(R"({"t":"trade","id":"big","with":5,"theirs":{"pieces":[)" + pieces +
                               R"(],"materials":{)" + materials + "}}}"));
    ASSERT_TRUE(game::isSheetOpen("trade"));
    EXPECT_EQ(trade::current.get("theirs").get("pieces").size(), trade::kMaxSide);
    EXPECT_EQ(trade::current.get("theirs").get("materials").size(), trade::kMaxSide);
    for (int i = 0; i < 2; ++i) EXPECT_LT(vertices(), 200000);
    trade::forget();

    data::loadLooks(R"({"items":[{"id":"huge","slot":"bag","name":"Huge","slots":1e9}]})", carried_test::kTexts);
    me().look.outfit[6] = "huge";
    for (const char* inventory : {R"({"materials":{}})", R"({"materials":{"wood":1e12}})"}) {
        game::homes::onInventory(json::parse(inventory));
        game::bag::open();
        ASSERT_TRUE(game::isSheetOpen("bag"));
        for (int i = 0; i < 2; ++i) EXPECT_LT(vertices(), 50000) << inventory;
    }
}

TEST_F(Hostile, BagAndPocketDrawOddRecords) {
    kit::Kit k;
    me().look.outfit[6] = "pack";
    game::bag::open();
    frames(k);
    EXPECT_TRUE(game::isSheetOpen("bag"));
    game::homes::onInventory(json::Value());
    frames(k);

    for (const char* good : {"radio1", "vid", "tape"}) {
        game::pocket::open(good);
        ASSERT_TRUE(game::isSheetOpen("pocket")) << good;
        frames(k);
    }
    struct Case {
        const char* music;
    } cases[] = {{R"({"kind":"yt","id":5,"title":[],"author":7})"}, {R"({"kind":5,"url":{}})"},
                 {R"({"kind":"radio","url":"https://r.example/s","name":"S"})"}, {"[]"}};
    for (const Case& c : cases) {
        game::pocket::onPocket(json::parse(std::string(R"({"t":"pocket","device":"vid","music":)") + c.music + "}"));
        ImDrawList* dl = k.frame(-1e9f, -1e9f, false);
        game::pocket::playerBar(dl);
        game::pocket::musicTick();
    }
    state.screenW = 10;  // a window narrower than the card's margins
    game::pocket::playerBar(k.frame(-1e9f, -1e9f, false));
    EXPECT_TRUE(sent.empty());
}

// The tiles each picker tab shows, what a tap on them does, and the two sides' tiles.
struct Tiles : Carried {
    void SetUp() override {
        Carried::SetUp();
        trade::forget();
        state.screenW = 800;
        state.screenH = 1000;
        state.owned = {"tee", "free", "zero", "prize", "scarf", "pack"};
        me().look.outfit[6] = "pack";  // worn
    }
    void TearDown() override {
        trade::forget();
        game::pets::forget();
        Carried::TearDown();
    }
};

TEST_F(Tiles, EachTabShowsWhatCanStillBeOfferedAndOnlyOwnTilesTakeBack) {
    kit::Kit k;
    ImGui::GetIO().DisplaySize = ImVec2(800, 1000);  // the whole window on screen
    trade::onTrade(json::parse(R"({"t":"trade","id":1,"with":{"name":"Bo"},"mine":{},
        "theirs":{"materials":{"good:mug":1}}})"));
    const auto frame = [&](float x = -1e9f, float y = -1e9f, bool down = false) {
        return k.sheetFrame(x, y, down);
    };
    const auto title = [&](ImDrawList* dl, const char* text, int nth = 0) {
        return kit::textCentre(dl, text, nth, ui::Medium, ui::u(12));
    };
    // Tile titles with this text anywhere in them ("Wood" is also in "2 × Wood").
    const auto count = [&](ImDrawList* dl, const char* text) {
        int n = 0;
        while (title(dl, text, n).x >= 0) ++n;
        return n;
    };
    const auto note = [&](ImDrawList* dl, const char* text) {
        return kit::textCentre(dl, text, 0, ui::Regular, ui::u(11)).x >= 0;
    };
    // Taps the last tile with the text: the picker tab's tiles come after both sides.
    const auto tapTile = [&](const char* text) {
        for (int i = 0; i < 40; ++i) frame();  // the window slides in
        ImDrawList* dl = frame();
        const int n = count(dl, text);
        if (n == 0) return false;
        const ImVec2 at = title(dl, text, n - 1);
        frame(at.x, at.y, true);
        frame(at.x, at.y, false);
        return true;
    };
    struct Case {
        int tab;
        std::vector<const char*> shown, hidden;
    } cases[] = {
        {0, {"Wood", "Paint"}, {}},
        {1, {"Stool", "Crate"}, {}},
        // Worn, unpriced, zero-priced and "only" clothes cannot be traded; TB alone is a price.
        {2, {"Tee", "Scarf"}, {"Pack", "Free", "Zero", "Prize"}},
        // Every pet of the list, even past the limit of 6.
        {3, {"Pet0", "Pet1", "Pet2", "Pet3", "Pet4", "Pet5", "Pet6", "Pet7"}, {}},
    };
    std::string pets = R"({"t":"pets","max":6,"pets":[)";
    for (int i = 0; i < 8; ++i)
        pets += std::string(i ? "," : "") + R"({"id":)" + std::to_string(i + 1) + R"(,"name":"Pet)" +
                std::to_string(i) + R"(","species":"cat"})";
    game::pets::onPets(json::parse(pets + "]}"));
    for (int i = 0; i < 40; ++i) frame();  // the window slides in
    for (const Case& c : cases) {
        trade::tabIndex = c.tab;
        frame();  // the sheet takes the tab's height in the next frame
        ImDrawList* dl = frame();
        for (const char* t : c.shown) EXPECT_EQ(count(dl, t), 1) << c.tab << " " << t;
        for (const char* t : c.hidden) EXPECT_EQ(count(dl, t), 0) << c.tab << " " << t;
    }
    EXPECT_TRUE(sent.empty());

    trade::tabIndex = 0;
    EXPECT_TRUE(note(frame(), "5 left"));
    ASSERT_TRUE(tapTile("Wood"));
    ASSERT_TRUE(tapTile("Wood"));
    EXPECT_EQ(trade::myOffer.materials["wood"], 2);
    ImDrawList* dl = frame();
    EXPECT_TRUE(note(dl, "3 left"));
    EXPECT_EQ(count(dl, "2 \u00d7 Wood"), 1);
    ASSERT_TRUE(tapTile("Paint"));
    dl = frame();
    EXPECT_EQ(count(dl, "Paint"), 1) << "all the paint is offered: its tab tile goes";
    EXPECT_EQ(count(dl, "1 \u00d7 Paint"), 1) << "and it shows on the player's side";

    // The partner's tile is inert; the player's own takes the thing out again.
    ASSERT_TRUE(tapTile("1 \u00d7 Mug"));
    EXPECT_EQ(trade::myOffer.materials.count("good:mug"), 0u);
    ASSERT_TRUE(tapTile("1 \u00d7 Paint"));
    EXPECT_EQ(trade::myOffer.materials.count("paint"), 0u);
    dl = frame();
    EXPECT_EQ(count(dl, "1 \u00d7 Paint"), 0);
    EXPECT_EQ(count(dl, "Paint"), 1) << "back in the bag tab";

    // A tile whose count has just changed is the same tile, known by its material: a tap on it
    // at once takes it out.
    for (int i = 0; i < 40; ++i) frame();
    ASSERT_EQ(count(frame(), "2 \u00d7 Wood"), 1);
    trade::myOffer.materials["wood"] = 3;
    const ImVec2 at = title(frame(), "3 \u00d7 Wood");
    ASSERT_GE(at.x, 0);
    frame(at.x, at.y, true);
    frame(at.x, at.y, false);
    EXPECT_EQ(trade::myOffer.materials.count("wood"), 0u);
}

}  // namespace
