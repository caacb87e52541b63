// The dispatcher: hold and replay behind map loads, the table's order, and what the messages the
// shell applies itself do to the game state and the figures.
#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <climits>
#include <functional>

#include "fake_server.h"
#include "game/business/business.h"
#include "game/core/frame.h"
#include "game/core/pending.h"
#include "interface/panels.h"
#include "game/signin/signin.h"
#include "game/state.h"
#include "game/town/town.h"
#include "game/town/walk.h"
#include "data/json_write.h"
#include "network/net.h"
#include "render/fixture.h"

namespace {

using game::state;

// Builds a 20 by 20 town map whose walk grid has all 400 cells (20 × 20) set to 1, with one
// townsperson "zed" at (5, 6). finish() passes this map to a pending load's callback as that
// load's result.
std::shared_ptr<world::Map> fakeMap(const std::string& name) {
    auto m = std::make_shared<world::Map>();
    m->name = name;
    m->kind = "town";
    m->cols = m->rows = 20;
    m->walk = {20, 20, std::vector<uint8_t>(400, 1)};
    m->npcs.push_back({"zed", "dl", 5, 6, "market"});
    return m;
}

// Parses the text and passes it to game::onEvent, in the same way a server message arrives.
void on(const std::string& text) { game::onEvent(json::parse(text)); }

// Map loads that finish when the test says.
struct Town : ::testing::Test {
    FakeServer server;
    // Holds one entry for each load the loader was asked for: the map name and the callback that
    // ends the load. A load stays in flight until a test calls finish() with its index, so each
    // test decides when a map arrives and in what order.
    std::vector<std::pair<std::string, world::MapDone>> loads;

    // Installs the recording loader before the "kicked" message, so no real loader is left from
    // another test. The stage is set to connect before the welcome so the welcome applies as it
    // would at sign-in. The session-ending test calls this again for each loop pass.
    void SetUp() override {
        resetShell();
        game::setMapLoader([this](const std::string& name, world::MapDone done) {
            loads.emplace_back(name, std::move(done));
        });
        on(R"({"t":"kicked"})");  // forgets any load and held message of an earlier test
        state.clientStage = game::stageConnect;
        // The top-level "stage" becomes the tour stage. The owned list ["a", 3] turns into the set
        // {"a", ""}, as WelcomeAndBalances checks.
        on(R"({"t":"welcome","stage":"walk","you":{"id":7,"name":"Ann","coins":5,"owned":["a",3]}})");
    }
    // The loader lambda captures this fixture, so it is removed before the fixture and its loads
    // vector go away.
    void TearDown() override { game::setMapLoader(nullptr); }

    // Ends the i-th recorded load. Success passes a fresh fakeMap with the requested name, failure
    // passes nullptr. loads.at throws on a bad index, which fails the test.
    void finish(size_t i, bool ok) {
        loads.at(i).second(ok ? fakeMap(loads.at(i).first) : nullptr);
    }
    // Sends a map message that puts the player (id 7) at (2, 3) and id 8 at (4, 4), then ends the
    // newest load. Afterwards both ids are in state.people.
    void enter(const std::string& map = "central") {
        on(R"({"t":"map","map":")" + map + R"(","you":{"cell":[2,3]},)"
           R"("players":[{"id":8,"name":"Bo","cell":[4,4]}]})");
        finish(loads.size() - 1, true);
    }
};

// The "leave" and "chat" arrive while "central" is loading, so both are held. When the load
// finishes they are replayed after the map's roster, so id 8 is added and then removed.
TEST_F(Town, MessagesDuringALoadWaitForTheTown) {
    on(R"({"t":"map","map":"central","players":[{"id":8,"name":"Bo"}],"you":{"cell":[2,3]}})");
    EXPECT_EQ(state.clientStage, game::stageConnect);
    on(R"({"t":"leave","id":8})");
    on(R"({"t":"chat","id":8,"text":"hi"})");
    EXPECT_EQ(game::heldMessages(), 2u);
    finish(0, true);
    EXPECT_EQ(state.clientStage, game::stageTown);
    EXPECT_EQ(game::heldMessages(), 0u);
    EXPECT_FALSE(state.people.count(8)) << "the leave was replayed after the map's own people";
    ASSERT_TRUE(state.people.count(7));
    EXPECT_EQ(state.people.at(7).cell, (world::Cell{2, 3}));
}

// The second "map" is held behind the first, and the wallet is held behind it. Finishing load 0
// replays "cafe", which starts load 1 and holds the wallet again. Coins stay at the welcome's 5
// until "cafe" is entered.
TEST_F(Town, TwoMapsInARowEnterOneAfterTheOther) {
    on(R"({"t":"map","map":"central"})");
    on(R"({"t":"map","map":"cafe"})");
    on(R"({"t":"wallet","coins":40})");
    finish(0, true);
    EXPECT_EQ(state.map->name, "central");
    EXPECT_TRUE(game::holdingMessages()) << "the replayed second map holds the rest";
    EXPECT_EQ(state.coins, 5);
    ASSERT_EQ(loads.size(), 2u);
    finish(1, true);
    EXPECT_EQ(state.map->name, "cafe");
    EXPECT_EQ(state.coins, 40);
}

// When the load fails, the held join, wallet and path are applied at once and in order, and the
// stage stays at connect. Later messages are no longer held. Entering "central" afterwards builds
// people from its own roster, so id 9 from the failed place is not there.
TEST_F(Town, AFailedLoadAppliesItsHeldStateAtOnceAndDropsItsPlacesFigures) {
    on(R"({"t":"map","map":"nowhere"})");
    on(R"({"t":"join","p":{"id":9,"name":"Cy","cell":[1,1]}})");
    on(R"({"t":"wallet","coins":111})");
    on(R"({"t":"path","id":9,"path":[[1,1],[2,1]],"t0":100})");
    finish(0, false);
    EXPECT_EQ(state.clientStage, game::stageConnect);
    EXPECT_EQ(state.toasts.back().text, "The town couldn't be loaded. Check the connection.");
    EXPECT_EQ(game::heldMessages(), 0u);
    EXPECT_EQ(state.coins, 111) << "applied at once, in order";
    on(R"({"t":"mailCount","unread":3})");
    EXPECT_EQ(state.unread, 3) << "after the failure messages apply at once";
    on(R"({"t":"wallet","coins":555})");
    enter();
    EXPECT_EQ(state.coins, 555) << "no older wallet replayed after the entry";
    EXPECT_FALSE(state.people.count(9)) << "the failed place's figure is not added here";
    EXPECT_TRUE(state.people.count(8));
}

// The join of id 9 belongs to the failed "nowhere" and is dropped. The held "cafe" map then starts
// load 1, and the join of id 10 stays held behind it until "cafe" is entered.
TEST_F(Town, AMapHeldBehindAFailedLoadKeepsWhatCameAfterItForItsOwnPlace) {
    on(R"({"t":"map","map":"nowhere"})");
    on(R"({"t":"join","p":{"id":9,"name":"Cy","cell":[1,1]}})");
    on(R"({"t":"map","map":"cafe"})");
    on(R"({"t":"join","p":{"id":10,"name":"Di","cell":[1,1]}})");
    finish(0, false);
    EXPECT_TRUE(game::holdingMessages()) << "the held map loads next";
    ASSERT_EQ(loads.size(), 2u);
    finish(1, true);
    EXPECT_EQ(state.map->name, "cafe");
    EXPECT_FALSE(state.people.count(9));
    EXPECT_TRUE(state.people.count(10));
}

// A leave that names the player's own id 7 keeps the player's figure, and walking still works
// afterwards.
TEST_F(Town, ALeaveNamingThePlayerKeepsTheirFigureAndTheirWalk) {
    enter();
    on(R"({"t":"leave","id":7})");
    ASSERT_TRUE(state.people.count(7));
    std::vector<std::string> sent;
    // Outgoing text is captured into the local vector. The pointer is cleared right after the
    // walk, so no later send writes into the vector once it is gone.
    game::townSentCapture = &sent;
    state.tourStage = "done";  // the whole place is open to walking
    game::walkTo({6, 6}, false);
    game::townSentCapture = nullptr;
    ASSERT_EQ(sent.size(), 1u);
    // rfind with position 0 only matches at the start, so this checks that the single send begins
    // with a "move" message.
    EXPECT_EQ(sent[0].rfind(R"({"t":"move")", 0), 0u) << sent[0];
}

// Every way a session ends forgets the load in flight and the held messages: the late load
// never enters over the sign-in form and nothing is replayed into the next session.
TEST_F(Town, EndingTheSessionDuringALoadForgetsTheLoadAndTheHeldMessages) {
    // Each way of ending the session comes with a label, which is streamed into every failure
    // message.
    const std::pair<const char*, std::function<void()>> ends[] = {
        {"kicked", [] { on(R"({"t":"kicked","reason":"Signed in elsewhere."})"); }},
        {"sign-out", [] { game::signOut(); }},
    };
    for (const auto& [name, end] : ends) {
        SetUp();
        // Clearing the recorded loads restarts the indexes for each pass: enter() uses load 0,
        // "cafe" uses load 1 and the next session's entry uses load 2.
        loads.clear();
        enter();
        // A pending sit and a walk in progress are set so the test can check that ending the
        // session clears both.
        state.pendingSit = world::Cell{3, 3};
        state.myWalk = game::MyWalk{{{2, 3}, {3, 3}}, 0};
        on(R"({"t":"map","map":"cafe"})");
        on(R"({"t":"wallet","coins":40})");
        end();
        EXPECT_EQ(state.clientStage, game::stageSignIn) << name;
        EXPECT_FALSE(game::holdingMessages()) << name;
        EXPECT_EQ(game::heldMessages(), 0u) << name;
        EXPECT_FALSE(state.pendingSit) << name;
        EXPECT_FALSE(state.myWalk) << name;
        // Load 1 is the "cafe" load that was in flight when the session ended. Its late success
        // must neither change the stage nor set a map.
        finish(1, true);  // the load of the ended session comes back late
        EXPECT_EQ(state.clientStage, game::stageSignIn) << name;
        EXPECT_FALSE(state.map) << name;

        // The next session enters its own town; the old wallet is not replayed into it.
        state.clientStage = game::stageConnect;
        // The new session's welcome must not replay the wallet of 40 that was held in the old
        // session, so coins stay at 5.
        on(R"({"t":"welcome","you":{"id":7,"coins":5}})");
        enter();
        EXPECT_EQ(state.map->name, "central") << name;
        EXPECT_EQ(state.coins, 5) << name;
    }
}

TEST_F(Town, EnteringATownDropsTheWalkOfTheLastPlace) {
    enter();
    state.pendingSit = world::Cell{3, 3};
    state.myWalk = game::MyWalk{{{2, 3}, {3, 3}}, 0};
    enter("cafe");
    EXPECT_FALSE(state.pendingSit);
    EXPECT_FALSE(state.myWalk);
}

// messageTypes() returns the dispatcher's table in the order it compares types, so adding,
// removing or moving a type changes this list.
TEST(Dispatch, TableOrder) {
    // Every incoming type, in the order the dispatcher compares them.
    const std::vector<std::string_view> expected = {
        "welcome", "map", "chatlog", "join", "pets", "pet", "petAct", "homePets", "adopted",
        "jobBoard", "job", "jobSpots", "jobSpot", "paid", "working", "story", "dogs", "dogsOut",
        "business", "shop", "bank", "account", "traffic", "rideOn", "hand", "handFx", "place",
        "placeQuiz", "placeBook", "fishing", "fishBite", "caught", "fishStop", "fishSold", "shot",
        "pool", "poolShot", "poolAim", "board", "arcadeGo", "arcadeScore", "arcadeBoard", "tickets",
        "sled", "train", "announce", "trainTicket", "escort", "theater", "prized", "lots",
        "profile", "card", "ribbons", "ribbonEarned", "ribbonRank", "clubRibbon", "clubMine",
        "clubList", "clubPage", "friends", "reports", "friend", "friendAsked", "tradeAsked",
        "trade", "tradeDone", "tradeClosed", "event", "ticket", "jail", "leave", "path", "chat",
        "act", "placed", "npcs", "entrances", "terrain", "library", "libBook", "libResult",
        "angels", "journal", "look", "wallet", "owned", "bought", "stage", "sky", "newMail",
        "mailCount", "mail", "sent", "unwrapped", "discarded", "names", "online", "ghost", "unseen",
        "who", "watching", "mailPrefs", "furni", "homeLook", "music", "inventory", "pocket",
        "crafted", "upstairs", "notice", "kicked"};
    // Checks the expected list's own length, so a missed or doubled name in the list is caught
    // before the table is compared.
    ASSERT_EQ(expected.size(), 112u);
    EXPECT_EQ(game::messageTypes(), expected);
}

TEST_F(Town, WelcomeAndBalances) {
    EXPECT_EQ(state.myId, 7);
    EXPECT_EQ(state.tourStage, "walk") << "the stage of the message, not of \"you\"";
    EXPECT_EQ(state.owned, (std::set<std::string>{"a", ""}));
    // Amounts beyond the int32 range are clamped rather than wrapped: 1e12 becomes INT32_MAX and
    // -1e12 becomes INT32_MIN.
    on(R"({"t":"wallet","coins":1e12,"tb":-1e12})");
    EXPECT_EQ(state.coins, INT32_MAX);
    EXPECT_EQ(state.tb, INT32_MIN);
    // Bank coins are clamped at the int64 limit, and a fractional tb is truncated, so 12.9 becomes
    // 12.
    on(R"({"t":"account","coins":1e30,"tb":12.9})");
    EXPECT_EQ(state.bankCoins, INT64_MAX);
    EXPECT_EQ(state.bankTb, 12);
    on(R"({"t":"mailPrefs","open":false})");
    EXPECT_FALSE(state.mailOpen);
    // A "mailPrefs" with no "open" member counts as open.
    on(R"({"t":"mailPrefs"})");
    EXPECT_TRUE(state.mailOpen);
    on(R"({"t":"jail","until":5,"why":{"rule":3,"name":"No spam"}})");
    ASSERT_TRUE(state.jail);
    EXPECT_EQ(state.jail->rule, 3);
    // An "until" of 0 clears the jail record.
    on(R"({"t":"jail","until":0})");
    EXPECT_FALSE(state.jail);
    // An unknown type and a message with no "t" are both expected to pass through without effect
    // or crash.
    on(R"({"t":"nonsense"})");
    on(R"({"x":1})");
}

TEST_F(Town, FiguresFollowTheirMessages) {
    enter();
    state.hovered = 8;
    on(R"({"t":"join","p":{"id":9,"name":"Cy","cell":[1,1]}})");
    ASSERT_TRUE(state.people.count(9));
    on(R"({"t":"chat","id":9,"text":"hello"})");
    EXPECT_EQ(state.people.at(9).speech, "hello");
    // A speech lasts 6000 ms plus 40 ms per character. For "hello" that is now + 6000 + 40 × 5 =
    // now + 6200.
    EXPECT_DOUBLE_EQ(state.people.at(9).speechUntil, state.now + 6000 + 40 * 5);
    on(R"({"t":"act","id":9,"a":"sit","dir":"ul"})");
    EXPECT_TRUE(state.people.at(9).sit);
    EXPECT_EQ(state.people.at(9).facing, "ul");
    on(R"({"t":"path","id":9,"path":[[1,1],[2,1]],"t0":100,"ms":0})");
    EXPECT_EQ(state.people.at(9).path.size(), 2u);
    // A path with "ms" 0 still gets a positive time per cell.
    EXPECT_GT(state.people.at(9).msPerCell, 0) << "a speed of 0 is never divided by";
    on(R"({"t":"leave","id":8})");
    // The hovered id is cleared when that person leaves.
    EXPECT_FALSE(state.hovered) << "the hovered citizen left";
    EXPECT_FALSE(state.people.count(8));
    on(R"({"t":"rideOn","id":9,"ride":{"kind":"bike"}})");
    EXPECT_EQ(state.people.at(9).rideKind, "bike");
}

// A place holds as many other citizens as a "map" roster may bring: joins past them are not
// taken (said once), while one already there is still updated and one who left makes room.
TEST_F(Town, JoinsPastThePlacesCapAreIgnored) {
    enter();  // Ann and Bo
    const auto join = [](int id, const char* name) {
        on(R"({"t":"join","p":{"id":)" + std::to_string(id) + R"(,"name":")" + name + R"("}})");
    };
    // Ann (id 7) does not count toward the cap. The other player (id 8) is already in place, so
    // joins 100 to 100 + cap − 2 fill it, and id 100 + cap − 1 is the first one turned away.
    const int cap = static_cast<int>(world::kMaxFiguresPerMessage);
    // stderr is captured to check that the refusal is logged exactly once across the 50 extra
    // joins.
    testing::internal::CaptureStderr();
    for (int id = 100; id < 100 + cap + 50; ++id) join(id, "C");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(state.people.size(), size_t(cap) + 1) << "the cap's citizens and Ann";
    EXPECT_TRUE(state.people.count(100 + cap - 2)) << "Bo and 499 joins fill the place";
    EXPECT_FALSE(state.people.count(100 + cap - 1));
    EXPECT_EQ(log, "town: 500 citizens are here; further joins are ignored\n");

    // A join for an id already present updates that figure and does not count as a newcomer.
    join(8, "Bob");
    EXPECT_EQ(state.people.at(8).name, "Bob") << "a citizen already here is updated";
    join(7, "Ann");
    EXPECT_EQ(state.people.size(), size_t(cap) + 1) << "the citizen's own figure is no newcomer";
    // Removing id 100 frees one place. id 9999 takes it, and id 10000 is turned away again.
    on(R"({"t":"leave","id":100})");
    join(9999, "D");
    EXPECT_TRUE(state.people.count(9999)) << "a leave makes room";
    join(10000, "E");
    EXPECT_FALSE(state.people.count(10000));
}

// A "map" given up by its caller is taken over whole, held or not: its roster is never copied
// on the frame's thread, and the town is entered from it.
TEST_F(Town, AMapMessageIsTakenOverNotCopied) {
    // The roster has 2000 players with ids 100 to 2099, which is more than the cap. After
    // entering, people holds the cap plus the player's own figure.
    std::string players;
    for (int id = 100; id < 2100; ++id)
        players += (players.empty() ? "" : ",") + (R"({"id":)" + std::to_string(id) + "}");
    const std::string text = R"({"t":"map","map":"central","you":{"cell":[2,3]},"players":[)" +
                             players + "]}";
    // The bytes the heap holds grow by the roster's size only when it is copied.
    const auto taken = [](json::Value message) {
        const size_t before = mallinfo2().uordblks;
        game::onEvent(std::move(message));
        const size_t after = mallinfo2().uordblks;
        EXPECT_EQ(message.size(), 0u);
        return after > before ? after - before : 0;
    };
    // The first map starts the load and the second is held behind it. Under 16384 bytes of growth
    // for each means the 2000-entry roster was not copied either time.
    EXPECT_LT(taken(json::parse(text)), 16384u) << "moved into the load";
    EXPECT_LT(taken(json::parse(text)), 16384u) << "moved into the held queue";
    EXPECT_EQ(game::heldMessages(), 1u);
    // Finishing load 0 replays the held map, which starts load 1.
    finish(0, true);
    ASSERT_EQ(loads.size(), 2u) << "the held map was replayed";
    finish(1, true);
    EXPECT_EQ(state.people.size(), world::kMaxFiguresPerMessage + 1);
    EXPECT_TRUE(state.people.count(100));
    EXPECT_EQ(state.people.at(7).cell, (world::Cell{2, 3}));

    const json::Value kept = json::parse(text);
    // An lvalue const value cannot be moved from, so the handler must copy it. The caller's roster
    // keeps all 2000 entries, and load 2 still enters the town from the copy.
    game::onEvent(kept);
    EXPECT_EQ(kept.get("players").size(), 2000u) << "a message the caller keeps is copied";
    finish(2, true);
    EXPECT_TRUE(state.people.count(100));
}

TEST_F(Town, SittingDownOnABarberSeatOpensTheChair) {
    enter();
    // A barber shop message with the visitor role is set up before the seats are placed.
    game::business::onShop(json::parse(R"({"t":"shop","shop":{"type":"barber","role":"visitor"}})"));
    world::Seat barber;
    barber.kind = "barber";
    // Seats are keyed by x + y × cols. For the player at (2, 3) in 20 columns that is 2 + 60 = 62,
    // and for id 8 at (4, 4) it is 84.
    state.map->extraSeats[2 + 3 * state.map->cols] = barber;  // under the player at (2, 3)
    world::Seat bench = barber;
    bench.kind = "bench";
    state.map->extraSeats[4 + 4 * state.map->cols] = bench;  // under Bo at (4, 4)
    on(R"({"t":"act","id":8,"a":"sit","dir":"dl"})");
    EXPECT_FALSE(game::panelOpen()) << "someone else sitting opens nothing";
    on(R"({"t":"act","id":7,"a":"sit","dir":"dl"})");
    EXPECT_TRUE(game::isSheetOpen("chair"));
    game::closeSheet();
    state.map->extraSeats[2 + 3 * state.map->cols] = bench;
    on(R"({"t":"act","id":7,"a":"sit","dir":"dl"})");
    EXPECT_FALSE(game::panelOpen()) << "another kind of seat opens nothing";
    game::business::onShop(json::parse(R"({"t":"shop"})"));
}

TEST_F(Town, ThePathOfTheWalkAlreadyStartedIsNotReplayed) {
    enter();
    world::Person& me = state.people.at(7);
    // Starts the player's figure on the path at t0 1000 and records the same walk as the player's
    // own walk started at 1000.
    me.setPath({{2, 3}, {3, 3}}, 1000, 1000, me.msPerCell);
    state.myWalk = game::MyWalk{{{2, 3}, {3, 3}}, 1000};
    // Repeats the same path with a t0 300 ms later. That is within 400 ms, so the figure keeps t0
    // 1000 and the walk record is cleared.
    on(R"({"t":"path","id":7,"path":[[2,3],[3,3]],"t0":1300})");
    EXPECT_EQ(me.t0, 1000) << "within 400 ms the walk is left alone";
    EXPECT_FALSE(state.myWalk);
    state.myWalk = game::MyWalk{{{2, 3}, {3, 3}}, 1000};
    // The same path 500 ms later is past the 400 ms window, so the figure restarts at 1500.
    on(R"({"t":"path","id":7,"path":[[2,3],[3,3]],"t0":1500})");
    EXPECT_EQ(me.t0, 1500);
    state.myWalk = game::MyWalk{{{2, 3}, {3, 3}}, 1000};
    // A different path is taken whatever its timing, and it clears the walk record.
    on(R"({"t":"path","id":7,"path":[[2,3],[2,4],[2,5]],"t0":1500})");
    EXPECT_EQ(me.path.size(), 3u) << "another path is walked";
    EXPECT_FALSE(state.myWalk);
}

TEST_F(Town, TrafficOnlyForTheCurrentMap) {
    // A map with server-driven traffic of one car, so a snapshot of one car would be taken.
    on(R"({"t":"map","map":"cafe","you":{"cell":[2,3]},"traffic":{"at":1000,"cars":[[0,"bus"]],"s":[5]}})");
    auto cafe = fakeMap("cafe");
    // The loop added to the map, together with the message's traffic, makes the map server-driven
    // with one snapshot.
    cafe->loops.push_back(world::Loop{{{0, 0, 100, 0, 100, "+u"}, {100, 0, 0, 0, 100, "-u"}}, 200, 10, {}});
    // Completes the load directly with this map instead of finish(), which would pass a fakeMap
    // with no loops.
    loads.back().second(cafe);
    ASSERT_TRUE(state.map->serverDriven);
    ASSERT_EQ(state.map->snapshots.size(), 1u);
    // Traffic with no "map" member, or with another map's name, is ignored. Only traffic naming
    // "cafe" adds a snapshot.
    on(R"({"t":"traffic","at":2000,"s":[9]})");  // no "map": meant for "central"
    on(R"({"t":"traffic","map":"central","at":2000,"s":[9]})");
    EXPECT_EQ(state.map->snapshots.size(), 1u);
    on(R"({"t":"traffic","map":"cafe","at":2000,"s":[9]})");  // for this map: taken
    EXPECT_EQ(state.map->snapshots.size(), 2u);
}

TEST_F(Town, EnteringReplacesThePlace) {
    enter();
    ASSERT_EQ(state.npcs.size(), 1u);
    // The map's townsperson "zed" gets the id −100, and its name stays "zed" because the catalogue
    // has no entry for that id.
    EXPECT_EQ(state.npcs[0].id, -100);
    EXPECT_EQ(state.npcs[0].name, "zed") << "an id the catalogue lacks is its own name";
    EXPECT_TRUE(state.people.count(8));
    bool closed = false;
    state.panel = game::panelJail;
    state.panelClose = [&] { closed = true; };
    enter("cafe");
    // Entering another place resets the panel to none and drops its close callback without calling
    // it.
    EXPECT_EQ(state.panel, game::panelNone);
    EXPECT_FALSE(closed) << "the close callback is discarded, not run";
    // The renderer is pointed at the newly entered map.
    EXPECT_EQ(state.renderer.map, state.map.get());
}

TEST_F(Town, SceneChoosesPeople) {
    enter();
    // Id 8 is disguised as "zed", so the scene leaves out the townsperson and holds only the two
    // players. id 99 is not present, so nothing is watched.
    state.people.at(8).npcId = "zed";  // Bo is disguised as the townsperson
    state.watchingId = 99;
    render::Scene s = game::scene(false);
    EXPECT_EQ(s.people.size(), 2u) << "the townsperson is hidden behind the disguise";
    EXPECT_EQ(s.me, &state.people.at(7));
    EXPECT_EQ(s.watched, nullptr);
    EXPECT_EQ(s.groundHooks.size(), 2u);
    EXPECT_EQ(s.figureHooks.size(), 1u);
    EXPECT_EQ(s.overlayHooks.size(), 1u);
    state.people.at(8).npcId.clear();
    EXPECT_EQ(game::scene(false).people.size(), 3u);
    // A backdrop scene carries no people, no ground hooks and no overlay hooks.
    render::Scene b = game::scene(true);
    EXPECT_TRUE(b.backdrop);
    EXPECT_TRUE(b.people.empty() && b.groundHooks.empty() && b.overlayHooks.empty());
    // Resets watchingId so the id 99 does not carry into later tests.
    state.watchingId = 0;
}

// Walking figures over some frames of the shell: each frame builds one scene, which the pointer
// hit-tests and the renderer draws.
TEST_F(Town, EachFrameBuildsOneScene) {
    rendertest::Gui gui;
    rendertest::FakeGpu gpu;
    enter();
    on(R"({"t":"join","p":{"id":9,"name":"Cy","cell":[1,1]}})");
    // The paths start at the server's current time and move 200 ms per cell, so the figures are
    // mid-walk during the 20 frames.
    const std::string t0 = json::numberText(net::serverNow());
    on(R"({"t":"path","id":9,"path":[[1,1],[1,19]],"ms":200,"t0":)" + t0 + "}");
    on(R"({"t":"path","id":8,"path":[[4,4],[19,4]],"ms":200,"t0":)" + t0 + "}");
    const uint64_t before = game::sceneBuilds();
    for (int i = 0; i < 20; ++i) {
        gui.frame();
        game::runFrame(800, 600, 1.0f / 60);
    }
    // sceneBuilds() is a running counter. Its growth over 20 frames must be exactly 20, one scene
    // for each frame.
    EXPECT_EQ(game::sceneBuilds() - before, 20u);
    EXPECT_EQ(state.clientStage, game::stageTown);
}

// A held send whose fate is decided while no sheet asks about its button is told by the frame
// itself: here one the channel refused (dropped unsent by a stop).
TEST_F(Town, TheFrameTellsOfAHeldSendTheChannelRefusedWithNoSheetOpen) {
    rendertest::Gui gui;
    rendertest::FakeGpu gpu;
    enter();
    // Stops the channel before the send is held on p. The second stop drops the held send unsent,
    // so its outcome is decided with no sheet open.
    net::rtStop();
    game::Pending p;
    game::hold(p, [] { return net::rtSend(R"({"t":"ping"})"); }, {});
    net::rtStop();
    // Earlier toasts are cleared so that only the frame's own toast is counted.
    state.toasts.clear();
    gui.frame();
    game::runFrame(800, 600, 1.0f / 60);
    const auto told = [] {
        return std::count_if(state.toasts.begin(), state.toasts.end(),
                             [](const game::Toast& t) { return t.text == game::kNotSent; });
    };
    EXPECT_EQ(told(), 1);
    // p.on() releases the finished send, after which p is no longer held. No second toast is
    // added.
    EXPECT_TRUE(p.on()) << "it lets go when its feature next asks";
    EXPECT_FALSE(game::held(p));
    EXPECT_EQ(told(), 1) << "told once";
    state.toasts.clear();
}

TEST(Console, SendTakesOnlyOneObject) {
    const std::pair<const char*, bool> cases[] = {
        {R"({"t":"chat","text":"hi"})", true}, {R"( {"a":[1,2.5e3,null,true]} )", true},
        {R"({"a":"\u00e9\n"})", true},         {"{}", true},
        {R"({"t":"chat")", false},             {R"({"a":1}{"b":2})", false},
        {"[1]", false},                        {R"({"a":01})", false},
        {R"({"a":"x)", false},                 {"", false},
        {R"({"a":1,})", false},                {R"({'a':1})", false}};
    // isOneObject accepts exactly one JSON object, with surrounding whitespace allowed. It rejects
    // truncated text, two objects, an array, a leading zero, an unterminated string, empty text, a
    // trailing comma and single quotes.
    for (auto [text, ok] : cases) EXPECT_EQ(game::isOneObject(text), ok) << text;
}

}  // namespace
