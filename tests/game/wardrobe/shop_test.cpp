// The clothes shop and the wardrobe: the view and its filters, style chips, the "Nothing" card,
// price lines, the "Buy" checks, the bought hook, the two buttons and the bag check.
#include "data/json_write.h"
#include "game/town/town.h"
#include "game/wardrobe/shop.h"
#include "game/town/walk.h"
#include "interface/kit.h"
#include "interface/look_textures.h"
#include "interface/panels.h"
#include "network/net.h"
#include "support/spending.h"
#include "wardrobe_fixture.h"

namespace {

using game::state;
using wardrobe_test::Wardrobe;

// Turns item pointers into their ids, so the matches compare as ordered lists of names.
std::vector<std::string> ids(const std::vector<const data::Item*>& items) {
    std::vector<std::string> out;
    for (const data::Item* it : items) out.push_back(it->id);
    return out;
}

// A player-run store named "Bo's" whose prices callback hands back the given list on every call.
std::shared_ptr<game::ClothesStore> store(game::PriceList prices) {
    auto s = std::make_shared<game::ClothesStore>();
    s->name = "Bo's";
    s->prices = [prices] { return prices; };
    return s;
}

TEST_F(Wardrobe, TheViewAndItsFiltersPickTheMatches) {
    state.owned = {"shirt", "prize"};
    struct Case {
        bool wardrobe;
        game::PriceList prices;  // a player-run store when not empty
        const char* slot;
        const char* style;
        const char* price;
        const char* search;
        std::vector<std::string> matches;
    };
    // Matches keep catalogue order (zz-top before aa-top). The wardrobe shows only owned pieces.
    // The player-run store lists "shirt" and "mine" but shows only "shirt". "coins" drops the
    // TamberBucks piece and the prize, and "tb" keeps only the TamberBucks piece. Search ignores
    // case, and "red tee" finds tee-red.
    const Case cases[] = {
        {false, {}, "top", "", "all", "", {"tee-red", "shirt", "gold-top", "zz-top", "aa-top", "prize"}},
        {true, {}, "top", "", "all", "", {"shirt", "prize"}},
        {false, {{"shirt", 99}, {"mine", 5}}, "top", "", "all", "", {"shirt"}},  // "only": owners
        {false, {}, "top", "sporty", "all", "", {"tee-red", "gold-top", "prize"}},
        {false, {}, "top", "", "coins", "", {"tee-red", "shirt", "zz-top", "aa-top"}},
        {false, {}, "top", "", "tb", "", {"gold-top"}},
        {false, {}, "top", "", "owned", "", {"shirt", "prize"}},
        {false, {}, "top", "", "all", "SHIRT", {"shirt"}},
        {false, {}, "top", "", "all", "red tee", {"tee-red"}},
        {false, {}, "bag", "", "all", "", {"pack", "tote", "free-bag"}},
        {false, {}, "shoes", "", "all", "", {}},
    };
    for (const Case& c : cases) {
        game::ShopState st;
        st.wardrobe = c.wardrobe;
        if (!c.prices.empty()) st.store = store(c.prices);
        st.slot = c.slot;
        st.style = c.style;
        st.priceFilter = c.price;
        st.search.text = c.search;
        EXPECT_EQ(ids(game::shopMatches(st, game::storePrices(st))), c.matches)
            << c.slot << " " << c.style << " " << c.price << " " << c.search;
    }
    game::ShopState st;
    // "mine" stays out of the city's view until it is among the owned items.
    EXPECT_FALSE(game::inShopView(st, *data::item("mine")));
    state.owned.insert("mine");
    EXPECT_TRUE(game::inShopView(st, *data::item("mine")));
    // Only ASCII letters are lowered; the two-byte UTF-8 letter is left as it is.
    EXPECT_EQ(game::lowered("MiXeD \xc3\x84 Case"), "mixed \xc3\x84 case");
}

TEST_F(Wardrobe, StyleChipsFollowTheCatalogueThenUnknownStylesById) {
    game::ShopState st;
    std::vector<std::string> labels;
    for (const game::StyleChip& c : game::styleChips(st, {})) labels.push_back(c.label);
    // "All styles" leads. The catalogue's styles follow with their counts after " · ", then
    // unknown style ids in id order.
    EXPECT_EQ(labels, (std::vector<std::string>{"All styles", "Sporty \u00b7 2", "Smart \u00b7 1",
                                                "aaa \u00b7 1", "zzz \u00b7 1"}));
    st.slot = "shoes";
    // A slot with no pieces still has the "All styles" chip.
    EXPECT_EQ(game::styleChips(st, {}).size(), 1u) << "at least \"All styles\"";
    // A piece without a style makes no chip of its own; "All styles" is the one selected.
    st.slot = "hat";
    const std::vector<game::StyleChip> hats = game::styleChips(st, {});
    ASSERT_EQ(hats.size(), 1u);
    EXPECT_EQ(hats[0].label, "All styles");
    // The empty style selects "All styles" at index 0; a style with no chip gives -1.
    EXPECT_EQ(game::styleIndex(hats, ""), 0);
    EXPECT_EQ(game::styleIndex(hats, "sporty"), -1);
    // Offered slots of a player-run store: only those with a listed piece.
    st.store = store({{"cap", 3}, {"tote", 4}});
    EXPECT_EQ(game::offeredSlots(st, game::storePrices(st)),
              (std::vector<std::string>{"hat", "bag"}));
    EXPECT_EQ(game::priceOptions(st), (std::vector<std::string>{"all", "owned"}));
}

TEST_F(Wardrobe, TheNothingCardLeadsAccessoriesWithoutSearchOrPriceFilter) {
    struct Case { const char* slot; const char* search; const char* price; bool nothing; };
    // The "Nothing" card appears only for hats and bags, and only with an empty search and the
    // "all" price filter.
    const Case cases[] = {{"hat", "", "all", true},   {"bag", "", "all", true},
                          {"hat", "c", "all", false}, {"hat", "", "coins", false},
                          {"top", "", "all", false},  {"shoes", "", "all", false}};
    for (const Case& c : cases) {
        game::ShopState st;
        st.slot = c.slot;
        st.search.text = c.search;
        st.priceFilter = c.price;
        EXPECT_EQ(game::nothingCard(st), c.nothing) << c.slot << " " << c.search << " " << c.price;
    }
}

TEST_F(Wardrobe, PriceLinesAndBuyButtons) {
    state.owned = {"shirt"};
    state.tb = 2;
    game::ShopState city, wardrobe, player;
    wardrobe.wardrobe = true;
    player.store = store({{"tee-red", 77}});
    const game::PriceList prices = game::storePrices(player);
    struct Case { const game::ShopState* st; const char* id; const char* line; bool buy; };
    const Case cases[] = {
        {&city, "tee-red", "40 coins", true},   {&player, "tee-red", "77 coins", true},
        {&player, "zz-top", "0 coins", false},  {&city, "shirt", "Owned", false},
        {&city, "gold-top", "5 TamberBucks", true}, {&city, "prize", "Arcade prize", false},
        {&city, "free-bag", "Free", false},     {&wardrobe, "tee-red", "40 coins", false},
    };
    for (const Case& c : cases) {
        const data::Item& it = *data::item(c.id);
        const game::PriceList& p = c.st == &player ? prices : game::PriceList{};
        EXPECT_EQ(game::priceLine(*c.st, &it, p).text, c.line) << c.id;
        EXPECT_EQ(game::hasBuy(*c.st, it, p), c.buy) << c.id;
    }
    // A TamberBucks line has its own colour. With no item, the "Nothing" card reads "Take it off".
    EXPECT_EQ(game::priceLine(city, data::item("gold-top"), {}).colour, 0xff626a6dU);
    EXPECT_EQ(game::priceLine(city, nullptr, {}).text, "Take it off");
}

TEST_F(Wardrobe, BuyChecksTheWalletThenSendsAndWaitsForBought) {
    state.coins = 30;
    state.tb = 2;
    game::ShopState st;
    // With 30 coins, the TamberBucks piece is refused with its notice and the 40-coin tee is
    // refused for coins. Neither sends anything or sets the hook.
    EXPECT_FALSE(game::buy(st, *data::item("gold-top"), {}));
    EXPECT_EQ(lastToast(), "TamberBucks aren't on sale yet. Keep an eye out!");
    EXPECT_FALSE(game::buy(st, *data::item("tee-red"), {}));
    EXPECT_EQ(lastToast(), "You don't have enough coins for that yet.");
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(game::boughtHook);

    st.slot = "bag";
    // A successful buy sends the buy message, puts the piece on the try-on outfit and sets
    // boughtHook to wait for it.
    EXPECT_TRUE(game::buy(st, *data::item("tote"), {}));
    EXPECT_EQ(sent.back(), R"({"t":"buy","item":"tote"})");
    EXPECT_EQ(st.tryOn.outfit[data::SlotBag], "tote");
    ASSERT_TRUE(game::boughtHook);
    state.toasts.clear();
    // The hook ignores any other bought id and keeps waiting. Only "tote" toasts its name and
    // clears the hook.
    game::boughtHook("pack");  // another item: silent, still waiting
    EXPECT_TRUE(state.toasts.empty());
    ASSERT_TRUE(game::boughtHook);
    game::boughtHook("tote");
    EXPECT_EQ(lastToast(), "Bought: Tote");
    EXPECT_FALSE(game::boughtHook);

    // A player-run store checks and sends its own price.
    game::ShopState player;
    player.store = store({{"tee-red", 31}, {"shirt", 29}});
    // The store's own prices decide affordability: 31 is refused with 30 coins, 29 is bought
    // through "shopBuyItem".
    EXPECT_FALSE(game::buy(player, *data::item("tee-red"), game::storePrices(player)));
    EXPECT_TRUE(game::buy(player, *data::item("shirt"), game::storePrices(player)));
    EXPECT_EQ(sent.back(), R"({"t":"shopBuyItem","item":"shirt"})");
}

// An item's "Buy" holds from the tap until the purchase's own answer, the item among the owned
// ones (or the price paid, or a notice), however long the long poll takes and through the
// shop's close and reopening; a rise of money or another item arriving is not its answer, and
// another item can be bought meanwhile. The city's store and a player-run store alike.
TEST_F(Wardrobe, BuyHoldsUntilItsOwnAnswer) {
    // Messages go through the real channel's queue, so rtStop at each pass's start and rtUnsent
    // below count what is waiting.
    game::townSentCapture = nullptr;  // through the real channel's queue, which holds it
    state.coins = 1000;
    for (const bool player : {false, true}) {
        SCOPED_TRACE(player ? "player-run" : "city");
        net::rtStop();
        std::unique_ptr<game::ShopState> st;
        // Each open builds a fresh ShopState, standing in for closing and reopening the sheet.
        const auto open = [&] {
            st = std::make_unique<game::ShopState>();  // a fresh sheet's state
            if (player) st->store = store({{"tee-red", 31}, {"shirt", 29}});
        };
        open();
        const auto tap = [&](const char* id) {
            // A tap holds when buy sends, or when that item's earlier buy is still held.
            return game::buy(*st, *data::item(id), game::storePrices(*st)) || game::buyHeld(id);
        };
        // The town's "owned" with the item added to those owned.
        const auto owned = [](const char* item) {
            // The "owned" event lists the bought item first and then everything already owned.
            std::string items = json::quote(item);
            for (const std::string& o : state.owned) items += "," + json::quote(o);
            game::onEvent(json::parse(R"({"t":"owned","items":[)" + items + "]}"));
        };
        // The shared check drives this store's tap, its own answer, a foreign buy and a reopen, at
        // a price of 31 or 40.
        testing_spending::expectWaitsForItsAnswer(
            {.tap = [&] { return tap("tee-red"); },
             .own = [&] { owned("tee-red"); },
             .foreign = [&] {
                 const size_t before = net::rtUnsent();
                 EXPECT_TRUE(tap("shirt")) << "another item: its own buy";
                 EXPECT_EQ(net::rtUnsent(), before + 1);
                 owned("shirt");  // its answer
             },
             .reopen = open,
             .price = game::Price{player ? 31 : 40}});
        // The held purchase and the owned set are cleared between the two store kinds; the hook is
        // dropped after both.
        game::forgetClothesBuying();
        state.owned.clear();
    }
    game::boughtHook = nullptr;
}

TEST_F(Wardrobe, TheButtonsFollowTheTriedOnOutfitAndTheBag) {
    state.owned = {"tee-white", "jeans-blue", "shoes-black", "cap"};
    game::ShopState st;
    st.tryOn = me().look;
    struct Case { const char* hat; const char* label; bool enabled; };
    // An empty hat gives "Wearing this", disabled. The owned cap can be worn. The unowned tee-red
    // asks to be bought first, disabled.
    const Case cases[] = {{"", "Wearing this", false},
                          {"cap", "Wear this outfit", true},
                          {"tee-red", "Buy it to wear it", false}};
    for (const Case& c : cases) {
        st.tryOn.outfit[data::SlotHat] = c.hat;
        const game::Choice wear = game::wearChoice(st);
        EXPECT_EQ(wear.label, c.label) << c.hat;
        EXPECT_EQ(wear.enabled, c.enabled) << c.hat;
    }
    st.tryOn.outfit[data::SlotHat] = "cap";
    game::wear(st);
    EXPECT_EQ(sent.back(), R"({"t":"wear","outfit":)" + data::outfitToJson(st.tryOn) + "}");

    // Done is plain outside the tour. In the tour it shows the document's "doneNeedsBag" text,
    // disabled, until a bag is owned, then "finishShopping".
    data::gameDoc = json::parse(R"({"tutorial":{"finishShopping":"All set"},
                                    "bag":{"doneNeedsBag":"Get a bag first"}})");
    EXPECT_EQ(game::doneChoice(st).label, "Done");
    st.tour = true;
    EXPECT_FALSE(game::ownsBag());
    EXPECT_EQ(game::doneChoice(st).label, "Get a bag first");
    EXPECT_FALSE(game::doneChoice(st).enabled);
    state.owned.insert("tote");
    EXPECT_TRUE(game::ownsBag());
    EXPECT_EQ(game::doneChoice(st).label, "All set");
    EXPECT_TRUE(game::doneChoice(st).enabled);
    EXPECT_EQ(game::bagPrice(), 15) << "the cheapest open bag with a coin price";
    data::items.clear();
    // With no items, bagPrice returns the fixed 1073741824 rather than 0.
    EXPECT_EQ(game::bagPrice(), 1073741824);
}

// Cards scrolled away are laid out but not drawn: a frame of the shop with 1,080 cards shown
// paints as many figures as one with 36, those of the cards that meet the body.
TEST_F(Wardrobe, OnlyTheCardsThatShowAreDrawn) {
    std::string items;
    // 1080 identical tops at 10 coins each replace the catalogue, loaded together with the current
    // game document's text.
    for (int i = 0; i < 1080; ++i)
        items += (i ? "," : "") + std::string(R"({"id":"top-)") + std::to_string(i) +
                 R"(","slot":"top","name":"Top","price":{"coins":10}})";
    data::loadLooks(R"({"slotNames":{"top":"Tops"},"items":[)" + items + "]}",
                    game::toText(data::gameDoc));
    game::LookTextures& figures = game::figureTextures();
    figures.clear();
    const auto paint = figures.paint;
    const auto upload = figures.upload;
    int painted = 0;
    // Painting only counts calls and uploading returns an empty texture; both originals are
    // restored at the end.
    figures.paint = [&](const data::Look&) {
        ++painted;
        return avatar::Image{};
    };
    figures.upload = [](const avatar::Image&) { return plat::Tex{}; };
    kit::Kit k;
    state.screenW = 1280;
    state.screenH = 800;
    std::vector<int> paints;
    for (const int shown : {36, 1080}) {
        auto st = std::make_shared<game::ShopState>();
        st->shown = shown;
        game::openSheet(
            "shop", [st](ImDrawList* dl, game::Sheet& s) { game::drawShop(dl, s, *st); }, {});
        // Three frames settle the layout. Then the cache is cleared, and a single frame counts how
        // many figures it paints.
        for (int i = 0; i < 3; ++i) k.sheetFrame(-100, -100, false);
        figures.clear();
        painted = 0;
        k.sheetFrame(-100, -100, false);
        paints.push_back(painted);
    }
    // Equal counts under 36 show that only cards meeting the body are painted, however many are
    // shown.
    EXPECT_EQ(paints[0], paints[1]);
    EXPECT_LT(paints[1], 36);
    figures.clear();
    figures.paint = paint;
    figures.upload = upload;
}

TEST_F(Wardrobe, ClosingTheShopDropsThePendingHookAndReportsShoppedOnlyInTheTour) {
    state.tourStage = "store";
    // Closing drops a pending boughtHook. Opened with false as its second argument, the shop sends
    // nothing on close.
    game::openShop(false, false, nullptr);
    game::boughtHook = [](const std::string&) {};
    game::closeSheet();
    EXPECT_FALSE(game::boughtHook);
    EXPECT_TRUE(sent.empty());
    // Opened with true as its second argument during the "store" stage, the shop allows Escape and
    // reports "shopped" when closed.
    game::openShop(false, true, nullptr);
    EXPECT_TRUE(game::sheetEscapable());
    game::closeSheet();
    EXPECT_EQ(sent, (std::vector<std::string>{R"({"t":"tutorial","step":"shopped"})"}));
}

}  // namespace
