// Work at the job spots: the due lists the server sends, the pictures and tap targets of each
// frame, which target a tap takes, working at once or walking there first, the job each spot
// needs, the workers' bubbles and the dogs-out flag.
#include <cmath>

#include "data/json_write.h"
#include "jobs_fixture.h"
#include "network/net.h"
#include "world/loader.h"
#include "world/person.h"

namespace {

using game::state;
using jobs_test::JobsTest;
namespace jobs = game::jobs;

// 10 x 10 open cells of 8 units, with every kind of spot.
const char* kCentral = R"({
  "name": "central", "kind": "town",
  "grid": {"cols": 10, "rows": 10, "cell": 8, "walk": [
    "..........", "..........", "..........", "..........", "..........",
    "..........", "..........", "..........", "..........", ".........."]},
  "jobs": {"bins": [[20, 20], [60, 20]], "cafe": {"tables": [[20, 40]], "tub": [30, true]},
           "leaves": [[40, 40], [44, 40], [48, 40]], "snow": [[50, 50], [54, "x"]],
           "dumpsters": [[70, 70], [72, 70]]}
})";

// Pictures told apart by their source x.
const char* kSheet = R"({"pics": {
  "trashbag": [0, 0, 10, 12, 5, 12], "cups": [10, 0, 8, 6, 4, 6],
  "leaves-a": [20, 0, 8, 4, 4, 2], "leaves-b": [30, 0, 8, 4, 4, 2],
  "snow-a": [40, 0, 8, 4, 4, 2], "snow-b": [50, 0, 8, 4, 4, 2]},
  "fp": {"leaves": [-3, -3, 6, 6], "snow": [1]}})";

// Puts the citizen (id 7) on cell (0, 0) of a map built from kCentral and named "central", with
// the work sheet loaded, tourStage set to "done" and no walk under way.
struct Spots : JobsTest {
    void SetUp() override {
        JobsTest::SetUp();
        auto map = std::make_shared<world::Map>();
        map->parse(json::parse(kCentral));
        map->name = "central";
        state.map = map;
        state.workSheet = std::make_shared<world::SheetFile>();
        state.workSheet->doc = json::parse(kSheet);
        state.people.clear();
        state.myId = 7;
        world::Person me;
        me.id = 7;
        me.map = map.get();
        me.cell = {0, 0};
        state.people[7] = me;
        state.tourStage = "done";
        state.myWalk.reset();
    }
    void TearDown() override {
        state.map.reset();
        state.workSheet.reset();
        state.people.clear();
        state.myId = 0;
        JobsTest::TearDown();
    }
    // Each call also rebuilds the tap targets, which several tests read afterwards.
    std::vector<int> picsAt(double t) {  // source x of each picture, in order
        game::Pics pics;
        jobs::spotPics(pics, t);
        std::vector<int> xs;
        for (const render::Pic& p : pics) xs.push_back(p.src[0]);
        return xs;
    }
    // Builds a target whose depth is u + v, the value a tap compares; box("bin", 0, 10, 4, ...)
    // has depth 14.
    static jobs::SpotTarget box(const char* kind, int i, float u, float v, float l, float t,
                                float r, float b) {
        return {{kind, i}, u, v, l, t, r, b, u + v};
    }
};

// Only the four due-list kinds are kept: the old snow list is emptied because the message lacks
// it, and a value that is not an array empties its list too.
TEST_F(Spots, JobSpotsReplacesEveryListWithItsDueTimes) {
    jobs::spots()["snow"] = {1, 2, 3};
    on(jobs::onSpots, R"({"t":"jobSpots","season":"winter",
        "trash":[5, true, false, "x", null, {}, [1]], "leaves":[], "cafe":7})");
    const double never = jobs::kNever;
    // Numbers stay, true and false read 1 and 0, and anything else becomes kNever, so a string,
    // null, an object or an array never comes due.
    EXPECT_EQ(jobs::spots()["trash"], (std::vector<double>{5, 1, 0, never, never, never, never}));
    EXPECT_TRUE(jobs::spots()["leaves"].empty());
    EXPECT_TRUE(jobs::spots()["cafe"].empty());   // not an array
    EXPECT_TRUE(jobs::spots()["snow"].empty());   // missing
    EXPECT_EQ(jobs::season(), "winter");
    EXPECT_EQ(jobs::spots().size(), 4u);
}

// Each case starts from the list {7}; a good index grows the list with kNever up to it, while an
// index outside 0 to 4095 or a kind without a due list leaves it unchanged.
TEST_F(Spots, JobSpotSetsOneEntryGrowingTheListAndIgnoresBadIndexes) {
    const double never = jobs::kNever;
    struct Case {
        const char* message;
        std::vector<double> trash;  // the list afterwards, from [7]
    } cases[] = {
        {R"({"kind":"trash","i":0,"at":9})", {9}},
        {R"({"kind":"trash","i":3,"at":true})", {7, never, never, 1}},
        {R"({"kind":"trash","i":0.9,"at":"soon"})", {never}},     // truncated; not a time
        {R"({"kind":"trash","i":"2","at":false})", {0}},          // not a number: 0
        {R"({"kind":"trash","i":4095,"at":1})", {}},              // the last index taken
        {R"({"kind":"trash","i":-1,"at":1})", {7}},
        {R"({"kind":"trash","i":4096,"at":1})", {7}},
        {R"({"kind":"trash","i":2000000000,"at":1})", {7}},
        {R"({"kind":"trash","i":-1e300,"at":1})", {7}},
        {R"({"kind":"dump","i":0,"at":1})", {7}},                 // not a due list
    };
    for (const Case& c : cases) {
        jobs::spots()["trash"] = {7};
        on(jobs::onSpot, c.message);
        // An index of 4095 fills the gaps with kNever, making a list of 4096 entries.
        if (c.trash.empty()) {
            ASSERT_EQ(jobs::spots()["trash"].size(), 4096u);
            EXPECT_EQ(jobs::spots()["trash"][4095], 1);
            EXPECT_EQ(jobs::spots()["trash"][4094], never);
        } else {
            EXPECT_EQ(jobs::spots()["trash"], c.trash) << c.message;
        }
    }
    // The rejected "dump" case must not add a list under that kind.
    EXPECT_EQ(jobs::spots().count("dump"), 0u);
}

TEST_F(Spots, DueSpotsShowByTheSeasonOnlyOnTheTownCentre) {
    on(jobs::onSpots, R"({"t":"jobSpots","trash":[0, 1e15],"cafe":[0],"leaves":[0,0,0],
                          "snow":[0,0]})");
    // Bins and tables in every season; bin 1 only from its due time.
    EXPECT_EQ(picsAt(1000), (std::vector<int>{0, 10}));
    // At 1e15 bin 1 is due as well: a spot shows once its due time is at or before t.
    EXPECT_EQ(picsAt(1e15), (std::vector<int>{0, 0, 10}));
    jobs::setSeason("autumn");  // leaves a, b; no "leaves-c" picture, so no third
    EXPECT_EQ(picsAt(1000), (std::vector<int>{0, 10, 20, 30}));
    // Targets follow the pictures: one bin, one table and the two drawn leaf spots.
    EXPECT_EQ(jobs::targets().size(), 4u);
    // Season names match exactly, so "Autumn" shows no leaves.
    jobs::setSeason("Autumn");
    EXPECT_EQ(picsAt(1000), (std::vector<int>{0, 10}));
    jobs::setSeason("winter");
    // Winter brings snow-a and snow-b for the two snow spots.
    EXPECT_EQ(picsAt(1000), (std::vector<int>{0, 10, 40, 50}));
    // Spots are drawn only while the map is named "central"; elsewhere neither pictures nor
    // targets are made.
    state.map->name = "cafe";
    EXPECT_TRUE(picsAt(1000).empty());
    EXPECT_TRUE(jobs::targets().empty());
    state.map->name = "central";
    // Without the work sheet nothing is drawn.
    state.workSheet.reset();
    EXPECT_TRUE(picsAt(1000).empty());
}

TEST_F(Spots, PicturesTakeTheirFootprintByBaseNameAndTargetsAMarginedBox) {
    on(jobs::onSpots, R"({"t":"jobSpots","trash":[0],"leaves":[0],"snow":[0,0]})");
    jobs::setSeason("autumn");
    game::Pics pics;
    jobs::spotPics(pics, 0);
    ASSERT_EQ(pics.size(), 2u);
    const render::Pic& bag = pics[0];
    // The anchor is the last two numbers of the "trashbag" entry, [0, 0, 10, 12, 5, 12].
    EXPECT_EQ(bag.anchor[0], 5);
    EXPECT_EQ(bag.anchor[1], 12);
    EXPECT_EQ(bag.height, 9);
    // The default footprint for a bin at (20, 20) is u - 2, v - 2 and 4 by 4.
    EXPECT_EQ((std::vector<float>{bag.fp[0], bag.fp[1], bag.fp[2], bag.fp[3]}),
              (std::vector<float>{18, 18, 4, 4}));  // no footprint: the default
    const render::Pic& leaf = pics[1];
    // The leaves footprint [-3, -3, 6, 6] is an offset from the spot at (40, 40): 37, 37, 6, 6.
    EXPECT_EQ((std::vector<float>{leaf.fp[0], leaf.fp[1], leaf.fp[2], leaf.fp[3]}),
              (std::vector<float>{37, 37, 6, 6}));
    EXPECT_EQ(leaf.height, 0);

    // The bin's tap box spans 9 either side of its screen point at height 9, from 16 above it to 4
    // below.
    const auto [x, y] = world::toScreen(state.map.get(), 20, 20, 9);
    const jobs::SpotTarget& t = jobs::targets().at(0);
    EXPECT_EQ(t.key, (jobs::SpotKey{"bin", 0}));
    EXPECT_FLOAT_EQ(t.left, x - 9);
    EXPECT_FLOAT_EQ(t.right, x + 9);
    EXPECT_FLOAT_EQ(t.top, y - 16);
    EXPECT_FLOAT_EQ(t.bottom, y + 4);
    EXPECT_EQ(jobs::targets().at(1).key, (jobs::SpotKey{"leaves", 0}));

    // Snow's footprint lacks elements: they count 0.
    jobs::setSeason("winter");
    pics.clear();
    jobs::spotPics(pics, 0);
    ASSERT_EQ(pics.size(), 3u);
    // Snow's footprint [1] at (50, 50) gives 50 + 1, 50 + 0 and a size of 0 by 0.
    EXPECT_EQ((std::vector<float>{pics[1].fp[0], pics[1].fp[1], pics[1].fp[2], pics[1].fp[3]}),
              (std::vector<float>{51, 50, 0, 0}));
    EXPECT_EQ(pics[2].v, 0);  // a position that is not a number reads 0
}

// Dumpsters are targets for trash and leaves and the tub only for cafe; holding no job, or snow,
// yields no target.
TEST_F(Spots, DumpstersAndTheTubAreTargetsOnlyForTheirJobs) {
    struct Case {
        const char* job;
        std::vector<jobs::SpotKey> keys;
    } cases[] = {
        {"", {}},
        {"trash", {{"dump", 0}, {"dump", 1}}},
        {"leaves", {{"dump", 0}, {"dump", 1}}},
        {"cafe", {{"tub", 0}}},
        {"snow", {}},
    };
    for (const Case& c : cases) {
        // An empty job name stands for holding no job.
        if (*c.job) hold(c.job, 0, 9);
        else jobs::currentJob().reset();
        game::Pics pics;
        jobs::spotPics(pics, 0);
        std::vector<jobs::SpotKey> keys;
        for (const jobs::SpotTarget& t : jobs::targets()) keys.push_back(t.key);
        EXPECT_EQ(keys, c.keys) << c.job;
        EXPECT_TRUE(pics.empty());  // invisible
    }
    // The last case, snow, leaves no targets behind.
    EXPECT_EQ(jobs::targets().size(), 0u);
    hold("cafe", 0, 9);
    game::Pics pics;
    jobs::spotPics(pics, 0);
    EXPECT_EQ(jobs::targets().at(0).v, 1);  // true reads 1
}

TEST_F(Spots, ATapTakesTheDeepestTargetAndTheFirstOfEqualDepth) {
    hold("trash", 0, 9);
    // Boxes 0 and 1 share depth 14 and the same square; box 2 is larger but shallower at 8; box 3
    // is a small square at depth 10 inside box 2.
    jobs::targets() = {box("bin", 0, 10, 4, 0, 0, 10, 10), box("bin", 1, 4, 10, 0, 0, 10, 10),
                       box("bin", 2, 4, 4, 0, 0, 20, 20), box("bin", 3, 6, 4, 10, 10, 12, 12)};
    struct Case {
        float x, y;
        const char* sent;  // "" when the tap is not taken
    } cases[] = {
        {5, 5, R"({"t":"work","kind":"bin","i":0})"},     // 0 and 1 at 14 beat 2 at 8
        {10, 10, R"({"t":"work","kind":"bin","i":0})"},   // edges count
        {15, 15, R"({"t":"work","kind":"bin","i":2})"},
        {11, 11, R"({"t":"work","kind":"bin","i":3})"},
        {21, 5, ""},
    };
    // At (11, 11) boxes 2 and 3 both hold the tap and 3 wins at depth 10 over 8; at (21, 5) no box
    // reaches, so click returns false and sends nothing.
    for (const Case& c : cases) {
        sent.clear();
        // Every box's point lies within 14 of the citizen's centre (4, 4), so a taken tap always
        // sends work here rather than a walk.
        EXPECT_EQ(jobs::click(c.x, c.y), *c.sent != 0) << c.x << "," << c.y;
        EXPECT_EQ(sent, *c.sent ? std::vector<std::string>{c.sent} : std::vector<std::string>{});
    }
    jobs::targets().clear();
    // With no targets a tap is never taken.
    EXPECT_FALSE(jobs::click(5, 5));
}

TEST_F(Spots, WithinFourteenUnitsWorksAtOnceFartherWalksFirst) {
    hold("trash", 0, 9);
    // The citizen's cell (0, 0) has its centre at (4, 4).
    jobs::targets() = {box("bin", 0, 18, 4, 0, 0, 10, 10)};
    EXPECT_TRUE(jobs::click(5, 5));
    EXPECT_EQ(sent, (std::vector<std::string>{R"({"t":"work","kind":"bin","i":0})"}));
    EXPECT_FALSE(jobs::pending());

    sent.clear();
    // At 18.01 the spot is just out of reach, so click stores it as pending and walks toward it.
    jobs::targets() = {box("bin", 1, 18.01f, 4, 0, 0, 10, 10)};
    EXPECT_TRUE(jobs::click(5, 5));
    ASSERT_TRUE(jobs::pending());
    // The walk goal is the cell holding (18.01, 4) with 8-unit cells: 18.01 / 8 and 4 / 8 give
    // column 2, row 0.
    EXPECT_EQ(jobs::pending()->cell, (world::Cell{2, 0}));
    EXPECT_EQ(sent, (std::vector<std::string>{R"({"t":"move","c":[2,0]})"}));

    // The walk ends there: the work goes out.
    sent.clear();
    // Arriving at the pending cell sends the work and clears the pending spot, so a second arrival
    // returns false.
    EXPECT_TRUE(jobs::arrived({2, 0}));
    EXPECT_EQ(sent, (std::vector<std::string>{R"({"t":"work","kind":"bin","i":1})"}));
    EXPECT_FALSE(jobs::arrived({2, 0}));

    // A walk that ends elsewhere drops the spot without working.
    jobs::click(5, 5);
    sent.clear();
    EXPECT_FALSE(jobs::arrived({3, 0}));
    EXPECT_FALSE(jobs::pending());
    EXPECT_FALSE(jobs::arrived({2, 0}));
    EXPECT_TRUE(sent.empty());

    // Entering a town drops it too.
    jobs::click(5, 5);
    jobs::reset();
    EXPECT_FALSE(jobs::arrived({2, 0}));
}

// Bins need trash, tables and the tub need cafe, leaves and snow need jobs of their own names,
// dumpsters take trash or leaves, and story needs none; a refusal only toasts the needed job's
// name from kJobs.
TEST_F(Spots, EachSpotNeedsItsJobAndTheWrongOneOnlyToasts) {
    struct Case {
        const char* held;
        const char* kind;
        bool sends;
        const char* toast;
    } cases[] = {
        {"trash", "bin", true, ""},
        {"cafe", "bin", false, "Needs Trash"},
        {"", "bin", false, "Needs Trash"},
        {"cafe", "table", true, ""},
        {"cafe", "tub", true, ""},
        {"trash", "tub", false, "Needs Cafe"},
        {"leaves", "leaves", true, ""},
        {"trash", "leaves", false, "Needs Leaves"},
        {"snow", "snow", true, ""},
        {"trash", "snow", false, "Needs snow"},  // no definition: named by its id
        {"trash", "dump", true, ""},
        {"leaves", "dump", true, ""},
        {"cafe", "dump", false, "Needs Trash"},
        {"", "story", true, ""},  // needs no job
    };
    for (const Case& c : cases) {
        if (*c.held) hold(c.held, 0, 9);
        else jobs::currentJob().reset();
        sent.clear();
        state.toasts.clear();
        jobs::work({c.kind, 2});
        EXPECT_EQ(sent.size(), c.sends ? 1u : 0u) << c.held << " " << c.kind;
        EXPECT_EQ(lastToast(), c.toast) << c.held << " " << c.kind;
    }
    // The last case sends, and the index passed to work goes out unchanged.
    EXPECT_EQ(sent.back(), R"({"t":"work","kind":"story","i":2})");
}

TEST_F(Spots, WorkingShowsTheKindsTextOverTheWorkerWithoutMouthMovement) {
    world::Person& me = state.people.at(7);
    state.now = 5000;
    me.talkUntil = 9999;
    // An end 1e6 ms past the server's clock becomes the same span past the local now of 5000.
    const double later = net::serverNow() + 1e6;
    on(jobs::onWorking, R"({"t":"working","id":7,"kind":"bin","until":)" +
                            json::numberText(later) + "}");
    EXPECT_EQ(me.speech, "Bagging!");
    // The tolerance covers time passing between reading serverNow here and inside the handler.
    EXPECT_NEAR(me.speechUntil, 5000 + 1e6, 1e4);
    EXPECT_EQ(me.talkUntil, 0);
    on(jobs::onWorking, R"({"t":"working","id":7,"kind":"bin","until":1})");  // long past
    // An end already past still shows the bubble for 400 ms after now.
    EXPECT_EQ(me.speechUntil, 5400);
    me.speech.clear();
    me.talkUntil = 9999;
    on(jobs::onWorking, R"({"t":"working","id":7,"kind":"table","until":1})");  // not a string
    EXPECT_EQ(me.speech, "");
    // talkUntil is zeroed even when the kind has no text.
    EXPECT_EQ(me.talkUntil, 0);
    // An id with no person must leave everyone untouched.
    on(jobs::onWorking, R"({"t":"working","id":8,"kind":"bin"})");  // nobody: ignored
}

TEST_F(Spots, DogsOutReadsAFlag) {
    struct Case {
        const char* out;
        bool flag;
    } cases[] = {{"true", true}, {"1", true}, {"-2", true}, {"false", false}, {"0", false},
                 {"\"yes\"", false}, {"null", false}};
    // Booleans are taken as they are and any nonzero number counts as out; strings and null read
    // false.
    for (const Case& c : cases) {
        jobs::onDogsOut(json::parse(c.out));
        EXPECT_EQ(jobs::dogsOut(), c.flag) << c.out;
    }
}

TEST_F(Spots, EnteringATownKeepsTheSpotsTheSeasonAndTheHeldJob) {
    on(jobs::onSpots, R"({"t":"jobSpots","season":"autumn","trash":[3]})");
    hold("trash", 1, 9);
    game::Pics pics;
    jobs::spotPics(pics, 10);
    // reset, as on entering a town, clears the tap targets that spotPics built but not the due
    // lists, the season or the held job.
    jobs::reset();
    EXPECT_TRUE(jobs::targets().empty());
    EXPECT_EQ(jobs::spots()["trash"], std::vector<double>{3});
    EXPECT_EQ(jobs::season(), "autumn");
    EXPECT_EQ(jobs::current(), "trash");
}

}  // namespace
