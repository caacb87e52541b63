// The watch page's bar driven through the headless GUI: its order (left, Shoot, right), a held
// arrow turning the aim and speeding up, the Shoot hold charging and shooting on release, and a
// Shoot charge whose turn ends under it dropped, so nothing leaves when the turn comes back.
#include <cmath>

#include "game/pool/fixture.h"
#include "imgui.h"
#include "interface/kit.h"
#include "interface/pages.h"
#include "interface/widgets.h"

namespace {

namespace pool = game::pool;

double degreesOfAim() { return std::atan2(pool::aim.dy, pool::aim.dx) * 180 / 3.141592653589793; }

struct PoolBar : pooltest::Pool {
    kit::Kit gui;
    float barY = 0, leftX = 0, shootX = 0, rightX = 0;

    void SetUp() override {
        Pool::SetUp();
        state().screenW = 800;
        state().screenH = 600;
        myShot();  // seated: the watch page opens, and it is Ann's shot toward ball 1 (0 degrees)
        ASSERT_TRUE(game::isPageOpen(pool::watchPage()));
        // The starting aim as the first frame takes it, not one an earlier test left behind.
        ASSERT_NE(pool::myTable(), nullptr);
        // The bar's buttons from its left edge, 8 apart: the arrows 56 wide, Shoot its label's.
        const float shootW = ui::buttonWidth(pool::text("shoot"), 15);
        barY = 600 - 62 + 8 + 23;
        leftX = 12 + 28;
        shootX = 12 + 56 + 8 + shootW / 2;
        rightX = 12 + 56 + 8 + shootW + 8 + 28;
    }
    // One frame with the pointer at x on the bar and the button down or up, as the game's frame
    // draws the page and then ticks; the clock then moves on by ms.
    void frame(float x, bool down, double ms = 70) {
        ImDrawList* dl = gui.frame(x, barY, down);
        game::drawPage(dl, state().now);
        pool::tick();
        state().now += ms;
    }
    size_t shots() const {
        size_t n = 0;
        for (const std::string& t : types()) n += t == "poolShoot";
        return n;
    }
};

TEST_F(PoolBar, AHeldArrowTurnsTheAimAndSpeedsUpAfterTwelveRepeats) {
    ASSERT_NEAR(degreesOfAim(), 0, 1e-9);
    frame(rightX, true);  // the press turns a quarter degree at once
    EXPECT_NEAR(degreesOfAim(), 0.25, 1e-9);
    for (int i = 0; i < 14; ++i) frame(rightX, true);  // one repeat every 70 ms
    EXPECT_NEAR(degreesOfAim(), 0.25 + 12 * 0.25 + 2 * 1, 1e-9);
    frame(rightX, false);  // the frame of the release still counts as held
    const double released = degreesOfAim();
    frame(rightX, false);
    frame(rightX, false);
    EXPECT_NEAR(degreesOfAim(), released, 1e-9) << "released: no more turning";
    EXPECT_EQ(pool::aim.rotateDir, 0);

    frame(leftX, true);  // the first button turns the other way
    EXPECT_NEAR(degreesOfAim(), released - 0.25, 1e-9);
    EXPECT_EQ(shots(), 0u);
}

TEST_F(PoolBar, TheMiddleButtonChargesWhileHeldAndShootsOnRelease) {
    frame(shootX, true, 900);  // half a sweep: power 0.5
    EXPECT_TRUE(pool::aim.charging);
    EXPECT_FALSE(pool::aim.byKeyboard);
    EXPECT_NEAR(degreesOfAim(), 0, 1e-9) << "the middle button does not turn";
    frame(shootX, false);
    EXPECT_FALSE(pool::aim.charging);
    ASSERT_EQ(shots(), 1u);
    EXPECT_EQ(last().get("power").num(), 0.5);
}

TEST_F(PoolBar, AHeldShootWhoseTurnEndsSendsNothing) {
    frame(shootX, true);
    ASSERT_TRUE(pool::aim.charging);
    myShot(8);  // Bob's turn now, the button still held
    frame(shootX, true);
    EXPECT_FALSE(pool::aim.charging) << "the charge is dropped";
    frame(shootX, false);
    myShot(7);  // the turn comes back: no charge is left to shoot
    frame(shootX, false);
    frame(shootX, false);
    EXPECT_EQ(shots(), 0u);
}

}  // namespace
