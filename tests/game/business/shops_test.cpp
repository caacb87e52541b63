// A shop from the customer's side and in the world: the visitor's rows, the barber chair's cost,
// goods and litter inside a shop with sweeping, the lot sign's text fitting and the shop fronts
// built onto the town's lots.
#include <algorithm>
#include <cmath>

#include "business_fixture.h"
#include "game/homes/homes.h"
#include "game/town/walk.h"
#include "imgui.h"
#include "interface/fonts.h"
#include "render/render.h"
#include "support/headless_gui.h"
#include "world/loader.h"
#include "world/person.h"
#include "world/textures.h"

namespace {

using business_test::Business;
using game::state;
namespace business = game::business;

const char* kPanelTexts = R"({"business": {"panel": {
  "visitor": "{owner}'s {kind}", "open": "Open", "closed": "Closed", "crew": "Crew: {names}",
  "buy": "Buy", "have": "{n} left", "empty": "Sold out"}}})";

// The kind name "BaKery" comes out lowercased as "bakery" in the subtitle. A price of 9.7 shows as
// 9 coins, and the text price "x" shows as 0. Only stock above zero with the shop open enables a
// row: n 3 is enabled, while 0 and -2 are not. Zero stock reads "Sold out", but negative stock
// still fills "{n} left".
TEST_F(Business, VisitorRowsFollowStockAndTheOpenFlag) {
    // The panel functions fill their texts from data::gameDoc, so it must hold kPanelTexts before
    // any of them is called.
    data::gameDoc = json::parse(kPanelTexts);
    // The number 1 counts as open here; below, the text "true" does not.
    const json::Value open = json::parse(R"({"open":1,"ownerName":"Ann","kindName":"BaKery",
        "staff":[{"name":"Bo","title":"Baker"},{"name":"Cy","title":"Help"}],
        "goods":[{"id":"cake","name":"Cake","price":12,"n":3},{"id":"pie","name":"Pie",
                  "price":9.7,"n":0},{"id":"bun","name":"Bun","price":"x","n":-2}]})");
    // The owner and the lowercased kind fill the visitor pattern, followed by a middle dot (UTF-8
    // C2 B7) and the Open text.
    EXPECT_EQ(business::visitorSubtitle(open), "Ann's bakery \xC2\xB7 Open");
    // Each staff member appears as "name (title)", joined by ", " into the {names} slot.
    EXPECT_EQ(business::crewNote(open), "Crew: Bo (Baker), Cy (Help)");
    const auto rows = business::visitorRows(open);
    // There is one row per listed good, sold out or unpriced ones included.
    ASSERT_EQ(rows.size(), 3u);
    struct Want {
        const char* title;
        const char* detail;
        bool enabled;
    } want[] = {{"Cake \xC2\xB7 12 coins", "3 left", true},
                {"Pie \xC2\xB7 9 coins", "Sold out", false},
                {"Bun \xC2\xB7 0 coins", "-2 left", false}};
    // want[] is indexed by the row's position, so rows must keep the order of the goods list.
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].title, want[i].title);
        EXPECT_EQ(rows[i].detail, want[i].detail);
        EXPECT_EQ(rows[i].enabled, want[i].enabled) << i;
    }
    // Closed (a text "true" is not a flag): every button is off; no staff, no crew note.
    const json::Value closed = json::parse(R"({"open":"true","staff":[],
        "goods":[{"id":"cake","name":"Cake","price":12,"n":3}]})");
    // Using at(0) makes a missing row throw instead of reading past an empty vector.
    EXPECT_FALSE(business::visitorRows(closed).at(0).enabled);
    EXPECT_EQ(business::crewNote(closed), "");
    // With no owner and no kind, both slots fill with nothing: "'s " then an empty kind, leaving
    // two spaces before the dot.
    EXPECT_EQ(business::visitorSubtitle(closed), "'s  \xC2\xB7 Closed");
}

// Each name is 100,000 bytes, and each is cut to ui::kShownBytes before it goes into the pattern.
// That is why the text after the cut names ("'s " and " · Open") still appears whole. The kind
// keeps its lowercasing after the cut.
TEST_F(Business, TheVisitorSubtitleCutsTheOwnersAndKindsNamesBeforeFillingThem) {
    data::gameDoc = json::parse(kPanelTexts);
    const std::string big(100000, 'X');
    const json::Value shop =
        json::parse(R"({"open":true,"ownerName":")" + big + R"(","kindName":")" + big + R"("})");
    EXPECT_EQ(business::visitorSubtitle(shop), std::string(ui::kShownBytes, 'X') + "'s " +
                                                   std::string(ui::kShownBytes, 'x') + " \xC2\xB7 Open");
}

// visitorPanel opens the sheet "shopVisitor". A drawn frame with no click keeps it open. Once the
// shop becomes JSON null, the next drawn frame leaves no panel open.
TEST_F(Business, TheVisitorSheetBuysAndClosesWithTheShop) {
    data::gameDoc = json::parse(kPanelTexts);
    shop(R"({"name":"Pies","type":"goods","open":true,"goods":[{"id":"cake","name":"Cake",
        "price":12,"n":3}]})");
    business::visitorPanel();
    EXPECT_TRUE(game::isSheetOpen("shopVisitor"));
    kit::Kit k;
    // The sheet lays itself out against the screen size held in state, so that size is set before
    // drawing.
    game::state.screenW = 800;
    game::state.screenH = 600;
    // The pointer at (-100, -100) with no press lies off the screen, so the frame touches no
    // button; 1/60 is the frame's time step.
    game::drawSheet(k.frame(-100, -100, false), 1.0f / 60);
    EXPECT_TRUE(game::isSheetOpen("shopVisitor"));
    shop("null");
    game::drawSheet(k.frame(-100, -100, false), 1.0f / 60);
    EXPECT_FALSE(game::panelOpen());
}

TEST_F(Business, TheChairChargesCustomersThePriceAndStaffTheSupplyShare) {
    // The barber services tie each service id to the look field it changes: cut to hair, colour to
    // hairColour, beard to beard.
    data::store("business", R"({"barber":{"services":[{"id":"cut","field":"hair"},
        {"id":"colour","field":"hairColour"},{"id":"beard","field":"beard"}]}})");
    // mine is the current look; every trial below starts as a copy of it, so only the fields set
    // afterwards count as changes.
    data::Look mine;
    mine.hair = "short";
    mine.hairColour = 1;
    mine.facial = "none";
    data::Look cut = mine, cutAndColour = mine, beard = mine;
    cut.hair = "bob";
    cutAndColour.hair = "bob";
    cutAndColour.hairColour = 3;
    beard.facial = "goatee";
    struct Case {
        const char* shop;
        const data::Look* trial;
        int count;
        int64_t total;
    } cases[] = {
        {R"({"role":"visitor","services":[{"id":"cut","price":30},{"id":"colour","price":20}]})",
         &cutAndColour, 2, 50},
        {R"({"role":"visitor","services":[{"id":"cut","price":30}]})", &mine, 0, 0},
        {R"({"services":[{"id":"cut","price":30}]})", &cut, 1, 30},  // no role: a customer
        {R"({"role":"owner","services":[{"id":"cut","price":30}]})", &cut, 1, 8},  // 7.5
        {R"({"role":"employee","services":[{"id":"cut","price":2}]})", &cut, 1, 1},  // 0.5
        {R"({"role":"owner","services":[{"id":"cut","price":0}]})", &cut, 1, 1},
        {R"({"role":"owner","services":[]})", &beard, 1, 1},  // unpriced: the minimum
        {R"({"role":"visitor","services":[]})", &beard, 1, 0},
        {R"({"role":"visitor","services":[{"id":"cut","price":9e300},
            {"id":"colour","price":9e300}]})", &cutAndColour, 2, INT64_MAX},  // saturates
    };
    // Each case parses its own shop, so no role or price carries over from one case to the next.
    for (const Case& c : cases) {
        const business::ChairCost cost = business::chairCost(json::parse(c.shop), *c.trial, mine);
        EXPECT_EQ(cost.count, c.count) << c.shop;
        EXPECT_EQ(cost.total, c.total) << c.shop;
    }
    // The share: the document's, a bool as 0 or 1, 25 when missing or of another kind.
    struct Share {
        const char* doc;
        double pct;
    } shares[] = {{R"({"barber":{"supplyPct":40}})", 40}, {R"({"barber":{"supplyPct":true}})", 1},
                  {R"({"barber":{"supplyPct":"9"}})", 25}, {"{}", 25}};
    // The share is 40 when stored as 40, and 1 for true. The text "9" and a missing entry both
    // fall back to 25.
    for (const Share& s : shares) {
        data::store("business", s.doc);
        EXPECT_EQ(business::supplyShare(), s.pct) << s.doc;
    }
    // The message carries the trial look's hair, hairColour and facial values, in that order,
    // under the type barberCut.
    EXPECT_EQ(business::cutMessage(cutAndColour),
              R"({"t":"barberCut","hair":"bob","hairColour":3,"facial":"none"})");
}

// litterCount(places, tidy) shows fewer of the litter places as tidiness rises. With 5 places,
// tidiness 90 shows 1, 50 shows 3, 97 shows none, and 0 shows all 5. Tidiness above 100, such as
// 150 or 1e308, shows none. A negative tidiness, true or the text "x" shows all 5. With 0 places,
// nothing is shown whatever the tidiness.
TEST_F(Business, LitterAndGoodsFollowTidinessAndStock) {
    struct Litter {
        const char* tidy;
        size_t places;
        int shown;
    } litter[] = {{"90", 5, 1}, {"50", 5, 3}, {"0", 5, 5}, {"100", 5, 0}, {"150", 5, 0},
                  {"-50", 5, 5}, {"true", 5, 5}, {"\"x\"", 5, 5}, {"1e308", 5, 0},
                  {"50", 0, 0}, {"97", 5, 0}};
    for (const Litter& c : litter)
        EXPECT_EQ(business::litterCount(c.places, json::parse(c.tidy)), c.shown) << c.tidy;

    // The places are dealt to goods in turn, so of 6 places the first good may use 0, 2, 4 and the
    // second 1, 3, 5. A good fills its places in proportion to its stock against the full mark of
    // 40. n 20 gives 2 of its 3 places; n 1 still gives 1; n 100 stops at all 3. Zero or negative
    // stock gives none.
    struct Goods {
        int n;
        std::vector<size_t> first;  // places of the first good; the second has 1, 3, 5
    } goods[] = {{20, {0, 2}}, {1, {0}}, {0, {}}, {100, {0, 2, 4}}, {-3, {}}};
    for (const Goods& c : goods) {
        // Pie's stock of 40 equals the full mark, so it takes all three of its places in every
        // case.
        const json::Value list = json::parse(R"([{"id":"cake","n":)" + std::to_string(c.n) +
                                             R"(},{"id":"pie","n":40}])");
        // The arguments are 6 places, the goods list, and 40 as the stock that fills a good's
        // places.
        const auto shown = business::goodsShown(6, list, 40);
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0], c.first) << c.n;
        EXPECT_EQ(shown[1], (std::vector<size_t>{1, 3, 5}));
    }
    // An empty list gives no entries at all. Goods given as an object instead of an array are
    // treated the same way.
    EXPECT_TRUE(business::goodsShown(6, json::parse("[]"), 40).empty());
    EXPECT_TRUE(business::goodsShown(6, json::parse(R"({"cake":{"n":4}})"), 40).empty());
    // More goods than places: the later goods get none.
    EXPECT_EQ(business::goodsShown(1, json::parse(R"([{"n":5},{"n":5}])"), 40).at(1).size(), 0u);
}

// The map is a 12 by 10 grid of 8-unit walkable cells, and its name must be "shop" for the shop's
// pictures and sweeping to apply. Each display is [u, v, height]; the heights true and "x" check
// how a non-number reads. There are five litter points, and the sign is [u, v, height].
const char* kShopMap = R"({
  "name": "shop", "kind": "shop",
  "grid": {"cols": 12, "rows": 10, "cell": 8, "walk": [
    "............", "............", "............", "............", "............",
    "............", "............", "............", "............", "............"]},
  "displays": [[8, 8, 2], [16, 8, 2], [24, 8, true], [32, 8, "x"]],
  "litter": [[20, 4], [24, 4], [40, 40], [44, 40], [60, 20]],
  "sign": [84, 12, 3]
})";

// Pictures are looked up by name. The tests read only the first number, the source x, which tells
// the pictures apart: cake 0, litter 10, 20 and 30, the open sign 40 and the closed sign 50.
const char* kWorkSheet = R"({"pics": {"good-cake": [0, 0, 8, 8, 4, 8], "litter-a": [10, 0, 4, 2, 2, 2],
  "litter-b": [20, 0, 4, 2, 2, 2], "litter-c": [30, 0, 4, 2, 2, 2], "sign-open": [40, 0, 6, 6, 3, 6],
  "sign-closed": [50, 0, 6, 6, 3, 6]}})";

// The person with id 7 stands on the shop map at cell (0, 0); this same id owns the furnished shop
// entered below.
struct InShop : Business {
    void SetUp() override {
        // The base setup runs first, so the map and people set here overwrite whatever it leaves.
        Business::SetUp();
        auto map = std::make_shared<world::Map>();
        map->parse(json::parse(kShopMap));
        map->name = "shop";
        state.map = map;
        state.workSheet = std::make_shared<world::SheetFile>();
        state.workSheet->doc = json::parse(kWorkSheet);
        state.people.clear();
        world::Person me;
        me.id = 7;
        me.map = map.get();
        me.cell = {0, 0};
        state.people[7] = me;
        // Clearing myWalk stops a walk started by an earlier test from counting in this one.
        state.myWalk.reset();
    }
    // The people and the work sheet are cleared before the base teardown, the reverse of the order
    // setup built them in.
    void TearDown() override {
        state.people.clear();
        state.workSheet.reset();
        Business::TearDown();
    }
    // Pictures are gathered at offset (0, 0), so each entry's source x names which picture was
    // chosen.
    static std::vector<int> sources() {  // source x of each picture, in order
        game::Pics pics;
        business::pics(pics, 0, 0);
        std::vector<int> xs;
        for (const render::Pic& p : pics) xs.push_back(p.src[0]);
        return xs;
    }
};

// With two goods and four map displays, cake gets places 0 and 2 and pie gets 1 and 3. Pie has no
// "good-pie" picture, so nothing is drawn for it. Tidiness 0 shows all five litter points, which
// cycle through the litter pictures a, b, c, a, b. The sign comes last.
TEST_F(InShop, PicturesShowGoodsLitterAndTheSign) {
    shop(R"({"open":true,"tidy":0,"goods":[{"id":"cake","n":40},{"id":"pie","n":40}]})");
    // Cake on places 0 and 2; pie has no picture; litter a, b, c, a, b; the open sign.
    EXPECT_EQ(sources(), (std::vector<int>{0, 0, 10, 20, 30, 10, 20, 40}));
    game::Pics pics;
    business::pics(pics, 0, 0);
    // The second cake stands on display 2, whose height entry is true.
    EXPECT_EQ(pics[1].height, 1.0f);  // true reads 1
    // The sign picture takes its u and height from the map's sign entry, [84, 12, 3].
    EXPECT_EQ(pics.back().u, 84.0f);
    EXPECT_EQ(pics.back().height, 3.0f);

    // The text "yes" is not an open flag, so the closed sign is drawn. Tidiness 100 leaves no
    // litter.
    shop(R"({"open":"yes","tidy":100,"goods":[]})");
    EXPECT_EQ(sources(), (std::vector<int>{50}));  // closed, tidy, no goods
    // On a map not named "shop", no shop picture is drawn at all.
    state.map->name = "central";
    EXPECT_TRUE(sources().empty());
}

// A furnished shop's goods stand on its pieces' display points: 1,000 pieces whose entry lists
// 10,000 points make kMaxDisplays each, of which the shop takes the first kMaxPlaces, and the
// frames after the first take the same list until a piece moves or the catalogue changes.
TEST_F(InShop, AFurnishedShopsPlacesAreBoundedAndKeptWhileNothingChanges) {
    // Each display point is [k, 4, 8], so a point's x equals its index. That lets the places' u
    // values tell which point of which piece they came from.
    std::string points, items;
    for (int k = 0; k < 10000; ++k) points += std::string(k ? "," : "") + "[" + std::to_string(k) + ", 4, 8]";
    // All 1,000 shelves stand on cell (1, 1), so every piece's places start 8 units in from u0.
    for (int id = 1; id <= 1000; ++id)
        items += std::string(id > 1 ? "," : "") + R"({"id": )" + std::to_string(id) + R"(, "item": "shelf", "cell": [1, 1]})";
    const std::string catalogue = R"({"furniture": [{"id": "shelf", "size": [1, 1], "displays": [)" + points + "]}]}";
    // The log lines from setting the catalogue and entering the shop are captured and dropped, so
    // that only the displays call's log is checked below.
    testing::internal::CaptureStderr();
    game::decor::setCatalogue(catalogue);
    game::homes::enter(*state.map, json::parse(R"({"owner": 7, "shop": true, "items": [)" + items + "]}"));
    testing::internal::GetCapturedStderr();
    const json::Value& doc = state.map->doc;
    testing::internal::CaptureStderr();
    // 1,000 pieces at kMaxDisplays points each make 32,000 places, and only the first kMaxPlaces
    // (128) are kept. The call logs this once, on the frame that builds the list.
    const std::vector<business::Place>& places = business::displays(doc);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "business: the shop's pieces make 32000 display places; the first 128 are used\n");
    ASSERT_EQ(places.size(), business::kMaxPlaces);
    const float u0 = state.map->u0;
    // Place kMaxDisplays - 1 is piece 1's last point used, x 31 on cell x 8. The next place starts
    // piece 2 at x 0, so the points past each piece's first kMaxDisplays are skipped.
    EXPECT_EQ(places[game::decor::kMaxDisplays - 1].u, u0 + 8 + 31);  // each piece's first points
    EXPECT_EQ(places[game::decor::kMaxDisplays].u, u0 + 8);
    // The buffer's address is kept so that later calls can be shown to hand back the same list or
    // a rebuilt one.
    const business::Place* made = places.data();
    EXPECT_EQ(business::displays(doc).data(), made);  // the next frame: the same list

    testing::internal::CaptureStderr();
    // Moving piece 1 to cell (3, 1) rebuilds the list, and its first place is now at 3 × 8 = 24
    // from u0.
    game::homes::onFurni(json::parse(R"({"put": {"id": 1, "item": "shelf", "cell": [3, 1]}})"));
    const std::vector<business::Place>& moved = business::displays(doc);
    testing::internal::GetCapturedStderr();
    EXPECT_NE(moved.data(), made);
    EXPECT_EQ(moved[0].u, u0 + 24);
    made = moved.data();
    testing::internal::CaptureStderr();
    // A new catalogue rebuilds the list too. The shelf's one point [1, 2, 3] puts the first place
    // at u0 + 24 + 1.
    game::decor::setCatalogue(R"({"furniture": [{"id": "shelf", "size": [1, 1], "displays": [[1, 2, 3]]}]})");
    EXPECT_NE(business::displays(doc).data(), made);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(business::displays(doc)[0].u, u0 + 24 + 1);

    // Entering with a null value leaves no furnished shop, so the map's own four displays are used
    // again.
    game::homes::enter(*state.map, json::Value());
    EXPECT_EQ(business::displays(doc).size(), 4u);  // the map's own
    // An empty catalogue is restored so that no shelf outlasts this test.
    game::decor::setCatalogue("{}");
}

// sweepAt returns true, and sends a move followed by shopSweep, only when all of these hold: the
// map is the shop, litter is shown, the role may sweep, and a piece's box is hit. The box reaches
// 12 units across from a piece but not 13. An owner may always sweep here; an employee needs
// perms.sweep, where 1 counts and false does not. A visitor may not.
TEST_F(InShop, SweepingTakesTheFirstPieceHitByThoseAllowed) {
    // Piece 0 lies at (32, 24) on screen, piece 1 at (40, 28): both within the box of (36, 26).
    struct Case {
        const char* shop;
        float x, y;
        bool taken;
    } cases[] = {
        {R"({"role":"owner","tidy":0})", 36, 26, true},
        {R"({"role":"owner","tidy":0})", 44, 26, true},   // 12 across from piece 0
        {R"({"role":"owner","tidy":0})", 19, 24, false},  // 13 across from piece 0
        {R"({"role":"owner","tidy":100})", 36, 26, false},
        {R"({"role":"employee","tidy":0,"me":{"perms":{"sweep":false}}})", 36, 26, false},
        {R"({"role":"employee","tidy":0,"me":{"perms":{"sweep":1}}})", 36, 26, true},
        {R"({"role":"visitor","tidy":0})", 36, 26, false},
    };
    for (const Case& c : cases) {
        // Each case starts with no sent messages and no walk, so the checks count only this case's
        // messages.
        sent.clear();
        state.myWalk.reset();
        shop(c.shop);
        EXPECT_EQ(business::sweepAt(c.x, c.y), c.taken) << c.shop << " " << c.x << "," << c.y;
        if (!c.taken) {
            EXPECT_TRUE(sent.empty());
            continue;
        }
        // The move comes before the sweep, so the person walks to the litter before the sweep is
        // reported.
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[0].rfind(R"({"t":"move")", 0), 0u) << sent[0];
        EXPECT_EQ(sent[1], R"({"t":"shopSweep"})");
    }
    // Even with an owner and full litter, the same press does nothing on a map not named "shop".
    shop(R"({"role":"owner","tidy":0})");
    state.map->name = "central";
    EXPECT_FALSE(business::sweepAt(36, 26));
}

TEST_F(InShop, ThePiecesWalkToTheHitPiecesCell) {
    shop(R"({"role":"owner","tidy":0})");
    // The press at (0, 80) hits litter piece 2 at (40, 40). Dividing by the 8-unit cell gives cell
    // (5, 5), which the move message carries.
    ASSERT_TRUE(business::sweepAt(0, 80));  // piece 2 at (40, 40): cell (5, 5)
    ASSERT_FALSE(sent.empty());
    EXPECT_NE(sent[0].find("[5,5]"), std::string::npos) << sent[0];
}

// ---------------------------------------------------------------------------------------------
// The sign's text and the lots
// ---------------------------------------------------------------------------------------------

TEST(ShopSign, SlantTextShrinksToFitAndShearsAlongTheWall) {
    // The headless GUI supplies a font and a draw list, so text can be measured and drawn without
    // a window.
    testing_gui::startHeadless(400, 300);
    // A frame must be open before a draw list can take vertices; the frame is closed before the
    // GUI stops at the end.
    ImGui::NewFrame();
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    // A roomy box: 0.72 of its height.
    EXPECT_FLOAT_EQ(business::slantText(dl, "OPEN", {10, 50}, 300, 20, 0, 0xffffffff), 14.4f);
    // A long name in a narrow box drops by whole steps until it fits 92 % of the width.
    const float size = business::slantText(dl, "THE LONGEST SHOP NAME", {10, 50}, 150, 20, 0,
                                           0xffffffff);
    // With a width of 150, the name must fit within 0.92 × 150 = 138 units. The size is the
    // largest one, stepping down from 14.4 in whole units, that fits.
    EXPECT_LT(size, 14.4f);
    EXPECT_GT(size, 6.0f);
    EXPECT_LE(ui::textWidth(1, size, "THE LONGEST SHOP NAME"), 0.92f * 150);
    EXPECT_GT(ui::textWidth(1, size + 1, "THE LONGEST SHOP NAME"), 0.92f * 150);
    EXPECT_NEAR(size - std::floor(size), 0.4f, 1e-3f);  // whole steps down from 14.4
    // Too narrow to fit at all: it stops once the size is no longer above 6.
    EXPECT_LE(business::slantText(dl, "THE LONGEST SHOP NAME", {10, 50}, 2, 20, 0, 0xffffffff),
              6.0f);

    // A shop name of 100,000 characters in a tall box: the shown part is measured and drawn,
    // in the smallest size, without a step per unit from the top. The clip rectangle spans far
    // beyond the screen, so the GUI library emits every glyph it is handed (it drops those
    // outside the clip) and the vertices count what was drawn.
    dl->PushClipRect({-1e7f, -1e7f}, {1e7f, 1e7f}, false);
    const int before = dl->VtxBuffer.Size;
    // A 1,400-unit box starts the text at 0.72 × 1400 = 1008. The size still ends at the 6 floor,
    // and only the first kShownBytes of the name are drawn.
    EXPECT_LE(business::slantText(dl, std::string(100000, 'W'), {10, 50}, 300, 1400, 0, 0xffffffff),
              6.0f);
    // Each glyph is four vertices, drawn five times (four outline copies and the text). That gives
    // at most 5 × 4 × kShownBytes; more than half of that shows most of the shown part was drawn.
    EXPECT_LE(dl->VtxBuffer.Size - before, 5 * 4 * int(ui::kShownBytes));
    EXPECT_GT(dl->VtxBuffer.Size - before, 5 * 4 * int(ui::kShownBytes) / 2);
    dl->PopClipRect();

    // A box of absurd height from a broken lot record ends in a bounded size.
    EXPECT_LE(business::slantText(dl, "OPEN", {10, 50}, 1e30f, 1e30f, 0, 0xffffffff), 1024.0f);
    // A NaN height gives a size that is not above zero.
    EXPECT_EQ(business::slantText(dl, "OPEN", {10, 50}, 100, NAN, 0, 0xffffffff) > 0, false);

    // The shear: every vertex moves down by its distance from the left end times the slant.
    const int a = dl->VtxBuffer.Size;
    business::slantText(dl, "OPEN", {10, 50}, 100, 20, 0, 0xffffffff);
    const int b = dl->VtxBuffer.Size;
    business::slantText(dl, "OPEN", {10, 50}, 100, 20, 0.5f, 0xffffffff);
    // The slant changes where vertices go, not how many there are.
    ASSERT_EQ(dl->VtxBuffer.Size - b, b - a);
    ASSERT_GT(b - a, 0);
    for (int i = 0; i < b - a; ++i) {
        const ImDrawVert& flat = dl->VtxBuffer[a + i];
        const ImDrawVert& slanted = dl->VtxBuffer[b + i];
        EXPECT_FLOAT_EQ(slanted.pos.x, flat.pos.x);
        // With slant 0.5, a vertex 20 units right of the left end at 10 moves 10 units down, while
        // its x stays put.
        EXPECT_NEAR(slanted.pos.y, flat.pos.y + (flat.pos.x - 10) * 0.5f, 1e-3f);
    }
    // Four outline copies in the ink, then the text: the last fifth is in the colour.
    EXPECT_EQ(dl->VtxBuffer[a].col, 0xe61c1516u);
    EXPECT_EQ(dl->VtxBuffer[b - 1].col, 0xffffffffu);
    ImGui::EndFrame();
    testing_gui::stopHeadless();
}

// lot-a's prop has z 2 and xray, which its sign inherits below. lot-c has no rect, front or sign.
// Every FILE in the front pictures is replaced per test, and only lot-a has front choices. In the
// tests, lot-a's sign slants 0.5 and lot-b's −0.5.
const char* kStreet = R"({
  "name": "mainstreet", "kind": "town",
  "grid": {"cols": 12, "rows": 10, "cell": 8, "walk": [
    "............", "............", "............", "............", "............",
    "............", "............", "............", "............", "............"]},
  "props": [{"src": [0, 0, 64, 60], "at": [112, 20], "fp": [8, 8, 32, 24], "z": 2, "name": "lot-a",
             "xray": true},
            {"src": [0, 0, 10, 10], "at": [0, 0], "fp": [0, 0, 1, 1], "name": "tree"},
            {"src": [0, 0, 64, 60], "at": [240, 60], "fp": [56, 8, 24, 32], "name": "lot-b"}],
  "lots": [{"id": "lot-a", "rect": [8, 8, 40, 32], "front": "v", "width": 32, "sign": [20, 26],
            "window": [6, 4, 26, 16], "board": "#704020"},
           {"id": "lot-b", "rect": [56, 8, 80, 40], "front": "u", "width": 32, "sign": [20, 26],
            "window": [6, 4, 26, 16], "board": "#304070"},
           {"id": "lot-c"}],
  "fronts": {"lot-a": {"walls": {"brick": {"file": "FILE-brick.png", "at": [100, 10]},
                                 "both": {"file": "FILE-both.png", "at": [1, 2]}},
                       "awnings": {"stripes": {"file": "FILE-stripes.png", "at": [100, 70]},
                                   "both": {"file": "FILE-both.png", "at": [3, 4.9]}}}}
})";

// Picture requests are recorded, not loaded. Each test answers them by hand with arrive or a
// failing callback, which decides when a front's picture appears.
struct Lots : Business {
    struct Asked {
        std::string path, version;
        net::PictureCallback callback;
    };
    std::vector<Asked> asked;
    // saved holds the real loader while a test runs, and TearDown puts it back.
    business::PictureLoader saved;
    std::string prefix;

    void SetUp() override {
        Business::SetUp();
        // The fake texture ops hand out id 1 at the picture's size and clear a texture on release,
        // so pictures load without a GPU.
        world::setTextureOps({[](const uint8_t*, int w, int h) {
                                  return plat::Tex{static_cast<ImTextureID>(1), w, h};
                              },
                              [](plat::Tex& t) { t = {}; }});
        // The picture cache lasts the run: every test uses files of its own.
        static int run = 0;
        // Prefixes run t1, t2, and so on, so each test asks for files that no earlier test has
        // cached.
        prefix = "t" + std::to_string(++run);
        std::string doc = kStreet;
        // Every FILE is replaced, so both "both" entries share one prefixed file name.
        for (size_t at; (at = doc.find("FILE")) != std::string::npos;) doc.replace(at, 4, prefix);
        auto map = std::make_shared<world::Map>();
        map->parse(json::parse(doc));
        map->name = "mainstreet";
        // Version "9" is passed on with each front picture request.
        map->version = "9";
        state.map = map;
        state.renderer.map = map.get();
        // A null overrideProps lets a test see whether buildLots installs its own lot props.
        state.renderer.overrideProps = nullptr;
        // forgetLots(true) clears lot state left by an earlier test before this one builds.
        business::forgetLots(true);
        saved = business::frontLoader();
        // Requests are only stored, callback included, so nothing arrives until a test calls
        // arrive.
        business::frontLoader() = [this](const std::string& path, const std::string& version,
                                         net::PictureCallback callback) {
            asked.push_back({path, version, std::move(callback)});
        };
    }
    void TearDown() override {
        business::frontLoader() = saved;
        state.renderer.overrideProps = nullptr;
        state.renderer.map = nullptr;
        business::forgetLots(true);
        world::setTextureOps({});
        Business::TearDown();
    }
    // The list is wrapped as the lots message the server sends and handed to onLots, as in play.
    void lots(const std::string& list) {
        business::onLots(json::parse(R"({"t":"lots","lots":)" + list + "}"));
    }
    // The pixels are w × h × 4 bytes, each 255, and the success callback of request i receives
    // them.
    void arrive(size_t i, int w, int h) {
        net::Pixels px;
        px.width = w;
        px.height = h;
        px.rgba.assign(static_cast<size_t>(w * h * 4), 255);
        asked.at(i).callback(true, px);
    }
    static std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const world::Prop& p : business::lotProps()) out.push_back(p.name);
        return out;
    }
    // The name must be among the lot props, because the result of find_if is dereferenced without
    // a check.
    static const world::Prop& prop(const std::string& name) {
        const auto& list = business::lotProps();
        return *std::find_if(list.begin(), list.end(),
                             [&](const world::Prop& p) { return p.name == name; });
    }
};

TEST_F(Lots, AMapWithoutLotsKeepsItsOwnProps) {
    // With a map document that has no lots, buildLots installs no override and asks for no
    // picture.
    state.map->doc = json::parse(R"({"name":"mainstreet"})");
    lots(R"([{"lot":"lot-a","name":"Pies","front":{"wall":"brick","awning":"none"}}])");
    business::buildLots();
    EXPECT_EQ(state.renderer.overrideProps, nullptr);
    EXPECT_TRUE(asked.empty());
}

// Two shops name lot-a, and the later one, "café pies", is the one used. Shops on an unknown lot
// or with no lot are skipped. "own" front choices need no picture. A sign prop follows its lot's
// prop and takes that prop's z, xray and the lot's width of 32.
TEST_F(Lots, OwnFrontsGetASignAndTheLastShopOfALotWins) {
    lots(R"([{"lot":"lot-a","name":"first","open":true,"front":{"wall":"own","awning":"own"}},
             {"lot":"lot-a","name":"caf\u00e9 pies","open":0,"board":"",
              "front":{"wall":"own","awning":"own"}},
             {"lot":"lot-x","name":"Nowhere"}, {"name":"No lot"}])");
    business::buildLots();
    ASSERT_EQ(state.renderer.overrideProps, &business::lotProps());
    EXPECT_EQ(names(), (std::vector<std::string>{"lot-a", "sign-lot-a", "tree", "lot-b"}));
    EXPECT_TRUE(asked.empty());
    const world::Prop& sign = prop("sign-lot-a");
    EXPECT_EQ(sign.z, 2.0f);
    EXPECT_TRUE(sign.xray);
    EXPECT_EQ(sign.fp[2], 32.0f);
    EXPECT_TRUE(sign.draw);
    const business::SignValues v =
        business::signValues(state.map->doc.get("lots").at(0), business::shopLots().at(1));
    EXPECT_EQ(v.name, "CAF\xC3\xA9 PIES");  // only a to z become capitals
    EXPECT_FALSE(v.open);
    // An empty board falls back to the lot's own board colour.
    EXPECT_EQ(v.board, ui::hexColour("#704020", 1));  // the lot's board
    EXPECT_EQ(v.slant, 0.5f);
    // The number 2 counts as open, and a shop's own board colour replaces the lot's.
    const business::SignValues u =
        business::signValues(state.map->doc.get("lots").at(1), json::parse(R"({"board":"#ff0000",
        "open":2})"));
    EXPECT_EQ(u.slant, -0.5f);
    EXPECT_TRUE(u.open);
    EXPECT_EQ(u.board, ui::hexColour("#ff0000", 1));
    // Unchanged: the same list stays; a change of any shop rebuilds.
    const world::Prop* first = business::lotProps().data();
    business::buildLots();
    EXPECT_EQ(business::lotProps().data(), first);
    // A sign-out empties the lots without a lots message: their signs go too.
    business::forget();
    business::buildLots();
    EXPECT_EQ(names(), (std::vector<std::string>{"lot-a", "tree", "lot-b"}));
}

TEST_F(Lots, AWallArrivingLateShowsFromTheNextFrame) {
    // Only the brick wall is asked for; awning "none" needs no file.
    lots(R"([{"lot":"lot-a","name":"Pies","front":{"wall":"brick","awning":"none"}}])");
    business::buildLots();
    ASSERT_EQ(asked.size(), 1u);  // no awning asked for
    EXPECT_EQ(asked[0].path, "/assets/maps/" + prefix + "-brick.png");
    EXPECT_EQ(asked[0].version, "9");
    // Until the wall arrives, lot-a keeps the map's picture.
    EXPECT_EQ(prop("lot-a").page, nullptr);  // the map's own picture meanwhile
    // A second build while loading does not ask again.
    business::buildLots();
    EXPECT_EQ(asked.size(), 1u) << "asked once while loading";

    // Once loaded, the wall replaces lot-a's source rectangle and position, taking at (100, 10)
    // from the front entry, and the build adds the sign.
    arrive(0, 64, 60);
    business::buildLots();
    EXPECT_EQ(names(), (std::vector<std::string>{"lot-a", "sign-lot-a", "tree", "lot-b"}));
    const world::Prop& wall = prop("lot-a");
    ASSERT_NE(wall.page, nullptr);
    EXPECT_EQ(wall.src[2], 64);
    EXPECT_EQ(wall.at[0], 100);
    EXPECT_EQ(wall.at[1], 10);
    EXPECT_EQ(wall.z, 2.0f);  // the rest of the lot's prop stays
}

TEST_F(Lots, AnAwningWaitsForBothAndAFailedPictureIsAskedAgain) {
    // lot-a asks for both its wall and its awning; lot-b has no front choices, so it asks for
    // nothing.
    lots(R"([{"lot":"lot-a","name":"Pies","front":{"wall":"brick","awning":"stripes"}},
             {"lot":"lot-b","name":"Cuts","front":{"wall":"own","awning":"stripes"}}])");
    business::buildLots();
    ASSERT_EQ(asked.size(), 2u);
    // The wall alone has arrived, and lot-a's front is held back until the awning is loaded too.
    arrive(0, 64, 60);
    business::buildLots();
    EXPECT_EQ(prop("lot-a").page, nullptr) << "the awning is not here yet";
    // A failed load is not kept, so the next build after a new lots message asks for it again.
    asked[1].callback(false, *std::make_unique<net::Pixels>());
    lots(R"([{"lot":"lot-a","name":"Pies","front":{"wall":"brick","awning":"stripes"}},
             {"lot":"lot-b","name":"Cuts","front":{"wall":"own","awning":"stripes"}}])");
    business::buildLots();
    ASSERT_EQ(asked.size(), 3u) << "the failed awning is asked for again";
    // The 64 × 8 awning shows as its own prop after lot-a, placed at y 70 from its entry with a
    // source height of 8.
    arrive(2, 64, 8);
    business::buildLots();
    // Lot-b offers no "own" wall choice: nothing of its front changes.
    EXPECT_EQ(names(), (std::vector<std::string>{"lot-a", "awning-lot-a", "sign-lot-a", "tree",
                                                 "lot-b", "sign-lot-b"}));
    EXPECT_EQ(prop("awning-lot-a").at[1], 70);
    EXPECT_EQ(prop("awning-lot-a").src[3], 8);
}

TEST_F(Lots, AWallAndAnAwningSharingAFileKeepTheirOwnCorners) {
    // Wall and awning name one file, so only one request goes out.
    lots(R"([{"lot":"lot-a","name":"Pies","front":{"wall":"both","awning":"both"}}])");
    business::buildLots();
    ASSERT_EQ(asked.size(), 1u);
    arrive(0, 10, 10);
    business::buildLots();
    // Each prop keeps its own corner from its entry: the wall at (1, 2), the awning at (3, 4.9),
    // which comes out as (3, 4).
    EXPECT_EQ(prop("lot-a").at[0], 1);
    EXPECT_EQ(prop("lot-a").at[1], 2);
    EXPECT_EQ(prop("awning-lot-a").at[0], 3);
    EXPECT_EQ(prop("awning-lot-a").at[1], 4);
    // A chosen awning the lot does not offer does not hold the wall back.
    lots(R"([{"lot":"lot-a","name":"Pies","front":{"wall":"both","awning":"gone"}}])");
    business::buildLots();
    EXPECT_EQ(names(), (std::vector<std::string>{"lot-a", "sign-lot-a", "tree", "lot-b"}));
    EXPECT_EQ(prop("lot-a").at[0], 1);
}

// A rebuild reads the first kMaxShopLots shops of the lots list: a shop past them shows no
// sign, with a log line.
TEST_F(Lots, TheFirstShopsOfALongListAreRead) {
    // others holds kMaxShopLots - 1 shops. With lot-b added, the list is exactly at the bound; one
    // more entry before lot-b pushes it past. The log's numbers show the bound is 1000.
    std::string others;
    for (size_t i = 1; i < business::kMaxShopLots; ++i) others += R"({"lot":"lot-x","name":"Elsewhere"},)";
    struct Case {
        const char* what;
        std::string list;
        bool signed_;
        std::string log;
    } cases[] = {
        {"the last shop read", "[" + others + R"({"lot":"lot-b","name":"Cuts"}])", true, ""},
        {"a shop past the bound", "[" + others + R"({"lot":"lot-x"},{"lot":"lot-b","name":"Cuts"}])", false,
         "business: 1001 shops on lots; the first 1000 are shown\n"},
    };
    for (const Case& c : cases) {
        // Each case sends a fresh lots message, so the second case does not build on the first.
        lots(c.list);
        testing::internal::CaptureStderr();
        business::buildLots();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.log) << c.what;
        const std::vector<std::string> shown = names();
        EXPECT_EQ(std::count(shown.begin(), shown.end(), "sign-lot-b"), c.signed_ ? 1 : 0) << c.what;
    }
}

TEST_F(Lots, AFrontPictureNameLeavingTheAssetsAsksForNothing) {
    // One file climbs out through "../" and the other is an absolute path. Neither is asked for,
    // and lot-a keeps its map picture and its sign.
    state.map->doc.set("fronts", json::parse(R"({"lot-a": {"walls": {
        "up": {"file": "../../api/me", "at": [0, 0]}, "abs": {"file": "/etc/passwd", "at": [0, 0]}}}})"));
    for (const char* wall : {"up", "abs"}) {
        lots(std::string(R"([{"lot":"lot-a","name":"Pies","front":{"wall":")") + wall +
             R"(","awning":"none"}}])");
        business::buildLots();
        EXPECT_TRUE(asked.empty()) << wall;
        EXPECT_EQ(prop("lot-a").page, nullptr) << "the lot keeps its own front";
        EXPECT_EQ(names(), (std::vector<std::string>{"lot-a", "sign-lot-a", "tree", "lot-b"}));
    }
}

TEST_F(Lots, ClosingAShopRepaintsItsSignBesideTheRoomLayersProps) {
    testing_gui::startHeadless(800, 600);
    // The crate is a placed prop, and the renderer draws it in one sorted list with the lot props.
    world::Prop layer;  // a room-layer prop: the renderer draws a sorted copy of both lists
    layer.name = "crate";
    layer.src[2] = layer.src[3] = 8;
    state.map->placedProps.push_back(layer);
    render::Renderer& r = state.renderer;
    // The renderer is sized to 800 × 600 at scale 1 and given the map before it draws.
    r.resize(800, 600, 1);
    r.setMap(state.map.get());
    render::Scene scene;
    scene.map = state.map.get();
    // Each call sends a lots message with the given open flag, rebuilds, draws one frame, and
    // returns every vertex colour so a pane colour can be looked for.
    const auto drawn = [&](const char* open) {
        lots(std::string(R"([{"lot":"lot-a","name":"Pies","open":)") + open +
             R"(,"front":{"wall":"own","awning":"own"}}])");
        business::buildLots();
        ImGui::NewFrame();
        ImDrawList* dl = ImGui::GetForegroundDrawList();
        r.draw(dl, scene, 1.0f / 60);
        std::vector<ImU32> out;
        for (int i = 0; i < dl->VtxBuffer.Size; ++i) out.push_back(dl->VtxBuffer[i].col);
        ImGui::EndFrame();
        return out;
    };
    const auto has = [](const std::vector<ImU32>& list, ImU32 c) {
        return std::find(list.begin(), list.end(), c) != list.end();
    };
    const auto open = drawn("true");
    // The open pane's colour 0xff66b517 appears only in the open frame, and 0xff2a2a8a only in the
    // closed one.
    EXPECT_TRUE(has(open, 0xff66b517));
    const auto closed = drawn("false");
    EXPECT_TRUE(has(closed, 0xff2a2a8a));
    EXPECT_FALSE(has(closed, 0xff66b517));
    // The map is detached from the renderer and the crate removed, so neither outlasts the test.
    r.setMap(nullptr);
    state.map->placedProps.clear();
    testing_gui::stopHeadless();
}

TEST_F(Lots, TheSignPaintsThePaneByTheOpenFlagAtThePropsAlpha) {
    testing_gui::startHeadless(400, 300);
    ImGui::NewFrame();
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    const json::Value& lot = state.map->doc.get("lots").at(0);
    // Drawn well inside the screen: text left of it would be clipped away and never checked.
    const auto colours = [&](const char* shop, float alpha) {
        const int from = dl->VtxBuffer.Size;
        business::drawSign(business::signValues(lot, json::parse(shop)), state.map.get(), dl, 2,
                           300, 0, alpha);
        std::vector<ImU32> out;
        for (int i = from; i < dl->VtxBuffer.Size; ++i) out.push_back(dl->VtxBuffer[i].col);
        return out;
    };
    const auto has = [](const std::vector<ImU32>& list, ImU32 c) {
        return std::find(list.begin(), list.end(), c) != list.end();
    };
    // The pane's label is the text: only the open sign's copy is longer than "PIES"'s.
    const auto textVertices = [&](const char* shop) {
        const auto list = colours(shop, 1);
        return std::count(list.begin(), list.end(), ImU32{0xffeaf1f4});
    };
    // The pane is filled by the open flag alone: the open colour without the closed one, plus text
    // in 0xffeaf1f4.
    const auto open = colours(R"({"name":"Pies","open":true})", 1);
    EXPECT_TRUE(has(open, 0xff66b517));
    EXPECT_FALSE(has(open, 0xff2a2a8a));
    EXPECT_TRUE(has(open, 0xffeaf1f4)) << "the labels are written";
    const auto closed = colours(R"({"name":"Pies","open":false})", 1);
    EXPECT_TRUE(has(closed, 0xff2a2a8a));
    EXPECT_FALSE(has(closed, 0xff66b517));
    // "CLOSED" has two letters more than "OPEN": more glyphs in the text colour.
    EXPECT_GT(textVertices(R"({"name":"Pies","open":false})"), textVertices(R"({"name":"Pies","open":true})"));
    // At alpha 0.5, each fill is passed through ui::fade. The full-alpha 0xff483e2f must be
    // absent, leaving only its faded copy.
    const auto faded = colours(R"({"name":"Pies","open":true})", 0.5f);
    EXPECT_TRUE(has(faded, ui::fade(0xff66b517, 0.5f)));
    EXPECT_TRUE(has(faded, ui::fade(0xff483e2f, 0.5f)));
    EXPECT_FALSE(has(faded, 0xff483e2f));
    // Every fill and text fades, the letters' outline too (within a step of rounding).
    EXPECT_TRUE(has(faded, ui::fade(0xffeaf1f4, 0.5f)));
    // The outline ink at full alpha, 0xe6, must be gone. A copy at about 0xe6 / 2 = 115 alpha must
    // be present, allowing one step of rounding.
    EXPECT_FALSE(has(faded, 0xe61c1516));
    const auto outline = std::find_if(faded.begin(), faded.end(), [](ImU32 c) {
        return (c & 0x00ffffff) == 0x001c1516 && std::abs(int(c >> 24) - int(0xe6 / 2)) <= 1;
    });
    EXPECT_NE(outline, faded.end()) << "the outline at half its alpha";
    ImGui::EndFrame();
    testing_gui::stopHeadless();
}

}  // namespace
