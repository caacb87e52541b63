// Fishing: the spot test (spots, the town centre's zone, walking and sitting, a map loaded after
// another), the reel button's gold window, the lines restored on entering a place, the catch and
// stop toasts, the sell list and its title, the sale report and the pruning of catches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "data/catalogue.h"
#include "data/registry.h"
#include "game/fishing/fishing.h"
#include "game/homes/homes.h"
#include "game/hud/hud.h"
#include "game/state.h"
#include "game/town/walk.h"
#include "interface/kit.h"
#include "render/fixture.h"
#include "render/render.h"
#include "world/map.h"
#include "world/person.h"

namespace {

using namespace game::fishing;
using game::state;

// Builds a 10 by 10 town map with every cell walkable and a cell size of 8; extra is spliced in
// after the grid as more top-level keys, so it must begin with a comma or be empty.
std::string mapText(const std::string& name, const std::string& extra) {
    return R"({"name":")" + name + R"(","kind":"town","grid":{"cols":10,"rows":10,"cell":8,"walk":[
      "..........","..........","..........","..........","..........",
      "..........","..........","..........","..........",".........."]})" + extra + "}";
}

// Each test starts on the lake map with spots (2, 3), listed twice, and (5, 5), with player 7
// standing on (2, 3), a catalogue of three fish and the texts the toasts and buttons are formatted
// from; sent collects each message the town would send.
struct Fishing : ::testing::Test {
    std::vector<std::string> sent;

    void SetUp() override {
        load("lake", R"(,"fishing":{"spots":[[2,3],[2,3],[5,5]]})");
        state.myId = 7;
        state.now = 5000;
        // windowMs sets the bite window of a restored line: a bite at 21000 is open until 21000 +
        // 1200 = 22200.
        data::store("fishing", R"({"windowMs":1200,"sellCap":20,"fish":[
            {"id":"trout","name":"Trout","price":15},
            {"id":"boot","name":"Old boot","price":9,"junk":true},
            {"id":"koi","name":"Golden koi","price":1234567,"rare":1}]})");
        data::gameDoc = json::parse(R"J({"fishing":{"cast":"Cast","reel":"Reel",
            "caught":"You caught a {fish}! ({price})","rare":"Rare {fish}! ({price})",
            "junk":"Just a {fish}.","soon":"Too soon!","away":"It got away.",
            "sold":"Sold {n} fish for {coins} coins.","soldNone":"Nothing sold.",
            "tookJunk":"Junk taken.","kept":"Kept {n}.","sellAll":"Sell all ({coins})"}})J");
        game::townSentCapture = &sent;
        state.tourStage = "create";
        state.toasts.clear();
        // Entering with no fishers clears any lines and catches, so each test starts with none.
        enter(state.map.get(), json::Value());
    }
    void TearDown() override {
        // The lines, capture, texts, catalogue, inventory, people, map and toasts are cleared so
        // the next test starts from nothing.
        enter(nullptr, json::Value());
        game::townSentCapture = nullptr;
        data::gameDoc = json::Value();
        data::store("fishing", "null");
        game::homes::onInventory(json::Value());
        state.people.clear();
        state.map.reset();
        state.toasts.clear();
    }
    // A new map in place of the current one, with the player standing on (2, 3).
    void load(const std::string& name, const std::string& extra) {
        // People go first, so no person is left pointing at a map that is being freed.
        state.people.clear();
        state.map.reset();
        auto map = std::make_shared<world::Map>();
        map->parse(json::parse(mapText(name, extra)));
        map->name = name;  // the loader names a map by the name it was asked for
        state.map = map;
        world::Person p;
        p.id = 7;
        p.map = map.get();
        p.setCell({2, 3});
        state.people[7] = p;
    }
    world::Person& self() { return state.people[7]; }
    // Registers the HUD, draws it at now and returns each offered action's label and kind; the
    // tests below read kind 0 as Cast, 1 as a plain Reel and 3 as a gold Reel.
    std::vector<std::pair<std::string, int>> buttons(double now) {
        game::hudRegister();
        hud(now);
        std::vector<std::pair<std::string, int>> out;
        for (const game::HudAction& a : game::hudActions()) out.emplace_back(a.label, a.kind);
        return out;
    }
    // An empty string when no toast shows, so cases that expect none compare against "".
    std::string lastToast() { return state.toasts.empty() ? "" : state.toasts.back().text; }
};

TEST_F(Fishing, SpotsNeedAStillPlayerOnAListedCell) {
    EXPECT_TRUE(canFish(0)) << "a spot listed twice still counts";
    self().setCell({3, 3});
    EXPECT_FALSE(canFish(0));
    self().setCell({5, 5});
    EXPECT_TRUE(canFish(0));
    // At 500 and 1500 the walk is still under way, so the player is not still, even while passing
    // over a spot.
    self().setPath({{5, 5}, {5, 6}, {5, 7}}, 0, 0, 1000);
    EXPECT_FALSE(canFish(500)) << "walking";
    EXPECT_FALSE(canFish(1500)) << "still walking past the spot";
    // This walk ends on (5, 5) long before 5000, so the player stands still on a spot again.
    self().setPath({{5, 6}, {5, 5}}, 0, 0, 100);
    EXPECT_TRUE(canFish(5000)) << "the walk ended on a spot";
    self().sit = true;
    EXPECT_FALSE(canFish(5000)) << "seated";
    // Seated, no button is offered; standing again, Cast is the only one.
    EXPECT_EQ(buttons(5000), (std::vector<std::pair<std::string, int>>{}));
    self().sit = false;
    EXPECT_EQ(buttons(5000), (std::vector<std::pair<std::string, int>>{{"Cast", 0}}));
}

TEST_F(Fishing, WithoutSpotsOnlyTheTownCentresZoneCounts) {
    struct Case {
        const char* name;
        const char* extra;
        bool fish;
    };
    // With a cell size of 8, zone [16,24,24,32] is exactly cell (2, 3) under the player, and
    // [24,24,32,32] is cell (3, 3) beside it. Only a map named central honours the fishing zone, a
    // walk zone does not count, and an explicit spots list, even an empty one, overrides the zone.
    const Case cases[] = {
        {"central", R"(,"zones":{"fishing":[[16,24,24,32]]})", true},
        {"central", R"(,"zones":{"fishing":[[24,24,32,32]]})", false},
        {"central", R"(,"zones":{"walk":[[0,0,80,80]]})", false},
        {"harbour", R"(,"zones":{"fishing":[[16,24,24,32]]})", false},
        {"central", R"(,"fishing":{"spots":[]},"zones":{"fishing":[[16,24,24,32]]})", false},
    };
    for (const Case& c : cases) {
        load(c.name, c.extra);
        EXPECT_EQ(canFish(0), c.fish) << c.name << c.extra;
    }
}

TEST_F(Fishing, ASpotCacheIsNeverTakenForTheNextMap) {
    // This first check has the lake's spots looked up, and the reload below keeps the same map
    // name, so only a cache tied to the map itself would wrongly pass.
    EXPECT_TRUE(canFish(0));
    // The next map may well be allocated where the last one was.
    load("lake", R"(,"fishing":{"spots":[[9,9]]})");
    EXPECT_FALSE(canFish(0));
    self().setCell({9, 9});
    EXPECT_TRUE(canFish(0));
}

TEST_F(Fishing, TheReelButtonIsGoldThroughTheWindowAndAQuarterSecondMore) {
    onFishing(json::parse(R"({"id":7,"bobber":[30,40],"dir":"ul"})"));
    EXPECT_TRUE(self().holding);
    EXPECT_EQ(self().facing, "ul");
    self().setCell({0, 0});  // off the spots: a line out still shows "Reel"
    onBite(json::parse(R"({"id":7,"at":10000,"until":11500})"));
    onBite(json::parse(R"({"id":8,"at":1,"until":99999})"));
    EXPECT_EQ(fishers().count(8), 0u) << "a bite for someone not fishing is ignored";
    struct Case {
        double now;
        int kind;
    };
    // The bite window runs from 10000 to 11500 and the button stays gold (3) until 11750, 250 ms
    // after the window ends; at 9999 and 11751 it is a plain Reel (1).
    for (const Case c : {Case{9999, 1}, {10000, 3}, {11500, 3}, {11750, 3}, {11751, 1}})
        EXPECT_EQ(buttons(c.now), (std::vector<std::pair<std::string, int>>{{"Reel", c.kind}})) << c.now;

    // Reel is the last action, and tapping it sends fishReel.
    game::hudActions().back().action();
    EXPECT_EQ(sent, (std::vector<std::string>{R"({"t":"fishReel"})"}));
    fishers().clear();
    EXPECT_TRUE(buttons(0).empty()) << "no line and no spot";
    // With no line, the spot offers Cast. No reply creates a line here, so both taps send
    // fishCast.
    self().setCell({2, 3});
    ASSERT_EQ(buttons(0).size(), 1u);
    game::hudActions().back().action();
    game::hudActions().back().action();
    EXPECT_EQ(sent, (std::vector<std::string>{R"({"t":"fishReel"})", R"({"t":"fishCast"})",
                                              R"({"t":"fishCast"})"}))
        << "taps before the server answers cast again";
}

TEST_F(Fishing, EnteringRestoresTheLinesWithTheWindowLength) {
    onFishing(json::parse(R"({"id":3,"bobber":[1,1]})"));
    catches().push_back({3, "trout", 0, 0, 0});
    // Entering replaces every line with this list and clears the catches. A numeric bite gives
    // biteAt and biteUntil = bite + windowMs, while a null or absent bite gives none; the player's
    // own line, id 7, sets holding.
    enter(state.map.get(), json::parse(R"({"fishers":[
        {"id":7,"bobber":[30.5,40]},{"id":9,"bobber":[1,2],"bite":20000},
        {"id":9,"bobber":[5,6],"bite":null},{"id":11,"bobber":[0,0],"bite":21000}]})"));
    EXPECT_TRUE(catches().empty());
    ASSERT_EQ(fishers().size(), 3u) << "the earlier line of 3 is gone";
    EXPECT_FLOAT_EQ(fishers()[7].bobberU, 30.5f);
    EXPECT_FALSE(fishers()[7].bite);
    EXPECT_FALSE(fishers()[9].bite) << "a later entry replaces an earlier one";
    EXPECT_FLOAT_EQ(fishers()[9].bobberV, 6);
    EXPECT_TRUE(fishers()[11].bite);
    EXPECT_EQ(fishers()[11].biteAt, 21000);
    EXPECT_EQ(fishers()[11].biteUntil, 22200);
    EXPECT_TRUE(self().holding);
}

TEST_F(Fishing, CatchesToastTheirKindAndStopsTheirReason) {
    struct Case {
        const char* msg;
        std::string toast;
    };
    // An unknown fish toasts with its id and a price of 0; a catch by 8, who is not the player,
    // toasts nothing.
    const Case cases[] = {
        {R"({"id":7,"fish":"trout","from":[3,4]})", "You caught a Trout! (15)"},
        {R"({"id":7,"fish":"koi","from":[3,4]})", "Rare Golden koi! (1234567)"},
        {R"({"id":7,"fish":"boot","from":[3,4]})", "Just a Old boot."},
        {R"({"id":7,"fish":"eel","from":[3,4]})", "You caught a eel! (0)"},
        {R"({"id":8,"fish":"trout","from":[3,4]})", ""},
    };
    for (const Case& c : cases) {
        state.toasts.clear();
        onFishing(json::parse(R"({"id":7,"bobber":[1,1]})"));
        onCaught(json::parse(c.msg));
        EXPECT_EQ(lastToast(), c.toast) << c.msg;
    }
    EXPECT_EQ(fishers().count(7), 1u) << "only the catcher's line came out";
    onCaught(json::parse(R"({"id":7,"fish":"trout","from":[3,4]})"));
    EXPECT_FALSE(self().holding);
    // A catch is recorded in every case, 8's included: five from the loop and this sixth, in
    // order. Each starts at state.now (5000) and takes its from point from the message.
    ASSERT_EQ(catches().size(), 6u);
    EXPECT_EQ(catches()[3].fish, "eel");
    EXPECT_FLOAT_EQ(catches()[3].fromV, 4);
    EXPECT_EQ(catches()[3].start, 5000);

    // A "left" stop, or a stop for someone else, shows no toast.
    const Case stops[] = {{R"({"id":7,"why":"soon"})", "Too soon!"},
                          {R"({"id":7,"why":"away"})", "It got away."},
                          {R"({"id":7,"why":"left"})", ""},
                          {R"({"id":8,"why":"soon"})", ""}};
    for (const Case& c : stops) {
        state.toasts.clear();
        onFishing(json::parse(R"({"id":7,"bobber":[1,1]})"));
        onStop(json::parse(c.msg));
        EXPECT_EQ(lastToast(), c.toast) << c.msg;
    }
    onFishing(json::parse(R"({"id":7,"bobber":[1,1]})"));
    onStop(json::parse(R"({"id":7,"why":"soon"})"));
    // A stop's toast shows for 3200 ms.
    EXPECT_EQ(state.toasts.back().until - state.toasts.back().start, 3200);
}

TEST_F(Fishing, CatchesArePrunedAt2100Ms) {
    catches() = {{1, "a", 0, 0, 1000}, {2, "b", 0, 0, 2000}, {3, "c", 0, 0, 1001}};
    // A catch lives 2100 ms: at 3100 the one started at 1000 is exactly 2100 old and goes, the one
    // at 1001 stays, and the order of the rest is kept.
    pruneCatches(3100);
    ASSERT_EQ(catches().size(), 2u);
    EXPECT_EQ(catches()[0].fish, "b");
    EXPECT_EQ(catches()[1].fish, "c");
}

TEST_F(Fishing, TheSellListKeepsCountedFishWithADefinition) {
    // Only fish materials with a catalogue entry and a positive numeric count sell, and 3.9 counts
    // as 3. A string count, zero, a negative count, an unknown or empty id and non-fish materials
    // are dropped.
    game::homes::onInventory(json::parse(R"({"materials":{
        "fish:trout":3.9,"fish:koi":1,"fish:boot":2,"fish:eel":4,"fish:gone":0,
        "fish:odd":"5","wood":7,"fish:":3,"fish:trout2":-1}})"));
    const std::vector<SellRow> rows = sellList();
    std::vector<std::string> titles;
    for (const SellRow& r : rows) titles.push_back(rowTitle(r));
    // Prices are grouped by thousands, and junk shows a dash in place of a price.
    EXPECT_EQ(titles, (std::vector<std::string>{"3 × Trout   45", "1 × Golden koi   1,234,567",
                                                 "2 × Old boot   —"}));
    EXPECT_EQ(sellTotal(rows), 45 + 1234567) << "junk is worth nothing";

    game::homes::onInventory(json::parse(R"({"materials":{"fish:boot":5}})"));
    EXPECT_EQ(sellList().size(), 1u);
    EXPECT_EQ(sellTotal(sellList()), 0);

    data::store("fishing", R"({"fish":[{"id":"big","price":9e18}]})");
    game::homes::onInventory(json::parse(R"({"materials":{"fish:big":3}})"));
    EXPECT_EQ(sellTotal(sellList()), INT64_MAX) << "coins saturate rather than wrap";
}

TEST_F(Fishing, TheSaleReportJoinsItsParts) {
    struct Case {
        const char* msg;
        std::string text;
    };
    // The parts are joined as sold, junk and kept, whatever order the keys come in. A fish count
    // of 0 says nothing was sold, while a missing count adds no sold part. A non-numeric count, or
    // an empty message, gives no toast at all.
    const Case cases[] = {
        {R"({"fish":3,"coins":45,"kept":2,"junk":1})", "Sold 3 fish for 45 coins. Junk taken. Kept 2."},
        {R"({"fish":0,"kept":2})", "Nothing sold. Kept 2."},
        {R"({"junk":1})", "Junk taken."},
        {R"({"fish":"3","coins":45})", ""},
        {R"({})", ""},
    };
    for (const Case& c : cases) {
        state.toasts.clear();
        onSold(json::parse(c.msg));
        EXPECT_EQ(lastToast(), c.text) << c.msg;
        EXPECT_EQ(state.toasts.size(), c.text.empty() ? 0u : 1u) << "an empty report shows no toast";
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The overlay, drawn headless: the rod (90, 58, 34), the bobber's opaque white lower half
// (244, 246, 248), its red top, a catch's spray and a rare catch's glow (one additive pass,
// ended by the renderer's reset).
// ---------------------------------------------------------------------------------------------

struct Drawn {
    // Vertex counts in the rod, bobber-white and bobber-red colours, the number of
    // reset-render-state commands, and the positions of rod and spray vertices.
    int rod = 0, white = 0, red = 0, resets = 0;
    std::vector<ImVec2> rodAt, sprayAt;
};

// Dear ImGui stores a vertex colour with red in the low byte and alpha in the high byte; this
// builds that word, so colours can be compared exactly.
constexpr ImU32 packed(int r, int g, int b, int a = 255) {
    return static_cast<ImU32>(a) << 24 | static_cast<ImU32>(b) << 16 | static_cast<ImU32>(g) << 8 |
           static_cast<ImU32>(r);
}

Drawn drawOverlay(kit::Kit& k, render::Renderer& r, double now) {
    render::Scene scene;
    scene.map = state.map.get();
    scene.now = now;
    scene.frameClock = now;
    ImDrawList* dl = k.frame(-1e9f, -1e9f, false);
    // Only the vertices and commands added after these sizes belong to the overlay.
    const int from = dl->VtxBuffer.Size;
    const int cmds = dl->CmdBuffer.Size;
    draw(dl, r, scene);
    Drawn d;
    for (int i = from; i < dl->VtxBuffer.Size; ++i) {
        const ImDrawVert& v = dl->VtxBuffer[i];
        if (v.col == packed(90, 58, 34)) ++d.rod, d.rodAt.push_back(v.pos);
        if (v.col == packed(244, 246, 248)) ++d.white;
        if (v.col == packed(224, 52, 43)) ++d.red;
        // Spray is matched on its RGB alone, at any alpha.
        if ((v.col & 0x00ffffffu) == packed(190, 228, 245, 0)) d.sprayAt.push_back(v.pos);
    }
    // Starting one command back also counts a reset callback that Dear ImGui sets on the last
    // existing command when that command is still empty.
    for (int i = cmds > 0 ? cmds - 1 : 0; i < dl->CmdBuffer.Size; ++i)
        d.resets += dl->CmdBuffer[i].UserCallback == ImDrawCallback_ResetRenderState;
    return d;
}

TEST_F(Fishing, TheOverlayDrawsRodsBobbersAndCatchesByWhatIsThere) {
    kit::Kit k;
    render::Renderer r;
    const double s = 100000;
    struct Case {
        const char* what;
        int32_t id;        // the fisher; 7 stands on (2, 3), 9 is not in the place
        bool bite;
        bool rod, white;   // a rod drawn, the bobber's white half drawn
    } cases[] = {
        {"a line of a figure here", 7, false, true, true},
        {"a bite shows only the red top", 7, true, true, false},
        {"no figure: the bobber alone", 9, false, false, true},
        {"no figure, biting", 9, true, false, false},
    };
    // Each case lays one line with its bobber at (60, 30), biting from 100 ms before the frame
    // until 1000 ms after. The red top draws in every case, the white half only without a bite,
    // and the rod only for a fisher who is in the place; no case has a catch, so none glows.
    for (const Case& c : cases) {
        fishers().clear();
        catches().clear();
        Fisher f;
        f.bobberU = 60;
        f.bobberV = 30;
        f.bite = c.bite;
        f.biteAt = s - 100;
        f.biteUntil = s + 1000;
        fishers()[c.id] = f;
        const Drawn d = drawOverlay(k, r, s);
        EXPECT_EQ(d.rod > 0, c.rod) << c.what;
        EXPECT_EQ(d.white > 0, c.white) << c.what;
        EXPECT_GT(d.red, 0) << c.what;
        EXPECT_EQ(d.resets, 0) << c.what << ": no glow without a catch";
    }

    // A facing the overlay does not know keeps the tip over the fisher's feet, 30 units up.
    fishers().clear();
    fishers()[7] = Fisher{60, 30, false, 0, 0};
    self().facing = "sideways";
    const world::Pos pose = self().posAt(s);
    // The expected tip is the fisher's position raised 30 units, mapped to the screen and then to
    // the window; the nearest rod vertex must lie within 2.5 zoomed units of it.
    const auto [tx, ty] = world::toScreen(state.map.get(), pose.u, pose.v, 30);
    const ImVec2 tip = r.toWindow(tx, ty);
    const Drawn d = drawOverlay(k, r, s);
    ASSERT_FALSE(d.rodAt.empty());
    float nearest = 1e9f;
    for (const ImVec2& p : d.rodAt) nearest = std::min(nearest, std::hypot(p.x - tip.x, p.y - tip.y));
    EXPECT_LT(nearest, 2.5f * static_cast<float>(r.zoom)) << "the rod ends at the tip";
    self().facing = "dr";
}

TEST_F(Fishing, ACatchLeapsToItsFisherOrInPlaceAndOnlyARareOneGlows) {
    kit::Kit k;
    rendertest::FakeGpu gpu;  // the glow's texture
    render::Renderer r;
    fishers().clear();
    struct Case {
        const char* what;
        int32_t id;
        const char* fish;
        bool inPlace;
        int glows;
    } cases[] = {
        {"a trout to its fisher", 7, "trout", false, 0},
        {"a koi to its fisher glows", 7, "koi", false, 1},
        {"a fisher who left: the koi leaps in place", 9, "koi", true, 1},
        {"an unknown fish", 9, "nope", true, 0},
    };
    const float fromU = 70, fromV = 20;  // well away from the fisher on (2, 3)
    const auto [fx, fy] = world::toScreen(state.map.get(), fromU, fromV, 0);
    const float fromX = r.toWindow(fx, fy).x;
    for (const Case& c : cases) {
        catches().clear();
        // The catch starts at 1000 from (70, 20), so the frame at 1400 is 400 ms into its leap.
        catches().push_back(Catch{c.id, c.fish, fromU, fromV, 1000});
        const Drawn d = drawOverlay(k, r, 1400);  // half way up its leap
        ASSERT_FALSE(d.sprayAt.empty()) << c.what;
        float x0 = 1e9f, x1 = -1e9f;
        for (const ImVec2& p : d.sprayAt) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        const float unit = static_cast<float>(r.zoom);  // a drop is a unit wide
        // A catch whose fisher is not here leaps in place, as one drop one unit wide centred on
        // its from point. A catch heading to its fisher is already more than 20 units away from
        // that point.
        if (c.inPlace) {
            EXPECT_NEAR(x0, fromX - unit / 2, 0.1f) << c.what;
            EXPECT_NEAR(x1, fromX + unit / 2, 0.1f) << c.what;
        } else {
            EXPECT_GT(std::abs((x0 + x1) / 2 - fromX), 20 * unit) << c.what << ": on its way";
        }
        // Only the koi glows, whether or not its fisher is here, and its glow ends in one reset
        // command; the trout and the unknown fish add none.
        EXPECT_EQ(d.resets, c.glows) << c.what;
    }
    catches().clear();
}
