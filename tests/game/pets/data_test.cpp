// Pet data and state: id texts and phases, the sheet look-ups, "petAct" bubbles with Rodod's
// dog lines and the tour flag, the "pets" message, the reset at a town entry and sign-out.
#include <algorithm>
#include <cmath>

#include "game/tour/steps.h"
#include "pets_fixture.h"

namespace {

using game::state;
using pets_test::PetsTest;
namespace pets = game::pets;

TEST_F(PetsTest, IdTextAndPhase) {
    struct Case {
        const char* id;
        const char* text;
        double phase;
    } cases[] = {
        {"12", "12", 12},      {"12.7", "12", 12.7},   {"-3.2", "-3", -3.2},
        {"\"rex\"", "rex", 3 * 31 + 'r'}, {"\"abc\"", "abc", 190},
        {"\"\"", "", 0},       {"null", "0", 0},       {"true", "0", 1},
        {"[1]", "0", 0},
        // saturated at the 64-bit limits
        {"1e300", "9223372036854775807", 1e300}, {"-1e300", "-9223372036854775808", -1e300},
    };
    for (const Case& c : cases) {
        const json::Value v = json::parse(c.id);
        EXPECT_EQ(pets::idText(v), c.text) << c.id;
        EXPECT_DOUBLE_EQ(pets::idPhase(v), c.phase) << c.id;
    }
    json::Value nan;
    nan.kind = json::KindNumber;
    nan.number = std::nan("");
    EXPECT_EQ(pets::idText(nan), "0");
}

TEST_F(PetsTest, LookUpsFallBackWhenTheSheetLacksAnEntry) {
    EXPECT_EQ(pets::variantName("hamster", "gold"), "Gold");
    EXPECT_EQ(pets::variantName("hamster", "pink"), "hamster");
    EXPECT_EQ(pets::variantName("newt", "x"), "newt");
    ASSERT_NE(pets::species("turtle"), nullptr);
    EXPECT_EQ(pets::species("turtle")->get("about").str(), "Slow");
    EXPECT_EQ(pets::species("7"), nullptr);  // not an object: the empty id
    EXPECT_TRUE(pets::follows("dog"));
    EXPECT_FALSE(pets::follows("turtle"));
    EXPECT_FALSE(pets::follows("newt"));
    state.petsSheet.reset();  // before the sheet has loaded
    EXPECT_EQ(pets::variantName("hamster", "gold"), "hamster");
    EXPECT_EQ(pets::sheetSpecies("hamster").kind, json::KindNull);
}

TEST_F(PetsTest, PetActBubbles) {
    struct Case {
        const char* msg;
        const char* key;
        const char* bubble;
    } cases[] = {
        {R"({"t":"petAct","pet":12,"a":"play"})", "12", "... ..."},
        {R"({"t":"petAct","pet":12.5,"a":"pet","says":"Squeak"})", "12", "Aww! Squeak"},
        {R"({"t":"petAct","pet":"rex","a":"treat","says":"Woof"})", "rex", "Yum!"},
        {R"({"t":"petAct","pet":3,"a":"dance","says":5})", "3", "Yum!"},
    };
    for (const Case& c : cases) {
        pets::onPetAct(json::parse(c.msg));
        ASSERT_EQ(pets::acts.count(c.key), 1u) << c.msg;
        EXPECT_EQ(pets::acts[c.key].text, c.bubble) << c.msg;
        EXPECT_EQ(pets::acts[c.key].untilMs, state.now + 1800);
    }
    // A second act within 1800 ms replaces the first and restarts its time.
    state.now += 500;
    pets::onPetAct(json::parse(R"({"t":"petAct","pet":12,"a":"treat"})"));
    EXPECT_EQ(pets::acts["12"].kind, "treat");
    EXPECT_EQ(pets::acts["12"].startMs, state.now);
    EXPECT_EQ(pets::acts["12"].untilMs, state.now + 1800);
    // Nobody's acts above were the player's with one of Rodod's dogs.
    EXPECT_TRUE(state.toasts.empty());
}

TEST_F(PetsTest, PlayersActWithRododsDogShowsALineAndRaisesTheTourFlag) {
    struct Case {
        const char* msg;
        const char* toast;
        bool flag;
    } cases[] = {
        {R"({"t":"petAct","pet":"rex","a":"pet","by":7})", "Good boy!", true},
        {R"({"t":"petAct","pet":"fido","a":"pet","by":7.9})", "", true},  // no lines
        {R"({"t":"petAct","pet":"rex","a":"pet","by":8})", "", false},    // someone else
        {R"({"t":"petAct","pet":"max","a":"pet","by":7})", "", false},    // not a listed dog
        {R"({"t":"petAct","pet":12,"a":"pet","by":7})", "", false},       // an owned pet
        {R"({"t":"petAct","pet":"rex","a":"pet","by":"7"})", "", false},  // by not a number
    };
    for (const Case& c : cases) {
        state.toasts.clear();
        game::tutorial::clearPetActed();
        pets::onPetAct(json::parse(c.msg));
        EXPECT_EQ(lastToast(), c.toast) << c.msg;
        EXPECT_EQ(game::tutorial::petActedSet(), c.flag) << c.msg;
    }
}

TEST_F(PetsTest, PetsMessageReplacesTheListAndKeepsANonZeroLimit) {
    EXPECT_FALSE(game::pets::haveAny());
    EXPECT_EQ(pets::haveText(), "0 of 6");
    struct Case {
        const char* msg;
        int32_t max;
        bool any;
    } cases[] = {
        {R"({"t":"pets","pets":[{"id":1}],"max":0})", 6, true},
        {R"({"t":"pets","pets":[],"max":8})", 8, false},
        {R"({"t":"pets","pets":{"a":1},"max":3.9})", 3, true},
        {R"({"t":"pets","max":"9"})", 3, false},
        {R"({"t":"pets","pets":"x","max":1e30})", 2147483647, false},
    };
    for (const Case& c : cases) {
        pets::onPets(json::parse(c.msg));
        EXPECT_EQ(pets::maxPets, c.max) << c.msg;
        EXPECT_EQ(game::pets::haveAny(), c.any) << c.msg;
    }
}

// Acts of pets that are not here (or ids that never repeat) do not pile up: finished ones go
// with the next act, and a flood within one frame keeps the latest kMaxActs. A "pets" list is
// read whole up to kMaxPetsListed, whatever "max" says.
TEST_F(PetsTest, AFloodOfActsAndAnEndlessPetsListStayBounded) {
    for (int i = 0; i < 100000; ++i)
        pets::onPetAct(json::parse(R"({"t":"petAct","a":"pet","pet":"p)" + std::to_string(i) + "\"}"));
    EXPECT_EQ(pets::acts.size(), pets::kMaxActs);
    EXPECT_EQ(pets::acts.count("p99999"), 1u);
    state.now += pets::kActMs + 1;
    pets::onPetAct(json::parse(R"({"t":"petAct","a":"pet","pet":"last"})"));
    EXPECT_EQ(pets::acts.size(), 1u) << "the finished ones went";

    std::string list = R"({"t":"pets","max":6,"pets":[)";
    for (int i = 0; i < 100000; ++i) list += std::string(i ? "," : "") + R"({"id":)" + std::to_string(i) + "}";
    pets::onPets(json::parse(list + "]}"));
    EXPECT_EQ(pets::petCount(), static_cast<size_t>(pets::kMaxPetsListed));
    EXPECT_EQ(pets::panelRows().size(), static_cast<size_t>(pets::kMaxPetsListed));
    pets::onPets(json::parse(R"({"t":"pets","max":2000000000,"pets":[{"id":1},{"id":2}]})"));
    EXPECT_EQ(pets::petCount(), 2u);
}

// More pets than "max" (the limit lowered after they were adopted): every one is listed and
// counted, in the panel and in its note.
TEST_F(PetsTest, AListLongerThanTheLimitIsShownAndCountedWhole) {
    std::string list = R"({"t":"pets","max":6,"pets":[)";
    for (int i = 0; i < 8; ++i) list += std::string(i ? "," : "") + R"({"id":)" + std::to_string(i) + "}";
    pets::onPets(json::parse(list + "]}"));
    EXPECT_EQ(pets::petCount(), 8u);
    EXPECT_EQ(pets::haveText(), "8 of 6");
    const std::vector<pets::PanelRow> rows = pets::panelRows();
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows.back().id, "7");
}

TEST_F(PetsTest, EnteringATownOrSigningOutLeavesNothingOfThePreviousOne) {
    pets::onPets(json::parse(R"({"t":"pets","pets":[{"id":1}],"max":9})"));
    pets::onPetAct(json::parse(R"({"t":"petAct","pet":1,"a":"pet"})"));
    pets::walkers["7"] = pets::Walker();
    pets::hits.push_back({});
    pets::homeRoutes["home1:0"] = {{1, 1}};
    pets::freeCells.push_back({1, 1});
    pets::freeCellsGrid = &state.map->walk;
    game::pets::reset();
    EXPECT_TRUE(pets::walkers.empty());
    EXPECT_TRUE(pets::acts.empty());
    EXPECT_TRUE(pets::hits.empty());
    EXPECT_TRUE(pets::homeRoutes.empty());
    EXPECT_TRUE(pets::freeCells.empty());
    EXPECT_EQ(pets::freeCellsGrid, nullptr);
    // The list and the limit stay for the run...
    EXPECT_TRUE(game::pets::haveAny());
    EXPECT_EQ(pets::maxPets, 9);
    // ...until the citizen signs out: the next one's HUD offers nothing from this list.
    game::pets::forget();
    EXPECT_FALSE(game::pets::haveAny());
    EXPECT_EQ(pets::maxPets, 6);
}

}  // namespace
