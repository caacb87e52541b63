// The shop panels and their openers: routing by role, the clothes shop's prices, the chamber's
// decision, the owner's enable rules, the staff section's limit and messages, the employee's
// tabs and the job board's business tabs.
#include "business_fixture.h"
#include "interface/find_text.h"
#include "game/wardrobe/shop.h"
#include "network/net.h"
#include "game/business/plug.h"
#include "game/town/town.h"
#include "support/spending.h"

namespace {

using business_test::Business;
namespace business = game::business;

// Tests the shop panels through the `Business` fixture: each test feeds a shop or business record,
// opens or draws a panel with a `kit::Kit` frame, and checks the sheet that opens, the pure rule
// functions or the captured sends. The `Owner` fixture draws a panel as a side sheet on a
// 1000-tall screen and taps its controls by label, waiting for the sheet to settle first. The
// spending tests switch the capture off and go through the network queue, so each button stays
// held until its own answer arrives. Most tests restore the document, looks, coins or clock they
// change.
TEST_F(Business, OpenPanelRoutesByOwnerThenRoleThenType) {
    struct Case {
        const char* shop;
        const char* sheet;  // "" for none
    } cases[] = {
        {R"({"owner":7,"role":"employee","type":"goods"})", "shopOwner"},  // the id comes first
        {R"({"owner":7.9,"role":"visitor"})", "shopOwner"},                // truncated
        {R"({"owner":8,"role":"employee","type":"goods"})", "shopStaff"},
        {R"({"owner":8,"role":"visitor","type":"goods"})", "shopVisitor"},
        {R"({"owner":8,"role":"boss","type":"other"})", "shopVisitor"},
        {R"({"owner":"7","type":"barber"})", "chair"},
        {R"({"owner":8,"role":"visitor","type":"wardrobe"})", "shop"},
        {"null", ""},
    };
    // Closing the sheet first keeps one case's sheet from satisfying the next. An owner given as
    // the string "7" does not match the citizen, so that case routes by type. A role the panel
    // does not know ("boss") is treated as a visitor, and a null record opens nothing.
    for (const Case& c : cases) {
        game::closeSheet();
        shop(c.shop);
        business::openPanel();
        if (*c.sheet) EXPECT_TRUE(game::isSheetOpen(c.sheet)) << c.shop;
        else EXPECT_FALSE(game::panelOpen()) << c.shop;
    }
}

TEST_F(Business, TheClothesStoreCopiesItsTextsAndFollowsTheShopsPrices) {
    shop(R"({"name":"Threads","ownerName":"Bo","tagline":7,"welcome":"Hi",
        "catalogue":[{"id":"cap","price":30},{"id":"tee","price":"x"},{"id":"cap","price":12.7},
                     {"price":5}]})");
    // A non-string tagline reads as "". In the prices, a repeated id keeps the later entry with
    // 12.7 cut to 12, a non-number price becomes 0, and an entry with no id is keyed "".
    const auto store = business::clothesStore();
    EXPECT_EQ(store->name, "Threads");
    EXPECT_EQ(store->owner, "Bo");
    EXPECT_EQ(store->tagline, "");
    EXPECT_EQ(store->welcome, "Hi");
    EXPECT_EQ(store->prices(), (std::map<std::string, int>{{"", 5}, {"cap", 12}, {"tee", 0}}));
    // Each new record replaces the whole price map, while the names copied at creation stay the
    // same.
    shop(R"({"catalogue":[{"id":"cap","price":40}]})");
    EXPECT_EQ(store->prices(), (std::map<std::string, int>{{"cap", 40}}));
    EXPECT_EQ(store->name, "Threads") << "the texts were copied";
    shop(R"({"catalogue":{}})");
    EXPECT_TRUE(store->prices().empty());
}

TEST_F(Business, TheChamberDecidesByTheStatusStoredWhenTheWaitEnds) {
    struct Case {
        const char* record;
        const char* decision;
    } cases[] = {
        {R"({"status":"approved"})", "request"},
        {R"({"status":"refused"})", "request"},
        {R"({"status":"request","name":"Peach Pie","kind":"bakery"})",
         "Peach Pie, a Bakery, is being looked at."},
        {R"({"status":"open","name":"Pies","lot":"lot-river-row"})", "Pies is open on river row."},
        {R"({"status":"gone"})", "You need a voucher first."},  // no text for the status
        {R"({"name":"x"})", "You need a voucher first."},
        {"null", "You need a voucher first."},
    };
    for (const Case& c : cases) {
        // Approved and refused both lead to the "request" form. The request status fills in the
        // kind's display name. For this lot id, "lot-river-row" shows as "river row". A status
        // with no text, no status or a null record falls back to the voucher notice.
        on(business::onBusiness, std::string(R"({"b":)") + c.record + "}");
        EXPECT_EQ(business::chamberDecision(), c.decision) << c.record;
    }

    kit::Kit k;
    game::state.screenW = 800;
    game::state.screenH = 600;
    game::state.now = 1000;
    business::chamber();  // whitaker is not here: the wait starts at once
    // Opening the chamber sends one request for the business state.
    EXPECT_EQ(sent, (std::vector<std::string>{R"({"t":"business"})"}));
    ASSERT_TRUE(game::isSheetOpen("chamberWait"));
    // The wait cannot be escaped, so it always runs until it ends on its own.
    EXPECT_FALSE(game::sheetEscapable());
    on(business::onBusiness, R"({"b":{"status":"approved"}})");
    // The wait started at 1000 and ends at 1400. At 1399 it is still running; at 1400 it reads the
    // status stored at that moment (approved) and opens the request form.
    game::state.now = 1399;
    game::drawSheet(k.frame(-100, -100, false), 1.0f / 60);
    EXPECT_TRUE(game::isSheetOpen("chamberWait"));
    game::state.now = 1400;
    game::drawSheet(k.frame(-100, -100, false), 1.0f / 60);
    EXPECT_TRUE(game::isSheetOpen("request"));
    game::drawSheet(k.frame(-100, -100, false), 1.0f / 60);
    // Once a "request" status arrives, the next drawn frame closes the form.
    on(business::onBusiness, R"({"b":{"status":"request"}})");
    game::drawSheet(k.frame(-100, -100, false), 1.0f / 60);
    EXPECT_FALSE(game::panelOpen()) << "the form closes itself once the request is in";

    // This time the stored status is already "request", so at the end of the wait no form opens.
    // The toast's {business} and {kind} come out empty because this record has neither.
    business::chamber();
    game::state.now = 2000;
    game::drawSheet(k.frame(-100, -100, false), 1.0f / 60);
    EXPECT_FALSE(game::panelOpen());
    EXPECT_EQ(lastToast(), ", a , is being looked at.");
    // The clock goes back to 0 so later tests do not inherit this test's time.
    game::state.now = 0;
}

TEST_F(Business, OwnerEnableRules) {
    const auto rec = [](const char* text) { return json::parse(text); };
    // Collecting needs something in the till: 0 with no tillTb is not enough, and neither is a
    // fraction below one. A tillTb amount, or a negative till, counts.
    EXPECT_FALSE(business::canCollect(rec(R"({"till":0,"tillTb":0})")));
    EXPECT_FALSE(business::canCollect(rec(R"({"till":0.5})")));
    EXPECT_TRUE(business::canCollect(rec(R"({"till":0,"tillTb":3})")));
    EXPECT_TRUE(business::canCollect(rec(R"({"till":-1})")));

    // The stock limit is the document's maxStock, 40 in kDoc, so 39 can still be restocked and 40
    // cannot. With a limit of 5, 5 is full, while a non-number "n" does not block restocking.
    EXPECT_TRUE(business::canRestock(rec(R"({"n":39})")));
    EXPECT_FALSE(business::canRestock(rec(R"({"n":40})")));
    data::store("business", R"({"maxStock":5})");
    EXPECT_FALSE(business::canRestock(rec(R"({"n":5})")));
    EXPECT_TRUE(business::canRestock(rec(R"({"n":"lots"})")));
    data::store("business", business_test::kDoc);

    // A positive or non-number "renameIn" blocks renaming. Zero, a negative value or no key at all
    // allows it, as long as the typed name differs from the current one.
    struct Rename {
        const char* shop;
        const char* typed;
        bool enabled;
    } renames[] = {
        {R"({"name":"Pies","renameIn":3})", "Tarts", false},
        {R"({"name":"Pies","renameIn":true})", "Tarts", false},
        {R"({"name":"Pies","renameIn":0})", "Pies", false},
        {R"({"name":"Pies","renameIn":0})", "Tarts", true},
        {R"({"name":"Pies","renameIn":-2})", "Tarts", true},
        {R"({"name":"Pies"})", "Tarts", true},
    };
    for (const Rename& r : renames)
        EXPECT_EQ(business::canRename(rec(r.shop), r.typed), r.enabled) << r.shop << r.typed;

    const json::Value fronts = rec(R"([{"id":"brick"},{"id":"wood"},{"id":"brick"}])");
    // The same id listed twice gives the later index, 2. An id that is missing gives -1.
    EXPECT_EQ(business::frontSelected(fronts, "brick"), 2) << "the last match";
    EXPECT_EQ(business::frontSelected(fronts, "glass"), -1);
    // The index picks the front to send. Picking the one already worn (wood at 1), or an index
    // outside the list (3 or -1), yields "". The key passed ("wall" or "awning") is the key sent.
    EXPECT_EQ(business::frontMessage("wall", fronts, "wood", 1), "") << "already chosen";
    EXPECT_EQ(business::frontMessage("wall", fronts, "wood", 0),
              R"({"t":"shopFront","wall":"brick"})");
    EXPECT_EQ(business::frontMessage("awning", fronts, "own", 1),
              R"({"t":"shopFront","awning":"wood"})");
    EXPECT_EQ(business::frontMessage("wall", fronts, "wood", 3), "");
    EXPECT_EQ(business::frontMessage("wall", fronts, "wood", -1), "");
}

TEST_F(Business, TheCatalogueOffersTwelvePiecesAtMostAndNeverOnesListed) {
    // The input has 15 coin-priced tees (t0–t14), a top priced in tb as well as coins, a free top,
    // an arcade-only top and one hat.
    std::string items;
    for (int i = 0; i < 15; ++i)
        items += R"({"id":"t)" + std::to_string(i) + R"(","slot":"top","name":"Tee )" +
                 std::to_string(i) + R"(","price":{"coins":10}},)";
    items += R"({"id":"tb","slot":"top","name":"Gold","price":{"coins":10,"tb":2}},
        {"id":"free","slot":"top","name":"Free","price":{"coins":0}},
        {"id":"prize","slot":"top","name":"Prize","only":"arcade","price":{"coins":5}},
        {"id":"cap","slot":"hat","name":"Cap","price":{"coins":5}})";
    ASSERT_TRUE(data::loadLooks(R"({"items":[)" + items + "]}", "null"));
    const json::Value listed = json::parse(R"({"catalogue":[{"id":"t0"},{"id":"gone"}]})");
    // t0 is already listed, so it is skipped. The cap of 12 leaves t1 through t12.
    const auto offered = business::piecesOffered(listed, "top", "");
    ASSERT_EQ(offered.size(), 12u);
    EXPECT_EQ(offered.front()->id, "t1");
    EXPECT_EQ(offered.back()->id, "t12");
    // The search "tee 1" matches "Tee 1" and "Tee 10" to "Tee 14", so matching ignores case. The
    // listed t0 is not among them.
    const auto found = business::piecesOffered(listed, "top", "tee 1");
    EXPECT_EQ(found.size(), 6u);  // 1, 10 .. 14
    EXPECT_EQ(business::piecesOffered(listed, "hat", "").size(), 1u);
    // The top named Gold, priced in tb as well as coins, is not offered even when searched for by
    // name.
    EXPECT_TRUE(business::piecesOffered(listed, "top", "gold").empty());
    EXPECT_EQ(business::catalogueLimit(json::parse(R"({"catalogueMax":2})")), 2);
    // Without "catalogueMax" the limit is 24.
    EXPECT_EQ(business::catalogueLimit(json::parse("{}")), 24);
    // Empty looks keep these items out of later tests.
    data::loadLooks(R"({"items":[]})", "null");
}

TEST_F(Business, TheHireFormShowsWhileTheTeamWithItsOffersIsBelowTheLimit) {
    struct Case {
        const char* shop;
        int64_t limit;
        bool shown;
    } cases[] = {
        {R"({"staffMax":2,"team":[{"status":"active"},{"status":"offered"}]})", 2, false},
        {R"({"staffMax":2,"team":[{"status":"active"}]})", 2, true},
        {R"({"team":[{},{}]})", 3, true},
        {R"({"team":[{},{},{}]})", 3, false},
        {R"({"staffMax":"9","team":[{},{},{}]})", 3, false},
    };
    for (const Case& c : cases) {
        const json::Value s = json::parse(c.shop);
        EXPECT_EQ(business::teamLimit(s), c.limit) << c.shop;
        EXPECT_EQ(business::hireFormShown(s), c.shown) << c.shop;
    }
    data::store("business", "null");
    EXPECT_EQ(business::teamLimit(json::parse("{}")), 3);
}

TEST_F(Business, TheStaffSectionGrantsEveryKeyFirstAndSendsItsForms) {
    kit::Kit k;
    business::TeamForm form;
    // A new form starts with a wage of "10" and a name field of kind 1 holding at most 32
    // characters.
    EXPECT_EQ(form.offerWage.text, "10");
    EXPECT_EQ(form.offerName.kind, 1);
    EXPECT_EQ(form.offerName.maxChars, 32);
    game::Sheet s = sheet();
    // For a barber shop the form takes only the "open" and "sweep" keys, not "stock". The first
    // draw ticks every key, and later draws leave the ticks as the user set them.
    business::teamPanel(k.frame(-100, -100, false), s, json::parse(R"({"type":"barber"})"), form);
    EXPECT_EQ(form.offerPerms, (std::map<std::string, bool>{{"open", true}, {"sweep", true}}));
    form.offerPerms["open"] = false;
    s = sheet();
    business::teamPanel(k.frame(-100, -100, false), s, json::parse(R"({"type":"barber"})"), form);
    EXPECT_FALSE(form.offerPerms["open"]) << "an unticked key stays unticked";

    form.offerName.text = "Bo";
    // The wage goes through the same digit filter as typed amounts, so "1a2" is sent as 12. An
    // empty title goes out as "".
    form.offerWage.text = "1a2";
    EXPECT_EQ(business::offerMessage(form),
              R"({"t":"staffOffer","name":"Bo","title":"","wage":12,)"
              R"("perms":{"open":false,"sweep":true}})");
    form.changeTitle.text = "Baker";
    // An empty wage is sent as 0, and the perms come from `changePerms` as set, not from the
    // document's keys.
    form.changeWage.text = "";
    form.changePerms = {{"stock", true}};
    EXPECT_EQ(business::editMessage(4, form),
              R"({"t":"staffEdit","id":4,"title":"Baker","wage":0,"perms":{"stock":true}})");
    EXPECT_TRUE(sent.empty()) << "drawing sends nothing";
}

TEST_F(Business, ATeamEntryWithoutAnIdOpensNeitherBox) {
    kit::Kit k;
    // 0 is the form's "none": an entry whose id is missing must not match it.
    const auto height = [&](const char* shop) {
        business::TeamForm form;
        game::Sheet s = sheet();
        business::teamPanel(k.frame(-100, -100, false), s, json::parse(shop), form);
        return s.y;
    };
    // Equal heights mean the entry with no id drew exactly as the one with id 5, opening no fire
    // or edit box.
    EXPECT_EQ(height(R"({"staffMax":1,"team":[{"name":"A","status":"active"}]})"),
              height(R"({"staffMax":1,"team":[{"name":"A","status":"active","id":5}]})"));
    EXPECT_TRUE(sent.empty());
}

// The owner's panel drawn as a side sheet, its buttons tapped by their labels.
struct Owner : Business {
    // Each test points this at its own Kit before tapping.
    kit::Kit* k = nullptr;
    void SetUp() override {
        Business::SetUp();
        texts();
        game::state.screenW = 800;
        game::state.screenH = 600;
    }
    // This replaces the fixture's texts with the owner panel's labels; loading looks also clears
    // them, so the wardrobe test calls it again.
    static void texts() {
        data::gameDoc = json::parse(R"({"business": {
          "decor": {"decorate": "Decorate", "decorateHint": "Arrange the shop"},
          "panel": {"open": "Open", "closed": "Closed", "openUp": "Open up", "closeUp": "Close up",
            "tidy": "Tidy", "sweep": "Sweep", "till": "Till", "collect": "Collect",
            "giveUp": "Give up", "giveUpSure": "Give up {name}?", "shop": "Shop", "stock": "Stock",
            "pieces": "Pieces", "services": "Services", "team": "Team", "style": "Style",
            "remove": "Remove", "add": "Add", "save": "Save", "renameButton": "Rename",
            "boardDefault": "Plain", "fire": "Fire", "edit": "Edit", "fireSure": "Fire {name}?",
            "perms": {"stock": "Restock", "open": "Open UP", "sweep": "Sweep"}}}})");
    }
    // The panel on a screen tall enough to show it whole: taps below the body never land.
    ImDrawList* frame(float x = -100, float y = -100, bool down = false) {
        // The game state and ImGui's display size are set together, so the sheet lays out for the
        // same 1000-tall screen the taps are aimed at.
        game::state.screenH = 1000;
        ImGui::GetIO().DisplaySize = ImVec2(800, 1000);
        return k->sheetFrame(x, y, down);
    }
    // Taps the nth button, tab or chip with this label (-1: the last) in the open sheet once it
    // has slid into place and settled (a question waits longer where it took another's place);
    // false when none shows. Other texts in the same letters count too ("Give up Pies?" holds
    // "Give up").
    bool tap(const char* label, int nth = 0) {
        // At least 40 frames are drawn, and up to 300 while the sheet has not settled, so a tap
        // never lands on a sheet still sliding in.
        for (int i = 0; i < 40 || (i < 300 && !game::sheetSettled()); ++i) frame();
        ImDrawList* dl = frame();
        // For -1, counting stops at the first index with no match, which leaves `nth` at the last
        // one.
        if (nth < 0) {
            nth = 0;
            while (kit::labelCentre(dl, label, nth + 1).x >= 0) ++nth;
        }
        const ImVec2 at = kit::labelCentre(dl, label, nth);
        if (at.x < 0) return false;
        // A press frame followed by a release frame at the label's centre makes one tap.
        frame(at.x, at.y, true);
        frame(at.x, at.y, false);
        return true;
    }
    // `std::exchange` returns everything sent since the last call and empties the list, so each
    // check sees only its own tap's messages.
    std::vector<std::string> take() { return std::exchange(sent, {}); }
};

TEST_F(Owner, TheShopAndStyleTabsSendWhatTheirButtonsSay) {
    kit::Kit kit;
    k = &kit;
    shop(R"({"role":"owner","type":"goods","name":"Pies","id":"s1","open":false,"till":5,"tidy":50,
             "goods":[{"id":"cake","name":"Cake","price":12,"n":3,"cost":4}],
             "boardId":"oak","tagline":"Fresh","welcome":"Hi",
             "front":{"wall":"brick","awning":"own"}})");
    business::ownerPanel();
    // The till holds 5, so Collect is enabled and sends at once.
    ASSERT_TRUE(tap("Collect"));
    EXPECT_EQ(take(), std::vector<std::string>{R"({"t":"shopCollect"})"});
    ASSERT_TRUE(tap("Give up"));
    EXPECT_TRUE(take().empty()) << "giving up asks first";
    // The first "Give up" opened a question. The last match is the box's button, which sends with
    // "sure" and closes the panel.
    ASSERT_TRUE(tap("Give up", -1));  // the box's own button, under its question
    EXPECT_EQ(take(), std::vector<std::string>{R"({"t":"shopGiveUp","sure":true})"});
    EXPECT_FALSE(game::isSheetOpen("shopOwner"));

    business::ownerPanel();
    ASSERT_TRUE(tap("Stock"));
    // Set price sends the good's current price, 12, since no new price was typed.
    ASSERT_TRUE(tap("Set price"));
    EXPECT_EQ(take(), std::vector<std::string>{R"({"t":"shopPrice","good":"cake","price":12})"});

    ASSERT_TRUE(tap("Style"));
    ASSERT_TRUE(tap("Wood"));
    EXPECT_EQ(take(), std::vector<std::string>{R"({"t":"shopFront","wall":"wood"})"});
    // Picking the default board sends "" instead of "oak"; the tagline and welcome are the
    // record's own.
    ASSERT_TRUE(tap("Plain", -1));  // the default board (after the plain awning) saves as ""
    ASSERT_TRUE(tap("Save"));
    EXPECT_EQ(take(), std::vector<std::string>{
                          R"({"t":"shopStyle","board":"","tagline":"Fresh","welcome":"Hi"})"});
    // The same shop's record again keeps the edits; another shop's loads its own.
    shop(R"({"role":"owner","type":"goods","name":"Pies","id":"s1","tagline":"Stale","boardId":"oak"})");
    ASSERT_TRUE(tap("Save"));
    EXPECT_EQ(take(), std::vector<std::string>{
                          R"({"t":"shopStyle","board":"","tagline":"Fresh","welcome":"Hi"})"});
    // A different id, "s2", loads its own values: board "oak", tagline "New", and no welcome, so
    // "".
    shop(R"({"role":"owner","type":"goods","name":"Tarts","id":"s2","tagline":"New","boardId":"oak"})");
    ASSERT_TRUE(tap("Save"));
    EXPECT_EQ(take(), std::vector<std::string>{
                          R"({"t":"shopStyle","board":"oak","tagline":"New","welcome":""})"});
}

TEST_F(Owner, FiringWithdrawsAnOfferAtOnceAndAsksForAnActiveOne) {
    kit::Kit kit;
    k = &kit;
    shop(R"({"role":"owner","type":"goods","name":"Pies","id":"s1","staffMax":2,
             "team":[{"id":4,"name":"Al","status":"offered"},{"id":5,"name":"Bo","status":"active"}]})");
    business::ownerPanel();
    ASSERT_TRUE(tap("Team"));
    // Al (id 4) is only offered, so Fire withdraws the offer with no question.
    ASSERT_TRUE(tap("Fire", 0));
    EXPECT_EQ(take(), std::vector<std::string>{R"({"t":"staffFire","id":4})"});
    // Bo (id 5) is active, so Fire opens a box with "Keep them" and sends nothing until its own
    // Fire is tapped.
    ASSERT_TRUE(tap("Fire", 1));
    EXPECT_TRUE(take().empty()) << "an active one is asked about first";
    EXPECT_GT(kit::labelCentre(frame(), "Keep them").x, 0);
    ASSERT_TRUE(tap("Fire", -1));  // the box's own button, under its question
    EXPECT_EQ(take(), std::vector<std::string>{R"({"t":"staffFire","id":5})"});
    EXPECT_LT(kit::labelCentre(frame(), "Keep them").x, 0) << "the box closes";
}

TEST_F(Owner, TheWardrobeCatalogueAddsAndRemovesPieces) {
    ASSERT_TRUE(data::loadLooks(R"({"items":[{"id":"tee","slot":"top","name":"Tee","price":{"coins":10}},
        {"id":"vest","slot":"top","name":"Vest","price":{"coins":12}}]})", "null"));
    texts();  // the looks came with no texts
    kit::Kit kit;
    k = &kit;
    shop(R"({"role":"owner","type":"wardrobe","name":"Threads","id":"w1",
             "catalogue":[{"id":"tee","price":20}]})");
    business::ownerPanel();
    ASSERT_TRUE(tap("Pieces"));
    ASSERT_TRUE(tap("Remove"));
    EXPECT_EQ(take(), std::vector<std::string>{R"({"t":"catalogueRemove","item":"tee"})"});
    // After the tee's removal the stored record still lists it, so Add targets the vest.
    ASSERT_TRUE(tap("Add"));  // the vest: the listed tee is never offered
    EXPECT_EQ(take(), std::vector<std::string>{R"({"t":"catalogueAdd","item":"vest"})"});
    data::loadLooks(R"({"items":[]})", "null");
}

// The shop panels' buttons that spend: the owner's and the employee's restock, the visitor's buy.
// The shop record's "{n}" is the good's stock.
struct Spender {
    // One spending button under test. `shop` holds an "{n}" filled with each stock value. `open`
    // opens the panel, and `tab` is tapped after it.
    const char* what;
    const char* shop;
    void (*open)();
    const char* tab;  // tapped first; null: none
    const char* button;
    int start, foreign, own;  // the stock at the tap, after another's doing, after the answer
    std::optional<game::Price> price;  // as its button shows it; none: no price shown
};
// Owner: stock 12, another's sales drop it to 1, and the own restock answer is 1 + 10 = 11.
// Employee: 6, then 1, then 1 + 5 = 6. Visitor: 3, a restock by someone else raises it to 13, and
// the own buy leaves 13 − 1 = 12. Each answer counts from the stock the other change left.
const Spender kSpenders[] = {
    {"owner", R"({"role":"owner","owner":7,"type":"goods","goods":[{"id":"cake","n":{n}}]})",
     business::ownerPanel, "Stock", "+10 more", 12, 1, 11, std::nullopt},  // eleven sold meanwhile
    {"employee", R"({"role":"employee","type":"goods","me":{"id":7,"perms":{"stock":1}},
                     "goods":[{"id":"cake","n":{n}}]})",
     business::staffPanel, "Stock", "+5 more", 6, 1, 6, std::nullopt},
    {"visitor", R"({"role":"visitor","open":true,"goods":[{"id":"cake","name":"Cake",
                    "price":4,"n":{n}}]})",
     business::visitorPanel, nullptr, "Buy", 3, 13, 12, game::Price{4}},  // restocked meanwhile
};

// A restock or a buy holds the panel's spending buttons from the tap until its own answer, the
// good's stock moved its way (higher for a restock, lower for a buy; or the price paid, or a
// notice), however long the long poll takes and through the panel's close and reopening. A
// rise of money, a shop record that does not show it, or the stock moved the other way by
// another's doing is not its answer; its answer counts from where that left the stock.
TEST_F(Owner, ARestockOrABuyHoldsItsButtonsUntilItsOwnAnswer) {
    // "+{n} more" is filled per panel, giving "+10 more" for the owner and "+5 more" for the
    // employee.
    data::gameDoc = json::parse(R"({"business": {"panel": {"shop": "Shop", "stock": "Stock",
        "restock": "+{n} more", "buy": "Buy"}}})");
    kit::Kit kit;
    k = &kit;
    game::townSentCapture = nullptr;  // through the real channel's queue, which holds them
    for (const Spender& c : kSpenders) {
        SCOPED_TRACE(c.what);
        // The channel is stopped before each case so no queued message from the previous case
        // remains.
        net::rtStop();
        const auto stock = [&](int n) { shop(game::fill(c.shop, {{"n", std::to_string(n)}})); };
        stock(c.start);
        // Reopening closes the sheet first, then opens the panel and its tab. The helper uses it
        // to check that the hold survives the panel's close.
        const auto open = [&] {
            game::closeSheet();
            c.open();
            if (c.tab) {
                ASSERT_TRUE(tap(c.tab));
            }
        };
        open();
        testing_spending::expectWaitsForItsAnswer(
            {.tap = [&] { return tap(c.button); },
             .own = [&] { stock(c.own); },
             .foreign = [&] {
                 stock(c.start);  // the same record again
                 stock(c.foreign);
             },
             .reopen = open,
             .price = c.price});
        // Even with the panel closed the wait still holds the citizen, until `forget`, as at
        // sign-out, drops it.
        game::closeSheet();
        EXPECT_TRUE(business::holdsCitizen());
        business::forget();
        EXPECT_FALSE(business::holdsCitizen()) << "sign-out drops the wait";
    }
    // Stopping the channel and zeroing coins leaves no queued messages or money for later tests.
    net::rtStop();
    game::state.coins = 0;
}

// The barber's Pay holds from the tap until its own answer, the citizen's hair changed (or the
// price paid, or a notice), however long the long poll takes and through the chair's close and
// reopening; a rise of money or other clothes worn meanwhile is not its answer.
TEST_F(Owner, TheBarbersPayHoldsUntilTheCutArrives) {
    ASSERT_TRUE(data::loadLooks(R"({"hairStyles":[{"id":"short","name":"Short"},
        {"id":"bob","name":"Bob"}], "hairColours":[{"id":2,"name":"Brown","hex":"#603010"}],
        "facial":[{"id":"none","name":"None"}],
        "items":[{"id":"tee-red","slot":"top","name":"Tee"}]})", "null"));
    // The cut service changes the "hair" field, which is why the answer expected is a hair change.
    data::store("business", R"({"barber":{"services":[{"id":"cut","field":"hair"}]}})");
    data::gameDoc = json::parse(R"({"business": {"panel": {"chairPay": "Pay {coins}",
        "chairClose": "Close", "chairHair": "Hair", "chairColour": "Colour",
        "chairFacial": "Beard"}}})");
    kit::Kit kit;
    k = &kit;
    // 100 coins cover the 30-coin price, and the hair starts as "short" so "Bob" is the style to
    // pick.
    game::state.coins = 100;
    game::state.look = data::Look{};
    game::state.look.hair = "short";
    game::townSentCapture = nullptr;  // through the real channel's queue, which holds them
    net::rtStop();
    shop(R"({"role":"visitor","type":"barber","services":[{"id":"cut","price":30}]})");
    const auto open = [] {
        game::closeSheet();
        business::visitorPanel();
    };
    open();
    // Picks the style the citizen does not wear (its card's name), then taps Pay.
    const auto pickAndPay = [&] {
        for (int i = 0; i < 40; ++i) frame();
        const char* other = game::state.look.hair == "bob" ? "Short" : "Bob";
        const ImVec2 card = kit::textCentre(frame(), other, 0, ui::Regular, ui::u(11));
        if (card.x < 0) return false;
        frame(card.x, card.y, true);
        frame(card.x, card.y, false);
        return tap("Pay 30");
    };
    // The town's "look" of the citizen, changed by `change`.
    const auto look = [](void (*change)(data::Look&)) {
        data::Look l = game::state.look;
        change(l);
        game::onEvent(json::parse(R"({"t":"look","id":)" + std::to_string(game::state.myId) +
                                  R"(,"look":)" + data::lookToJson(l) + "}"));
    };
    testing_spending::expectWaitsForItsAnswer(
        {.tap = pickAndPay,
         .own = [&] { look([](data::Look& l) { l.hair = l.hair == "bob" ? "short" : "bob"; }); },
         .foreign = [&] { look([](data::Look& l) { l.outfit[0] = "tee-red"; }); },
         .reopen = open,
         .price = game::Price{30}});
    game::closeSheet();
    EXPECT_TRUE(business::holdsCitizen());
    business::forget();
    EXPECT_FALSE(business::holdsCitizen()) << "sign-out drops the wait";
    net::rtStop();
    game::state.coins = 0;
    // The look and looks are reset so later tests do not see this hair or the tee.
    game::state.look = data::Look{};
    data::loadLooks(R"({"items":[]})", "null");
}

TEST_F(Business, TheEmployeeSeesTheStockTabOnlyWithItsPermissionAndFallsBack) {
    // Stock shows only when "perms.stock" is truthy: 1 shows it, while false or a missing key does
    // not; "Shop" is always there.
    EXPECT_EQ(business::staffTabs(json::parse(R"({"me":{"perms":{"stock":1,"open":false}}})")),
              (std::vector<std::string>{"Shop", "Stock"}));
    EXPECT_EQ(business::staffTabs(json::parse(R"({"me":{"perms":{"stock":false}}})")),
              (std::vector<std::string>{"Shop"}));
    EXPECT_EQ(business::staffTabs(json::parse("{}")), (std::vector<std::string>{"Shop"}));

    kit::Kit k;
    game::state.screenW = 800;
    game::state.screenH = 600;
    shop(R"({"role":"employee","type":"goods","me":{"id":7,"perms":{"stock":1}}})");
    business::StaffState st;
    // Tab 1 stays while the stock permission holds. When it is withdrawn, the next draw falls back
    // to tab 0.
    st.tab = 1;
    game::Sheet s = sheet();
    business::drawStaff(k.frame(-100, -100, false), s, st);
    EXPECT_EQ(st.tab, 1);
    shop(R"({"role":"employee","type":"goods","me":{"id":7,"perms":{"stock":0}}})");
    s = sheet();
    business::drawStaff(k.frame(-100, -100, false), s, st);
    EXPECT_EQ(st.tab, 0);

    // A panel opened for an employee closes on the next draw once the record says visitor.
    business::staffPanel();
    shop(R"({"role":"visitor"})");
    game::drawSheet(k.frame(-100, -100, false), 1.0f / 60);
    EXPECT_FALSE(game::panelOpen()) << "no longer an employee: the panel closes";
}

TEST_F(Business, EachBoardTabAsksOnceForTheBusinessState) {
    kit::Kit k;
    // Across two rounds of both tabs, two requests go out, not four, so a second draw does not ask
    // again.
    for (int i = 0; i < 2; ++i) {
        game::Sheet s = sheet();
        business::offersTab(k.frame(-100, -100, false), s);
        s = sheet();
        business::voucherTab(k.frame(-100, -100, false), s);
    }
    EXPECT_EQ(sent, (std::vector<std::string>{R"({"t":"business"})", R"({"t":"business"})"}));
    // `forget` clears that memory, so the next draw asks again.
    business::forget();  // the next citizen
    sent.clear();
    game::Sheet s = sheet();
    business::offersTab(k.frame(-100, -100, false), s);
    EXPECT_EQ(sent, (std::vector<std::string>{R"({"t":"business"})"}));
}

TEST_F(Business, TheBusinessTabShowsASettledStatusOrTheApplication) {
    struct Case {
        const char* record;
        const char* body;
        const char* note;
        bool form;
    } cases[] = {
        {"null", "", "", true},
        {R"({"status":"request","name":"Pies","kind":"bakery"})",
         "Pies, a Bakery, is being looked at.", "", false},
        {R"({"status":"approved","note":"Nice"})", "Approved!", "\"Nice\"", false},
        {R"({"status":"voucher","note":"Nice"})", "You hold a voucher.", "", false},
        {R"({"status":"declined","note":"Too vague"})", "", "Declined. \"Too vague\"", true},
        {R"({"status":"closed","name":"Pies","note":"x"})", "", "Pies closed.", true},
        {R"({"status":5})", "", "", true},
    };
    for (const Case& c : cases) {
        on(business::onBusiness, std::string(R"({"b":)") + c.record + "}");
        const business::VoucherView view = business::voucherView();
        EXPECT_EQ(view.body, c.body) << c.record;
        EXPECT_EQ(view.note, c.note) << c.record;
        EXPECT_EQ(view.form, c.form) << c.record;
    }
}

TEST_F(Business, AnsweringOffersAndApplyingSendTheirMessagesThenAskAgain) {
    // The third offer's id is `true`, which goes out as 1. Answer 0 accepts, 1 declines and 2
    // declines with a block, and each answer is followed by a fresh request for the business
    // state.
    on(business::onBusiness, R"({"offers":[{"id":21},{"id":22},{"id":true}]})");
    business::answerOffer(business::jobOffers().at(1), 2);
    business::answerOffer(business::jobOffers().at(0), 0);
    business::answerOffer(business::jobOffers().at(2), 1);
    EXPECT_EQ(sent, (std::vector<std::string>{
                        R"({"t":"staffAnswer","id":22,"accept":false,"block":true})",
                        R"({"t":"business"})",
                        R"({"t":"staffAnswer","id":21,"accept":true,"block":false})",
                        R"({"t":"business"})",
                        R"({"t":"staffAnswer","id":1,"accept":false,"block":false})",
                        R"({"t":"business"})"}));
    sent.clear();
    // The quotes in the typed reason are escaped in the sent JSON. After sending, the reason box
    // is emptied while the rules tick stays set.
    business::boardAsks().voucherWhy.text = "I bake \"pies\"";
    business::boardAsks().voucherRules = true;
    business::sendVoucher();
    EXPECT_EQ(sent, (std::vector<std::string>{
                        R"({"t":"voucherApply","why":"I bake \"pies\"","rules":true})",
                        R"({"t":"business"})"}));
    EXPECT_EQ(business::boardAsks().voucherWhy.text, "");
    EXPECT_TRUE(business::boardAsks().voucherRules);
}

TEST_F(Business, GoodPicturesFitTheirCellAndEmptyFramesDrawNothing) {
    struct Case {
        float w, h;
        ui::Rect cell, want;
    } cases[] = {
        {8, 8, {0, 0, 64, 64}, {16, 16, 48, 48}},      // scale 64 / 16 = 4
        {16, 8, {0, 0, 32, 64}, {0, 24, 32, 40}},      // width-bound: scale 2
        {10, 40, {10, 10, 110, 50}, {55, 10, 65, 50}},  // height-bound: scale 1
        {0, 8, {0, 0, 64, 64}, {}},
        {8, -1, {0, 0, 64, 64}, {}},
        {8, 8, {0, 0, 0, 64}, {}},
        {8, 8, {0, 10, 64, 10}, {}},
    };
    for (const Case& c : cases) {
        const ui::Rect r = business::goodRect(c.w, c.h, c.cell);
        EXPECT_FLOAT_EQ(r.x0, c.want.x0);
        EXPECT_FLOAT_EQ(r.y0, c.want.y0);
        EXPECT_FLOAT_EQ(r.x1, c.want.x1);
        EXPECT_FLOAT_EQ(r.y1, c.want.y1);
    }
    std::map<std::string, ui::Field> fields;
    // The first call for a key creates the field from the value with at most 6 characters. Later
    // calls return the same field as it is, so the typed "1a2" stays although 99 is passed.
    EXPECT_EQ(business::priceField(fields, "good:cake", -12).text, "-12");
    EXPECT_EQ(business::priceField(fields, "good:cake", -12).maxChars, 6);
    business::priceField(fields, "good:cake", 0).text = "1a2";
    EXPECT_EQ(business::priceField(fields, "good:cake", 99).text, "1a2");
}

}  // namespace
