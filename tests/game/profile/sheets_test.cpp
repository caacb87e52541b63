// The sheets drawn headless with odd and hostile records: every member of the wrong kind, huge
// counts and ids, missing documents. Nothing may fail; the emblem grid paints under a drag and
// a vertical stroke does not scroll; the card editor keeps what was typed and refuses locked
// chips; the club page's buttons and removing a friend send their messages.
#include <algorithm>
#include <functional>
#include <set>

#include "game/friends/friends.h"
#include "interface/colours.h"
#include "interface/find_text.h"
#include "interface/kit.h"
#include "platform/platform.h"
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
// invitations with emblems each draw a frame within the vertex budget; the card is drawn from
// its record in place.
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
    for (int i = 0; i < 2; ++i) {
        EXPECT_LT(vertices(), 200000) << "card";
        // drawCard reads the stored record itself: a copy a frame would copy 64 MB of text.
        EXPECT_EQ(profile::drawnCard(), &profile::shownCard());
    }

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

// The bounds of every filled rectangle of one colour in the list: the emblem grid's cells.
struct Bounds {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    int vertices = 0;
};
Bounds boundsOf(ImDrawList* dl, ImU32 colour, const Bounds* within = nullptr) {
    Bounds b;
    for (const ImDrawVert& v : dl->VtxBuffer) {
        if (v.col != colour) continue;
        if (within && (v.pos.x < within->x0 - 0.5f || v.pos.x > within->x1 + 0.5f ||
                       v.pos.y < within->y0 - 0.5f || v.pos.y > within->y1 + 0.5f))
            continue;
        b.x0 = std::min(b.x0, v.pos.x);
        b.y0 = std::min(b.y0, v.pos.y);
        b.x1 = std::max(b.x1, v.pos.x);
        b.y1 = std::max(b.y1, v.pos.y);
        ++b.vertices;
    }
    return b;
}

TEST_F(ProfileTest, AVerticalStrokeOnTheStartTabPaintsOneColumnAndDoesNotScroll) {
    kit::Kit k;
    game::state.screenW = 800;
    game::state.screenH = 600;
    game::profile::onClubMine(parse(R"({"club":null,"invites":[]})"));
    game::profile::clubs(2);
    ImDrawList* dl = nullptr;
    for (int i = 0; i < 3; ++i) dl = k.sheetFrame(-100, -100, false);
    // The grid's light checker cells give its place; the sheet must be open on the Start tab.
    const Bounds grid = boundsOf(dl, 0xffd8e9ef);
    ASSERT_GT(grid.vertices, 0);
    const float e = (grid.x1 - grid.x0) / 16;
    ASSERT_GT(e, 4);
    const float x = grid.x0 + 2.5f * e;  // column 2
    float y = grid.y0 + e / 2;
    k.sheetFrame(x, y, true);
    for (int i = 0; i < 30 && y < grid.y0 + 15.5f * e; ++i) {
        y = std::min(y + e / 2, grid.y0 + 15.5f * e);
        dl = k.sheetFrame(x, y, true);
        EXPECT_FLOAT_EQ(boundsOf(dl, 0xffd8e9ef).y0, grid.y0) << "the sheet scrolled at " << y;
    }
    k.sheetFrame(x, y, false);
    dl = k.sheetFrame(-100, -100, false);
    const Bounds painted = boundsOf(dl, profile::paletteColour(3), &grid);
    ASSERT_GT(painted.vertices, 0);
    EXPECT_NEAR(painted.x0, grid.x0 + 2 * e, 0.5f) << "one column";
    EXPECT_NEAR(painted.x1, grid.x0 + 3 * e, 0.5f) << "one column";
    EXPECT_NEAR(painted.y0, grid.y0, 0.5f) << "from the top cell";
    EXPECT_NEAR(painted.y1, grid.y0 + 16 * e, 0.5f) << "to the bottom cell";
    EXPECT_EQ(painted.vertices, 16 * 4) << "the 16 cells of the column";
}

// The card editor tapped by its labels: a locked banner only toasts, a section's check line
// hides it, and a second "card" answer leaves typed text and chosen chips alone; Save writes
// all of it.
TEST_F(ProfileTest, TheEditorKeepsItsChoicesAndTypedTextAndRefusesLockedChips) {
    std::string doc = profile_test::kProfile;
    doc.replace(doc.find(R"("locked":"Locked")"), 17,
                R"("locked":"Locked","save":"Save card","cancel":"Cancel","status":"Status line",)"
                R"("statusHint":"What are you up to?","banner":"Banner")");
    doc.replace(doc.find(R"("name":"Since"})"), 15, R"("name":"Show when I joined"})");
    data::store("profile", doc);
    kit::Kit k;
    game::state.screenW = 800;
    game::state.screenH = 2400;  // the whole editor on screen
    ImGui::GetIO().DisplaySize = ImVec2(800, 2400);
    profile::openEditor();
    const char* answer = R"({"bio":"b","status":"","layout":"classic","banner":"sea",
        "accent":"green","frame":"round","ribbonsAll":"everyone","show":{},
        "layouts":[{"id":"classic","name":"Classic"}],
        "banners":[{"id":"sea","name":"Sea"},{"id":"meadow","name":"Meadow","open":false}]})";
    game::profile::onCard(parse(answer));
    game::profile::onProfile(parse(R"({"id":5,"name":"Ann"})"));
    ImDrawList* dl = nullptr;
    for (int i = 0; i < 3; ++i) dl = k.sheetFrame(-100, -100, false);
    const auto tapLabel = [&](const char* label) {
        const ImVec2 at = kit::labelCentre(dl, label);
        ASSERT_GE(at.x, 0) << label;
        k.sheetFrame(at.x, at.y, true);
        k.sheetFrame(at.x, at.y, false);
        dl = k.sheetFrame(-100, -100, false);
    };

    tapLabel("(locked) Meadow");
    EXPECT_EQ(lastToast(), "Locked");
    tapLabel("Show when I joined");
    // The status field lies under its label: tap it and type.
    const ImVec2 label = kit::textCentre(dl, "Status line", 0, ui::Medium, ui::u(14));
    ASSERT_GE(label.x, 0);
    k.sheetFrame(label.x, label.y + ui::u(40), true);
    k.sheetFrame(label.x, label.y + ui::u(40), false);
    k.sheetFrame(-100, -100, false);  // drawn focused
    ASSERT_TRUE(ui::typing());
    ImGui::GetIO().AddInputCharactersUTF8("typed");
    for (int i = 0; i < 2; ++i) {
        dl = k.frame(-100, -100, false);
        plat::pumpText();  // typed text reaches the field as in the client's frame
        kit::drawSheetLayer(dl);
    }

    // Another answer while the editor is open: it refills nothing.
    game::profile::onCard(parse(R"({"bio":"other","status":"other","banner":"meadow",
        "show":{"since":true},"banners":[{"id":"sea","name":"Sea"},{"id":"meadow","name":"Meadow"}]})"));
    for (int i = 0; i < 2; ++i) dl = k.sheetFrame(-100, -100, false);
    sent.clear();
    tapLabel("Save card");
    ASSERT_FALSE(sent.empty());
    const json::Value saved = parse(sent[0].c_str());
    EXPECT_EQ(saved.get("t").str(), "cardSave");
    EXPECT_EQ(saved.get("bio").str(), "b");
    EXPECT_EQ(saved.get("status").str(), "typed");
    EXPECT_EQ(saved.get("banner").str(), "sea") << "the locked banner was not taken";
    EXPECT_NE(sent[0].find(R"("show":{"since":false})"), std::string::npos) << sent[0];
    EXPECT_FALSE(profile::editorOpen());
}

// Every message a sheet sends when tapped anywhere: the sheet is opened afresh before each tap
// of a grid over the screen, so a tap that closes or replaces it does not hide the rest.
std::set<std::string> tapEverywhere(kit::Kit& k, std::vector<std::string>& sent,
                                    const std::function<void()>& open) {
    std::set<std::string> out;
    for (float y = 6; y < game::state.screenH; y += 12)
        for (float x = 6; x < game::state.screenW; x += 12) {
            open();
            k.sheetFrame(-100, -100, false);
            sent.clear();
            k.sheetFrame(x, y, true);
            k.sheetFrame(x, y, false);
            out.insert(sent.begin(), sent.end());
            game::closeSheet();
        }
    return out;
}

TEST_F(ProfileTest, TheClubPageButtonsSendTheirMessages) {
    kit::Kit k;
    game::state.screenW = 800;
    game::state.screenH = 1400;  // the whole page on screen
    const json::Value mine = parse(R"({"club":{"id":4,"name":"Owls","myRole":"president",
        "status":"open","members":3,"cap":10,"people":[{"id":5,"name":"Ann","role":"president"},
        {"id":6,"name":"Vi","role":"vp"},{"id":7,"name":"Mo","role":"member"}],
        "requests":[{"id":8,"name":"Rea"}]},"invites":[]})");
    const std::set<std::string> got = tapEverywhere(k, sent, [&] {
        game::profile::onClubMine(mine);
        game::profile::clubs(0);
    });
    for (const char* want : {R"({"t":"clubKick","club":4,"user":6})",
                             R"({"t":"clubKick","club":4,"user":7})",
                             R"({"t":"clubRole","club":4,"user":6,"role":"member"})",
                             R"({"t":"clubRole","club":4,"user":7,"role":"vp"})",
                             R"({"t":"clubDecide","club":4,"user":8,"yes":true})",
                             R"({"t":"clubDecide","club":4,"user":8,"yes":false})",
                             R"({"t":"clubLeave"})", R"({"t":"clubDisband","club":4})"})
        EXPECT_TRUE(got.count(want)) << want;
    for (const std::string& m : got)
        EXPECT_EQ(m.find(R"("user":5)"), std::string::npos) << "nothing about oneself: " << m;
}

// Removing a friend asks first: the row's button shows the question with a green "Remove",
// which sends the friend's id; nothing is sent before.
TEST_F(ProfileTest, RemovingAFriendAsksThenSendsTheId) {
    kit::Kit k;
    game::state.screenW = 800;
    game::state.screenH = 600;
    game::state.tourStage = "create";  // no postcard button: the row's only button is Remove
    // Green below every green of the sheet at rest (its add button): the question's "Remove".
    const auto greensBelow = [](ImDrawList* dl, float below) {
        ui::Rect r{1e9f, 1e9f, -1e9f, -1e9f};
        for (const ImDrawVert& v : dl->VtxBuffer)
            if (v.col == ui::green && v.pos.y > below) {
                r.x0 = std::min(r.x0, v.pos.x), r.y0 = std::min(r.y0, v.pos.y);
                r.x1 = std::max(r.x1, v.pos.x), r.y1 = std::max(r.y1, v.pos.y);
            }
        return r;
    };
    bool asked = false;
    for (float y = 6; y < 600 && !asked; y += 12)
        for (float x = 6; x < 800 && !asked; x += 12) {
            game::friends::onFriends(parse(R"({"friends":[{"id":9,"name":"Bo"}]})"));
            game::friends::panel();
            const float rest = greensBelow(k.sheetFrame(-100, -100, false), -1e9f).y1;
            sent.clear();
            k.sheetFrame(x, y, true);
            k.sheetFrame(x, y, false);
            const ui::Rect green = greensBelow(k.sheetFrame(-100, -100, false), rest + 1);
            // A focused field's outline is green too, and much wider than a button.
            if (green.x0 >= green.x1 || green.w() > 200 || !game::isSheetOpen("friends")) continue;
            asked = true;
            EXPECT_TRUE(sent.empty()) << "nothing before the answer: " << sent.size();
            const float gx = green.x1 - 12, gy = (green.y0 + green.y1) / 2;
            // The question takes taps once it has lain still for a moment.
            for (int i = 0; i < 40; ++i) k.sheetFrame(-100, -100, false);
            k.sheetFrame(gx, gy, true);
            k.sheetFrame(gx, gy, false);
            EXPECT_EQ(sent, (std::vector<std::string>{R"({"t":"friendRemove","id":9})"}));
        }
    EXPECT_TRUE(asked) << "a Remove button asks";
    game::state.tourStage = "done";
}

}  // namespace
