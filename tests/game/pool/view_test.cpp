// Pool tables drawn and touched: clicks on a table in the town, the table view's layout, the
// painted ball atlases, the HUD strip and the watch page's subtitle.
#include <cmath>
#include <cstdint>

#include "game/hud/hud.h"
#include "game/pool/fixture.h"

namespace {

namespace pool = game::pool;
using pooltest::Pool;

// The map-picture point of a table point of t1 (felt at (20, 16), height 3, origin (400, 100)).
std::pair<float, float> picturePoint(float x, float y) {
    // Shifts the table point by the felt's corner (20, 16), then projects it: picture x is 2(u −
    // v) + 400 and picture y is (u + v) + 100 − 6 for the height of 3. For example, the table
    // point (24, 12) gives u = 44 and v = 28, so the picture point is (432, 166).
    const float u = 20 + x, v = 16 + y;
    return {2 * (u - v) + 400, (u + v) + 100 - 2 * 3};
}

// Each case sits about 0.05 units to either side of the edge of the clickable area. Clicks reach
// up to between 4.55 and 4.65 units left of x = 0, between 52.55 and 52.65 to the right, and
// between 28.55 and 28.65 below y = 0. A click 4.65 units above the felt misses.
TEST_F(Pool, ClicksNearTheFeltCountAsClicksOnTheTable) {
    struct Case {
        float x, y;
        bool hit;
    } cases[] = {{24, 12, true},     {-4.55f, 12, true}, {-4.65f, 12, false}, {52.55f, 0, true},
                 {52.65f, 0, false}, {0, 28.55f, true},  {0, 28.65f, false},  {10, -4.65f, false}};
    // Every case is turned into a map-picture point before clicking, so the hit test is checked
    // through the same projection the map uses.
    for (const Case& c : cases) {
        const auto [px, py] = picturePoint(c.x, c.y);
        EXPECT_EQ(pool::clickWorld(px, py), c.hit) << c.x << "," << c.y;
    }
}

// The same click point (24, 12) is used three times; only the record and where Ann stands change
// what the click does.
TEST_F(Pool, AClickSitsWatchesOrWalksToTheTable) {
    const auto [px, py] = picturePoint(24, 12);
    // Only Bob (8) is seated, so one seat is free.
    record(R"({"id":"t1","phase":"practice","seats":[{"id":8}]})");
    ASSERT_TRUE(pool::clickWorld(px, py));
    EXPECT_EQ(sent, (std::vector<std::string>{R"({"t":"poolSit","table":"t1"})"}))
        << "in the zone with a free seat";

    record(R"({"id":"t1","phase":"play","seats":[{"id":8},{"id":9}]})");
    ASSERT_TRUE(pool::clickWorld(px, py));
    EXPECT_TRUE(game::isPageOpen(pool::watchPage())) << "both seats taken";
    // The page is closed so that the walking part starts with no page open.
    game::closePage();

    // From outside the zone: the nearest walkable cell of the zone, row by row on a tie
    // ((9, 5) is a wall, so (9, 4) and (8, 5) are both 5 steps away).
    state().tourStage = "done";
    // Cell (11, 7) puts Ann outside the table's zone, so the click has to walk her there.
    state().people[7].cell = {11, 7};
    // Clearing the log means that sent.back() can only be the walk's own message.
    sent.clear();
    ASSERT_TRUE(pool::clickWorld(px, py));
    ASSERT_FALSE(state().people[7].path.empty());
    // The last cell of the path is the destination chosen by the tie rule. Row 4 comes before row
    // 5, so (9, 4) wins over (8, 5).
    EXPECT_EQ(state().people[7].path.back(), (world::Cell{9, 4}));
    ASSERT_FALSE(sent.empty());
    // The walk goes out to the server as a "move" message.
    EXPECT_EQ(json::parse(sent.back()).get("t").str(), "move");
    state().tourStage = "create";
}

// In the rotated view the scale is (400 − 28) / 31.2, about 11.92 pixels per table unit.
TEST_F(Pool, TheTableViewTurnsInATallArea) {
    const pool::View tall = pool::layout({0, 100, 400, 900}, 1);
    EXPECT_TRUE(tall.rotated);
    EXPECT_FLOAT_EQ(tall.scale, (400 - 28) / 31.2f);
    // The head spot and the foot spot differ only in table x. When rotated, table x runs down the
    // screen, so both spots share one screen x.
    const ImVec2 head = pool::toView(tall, 12, 12), foot = pool::toView(tall, 36, 12);
    EXPECT_LT(head.y, foot.y) << "the head spot above the foot spot";
    EXPECT_FLOAT_EQ(head.x, foot.x);

    // The 500 by 500 square area keeps the table unrotated, so table x runs left to right.
    const pool::View square = pool::layout({0, 0, 500, 500}, 1);
    EXPECT_FALSE(square.rotated);
    EXPECT_LT(pool::toView(square, 12, 12).x, pool::toView(square, 36, 12).x);

    // fromView undoes toView to within 1e-3 in both orientations, which clicks on the view rely
    // on.
    for (const pool::View& v : {tall, square}) {
        const ImVec2 p = pool::toView(v, 7, 19);
        const auto [x, y] = pool::fromView(v, p.x, p.y);
        EXPECT_NEAR(x, 7, 1e-3);
        EXPECT_NEAR(y, 19, 1e-3);
    }
}

// This is 64-bit FNV-1a with its standard offset basis and prime. For each byte it XORs the byte
// in and then multiplies by the prime. It pins the exact bytes of the atlas.
uint64_t fnv(const std::vector<uint8_t>& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

// Each atlas holds 16 square ball cells side by side in one row of RGBA bytes. That makes it 16 ×
// 28 = 448 pixels wide for the small atlas and 16 × 96 = 1536 wide for the large one. The two
// flags are set differently for the two atlases, and only the small one shows digits and a rim
// outline.
TEST_F(Pool, TheBallAtlasesArePaintedAsTheTableShowsThem) {
    const std::vector<uint8_t> small = pool::renderAtlas(28, true, true);
    const std::vector<uint8_t> large = pool::renderAtlas(96, false, false);
    ASSERT_EQ(small.size(), 448u * 28 * 4);
    ASSERT_EQ(large.size(), 1536u * 96 * 4);
    // Returns a pointer to the 4 bytes of pixel (x, y) in a row-major image that is `width` pixels
    // wide.
    const auto px = [](const std::vector<uint8_t>& a, int width, int x, int y) {
        return &a[(static_cast<size_t>(y) * width + x) * 4];
    };
    // A pixel counts as dark when its red, green and blue are all below 90. Alpha is ignored.
    const auto dark = [](const uint8_t* p) { return p[0] < 90 && p[1] < 90 && p[2] < 90; };
    // Dark pixels within a radius of a ball's centre.
    const auto darkWithin = [&](const std::vector<uint8_t>& a, int cell, int ball, double r) {
        // Counts the dark pixels whose centres lie within r of the centre of the ball's cell. With
        // cell 28 and r = 4, that means pixel centres within 4 of (14, 14), offset by ball × 28 in
        // the atlas row.
        int n = 0;
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x)
                if (std::hypot(x + 0.5 - cell / 2.0, y + 0.5 - cell / 2.0) <= r &&
                    dark(px(a, 16 * cell, ball * cell + x, y)))
                    ++n;
        return n;
    };
    // The cue ball's centre has no dark pixels at all.
    EXPECT_EQ(darkWithin(small, 28, 0, 4), 0) << "the cue ball has no number";
    EXPECT_GT(darkWithin(small, 28, 1, 4), 1) << "ball 1 shows its digit";
    // Ball 12 needs more than 6 dark pixels near its centre, more than the single digit of ball 1
    // needs.
    EXPECT_GT(darkWithin(small, 28, 12, 4), 6) << "two digits";
    EXPECT_EQ(darkWithin(large, 96, 0, 20), 0);
    EXPECT_EQ(darkWithin(large, 96, 1, 19), 0) << "no digits in the large atlas";
    // The eight ball's centre disc of radius 19 has no dark pixels, while the pixel 34 right of
    // its centre (x = 82 in its cell) is dark.
    EXPECT_EQ(darkWithin(large, 96, 8, 19), 0) << "the eight ball's ivory disc";
    EXPECT_TRUE(dark(px(large, 1536, 8 * 96 + 48 + 34, 48))) << "the eight ball is dark";
    // Corners are clear; the small atlas has a dark outline at the rim.
    EXPECT_EQ(px(small, 448, 0, 0)[3], 0);
    EXPECT_EQ(px(large, 1536, 95, 95)[3], 0);
    // Row 1 at the middle column of ball 5 lies on the top rim, and it is opaque and dark.
    EXPECT_TRUE(dark(px(small, 448, 5 * 28 + 14, 1)));
    EXPECT_EQ(px(small, 448, 5 * 28 + 14, 1)[3], 255);
    // The same pictures on every machine.
    EXPECT_EQ(fnv(small), 8873691901163486835ull);
    EXPECT_EQ(fnv(large), 2153857461920852586ull);
}

// Once seated, the choice no longer depends on whether the table is full. A full table leaves a
// standing citizen only "Watch". Every case ends with "?".
TEST_F(Pool, TheStripOffersWhatFitsTheSeats) {
    struct Case {
        bool full, seated;
        std::vector<std::string> labels;
    } cases[] = {
        {true, false, {"Watch", "?"}},
        {false, false, {"Sit", "Watch", "?"}},
        {false, true, {"Table view", "Stand up", "?"}},
        {true, true, {"Table view", "Stand up", "?"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> labels;
        // The labels are collected in the order stripButtons returns them, so the order of the
        // buttons is part of what the test checks.
        for (const pool::StripButton& b : pool::stripButtons(c.full, c.seated))
            labels.push_back(b.label);
        EXPECT_EQ(labels, c.labels) << c.full << c.seated;
    }
}

TEST_F(Pool, TheStripNamesWhoseShotItIsAndHidesUnderTheWatchPage) {
    record(R"({"id":"t1","phase":"open"})");
    EXPECT_EQ(pool::stateLine(*pool::stateOf("t1")), "Open table");
    // hudRegister is called again before each check of hudTopPanels, so each count reflects the
    // state at that moment.
    game::hudRegister();
    EXPECT_EQ(game::hudTopPanels().size(), 1u) << "Ann stands at the table";

    // Bob's turn also seats Ann, which opens the watch page. The strip stays hidden while the page
    // is open and comes back once it closes.
    myShot(8);
    EXPECT_EQ(pool::stateLine(*pool::stateOf("t1")), "Bob to shoot");
    EXPECT_TRUE(game::isPageOpen(pool::watchPage())) << "seated: the page opened";
    game::hudRegister();
    EXPECT_TRUE(game::hudTopPanels().empty());
    game::closePage();
    game::hudRegister();
    EXPECT_EQ(game::hudTopPanels().size(), 1u);

    myShot(7);
    EXPECT_EQ(pool::stateLine(*pool::stateOf("t1")), "Your shot");
    // Id 3 holds no seat, so no name can go with the turn.
    myShot(3);
    EXPECT_EQ(pool::stateLine(*pool::stateOf("t1")), "") << "nobody seated has the turn";

    // With Ann moved away and no seats left, she neither stands at the table nor sits at it, so no
    // strip is shown.
    state().people[7].cell = {11, 7};
    record(R"({"id":"t1","phase":"open","seats":[]})");
    game::hudRegister();
    EXPECT_TRUE(game::hudTopPanels().empty()) << "away from the table";
}

}  // namespace

namespace {

// The first pill is the phase label, followed by one pill per seat.
TEST_F(Pool, ThePillsShowGroupsTheTurnsCountdownAndTheWinner) {
    const uint32_t green = IM_COL32(23, 181, 102, 255), gold = IM_COL32(227, 179, 65, 255);
    // The turn ends at server time 100000. Ball 9 is pocketed, and the cue ball 0 and the eight
    // ball 8 belong to neither group.
    const json::Value play = json::parse(R"({"phase":"play","turn":8,"turnUntil":100000,
        "seats":[{"id":7,"name":"Ann","group":"solids"},{"id":8,"name":"Bob","group":"stripes"}],
        "balls":[{"n":0},{"n":1},{"n":9,"in":true},{"n":3},{"n":12},{"n":8}]})");
    struct Case {
        double serverMs;
        std::string bobSub;
    } clock[] = {{84000, "Stripes"}, {85000, "Stripes  15s"}, {99001, "Stripes  1s"},
                 {120000, "Stripes  0s"}};
    // The countdown appears only in the last 15 s and rounds up. At 84000, 16000 ms remain and
    // nothing is shown. At 85000 it shows 15s, at 99001 the 999 ms left show as 1s, and past the
    // end it stays at 0s.
    for (const Case& c : clock) {
        const std::vector<pool::Pill> p = pool::pillsOf(play, c.serverMs);
        ASSERT_EQ(p.size(), 3u);
        EXPECT_EQ(p[0].label, "8-ball");
        EXPECT_EQ(p[1].label, "Ann (you)");
        EXPECT_EQ(p[1].sub, "Solids") << "no countdown on the other seat";
        EXPECT_EQ(p[1].balls, (std::vector<int32_t>{1, 3}));
        EXPECT_EQ(p[2].sub, c.bobSub);
        // Ball 9 is pocketed, so Bob's stripes list only 12.
        EXPECT_EQ(p[2].balls, (std::vector<int32_t>{12}));
        EXPECT_EQ(p[2].bg, green);
    }

    // The server time of 1e12 lies far past turnUntil 0, yet practice still shows no countdown.
    const auto practice = pool::pillsOf(
        json::parse(R"({"phase":"practice","turn":7,"turnUntil":0,"seats":[{"id":7,"name":"Ann"}]})"),
        1e12);
    EXPECT_EQ(practice[0].label, "Practice");
    EXPECT_EQ(practice[1].sub, "") << "no countdown in practice";
    EXPECT_EQ(practice[1].bg, green);

    // With phase "open" and a winner set, the winner's pill turns gold with dark text.
    const auto won = pool::pillsOf(json::parse(R"({"phase":"open","turn":8,"winner":8,
        "seats":[{"id":7,"name":"Ann"},{"id":8,"name":"Bob"}]})"), 0);
    EXPECT_EQ(won[0].label, "Open table");
    EXPECT_EQ(won[2].bg, gold);
    EXPECT_EQ(won[2].fg, IM_COL32(22, 21, 28, 255));
    EXPECT_NE(won[1].bg, green) << "no turn outside a game";
}

}  // namespace
