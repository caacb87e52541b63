// Pets in the scene: the pass on a map with pens and a yard (followers fading in, dogs on leads,
// the yard emptied while the dogs are out, missing sprites, acts), hearts between resting pets,
// frame look-ups and panel pictures, the click entry under a tap and the click menu.
#include <cmath>
#include <numbers>

#include "game/core/helpers.h"
#include "game/jobs/jobs.h"
#include "interface/popup_menu.h"
#include "pets_fixture.h"
#include "render/render.h"

namespace {

using game::state;
using pets_test::PetsTest;
namespace pets = game::pets;

struct Scene : PetsTest {
    game::Pics pics;
    game::Figures figures;
    double t = 1.0e12;

    void run(double now) {
        pics.clear();
        state.now = now;
        pets::simulate(pics, t, now, figures);
    }
    const pets::PetHit* hit(const std::string& key) const {
        for (const pets::PetHit& h : pets::hits)
            if (h.key == key) return &h;
        return nullptr;
    }
    size_t pictureOf(const std::string& key) const {
        for (size_t i = 0; i < pets::hits.size(); ++i)
            if (pets::hits[i].key == key) return i;
        return pics.size();
    }
};

TEST_F(Scene, PensAndTheYardWithoutFiguresAndNothingWithoutASheet) {
    run(1000);
    // Two pen pets (the third's variant is missing), two yard dogs.
    ASSERT_EQ(pics.size(), 4u);
    ASSERT_EQ(pets::hits.size(), 4u);
    const pets::PetHit* pen = hit("pen0.0");
    ASSERT_NE(pen, nullptr);
    EXPECT_EQ(pen->pet.get("id").kind, json::KindNull);
    EXPECT_EQ(pen->pet.get("name").str(), "Gold");
    EXPECT_FALSE(pen->owned);
    EXPECT_EQ(hit("pen1.0"), nullptr);
    EXPECT_FLOAT_EQ(pics[pictureOf("pen0.1")].height, 2);  // the pen's floor
    const pets::PetHit* rex = hit("rex");
    ASSERT_NE(rex, nullptr);
    EXPECT_EQ(rex->dogId, "rex");
    EXPECT_EQ(rex->pet.get("name").str(), "Rex");
    for (const render::Pic& p : pics) {
        EXPECT_EQ(p.src[2], 16);
        EXPECT_EQ(p.fp[2], 6);
    }
    // Every pen pet stays inside its area.
    for (double at = 0; at < 60000; at += 700) {
        t = 1.0e12 + at;
        run(1000 + at);
        const render::Pic& p = pics[pictureOf("pen0.0")];
        EXPECT_TRUE(p.u >= 10 && p.u <= 38 && p.v >= 10 && p.v <= 38) << p.u << "," << p.v;
    }
    // The dogs are out on a walk: the yard is empty.
    game::jobs::onDogsOut(json::parse("true"));
    run(2000);
    EXPECT_EQ(hit("rex"), nullptr);
    EXPECT_EQ(pics.size(), 2u);
    // No sheet: nothing drawn or clickable, and the frame clock stays.
    state.petsSheet.reset();
    run(5000);
    EXPECT_TRUE(pics.empty());
    EXPECT_TRUE(pets::hits.empty());
    EXPECT_EQ(pets::lastFrameMs, 2000);
}

TEST_F(Scene, AFollowerFadesInAndANewPetGetsANewFollower) {
    world::Person& me = addMe(R"({"id":12,"species":"hamster","variant":"gold","name":"Pip"})");
    figures = {&me};
    run(10000);
    ASSERT_NE(hit("12"), nullptr);
    EXPECT_EQ(hit("12")->ownerId, 7);
    EXPECT_EQ(hit("12")->ownerName, "Bo");
    EXPECT_TRUE(hit("12")->owned);
    EXPECT_FLOAT_EQ(pics[pictureOf("12")].alpha, 0);
    // Facing "dr": 12 units behind along -u.
    EXPECT_FLOAT_EQ(pets::walkers["7"].u, 8);
    EXPECT_FLOAT_EQ(pets::walkers["7"].v, 20);
    run(10150);
    EXPECT_FLOAT_EQ(pics[pictureOf("12")].alpha, 0.5f);
    me.alpha = 0.45f;  // the owner's fade carries over
    run(10400);
    EXPECT_FLOAT_EQ(pics[pictureOf("12")].alpha, 0.45f);
    me.alpha = 1;
    // Another pet taken out: a fresh follower, fading in again.
    me.pet = json::parse(R"({"id":31,"species":"hamster","variant":"white"})");
    run(10500);
    EXPECT_EQ(pets::walkers["7"].petId, "31");
    EXPECT_EQ(pets::walkers["7"].bornMs, 10500);
    EXPECT_FLOAT_EQ(pics[pictureOf("31")].alpha, 0);
    // The pet goes home: its follower goes.
    me.pet = json::Value();
    run(10600);
    EXPECT_EQ(pets::walkers.count("7"), 0u);
}

TEST_F(Scene, WalkedDogsFollowInALine) {
    world::Person& me = addMe();
    me.dogs = json::parse(R"([{"id":"d1","pet":["dog","brown"]},{"id":"d2","pet":["dog","brown"]},
                              {"id":"d3","species":"dog","variant":"brown"}])");
    figures = {&me};
    run(10000);
    const float expected[] = {8, -2, -12};  // 12, 22 and 32 behind (20, 20)
    for (int k = 0; k < 3; ++k) {
        const pets::Walker& w = pets::walkers["7:d" + std::to_string(k + 1)];
        EXPECT_FLOAT_EQ(w.u, expected[k]) << k;
        EXPECT_FLOAT_EQ(w.gap, 12 + 10 * k);
    }
    // Only the record with "species" and "variant" has a picture.
    EXPECT_EQ(hit("d1"), nullptr);
    ASSERT_NE(hit("d3"), nullptr);
    EXPECT_EQ(hit("d3")->dogId, "d3");
    EXPECT_FALSE(hit("d3")->owned);
}

TEST_F(Scene, ActsShowTheirBubbleAndPlayBounces) {
    world::Person& me = addMe(R"({"id":12,"species":"hamster","variant":"gold"})");
    figures = {&me};
    state.map->doc.set("pens", json::Value());  // no pen pet near enough for a heart
    state.now = 10000;
    pets::onPetAct(json::parse(R"({"t":"petAct","pet":12,"a":"play","says":"Eep"})"));
    run(10000 + 140 * std::numbers::pi / 2);  // the top of the bounce
    const render::Pic& p = pics[pictureOf("12")];
    EXPECT_EQ(p.speech, "Eep Eep");
    EXPECT_EQ(p.speechUntil, 11800);
    EXPECT_NEAR(p.height, 6, 1e-3);
    pets::onPetAct(json::parse(R"({"t":"petAct","pet":"rex","a":"treat"})"));
    run(10500);
    EXPECT_EQ(pics[pictureOf("rex")].speech, "Yum!");
    run(12000);  // the act is over
    EXPECT_EQ(pics[pictureOf("12")].speech, "");
    EXPECT_FLOAT_EQ(pics[pictureOf("12")].height, 0);
}

TEST(PetsHearts, RestingPetsTurnToEachOtherAndShowAHeart) {
    const auto pic = [](float u, bool standing) {
        render::Pic p;
        p.src[0] = standing ? 64 : 16;
        p.src[2] = 16;
        p.u = u;
        return p;
    };
    const std::vector<std::string> keys = {"a", "b"};
    const double p = std::floor(pets::hashUnit("a|b", 0) * 8000);
    const double base = 8000.0 * 1000000 - p;  // w = 0 here
    struct Case {
        float distance;
        bool standing;
        double w;
        bool turned;
        int heartOn;  // -1 none, else the picture's index
    } cases[] = {
        {10, true, 100, true, 0},  {10, true, 700, true, 1},    {10, true, 1300, true, -1},
        {17, true, 100, false, -1}, {1, true, 100, false, -1}, {2, true, 100, true, 0},
        {16, true, 100, true, 0},  {10, false, 100, false, -1},
    };
    for (const Case& c : cases) {
        game::Pics pics = {pic(0, true), pic(c.distance, c.standing)};
        pets::hearts(pics, 0, base + c.w, 500, keys);
        // The first lies further left (smaller u - v): the second turns to it.
        EXPECT_FALSE(pics[0].mirror) << c.distance;
        EXPECT_EQ(pics[1].mirror, c.turned) << c.distance;
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(pics[i].speech, i == c.heartOn ? "\u2665" : "") << c.distance << " " << c.w;
            if (i == c.heartOn) {
                EXPECT_NEAR(pics[i].speechUntil, 500 + 1300 - c.w, 1e-6);
            }
        }
    }
    // A pet that already has a bubble keeps it, and the heart is not shown.
    game::Pics pics = {pic(0, true), pic(10, true)};
    pics[0].speech = "Yum!";
    pets::hearts(pics, 0, base + 700, 500, keys);
    EXPECT_EQ(pics[1].speech, "");
}

TEST_F(PetsTest, FrameLookUpAndPanelPicture) {
    pets::FrameRect f;
    ASSERT_TRUE(pets::frameRect("turtle", "green", 5, f));
    EXPECT_EQ(f.x, 80);
    EXPECT_EQ(f.y, 32);
    EXPECT_EQ(f.ax, 8);
    EXPECT_EQ(f.ay, 15);
    EXPECT_FALSE(pets::frameRect("turtle", "blue", 4, f));
    // A cell of 0 or less draws nothing rather than dividing by zero.
    for (const char* cell : {"[0,16]", "[16,-1]", "[16]", "null"}) {
        state.petsSheet->doc.set("cell", json::parse(cell));
        EXPECT_FALSE(pets::frameRect("turtle", "green", 4, f)) << cell;
    }
    // 20 x 20 into 100 x 50: 50 x 50, centred.
    pets::FrameRect twenty;
    twenty.w = twenty.h = 20;
    const ui::Rect r = pets::picRect(twenty, {10, 10, 110, 60});
    EXPECT_FLOAT_EQ(r.x0, 35);
    EXPECT_FLOAT_EQ(r.y0, 10);
    EXPECT_FLOAT_EQ(r.w(), 50);
    EXPECT_FLOAT_EQ(r.h(), 50);
    EXPECT_FLOAT_EQ(pets::picRect(twenty, {0, 0, 0, 50}).w(), 0);
}

TEST_F(PetsTest, ATapTakesThePetNearestTheViewerBordersIncluded) {
    const auto entry = [](const char* key, float x, float depth) {
        pets::PetHit h;
        h.key = key;
        h.x0 = x - 16;
        h.x1 = x + 16;
        h.y0 = -24;
        h.y1 = 3;
        h.depth = depth;
        h.pet = json::parse(R"({"species":"hamster","variant":"gold"})");
        return h;
    };
    EXPECT_FALSE(game::pets::at(0, 0, 0, 0));  // no entries
    pets::hits = {entry("far", 0, 10), entry("near", 10, 20), entry("twin", 0, 10)};
    struct Case {
        float x, y;
        const char* key;
    } cases[] = {{0, 0, "near"}, {-7, 0, "far"}, {-16, 3, "far"}, {26, -24, "near"},
                 {-16.5f, 0, nullptr}, {0, 3.5f, nullptr}};
    for (const Case& c : cases) {
        const pets::PetHit* h = pets::hitAt(c.x, c.y);
        if (!c.key) {
            EXPECT_EQ(h, nullptr) << c.x;
            EXPECT_FALSE(game::pets::at(c.x, c.y, 0, 0));
        } else {
            ASSERT_NE(h, nullptr) << c.x;
            EXPECT_EQ(h->key, c.key) << c.x;
        }
    }
    EXPECT_TRUE(game::pets::at(0, 0, 100, 100));
    EXPECT_TRUE(game::popupOpen());
    game::closePopups();
}

TEST_F(PetsTest, ClickMenuTitlesAndEntries) {
    addMe(R"({"id":12,"species":"hamster","variant":"gold"})");
    const auto owned = [](const char* pet, int32_t owner, const char* name) {
        pets::PetHit h;
        h.pet = json::parse(pet);
        h.owned = true;
        h.ownerId = owner;
        h.ownerName = name;
        return h;
    };
    pets::PetHit rex;
    rex.dogId = "rex";
    rex.pet = json::parse(R"({"id":"rex","name":"Rex","species":"dog","variant":"brown"})");
    pets::PetHit stray = rex;
    stray.dogId = "max";
    stray.pet.set("name", json::parse(R"("Max")"));
    pets::PetHit odd = rex;
    odd.dogId = "odd";
    pets::PetHit pen;
    pen.key = "pen0.1";
    pen.pet = json::parse(R"({"species":"hamster","variant":"white","name":"HAMSTER"})");
    const std::string acts12 =
        R"({"t":"petAct","pet":12,"a":"pet"}|{"t":"petAct","pet":12,"a":"play"}|)"
        R"({"t":"petAct","pet":12,"a":"treat"}|)";
    struct Case {
        pets::PetHit hit;
        const char* title;
        std::string messages;  // each followed by "|"; the counter entry as "counter|"
    } cases[] = {
        // walking with the player: send home, then the acts; "Your's" reads "Your"
        {owned(R"({"id":12,"name":"Pip","species":"hamster","variant":"gold"})", 7, "Bo"),
         "Pip \u00b7 Your gold", R"({"t":"petHome"}|)" + acts12},
        // the player's pet at home, of a species that follows; the kind word in lower case
        {owned(R"({"id":31,"name":"Your's","species":"hamster","variant":"white"})", 7, "Bo"),
         "Your's \u00b7 Your hamster",
         R"({"t":"petOut","id":31}|{"t":"petAct","pet":31,"a":"pet"}|)"
         R"({"t":"petAct","pet":31,"a":"play"}|{"t":"petAct","pet":31,"a":"treat"}|)"},
        // a homebody at home: only the acts
        {owned(R"({"id":"t1","name":"Shelly","species":"turtle","variant":"green"})", 7, "Bo"),
         "Shelly \u00b7 Your green",
         R"({"t":"petAct","pet":"t1","a":"pet"}|{"t":"petAct","pet":"t1","a":"play"}|)"
         R"({"t":"petAct","pet":"t1","a":"treat"}|)"},
        // another citizen's pet: only the acts, and that citizen's name keeps its apostrophe
        {owned(R"({"id":12,"name":"Pip","species":"hamster","variant":"gold"})", 8, "Your"),
         "Pip \u00b7 Your's gold", acts12},
        // a variant the sheet lacks: the species' name
        {owned(R"({"id":12,"name":"Pip","species":"hamster","variant":"pink"})", 8, "Al"),
         "Pip \u00b7 Al's hamster", acts12},
        {rex, "Rex \u00b7 Rodod's terrier",
         R"({"t":"petAct","pet":"rex","a":"pet"}|{"t":"petAct","pet":"rex","a":"play"}|)"
         R"({"t":"petAct","pet":"rex","a":"treat"}|)"},
        {stray, "Max \u00b7 Rodod's brown pup",
         R"({"t":"petAct","pet":"max","a":"pet"}|{"t":"petAct","pet":"max","a":"play"}|)"
         R"({"t":"petAct","pet":"max","a":"treat"}|)"},
        {odd, "Rex \u00b7 Rodod's ",
         R"({"t":"petAct","pet":"odd","a":"pet"}|{"t":"petAct","pet":"odd","a":"play"}|)"
         R"({"t":"petAct","pet":"odd","a":"treat"}|)"},
        // a pen pet keeps its name's capitals and only leads to the counter
        {pen, "HAMSTER \u00b7 for sale", "counter|"},
    };
    for (const Case& c : cases) {
        const pets::PetMenu menu = pets::menuFor(c.hit);
        EXPECT_EQ(menu.title, c.title);
        std::string messages;
        for (const pets::MenuChoice& m : menu.choices)
            messages += (m.counter ? std::string("counter") : m.message) + "|";
        EXPECT_EQ(messages, c.messages) << c.title;
    }
    const pets::PetMenu walking = pets::menuFor(cases[0].hit);
    ASSERT_EQ(walking.choices.size(), 4u);
    EXPECT_EQ(walking.choices[0].label, "Send home");
    EXPECT_EQ(walking.choices[3].label, "Treat");
    EXPECT_EQ(pets::menuFor(cases[1].hit).choices[0].label, "Take along");
    EXPECT_EQ(pets::menuFor(pen).choices[0].label, "See the pets");
}

}  // namespace
