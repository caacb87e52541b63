// The Ribbon Book's logic: the index (the later duplicate wins), the count line, chips,
// sections under the filters, pin slots, the unpin index, the pin messages and the toasts.
#include <cmath>

#include "profile_fixture.h"

namespace {

using profile_test::parse;
using profile_test::ProfileTest;
namespace profile = game::profile;

TEST_F(ProfileTest, RibbonIndexKeepsTheLaterDuplicateAndCategoriesTheFirst) {
    ASSERT_NE(profile::findRibbon("r-hall"), nullptr);
    EXPECT_EQ(profile::findRibbon("r-hall")->get("name").str(), "Hall");
    EXPECT_EQ(profile::findRibbon("nope"), nullptr);
    EXPECT_EQ(profile::findCategory("out")->get("name").str(), "Outdoors");
    // knownRibbons keeps, in order, only entries that are strings naming a defined ribbon: the
    // number 3 and the unknown "nope" are dropped.
    EXPECT_EQ(profile::knownRibbons(parse(R"({"ribbons":["r-fish",3,"nope","r-walk"]})")),
              (std::vector<std::string>{"r-fish", "r-walk"}));
    // A new document rebuilds the index.
    data::store("ribbons", R"({"ribbons":[{"id":"only"}]})");
    // After data::store replaces the "ribbons" document, ids from the fixture's document are no
    // longer found, while the new document's single id is.
    EXPECT_EQ(profile::findRibbon("r-fish"), nullptr);
    EXPECT_NE(profile::findRibbon("only"), nullptr);
}

TEST_F(ProfileTest, CountLineReadsCountTotalAndRank) {
    // Builds a JSON array of 40 strings "x0" to "x39", putting a comma before every element but
    // the first, so the total in the line comes from the length of "live".
    std::string forty = "[";
    for (int i = 0; i < 40; ++i) forty += (i ? ",\"x" : "\"x") + std::to_string(i) + "\"";
    forty += "]";
    EXPECT_EQ(profile::bookSummary(parse((R"({"count":12,"rank":3,"live":)" + forty + "}").c_str())),
              "12 of 40 ribbons \u00b7 Rank 3");
    // The count is printed as given even when it exceeds the total (7 of 2), and a rank that is
    // not a number reads "No rank yet".
    EXPECT_EQ(profile::bookSummary(parse(R"({"count":7,"rank":"high","live":[1,2]})")),
              "7 of 2 ribbons \u00b7 No rank yet");
}

TEST_F(ProfileTest, ChipsAndSectionsFollowLiveAndTheFilter) {
    const json::Value r = parse(R"({"live":["r-walk","r-hall","r-fish","r-lost","nope","r-secret"],
        "earned":{"r-fish":1700000000000,"r-hall":null}})");
    // "empty" has no live ribbon; "gone" is no category; the second "out" adds no chip.
    EXPECT_EQ(profile::chipCategories(r), (std::vector<std::string>{"out", "town"}));
    // A reference into r, so it stays valid only while r lives.
    const json::Value& earned = r.get("earned");
    // Chip 0 lists every live ribbon of the category, chip 1 only earned ones and chip 2 only
    // those not yet earned, as the "out" rows show for "r-walk" and "r-fish".
    struct Case {
        const char* category;
        int chip;
        std::vector<std::string> ids;
    } cases[] = {
        {"out", 0, {"r-walk", "r-fish"}},
        {"out", 1, {"r-fish"}},
        {"out", 2, {"r-walk"}},
        {"town", 1, {"r-hall"}},  // earned with a null time still counts
        {"town", 2, {"r-secret"}},
    };
    // Streaming the category and chip names the failing row.
    for (const Case& c : cases)
        EXPECT_EQ(profile::sectionIds(r, c.category, c.chip, earned), c.ids) << c.category << c.chip;
    // All earned: "To earn" draws nothing for the category.
    EXPECT_TRUE(profile::sectionIds(parse(R"({"live":["r-fish"],"earned":{"r-fish":1}})"), "out", 2,
                                    parse(R"({"r-fish":1})"))
                    .empty());
}

TEST_F(ProfileTest, SlotsAndTheUnpinIndex) {
    // The pins mix a string, an empty string, a number and a repeated id, so each rule of slotId
    // and pinnedSlot is exercised.
    const json::Value r = parse(R"({"pinsMax":3,"pins":["r-fish","","r-walk",7,"r-fish"]})");
    EXPECT_EQ(profile::slotId(r, 0), "r-fish");
    EXPECT_EQ(profile::slotId(r, 1), "");
    // Index 3 holds the number 7.
    EXPECT_EQ(profile::slotId(r, 3), "");   // not a string
    EXPECT_EQ(profile::slotId(r, 9), "");   // past the end
    EXPECT_EQ(profile::slotId(r, -1), "");
    EXPECT_EQ(profile::pinnedSlot(r, "r-walk"), 2);
    // pinnedSlot returns the last slot holding the id: 4, not 0.
    EXPECT_EQ(profile::pinnedSlot(r, "r-fish"), 4);  // the later slot
    EXPECT_EQ(profile::pinnedSlot(r, "r-hall"), -1);
    // Both sends land in the fixture's sent list in call order, and slot numbers pass through
    // unchanged.
    profile::sendPin(1, "r-fish");
    profile::sendUnpin(2);
    EXPECT_EQ(sent, (std::vector<std::string>{R"({"t":"pinRibbon","slot":1,"ribbon":"r-fish"})",
                                              R"({"t":"unpinRibbon","slot":2})"}));
}

// The cases pin the rules: 250/1000 gives 0.25; a ratio above 1 clamps to 1 and a negative one to
// 0; NaN gives 0; a zero or negative need acts as a divisor of 1 (5 gives 1, 0.5 gives 0.5);
// 1e300/1e-300 overflows to infinity and still clamps to 1.
TEST_F(ProfileTest, ProgressFillStaysOnItsTrack) {
    struct Case {
        double have, need, share;
    } cases[] = {{250, 1000, 0.25}, {5, 0, 1}, {3, 2, 1}, {-4, 10, 0}, {0.5, -3, 0.5},
                 {std::nan(""), 10, 0}, {1e300, 1e-300, 1}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(profile::progressShare(c.have, c.need), c.share) << c.have << "/" << c.need;
}

TEST_F(ProfileTest, RibbonMessagesToastAndOnlyRibbonsIsStored) {
    game::profile::onRibbonEarned(parse(R"({"ribbon":"r-fish"})"));
    EXPECT_EQ(lastToast(), "New ribbon: Angler. Catch one");
    EXPECT_EQ(game::state.toasts.back().kind, 1);
    game::state.toasts.clear();
    game::profile::onRibbonEarned(parse(R"({"ribbon":"nope"})"));
    game::profile::onClubRibbon(parse(R"({"ribbon":"nope","club":"Owls"})"));
    EXPECT_TRUE(game::state.toasts.empty());
    // A rank that is not a number is shown as 0.
    game::profile::onRibbonRank(parse(R"({"rank":"x","note":"Keep going"})"));
    EXPECT_EQ(lastToast(), "Ribbon rank 0: Keep going");
    game::profile::onClubRibbon(parse(R"({"ribbon":"r-walk","club":"Owls"})"));
    EXPECT_EQ(lastToast(), "Owls: Walker");
    EXPECT_EQ(game::state.toasts.back().kind, 0);
    // None of the messages above store a ribbons record; only onRibbons does.
    EXPECT_EQ(profile::myRibbons().kind, json::KindNull);
    game::profile::openBook();
    EXPECT_TRUE(game::isSheetOpen("ribbons"));
    // Opening the book both opens the "ribbons" sheet and requests the record once.
    EXPECT_EQ(sent, (std::vector<std::string>{R"({"t":"ribbons"})"}));
    game::profile::onRibbons(parse(R"({"count":1})"));
    game::profile::forget();  // sign-out
    EXPECT_EQ(profile::myRibbons().kind, json::KindNull);
}

TEST_F(ProfileTest, DetailOpensOnlyForADefinedRibbon) {
    // An unknown id opens no panel at all, while a defined ribbon opens the "ribbon-detail" sheet.
    profile::detail("nope", 0);
    EXPECT_FALSE(game::panelOpen());
    profile::detail("r-secret", 0);
    EXPECT_TRUE(game::isSheetOpen("ribbon-detail"));
}

}  // namespace
