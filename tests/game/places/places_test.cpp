// Keepers and their greeting, spots, opening by kind and place, the "place" message, the food
// counter's prices and icons, the place shop's prices and finishes, the church's candles, guest
// book and flames, and the safety quiz's draw, answers and grading.
#include <set>

#include "game/homes/decor.h"
#include "game/town/town.h"
#include "game/talk/talk.h"
#include "imgui.h"
#include "interface/kit.h"
#include "network/net.h"
#include "places_fixture.h"
#include "game/places/plug.h"
#include "support/spending.h"
#include "render/render.h"

namespace {

using game::state;
using places_test::PlacesTest;
namespace places = game::places;

// Short wrapper so the cases can be written as raw JSON strings.
json::Value parse(const char* text) { return json::parse(text); }

// The sheet open now, "" when none.
std::string openSheetName() {
    // Checks the five place sheets in a fixed order and returns the first open one.
    for (const char* name : {"place-food", "place-shop", "place-jukebox", "place-safety",
                             "place-church"})
        if (game::isSheetOpen(name)) return name;
    // Any other open panel reads "other", so an unexpected panel fails a comparison rather than
    // passing as "".
    return game::panelOpen() ? "other" : "";
}

// ---------------------------------------------------------------------------------------------
// Keepers, spots and opening
// ---------------------------------------------------------------------------------------------

TEST_F(PlacesTest, KeepersGreetAtTheirOwnPlaceThenOpenItsPanel) {
    // taken is what places::keeper returns; sheet is the panel expected once the greeting's talk
    // has finished.
    struct Case { const char* map; const char* keeper; bool taken; const char* sheet; };
    const Case cases[] = {
        {"ogdiner", "mae", true, "place-food"},
        {"ogdiner", "earl", true, ""},         // only greets
        {"firestation", "lou", true, ""},      // only greets
        {"firestation", "hayes", true, "place-safety"},
        {"church", "grace", true, "place-church"},
        {"bookshop", "theo", true, "place-shop"},  // no food: the shop
        {"florist", "mae", false, ""},         // not her place
        {"central", "mae", false, ""},         // no place record: the shell's talk
        {"ogdiner", "ruth", false, ""},        // not a keeper
    };
    for (const Case& c : cases) {
        // Each case re-enters its map and clears npcs, so the keeper built next is the only person
        // there.
        enter(c.map);
        state.npcs.clear();
        EXPECT_EQ(places::keeper(keeper(c.keeper)), c.taken) << c.map << " " << c.keeper;
        // Finishing the talk runs the continuation, and that is what opens the place's panel after
        // the greeting.
        game::finishTalk();
        EXPECT_EQ(openSheetName(), c.sheet) << c.map << " " << c.keeper;
        game::closeSheet();
    }
    enter("ogdiner");
    state.npcs.clear();
    places::keeper(keeper("mae"));
    // mae's "Hi {name}!" filled with state.name "Bo".
    EXPECT_EQ(game::talkState().lines, std::vector<std::string>{"Hi Bo!"});
    // A panel opened while the lines show keeps the continuation from opening another.
    game::openSheet("other", [](ImDrawList*, game::Sheet&) {}, {});
    // The continuation must leave that panel in place instead of opening the food sheet over it.
    game::finishTalk();
    EXPECT_TRUE(game::isSheetOpen("other"));
}

TEST_F(PlacesTest, SpotsSpeakOrOpenAndSayWins) {
    world::Spot spot;
    // "menu" has both "say" and "open"; the toast is shown and no sheet opens, so say wins.
    spot.id = "menu";  // both "say" and "open"
    EXPECT_TRUE(places::talk(spot));
    EXPECT_EQ(lastToast(), "Look up");
    EXPECT_EQ(openSheetName(), "");
    spot.id = "box";
    EXPECT_TRUE(places::talk(spot));
    EXPECT_EQ(openSheetName(), "place-jukebox");
    game::closeSheet();
    // A spot id the place does not list is not taken.
    spot.id = "nowhere";
    EXPECT_FALSE(places::talk(spot));
    // Outside any place record even a spot id the diner lists is refused.
    enter("central");
    spot.id = "menu";
    EXPECT_FALSE(places::talk(spot));
}

TEST_F(PlacesTest, OpenActsByKindOnlyAtTheRightPlace) {
    // asksBook marks the church's two kinds. Opening either one also sends a placeBook request.
    struct Case { const char* map; const char* kind; const char* sheet; bool asksBook; };
    const Case cases[] = {
        {"ogdiner", "food", "place-food", false},  {"ogdiner", "jukebox", "place-jukebox", false},
        {"florist", "jukebox", "", false},          {"ogdiner", "safety", "", false},
        {"firestation", "safety", "place-safety", false},
        {"church", "book", "place-church", true},   {"church", "candle", "place-church", true},
        {"ogdiner", "book", "", false},             {"florist", "shop", "place-shop", false},
        {"ogdiner", "dance", "", false},            {"central", "food", "", false},
    };
    for (const Case& c : cases) {
        enter(c.map);
        // Cleared per case, so only this open's messages are compared.
        sent.clear();
        places::open(c.kind);
        EXPECT_EQ(openSheetName(), c.sheet) << c.map << " " << c.kind;
        EXPECT_EQ(sent, c.asksBook ? std::vector<std::string>{R"({"t":"placeBook"})"}
                                   : std::vector<std::string>{})
            << c.map << " " << c.kind;
        game::closeSheet();
    }
    // "pieces" selects the shop's second tab and "shop" the first.
    enter("bookshop");
    places::open("pieces");
    EXPECT_EQ(places::shopTab, 1);
    places::open("shop");
    EXPECT_EQ(places::shopTab, 0);
}

TEST_F(PlacesTest, PlaceMessagesKeepOnlyTheCurrentPlaceAndEnteringForgetsThem) {
    // A place message for another place than the current one is dropped.
    places::onPlace(parse(R"({"t":"place","id":"church","candles":3})"));
    EXPECT_EQ(places::placeState.kind, json::KindNull);
    places::onPlace(parse(R"({"t":"place","id":"ogdiner","special":"pancakes"})"));
    EXPECT_EQ(places::placeState.get("special").str(), "pancakes");
    places::onBook(parse(R"({"entries":[]})"));
    // Entering a place, even the same one again, drops the place and book state received before.
    enter("ogdiner");
    EXPECT_EQ(places::placeState.kind, json::KindNull) << "even when coming straight back";
    EXPECT_EQ(places::bookState.kind, json::KindNull);
    places::onPlace(parse(R"({"id":"ogdiner"})"));
    places::onBook(parse(R"({"entries":[{"name":"Al","line":0}]})"));
    // Quiz fields are filled so that forget can be checked to clear each one.
    places::quizAsked = {1, 2};
    places::onQuiz(parse(R"({"right":1,"n":2})"));
    places::forget();  // sign-out: the next citizen sees none of it
    EXPECT_EQ(places::current, "");
    EXPECT_EQ(places::placeState.kind, json::KindNull);
    EXPECT_EQ(places::bookState.kind, json::KindNull);
    EXPECT_TRUE(places::quizAsked.empty());
    EXPECT_EQ(places::quizResult.kind, json::KindNull);
    EXPECT_EQ(places::quizResultText, "");
}

// ---------------------------------------------------------------------------------------------
// Food counter and jukebox
// ---------------------------------------------------------------------------------------------

TEST_F(PlacesTest, TheSpecialIsOneCoinCheaperButNeverFree) {
    // price is foodPrice's result. With the special, 5 coins becomes 4, and a to-go price of 5
    // also becomes 4.
    struct Case { const char* item; const char* special; bool toGo; int price; };
    const Case cases[] = {
        {R"({"id":"a","coins":1})", "a", false, 1},
        {R"({"id":"a","coins":5,"go":5})", "a", false, 4},
        {R"({"id":"a","coins":5,"go":5})", "a", true, 4},
        {R"({"id":"a","coins":5})", "b", false, 5},
        {R"({"id":"a"})", "", false, 1},
        {R"({"id":"a","coins":7.9})", "", false, 7},
        {R"({"id":"a","coins":-1e300})", "", false, 1},
        {R"({"id":"a","coins":1e300})", "", false, 2147483647},
    };
    for (const Case& c : cases)
        EXPECT_EQ(places::foodPrice(c.special, parse(c.item), c.toGo), c.price) << c.item;
}

TEST_F(PlacesTest, FoodRowsMarkTheSpecialAndSendTheChoice) {
    // Pancakes become the special, so their 5 coins drop to 4.
    places::onPlace(parse(R"({"id":"ogdiner","special":"pancakes"})"));
    // Exactly 4 coins, so the discounted special can still be bought.
    state.coins = 4;
    // Three rows come back, one per food entry, even though "toast" has no price.
    const std::vector<places::FoodRow> rows = places::foodRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].subtitle, "Special");
    ASSERT_EQ(rows[0].buttons.size(), 1u);
    // The label is the "here" text and the "coins" template joined by a middle dot.
    EXPECT_EQ(rows[0].buttons[0].label, "Here \u00b7 4 coins");
    EXPECT_TRUE(rows[0].buttons[0].enabled);
    // coffee names a good, so it gets a second, to-go button, priced by its "go" of 3 and with
    // kind 1.
    ASSERT_EQ(rows[1].buttons.size(), 2u);  // a good: to go as well
    EXPECT_EQ(rows[1].buttons[1].label, "To go \u00b7 3 coins");
    EXPECT_EQ(rows[1].buttons[1].kind, 1);
    EXPECT_EQ(rows[1].subtitle, "");
    // 2 coins is below the to-go price of 3, so that button is disabled.
    state.coins = 2;
    EXPECT_FALSE(places::foodRows()[1].buttons[1].enabled);
    state.coins = 4;
    // The second argument picks the button; the message carries the item id and whether it is to
    // go.
    places::pressFood(rows[0], 0);
    places::pressFood(rows[1], 1);
    EXPECT_EQ(sent, (std::vector<std::string>{R"({"t":"placeFood","item":"pancakes","go":false})",
                                              R"({"t":"placeFood","item":"coffee","go":true})"}));
}

TEST_F(PlacesTest, TheSpecialsToastOrTheFoodPanelBeforeTheFirstPlaceMessage) {
    // With no place message yet there is no special to announce, so the food panel opens instead.
    places::open("special");
    EXPECT_EQ(openSheetName(), "place-food");
    game::closeSheet();
    places::onPlace(parse(R"({"id":"ogdiner","special":"pancakes"})"));
    places::open("special");
    // The special's template is filled with the item's name and its discounted price: 5 - 1 = 4.
    EXPECT_EQ(lastToast(), "Pancakes today: 4");
    EXPECT_EQ(state.toasts.back().until - state.toasts.back().start, 6000);
}

// The filled rectangles of one colour a draw list holds, as (x0, y0, x1, y1).
std::vector<ImVec4> rectsOf(const ImDrawList* dl, uint32_t colour) {
    // Assumes each filled rectangle is four consecutive vertices of one colour, with corners 0 and
    // 2 as top-left and bottom-right, which is the order ImGui's AddRectFilled writes.
    std::vector<ImVec4> out;
    const ImVector<ImDrawVert>& v = dl->VtxBuffer;
    for (int i = 0; i + 3 < v.Size; ++i) {
        if (v[i].col != colour || v[i + 1].col != colour || v[i + 2].col != colour ||
            v[i + 3].col != colour)
            continue;
        out.push_back({v[i].pos.x, v[i].pos.y, v[i + 2].pos.x, v[i + 2].pos.y});
        // Skips the rectangle's other three vertices.
        i += 3;
    }
    return out;
}

TEST_F(PlacesTest, FoodArtPaintsAnOutlinePassThenItsRectangles) {
    // Every frame from the kit gives a fresh draw list, so each block below counts only its own
    // drawing.
    kit::Kit k;
    const ui::Colour outline = ui::rgb(0x3A2A1E, 255);
    {
        ImDrawList* dl = k.frame(-100, -100, false);
        // 16 art pixels across a 32-pixel cell gives 2 screen pixels per art pixel.
        places::drawFoodArt(dl, "pancakes", {10, 20, 42, 60});  // 32 wide: 2 px an art pixel
        const std::vector<ImVec4> lines = rectsOf(dl, outline);
        ASSERT_EQ(lines.size(), 7u);  // plate (2) and five rectangles
        // The plate (1, 12, 14, 2) grown by half an art pixel, from the cell's top-left.
        EXPECT_EQ(lines[0].x, 11);
        EXPECT_EQ(lines[0].y, 43);
        EXPECT_EQ(lines[0].z, 11 + 30);
        EXPECT_EQ(lines[0].w, 43 + 6);
        const std::vector<ImVec4> syrup = rectsOf(dl, ui::rgb(0x9A5A20, 255));
        ASSERT_EQ(syrup.size(), 1u);  // (4, 7, 2, 5) at its own size
        // Syrup: x 10 + 4*2 = 18, y 20 + 7*2 = 34, right edge 18 + 2*2 = 22, bottom 34 + 5*2 = 44.
        EXPECT_EQ(syrup[0].x, 18);
        EXPECT_EQ(syrup[0].y, 34);
        EXPECT_EQ(syrup[0].z, 22);
        EXPECT_EQ(syrup[0].w, 44);
    }
    {
        ImDrawList* dl = k.frame(-100, -100, false);
        // An unknown food id still paints a plate and a single block, here at one screen pixel per
        // art pixel.
        places::drawFoodArt(dl, "mystery", {0, 0, 16, 16});
        EXPECT_EQ(rectsOf(dl, outline).size(), 3u);  // plate (2) and one block
        const std::vector<ImVec4> block = rectsOf(dl, ui::rgb(0xE8C080, 255));
        ASSERT_EQ(block.size(), 1u);
        EXPECT_EQ(block[0].x, 5);
        EXPECT_EQ(block[0].w, 12);
    }
}

// ---------------------------------------------------------------------------------------------
// Place shop
// ---------------------------------------------------------------------------------------------

TEST_F(PlacesTest, ShopPricesTamberBucksWinAndTheFirstFinishIsKept) {
    // Only "book" exists among the bookshop's goods; "nope" has no entry.
    data::store("business", R"({"kinds":[{"id":"books","goods":[{"id":"book","name":"Book",
        "price":12}]}]})");
    // The stool costs both coins and TamberBucks, the lamp only coins, and "free" has no price.
    // Each finish list's first entry is the default.
    ASSERT_TRUE(game::decor::setCatalogue(R"({"furniture":[
        {"id":"stool","name":"Stool","price":{"coins":300,"tb":5},"finish":"wood"},
        {"id":"lamp","name":"Lamp","price":{"coins":40},"finish":"one"},
        {"id":"free","name":"Free"}],
      "finishes":{"wood":[{"id":"oak","name":"Oak"},{"id":"walnut","name":"Walnut"}],
                  "one":[{"id":"brass","name":"Brass"}]}})"));
    enter("bookshop");
    places::open("shop");
    std::vector<places::ShopRow> rows = places::shopRows();
    ASSERT_EQ(rows.size(), 1u) << "an unknown good is left out";
    EXPECT_EQ(rows[0].button.label, "12 coins");
    places::pressShop(rows[0]);

    // The pieces tab, with exactly the stool's 5 TamberBucks.
    places::shopTab = 1;
    state.tb = 5;
    rows = places::shopRows();
    ASSERT_EQ(rows.size(), 2u) << "a piece without a price is left out";
    // The TamberBucks part of the price takes the label over the 300 coins.
    EXPECT_EQ(rows[0].button.label, "5 TamberBucks");
    EXPECT_TRUE(rows[0].button.enabled);
    EXPECT_EQ(rows[0].finish, "oak");
    EXPECT_EQ(rows[1].button.label, "40 coins");
    EXPECT_EQ(rows[1].finish, "brass");
    // A finish chosen by hand replaces the default and survives reopening the tab.
    places::pieceFinish["stool"] = "walnut";  // a chip chosen; kept for the run
    places::open("pieces");
    rows = places::shopRows();
    EXPECT_EQ(rows[0].finish, "walnut");
    places::pressShop(rows[0]);
    // One TamberBuck short of the stool, so its button turns off.
    state.tb = 4;
    EXPECT_FALSE(places::shopRows()[0].button.enabled);
    EXPECT_EQ(sent, (std::vector<std::string>{
                        R"({"t":"placeGood","good":"book"})",
                        R"({"t":"placePiece","item":"stool","finish":"walnut"})"}));

    enter("florist");  // goods only: the goods whatever the tab
    places::shopTab = 1;
    // A place with goods but no pieces shows the goods tab whatever shopTab holds.
    EXPECT_EQ(places::effectiveTab(), 0);
    places::browse();
    EXPECT_EQ(lastToast(), "Atlas: Maps");
    // pieceFinish, the catalogue and the business document outlive the test, so they are reset
    // here.
    places::pieceFinish.clear();
    game::decor::setCatalogue("{}");
    data::store("business", "{}");
}

// A buy button of the food counter, the place shop and the church: how to show it and tap it.
struct Buyer {
    // Trace label shown on a failure.
    const char* what;
    const char* place;
    const char* kind;  // the panel opened
    bool (*enabled)();
    void (*press)();
    bool (*other)();  // another button of the panel, its own purchase; null: none
    // 3 coins for coffee to go, 12 for the book, 30 for the stool and 3 for a candle.
    game::Price price;  // as its button shows it
};
// The food buyer presses coffee's to-go button, and its other button is coffee eaten here.
const Buyer kBuyers[] = {
    {"food", "ogdiner", "food", [] { return places::foodRows()[1].buttons[1].enabled; },
     [] { places::pressFood(places::foodRows()[1], 1); },
     [] { return places::foodRows()[1].buttons[0].enabled; }, {3}},
    {"good", "bookshop", "shop", [] { return places::shopRows()[0].button.enabled; },
     [] { places::pressShop(places::shopRows()[0]); }, nullptr, {12}},
    {"piece", "bookshop", "pieces", [] { return places::shopRows()[0].button.enabled; },
     [] { places::pressShop(places::shopRows()[0]); }, nullptr, {30}},
    {"candle", "church", "candle", [] { return places::churchView(false).candleEnabled; },
     [] { places::pressCandle(places::churchView(false)); }, nullptr, {3}},
};

// A purchase holds its buy button from the tap until its answer, a wallet that pays its price as
// the button shows it, or a notice (refused), however long the long poll takes, through the
// panel's close and the place's leaving; a rise of money, a wallet as it was or more candles lit
// by others is not its answer, and another button of the panel buys on its own meanwhile.
TEST_F(PlacesTest, ABuyHoldsTheButtonsUntilItsOwnAnswer) {
    data::store("business", R"({"kinds":[{"id":"books","goods":[{"id":"book","name":"Book",
        "price":12}]}]})");
    // A stool priced only in coins, with no finish.
    ASSERT_TRUE(game::decor::setCatalogue(R"({"furniture":[
        {"id":"stool","name":"Stool","price":{"coins":30}}]})"));
    // With the capture off, sends go into the real channel's queue, where they stay until
    // answered.
    game::townSentCapture = nullptr;  // through the real channel's queue, which holds them
    for (const Buyer& b : kBuyers) {
        SCOPED_TRACE(b.what);
        // Stops the channel before each buyer, so no send or wait carries over to the next.
        net::rtStop();
        // The detour through "central" makes places::enter run again, dropping the place state
        // before the panel opens once more.
        const auto open = [&] {
            game::closeSheet();
            enter("central");
            enter(b.place);
            places::open(b.kind);
        };
        open();
        testing_spending::expectWaitsForItsAnswer(
            {.tap = [&] {
                 b.press();
                 return true;
             },
             .own = [&] { testing_spending::wallet(state.coins - b.price.coins, state.tb); },
             .foreign = [&] {
                 EXPECT_FALSE(b.enabled()) << "on its way: the button is off";
                 if (b.other) {
                     EXPECT_TRUE(b.other()) << "another purchase is not held";
                 }
                 // A church message with candles lit by someone else arrives while waiting, and
                 // must not count as the answer.
                 places::onPlace(parse(R"({"t":"place","id":"church","candles":1})"));
             },
             .reopen = open,
             .price = b.price});
        // After the helper returns, the places module still reports a hold on the citizen until
        // forget is called.
        EXPECT_TRUE(places::holdsCitizen());
        places::forget();
        EXPECT_FALSE(places::holdsCitizen()) << "sign-out drops the wait";
    }
    net::rtStop();
    game::decor::setCatalogue("{}");
    data::store("business", "{}");
}

// ---------------------------------------------------------------------------------------------
// Church
// ---------------------------------------------------------------------------------------------

TEST_F(PlacesTest, CandlesLightBelowTheLimitAndTheBookShowsItsLines) {
    // The church's candles cost 3 coins, and at most 5 can be lit.
    enter("church");
    struct Case { const char* place; int coins; bool enabled; const char* lead; };
    const Case cases[] = {
        {nullptr, 100, true, "0 lit"},
        {R"({"id":"church","candles":4})", 100, true, "4 lit"},
        {R"({"id":"church","candles":5})", 100, false, "5 lit"},
        {R"({"id":"church","candles":1})", 2, false, "1 lit"},
        {R"({"id":"church","candles":"x"})", 3, true, "0 lit"},
    };
    for (const Case& c : cases) {
        places::placeState = c.place ? parse(c.place) : json::Value();
        state.coins = c.coins;
        const places::ChurchView v = places::churchView(false);
        EXPECT_TRUE(v.candle);
        EXPECT_EQ(v.candleEnabled, c.enabled) << (c.place ? c.place : "none") << " " << c.coins;
        EXPECT_EQ(v.lead, c.lead);
        EXPECT_EQ(v.candleLabel, "Light a candle \u00b7 3 coins");
    }
    // The book view hides the candle and waits for the placeBook answer.
    places::ChurchView v = places::churchView(true);
    EXPECT_FALSE(v.candle);
    EXPECT_TRUE(v.bookWaiting);
    EXPECT_TRUE(v.signLines.empty());
    // A truthy canSign of 1 offers the church's lines to sign with.
    places::onBook(parse(R"({"canSign":1,"entries":[{"name":"Al","line":1},{"name":"Cy",
        "line":7},{"name":"Di","line":-1},{"name":"Ed"}]})"));
    v = places::churchView(true);
    EXPECT_FALSE(v.bookWaiting);
    EXPECT_EQ(v.signLines, (std::vector<std::string>{"Peace", "Hope"}));
    // A missing "line" reads 0, as every missing number does.
    EXPECT_EQ(v.entries, (std::vector<std::string>{"Al  Hope", "Cy  ", "Di  ", "Ed  Peace"}));
    // canSign false offers no lines, and an empty list shows no entries.
    places::onBook(parse(R"({"canSign":false,"entries":[]})"));
    v = places::churchView(true);
    EXPECT_TRUE(v.signLines.empty());
    EXPECT_TRUE(v.entries.empty());
}

TEST_F(PlacesTest, AtMostTenFlamesBurnAndOnlyInTheChurch) {
    kit::Kit k;
    // A 4x4 grid of 8-pixel cells, drawn at zoom 2.
    map->parse(parse(R"({"name":"church","grid":{"cols":4,"rows":4,"cell":8}})"));
    enter("church");
    render::Renderer r;
    r.zoom = 2;
    render::Scene scene;
    scene.map = map.get();
    scene.now = 12345;
    const ui::Colour flame = ui::rgb(0xFFB02E, 255);
    struct Case { const char* map; const char* place; size_t flames; };
    const Case cases[] = {
        {"church", R"({"id":"church","candles":12})", 10},
        {"church", R"({"id":"church","candles":3.7})", 3},
        {"church", R"({"id":"church","candles":0})", 0},
        {"church", nullptr, 0},
        {"ogdiner", R"({"id":"church","candles":3})", 0},  // the scene is not the church
    };
    for (const Case& c : cases) {
        map->name = c.map;
        places::placeState = c.place ? parse(c.place) : json::Value();
        ImDrawList* dl = k.frame(-100, -100, false);
        places::draw(dl, r, scene);
        EXPECT_EQ(rectsOf(dl, flame).size(), c.flames) << (c.place ? c.place : "none") << c.map;
    }
}

// ---------------------------------------------------------------------------------------------
// Safety quiz
// ---------------------------------------------------------------------------------------------

TEST_F(PlacesTest, QuizCountsFollowAskAndNeverRepeat) {
    struct Case { const char* ask; size_t count; };
    // quizCount against a pool of 10. A missing or string ask gives 4, and 20 is capped at 10. 0
    // gives 0, -1 gives the whole pool, and 3.9 is cut to 3.
    const Case cases[] = {{"null", 4}, {"20", 10}, {"0", 0}, {"-1", 10}, {"3.9", 3}, {"\"2\"", 4}};
    for (const Case& c : cases) EXPECT_EQ(places::quizCount(parse(c.ask), 10), c.count) << c.ask;
    enter("firestation");
    // The draw is random, so it is repeated 20 times. Each time it must yield 4 distinct indexes
    // within 0..9, with every answer reset to -1.
    for (int run = 0; run < 20; ++run) {
        places::startQuiz();
        ASSERT_EQ(places::quizAsked.size(), 4u);
        EXPECT_EQ(std::set<int>(places::quizAsked.begin(), places::quizAsked.end()).size(), 4u);
        for (int q : places::quizAsked) EXPECT_TRUE(q >= 0 && q < 10);
        EXPECT_EQ(places::quizAnswers, std::vector<int>(4, -1));
        EXPECT_TRUE(places::quizStarted);
    }
}

TEST_F(PlacesTest, QuizSendsOnlyWhenAnsweredThenMarksTheGrade) {
    enter("firestation");
    places::startQuiz();
    // A fixed draw with the third answer still -1.
    places::quizAsked = {0, 1, 2, 3};
    places::quizAnswers = {2, 1, -1, 0};
    // An unanswered question blocks the send and shows the "Answer all" toast.
    EXPECT_FALSE(places::checkQuiz());
    EXPECT_EQ(lastToast(), "Answer all");
    EXPECT_TRUE(sent.empty());
    // Arguments are the question's position, then the option index.
    places::chooseQuiz(2, 1);
    EXPECT_TRUE(places::checkQuiz());
    EXPECT_EQ(sent, std::vector<std::string>{
                        R"({"t":"placeQuiz","asked":[0,1,2,3],"answers":[2,1,1,0]})"});
    EXPECT_EQ(places::quizOptions(0), (std::vector<std::string>{"a", "b", "c"}));

    places::onQuiz(parse(R"({"right":3,"n":4})"));
    EXPECT_EQ(places::quizResultText, "3 of 4");
    EXPECT_EQ(lastToast(), "3 of 4");
    // Question 0's right option is 1 ("b") and gets the check. The chosen 2 ("c") gets the cross.
    EXPECT_EQ(places::quizOptions(0), (std::vector<std::string>{"a", "b  \u2713", "c  \u2717"}));
    // No "right": the first option is the right one; a right choice carries only the check.
    EXPECT_EQ(places::quizOptions(1), (std::vector<std::string>{"a  \u2713", "b  \u2717"}));
    // Once graded, answers are fixed, so this choice leaves answer 0 at 2.
    places::chooseQuiz(0, 1);
    EXPECT_EQ(places::quizAnswers[0], 2) << "graded answers no longer change";

    struct Case { const char* msg; const char* text; };
    const Case cases[] = {
        {R"({"right":4,"n":4,"paid":25})", "Passed: 25"},
        {R"({"right":4,"n":4,"paid":0})", "Passed again: 10"},
        {R"({})", "Passed again: 10"},  // 0 of 0 reads as a pass; the server pays
        {R"({"right":1e300,"n":1e300})", "Passed again: 10"},
        {R"({"right":"x","n":2})", "0 of 2"},
    };
    for (const Case& c : cases) {
        // A grade is marked only when answers were sent, so each case sends first.
        places::checkQuiz();  // each grade answers answers sent
        places::onQuiz(parse(c.msg));
        EXPECT_EQ(places::quizResultText, c.text) << c.msg;
    }
    places::startQuiz();
    // A new quiz clears the previous grade.
    EXPECT_EQ(places::quizResult.kind, json::KindNull);
}

TEST_F(PlacesTest, ALateGradeToastsButNeverMarksANewQuiz) {
    enter("firestation");
    places::startQuiz();
    places::quizAnswers.assign(places::quizAsked.size(), 0);
    ASSERT_TRUE(places::checkQuiz());
    // The grade for the first quiz has not come yet when a new quiz starts.
    places::open("safety");  // the tips again, and a new quiz before the grade came
    places::startQuiz();
    places::quizAsked = {0, 1, 2, 3};  // the first asked has its right option: 1
    // The old quiz's grade arrives only after the new quiz has begun.
    places::onQuiz(parse(R"({"right":4,"n":4})"));
    // The grade belongs to the answers sent before, so the new questions stay unmarked.
    EXPECT_EQ(places::quizResult.kind, json::KindNull);
    for (const std::string& option : places::quizOptions(0))
        EXPECT_EQ(option.find("\u2713"), std::string::npos) << "no marks on the new questions";
    places::chooseQuiz(0, 1);
    EXPECT_EQ(places::quizAnswers[0], 1) << "the new quiz still takes answers";
    EXPECT_EQ(lastToast(), "Passed again: 10") << "the server's word still shows";
    game::closeSheet();
    // A grade that comes with nothing sent marks nothing either.
    places::onQuiz(parse(R"({"right":1,"n":4})"));
    EXPECT_EQ(places::quizResult.kind, json::KindNull);
}

TEST_F(PlacesTest, PanelsDrawOddRecordsWithoutFailing) {
    kit::Kit k;
    state.screenW = 800;
    state.screenH = 600;
    // Every field has the wrong shape: text as a number, food entries as non-objects, a numeric
    // id, a string price, non-string songs, lines as an object, a quiz object and a negative ask.
    data::store("places", R"({"text":5,"places":{"ogdiner":{"food":[7,{"id":5,"coins":"x",
        "good":3}],"jukebox":{"songs":[1,null]}},"church":{"candles":7,"lines":{}},
        "firestation":{"safety":{"tips":[1],"quiz":{"a":1},"ask":-5}}}})");
    for (const char* place : {"ogdiner", "church", "firestation"}) {
        enter(place);
        // One book entry's line is far out of range, and the other entry is not an object.
        places::onBook(parse(R"({"canSign":true,"entries":[{"line":1e300},5]})"));
        for (const char* kind : {"food", "jukebox", "church", "safety"}) {
            places::open(kind);
            if (std::string(kind) == "safety") places::startQuiz();
            // Two frames per panel, so both a first drawing and a redraw run on the odd data.
            for (int i = 0; i < 2; ++i) {
                k.sheetFrame(-100, -100, false);
            }
            game::closeSheet();
        }
    }
}

}  // namespace
