// Going to the post: each mail action by stage and place, and the nearest mailbox.
#include "game/mail/mail.h"
#include "game/tour/post.h"
#include "interface/panels.h"
#include "world/loader.h"
#include "game/tour/tour_fixture.h"

namespace {

using tourtest::Tour;
using world::Cell;
using game::state;

using Post = Tour;

// The expected toast texts, compared word for word with the last toast when a card or gift is
// asked for somewhere it cannot be handled there.
const char* kWriteHint =
    "Post postcards at the Post Office or at any blue mailbox. Follow the arrows to the nearest one.";
const char* kWrapHint = "Gifts are wrapped and sent at the Post Office, on Dadavizi Street.";

// Each case sets the map, stage and citizen's cell, calls goPost, and then checks which sheet
// opened, the last toast, and the goal cells. Before the post chapter nothing happens at all. When
// the action is not possible on central, the goals point to the way (the post door cells, or the
// nearest mailbox). On cityhall only the toast appears.
TEST_F(Post, EachActionOpensItsSheetWhereAllowedAndElseShowsTheWay) {
    struct Case {
        const char* kind; const char* stage; const char* map; Cell at;
        const char* opened; const char* toast; std::vector<Cell> goals;
    };
    // The goals are set to {(11,11)} before every case, so expecting "none" means goPost left the
    // goals alone.
    const std::vector<Cell> postDoor = {{9, 0}, {10, 0}}, none = {{11, 11}};
    const Case cases[] = {
        {"box", "cityhall", "post", {5, 5}, "", "", none},  // before the post chapter: nothing
        {"wrap", "create", "central", {5, 5}, "", "", none},
        {"box", "post", "post", {5, 5}, "mailbox", "", none},
        {"box", "done", "central", {5, 5}, "", "pickUp", postDoor},
        {"box", "done", "cityhall", {5, 5}, "", "pickUp", none},
        {"write", "post", "post", {5, 5}, "writeCard Ambassador Didev fixed thanks peach Thank you, Didev!", "", none},
        {"write", "done", "post", {5, 5}, "writeCard Bob greetings peach ", "", none},
        {"write", "done", "central", {8, 8}, "writeCard Bob greetings peach ", "", none},
        {"write", "done", "central", {6, 9}, "", kWriteHint, {{8, 8}}},
        {"write", "done", "cityhall", {8, 8}, "", kWriteHint, none},
        {"wrap", "done", "post", {5, 5}, "wrapGift Bob", "", none},
        {"wrap", "safety", "central", {5, 5}, "", kWrapHint, postDoor},
        {"wrap", "done", "cityhall", {5, 5}, "", kWrapHint, none},
        {"fly", "done", "post", {5, 5}, "", "", none},
    };
    // The sheet lists "greetings" before "thanks". Outside the tour chapter, the expected card is
    // "greetings", while the post chapter fixes the card to "thanks" and the recipient to the
    // guide.
    state.mailSheet = std::make_shared<world::SheetFile>();
    state.mailSheet->doc = json::parse(R"({"postcards":{"greetings":{},"thanks":{}}})");
    for (const Case& c : cases) {
        state.toasts.clear();
        state.goalCells = {{11, 11}};
        bool mailbox = false;
        game::tutorial::features().openMailbox = [&] { mailbox = true; };
        onMap(c.map);
        state.tourStage = c.stage;
        me().setCell(c.at);
        game::goPost(c.kind, "Bob");
        const game::mail::Compose& form = game::mail::compose();
        // Turns the outcome into one string: "mailbox" if the openMailbox hook ran, otherwise the
        // open panel together with the compose form's fields, and an empty string if nothing
        // opened.
        const std::string opened =
            mailbox                               ? "mailbox"
            : state.panel == game::panelPostcard ? "writeCard " + form.to + (form.fixedTo ? " fixed " : " ") +
                                                       form.card + " " + form.stamp + " " + form.text
            : state.panel == game::panelGift     ? "wrapGift " + form.to
                                                 : "";
        game::closeSheet();
        EXPECT_EQ(opened, c.opened) << c.kind << " " << c.stage << " " << c.map;
        EXPECT_EQ(lastToast(), c.toast) << c.kind << " " << c.stage << " " << c.map;
        EXPECT_EQ(state.goalCells, c.goals) << c.kind << " " << c.stage << " " << c.map;
    }
    state.mailSheet.reset();
}

// From (6,8) both mailboxes are 2 cells away, so the first listed, (8,8), wins. From (5,8) the
// distances are 1 to (4,8) and 3 to (8,8). From (11,0) they are 11 to (8,8) and 15 to (4,8).
TEST_F(Post, TheNearestMailboxWinsAndATieGoesToTheFirstListed) {
    onMap("central", "town");
    struct Case { Cell at; Cell box; };
    const Case cases[] = {{{6, 8}, {8, 8}}, {{5, 8}, {4, 8}}, {{11, 0}, {8, 8}}};
    for (const Case& c : cases) {
        me().setCell(c.at);
        EXPECT_TRUE(game::markNearestMailbox());
        EXPECT_EQ(state.goalCells, (std::vector<Cell>{c.box})) << c.at.col << "," << c.at.row;
    }
    // With no spots left there is no mailbox to mark, so the call reports false. On the "post" map
    // the post door is not marked either.
    state.map->spots.clear();
    EXPECT_FALSE(game::markNearestMailbox());
    onMap("post");
    EXPECT_FALSE(game::markPostDoor());
}

}  // namespace
