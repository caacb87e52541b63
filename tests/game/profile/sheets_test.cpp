// The sheets drawn headless with odd and hostile records: every member of the wrong kind, huge
// counts and ids, missing documents. Nothing may fail, and the emblem grid paints under a drag.
#include "game/friends/friends.h"
#include "interface/kit.h"
#include "profile_fixture.h"

namespace {

using profile_test::parse;
using profile_test::ProfileTest;
namespace profile = game::profile;

void drawFrames(kit::Kit& k, int frames) {
    for (int i = 0; i < frames; ++i) {
        k.sheetFrame(-100, -100, false);
    }
}

TEST_F(ProfileTest, SheetsDrawOddRecordsWithoutFailing) {
    kit::Kit k;
    game::state.screenW = 800;
    game::state.screenH = 600;
    const char* odd = R"({"id":1e300,"name":["x"],"character":7,"relation":"friends","look":"x",
        "layout":"showcase","banner":null,"accent":5,"frame":"club","club":{"emblem":"zz",
        "back":7},"show":"all","since":-1e300,"friendsCount":1e300,"mutual":"2",
        "presence":{"online":"yes"},"ribbons":["r-fish",null,"nope"],"count":-5,
        "pets":[{"species":1},{"name":"Rex"}],"pronouns":"they\u0000them"})";
    for (const char* card : {odd, R"({"character":"ruth","bio":5,"where":"Library"})", "[]"}) {
        game::profile::openId(1);
        game::profile::onProfile(parse(card));
        profile::shownCard() = parse(card);
        drawFrames(k, 2);
    }
    game::profile::onRibbons(parse(R"({"pinsMax":2000000000,"pins":{"a":1},"live":["r-fish",
        "r-fish",5,"r-secret"],"earned":{"r-fish":"x"},"progress":{"r-secret":[1e300,-1]},
        "stats":{"r-fish":{"n":1e300}},"rank":1e300,"count":"x"})"));
    game::profile::openBook();
    drawFrames(k, 2);
    profile::shownCard() = parse(R"({"name":"Bob","all":{"r-fish":true}})");
    profile::openBookPanel(true);
    drawFrames(k, 2);
    profile::detail("r-secret", 1e300);
    drawFrames(k, 1);

    game::profile::onCard(parse(R"({"layouts":7,"banners":[{"id":3,"open":0}],"accents":[{}],
        "frames":null,"show":[1]})"));
    profile::openEditor();
    game::profile::onCard(parse(R"({"banners":[{"id":"x","name":"X","open":false}]})"));
    drawFrames(k, 2);

    game::profile::onClubMine(parse(R"({"club":{"id":"x","people":[{"id":5,"role":"president"},
        {"id":1e300,"role":7}],"myRole":"president","status":"open","ribbons":[1],
        "pins":["r-fish"],"requests":[{"id":2}]},"invites":[{"emblem":"f"}],"declined":5})"));
    game::profile::onClubList(parse(R"({"clubs":[{"joinRule":"open","members":1e300,"cap":-1},7]})"));
    game::profile::onClubPage(parse(R"({"club":{"status":"pending","myRole":"vp"}})"));
    for (int tab : {-1, 1, 7}) {
        game::profile::clubs(tab);
        drawFrames(k, 2);
    }
    game::openSheet("club-page", profile::drawClubPage, {});
    drawFrames(k, 1);

    game::friends::onFriends(parse(R"({"friends":[{"id":"x"},{"name":5,"online":1,
        "district":[1]}],"incoming":{"a":{"id":1e300}},"outgoing":[7]})"));
    game::friends::panel();
    drawFrames(k, 2);
    SUCCEED();
}

// Lists and texts of any size: a card with a 16 MB "bio", 100,000 friends and 100,000 club
// invitations with emblems each draw a frame within the vertex budget.
TEST_F(ProfileTest, HugeListsAndTextsDrawWithinTheVertexBudget) {
    kit::Kit k;
    game::state.screenW = 800;
    game::state.screenH = 600;
    const auto vertices = [&] {
        ImDrawList* dl = k.sheetFrame(-100, -100, false);
        return dl->VtxBuffer.Size;
    };
    const std::string huge(16u << 20, 'w');
    const std::string card = R"({"id":5,"name":")" + huge + R"(","bio":")" + huge +
                             R"(","status":")" + huge + R"(","pronouns":")" + huge + "\"}";
    game::profile::openId(5);
    game::profile::onProfile(json::parse(card));
    profile::shownCard() = json::parse(card);
    for (int i = 0; i < 2; ++i) EXPECT_LT(vertices(), 200000) << "card";

    std::string friends, invites;
    for (int i = 0; i < 100000; ++i) {
        friends += std::string(i ? "," : "") + R"({"id":)" + std::to_string(i + 1) +
                   R"(,"name":"F)" + std::to_string(i) + R"(","online":true})";
        invites += std::string(i ? "," : "") + R"({"id":)" + std::to_string(i + 1) +
                   R"(,"name":"C","motto":"m","emblem":")" + std::string(256, '5') + R"(","back":"round"})";
    }
    game::friends::onFriends(json::parse(R"({"friends":[)" + friends + "]}"));
    game::friends::panel();
    for (int i = 0; i < 2; ++i) EXPECT_LT(vertices(), 200000) << "friends";
    game::profile::clubs(0);
    game::profile::onClubMine(json::parse(R"({"club":null,"invites":[)" + invites + "]}"));
    for (int i = 0; i < 2; ++i) EXPECT_LT(vertices(), 200000) << "invitations";
    game::friends::onFriends(parse("{}"));
}

TEST_F(ProfileTest, DraggingOverTheEmblemGridPaintsItsCells) {
    kit::Kit k;
    game::state.screenW = 800;
    game::state.screenH = 600;
    // The editor on a sheet of its own at a known place: cells are 14 units from (20, 100).
    profile::ClubForm form;
    game::Sheet s;
    s.left = 20;
    s.right = 400;
    s.y = 100;
    s.body = {0, 0, 800, 600};
    for (float x : {30.f, 60.f, 90.f}) {
        ImDrawList* dl = k.frame(x, 110, true);
        game::Sheet copy = s;
        profile::emblemEditor(dl, copy, form);
    }
    k.frame(90, 110, false);
    int painted = 0;
    for (int v : form.pixels) painted += v == 3;
    EXPECT_GE(painted, 3);
    EXPECT_EQ(form.pixels[0], 3);  // column 0 of row 0 under the first press
}

}  // namespace
