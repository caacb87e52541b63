// The mail: reading "mail" and the panel it leaves open, the handlers, tab counts, the letter's
// actions, the name suggestions, the writer's and wrapper's messages, and the bounds on other
// citizens' text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "data/catalogue.h"
#include "data/registry.h"
#include "game/core/pending.h"
#include "game/mail/mail.h"
#include "game/state.h"
#include "game/town/town.h"
#include "game/town/walk.h"
#include "interface/find_text.h"
#include "interface/kit.h"
#include "interface/look_textures.h"
#include "interface/panels.h"
#include "network/base_address.h"
#include "network/net.h"
#include "support/town.h"
#include "world/loader.h"

namespace {

namespace mail = game::mail;
using game::state;

const char* kTexts = R"({"mail":{"sent":"Sent to {to}","giftSent":"Gift sent to {to}",
  "tabs":{"all":"All","friends":"Friends","jobs":"Jobs","city":"City"}}})";

struct MailTest : ::testing::Test {
    std::vector<std::string> sent;
    void SetUp() override {
        data::gameDoc = json::parse(kTexts);
        game::townSentCapture = &sent;
        state.toasts.clear();
        state.panel = game::panelNone;
        state.panelClose = nullptr;
        state.posting = false;
        state.tourStage = "done";
        state.now = 1000;
        mail::model() = mail::Model{};
        game::onMail(json::parse(R"({"letters":[]})"));
        game::closeSheet();
        sent.clear();
    }
    void TearDown() override {
        state.panelClose = nullptr;
        game::closeSheet();
        game::townSentCapture = nullptr;
        mail::model() = mail::Model{};
        data::gameDoc = json::Value();
    }
    void mailOf(const char* letters) {
        game::onMail(json::parse(std::string(R"({"t":"mail","letters":)") + letters + "}"));
    }
    std::string lastToast() const { return state.toasts.empty() ? "" : state.toasts.back().text; }
};

TEST_F(MailTest, ReadsLettersForgivingly) {
    game::onMail(json::parse(R"({"t":"mail","box":512,"unread":2,"open":false,
        "blocked":[{"id":9,"name":"Nox"}],"letters":[
        {"id":1,"kind":"gift","box":"friends","from":{"id":7,"name":"Mara","badge":"",
         "look":{"sex":1}},"wrap":{"paper":"dots"},"read":1,"sent":true},
        {"id":2,"kind":"postcard","read":true,"from":{"id":0,"name":"City"},"sent":"x"},
        {"id":3,"kind":"letter","read":"yes","wrap":null,"coins":"5"}, 7]})"));
    const auto& ls = mail::model().letters;
    ASSERT_EQ(ls.size(), 4u);
    EXPECT_EQ(ls[0].wrap.paper, "dots");
    EXPECT_EQ(ls[0].wrap.colour + ls[0].wrap.ribbon + ls[0].wrap.bow, "redgoldbow");
    EXPECT_TRUE(ls[0].hasLook);
    EXPECT_EQ(ls[0].sent, 1);
    EXPECT_TRUE(ls[0].read) << "read 1";
    EXPECT_TRUE(ls[1].read) << "read true";
    EXPECT_FALSE(ls[1].hasLook);
    EXPECT_EQ(ls[1].sent, 0);
    EXPECT_FALSE(ls[2].read) << "read \"yes\"";
    EXPECT_EQ(ls[2].wrap.paper, "plain");
    EXPECT_EQ(ls[2].coins, 0);
    EXPECT_EQ(ls[3].id, 0) << "a non-object letter is a default letter";
    EXPECT_EQ(state.box, 512);
    EXPECT_EQ(state.unread, 2);
    EXPECT_FALSE(state.mailOpen);
    ASSERT_EQ(mail::model().blocked.size(), 1u);
    EXPECT_EQ(mail::model().blocked[0].name, "Nox");

    game::onMail(json::parse(R"({"letters":[],"box":"7","unread":"3"})"));
    EXPECT_TRUE(mail::model().letters.empty());
    EXPECT_EQ(state.box, 512) << "a box that is not a number is kept";
    EXPECT_EQ(state.unread, 0);
    EXPECT_TRUE(state.mailOpen) << "no open member";
    EXPECT_TRUE(mail::has(json::parse(R"({"look":null})"), "look"));
    EXPECT_FALSE(mail::has(json::parse(R"([1])"), "look"));
}

TEST_F(MailTest, MailOpensTheMailboxUnlessItsSheetsShowWhatStillExists) {
    struct Case {
        game::PanelKind before;
        int32_t openLetter;
        game::PanelKind after;
    };
    const Case cases[] = {
        {game::panelNone, 0, game::panelMailbox},
        {game::panelMailbox, 0, game::panelMailbox},
        {game::panelMailSettings, 0, game::panelMailSettings},
        {game::panelLetter, 4, game::panelLetter},
        {game::panelLetter, 99, game::panelMailbox},
        {game::panelPostcard, 0, game::panelMailbox},
    };
    for (const Case& c : cases) {
        bool closed = false;
        game::closeSheet();
        if (c.before != game::panelNone) game::openPanel(c.before, [&] { closed = true; });
        mail::model().openLetter = c.openLetter;
        mailOf(R"([{"id":4,"kind":"postcard"}])");
        EXPECT_EQ(state.panel, c.after) << c.before << " " << c.openLetter;
        EXPECT_EQ(closed, c.before == game::panelPostcard || (c.before == game::panelLetter &&
                                                              c.openLetter == 99))
            << "a replaced panel runs its close callback";
        state.panelClose = nullptr;
    }
}

TEST_F(MailTest, UnwrappedRevealsOnlyTheShownGift) {
    mailOf(R"([{"id":1,"kind":"gift","from":{"id":5}},{"id":2,"kind":"gift","coins":3}])");
    mail::model().openLetter = 1;
    mail::model().view.unwrapping = true;
    game::mail::onUnwrapped(json::parse(R"({"id":2,"item":"cap-red"})"));
    EXPECT_TRUE(mail::model().letters[1].opened);
    EXPECT_EQ(mail::model().letters[1].coins, 0) << "coins 0 when absent";
    EXPECT_FALSE(mail::model().view.revealing);
    EXPECT_TRUE(mail::model().view.unwrapping);
    game::mail::onUnwrapped(json::parse(R"({"id":1,"coins":40,"swapped":"tee-red"})"));
    EXPECT_TRUE(mail::model().view.revealing);
    EXPECT_FALSE(mail::model().view.unwrapping);
    EXPECT_EQ(mail::model().view.revealAt, 1450);
    EXPECT_EQ(mail::model().letters[0].swapped, "tee-red");
    EXPECT_TRUE(mail::model().letters[0].read);
}

TEST_F(MailTest, TabCountsDotsAndReadingOnce) {
    mailOf(R"([{"id":1,"kind":"postcard","box":"friends"},{"id":2,"kind":"gift","box":"friends"},
               {"id":3,"kind":"postcard","box":"friends","read":true},{"id":4,"box":""}])");
    const auto& counts = mail::tabCounts();
    EXPECT_EQ(counts[0].count, 4);
    EXPECT_EQ(counts[1].count, 3);
    EXPECT_EQ(counts[1].unread, 2);
    EXPECT_EQ(counts[2].count, 0);
    EXPECT_EQ(mail::tabLabel(1), "Friends 3");
    EXPECT_EQ(mail::tabLabel(2), "Jobs");
    EXPECT_FALSE(mail::inTab(mail::model().letters[3], "friends")) << "an empty box: only under all";

    mail::openRow(mail::model().letters[0]);
    mail::openRow(mail::model().letters[0]);
    EXPECT_EQ(sent, (std::vector<std::string>{R"({"t":"read","id":1})"})) << "read once";
    EXPECT_EQ(counts[1].unread, 1);
    EXPECT_EQ(state.panel, game::panelLetter);
    EXPECT_EQ(mail::model().view.turnAt, 1650);
    mail::openRow(mail::model().letters[1]);
    EXPECT_EQ(sent.size(), 1u) << "a gift is never marked read by opening it";
    EXPECT_FALSE(mail::model().letters[1].read);
}

TEST_F(MailTest, ActionsConfirmationsAndCaptionsByKindSenderAndState) {
    struct Case {
        const char* letter;
        const char* actions;
        const char* confirm;
        const char* caption;
    };
    const Case cases[] = {
        {R"({"kind":"postcard","from":{"id":0}})", "3 Throw away", "Throw this away?", "Postcard"},
        {R"({"kind":"postcard","from":{"id":4,"name":"Mara"}})", "1 Write back|3 Throw away",
         "Throw this away?", "Postcard"},
        {R"({"kind":"gift","from":{"id":4,"name":"Mara"}})", "2 Unwrap it|3 Send it back",
         "Send this gift back to Mara without opening it?", "A gift!"},
        {R"({"kind":"gift","returned":true,"from":{"id":4}})", "2 Unwrap it|3 Throw away",
         "Throw this gift away without opening it? It will be gone for good.", "Returned gift"},
        {R"({"kind":"gift","opened":true,"returned":true,"from":{"id":4}})", "3 Throw away",
         "Throw this away?", "Returned gift"},
        {R"({"kind":"gift","opened":true,"from":{"id":4}})", "3 Throw away", "Throw this away?",
         "Gift, opened"},
        {R"({"kind":"notice"})", "3 Throw away", "Throw this away?", "Letter"},
    };
    for (const Case& c : cases) {
        const mail::Letter l = mail::readLetter(json::parse(c.letter));
        std::string acts;
        for (const mail::Action& a : mail::actions(l, false))
            acts += (acts.empty() ? "" : "|") + std::to_string(a.code) + " " + a.label;
        EXPECT_EQ(acts, c.actions) << c.letter;
        EXPECT_EQ(mail::confirmText(l), c.confirm) << c.letter;
        EXPECT_EQ(mail::caption(l), c.caption) << c.letter;
    }
    const mail::Letter gift = mail::readLetter(json::parse(R"({"kind":"gift"})"));
    EXPECT_EQ(mail::actions(gift, true)[0].label, "Unwrapping…");
    // The sender's name goes into the confirmation as every drawn mail text does: valid and cut.
    mail::Letter odd = mail::readLetter(json::parse(R"({"kind":"gift","from":{"id":4,"name":"M"}})"));
    odd.fromName = std::string(50000, '\xFF');
    const std::string confirm = mail::confirmText(odd);
    EXPECT_NE(confirm.find("\xEF\xBF\xBD"), std::string::npos);
    EXPECT_LT(confirm.size(), 4096u);
    mail::sendId("block", 12);
    mail::sendReport(12, "Scam or spam");
    mail::sendPrefs(false);
    EXPECT_EQ(sent, (std::vector<std::string>{R"({"t":"block","id":12})",
                                              R"({"t":"mailReport","id":12,"reason":"Scam or spam"})",
                                              R"({"t":"mailPrefs","open":false})"}));
}

TEST_F(MailTest, DiscardedSentAndTheTourCardOnlyOnConfirmation) {
    mailOf(R"([{"id":1,"kind":"gift"},{"id":2,"kind":"postcard"},{"id":1,"kind":"gift"}])");
    state.panel = game::panelLetter;
    game::mail::onDiscarded(json::parse(R"({"id":1,"returned":true})"));
    ASSERT_EQ(mail::model().letters.size(), 1u);
    EXPECT_EQ(mail::model().letters[0].id, 2);
    EXPECT_EQ(lastToast(), "Sent back to whoever sent it.");
    EXPECT_EQ(state.panel, game::panelMailbox);

    // The tour's card: posting it alone does not count; "sent" does.
    state.mailSheet = std::make_shared<world::SheetFile>();
    state.mailSheet->doc = json::parse(R"({"postcards":{"greetings":{},"thanks":{}}})");
    state.tourStage = "post";
    state.goalCells = {{1, 1}};
    game::writeCard("Ambassador Didev", true, "Thank you, Didev!", "thanks", "peach");
    EXPECT_EQ(state.panel, game::panelPostcard);
    mail::postCard();
    EXPECT_TRUE(state.posting);
    EXPECT_EQ(sent.back(), R"({"t":"send","to":"Ambassador Didev","card":"thanks","stamp":"peach","text":"Thank you, Didev!"})");
    mail::postCard();
    EXPECT_EQ(sent.size(), 1u) << "one post until an answer";
    EXPECT_FALSE(state.goalCells.empty()) << "not taken as posted before the server confirms";
    game::mail::onSent(json::parse(R"({"to":"Ambassador Didev","kind":"postcard"})"));
    EXPECT_FALSE(state.posting);
    EXPECT_EQ(state.panel, game::panelNone);
    EXPECT_TRUE(state.goalCells.empty());
    EXPECT_EQ(lastToast(), "Sent to Ambassador Didev");
    game::mail::onSent(json::parse(R"({"to":"Mara","kind":"gift"})"));
    EXPECT_EQ(lastToast(), "Gift sent to Mara");

    // A post belongs to the session: entering a place keeps it waiting; signing out drops it.
    game::writeCard("Mara", false, "hi", "", "");
    mail::postCard();
    mail::forget();
    EXPECT_TRUE(state.posting);
    state.mailSheet.reset();
    mail::signOut();
    EXPECT_FALSE(state.posting);
    EXPECT_TRUE(mail::model().letters.empty()) << "the next citizen sees none of these letters";
    EXPECT_EQ(mail::tabCounts()[0].count, 0);
}

TEST_F(MailTest, GuideGiftIsTheLastGiftFromTheGuide) {
    EXPECT_EQ(mail::guideGift(), std::nullopt);
    mailOf(R"([{"kind":"gift","from":{"badge":"didev"},"opened":true},
               {"kind":"gift","from":{"badge":"didev"}},{"kind":"gift","from":{"badge":"x"},"opened":true}])");
    EXPECT_EQ(mail::guideGift(), std::optional<bool>(false));
}

TEST_F(MailTest, NameSuggestionsAskOncePerTextAfterAPause) {
    mail::NamePicker p;
    std::vector<std::string> friends;
    for (int i = 0; i < 14; ++i) friends.push_back("Ma" + std::to_string(i));
    friends.push_back("Mara");
    EXPECT_EQ(mail::suggest(p, "", 0, friends).friends.size(), 12u) << "at most 12 friends";
    mail::suggest(p, "m", 0, friends);
    mail::suggest(p, "m", 500, friends);
    EXPECT_TRUE(sent.empty()) << "one byte asks nothing";
    mail::suggest(p, "Ma", 600, friends);
    mail::suggest(p, "Ma", 800, friends);
    EXPECT_TRUE(sent.empty()) << "not before 200 ms";
    mail::suggest(p, "Ma", 801, friends);
    mail::suggest(p, "Ma", 2000, friends);
    EXPECT_EQ(sent, (std::vector<std::string>{R"({"t":"names","q":"ma"})"}));

    game::mail::onNames(json::parse(R"({"q":"ma","names":["Mara","Max","Max","ma"]})"));
    mail::Suggestions s = mail::suggest(p, "Ma", 2100, {"Mara"});
    EXPECT_EQ(s.friends, (std::vector<std::string>{"Mara"}));
    EXPECT_EQ(s.citizens, (std::vector<std::string>{"Max"})) << "no friend, duplicate or the text";
    s = mail::suggest(p, "Mar", 2200, {"Mara"});
    EXPECT_TRUE(s.citizens.empty()) << "an answer for an older text stays hidden";
}

TEST_F(MailTest, WriterAndWrapperMessages) {
    struct Coins {
        const char* typed;
        int32_t inHand, inside;
    };
    const Coins coins[] = {{"5000", 3000, 1000}, {"12ab", 3000, 12}, {"ab", 50, 0},
                           {"40", 25, 25},      {"-5", 100, 0},     {"0", 100, 0}};
    for (const Coins& c : coins)
        EXPECT_EQ(mail::coinsInside(c.typed, c.inHand), c.inside) << c.typed;
    EXPECT_EQ(mail::contentsText("Red cap", 5), "Red cap and 5 coins");
    EXPECT_EQ(mail::contentsText("", 1), "1 coins");
    EXPECT_EQ(mail::contentsText("Red cap", 0), "Red cap");
    mail::Wrap w;
    w.paper = "dots";
    EXPECT_EQ(mail::giftMessage("Mara", 1000, w, "hi", "cap-red"),
              R"({"t":"gift","to":"Mara","coins":1000,"wrap":{"paper":"dots","colour":"red","ribbon":"gold","bow":"bow"},"text":"hi","item":"cap-red"})");
    EXPECT_EQ(mail::giftMessage("Mara", 3, w, "", ""),
              R"({"t":"gift","to":"Mara","coins":3,"wrap":{"paper":"dots","colour":"red","ribbon":"gold","bow":"bow"},"text":""})");
    // The counter counts the message's bytes: 10 characters, one of them two bytes, read 11.
    std::string accents;
    for (int i = 0; i < 200; ++i) accents += "\xC3\xA9";
    struct Count {
        std::string text;
        const char* shown;
    } counts[] = {{"", "0/200"}, {"Caf\xC3\xA9 latte", "11/200"}, {"\xF0\x9F\x98\x80", "4/200"},
                  {accents, "400/200"}};
    for (const Count& c : counts) EXPECT_EQ(mail::counterText(c.text), c.shown) << c.text;
    // A new gift is wrapped in stripes; a received one without a wrapping reads plain.
    EXPECT_EQ(mail::Compose{}.wrap.paper, "stripes");
    EXPECT_EQ(mail::readLetter(json::parse(R"({"kind":"gift"})")).wrap.paper, "plain");
}

TEST_F(MailTest, DrawingBoundsOutsideTextAndSizes) {
    EXPECT_EQ(mail::drawable("ok %s%n##"), "ok %s%n##");
    EXPECT_EQ(mail::drawable("a\xFF" "b\xC3"), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
    EXPECT_EQ(mail::drawable("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD") << "a surrogate";
    std::string big(3999, 'x');
    big += "\xC3\xA9zzzz";
    const std::string shown = mail::drawable(big);
    EXPECT_EQ(shown, std::string(3999, 'x') + "…") << "cut on a character boundary";
    EXPECT_EQ(mail::drawable(std::string(50000, 'y')).size(), 4000u + 3u);

    EXPECT_EQ(mail::dateText(1e300), "");
    EXPECT_EQ(mail::dateText(-1e15), "");
    EXPECT_EQ(mail::dateText(std::nan("")), "");
    EXPECT_NE(mail::dateText(1.7e12), "");

    EXPECT_EQ(mail::hexColour("#ff8000"), 0xff0080ffu);
    EXPECT_EQ(mail::hexColour("ff8000"), 0xff0080ffu);
    EXPECT_EQ(mail::hexColour("#ff80"), 0xff000000u);
    EXPECT_EQ(mail::hexColour("#gg8000"), 0xff000000u);
    EXPECT_EQ(mail::giftGap(0), 0);
    EXPECT_EQ(mail::giftGap(30), 8);
    EXPECT_EQ(mail::giftGap(12), 4);
    EXPECT_TRUE(mail::cardBackLayout(329).narrow);
    EXPECT_EQ(mail::cardBackLayout(329).stampW, 36);
    EXPECT_EQ(mail::cardBackLayout(329).textUnits, 13);
    EXPECT_FALSE(mail::cardBackLayout(330).narrow);
    EXPECT_EQ(mail::cardBackLayout(330).stampH, 60);
    EXPECT_EQ(mail::giftSize(2).w, 0) << "no sheet: no size";
    state.mailSheet = std::make_shared<world::SheetFile>();
    state.mailSheet->doc = json::parse(R"({"gift":{"size":[1e12,-5]}})");
    EXPECT_EQ(mail::giftSize(1).w, 256);
    EXPECT_EQ(mail::giftSize(1).h, 0);
    state.mailSheet.reset();
}

}  // namespace

namespace {

const char* kSheetDoc = R"({"postcards":{"greetings":{"src":[0,0,48,32]},"thanks":{"src":[48,0,48,32]},
  "welcome":{"src":[96,0,48,32]}},"stamps":{"peach":{"src":[0,40,12,15]}},
  "gift":{"size":[24,24],"body":{"plain":{},"dots":{}},"ribbonLid":{"gold":{"bow":[0,0,1,1]}}},
  "colours":[{"id":"red","hex":"#dc3c3c"},{"id":"gold","hex":"#f0c828"}],
  "papers":[{"id":"plain","name":"Plain"},{"id":"dots","name":"Polka dots"},{"name":"no id"}],
  "bows":[{"id":"bow","name":"Classic bow"}]})";

TEST_F(MailTest, TheWriterKeepsKnownCardsTurnsUnknownOnesToGreetingsAndOffersWelcomeOnlyAsIs) {
    game::writeCard("Bob", false, "", "thanks", "mint");
    EXPECT_EQ(lastToast(), "One moment…") << "no sheet yet";
    EXPECT_NE(state.panel, game::panelPostcard);
    state.mailSheet = std::make_shared<world::SheetFile>();
    state.mailSheet->doc = json::parse(kSheetDoc);
    struct Case { const char* card; const char* kept; };
    const Case cases[] = {{"thanks", "thanks"}, {"nope", "greetings"}, {"", "greetings"},
                          {"welcome", "welcome"}};
    for (const Case& c : cases) {
        mail::compose().showBack = false;
        game::writeCard("Bob", false, "", c.card, "mint");
        EXPECT_EQ(mail::compose().card, c.kept) << c.card;
        EXPECT_EQ(mail::compose().stamp, "mint") << "the stamp is taken as given";
        EXPECT_TRUE(mail::compose().showBack) << "the back shows first";
        EXPECT_EQ(state.panel, game::panelPostcard);
        game::closeSheet();
    }
    EXPECT_EQ(mail::writerCards("greetings"), (std::vector<std::string>{"greetings", "thanks"}));
    EXPECT_EQ(mail::writerCards("welcome"),
              (std::vector<std::string>{"greetings", "thanks", "welcome"}));
    state.mailSheet.reset();
}

TEST_F(MailTest, TheWrapperNamesPapersAndBowsFromTheListAndFallsBackToTheArtsKeys) {
    state.mailSheet = std::make_shared<world::SheetFile>();
    state.mailSheet->doc = json::parse(kSheetDoc);
    const json::Value& gift = mail::sheetEntry("gift");
    const auto names = [](const std::vector<mail::WrapChoice>& list) {
        std::string out;
        for (const mail::WrapChoice& c : list) out += c.id + "=" + c.name + ";";
        return out;
    };
    EXPECT_EQ(names(mail::wrapChoices("papers", gift.get("body"))), "plain=Plain;dots=Polka dots;");
    EXPECT_EQ(names(mail::wrapChoices("bows", gift.get("ribbonLid").get("gold"))), "bow=Classic bow;");
    state.mailSheet->doc = json::parse(R"({"gift":{"body":{"plain":{},"dots":{}}}})");
    EXPECT_EQ(names(mail::wrapChoices("papers", mail::sheetEntry("gift").get("body"))),
              "plain=plain;dots=dots;");
    state.mailSheet.reset();
}

// A screen 800 by 900, all of it the GUI library's display, so a whole sheet is drawn.
void tallScreen() {
    state.screenW = 800;
    state.screenH = 900;
    ImGui::GetIO().DisplaySize = ImVec2(800, 900);
}

// One headless frame with a built-in mail panel drawn on the sheets' layer.
ImDrawList* panelFrame(kit::Kit& k, float x, float y, bool down, void (*draw)(ImDrawList*, float)) {
    ImDrawList* dl = k.frame(x, y, down);
    ui::splitLayers(dl);
    ui::layer(dl, 2);
    draw(dl, 1.0f / 60);
    ui::layer(dl, 0);
    ui::mergeLayers(dl);
    return dl;
}

// The bounds of the vertices of one colour: a filled shape found in the frame.
ui::Rect boundsOf(ImDrawList* dl, ImU32 colour) {
    ui::Rect r{1e9f, 1e9f, -1e9f, -1e9f};
    for (const ImDrawVert& v : dl->VtxBuffer)
        if (v.col == colour) {
            r.x0 = std::min(r.x0, v.pos.x), r.y0 = std::min(r.y0, v.pos.y);
            r.x1 = std::max(r.x1, v.pos.x), r.y1 = std::max(r.y1, v.pos.y);
        }
    return r;
}

// Headless frames of the writer: the back of the card is drawn (its cream fill) and a tap on it
// turns it over to the picture; the wrapper draws over the same sheet without failing.
TEST_F(MailTest, TheWritersBackTurnsOverWhenTapped) {
    kit::Kit k;
    state.screenW = 800;
    state.screenH = 600;
    state.name = "Ann";
    state.mailSheet = std::make_shared<world::SheetFile>();
    state.mailSheet->doc = json::parse(kSheetDoc);
    game::writeCard("Bob", false, "", "greetings", "peach");
    ImDrawList* dl = nullptr;
    for (int i = 0; i < 3; ++i) dl = panelFrame(k, -100, -100, false, mail::drawWrite);
    const ui::Rect back = boundsOf(dl, 0xffecf7fbu);
    ASSERT_LT(back.x0, back.x1) << "the back of the card is drawn";
    EXPECT_NEAR(back.w() * 2 / 3, back.h(), 2) << "2C/3 high";
    panelFrame(k, (back.x0 + back.x1) / 2, (back.y0 + back.y1) / 2, true, mail::drawWrite);
    panelFrame(k, (back.x0 + back.x1) / 2, (back.y0 + back.y1) / 2, false, mail::drawWrite);
    EXPECT_FALSE(mail::compose().showBack);
    game::closeSheet();

    game::wrapGift("B");
    for (int i = 0; i < 3; ++i) panelFrame(k, -100, -100, false, mail::drawWrap);
    EXPECT_EQ(state.panel, game::panelGift);
    game::closeSheet();
    state.mailSheet.reset();
}

// "Wear it" under an unwrapped top: the outfit with the top goes to the server and a toast says
// so.
TEST_F(MailTest, WearItSendsTheOutfitAndSaysSo) {
    kit::Kit k;
    tallScreen();
    data::loadLooks(R"({"items":[{"id":"tee-blue","slot":"top","name":"Blue tee",
        "price":{"coins":5}}]})", "null");
    mailOf(R"([{"id":9,"kind":"gift","from":{"id":7,"name":"Mara"},"opened":true,
        "item":"tee-blue","read":true}])");
    mail::model().openLetter = 9;
    mail::model().view = mail::LetterView{};
    game::openPanel(game::panelLetter, nullptr);
    ImDrawList* dl = nullptr;
    for (int i = 0; i < 3; ++i) dl = panelFrame(k, -100, -100, false, mail::drawLetter);
    const ui::Rect box = boundsOf(dl, 0xffecf7e5u);  // the try-on box
    ASSERT_LT(box.x0, box.x1);
    EXPECT_NEAR(box.w(), 104, 2);
    sent.clear();
    const float x = box.x1 + 24, y = box.y0 + 118;  // on "Wear it"
    panelFrame(k, x, y, true, mail::drawLetter);
    panelFrame(k, x, y, false, mail::drawLetter);
    ASSERT_EQ(sent.size(), 1u);
    const json::Value wear = json::parse(sent[0]);
    EXPECT_EQ(wear.get("t").str(), "wear");
    EXPECT_EQ(wear.get("outfit").get("top").str(), "tee-blue");
    EXPECT_EQ(lastToast(), "Wearing your Blue tee.");
    EXPECT_EQ(state.toasts.back().until - state.toasts.back().start, 3200);
    game::closeSheet();
    data::loadLooks(R"({"items":[]})", "null");
}

// The pictures of one texture drawn in a frame: each quad's rectangle on screen and its top
// left corner in the picture's pixels.
struct Quad {
    ui::Rect r;
    float u = 0, v = 0;
};
std::vector<Quad> quadsOf(ImDrawList* dl, const plat::Tex& tex) {
    std::vector<Quad> out;
    for (const ImDrawCmd& cmd : dl->CmdBuffer) {
        if (cmd.UserCallback || cmd.TexRef._TexData || cmd.TexRef._TexID != tex.id) continue;
        for (unsigned i = cmd.IdxOffset; i + 6 <= cmd.IdxOffset + cmd.ElemCount; i += 6) {
            const ImDrawVert& a = dl->VtxBuffer[static_cast<int>(cmd.VtxOffset + dl->IdxBuffer[static_cast<int>(i)])];
            const ImDrawVert& c = dl->VtxBuffer[static_cast<int>(cmd.VtxOffset + dl->IdxBuffer[static_cast<int>(i + 2)])];
            out.push_back({{a.pos.x, a.pos.y, c.pos.x, c.pos.y}, std::round(a.uv.x * static_cast<float>(tex.w)),
                           std::round(a.uv.y * static_cast<float>(tex.h))});
        }
    }
    return out;
}

// A mail sheet with a picture: the postcards lie along its top row (greetings at x 0, thanks at
// 48, welcome at 96).
void sheetWithPicture() {
    state.mailSheet = std::make_shared<world::SheetFile>();
    state.mailSheet->doc = json::parse(kSheetDoc);
    state.mailSheet->image = plat::Tex{static_cast<ImTextureID>(999), 160, 120};
}
void dropSheet() {
    if (state.mailSheet) state.mailSheet->image = plat::Tex{};  // never uploaded: nothing to free
    state.mailSheet.reset();
}

// The writer's drawn picture tiles: "welcome" is neither drawn nor picked by tapping every
// tile, unless the card already is "welcome".
TEST_F(MailTest, TheDrawnWriterOffersWelcomeOnlyWhenItIsTheCard) {
    kit::Kit k;
    tallScreen();
    sheetWithPicture();
    struct Case {
        const char* card;
        std::vector<float> drawn;  // the pictures' left edges in the sheet
        std::vector<std::string> picked;
    } cases[] = {{"greetings", {0, 48}, {"thanks", "greetings"}},
                 {"thanks", {0, 48}, {"thanks", "greetings"}},
                 {"welcome", {0, 48, 96}, {"welcome", "thanks", "greetings"}}};
    for (const Case& c : cases) {
        game::writeCard("Bob", false, "", c.card, "peach");
        ImDrawList* dl = nullptr;
        for (int i = 0; i < 30; ++i) dl = panelFrame(k, -100, -100, false, mail::drawWrite);
        std::vector<Quad> tiles;
        for (const Quad& q : quadsOf(dl, state.mailSheet->image))
            if (q.v == 0) tiles.push_back(q);  // the postcards' row, not the stamps
        std::vector<float> drawn;
        for (const Quad& q : tiles) drawn.push_back(q.u);
        EXPECT_EQ(drawn, c.drawn) << c.card;
        // Every tile tapped, the last first: once another card is picked, "welcome" goes.
        std::vector<std::string> picked;
        for (auto q = tiles.rbegin(); q != tiles.rend(); ++q) {
            const float x = (q->r.x0 + q->r.x1) / 2, y = (q->r.y0 + q->r.y1) / 2;
            panelFrame(k, x, y, true, mail::drawWrite);
            panelFrame(k, x, y, false, mail::drawWrite);
            picked.push_back(mail::compose().card);
        }
        EXPECT_EQ(picked, c.picked) << c.card;
        dl = panelFrame(k, -100, -100, false, mail::drawWrite);
        for (const Quad& q : quadsOf(dl, state.mailSheet->image))
            EXPECT_FALSE(q.v == 0 && q.u == 96) << c.card << ": welcome is gone once left";
        game::closeSheet();
    }
    dropSheet();
}

// The writer's and the wrapper's "Post it", with what it takes to show it: a card with a
// recipient and a message; a gift with an item inside and its question asked (posting closes
// the question, so each tap asks it again). A one-letter name asks for no suggestions, so the
// channel's queue holds nothing but posts.
struct Poster {
    const char* what;
    void (*open)();
    void (*draw)(ImDrawList*, float);
    bool question;
    const char* type;  // the message posted
    const char* kind;  // "sent"'s kind for it
};
const Poster kPosters[] = {
    {"card", [] { game::writeCard("B", false, "Hello", "greetings", "peach"); }, mail::drawWrite,
     false, "send", "postcard"},
    {"gift",
     [] {
         game::wrapGift("B");
         mail::compose().item = "tee-blue";
     },
     mail::drawWrap, true, "gift", "gift"},
};

// Taps "Post it" on the open writer or wrapper; false when it is not drawn.
bool tapPostIt(kit::Kit& k, const Poster& p) {
    if (p.question) mail::compose().confirming = true;
    ImDrawList* dl = nullptr;
    // The gift's question takes taps once it has lain still for a moment.
    for (int i = 0; i < 60; ++i) dl = panelFrame(k, -100, -100, false, p.draw);
    const ImVec2 at = kit::labelCentre(dl, "Post it");
    if (at.x < 0) return false;
    panelFrame(k, at.x, at.y, true, p.draw);
    panelFrame(k, at.x, at.y, false, p.draw);
    return true;
}

struct PostItTest : MailTest {
    void SetUp() override {
        MailTest::SetUp();
        game::townSentCapture = nullptr;  // through the real channel's queue
        mail::compose() = mail::Compose{};
        sheetWithPicture();
        data::loadLooks(R"({"items":[{"id":"tee-blue","slot":"top","name":"Blue tee",
            "price":{"coins":5}}]})", "null");
    }
    void TearDown() override {
        data::loadLooks(R"({"items":[]})", "null");
        dropSheet();
        MailTest::TearDown();
    }
};

// With no session, a post waits in the channel's queue: "Post it" stays off however long. A stop
// drops it unsent, so the channel refuses it, and "Post it" comes back at once and posts again.
// Closed while that post is queued, the sheet reopens still posting.
TEST_F(PostItTest, ComesBackAtOnceWhenTheChannelRefusesThePost) {
    kit::Kit k;
    tallScreen();
    for (const Poster& p : kPosters) {
        SCOPED_TRACE(p.what);
        net::rtStop();
        p.open();
        ASSERT_TRUE(tapPostIt(k, p));
        EXPECT_TRUE(state.posting);
        EXPECT_EQ(net::rtUnsent(), 1u);
        panelFrame(k, -100, -100, false, p.draw);
        state.now += 600000;
        ASSERT_TRUE(tapPostIt(k, p));
        EXPECT_TRUE(state.posting) << "still queued: posting stays off";
        EXPECT_EQ(net::rtUnsent(), 1u) << "no second post";

        net::rtStop();
        panelFrame(k, -100, -100, false, p.draw);
        EXPECT_FALSE(state.posting) << "refused: Post it is back in the next frame";
        ASSERT_TRUE(tapPostIt(k, p));
        EXPECT_EQ(net::rtUnsent(), 1u) << "posted again";
        game::closeSheet();
        EXPECT_TRUE(state.posting) << "closed while still queued: its answer is to come";
        p.open();
        ASSERT_TRUE(tapPostIt(k, p));
        EXPECT_EQ(net::rtUnsent(), 1u) << "reopened: nothing posted";
        EXPECT_TRUE(state.posting) << "reopened, it shows the post on its way";
        game::closeSheet();
    }
    net::rtStop();
}

// Once the server has taken the post, its answer may be as slow as the long poll: "Post it"
// stays off without any limit of time until "sent" comes (never taken from the channel here).
TEST_F(PostItTest, StaysOffOnceThePostIsTakenUntilSent) {
    testing_town::Town town;
    const testing_town::Channel channel(town, "post");
    kit::Kit k;
    tallScreen();
    const auto posted = [&](const std::string& type) { return testing_town::received(town, type); };
    for (const Poster& p : kPosters) {
        SCOPED_TRACE(p.what);
        p.open();
        ASSERT_TRUE(tapPostIt(k, p));
        ASSERT_TRUE(testing_town::pumpUntil(
            [&] { return net::rtUnsent() == 0 && posted(p.type) == 1; }));
        panelFrame(k, -100, -100, false, p.draw);
        state.now += 600000;
        ASSERT_TRUE(tapPostIt(k, p));
        EXPECT_TRUE(state.posting) << "taken, no answer yet: posting stays off";
        ASSERT_TRUE(testing_town::pumpUntil([] { return net::rtUnsent() == 0; }));
        EXPECT_EQ(posted(p.type), 1u) << "one post at the server";
        game::mail::onSent(json::parse(std::string(R"({"to":"B","kind":")") + p.kind + "\"}"));
        EXPECT_FALSE(state.posting);
        EXPECT_EQ(state.panel, game::panelNone) << "sent closes the sheet";
    }
}

// How many times the citizen has been told that a send may not have reached the town.
size_t toldMaybeLost() {
    return static_cast<size_t>(std::count_if(state.toasts.begin(), state.toasts.end(),
                                             [](const auto& t) { return t.text == game::kMaybeLost; }));
}

// What the post's fate frees, through the town's channel: the server took it (200), a front
// passed it on and answered 504, or the server refused it (400). Posting comes back on a refusal
// or an unknown fate at once, the latter told once; a taken post waits for "sent" through a close
// and a reopening, and "sent" then closes only a sheet that posted, not one opened after it nor
// another panel.
TEST_F(PostItTest, TheFateOfThePostDecidesWhenPostingIsFree) {
    testing_town::Town town;
    const testing_town::Channel channel(town, "fate");
    kit::Kit k;
    tallScreen();
    const auto posted = [&](const std::string& type) { return testing_town::received(town, type); };
    struct Case {
        const char* what;
        const char* fault;  // on the post's send; none: taken
        net::Fate fate;
        bool heldOpen, heldClosed;  // posting stays off while the sheet is open; once closed
        size_t told;                // times the citizen reads it may not have reached the town
        size_t atServer;            // posts the server handled, after a reopening and a tap
        bool sentCloses;            // the reopened sheet posted: "sent" closes it
    } cases[] = {
        {"taken", nullptr, net::Fate::Taken, true, true, 0, 1, false},
        {"504 after handling", R"({"path":"/rt/send","status":504,"after":true,"times":1})",
         net::Fate::Unknown, false, false, 1, 2, true},
        {"400", R"({"path":"/rt/send","status":400,"times":1})", net::Fate::Refused, false,
         false, 0, 1, true},
    };
    for (const Poster& p : kPosters)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(p.what) + ", " + c.what);
            state.toasts.clear();
            const size_t before = posted(p.type);
            p.open();
            if (c.fault) town.control("fault", c.fault);
            ASSERT_TRUE(tapPostIt(k, p));
            ASSERT_TRUE(testing_town::pumpUntil(
                [&] { return net::rtFate(mail::compose().post) != net::Fate::Pending; }));
            EXPECT_EQ(net::rtFate(mail::compose().post), c.fate);
            state.now += 600000;
            panelFrame(k, -100, -100, false, p.draw);
            panelFrame(k, -100, -100, false, p.draw);
            EXPECT_EQ(state.posting, c.heldOpen) << "open";
            game::closeSheet();
            EXPECT_EQ(state.posting, c.heldClosed) << "closed";
            p.open();
            ASSERT_TRUE(tapPostIt(k, p));
            ASSERT_TRUE(testing_town::pumpUntil([] { return net::rtUnsent() == 0; }));
            EXPECT_EQ(posted(p.type) - before, c.atServer) << "posts at the server";
            EXPECT_TRUE(state.posting);
            EXPECT_EQ(toldMaybeLost(), c.told);
            game::mail::onSent(json::parse(std::string(R"({"to":"B","kind":")") + p.kind + "\"}"));
            EXPECT_FALSE(state.posting);
            EXPECT_EQ(state.panel == game::panelNone, c.sentCloses)
                << "sent closes the reopened sheet when it posted, and only then";
            game::closeSheet();
        }

    // Closed while taken, the mailbox opened meanwhile: "sent" leaves the mailbox open.
    const Poster& card = kPosters[0];
    card.open();
    ASSERT_TRUE(tapPostIt(k, card));
    ASSERT_TRUE(testing_town::pumpUntil(
        [&] { return net::rtFate(mail::compose().post) == net::Fate::Taken; }));
    game::openPanel(game::panelMailbox, nullptr);
    EXPECT_TRUE(state.posting);
    game::mail::onSent(json::parse(R"({"to":"B","kind":"postcard"})"));
    EXPECT_FALSE(state.posting);
    EXPECT_EQ(state.panel, game::panelMailbox);
}

// A post answered 504 after the town handled it, with its sheet open or already closed: posting
// is free at once (the sheet's frame, or the town's tick with no sheet), the citizen reads once
// that it may not have reached the town, and the card or gift stays: a writer or wrapper opened
// for anybody (or for its recipient) shows it again and can post it; one for somebody else does
// not. A "sent" that confirms it after all drops it.
TEST_F(PostItTest, ALostPostIsToldOnceAndStaysForTheNextSheet) {
    testing_town::Town town;
    const testing_town::Channel channel(town, "lost");
    kit::Kit k;
    tallScreen();
    const auto posted = [&](const std::string& type) { return testing_town::received(town, type); };
    const auto typed = [] {  // the form as the open sheet shows it
        const mail::Compose& c = mail::compose();
        return c.to + "|" + c.text + "|" + c.item;
    };
    const std::string kept[] = {"B|Hello|", "B||tee-blue"};
    for (size_t n = 0; n < std::size(kPosters); ++n)
        for (const bool closedFirst : {false, true}) {
            const Poster& p = kPosters[n];
            SCOPED_TRACE(std::string(p.what) + (closedFirst ? ", closed first" : ", open"));
            state.toasts.clear();
            const size_t before = posted(p.type);
            p.open();
            town.control("fault", R"({"path":"/rt/send","status":504,"after":true,"times":1})");
            ASSERT_TRUE(tapPostIt(k, p));
            if (closedFirst) game::closeSheet();
            ASSERT_TRUE(testing_town::pumpUntil(
                [&] { return net::rtFate(mail::compose().post) == net::Fate::Unknown; }));
            if (closedFirst) {
                mail::watchPost();  // the town's tick
            } else {
                for (int i = 0; i < 3; ++i) panelFrame(k, -100, -100, false, p.draw);
                EXPECT_EQ(typed(), kept[n]) << "the open sheet keeps the card";
                game::closeSheet();
            }
            EXPECT_FALSE(state.posting);
            EXPECT_EQ(toldMaybeLost(), 1u) << "told at once";
            mail::watchPost();

            // Somebody else's sheet is blank; a sheet for anybody shows the lost post again.
            if (n == 0) game::writeCard("Cy", false, "", "greetings", "peach");
            else game::wrapGift("Cy");
            panelFrame(k, -100, -100, false, p.draw);
            EXPECT_EQ(typed(), "Cy||");
            if (n == 0) game::writeCard("", false, "", "greetings", "peach");
            else game::wrapGift("");
            panelFrame(k, -100, -100, false, p.draw);
            EXPECT_EQ(typed(), kept[n]) << "reopened, the card or gift is there";
            EXPECT_EQ(toldMaybeLost(), 1u) << "told once";
            ASSERT_TRUE(tapPostIt(k, p));
            ASSERT_TRUE(testing_town::pumpUntil([] { return net::rtUnsent() == 0; }));
            EXPECT_EQ(posted(p.type) - before, 2u) << "posted again from the kept form";
            game::mail::onSent(json::parse(std::string(R"({"to":"B","kind":")") + p.kind + "\"}"));
            EXPECT_EQ(state.panel, game::panelNone);
        }

    // Lost, then confirmed after all by the town's "sent" (its name cased as the town has it).
    const Poster& card = kPosters[0];
    card.open();
    town.control("fault", R"({"path":"/rt/send","status":504,"after":true,"times":1})");
    ASSERT_TRUE(tapPostIt(k, card));
    ASSERT_TRUE(testing_town::pumpUntil(
        [&] { return net::rtFate(mail::compose().post) == net::Fate::Unknown; }));
    mail::watchPost();
    game::closeSheet();
    game::mail::onSent(json::parse(R"({"to":"b","kind":"postcard"})"));
    game::writeCard("", false, "", "greetings", "peach");
    panelFrame(k, -100, -100, false, card.draw);
    EXPECT_EQ(mail::compose().to + mail::compose().text, "") << "a card the town has is not offered again";
    game::closeSheet();
}

// A post the channel refuses (a front's 403) never reached the town: the citizen reads so. A
// post the town took whose session then ended before its "sent" (a restart, whose re-entry
// moves the citizen to a place anew) can no longer be answered: the citizen reads that it may
// not have reached the town. Either way it is told once, with the sheet closed, and the card or
// gift comes back in the next sheet.
TEST_F(PostItTest, ARefusedOrStrandedPostIsToldAndKeptForTheNextSheet) {
    testing_town::Town town;
    const testing_town::Channel channel(town, "stranded");
    kit::Kit k;
    tallScreen();
    const auto typed = [] {
        const mail::Compose& c = mail::compose();
        return c.to + "|" + c.text + "|" + c.item;
    };
    const std::string kept[] = {"B|Hello|", "B||tee-blue"};
    const auto told = [](const char* sentence) {
        return std::count_if(state.toasts.begin(), state.toasts.end(),
                             [&](const auto& t) { return t.text == sentence; });
    };
    for (size_t n = 0; n < std::size(kPosters); ++n)
        for (const bool stranded : {false, true}) {
            const Poster& p = kPosters[n];
            SCOPED_TRACE(std::string(p.what) + (stranded ? ", stranded" : ", refused"));
            const char* sentence = stranded ? game::kMaybeLost : game::kNotSent;
            state.toasts.clear();
            p.open();
            if (stranded) town.control("mail", R"({"hold":true})");
            else town.control("fault", R"({"path":"/rt/send","status":403})");  // pings too
            ASSERT_TRUE(tapPostIt(k, p));
            if (stranded) {
                ASSERT_TRUE(testing_town::pumpUntil(
                    [&] { return net::rtFate(mail::compose().post) == net::Fate::Taken; }));
                mail::forget();  // a place entered
                town.control("restart", R"({"user":")" + channel.name + R"("})");
            }
            game::closeSheet();
            // The town's tick, with the frame taking what the channel brings.
            ASSERT_TRUE(testing_town::pumpUntil([] {
                json::Value m;
                while (net::rtPoll(m)) {
                }
                mail::watchPost();
                return !state.posting;
            }, 10000));
            EXPECT_EQ(told(sentence), 1) << "told at once";
            mail::watchPost();
            if (n == 0) game::writeCard("", false, "", "greetings", "peach");
            else game::wrapGift("");
            panelFrame(k, -100, -100, false, p.draw);
            EXPECT_EQ(typed(), kept[n]) << "reopened, the card or gift is there";
            EXPECT_EQ(told(sentence), 1) << "told once";
            game::closeSheet();
            town.control("mail", R"({"hold":false})");
            town.control("faults/clear");
            // The next session is open before the next post.
            ASSERT_TRUE(testing_town::pumpUntil([] { return net::rtStatus() != 3; }));
        }
}

// A post whose fate the channel reads unknown while the dispatcher keeps messages back for a
// place that loads is not yet decided: its "sent" may be among them. Once they are applied, the
// "sent" among them frees posting without a word; without it, the citizen is told.
TEST_F(PostItTest, APostsFateWaitsForTheMessagesTheDispatcherKeeps) {
    testing_town::Town town;
    const testing_town::Channel channel(town, "behind");
    kit::Kit k;
    tallScreen();
    const int32_t stage = state.clientStage;
    std::vector<world::MapDone> loads;
    game::setMapLoader([&](const std::string&, world::MapDone done) {
        loads.push_back(std::move(done));
    });
    const Poster& card = kPosters[0];
    for (const bool sentBehind : {true, false}) {
        SCOPED_TRACE(sentBehind ? "its sent behind the load" : "another message behind it");
        state.toasts.clear();
        card.open();
        town.control("fault", R"({"path":"/rt/send","status":504,"after":true,"times":1})");
        ASSERT_TRUE(tapPostIt(k, card));
        game::closeSheet();
        game::onEvent(json::parse(R"({"t":"map","map":"diner"})"));
        game::onEvent(json::parse(sentBehind ? R"({"t":"sent","to":"B","kind":"postcard"})"
                                             : R"({"t":"mailCount","n":1})"));
        ASSERT_EQ(game::heldMessages(), 1u);
        ASSERT_TRUE(testing_town::pumpUntil(
            [&] { return net::rtFate(mail::compose().post) == net::Fate::Unknown; }));
        mail::watchPost();
        EXPECT_TRUE(state.posting) << "its answer may be behind the load";
        EXPECT_EQ(toldMaybeLost(), 0u);
        loads.back()(nullptr);  // the load ends (failed): what it kept is applied
        mail::watchPost();
        EXPECT_FALSE(state.posting);
        EXPECT_EQ(toldMaybeLost(), sentBehind ? 0u : 1u);
    }
    game::setMapLoader(nullptr);
    state.clientStage = stage;
}

// The sheet that posted says its card or gift is on its way while it waits. A writer or wrapper
// opened while an earlier post waits for its "sent" says so, under a "Post it" that posts
// nothing; what is typed there stays when the earlier "sent" comes, which leaves that sheet
// open, and can then be posted.
TEST_F(PostItTest, ASheetOpenedWhileAPostWaitsSaysSoAndKeepsWhatIsTypedThere) {
    testing_town::Town town;
    const testing_town::Channel channel(town, "waits");
    kit::Kit k;
    tallScreen();
    const auto posted = [&](const std::string& type) { return testing_town::received(town, type); };
    const auto lastTo = [&](const std::string& type) {
        std::string to;
        const json::Value all = town.control("messages");
        for (const json::Value& m : all.items())
            if (m.get("msg").get("t").str() == type) to = m.get("msg").get("to").str();
        return to;
    };
    const char* lines[] = {"Your earlier postcard is still on its way.",
                           "Your earlier gift is still on its way."};
    const char* own[] = {"Your postcard is on its way.", "Your gift is on its way."};
    const game::PanelKind kinds[] = {game::panelPostcard, game::panelGift};
    for (size_t n = 0; n < std::size(kPosters); ++n) {
        const Poster& p = kPosters[n];
        SCOPED_TRACE(p.what);
        const size_t before = posted(p.type);
        p.open();
        ImDrawList* dl = nullptr;
        for (int i = 0; i < 30; ++i) dl = panelFrame(k, -100, -100, false, p.draw);
        EXPECT_LT(kit::textCentre(dl, lines[n], 0, ui::Regular, ui::u(13)).x, 0);
        ASSERT_TRUE(tapPostIt(k, p));
        ASSERT_TRUE(testing_town::pumpUntil(
            [&] { return net::rtFate(mail::compose().post) == net::Fate::Taken; }));
        EXPECT_EQ(mail::waitingLine(), own[n]) << "the sheet that posted says so while it waits";
        dl = panelFrame(k, -100, -100, false, p.draw);
        EXPECT_GE(kit::textCentre(dl, own[n], 0, ui::Regular, ui::u(13)).x, 0) << "drawn";
        game::closeSheet();

        // Reopened for C while B's post waits.
        if (n == 0) {
            game::writeCard("C", false, "Second", "greetings", "peach");
        } else {
            game::wrapGift("C");
            mail::compose().item = "tee-blue";
        }
        for (int i = 0; i < 30; ++i) dl = panelFrame(k, -100, -100, false, p.draw);
        EXPECT_EQ(mail::waitingLine(), lines[n]);
        EXPECT_GE(kit::textCentre(dl, lines[n], 0, ui::Regular, ui::u(13)).x, 0) << "drawn";
        ASSERT_TRUE(tapPostIt(k, p));
        ASSERT_TRUE(testing_town::pumpUntil([] { return net::rtUnsent() == 0; }));
        EXPECT_EQ(posted(p.type) - before, 1u) << "nothing posted while the first waits";

        game::mail::onSent(json::parse(std::string(R"({"to":"B","kind":")") + p.kind + "\"}"));
        EXPECT_FALSE(state.posting);
        EXPECT_EQ(state.panel, kinds[n]) << "the sheet opened after the post stays";
        EXPECT_EQ(mail::waitingLine(), "");
        ASSERT_TRUE(tapPostIt(k, p));
        EXPECT_EQ(mail::compose().to, "C") << "what is typed there stays";
        ASSERT_TRUE(testing_town::pumpUntil([&] { return posted(p.type) - before == 2; }));
        EXPECT_EQ(lastTo(p.type), "C");
        game::mail::onSent(json::parse(std::string(R"({"to":"C","kind":")") + p.kind + "\"}"));
        EXPECT_EQ(state.panel, game::panelNone) << "its own post's sent closes it";
    }
}

// The wrapper's wardrobe cards: the citizen's figure in the item, the name at the top + 104 and
// whether it is worn at the top + 122, both centred on the card.
TEST_F(MailTest, TheWrappersWardrobeCardsShowTheFigureTheNameAndWhetherItIsWorn) {
    kit::Kit k;
    tallScreen();
    sheetWithPicture();
    data::loadLooks(R"({"items":[{"id":"tee-blue","slot":"top","name":"Blue tee","price":{"coins":5}},
        {"id":"cap-red","slot":"hat","name":"Red cap","price":{"coins":5}}]})", "null");
    state.owned = {"tee-blue", "cap-red"};
    state.look = data::Look{};
    state.look.outfit[0] = "tee-blue";
    const plat::Tex figure{static_cast<ImTextureID>(777), 52, 88};
    game::figureTextures().textures.clear();
    game::figureTextures().upload = [&](const avatar::Image&) { return figure; };
    game::wrapGift("B");
    ImDrawList* dl = nullptr;
    for (int i = 0; i < 30; ++i) dl = panelFrame(k, -100, -100, false, mail::drawWrap);
    const ImVec2 tee = kit::textCentre(dl, "Blue tee", 0, ui::Medium, 12);
    const ImVec2 cap = kit::textCentre(dl, "Red cap", 0, ui::Medium, 12);
    const ImVec2 worn = kit::textCentre(dl, "Wearing it", 0, ui::Medium, 11);
    const ImVec2 kept = kit::textCentre(dl, "In your wardrobe", 0, ui::Medium, 11);
    ASSERT_GE(tee.x, 0);
    ASSERT_GE(cap.x, 0);
    ASSERT_GE(worn.x, 0);
    ASSERT_GE(kept.x, 0);
    EXPECT_LT(kit::textCentre(dl, "Wearing it", 1, ui::Medium, 11).x, 0) << "only the worn tee";
    EXPECT_NEAR(worn.x, tee.x, 1);
    EXPECT_NEAR(kept.x, cap.x, 1);
    EXPECT_NEAR(worn.y - tee.y, 18, 2);
    const std::vector<Quad> figures = quadsOf(dl, figure);
    ASSERT_EQ(figures.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const ImVec2 name = i == 0 ? tee : cap;
        EXPECT_NEAR(figures[i].r.w(), 52, 0.5f);
        EXPECT_NEAR(figures[i].r.h(), 88, 0.5f);
        EXPECT_NEAR((figures[i].r.x0 + figures[i].r.x1) / 2, name.x, 1);
        EXPECT_NEAR(name.y - figures[i].r.y0, 100, 4) << "the name 100 below the figure's top";
    }
    game::closeSheet();
    game::figureTextures().textures.clear();
    game::figureTextures().upload = nullptr;
    dropSheet();
    state.look = data::Look{};
    state.owned.clear();
    data::loadLooks(R"({"items":[]})", "null");
}

// "Write back" under a postcard from a citizen whose name is 50 KB of invalid UTF-8: at the post,
// the writer opens addressed to the name as the view draws it, made valid and cut.
TEST_F(MailTest, WriteBackAddressesTheWriterToTheNameMadeValidAndCut) {
    kit::Kit k;
    tallScreen();
    sheetWithPicture();
    auto post = std::make_shared<world::Map>();
    post->parse(json::parse(R"({"grid":{"cols":4,"rows":4,"cell":8,
        "walk":["....","....","....","...."]}})"));
    post->name = "post";
    state.map = post;
    state.myId = 57;
    world::Person me;
    me.id = 57;
    me.map = post.get();
    me.cell = {1, 1};
    state.people[57] = me;
    mail::Letter card;
    card.id = 9;
    card.kind = "postcard";
    card.fromId = 4;
    card.fromName = std::string(50000, '\xFF');
    mail::model().letters = {card};
    mail::model().openLetter = 9;
    game::openPanel(game::panelLetter, nullptr);
    ImDrawList* dl = nullptr;
    for (int i = 0; i < 30; ++i) dl = panelFrame(k, -100, -100, false, mail::drawLetter);
    const ImVec2 at = kit::labelCentre(dl, "Write back");
    ASSERT_GE(at.x, 0);
    panelFrame(k, at.x, at.y, true, mail::drawLetter);
    panelFrame(k, at.x, at.y, false, mail::drawLetter);
    EXPECT_EQ(state.panel, game::panelPostcard);
    const std::string shown = mail::drawable(card.fromName);
    EXPECT_EQ(mail::compose().to.size(), shown.size()) << "cut";
    EXPECT_TRUE(mail::compose().to == shown) << "made valid";
    game::closeSheet();
    state.people.clear();
    state.myId = 0;
    state.map.reset();
    dropSheet();
}

// An unopened gift from a sender whose name is 50 KB of invalid UTF-8: the letter view draws,
// and the "Send it back" question holds the name made valid and cut, in a box of a few lines.
TEST_F(MailTest, ASendBackQuestionForAHugeInvalidNameIsCut) {
    kit::Kit k;
    tallScreen();
    mail::Letter gift;
    gift.id = 9;
    gift.kind = "gift";
    gift.fromId = 4;
    gift.fromName = std::string(50000, '\xFF');
    mail::model().letters = {gift};
    mail::model().openLetter = 9;
    game::openPanel(game::panelLetter, nullptr);
    // The gift tag holds the name too, so the actions lie below the screen: the question is
    // asked as "Send it back" asks it.
    mail::model().view.confirming = true;
    ImDrawList* dl = nullptr;
    for (int i = 0; i < 30; ++i) dl = panelFrame(k, -100, -100, false, mail::drawLetter);
    const ui::Rect box = boundsOf(dl, 0xffeaf6fbu);  // the question's box
    ASSERT_LT(box.y0, box.y1);
    EXPECT_LT(box.h(), 1500) << "the question holds the cut name, not 50 KB of it";
    EXPECT_TRUE(sent.empty());
    game::closeSheet();
}

}  // namespace
