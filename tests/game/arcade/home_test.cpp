// Arcade pieces at home: the games a piece offers and what using it does.
#include <gtest/gtest.h>

#include "data/registry.h"
#include "game/arcade/home.h"
#include "game/arcade/run.h"
#include "game/state.h"
#include "interface/pages.h"
#include "interface/panels.h"

namespace {

namespace arcade = game::arcade;
using Ids = std::vector<std::string>;

// Eight games; the tests below show which of them a home piece can offer.
const char* kGames = R"("games":[{"id":"stacker"},{"id":"chomp"},{"id":"eel"},{"id":"invaders"},
    {"id":"skee"},{"id":"skybird"},{"id":"bricks"},{"id":"pinball"}])";

struct HomeTest : ::testing::Test {
    // Writes the games plus any extra fields as the arcade data; TearDown stores null so no test
    // sees another's data.
    void store(const std::string& extra) { data::store("arcade", "{" + std::string(kGames) + extra + "}"); }
    // Closes any sheet and page opened and clears toasts, so each test starts with none.
    void TearDown() override {
        game::closeSheet();
        game::closePage();
        game::state.toasts.clear();
        data::store("arcade", "null");
    }
};

TEST_F(HomeTest, WithoutHomePiecesOnlyTheArcadePieceOffersSixGamesInASheet) {
    store("");
    ASSERT_NE(arcade::gamesForPiece("arcade"), nullptr);
    // Without a piece map only "arcade" is usable, and its empty list means no restriction.
    EXPECT_TRUE(arcade::gamesForPiece("arcade")->empty());
    EXPECT_EQ(arcade::gamesForPiece("sofa"), nullptr);
    EXPECT_EQ(arcade::gamesForPiece("about"), nullptr);
    // Unrestricted, home offers six games, leaving out skee and pinball.
    EXPECT_EQ(arcade::offeredAtHome({}), (Ids{"stacker", "chomp", "eel", "invaders", "skybird", "bricks"}));
    // More than one game opens the picker sheet instead of a game.
    arcade::pickAtHome({});
    EXPECT_TRUE(game::isSheetOpen("arcade-pick"));
}

TEST_F(HomeTest, PiecesByTheirListPinballOpensSkeeToasts) {
    store(R"(,"homePieces":{"table":["pinball"],"lane":["skee"],"junk":[1,2],"all":"*","about":"*"})");
    // Once a piece map exists, only listed pieces are usable; "about" stays unusable even when
    // listed.
    EXPECT_EQ(arcade::gamesForPiece("arcade"), nullptr);  // not listed
    EXPECT_EQ(arcade::gamesForPiece("about"), nullptr);
    ASSERT_NE(arcade::gamesForPiece("all"), nullptr);
    EXPECT_TRUE(arcade::gamesForPiece("all")->empty());
    // A list holding no game names still makes the piece usable.
    ASSERT_NE(arcade::gamesForPiece("junk"), nullptr);  // usable, offers nothing here

    // A piece offering only pinball opens its cabinet at home directly.
    arcade::pickAtHome(*arcade::gamesForPiece("table"));
    EXPECT_EQ(arcade::cabinet().game, "pinball");
    EXPECT_EQ(arcade::cabinet().place, "home");
    game::closePage();

    arcade::pickAtHome(*arcade::gamesForPiece("lane"));
    ASSERT_FALSE(game::state.toasts.empty());
    // Skee does not play here: a toast explains and no cabinet opens.
    EXPECT_EQ(game::state.toasts.back().text.rfind("This one plays in the browser game for now (", 0), 0u);
    EXPECT_TRUE(arcade::cabinet().game.empty());
}

}  // namespace
