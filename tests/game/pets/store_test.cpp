// The pets panel's rows and buttons, "adopted", the pet store's tabs, prices, label and adopt
// checks, and Rodod's counter menu.
#include "game/core/helpers.h"
#include "game/jobs/jobs.h"
#include "game/talk/talk.h"
#include "interface/fonts.h"
#include "network/net.h"
#include "game/town/walk.h"
#include "game/pets/plug.h"
#include "pets_fixture.h"
#include "support/spending.h"

namespace {

using game::state;
using pets_test::PetsTest;
namespace pets = game::pets;

const char* kList = R"({"t":"pets","pets":[
  {"id":12,"name":"Pip","species":"hamster","variant":"gold"},
  {"id":"31","name":"Max","species":"hamster","variant":"white"},
  {"id":40,"name":"Shelly","species":"turtle","variant":"green"},
  {"id":50,"name":"Nu","species":"newt","variant":"x"}]})";

TEST_F(PetsTest, PanelRowsStatusAndButtons) {
    addMe(R"({"id":12})");
    pets::onPets(json::parse(kList));
    const std::vector<pets::PanelRow> rows = pets::panelRows();
    ASSERT_EQ(rows.size(), 4u);
    struct Case {
        const char* subtitle;
        std::vector<std::string> buttons;
        std::vector<int> kinds;
        bool withMe;
    } cases[] = {
        {"Gold \u00b7 With you", {"Send home", "Rename"}, {1, 1}, true},
        {"HAMSTER \u00b7 At home", {"Take along", "Rename"}, {0, 1}, false},
        {"Green \u00b7 A homebody", {"Rename"}, {1}, false},
        {"newt \u00b7 A homebody", {"Rename"}, {1}, false},  // not in the document or sheet
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].subtitle, cases[i].subtitle) << i;
        EXPECT_EQ(rows[i].buttons, cases[i].buttons) << i;
        EXPECT_EQ(rows[i].kinds, cases[i].kinds) << i;
        EXPECT_EQ(rows[i].withMe, cases[i].withMe) << i;
    }
    EXPECT_EQ(rows[0].title, "Pip");
    EXPECT_EQ(pets::haveText(), "4 of 6");

    pets::PanelState st;
    pets::pressRow(st, rows[0], 0);
    pets::pressRow(st, rows[1], 0);
    pets::pressRow(st, rows[2], 0);  // a homebody's only button renames
    EXPECT_EQ(sent, (std::vector<std::string>{R"({"t":"petHome"})", R"({"t":"petOut","id":"31"})"}));
    EXPECT_EQ(st.renaming, "40");
    EXPECT_EQ(st.newName.text, "Shelly");
    EXPECT_EQ(st.newName.maxChars, 16);
    pets::pressRow(st, rows[0], 1);  // renaming another pet moves the field and its text
    EXPECT_EQ(st.renaming, "12");
    EXPECT_EQ(st.newName.text, "Pip");
    st.newName.text = "Pip Jr";
    pets::saveName(st, rows[0]);
    EXPECT_EQ(sent.back(), R"({"t":"petName","id":12,"name":"Pip Jr"})");
    EXPECT_EQ(st.renaming, "");
}

// The panel's rows are rebuilt every frame: they point at the stored pets and hold cut texts,
// so a pet named or kinded with megabytes costs no copy of it per frame.
TEST_F(PetsTest, PanelRowsShareTheStoredPetsAndCutLongTexts) {
    const std::string huge(1 << 20, 'W');
    pets::onPets(json::parse(R"({"t":"pets","pets":[{"id":12,"name":")" + huge +
                             R"(","species":")" + huge + R"(","variant":"gold"}]})"));
    const std::vector<pets::PanelRow> rows = pets::panelRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].pet, &pets::state().items()[0]);
    EXPECT_EQ(rows[0].title.size(), ui::kShownBytes);
    EXPECT_LT(rows[0].subtitle.size(), ui::kShownBytes + 64);
}

TEST_F(PetsTest, AdoptedClosesTheStoreAndRododSpeaks) {
    world::Person rodod;
    rodod.id = -100;
    rodod.npcId = "rodod";
    rodod.name = "Rodod";
    state.npcs = {rodod};
    struct Case {
        const char* msg;
        const char* myPet;
        const char* line;
    } cases[] = {
        {R"({"t":"adopted","follows":true,"pet":{"id":31,"name":"Pip"}})", R"({"id":31})",
         "Pip is with you"},
        {R"({"t":"adopted","follows":1,"pet":{"id":31,"name":"Pip"}})", R"({"id":12})",
         "Pip went home"},
        {R"({"t":"adopted","follows":false,"pet":{"id":31,"name":"Pip"}})", R"({"id":31})",
         "Pip went home"},
    };
    for (const Case& c : cases) {
        addMe(c.myPet);
        pets::store();
        ASSERT_TRUE(game::isSheetOpen("petstore"));
        pets::onAdopted(json::parse(c.msg));
        EXPECT_FALSE(game::isSheetOpen("petstore"));
        ASSERT_TRUE(game::talking()) << c.msg;
        EXPECT_EQ(game::talkState().lines, std::vector<std::string>{c.line}) << c.msg;
        game::resetTalk();
    }
    state.npcs.clear();  // Rodod away: nothing is said
    pets::onAdopted(json::parse(cases[0].msg));
    EXPECT_FALSE(game::talking());
}

TEST_F(PetsTest, StoreTabsAndPrices) {
    const auto ids = [](int tab) {
        std::string s;
        for (const pets::StoreCard& c : pets::storeCards(tab)) s += c.id + ":" + c.firstVariant + " ";
        return s;
    };
    EXPECT_EQ(ids(0), "hamster:gold dog:brown snake:red ");  // ghost has no sprite entry
    EXPECT_EQ(ids(1), "turtle:green ");
    struct Case {
        const char* record;
        int64_t amount;
        bool coins;
    } cases[] = {{R"({"price":{"coins":0,"tb":5}})", 5, false},
                 {R"({"price":{"coins":120,"tb":5}})", 120, true},
                 {R"({"price":{"coins":99.9}})", 99, true},
                 {R"({})", 0, false}};
    for (const Case& c : cases) {
        const pets::Price p = pets::priceOf(json::parse(c.record));
        EXPECT_EQ(p.amount, c.amount) << c.record;
        EXPECT_EQ(p.coins, c.coins) << c.record;
    }
    EXPECT_EQ(pets::gridColumns(20, 138), 1);
    EXPECT_EQ(pets::gridColumns(600, 138), 4);
    EXPECT_EQ(pets::gridColumns(-1e30f, 104), 1);
    // A variant named like its species (in another case) shows the species' own name.
    EXPECT_EQ(pets::adoptLabel("hamster", "white"), "Adopt Hamster \u00b7 120 coins");
    EXPECT_EQ(pets::adoptLabel("turtle", "green"), "Adopt Green \u00b7 5 TB");
}

TEST_F(PetsTest, AdoptChecksTheLimitThenCoinsThenTamberBucks) {
    pets::StoreState st;
    st.chosenSpecies = "hamster";
    st.chosenVariant = "gold";
    struct Case {
        const char* list;
        const char* species;
        int32_t coins, tb;
        const char* toast;
    } cases[] = {
        {R"([{"id":1},{"id":2}])", "hamster", 0, 0, "At most 2 pets"},  // full comes first
        {"[]", "hamster", 119, 999, "Not enough coins"},
        {"[]", "turtle", 999, 4, "Not enough TamberBucks"},
    };
    for (const Case& c : cases) {
        state.toasts.clear();
        pets::onPets(json::parse(std::string(R"({"t":"pets","max":2,"pets":)") + c.list + "}"));
        st.chosenSpecies = c.species;
        st.chosenVariant = c.species == std::string("turtle") ? "green" : "gold";
        state.coins = c.coins;
        state.tb = c.tb;
        EXPECT_FALSE(pets::adopt(st)) << c.toast;
        EXPECT_EQ(lastToast(), c.toast);
        EXPECT_TRUE(sent.empty());
    }
    // Exactly enough coins passes; the typed name is sent as typed.
    st.chosenSpecies = "hamster";
    st.chosenVariant = "gold";
    state.coins = 120;
    st.newName.text = "Pip";
    EXPECT_TRUE(pets::adopt(st));
    EXPECT_EQ(sent.back(), R"({"t":"buyPet","species":"hamster","variant":"gold","name":"Pip"})");
    // Once answered (the balance changed), the variant's own name for an empty field.
    state.coins = 0;
    state.tb = 120;
    st.chosenSpecies = "turtle";
    st.chosenVariant = "green";
    st.newName.text.clear();
    EXPECT_TRUE(pets::adopt(st));
    EXPECT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent.back(), R"({"t":"buyPet","species":"turtle","variant":"green","name":"Green"})");
}

// An adoption holds the adopt button from the tap until its own answer, the pets list one longer
// (or the balances lower, or a notice), however long the long poll takes and through the
// store's close and reopening; a rise of money or a list that changed otherwise (a pet renamed)
// is not its answer.
TEST_F(PetsTest, AnAdoptionHoldsTheButtonUntilItsOwnAnswer) {
    game::townSentCapture = nullptr;  // through the real channel's queue, which holds it
    net::rtStop();
    pets::onPets(json::parse(R"({"t":"pets","max":5,"pets":[{"id":1,"name":"A"}]})"));
    state.coins = 1000;
    pets::StoreState st;
    const auto open = [&] {
        game::closeSheet();
        pets::store();
        st = pets::StoreState{};  // a fresh store's state
        st.chosenSpecies = "hamster";
        st.chosenVariant = "gold";
    };
    open();
    testing_spending::expectWaitsForItsAnswer(
        {.tap = [&] { return pets::adopt(st) || pets::adoptHeld(); },
         .own = [] { pets::onPets(json::parse(R"({"pets":[{"id":1,"name":"A"},{"id":2}]})")); },
         .foreign = [] { pets::onPets(json::parse(R"({"pets":[{"id":1,"name":"B"}]})")); },
         .reopen = open,
         .price = game::Price{120}});
    game::closeSheet();
    EXPECT_TRUE(pets::holdsCitizen());
    pets::forget();
    EXPECT_FALSE(pets::holdsCitizen()) << "sign-out drops the wait";
}

TEST_F(PetsTest, CounterEntriesFollowTheDogWalkingJob) {
    world::Person& me = addMe();
    const auto labels = [] {
        std::string s;
        for (const game::NpcMenuEntry& e : pets::counterEntries()) s += e.label + "|";
        return s;
    };
    EXPECT_EQ(labels(), "Adopt|Mine|How|");
    EXPECT_EQ(pets::greeting(), "Hi Bo!");
    game::jobs::onJob(json::parse(R"({"t":"job","id":"dogs","today":0,"cap":5})"));
    if (game::jobs::current() == "dogs") {
        EXPECT_EQ(labels(), "Adopt|Mine|Walk dogs|How|");
        me.dogs = json::parse(R"([{"id":"rex"}])");
        const std::vector<game::NpcMenuEntry> entries = pets::counterEntries();
        ASSERT_EQ(entries.size(), 4u);
        EXPECT_EQ(entries[2].label, "Bring back");
        entries[2].action();
        EXPECT_EQ(sent.back(), R"({"t":"work","kind":"leads"})");
    } else {
        ADD_FAILURE() << "the job message did not set the dog-walking job";
    }
    // An empty greeting list still opens the menu.
    data::gameDoc = json::parse(R"({"pets":{"counter":[]}})");
    pets::counter();
    EXPECT_EQ(pets::greeting(), "");
    EXPECT_TRUE(game::isSheetOpen("npc:rodod"));
    // The entries open the store and the panel.
    data::gameDoc = json::parse(pets_test::kTexts);
    pets::counterEntries()[0].action();
    EXPECT_TRUE(game::isSheetOpen("petstore"));
    pets::counterEntries()[1].action();
    EXPECT_TRUE(game::isSheetOpen("pets"));
}

}  // namespace
