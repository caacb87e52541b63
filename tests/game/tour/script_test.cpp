// The tour's chapters: which one a stage and a place pick, and the first chapters played on the
// small fixture place with every walk arriving and every talk box closed at once.
#include "game/mail/mail.h"
#include "game/talk/talk.h"
#include "game/tour/tour_fixture.h"
#include "game/town/walk.h"

namespace {

using namespace game::tutorial;
using tourtest::Tour;
using world::Cell;
using game::state;

using Script = Tour;

// What a chapter showed in its first frame: guide shown (G) or not (-), the talk line, the last
// toast and the last placeholder reached.
std::string firstFrame() {
    tick();
    std::string out = state.guide ? "G" : "-";
    out += "|" + Tour::line() + "|" + Tour::lastToast() + "|";
    if (game::isSheetOpen("creator")) out += "creator";
    game::closeSheet();
    return out;
}

TEST_F(Script, TheStageAndThePlacePickOneChapter) {
    struct Case { const char* stage; const char* map; const char* kind; bool mine; const char* shows; };
    const Case cases[] = {
        {"create", "closet", "interior", false, "-|||creator"},
        {"greet", "closet", "interior", false, "G|g1||"},
        {"cityhall", "cityhall", "interior", false, "G||meetMayor|"},
        {"post", "central", "town", false, "-||toPost|"},
        {"post", "post", "interior", false, "-|hi Ann||"},
        {"greet", "central", "town", false, "-|||"},       // no chapter: the guide is removed
        {"home", "flat", "home", false, "-|||"},            // somebody else's home
        {"home", "flat", "home", true, "G|settled||"},     // one's own home, no layout to pick
        {"chair", "flat", "home", true, "G||chair|"},
        {"done", "central", "town", false, "-|||"},
        {"done", "chamber", "interior", false, "-|||"},    // without the chamber's flag
    };
    for (const Case& c : cases) {
        SetUp();
        townsperson("mabel", {8, 2});
        spawnGuide({1, 1}, "dr");
        onMap(c.map, c.kind);
        state.tourStage = c.stage;
        const bool mine = c.mine;
        features().isMine = [mine] { return mine; };
        start();
        EXPECT_EQ(firstFrame(), c.shows) << c.stage << " on " << c.map;
    }
}

TEST_F(Script, AMapOutsideTheTourClearsTheQueueAndTheGoalsButKeepsTheGuide) {
    spawnGuide({3, 3}, "dr");
    enqueueStep(wait(1e9));
    game::walkableOnly({{4, 4}});
    onMap("cafe");
    start();
    EXPECT_TRUE(state.guide);
    EXPECT_EQ(queuedSteps(), 0u);
    EXPECT_TRUE(state.goalCells.empty());
}

TEST_F(Script, ThePostChapterOnCentralRemovesTheGuideAndMarksThePostDoor) {
    spawnGuide({3, 3}, "dr");
    onMap("central", "town");
    state.tourStage = "post";
    start();
    EXPECT_FALSE(state.guide) << "at once, not as a step";
    tick();
    EXPECT_EQ(state.goalCells, (std::vector<Cell>{{9, 0}, {10, 0}}));
    ASSERT_FALSE(state.toasts.empty());
    EXPECT_EQ(state.toasts.back().kind, 1) << "highlighted";
    EXPECT_DOUBLE_EQ(state.toasts.back().until - state.toasts.back().start, 5200);
}

TEST_F(Script, TheGreetingWalksTalksAndMarksTheShopDoor) {
    onMap("closet");
    start();
    tick();
    EXPECT_EQ(talkLines(), (std::vector<std::string>{"g1", "g2"}));
    EXPECT_TRUE(state.goalCells.empty()) << "the marks come after the talk";
    closeTalk();
    play();
    EXPECT_EQ(state.goalCells, (std::vector<Cell>{{5, 11}, {6, 11}}));
    EXPECT_EQ(lastToast(), "follow");
}

TEST_F(Script, TheMayorSceneWaitsForGuestsAndCitizenAndPlaysOncePerRun) {
    onMap("cityhall");
    state.tourStage = "cityhall";
    me().setCell({0, 11});
    start();
    for (int i = 0; i < 5; ++i) {  // the guests walk and turn; the citizen stays away
        state.now += 1000;
        tick();
        arriveAll();
    }
    EXPECT_EQ(state.goalCells, (std::vector<Cell>{{6, 8}}));
    ASSERT_TRUE(findGuest("xu"));
    ASSERT_TRUE(findGuest("lucian"));
    EXPECT_EQ(findGuest("xu")->cell, (Cell{4, 4}));
    EXPECT_EQ(findGuest("lucian")->cell, (Cell{8, 4}));
    EXPECT_EQ(findGuest("lucian")->facing, "dl");
    EXPECT_FALSE(game::talking()) << "the scene waits for the citizen";

    me().setCell({7, 7});  // within 2 of the marked cell
    tick();
    EXPECT_EQ(line(), "m1");
    EXPECT_TRUE(state.goalCells.empty());
    closeTalk();
    play();
    EXPECT_TRUE(mayorMet());
    EXPECT_TRUE(state.extras.empty()) << "the guests walked back and were removed";
    EXPECT_EQ(state.goalCells, (std::vector<Cell>{{2, 2}})) << "the rules spot";
    EXPECT_EQ(lastToast(), "readRules");

    start();  // entering again: no mayor scene
    EXPECT_EQ(queuedSteps(), 5u) << "appear, walk, talk, mark, note";
    play();
    EXPECT_TRUE(state.extras.empty());
}

TEST_F(Script, SigningThenTheStageMessagePlaysTheFarewellInCityHall) {
    onMap("cityhall");
    state.tourStage = "cityhall";
    start();
    tick();  // the guide is shown
    reportSigned();
    state.tourStage = "post";
    start();
    tick();
    EXPECT_EQ(line(), "bye");
    closeTalk();
    play();
    EXPECT_FALSE(state.guide);
    EXPECT_EQ(state.goalCells, (std::vector<Cell>{{0, 11}}));

    spawnGuide({3, 3}, "dr");
    start();  // the flag was used up: no farewell again
    tick();
    EXPECT_FALSE(game::talking());
    EXPECT_FALSE(state.guide);
}

TEST_F(Script, ThePostOfficeThanksOnlyOnceTheGuidesGiftIsOpened) {
    townsperson("mabel", {8, 2});
    onMap("post");
    state.tourStage = "post";
    bool opened = false;
    features().guideGift = [&] { return std::optional<bool>(opened); };
    start();
    play();
    EXPECT_EQ(postPhase(), "boxes");
    EXPECT_EQ(state.goalCells, (std::vector<Cell>{{3, 3}, {4, 3}}));

    mailClosed();
    EXPECT_EQ(lastToast(), "openGift");
    EXPECT_EQ(postPhase(), "boxes");
    opened = true;
    mailClosed();
    EXPECT_EQ(postPhase(), "desk");
    tick();
    EXPECT_EQ(line(), "thanks");
    closeTalk();
    play();
    EXPECT_EQ(state.goalCells, (std::vector<Cell>{{1, 8}, {2, 8}, {3, 8}}));
    const size_t toasts = state.toasts.size();
    mailClosed();  // the desk phase: nothing more
    EXPECT_EQ(state.toasts.size(), toasts);
    EXPECT_EQ(queuedSteps(), 0u);
}

TEST_F(Script, AStageMessageDuringTheClerksThanksReplacesTheQueue) {
    townsperson("mabel", {8, 2});
    onMap("post");
    state.tourStage = "post";
    mailClosed();  // no gift from the guide
    tick();
    EXPECT_EQ(line(), "thanks");
    state.tourStage = "safety";
    start();
    closeTalk();
    play();
    EXPECT_EQ(postPhase(), "");
    EXPECT_EQ(state.goalCells, (std::vector<Cell>{{0, 11}})) << "the way out, not the desk";
}

// A restart closes the talk its old chapter opened, as entering a place does, and leaves any
// other talk (a townsperson's) open.
TEST_F(Script, AStageMessageClosesTheOldChaptersTalkOnly) {
    onMap("central", "town");
    state.tourStage = "bank";
    start();
    tick();
    EXPECT_EQ(line(), "bank1");
    state.tourStage = "done";
    start();
    tick();
    EXPECT_FALSE(game::talking()) << "the guide is gone, so is its talk box";
    EXPECT_FALSE(state.guide);

    game::talkTo(&townsperson("mabel", {8, 2}), {"not the tour"}, nullptr);
    start();
    EXPECT_EQ(line(), "not the tour");
    game::finishTalk();
    state.tourStage = "bank";
    start();
    tick();
    game::talkTo(&state.npcs.back(), {"over the guide"}, nullptr);  // replaces the guide's talk
    start();
    EXPECT_EQ(line(), "over the guide");
}

TEST_F(Script, AHomeThatAsksForALayoutOpensThePickerThenReportsOnTheNextRun) {
    onMap("flat", "home");
    state.tourStage = "home";
    std::function<void()> picked;
    features().isMine = [] { return true; };
    features().current = [] { return json::parse(R"({"choose": 1})"); };
    features().pickLayout = [&](std::function<void()> then) { picked = std::move(then); };
    start();
    tick();
    EXPECT_EQ(line(), "in");
    EXPECT_EQ(state.guide->cell, (Cell{5, 8})) << "beside the door";
    closeTalk();
    tick();
    ASSERT_TRUE(picked);
    EXPECT_TRUE(sent.empty());
    picked();
    features().current = [] { return json::parse(R"({"choose": true})"); };
    state.guide->setCell({1, 1});
    start();  // settled: the guide already shown is not moved
    tick();
    EXPECT_EQ(line(), "settled");
    EXPECT_EQ(state.guide->cell, (Cell{1, 1}));
    closeTalk();
    tick();
    EXPECT_EQ(sent, (std::vector<std::string>{R"({"t":"tutorial","step":"homed"})"}));
}

TEST_F(Script, TheChamberVisitPlaysTheClosingWalkOnceOnCentral) {
    onMap("chamber");
    state.tourStage = "business";
    me().setCell({2, 8});  // at the middle desk cell
    start();
    play();
    EXPECT_EQ(sent, (std::vector<std::string>{R"({"t":"tutorial","step":"chambered"})"}));

    onMap("central", "town");
    state.tourStage = "done";
    start();
    tick();
    EXPECT_TRUE(state.guide);
    EXPECT_EQ(line(), "farewell Ann");
    play();
    EXPECT_FALSE(state.guide) << "walked off and vanished";
    start();
    EXPECT_FALSE(state.guide) << "once per chamber visit";
    EXPECT_EQ(queuedSteps(), 0u);
}

// Reaching the chamber's desk in the tour's chamber chapter leaves the guide's talk alone: the
// clerk greets and asks for the citizen's file only outside that chapter.
TEST_F(Script, TheChamberDeskIsTheGuidesInTheChamberChapter) {
    onMap("chamber");
    townsperson("whitaker", {2, 7});
    for (const char* stage : {"business", "done"}) {
        state.tourStage = stage;
        sent.clear();
        game::arrive({2, 8});
        const bool clerk = std::string(stage) != "business";
        EXPECT_EQ(sent, clerk ? std::vector<std::string>{R"({"t":"business"})"}
                              : std::vector<std::string>{})
            << stage;
        game::closeSheet();
    }
}

TEST_F(Script, TheBankReportsOnlyWhenNoRestartCameBetween) {
    onMap("bank");
    state.tourStage = "bank";
    me().setCell({0, 0});
    std::function<void()> closed;
    features().openBank = [&](std::function<void()> c) { closed = std::move(c); };
    start();
    play();
    ASSERT_TRUE(closed);
    start();  // a restart meanwhile
    closed();
    play();
    EXPECT_TRUE(sent.empty());

    closed = nullptr;
    start();
    play();
    ASSERT_TRUE(closed);
    closed();
    play();
    EXPECT_EQ(sent, (std::vector<std::string>{R"({"t":"tutorial","step":"banked"})"}));
}

}  // namespace

namespace {

using namespace game::tutorial;
using tourtest::Tour;
using game::state;

using TourCard = Tour;

// The server confirms the tour's card ("sent") and moves the tour on ("stage") in either order:
// the clerk thanks the citizen either way, and after the chamber-less "done" the closing welcome
// toast shows once on central.
TEST_F(TourCard, TheClerksThanksComeWhateverTheOrderOfSentAndStage) {
    struct Case { const char* stage; bool sentFirst; };
    const Case cases[] = {{"safety", true}, {"safety", false}, {"done", true}, {"done", false}};
    for (const Case& c : cases) {
        SetUp();
        townsperson("mabel", {8, 2});
        onMap("post");
        state.tourStage = "post";
        start();
        play();
        game::mail::compose().tourCard = true;
        state.posting = true;
        const auto sent = [] { game::mail::onSent(json::parse(R"({"t":"sent","kind":"postcard","to":"D"})")); };
        const auto stage = [&] {
            state.tourStage = c.stage;
            start();
        };
        if (c.sentFirst) {
            sent();
            stage();
        } else {
            stage();
            sent();
        }
        std::vector<std::string> said;
        for (int i = 0; i < 40; ++i) {
            tick();
            arriveAll();
            if (game::talking()) {
                said.push_back(line());
                closeTalk();
            }
        }
        ASSERT_FALSE(said.empty()) << c.stage << " " << c.sentFirst;
        EXPECT_EQ(said.front(), "d0") << c.stage << " " << c.sentFirst;
        if (std::string(c.stage) != "done") continue;
        onMap("central", "town");
        start();
        start();
        size_t welcomes = 0;
        for (const game::Toast& t : state.toasts) welcomes += t.text == "welcome";
        EXPECT_EQ(welcomes, 1u) << c.sentFirst;
    }
}

}  // namespace

namespace {

using namespace game::tutorial;
using tourtest::Tour;
using game::state;

using LaterFlags = Tour;

// The later chapters' reports: a pet counts only once the citizen was asked to greet it, and the
// job board reports only when it closes while the tour is still at the jobs.
TEST_F(LaterFlags, PetsCountAfterTheGreetingAndTheBoardReportsOnlyInTheJobsStage) {
    struct Case {
        const char* name;
        const char* stage;
        const char* map;
        std::function<void(std::function<void()>&)> act;
        std::vector<std::string> sent;
    };
    const std::string petted = R"({"t":"tutorial","step":"petted"})";
    const std::string jobbed = R"({"t":"tutorial","step":"jobbed"})";
    const Case cases[] = {
        {"a pet acting before the greeting", "pets", "petstore",
         [](std::function<void()>&) { petActed(); }, {}},
        {"a pet acting after the greeting", "pets", "petstore",
         [](std::function<void()>&) {
             Tour::play();
             petActed();
         },
         {petted}},
        {"the board closed in the jobs stage", "jobs", "central",
         [this](std::function<void()>& closed) {
             me().setCell({10, 8});  // beside the board
             Tour::play();
             ASSERT_TRUE(closed);
             closed();
         },
         {jobbed}},
        {"the board closed after the stage moved on", "jobs", "central",
         [this](std::function<void()>& closed) {
             me().setCell({10, 8});
             Tour::play();
             ASSERT_TRUE(closed);
             state.tourStage = "bank";
             closed();
         },
         {}},
    };
    for (const Case& c : cases) {
        SetUp();
        sent.clear();
        std::string place = tourtest::kPlace;
        place.replace(place.find("\"interact\": ["), 13,
                      R"("interact": [{"id": "jobs", "cells": [[9, 9], [10, 9]]}, )");
        state.map->parse(json::parse(place));
        onMap(c.map, std::string(c.map) == "central" ? "town" : "interior");
        state.tourStage = c.stage;
        me().setCell({0, 0});
        std::function<void()> closed;
        features().openBoard = [&](std::function<void()> then) { closed = std::move(then); };
        start();
        c.act(closed);
        for (int i = 0; i < 60; ++i) {
            state.now += 100;
            tick();
            arriveAll();
            if (game::talking()) closeTalk();
        }
        EXPECT_EQ(sent, c.sent) << c.name;
    }
}

}  // namespace
