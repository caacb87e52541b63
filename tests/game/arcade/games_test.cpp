// The rules of each of the eight arcade games, one test group per game.
#include <gtest/gtest.h>

#include <cstdint>
#include <array>
#include <cstdlib>
#include <utility>

#include "game/arcade/games.h"

namespace {

using namespace game::arcade::sim;

// Ticks at most the given count and stops as soon as the game is over, so a long run such as 1000
// ticks ends on the tick that finishes the game.
void run(Game& g, int64_t ticks) {
    for (int64_t i = 0; i < ticks && !g.over; ++i) g.tick();
}

// The generator state after n draws from s.
uint32_t after(uint32_t s, int n) {
    while (n-- > 0) mulberry32(s);
    return s;
}

// ---------------------------------------------------------------------------------------------
// Stacker
// ---------------------------------------------------------------------------------------------

// Waits until the block lies exactly over the top row (anywhere for the first row), then presses.
void stackAligned(Stacker& g) {
    while (!g.rows.empty() && g.pos != g.rows.back().left) g.tick();
    // Pressing at the moment of alignment cuts nothing, so every row keeps the full current width
    // and only the width caps change it.
    g.input("press", 0, 0);
}

// From pos 4 a 3-wide block already touches the right edge, so it turns and steps left to 3 within
// 10 ticks; a pause at the edge would leave it at 4.
TEST(ArcadeStacker, BlockTurnsAtTheEdgeWithoutResting) {
    Stacker g(0);
    g.pos = 4;
    run(g, 10);
    EXPECT_EQ(g.pos, 3);
    EXPECT_EQ(g.dir, -1);
}

TEST(ArcadeStacker, PressesCutOverhangNarrowAndSpeedUp) {
    Stacker g(0);
    g.input("press", 0, 0);  // the first press never cuts
    ASSERT_EQ(g.rows.size(), 1u);
    EXPECT_EQ(g.rows[0].left, 0);
    EXPECT_EQ(g.rows[0].width, 3);
    EXPECT_TRUE(g.fallen.empty());
    // With one row stacked, the block starts at the right edge moving left; with two it starts at
    // column 0 (see the end of this test).
    EXPECT_EQ(g.pos, 4);  // an odd count starts at the right
    EXPECT_EQ(g.dir, -1);

    // 20 ticks at 10 ticks per move take the block from 4..6 to 2..4, so only column 2 overlaps
    // the row 0..2.
    run(g, 20);  // the block moves left twice: columns 2..4 over a row at 0..2
    g.input("press", 0, 0);
    ASSERT_EQ(g.rows.size(), 2u);
    EXPECT_EQ(g.rows[1].left, 2);
    EXPECT_EQ(g.rows[1].width, 1);
    // Each cut-off cell becomes its own fallen entry, recording its column, the row index it was
    // pressed on and the tick of the press.
    ASSERT_EQ(g.fallen.size(), 2u);
    EXPECT_EQ(g.fallen[0].column, 3);
    EXPECT_EQ(g.fallen[1].column, 4);
    EXPECT_EQ(g.fallen[0].row, 1);
    EXPECT_EQ(g.fallen[0].at, 20);
    // The next block is as wide as the overlap, here 1.
    EXPECT_EQ(g.width, 1);
    EXPECT_EQ(g.pos, 0);
}

TEST(ArcadeStacker, WidthCapsSpeedsAndTheWin) {
    // Speeds in ticks per move after n rows, and the width caps after the 5th and 10th rows.
    const int64_t periods[15] = {0, 10, 9, 9, 8, 7, 7, 6, 6, 5, 4, 4, 3, 3, 2};
    Stacker g(0);
    for (int64_t n = 1; n <= 14; ++n) {
        stackAligned(g);
        ASSERT_EQ(int64_t(g.rows.size()), n);
        EXPECT_EQ(g.period, periods[n]) << n;
        // The cap is 3 below 5 rows, 2 from 5 to 9 rows and 1 from 10 rows.
        EXPECT_EQ(g.width, n < 5 ? 3 : n < 10 ? 2 : 1) << n;
    }
    EXPECT_EQ(g.rows[4].width, 3);  // the 5th row stayed 3 wide, yet the next block is 2
    // The 15th aligned press wins, and the score counts the 15 rows stacked.
    stackAligned(g);
    EXPECT_TRUE(g.over);
    EXPECT_TRUE(g.won);
    EXPECT_EQ(g.score(), 15);
}

TEST(ArcadeStacker, AMissEndsTheGameAndLaterPressesDoNothing) {
    Stacker g(0);
    g.input("press", 0, 0);  // row 0..2; the next block starts at 4..6
    // Pressing at once puts the block at 4..6 over a row at 0..2, so nothing overlaps and all
    // three cells fall.
    g.input("press", 0, 0);
    EXPECT_TRUE(g.over);
    EXPECT_FALSE(g.won);
    EXPECT_EQ(g.score(), 1);
    EXPECT_EQ(g.fallen.size(), 3u);
    // Once over, input and tick are ignored: nothing more falls and the tick count stays 0.
    g.input("press", 0, 0);
    g.tick();
    EXPECT_EQ(g.fallen.size(), 3u);
    EXPECT_EQ(g.ticks, 0);
}

// ---------------------------------------------------------------------------------------------
// Chomp
// ---------------------------------------------------------------------------------------------

TEST(ArcadeChomp, NothingComesUpBeforeTick40) {
    Chomp g(11);
    // For the first 39 ticks no hole is filled and no draw is made.
    run(g, 39);
    for (const auto& h : g.holes) EXPECT_EQ(h.kind, 0);
    EXPECT_EQ(g.rng, 11u);
    g.tick();
    int shown = 0;
    for (const auto& h : g.holes) shown += h.kind != 0;
    EXPECT_EQ(shown, 1);
    // Bringing up a creature costs three draws, against the single draw on a full lawn in the next
    // test.
    EXPECT_EQ(g.rng, after(11, 3));
}

TEST(ArcadeChomp, FullLawnStillDrawsTheNextSpawnTime) {
    Chomp g(11);
    // Every hole is filled with a kind-1 creature, so the spawn finds no free hole.
    for (auto& h : g.holes) h = {1, 0, 500, 0};
    g.ticks = 99;
    g.nextSpawn = 100;
    g.tick();
    EXPECT_EQ(g.rng, after(11, 1));
    uint32_t s = 11;
    // At tick 100 the gap is draw % 12 + 46 - 100 / 70, that is 45..56 ticks; the subtraction
    // shortens it by one tick for every 70 ticks played.
    EXPECT_EQ(g.nextSpawn, 100 + int64_t(mulberry32(s) % 12) + 46 - 100 / 70);
    // No hole was touched, so the spawn's only effect was the next-spawn draw.
    for (const auto& h : g.holes) EXPECT_EQ(h.shownAt, 0);
}

TEST(ArcadeChomp, Taps) {
    struct Case { int64_t kind, scoreBefore, hole, scoreAfter; bool hit; };
    // Kind 1 scores +1, kind 2 +3 and kind 3 -3; indices 9 and -1 lie off the lawn and are
    // ignored.
    const Case cases[] = {
        {1, 0, 4, 1, true}, {2, 0, 4, 3, true}, {3, 5, 4, 2, true},
        {3, 1, 4, 0, true},    // never below 0
        {0, 2, 4, 2, false},   // empty hole
        {1, 2, 9, 2, false}, {1, 2, -1, 2, false},
    };
    for (const Case& c : cases) {
        Chomp g(1);
        g.ticks = 50;
        g.points = c.scoreBefore;
        // Every hole shows the same creature since tick 40, so at tick 50 the tapped hole holds it
        // whatever its index.
        for (auto& h : g.holes) h = {c.kind, 40, 126, 0};
        g.input("tap", c.hole, 0);
        EXPECT_EQ(g.points, c.scoreAfter) << c.kind << " " << c.hole;
        if (c.hit) {
            // The hit tick is stored on the hole, which also blocks a second score from the same
            // creature.
            EXPECT_EQ(g.holes[size_t(c.hole)].hitAt, 50);
            g.input("tap", c.hole, 0);  // a second tap on the same creature does nothing
            EXPECT_EQ(g.points, c.scoreAfter);
        }
    }
}

TEST(ArcadeChomp, TappedCreatureLeaves14TicksAfterTheTap) {
    Chomp g(1);
    // The far spawn time keeps a new creature from appearing during the run.
    g.nextSpawn = 1000;
    g.ticks = 50;
    g.holes[0] = {1, 40, 126, 0};
    g.input("tap", 0, 0);
    // 13 ticks after the tap at 50 the creature is still shown; the 14th tick empties the hole and
    // clears its hit tick.
    run(g, 13);
    EXPECT_EQ(g.holes[0].kind, 1);
    g.tick();
    EXPECT_EQ(g.holes[0].kind, 0);
    EXPECT_EQ(g.holes[0].hitAt, 0);
}

// ---------------------------------------------------------------------------------------------
// Skybird
// ---------------------------------------------------------------------------------------------

TEST(ArcadeSkybird, HoversThenFallsToTheGroundBeforeAnyPipe) {
    Skybird g(3);
    // y is in hundredths of a row, so 6000 is row 60; the bird hovers there while not started.
    run(g, 179);
    EXPECT_EQ(g.y, 6000);
    EXPECT_FALSE(g.started);
    run(g, 1000);
    EXPECT_TRUE(g.over);
    // It hits the ground before the first pipe would come at tick 209, and the untouched rng shows
    // that only pipes draw.
    EXPECT_LT(g.ticks, 209);
    EXPECT_TRUE(g.pipes.empty());
    EXPECT_EQ(g.rng, 3u);
}

TEST(ArcadeSkybird, FirstPipeAtTick209AndFlapsStartEarly) {
    Skybird g(7);
    for (int64_t t = 0; t < 209; ++t) {
        // Three flaps keep the bird aloft until the first pipe appears at tick 209.
        if (t == 190 || t == 200 || t == 207) g.input("flap", 0, 0);
        EXPECT_TRUE(g.pipes.empty()) << t;
        g.tick();
    }
    ASSERT_FALSE(g.over);
    ASSERT_EQ(g.pipes.size(), 1u);
    EXPECT_EQ(g.pipes[0].x, 177);
    uint32_t s = 7;
    // The gap top is draw % 44 + 18, so it lies in 18..61.
    EXPECT_EQ(g.pipes[0].gapTop, int64_t(mulberry32(s) % 44) + 18);

    Skybird early(7);
    // A flap at tick 10, long before the hover would end, starts the game on the next tick.
    early.ticks = 10;
    early.input("flap", 0, 0);
    early.tick();
    EXPECT_TRUE(early.started);
    // The flap lifts the bird 282 hundredths, 2.82 rows, on that very tick.
    EXPECT_EQ(early.y, 6000 - 282);
    EXPECT_EQ(early.gapTimer, 29);
}

TEST(ArcadeSkybird, CeilingAndPipesScoringOnTheTickOfACrash) {
    Skybird g(3);
    g.started = true;
    g.y = 400;
    // At y 400 a flap would go above the ceiling, so y stays 400 and the speed is zeroed.
    g.input("flap", 0, 0);
    g.tick();
    EXPECT_EQ(g.y, 400);
    EXPECT_EQ(g.vy, 0);

    // A pipe scores once its right edge is left of column 35, the bird's tail; while its right
    // edge is still past 35 it overlaps the bird, which crashes outside the gap.
    struct Case { int64_t x; int64_t points; bool over; };
    // One column of pipe position separates scoring, passing alongside without crashing, and
    // crashing.
    const Case cases[] = {{17, 1, false}, {18, 0, false}, {19, 0, true}};
    for (const Case& c : cases) {
        Skybird p(3);
        p.started = true;
        // A large gap timer keeps a new pipe from appearing on this tick.
        p.gapTimer = 50;
        p.pipes.push_back({c.x, 18, false});  // the bird at row 60 is below the gap 18..58
        p.tick();
        EXPECT_EQ(p.points, c.points) << c.x;
        EXPECT_EQ(p.over, c.over) << c.x;
    }
}

// ---------------------------------------------------------------------------------------------
// Eel
// ---------------------------------------------------------------------------------------------

TEST(ArcadeEel, ReversalIsCheckedAgainstTheLastStep) {
    struct Case { int64_t dir, a; bool reverses; };
    const Case cases[] = {{1, 3, true}, {1, 0, false}, {1, 1, false}, {0, 2, true},
                          {2, 0, true}, {3, 1, true},  {3, 2, false}};
    // Directions 0 and 2 are opposite, as are 1 and 3; the same or a perpendicular direction is
    // not a reversal.
    for (const Case& c : cases) EXPECT_EQ(reverses(c.a, c.dir), c.reverses) << c.dir << c.a;
    Eel g(1);
    // 3 reverses the starting direction 1, while 4 and -1 are not directions; all three leave the
    // wish at 1.
    for (int64_t a : {3LL, 4LL, -1LL}) {
        g.input("dir", a, 0);
        EXPECT_EQ(g.want, 1) << a;
    }
}

TEST(ArcadeEel, LeavesTheGridOnItsEleventhStepAtTick99) {
    uint32_t seed = 0;
    while (Eel(seed).shrimp.y == 7) ++seed;  // a shrimp off the eel's row
    Eel g(seed);
    run(g, 98);
    EXPECT_FALSE(g.over);
    // After 98 ticks the head sits on x 19, the last of the 20 columns; at 9 ticks per step the
    // 11th step comes at tick 99 and leaves the grid.
    EXPECT_EQ(g.body[0].x, 19);
    g.tick();
    EXPECT_TRUE(g.over);
    EXPECT_EQ(g.ticks, 99);
}

TEST(ArcadeEel, HeadMayTakeTheTailCellOnlyWhenNotGrowing) {
    for (bool shrimpThere : {false, true}) {
        Eel g(1);
        // A 2x2 loop: head (5,5), then (6,5), (6,6), and the tail (5,6) right below the head.
        g.body = {{5, 5}, {6, 5}, {6, 6}, {5, 6}};  // the tail lies right below the head
        g.dir = 3;
        g.want = 2;
        // One tick short of the 9-tick period, so the next tick steps down into (5,6).
        g.counter = 8;
        g.shrimp = shrimpThere ? Eel::Cell{5, 6} : Eel::Cell{0, 0};
        g.tick();
        // Without a shrimp the tail moves away and the head may take its cell; eating keeps the
        // tail, so the head runs into it.
        EXPECT_EQ(g.over, shrimpThere);
        if (!shrimpThere) {
            EXPECT_EQ(g.body[0], (Eel::Cell{5, 6}));
        }
    }
}

TEST(ArcadeEel, EatingGrowsSpeedsUpAndPlacesShrimpOffTheBody) {
    Eel g(1);
    g.points = 3;
    g.shrimp = {10, 7};
    g.shrimpPresent = true;
    // 9 ticks are one step, which brings the head onto the shrimp at (10,7).
    run(g, 9);
    EXPECT_EQ(g.points, 4);
    EXPECT_EQ(g.body.size(), 5u);
    // Eating adds a segment, a point and one tick less per step (9 to 8), and places a new shrimp
    // off the body.
    EXPECT_EQ(g.period, 8);
    EXPECT_TRUE(g.shrimpPresent);
    for (const auto& c : g.body) EXPECT_FALSE(c == g.shrimp);

    // One free cell is the only place left; a full grid leaves no shrimp.
    Eel full(1);
    full.body.clear();
    // The grid is 20 by 14; every cell except (13,11) is body.
    for (int64_t y = 0; y < 14; ++y)
        for (int64_t x = 0; x < 20; ++x)
            if (x != 13 || y != 11) full.body.push_back({x, y});
    full.placeShrimp();
    EXPECT_TRUE(full.shrimpPresent);
    EXPECT_EQ(full.shrimp, (Eel::Cell{13, 11}));
    full.body.push_back({13, 11});
    const uint32_t before = full.rng;
    full.placeShrimp();
    EXPECT_FALSE(full.shrimpPresent);
    // With no free cell placement gives up without drawing.
    EXPECT_EQ(full.rng, before);
}

// ---------------------------------------------------------------------------------------------
// Bricks
// ---------------------------------------------------------------------------------------------

TEST(ArcadeBricks, PaddleTargetsLaunchAndServe) {
    Bricks g(2);
    g.input("x", 0, 0);
    // Paddle targets are held within 14..146.
    EXPECT_EQ(g.target, 14);
    g.input("x", 500, 0);
    EXPECT_EQ(g.target, 146);
    // The paddle moves a bounded step per tick toward its target, reaching 146 on the 22nd tick.
    run(g, 21);
    EXPECT_EQ(g.paddle, 143);
    g.tick();
    EXPECT_EQ(g.paddle, 146);

    Bricks s(2);
    run(s, 59);
    EXPECT_FALSE(s.inPlay);
    s.tick();
    // The serve sends the ball up at 210 and sideways at 170, its side taken from the low bit of
    // the first draw.
    EXPECT_TRUE(s.inPlay);  // the first serve comes at tick 60
    EXPECT_EQ(s.ballVy, -210);
    uint32_t coin = 2;
    EXPECT_EQ(s.ballVx, (mulberry32(coin) & 1u) ? 170 : -170);
    const int64_t y = s.ballY;
    // A launch while the ball is in play changes nothing; the ball just moves 210 up.
    s.input("launch", 0, 0);  // in play: nothing
    s.tick();
    EXPECT_EQ(s.ballY, y - 210);

    Bricks l(2);
    run(l, 5);
    // A launch before tick 60 serves on the next tick instead of waiting.
    l.input("launch", 0, 0);
    l.tick();
    EXPECT_TRUE(l.inPlay);
    EXPECT_EQ(l.ticks, 6);
}

TEST(ArcadeBricks, BrickColumnsAndRowsUseFloorDivision) {
    struct Case { int64_t x, y; int64_t brokenIndex; };
    const Case cases[] = {
        {500, 2000, -1},    // left of column 10: truncation would break column 0
        {1500, 1500, -1},   // above row 18: truncation would break row 0
        {1500, 2000, 0},    // row 0, column 0
        {14000, 5300, 59},  // row 5, column 9
        {2400, 2000, 1},    // column 24 starts brick 1
    };
    for (const Case& c : cases) {
        Bricks g(2);
        g.inPlay = true;
        g.ballX = c.x;
        // The ball starts one unit below and moves up 100 this tick onto the tested point.
        g.ballY = c.y + 100;
        g.ballVx = 0;
        g.ballVy = -100;
        g.tick();
        int64_t broken = -1;
        // Brick index is row * 10 + column, so row 5, column 9 is 59.
        for (size_t i = 0; i < 60; ++i)
            if (g.bricks[i] == 0) broken = int64_t(i);
        EXPECT_EQ(broken, c.brokenIndex) << c.x << "," << c.y;
        if (broken >= 0) {
            // Row 0 scores 6 and each lower row one less, down to 1 for row 5.
            EXPECT_EQ(g.points, 6 - broken / 10);
        }
    }
}

TEST(ArcadeBricks, WallsPaddleAndClearingTheWall) {
    Bricks w(2);
    w.inPlay = true;
    w.ballX = 300;
    w.ballY = 300;
    w.ballVx = -170;
    w.ballVy = -210;
    w.tick();
    // Moving left 170 from 300 would pass the wall, so the ball is held at 200 and its x speed
    // flips; the ceiling acts the same on y.
    EXPECT_EQ(w.ballX, 200);
    EXPECT_EQ(w.ballVx, 170);
    EXPECT_EQ(w.ballY, 200);
    EXPECT_EQ(w.ballVy, 210);
    w.ballX = 15700;
    w.tick();
    // The right wall holds the ball at 15800.
    EXPECT_EQ(w.ballX, 15800);
    EXPECT_EQ(w.ballVx, -170);

    Bricks p(2);
    p.inPlay = true;
    p.ballX = 8000;
    // A ball falling onto the paddle's top reverses its vertical speed.
    p.ballY = 10900;
    p.ballVx = 0;
    p.ballVy = 200;
    p.tick();
    EXPECT_EQ(p.ballVy, -200);
    EXPECT_EQ(p.ballVx, 30);  // straight up becomes a little to the right

    Bricks c(2);
    c.bricks.fill(0);
    c.bricks[0] = 1;
    c.inPlay = true;
    c.ballX = 1500;
    c.ballY = 2100;
    c.ballVx = 170;
    c.ballVy = -210;
    // Breaking the last brick scores its 6 points, moves to level 1, restores every brick and
    // takes the ball out of play.
    c.tick();
    EXPECT_EQ(c.level, 1);
    EXPECT_FALSE(c.inPlay);
    EXPECT_EQ(c.points, 6);
    for (int32_t b : c.bricks) EXPECT_EQ(b, 1);
    run(c, 59);
    EXPECT_FALSE(c.inPlay);
    c.tick();
    EXPECT_TRUE(c.inPlay);
    // 60 ticks later the serve comes with both speeds 25 higher: 235 up and 195 sideways.
    EXPECT_EQ(c.ballVy, -235);
    EXPECT_EQ(std::abs(c.ballVx), 195);
}

TEST(ArcadeBricks, LosingTheThirdBallEndsTheGame) {
    Bricks g(2);
    g.balls = 1;
    g.inPlay = true;
    g.ballX = 1000;
    // Falling past the bottom with the last ball loses it and ends the game.
    g.ballY = 12400;
    g.ballVx = 0;
    g.ballVy = 200;
    g.tick();
    EXPECT_EQ(g.balls, 0);
    EXPECT_TRUE(g.over);
}

// ---------------------------------------------------------------------------------------------
// Invaders
// ---------------------------------------------------------------------------------------------

TEST(ArcadeInvaders, CannonAndShot) {
    Invaders g(4);
    // Both directions held cancel, so after one tick the cannon is still at its start, 80.
    g.input("left", 1, 0);
    g.input("right", 7, 0);
    g.tick();
    EXPECT_EQ(g.cannonX, 80);
    g.input("right", 0, 0);
    run(g, 100);
    // With only left held, 100 ticks take it to x 8, its left limit.
    EXPECT_EQ(g.cannonX, 8);

    // An unhindered shot from the left edge ends on its 27th tick; firing again meanwhile
    // does nothing.
    Invaders s(4);
    s.cannonX = 8;
    s.input("fire", 0, 0);
    for (int i = 0; i < 26; ++i) {
        s.tick();
        // Moving the cannon and firing again must not move the active shot, which stays at x 8.
        s.cannonX = 30;
        s.input("fire", 0, 0);
        EXPECT_EQ(s.shotX, 8);
    }
    EXPECT_TRUE(s.shotActive);
    EXPECT_EQ(s.shotY, 0);
    s.tick();
    EXPECT_FALSE(s.shotActive);
}

TEST(ArcadeInvaders, LastKillSetsUpTheNextWaveWithoutABomb) {
    Invaders g(4);
    for (auto& a : g.aliens) a.alive = false;
    g.aliens[0].alive = true;  // row 0 at (30, 14)
    g.shotActive = true;
    g.shotX = 30;
    // A shot at (30, 18) reaches the alien at (30, 14) within this tick.
    g.shotY = 18;
    const uint32_t before = g.rng;
    g.tick();
    // A row-0 alien scores 30; clearing the wave builds 40 new aliens with the formation 18 from
    // the top.
    EXPECT_EQ(g.points, 30);
    EXPECT_EQ(g.wave, 1);
    EXPECT_EQ(g.aliens.size(), 40u);
    EXPECT_EQ(g.formationY, 18);
    EXPECT_TRUE(g.bombs.empty());
    // No bomb is dropped and no draw made on the tick that clears the wave.
    EXPECT_EQ(g.rng, before);
    g.wave = 7;
    g.setUpWave();
    // Wave 7 starts the formation at 26.
    EXPECT_EQ(g.formationY, 26);
}

TEST(ArcadeInvaders, BombsDropFromTheLowestAlienAndHitOnce) {
    uint32_t seed = 0;
    for (;; ++seed) {
        uint32_t s = seed;
        // Finds a seed whose first draw % 1000 is below 22, the chance that a bomb drops on a
        // tick.
        if (mulberry32(s) % 1000 < 22) break;
    }
    Invaders g(seed);
    g.tick();
    ASSERT_EQ(g.bombs.size(), 1u);
    EXPECT_EQ(g.bombs[0].y, 14 + 44 + 4 + 2);
    // The bomb leaves the bottom alien of a column, and columns lie 14 apart from x 30.
    EXPECT_EQ((g.bombs[0].x - 30) % 14, 0);

    Invaders h(1);
    h.bombs = {{80, 103}, {82, 104}};
    h.rng = 0;  // whatever it draws, the two bombs arrive together
    h.tick();
    // The first bomb costs a life and starts 69 ticks of invulnerability, during which the second
    // bomb does no harm and remains.
    EXPECT_EQ(h.lives, 2);
    EXPECT_EQ(h.invulnerable, 69);
    ASSERT_EQ(h.bombs.size(), 1u);  // the second bomb passes
    EXPECT_EQ(h.bombs[0].x, 82);
}

TEST(ArcadeInvaders, FormationLandingEndsTheGame) {
    for (bool bottomRowAlive : {true, false}) {
        Invaders g(1);
        // Columns lie 14 apart, so the 8th starts at 54 + 7 * 14 = 152; the counter at 14 makes
        // the formation step this tick.
        g.formationX = 54;  // the rightmost column at 152 steps down next
        g.formationY = 55;
        g.stepCounter = 14;
        if (!bottomRowAlive)
            for (auto& a : g.aliens) a.alive = a.row < 4;
        g.tick();
        // At the edge the formation drops 4 rows instead of moving sideways.
        EXPECT_EQ(g.formationY, 59);
        // Only a living bottom-row alien at the new height ends the game; without row 4 the
        // formation has not landed.
        EXPECT_EQ(g.over, bottomRowAlive);
    }
}

// ---------------------------------------------------------------------------------------------
// Skee
// ---------------------------------------------------------------------------------------------

TEST(ArcadeSkee, RingsPocketsAndWeakRolls) {
    struct Case { int64_t x, y, power, points; };
    const Case cases[] = {
        {0, 0, 69, 50},   {6, 0, 69, 50},   {0, 12, 69, 40}, {19, 0, 69, 30},
        {0, -27, 69, 20}, {0, 36, 69, 10},  {40, 0, 69, 10}, {0, -40, 69, 0},
        {41, 0, 69, 0},   {31, 30, 69, 100}, {-34, 34, 69, 100}, {0, 0, 25, 0},
        {-31, 30, 26, 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(skeePoints(c.x, c.y, c.power), c.points) << c.x << "," << c.y << " " << c.power;
}

TEST(ArcadeSkee, RollsLandNearTheAimAndWaitForTheCooldown) {
    for (uint32_t seed = 0; seed < 50; ++seed) {
        Skee g(seed);
        g.input("roll", 0, 69);
        ASSERT_EQ(g.rolls.size(), 1u);
        // Aimed at the centre with power 69, every seed lands within 6 sideways and 0..10 forward.
        EXPECT_LE(std::abs(g.rolls[0].x), 6);
        EXPECT_GE(g.rolls[0].y, 0);
        EXPECT_LE(g.rolls[0].y, 10);
        Skee w(seed);
        w.input("roll", int64_t(seed) - 25, 25);
        EXPECT_EQ(w.points, 0);
    }
    Skee g(5);
    // Aims beyond ±50 and powers outside 0..100 are ignored without drawing.
    const std::pair<int64_t, int64_t> outOfRange[] = {{51, 50}, {-51, 50}, {0, 101}, {0, -1}};
    for (auto [a, b] : outOfRange) {
        g.input("roll", a, b);
        EXPECT_TRUE(g.rolls.empty());
    }
    EXPECT_EQ(g.rng, 5u);
    for (int i = 0; i < 9; ++i) {
        g.input("roll", 0, 69);
        const uint32_t drawn = g.rng;
        // A roll blocks new rolls for 83 ticks; the 84th tick ends the cooldown.
        run(g, 83);
        g.input("roll", 0, 69);  // within the cooldown: ignored, nothing drawn
        EXPECT_EQ(g.rng, drawn);
        g.tick();
    }
    EXPECT_EQ(g.rolls.size(), 9u);
    EXPECT_TRUE(g.over);  // the ninth roll's cooldown ran out on this tick
    // Nine rolls of 84 ticks each end the game at tick 756.
    EXPECT_EQ(g.ticks, 9 * 84);
}

// ---------------------------------------------------------------------------------------------
// Pinball
// ---------------------------------------------------------------------------------------------

Pinball inPlay(int64_t x, int64_t y, int64_t vx, int64_t vy) {
    Pinball g(1);
    // Puts the ball in play at the given point and speed, outside the lane, resting there, at tick
    // 500.
    g.ball->onPlunger = false;
    g.ball->x = x;
    g.ball->y = y;
    g.ball->vx = vx;
    g.ball->vy = vy;
    g.leftTheLane = true;
    g.restX = x;
    g.restY = y;
    g.ticks = 500;
    return g;
}

TEST(ArcadePinball, PlungerAcceptsOnlyARestingBallAndPowerInRange) {
    Pinball g(9);
    // Powers above 100 or below 0 leave the ball on the plunger and draw nothing.
    g.input("plunge", 101, 0);
    g.input("plunge", -1, 0);
    EXPECT_TRUE(g.ball->onPlunger);
    EXPECT_EQ(g.rng, 9u);
    g.input("plunge", 100, 0);
    EXPECT_FALSE(g.ball->onPlunger);
    uint32_t s = 9;
    // Power 100 launches upward at 725 plus draw % 31, then the second draw sets vx to -20..20.
    const int64_t vy = -300 - int64_t(mulberry32(s) % 31) - 425;
    EXPECT_EQ(g.ball->vy, vy);
    EXPECT_EQ(g.ball->vx, int64_t(mulberry32(s) % 41) - 20);
    // A plunge with the ball off the plunger changes nothing and draws nothing, so exactly two
    // draws were made.
    g.input("plunge", 50, 0);
    EXPECT_EQ(g.ball->vy, vy);
    EXPECT_EQ(g.rng, after(9, 2));
}

TEST(ArcadePinball, BallFallingBackIntoTheLaneReturnsToThePlunger) {
    Pinball g = inPlay(9200, 15150, 0, 100);
    // A ball that has not left the lane and falls back returns to the plunger at y 15200 without
    // costing a ball.
    g.leftTheLane = false;
    g.tick();
    ASSERT_TRUE(g.ball);
    EXPECT_TRUE(g.ball->onPlunger);
    EXPECT_EQ(g.ball->y, 15200);
    EXPECT_EQ(g.balls, 3);
}

TEST(ArcadePinball, ThirdSideTargetScoresTheBonusAndTargetsGoDark) {
    Pinball g = inPlay(900, 6900, -200, 0);
    g.multiplier = 2;
    g.targets = {5, 0, 0};
    g.tick();
    // Hitting one target with one other lit scores 250 times the multiplier.
    EXPECT_EQ(g.points, 250 * 2);  // two of three lit: no bonus yet
    EXPECT_EQ(g.targetsResetAt, 0);
    g = inPlay(900, 6900, -200, 0);
    g.multiplier = 2;
    g.targets = {5, 7, 0};
    g.tick();
    // Each target holds the tick it lit; the third lights on tick 501.
    EXPECT_EQ(g.targets[2], 501);
    EXPECT_EQ(g.points, 1250 * 2);
    // Lighting all three scores 1250 times the multiplier and darkens them all 90 ticks later, at
    // 591.
    EXPECT_EQ(g.targetsResetAt, 591);
    run(g, 89);
    EXPECT_NE(g.targets[0], 0);
    g.tick();
    EXPECT_EQ(g.targets, (std::array<int64_t, 3>{0, 0, 0}));
}

TEST(ArcadePinball, TopLanesRaiseTheMultiplierUpTo5) {
    Pinball g = inPlay(6200, 900, 0, 0);
    g.multiplier = 5;
    g.lanes = {3, 4, 0};
    g.ticks = 501;
    g.collide();
    // Completing the lanes scores 550 times the multiplier, which stays at its cap of 5; the lanes
    // clear and the tick is kept.
    EXPECT_EQ(g.points, 550 * 5);
    EXPECT_EQ(g.multiplier, 5);
    EXPECT_EQ(g.lanes, (std::array<int64_t, 3>{0, 0, 0}));
    EXPECT_EQ(g.lanesDoneAt, 501);
    // Losing the ball serves the next one 70 ticks later at multiplier 1.
    g.ball->y = 16600;
    g.ball->vy = 100;
    g.tick();
    EXPECT_FALSE(g.ball);
    EXPECT_EQ(g.balls, 2);
    EXPECT_EQ(g.drainedAt, 502);
    // The next ball is served 70 ticks after the drain, with the multiplier back at 1.
    run(g, 70);
    ASSERT_TRUE(g.ball);
    EXPECT_TRUE(g.ball->onPlunger);
    EXPECT_EQ(g.multiplier, 1);
}

TEST(ArcadePinball, RestingBallIsNudgedUnlessAFlipperIsHeld) {
    for (bool held : {false, true}) {
        Pinball g = inPlay(4600, 8000, 0, 0);
        // A ball resting for 240 ticks is nudged on the next, unless a flipper is held, which just
        // keeps counting.
        g.restCount = 240;
        g.leftHeld = held;
        const uint32_t before = g.rng;
        g.tick();
        if (held) {
            EXPECT_EQ(g.restCount, 241);
            EXPECT_EQ(g.rng, before);
        } else {
            EXPECT_EQ(g.restCount, 0);
            EXPECT_EQ(g.ball->vy, -300);
            uint32_t s = before;
            // The nudge sends the ball up at 300 with a sideways speed of -200..200 from one draw.
            EXPECT_EQ(g.ball->vx, int64_t(mulberry32(s) % 401) - 200);
        }
    }
}

TEST(ArcadePinball, FlippersRiseThreeStepsAndOnlyARisingFlipperKicks) {
    Pinball g = inPlay(4600, 8000, 0, 0);
    g.leftHeld = 1;
    g.tick();
    // A held flipper rises 3 steps per tick up to 6; a released one falls 1 per tick.
    EXPECT_EQ(g.leftAngle, 3);
    g.tick();
    EXPECT_EQ(g.leftAngle, 6);
    g.leftHeld = 0;
    g.tick();
    EXPECT_EQ(g.leftAngle, 5);

    // A ball lying on the raised left flipper, falling: only the rising flipper kicks it.
    int64_t vy[2];
    for (bool rising : {false, true}) {
        // A ball falling at 200 onto the raised left flipper; the loop compares a still flipper
        // with a rising one.
        Pinball p = inPlay(3562, 13148, 0, 200);
        p.leftAngle = 6;
        p.leftRising = rising;
        p.collide();
        vy[rising] = p.ball->vy;
    }
    EXPECT_GT(vy[0], -100);
    // The still flipper stops the fall, the rising one throws the ball upward more than 100
    // faster.
    EXPECT_LT(vy[1], vy[0] - 100);
}

}  // namespace
