// The citizen card: which "profile" answers are kept, the actions the relation allows, the
// openers, the editor's fill and "cardSave", the facts line, the texts and the sign-out reset.
#include <cmath>

#include "data/json_write.h"
#include "game/mail/mail.h"
#include "game/profile/profile.h"
#include "profile_fixture.h"
#include "world/loader.h"
#include "world/map.h"
#include "world/person.h"

namespace {

using game::state;
using profile_test::parse;
using profile_test::ProfileTest;
namespace profile = game::profile;

// Id 5 is the player's own id, so an answer about id 5 is kept whatever card is open.
TEST_F(ProfileTest, ProfileAnswersAreKeptForTheOpenKeyTheOwnCardOrTheEditor) {
    struct Case {
        const char* key;   // the open card key ("" none)
        bool editor;
        const char* answer;
        bool kept;
    } cases[] = {
        {"id:7", false, R"({"id":7,"name":"Bob"})", true},
        {"id:7", false, R"({"id":8,"name":"Cy"})", false},       // a late answer of another card
        {"", false, R"({"id":5,"name":"Ann"})", true},           // the own card, any key
        {"id:7", false, R"({"id":5,"name":"Ann"})", true},
        {"npc:ruth", false, R"({"character":"ruth"})", true},
        {"npc:ruth", false, R"({"id":0,"character":"ruth"})", true},  // id 0: by the character
        {"npc:ruth", false, R"({"id":"7","character":"ruth"})", true},  // a text id is no id
        {"id:7", false, R"({"id":7.9})", true},                 // truncated
        {"id:8", true, R"({"id":7})", true},                    // the editor keeps any
        {"npc:", false, R"({})", true},                         // empty character key matches
    };
    // Each case resets the key, the editor flag and the shown card to null first. Whether the card
    // is non-null afterwards then shows only whether this one answer was stored.
    for (const Case& c : cases) {
        profile::cardKey() = c.key;
        profile::editorOpen() = c.editor;
        profile::shownCard() = json::Value();
        game::profile::onProfile(parse(c.answer));
        EXPECT_EQ(profile::shownCard().kind != json::KindNull, c.kept) << c.key << " " << c.answer;
    }
}

// When no card is open, a "missing" answer leaves the shown card as it was.
TEST_F(ProfileTest, MissingEmptiesTheShownCardOnlyWhileACardIsOpen) {
    profile::cardKey() = "";
    profile::shownCard() = parse(R"({"id":7})");
    game::profile::onProfile(parse(R"({"id":7,"missing":true})"));
    EXPECT_EQ(profile::shownCard().get("id").asInt(), 7);
    profile::cardKey() = "id:7";
    // When a card is open, any "missing" answer empties the shown card, even one for id 99 under
    // the key "id:7". The value 1 counts as true here.
    game::profile::onProfile(parse(R"({"id":99,"missing":1})"));
    EXPECT_EQ(profile::shownCard().kind, json::KindNull);
    // The own id with "missing" is stored first, then emptied.
    game::profile::onProfile(parse(R"({"id":5,"missing":true})"));
    EXPECT_EQ(profile::shownCard().kind, json::KindNull);
}

// Each opener writes its key, opens the "card" sheet and sends one "profile" request.
TEST_F(ProfileTest, OpeningACardReplacesTheKeyAndSendsItsRequest) {
    game::profile::openId(7);
    EXPECT_TRUE(game::isSheetOpen("card"));
    EXPECT_EQ(profile::cardKey(), "id:7");
    game::profile::onProfile(parse(R"({"id":7,"name":"Bob"})"));
    game::profile::openNpc("ruth");  // the first card's close step runs before the new key
    EXPECT_EQ(profile::cardKey(), "npc:ruth");
    EXPECT_EQ(profile::shownCard().kind, json::KindNull);
    game::profile::onProfile(parse(R"({"id":7,"name":"Bob"})"));  // late: dropped
    EXPECT_EQ(profile::shownCard().kind, json::KindNull);
    // A negative id is neither refused nor changed. It becomes the key "id:-3" and is sent as it
    // is.
    game::profile::openId(-3);
    EXPECT_EQ(profile::cardKey(), "id:-3");
    // Closing the sheet clears the key, so any answer that arrives later is dropped.
    game::closeSheet();
    EXPECT_EQ(profile::cardKey(), "");
    EXPECT_EQ(sent, (std::vector<std::string>{R"({"t":"profile","id":7})",
                                              R"({"t":"profile","npc":"ruth"})",
                                              R"({"t":"profile","id":-3})"}));
}

// Joins the labels with commas. It adds "(off)" after a disabled action and "*" after an action of
// kind 0.
std::string labels(const std::vector<profile::CardAction>& actions) {
    std::string out;
    for (const profile::CardAction& a : actions) {
        if (!out.empty()) out += ",";
        out += a.label;
        if (!a.enabled) out += "(off)";
        if (a.kind == 0) out += "*";
    }
    return out;
}

TEST_F(ProfileTest, ActionsFollowTheRelationTourPresenceAndStaff) {
    // The first member is the own id, 5, as the own-card cases below show.
    profile::ActionContext all{5, true, true, true, true};
    profile::ActionContext farEarly{5, false, false, false, false};
    profile::ActionContext postOnly{5, false, false, true, false};
    struct Case {
        const char* card;
        profile::ActionContext ctx;
        const char* actions;
    } cases[] = {
        // the own card: two actions whatever the relation
        {R"({"id":5,"relation":"friends"})", all, "Edit card*,Ribbon Book"},
        // a townsperson: none
        {R"({"id":0,"relation":"character","character":"ruth"})", all, ""},
        {R"({"id":7,"relation":"none","count":3})", all,
         "Add friend*,Trade,Wave,Postcard,Gift,Visit,Report,Police,See all"},
        {R"({"id":7,"relation":"asked-you"})", all,
         "Accept*,Trade,Wave,Postcard,Gift,Visit,Report,Police"},
        {R"({"id":7,"relation":"asked"})", farEarly, "Asked(off),Report"},
        // "none" before the tour reached "post": no friend button
        {R"({"id":7,"relation":"none"})", farEarly, "Report"},
        {R"({"id":7,"relation":"friends","count":2,"allHidden":true})", postOnly,
         "\u2713 Friends(off),Postcard,Gift,Unfriend,Report"},
        // away from the map: trade reads tradeFar and is off; no wave
        {R"({"id":7,"relation":"friends","count":0})", profile::ActionContext{5, false, false, true, true},
         "\u2713 Friends(off),Trade (far)(off),Postcard,Gift,Visit,Unfriend,Report"},
        // guised: no trade, postcard, gift or visit
        {R"({"id":7,"relation":"friends","guised":1,"count":1})", all,
         "\u2713 Friends(off),Wave,Unfriend,Report,Police,See all"},
        // an id that is not a number is never the own card
        {R"({"id":"5","relation":"none"})", farEarly, "Report"},
    };
    // The whole list is compared as one string, so the order of the actions matters as much as
    // which ones appear.
    for (const Case& c : cases) EXPECT_EQ(labels(profile::cardActions(parse(c.card), c.ctx)), c.actions) << c.card;
}

// Unfriend goes out as a "friendRemove" message.
TEST_F(ProfileTest, ActionsSendTheirMessagesOrCallTheirFeature) {
    profile::runAction(profile::ActionDo::friendAsk, 7, "Bob");
    profile::runAction(profile::ActionDo::friendAccept, 7, "Bob");
    profile::runAction(profile::ActionDo::unfriend, 7, "Bob");
    EXPECT_EQ(sent, (std::vector<std::string>{R"({"t":"friendAsk","id":7})",
                                              R"({"t":"friendAccept","id":7})",
                                              R"({"t":"friendRemove","id":7})"}));
    // Report opens the "report" sheet, which is closed again before the toast is checked.
    profile::runAction(profile::ActionDo::report, 7, "Bob");
    profile::runAction(profile::ActionDo::police, 7, "Bob");  // not on the map: nothing
    profile::runAction(profile::ActionDo::visit, 7, "Bob");   // not on the map: the toast
    EXPECT_TRUE(game::isSheetOpen("report"));
    game::closeSheet();
    // Bob is not on the map, so the visit only gives this toast naming where to go.
    EXPECT_EQ(lastToast(),
              "Visit Bob's apartment from the stairs at The Garden Apartments, on Main Street.");

    // With Bob in the place: trade asks him, police opens the officer's menu, and a visit from
    // the apartments' stairs asks for his home; each closes the card first.
    auto map = std::make_shared<world::Map>();
    // Setting bob.map to this map puts Bob in the place, which is what trade, police and visit
    // check.
    map->name = "apartments";
    game::state.map = map;
    world::Person bob;
    bob.id = 7;
    bob.name = "Bob";
    bob.map = map.get();
    game::state.people[7] = bob;
    struct Case { profile::ActionDo what; const char* sent; game::PanelKind panel; };
    const Case cases[] = {{profile::ActionDo::trade, R"({"t":"tradeAsk","id":7})", game::panelNone},
                          {profile::ActionDo::police, "", game::panelOfficer},
                          {profile::ActionDo::visit, R"({"t":"visit","to":"Bob"})", game::panelNone}};
    for (const Case& c : cases) {
        // The second clear drops the "profile" request sent by openId, so only the action's own
        // message is left.
        sent.clear();
        profile::openId(7);
        sent.clear();
        profile::runAction(c.what, 7, "Bob");
        // An empty expected text means no message at all should be sent.
        EXPECT_EQ(sent, c.sent[0] ? std::vector<std::string>{c.sent} : std::vector<std::string>{})
            << static_cast<int>(c.what);
        EXPECT_FALSE(game::isSheetOpen("card")) << static_cast<int>(c.what);
        EXPECT_EQ(game::state.panel, c.panel) << static_cast<int>(c.what);
        game::closeSheet();
    }
    // Bob and the map are removed so that no later test finds them.
    game::state.people.erase(7);
    game::state.map.reset();
}

// Postcard and gift close the card and go to the post through the composition: at the post
// office the writer and the wrapper open addressed to the card's citizen; in the street the
// citizen is told where to go; before the tour reached the post nothing happens.
TEST_F(ProfileTest, PostcardAndGiftOpenTheirSheetForTheCardsCitizenAtThePost) {
    // Ann, id 5, is on the map, and the mail sheet offers one postcard, "greetings".
    auto map = std::make_shared<world::Map>();
    game::state.map = map;
    world::Person ann;
    ann.id = 5;
    ann.map = map.get();
    game::state.people[5] = ann;
    game::state.mailSheet = std::make_shared<world::SheetFile>();
    game::state.mailSheet->doc = json::parse(R"({"postcards":{"greetings":{}}})");
    struct Case {
        profile::ActionDo what;
        const char* map;
        const char* stage;
        game::PanelKind panel;
        const char* toast;
    };
    // At the post office with the tour done, the writer or the wrapper opens. In city hall only a
    // toast is shown. At tour stage "greet" nothing happens at all.
    const Case cases[] = {
        {profile::ActionDo::postcard, "post", "done", game::panelPostcard, ""},
        {profile::ActionDo::gift, "post", "done", game::panelGift, ""},
        {profile::ActionDo::postcard, "cityhall", "done", game::panelNone,
         "Post postcards at the Post Office or at any blue mailbox. Follow the arrows to the "
         "nearest one."},
        {profile::ActionDo::gift, "cityhall", "done", game::panelNone,
         "Gifts are wrapped and sent at the Post Office, on Dadavizi Street."},
        {profile::ActionDo::gift, "post", "greet", game::panelNone, ""},
    };
    for (const Case& c : cases) {
        map->name = c.map;
        game::state.tourStage = c.stage;
        game::state.toasts.clear();
        // The composition is reset for each case, so the recipient check sees only what this
        // action wrote.
        game::mail::compose() = {};
        profile::openId(7);
        sent.clear();
        profile::runAction(c.what, 7, "Bob");
        const std::string where = std::string(c.map) + " " + c.stage;
        EXPECT_FALSE(game::isSheetOpen("card")) << where;
        EXPECT_EQ(game::state.panel, c.panel) << where;
        // The recipient is filled in only when a panel actually opened.
        EXPECT_EQ(game::mail::compose().to, c.panel == game::panelNone ? "" : "Bob") << where;
        EXPECT_EQ(lastToast(), c.toast) << where;
        // None of these actions sends a message. They only open panels or show toasts.
        EXPECT_TRUE(sent.empty()) << where;
        game::closeSheet();
    }
    // The tour stage, the mail sheet, Ann and the map are put back so that later tests start from
    // the fixture's state.
    game::state.tourStage = "create";
    game::state.mailSheet.reset();
    game::state.people.erase(5);
    game::state.map.reset();
}

TEST_F(ProfileTest, EditorFillsOnlyFromAnAnswerOfThisOpening) {
    // A "card" answer that arrives before the editor opens must not fill it in.
    game::profile::onCard(parse(R"({"bio":"old","status":"kept"})"));
    profile::openEditor();
    EXPECT_TRUE(profile::editorOpen());
    EXPECT_EQ(profile::editSource().kind, json::KindNull);  // no prefill from the earlier answer
    // Opening the editor sends three requests in this order: "card", then "ribbons", then the
    // player's own profile by id 5.
    EXPECT_EQ(sent, (std::vector<std::string>{R"({"t":"card"})", R"({"t":"ribbons"})",
                                              R"({"t":"profile","id":5})"}));
    game::closeSheet();
    EXPECT_FALSE(profile::editorOpen());

    game::profile::onCard(parse(R"({"bio":"mine"})"));
    game::profile::onProfile(parse(R"({"id":5,"name":"Ann"})"));
    // forget clears the editor's source, the shown card and the key all together.
    game::profile::forget();  // sign-out
    EXPECT_EQ(profile::editSource().kind, json::KindNull);
    EXPECT_EQ(profile::shownCard().kind, json::KindNull);
    EXPECT_EQ(profile::cardKey(), "");
}

TEST_F(ProfileTest, CardSaveWritesEveryMemberInOrder) {
    // Fields are written in a fixed order. The bio's quotes are escaped. A banner that is a number
    // is written as "", and stickers [1, 2] are written as [].
    EXPECT_EQ(profile::cardSaveText("Hi \"there\"", "busy", parse(R"({"pronouns":"she/her",
        "layout":"wide","banner":7,"accent":"rose","frame":"leaf","ribbonsAll":"me",
        "show":{"since":false},"stickers":[1,2]})")),
              R"({"t":"cardSave","bio":"Hi \"there\"","status":"busy","pronouns":"she/her",)"
              R"("layout":"wide","banner":"","accent":"rose","frame":"leaf","ribbonsAll":"me",)"
              R"("show":{"since":false},"stickers":[]})");
    // Every missing string is written as "". A missing "show" is written as null, and stickers are
    // written as [].
    EXPECT_EQ(profile::cardSaveText("", "", parse("{}")),
              R"({"t":"cardSave","bio":"","status":"","pronouns":"","layout":"","banner":"",)"
              R"("accent":"","frame":"","ribbonsAll":"","show":null,"stickers":[]})");
    // Only the last case closes the entry: a missing "open" or the text "no" still counts as open,
    // but 0 does not.
    EXPECT_TRUE(profile::entryOpen(parse(R"({})")));
    EXPECT_TRUE(profile::entryOpen(parse(R"({"open":"no"})")));
    EXPECT_FALSE(profile::entryOpen(parse(R"({"open":0})")));
}

// The parts are joined by two spaces, a middle dot and two spaces. A part is left out when its key
// is absent or hidden by "show".
TEST_F(ProfileTest, FactsLineFollowsShowAndTheOwnCard) {
    struct Case {
        const char* card;
        bool own;
        const char* line;
    } cases[] = {
        {R"({"since":86400000,"friendsCount":3,"mutual":2,"presence":{"online":true}})", false,
         "Since January 2, 1970  \u00b7  3 friends  \u00b7  2 in common  \u00b7  Online"},
        {R"({"since":"x","mutual":2,"presence":{}})", true, "Since January 1, 1970  \u00b7  Offline"},
        {R"({"since":0,"friendsCount":3,"show":{"since":0,"friends":false}})", false, ""},
        {R"({"friendsCount":3,"mutual":0,"show":{"friends":"no"}})", false, "3 friends"},
        {R"({"since":null})", false, "Since January 1, 1970"},
        {R"({"presence":{"online":0}})", false, "Offline"},
    };
    for (const Case& c : cases) EXPECT_EQ(profile::factsLine(parse(c.card), c.own), c.line) << c.card;
}

TEST_F(ProfileTest, DatesAreLocalAndUnconvertibleTimesReadAsTimeZero) {
    // The date depends only on the day, so a time 999 ms later gives the same text.
    EXPECT_EQ(profile::dateText(1709596800000.0), "March 5, 2024");
    EXPECT_EQ(profile::dateText(1709596800999.0), "March 5, 2024");
    // Huge values and NaN cannot be turned into a date, so each reads as time zero.
    EXPECT_EQ(profile::dateText(1e300), "January 1, 1970");
    EXPECT_EQ(profile::dateText(9e21), "January 1, 1970");  // a year the clock cannot convert
    EXPECT_EQ(profile::dateText(std::nan("")), "January 1, 1970");
    EXPECT_EQ(profile::dateText(-86400000.0), "December 31, 1969");
}

// The heading drops the last two whole UTF-8 characters of "aboutMe" and adds "them". "About me"
// loses "me" and becomes "About them", and a text that is too short leaves only "them".
TEST_F(ProfileTest, AboutThemDropsTwoWholeCharacters) {
    struct Case {
        const char* aboutMe;
        const char* heading;
    } cases[] = {
        {"About me", "About them"},
        {"\u00dcber mi\u00e9\u00e9", "\u00dcber mithem"},   // two-byte characters
        {"x", "them"},                                     // never below empty
        {"", "them"},
        {"Mi \U0001F600\U0001F600", "Mi them"},            // four-byte characters
    };
    for (const Case& c : cases) {
        // json::quote escapes the text before it goes into the stored "profile" document.
        data::store("profile", std::string(R"({"text":{"aboutMe":)") + json::quote(c.aboutMe) + "}}");
        EXPECT_EQ(profile::aboutThemHeading(), c.heading) << c.aboutMe;
    }
}

TEST_F(ProfileTest, CharactersAndSectionsOfTheDocument) {
    EXPECT_TRUE(game::profile::hasCharacter("ruth"));
    EXPECT_FALSE(game::profile::hasCharacter("rut"));
    // A "people" list of plain names does not make "ruth" a known character.
    data::store("profile", R"({"people":["ruth"]})");
    EXPECT_FALSE(game::profile::hasCharacter("ruth"));
    // Only false and 0 hide a section. The text "no", 1, null and a missing key all show it.
    const json::Value show = parse(R"({"a":false,"b":0,"c":"no","d":1,"e":null})");
    EXPECT_FALSE(profile::shown(show, "a"));
    EXPECT_FALSE(profile::shown(show, "b"));
    EXPECT_TRUE(profile::shown(show, "c"));
    EXPECT_TRUE(profile::shown(show, "d"));
    EXPECT_TRUE(profile::shown(show, "e"));
    EXPECT_TRUE(profile::shown(show, "missing"));
}

}  // namespace
