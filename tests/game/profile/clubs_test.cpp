// Clubs and emblems: the Browse button rule, the role matrix, the one sender, join rule names,
// the emblem text, palette, back masks, the picture, and the editor's pencil, mirror, fill,
// rubber and clear.
#include "profile_fixture.h"

namespace {

using profile_test::parse;
using profile_test::ProfileTest;
namespace profile = game::profile;

// browseButton takes a club and the viewer's own state. An open rule with room gives an enabled
// "Join". "request", and also the unknown "whatever", give "Ask to join". A full club (members 5
// equal to cap 5) or a missing cap disables the button. A club id already in "asked" shows a
// disabled "Asked". Being in a club disables Join. The "invite" rule hides the button and leaves
// the label empty.
TEST_F(ProfileTest, BrowseButtonDependsOnRuleAskedClubAndCap) {
    // noClub has no club and has already asked club 4; inClub belongs to club 1 and has no pending
    // asks.
    const json::Value noClub = parse(R"({"club":null,"asked":[{"id":4}]})");
    const json::Value inClub = parse(R"({"club":{"id":1},"asked":[]})");
    // mine is a reference into the two values above, which outlive the cases array.
    struct Case {
        const char* club;
        const json::Value& mine;
        bool shown;
        const char* label;
        bool enabled;
    } cases[] = {
        {R"({"id":2,"joinRule":"open","members":1,"cap":5})", noClub, true, "Join", true},
        {R"({"id":2,"joinRule":"request","members":1,"cap":5})", noClub, true, "Ask to join", true},
        {R"({"id":2,"joinRule":"whatever","members":5,"cap":5})", noClub, true, "Ask to join", false},
        {R"({"id":4,"joinRule":"open","members":1,"cap":5})", noClub, true, "Asked", false},
        {R"({"id":2,"joinRule":"open","members":1,"cap":5})", inClub, true, "Join", false},
        {R"({"id":2,"joinRule":"open","members":0})", noClub, true, "Join", false},  // no cap
        {R"({"id":2,"joinRule":"invite","members":0,"cap":9})", noClub, false, "", false},
    };
    // Each failed expectation prints the club text, so the failing case can be found.
    for (const Case& c : cases) {
        const profile::BrowseButton b = profile::browseButton(parse(c.club), c.mine);
        EXPECT_EQ(b.shown, c.shown) << c.club;
        EXPECT_EQ(b.label, c.label) << c.club;
        EXPECT_EQ(b.enabled, c.enabled) << c.club;
    }
}

// memberButtons takes the viewer's role, the member's role and whether the member is the viewer. A
// president toggles rank (a VP gets "Make Member", a member gets "Make VP") and can also Remove,
// but gets nothing for himself. A VP can only remove plain members. Members and an empty role get
// no buttons.
TEST_F(ProfileTest, MemberButtonsByRole) {
    using V = std::vector<std::string>;
    struct Case {
        const char* mine;
        const char* theirs;
        bool isMe;
        V buttons;
    } cases[] = {
        {"president", "vp", false, V{"Make Member", "Remove"}},
        {"president", "member", false, V{"Make VP", "Remove"}},
        {"president", "president", true, V{}},
        {"vp", "member", false, V{"Remove"}},
        {"vp", "vp", false, V{}},
        {"vp", "president", false, V{}},
        {"member", "member", false, V{}},
        {"", "member", false, V{}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(profile::memberButtons(c.mine, c.theirs, c.isMe), c.buttons) << c.mine << c.theirs;
}

// sendClub writes one JSON message, which the fixture captures in sent. "t" comes first, then the
// int fields in the given order, then the string fields with a quote escaped as \". "yes" is true
// for 1, false for 0 and left out for -1. Negative ints such as -7 are kept.
TEST_F(ProfileTest, OneSenderWritesIntsStringsAndYes) {
    profile::sendClub("clubDecide", {{"club", 3}, {"user", -7}}, {}, 1);
    profile::sendClub("clubAnswer", {{"club", 3}}, {}, 0);
    profile::sendClub("clubs", {}, {{"q", "Ow\"ls"}}, -1);
    profile::sendClub("clubRole", {{"club", 3}, {"user", 9}}, {{"role", "vp"}}, -1);
    EXPECT_EQ(sent, (std::vector<std::string>{
                        R"({"t":"clubDecide","club":3,"user":-7,"yes":true})",
                        R"({"t":"clubAnswer","club":3,"yes":false})",
                        R"({"t":"clubs","q":"Ow\"ls"})",
                        R"({"t":"clubRole","club":3,"user":9,"role":"vp"})"}));
    // Names come from kClubs joinRules. "open" is listed twice and the first name wins. "nameless"
    // has no name and gives an empty string. An id that is not listed comes back unchanged.
    EXPECT_EQ(profile::joinRuleName("open"), "Anyone");  // the first entry
    EXPECT_EQ(profile::joinRuleName("nameless"), "");
    EXPECT_EQ(profile::joinRuleName("secret"), "secret");
}

// A fresh ClubForm sends joinRule "request" and back "shield". Each of the 256 pixels becomes one
// lowercase hex digit: pixel 0 holding 1 gives '1', pixel 255 holding 15 gives 'f', and the 254 in
// between give '0'.
TEST_F(ProfileTest, StartSendsTheFormWithTheEmblemText) {
    profile::ClubForm f;
    EXPECT_EQ(f.nameField.maxChars, 24);
    EXPECT_EQ(f.mottoField.maxChars, 60);
    f.nameField.text = "Owls";
    f.mottoField.text = "Hoot";
    f.pixels[0] = 1;
    f.pixels[255] = 15;
    profile::sendClubStart(f);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], R"({"t":"clubStart","name":"Owls","motto":"Hoot","joinRule":"request","emblem":"1)" +
                           std::string(254, '0') + R"(f","back":"shield"})");
    // Opening the clubs sheet also asks for the viewer's own clubs with a bare clubMine message.
    game::profile::clubs(5);
    EXPECT_TRUE(game::isSheetOpen("clubs"));
    EXPECT_EQ(sent.back(), R"({"t":"clubMine"})");
}

// In "0a9fF g", the digits 0, a, 9 and f read as 0, 10, 9 and 15. 'F', the space and 'g' read as
// 0, and the rest is padded with zeros up to 256. A 300-character text is cut to 256. emblemHex
// keeps the low four bits, so 17 becomes '1', -1 becomes 'f', and missing pixels become '0'.
TEST_F(ProfileTest, EmblemTextReadsOnlyLowerCaseDigits) {
    const std::vector<int> px = profile::emblemPixels("0a9fF g");
    EXPECT_EQ(px.size(), 256u);
    EXPECT_EQ((std::vector<int>(px.begin(), px.begin() + 8)), (std::vector<int>{0, 10, 9, 15, 0, 0, 0, 0}));
    EXPECT_EQ(profile::emblemHex(profile::emblemPixels(std::string(300, 'b'))), std::string(256, 'b'));
    EXPECT_EQ(profile::emblemHex({17, -1}).substr(0, 3), "1f0");  // the low four bits
}

// Colours are packed with alpha highest and red lowest, so palette entry 1, "#ff0000", becomes
// 0xff0000ff. Both a short text and an index past the palette's end give grey.
TEST_F(ProfileTest, PaletteFallsBackToGrey) {
    EXPECT_EQ(profile::paletteColour(1), 0xff0000ffu);
    EXPECT_EQ(profile::paletteColour(4), 0xff888888u);  // "#abc" is short
    EXPECT_EQ(profile::paletteColour(9), 0xff888888u);  // missing
}

// Columns set in a row of a mask, as "first-last" runs.
std::string runs(const std::vector<uint8_t>& m, int n, int row) {
    std::string out;
    for (int x = 0; x < n; ++x) {
        // Unset cells are skipped, and so are cells whose left neighbour is set, so each run is
        // written once from its first column. For example, a row 1 1 0 1 gives "0-1,3-3".
        if (!m[static_cast<size_t>(row * n + x)] || (x > 0 && m[static_cast<size_t>(row * n + x - 1)])) continue;
        int end = x;
        while (end + 1 < n && m[static_cast<size_t>(row * n + end + 1)]) ++end;
        if (!out.empty()) out += ",";
        out += std::to_string(x) + "-" + std::to_string(end);
    }
    return out;
}

// At size 20, the round back is 7-12 wide in its top and bottom rows and widens to 5-15 in row 1.
// The shield stays full through row 12 and narrows to 8-12 at row 19. The pennant grows from 0-4
// at row 0 to full at row 10. An empty back name is drawn square.
TEST_F(ProfileTest, BackMasksAtTwenty) {
    struct Case {
        const char* back;
        int row;
        const char* cols;
    } cases[] = {
        {"round", 0, "7-12"},   {"round", 1, "5-15"},  {"round", 19, "7-12"},
        {"shield", 0, "0-19"},  {"shield", 12, "0-19"}, {"shield", 19, "8-12"},
        {"pennant", 0, "0-4"},  {"pennant", 10, "0-19"},
        {"square", 0, "0-19"},  {"", 19, "0-19"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(runs(profile::emblemBack(c.back, 20, 0), 20, c.row), c.cols) << c.back << c.row;
    // An inset of 1 clears the outer ring: row 0 is empty and row 1 keeps columns 1-18.
    const std::vector<uint8_t> inset = profile::emblemBack("square", 20, 1);
    EXPECT_EQ(runs(inset, 20, 0), "");
    EXPECT_EQ(runs(inset, 20, 1), "1-18");
}

TEST_F(ProfileTest, EmblemPictureDrawsOutlineBackgroundAndInnerPixels) {
    const profile::EmblemPic& blank = profile::drawEmblem(std::string(256, '0'), "square");
    size_t outline = 0, cream = 0;
    for (const profile::PicRect& r : blank) {
        outline += r.colour == 0xff1f2223u;
        cream += r.colour == 0xffd0edf6u;
    }
    // The outline is 20*20 - 18*18 = 76 cells around an 18 by 18 cream field, and zero pixels add
    // no rectangles, so the total is 400.
    EXPECT_EQ(outline, 76u);
    EXPECT_EQ(cream, 18u * 18u);
    EXPECT_EQ(blank.size(), 400u);
    // Ten digits: only the first ten pixels of the top row, on the square back every one.
    const profile::EmblemPic& ten = profile::drawEmblem("1111111111", "square");
    EXPECT_EQ(ten.size(), 410u);
    // The tenth pixel, (9, 0), lands at (11, 2), so pixels are drawn two cells in from the edge.
    EXPECT_EQ(ten.back().x, 11);
    EXPECT_EQ(ten.back().y, 2);
    // On the round back, pixel (0, 0) sits too near the edge; (8, 8) shows.
    std::string corner(256, '0'), centre(256, '0');
    corner[0] = '1';
    centre[8 * 16 + 8] = '1';
    // base counts the round back with no pixels set; only a pixel inside the round mask adds a
    // rectangle.
    const size_t base = profile::drawEmblem(std::string(256, '0'), "round").size();
    EXPECT_EQ(profile::drawEmblem(corner, "round").size(), base);
    EXPECT_EQ(profile::drawEmblem(centre, "round").size(), base + 1);
}

TEST_F(ProfileTest, EditorToolsPaintMirrorFillAndClear) {
    profile::ClubForm f;
    f.mirror = true;
    // With mirror on, painting column 2 in the default colour 3 also paints column 15 - 2 = 13.
    profile::paintCell(f, 2, 4, true);
    EXPECT_EQ(f.pixels[4 * 16 + 2], 3);
    EXPECT_EQ(f.pixels[4 * 16 + 13], 3);
    profile::paintCell(f, 16, 0, true);  // outside: nothing
    // Fill of the empty region (mirror ignored), only in the frame of the press.
    f.tool = 1;
    f.colour = 5;
    profile::paintCell(f, 0, 0, false);
    EXPECT_EQ(f.pixels[0], 0);
    profile::paintCell(f, 0, 0, true);
    int fives = 0;
    for (int v : f.pixels) fives += v == 5;
    EXPECT_EQ(fives, 254);
    const std::vector<int> before = f.pixels;
    profile::paintCell(f, 1, 1, true);  // already the colour: nothing changes
    EXPECT_EQ(f.pixels, before);
    // A walled-in cell stays when filling outside.
    std::vector<int> px(256, 0);
    // The four sevens wall in (1, 1). Two of them also wall in the corner (0, 0). The fill spreads
    // only along rows and columns, so from (15, 15) it reaches px[3] but not the walled cells.
    for (int c : {1 * 16 + 0, 0 * 16 + 1, 1 * 16 + 2, 2 * 16 + 1}) px[static_cast<size_t>(c)] = 7;
    profile::floodFill(px, 15, 15, 2);
    EXPECT_EQ(px[1 * 16 + 1], 0);
    EXPECT_EQ(px[0], 0);  // the corner is walled in too
    EXPECT_EQ(px[3], 2);
    EXPECT_EQ(px[1 * 16 + 0], 7);
    // Rubber, then a swatch brings the pencil back; Clear keeps everything but the pixels.
    profile::toolChip(f, 2);
    profile::paintCell(f, 3, 3, true);
    EXPECT_EQ(f.pixels[3 * 16 + 3], 0);
    EXPECT_EQ(f.pixels[3 * 16 + 12], 0);  // mirrored
    profile::pickColour(f, 9);
    EXPECT_EQ(f.tool, 0);
    profile::toolChip(f, 3);
    EXPECT_FALSE(f.mirror);
    f.back = "round";
    profile::toolChip(f, 4);
    EXPECT_EQ(f.pixels, std::vector<int>(256, 0));
    EXPECT_EQ(f.back, "round");
    EXPECT_EQ(f.colour, 9);
    EXPECT_EQ(f.tool, 0);
}

// Each handler keeps its own message. shownClub gives the page's club, and clubListing gives the
// whole list message. forget resets all three to null.
TEST_F(ProfileTest, ClubAnswersAreStoredAndForgotten) {
    game::profile::onClubMine(parse(R"({"club":{"id":1}})"));
    game::profile::onClubList(parse(R"({"clubs":[{"id":2}]})"));
    game::profile::onClubPage(parse(R"({"club":{"id":3}})"));
    EXPECT_EQ(profile::shownClub().get("id").asInt(), 3);
    EXPECT_EQ(profile::clubListing().get("clubs").size(), 1u);
    game::profile::forget();
    EXPECT_EQ(profile::myClubs().kind, json::KindNull);
    EXPECT_EQ(profile::clubListing().kind, json::KindNull);
    EXPECT_EQ(profile::shownClub().kind, json::KindNull);
}

}  // namespace
