// Story time: the "story" record, line pacing over the reader, the children and the book, the
// cheer around the end, when the seat offers "Read a story", and the librarian.
#include <cmath>

#include "game/talk/talk.h"
#include "jobs_fixture.h"
#include "network/net.h"
#include "world/loader.h"
#include "world/person.h"

namespace {

using game::state;
using jobs_test::JobsTest;
namespace jobs = game::jobs;

// A 6 by 6 library whose story corner has its seat at cell (3, 4), its point at (20, 20) and four
// children, one of them ("zzz") with no picture in kSheet.
const char* kLibrary = R"({
  "name": "library", "kind": "library",
  "grid": {"cols": 6, "rows": 6, "cell": 8, "walk": [
    "......", "......", "......", "......", "......", "......"]},
  "story": {"seat": [3, 4], "at": [20, 20],
            "kids": [[10, 10, "a"], [12, 10, "zzz"], [14, 10, "b"], [16, 10, "c"]]}
})";

const char* kSheet = R"({"pics": {"kid-a": [0, 0, 8, 12, 4, 12], "kid-b": [8, 0, 8, 12, 4, 12],
  "kid-c": [16, 0, 8, 12, 4, 12], "book": [24, 0, 6, 4, 3, 2]}})";

// The reader's person id, matching the "by": 9 that story() sends.
constexpr int32_t kReader = 9;

struct StoryTime : JobsTest {
    void SetUp() override {
        JobsTest::SetUp();
        auto map = std::make_shared<world::Map>();
        map->parse(json::parse(kLibrary));
        map->name = "library";
        state.map = map;
        state.workSheet = std::make_shared<world::SheetFile>();
        state.workSheet->doc = json::parse(kSheet);
        state.people.clear();
        state.npcs.clear();
        state.myId = 7;
        // Both the citizen and the reader stand on the seat's cell, (3, 4).
        for (int32_t id : {7, kReader}) {
            world::Person p;
            p.id = id;
            p.map = map.get();
            p.cell = {3, 4};
            state.people[id] = p;
        }
        // Clears any talk left over, since ruth() starts one.
        game::resetTalk();
    }
    void TearDown() override {
        game::resetTalk();
        state.map.reset();
        state.workSheet.reset();
        state.people.clear();
        state.npcs.clear();
        state.myId = 0;
        JobsTest::TearDown();
    }
    world::Person& reader() { return state.people.at(kReader); }
    // Sends a story message from reader 9 ending at end; extra is spliced in before the closing
    // brace and must start with a comma.
    void story(double end, const std::string& extra = "") {
        on(jobs::onStory, R"({"t":"story","by":9,"end":)" + std::to_string(end) + extra + "}");
    }
    // Draws the story corner at time t, with now as the local clock for bubble times.
    game::Pics kids(double t, double now = 0) {
        game::Pics pics;
        jobs::storyPics(pics, t, now);
        return pics;
    }
};

// Mouth time is 500 ms plus 45 per byte, capped at 2600: ten bytes give 500 + 450 = 950.
TEST_F(StoryTime, MouthAndLineTimes) {
    EXPECT_EQ(jobs::mouthMs(""), 500);
    EXPECT_EQ(jobs::mouthMs("0123456789"), 950);
    EXPECT_EQ(jobs::mouthMs(std::string(46, 'x')), 2570);
    EXPECT_EQ(jobs::mouthMs(std::string(60, 'x')), 2600);  // 500 + 2700 is capped
    EXPECT_EQ(jobs::mouthMs("\u00e9\u00e9"), 680);          // bytes, not characters
    // lineMs reads story.lineMs from the jobs document and falls back to 4200 when it is not a
    // number.
    EXPECT_EQ(jobs::lineMs(), 1500);
    data::store("jobs", R"({"story":{"lineMs":"fast"}})");
    EXPECT_EQ(jobs::lineMs(), 4200);
}

TEST_F(StoryTime, LinesShowOnePerFrameOverTheReaderInListOrder) {
    story(1e15, R"(,"lines":[[0,"Once"],[true,"upon a time"],[0,"there was"],[1e15,"a cat"],)"
                R"([0,"never"]],"cheer":"Hooray"})");
    game::Pics pics;
    jobs::pics(pics, 1000, 100);  // drawing the corner speaks no line: the frame's tick does
    EXPECT_EQ(reader().speech, "");
    jobs::paceStory(1000, 100);
    EXPECT_EQ(reader().speech, "Once");
    // A line's bubble lasts lineMs less 200: 100 + 1500 - 200 = 1400.
    EXPECT_EQ(reader().speechUntil, 100 + 1500 - 200);
    // "Once" is four bytes: 500 + 4 * 45 = 680.
    EXPECT_EQ(reader().talkUntil, 100 + 680);
    jobs::paceStory(1000, 100);  // the same frame again: no second line
    EXPECT_EQ(reader().speech, "Once");
    jobs::paceStory(1000, 116);
    EXPECT_EQ(reader().speech, "upon a time");
    // Eleven bytes give 500 + 495 = 995; the due time true reads 1, already past.
    EXPECT_EQ(reader().talkUntil, 116 + 995);
    jobs::paceStory(1000, 132);
    EXPECT_EQ(reader().speech, "there was");
    jobs::paceStory(1000, 148);  // the next line is not due, and the one after waits for it
    EXPECT_EQ(reader().speech, "there was");
    // next holds the index of the first line not yet spoken.
    EXPECT_EQ(jobs::story()->next, 3u);

    // Without the work sprite sheet (or a map) the lines wait; they go on once it is in.
    auto sheet = std::move(state.workSheet);
    jobs::paceStory(1e15, 156);
    EXPECT_EQ(reader().speech, "there was");
    state.workSheet = std::move(sheet);
    auto map = std::move(state.map);
    jobs::paceStory(1e15, 160);
    EXPECT_EQ(reader().speech, "there was");
    state.map = std::move(map);
    jobs::paceStory(1e15, 162);
    EXPECT_EQ(reader().speech, "a cat");
    EXPECT_EQ(jobs::story()->next, 4u);

    // A reader who is not on the map loses the line; the pacing goes on.
    state.people.erase(kReader);
    // The skipped line still counts, so next moves past it to the end of the list.
    jobs::paceStory(1e15, 164);
    EXPECT_EQ(jobs::story()->next, 5u);
}

TEST_F(StoryTime, StoryMessagesReplaceDropOrLeaveTheLinesOut) {
    story(5000, R"(,"lines":[[0,"a"],[1,"b"]],"cheer":"Hooray","title":"Cats")");
    ASSERT_TRUE(jobs::story());
    EXPECT_EQ(jobs::story()->reader, kReader);
    EXPECT_EQ(jobs::story()->lines.size(), 2u);
    EXPECT_EQ(jobs::story()->cheer, "Hooray");
    // An ongoing story keeps its new end but drops lines and cheer.
    story(6000, R"(,"ongoing":true,"lines":[[0,"a"]],"cheer":"Hooray")");
    EXPECT_EQ(jobs::story()->end, 6000);
    EXPECT_TRUE(jobs::story()->lines.empty());
    EXPECT_TRUE(jobs::story()->cheer.empty());
    // stop clears the story whatever else the message carries.
    on(jobs::onStory, R"({"t":"story","stop":1,"lines":[[0,"a"]]})");
    EXPECT_FALSE(jobs::story());
    // Fields of the wrong type read 0, and each line entry is kept, its text empty when it is not
    // a string.
    on(jobs::onStory, R"({"t":"story","by":"9","end":"x","lines":[[null,5],"bad"]})");
    EXPECT_EQ(jobs::story()->reader, 0);
    EXPECT_EQ(jobs::story()->end, 0);
    ASSERT_EQ(jobs::story()->lines.size(), 2u);
    EXPECT_EQ(jobs::story()->lines[0].text, "");
    story(6000);
    jobs::reset();  // entering a town drops it
    EXPECT_FALSE(jobs::story());
}

TEST_F(StoryTime, ChildrenBobWhileTheStoryRunsAndTheBookLies) {
    const double t = 123456;
    story(t + 1e6);
    game::Pics pics = kids(t);
    ASSERT_EQ(pics.size(), 4u);  // three children ("zzz" has no picture) and the book
    for (int n = 0; n < 3; ++n) {
        EXPECT_FLOAT_EQ(pics[n].height,
                        static_cast<float>(std::fabs(std::sin((400.0 * n + t) / 500)) * 1.2));
        EXPECT_EQ(pics[n].src[0], 8 * n);
        // Each child's footprint is 4 wide, starting 2 left of it.
        EXPECT_FLOAT_EQ(pics[n].fp[0], pics[n].u - 2);
        EXPECT_FLOAT_EQ(pics[n].fp[2], 4);
    }
    // The second drawn child is "b" at 14, since "zzz" is skipped.
    EXPECT_EQ(pics[1].u, 14);
    EXPECT_EQ(pics[3].src[0], 24);  // the book beside the corner's point
    // The book lies 3 right of the corner's point (20, 20), 8 up.
    EXPECT_EQ(pics[3].u, 23);
    EXPECT_EQ(pics[3].v, 20);
    EXPECT_EQ(pics[3].height, 8);
    // Story pictures add no tap targets.
    EXPECT_TRUE(jobs::targets().empty());

    // An ongoing story bobs the same; after the end the children stand and the book is gone.
    story(t + 1e6, R"(,"ongoing":true)");
    EXPECT_EQ(kids(t).size(), 4u);
    // A story ending exactly at t has ended: the children stand still and the book is gone.
    story(t);
    pics = kids(t);
    ASSERT_EQ(pics.size(), 3u);
    for (const render::Pic& p : pics) EXPECT_EQ(p.height, 0);
    jobs::story().reset();
    // With no story the children are still drawn, standing.
    EXPECT_EQ(kids(t).size(), 3u);
    // A story entry that is not an object draws nothing at all.
    state.map->doc = json::parse(R"({"story":[1]})");
    EXPECT_TRUE(kids(t).empty());
}

// Only the second drawn child cheers, from 1500 ms before the end to 2500 ms after it, both limits
// included.
TEST_F(StoryTime, TheSecondChildCheersAroundTheEnd) {
    const double t = 1e6;
    struct Case {
        double end;
        const char* extra;
        const char* cheer;  // "" for none
    } cases[] = {
        {t + 1500, R"(,"cheer":"Hooray")", "Hooray"},
        {t + 1501, R"(,"cheer":"Hooray")", ""},
        {t - 2500, R"(,"cheer":"Hooray")", "Hooray"},
        {t - 2501, R"(,"cheer":"Hooray")", ""},
        {t, "", "Yay!"},                                  // no cheer: the text
        {t, R"(,"ongoing":true,"cheer":"Hooray")", "Yay!"},
        {0, R"(,"cheer":"Hooray")", ""},                   // end 0 never cheers
    };
    for (const Case& c : cases) {
        story(c.end, c.extra);
        const game::Pics pics = kids(c.end == 0 ? 1000 : t, 50);
        ASSERT_GE(pics.size(), 3u);
        EXPECT_EQ(pics[1].speech, c.cheer) << c.end - t << c.extra;
        EXPECT_EQ(pics[0].speech, "");
        EXPECT_EQ(pics[2].speech, "");
        if (*c.cheer) {
            // The cheer lasts 600 ms past the now of 50.
            EXPECT_EQ(pics[1].speechUntil, 650);
        }
    }
}

// The seat offers a story only to a citizen holding library, sitting on the seat's cell, while no
// story runs past serverNow.
TEST_F(StoryTime, TheSeatOffersAStoryToTheSeatedLibrarianWhenNoneRuns) {
    const double now = net::serverNow();
    struct Case {
        const char* job;
        bool sit;
        world::Cell cell;
        double end;  // of a held story, -1 for none
        bool offered;
    } cases[] = {
        {"library", true, {3, 4}, -1, true},
        {"library", false, {3, 4}, -1, false},
        {"trash", true, {3, 4}, -1, false},
        {"", true, {3, 4}, -1, false},
        {"library", true, {4, 3}, -1, false},
        {"library", true, {3, 4}, now + 1e7, false},  // a story runs
        {"library", true, {3, 4}, now - 10, true},    // it has ended
        {"library", true, {3, 4}, 0, true},           // end 0 never runs
    };
    for (const Case& c : cases) {
        if (*c.job) hold(c.job, 0, 3);
        else jobs::currentJob().reset();
        world::Person& me = state.people.at(7);
        me.sit = c.sit;
        me.cell = c.cell;
        if (c.end < 0) jobs::story().reset();
        else story(c.end);
        EXPECT_EQ(jobs::atLibrarySeat(), c.offered)
            << c.job << " " << c.sit << " " << c.cell.col << "," << c.cell.row << " " << c.end;
    }
    hold("library", 0, 3);
    jobs::story().reset();
    state.map->doc = json::parse(R"({"story":{"seat":[3,true]}})");
    EXPECT_FALSE(jobs::atLibrarySeat());  // true is no number: row 0
    // Moving to (3, 0) meets that seat.
    state.people.at(7).cell = {3, 0};
    EXPECT_TRUE(jobs::atLibrarySeat());
    state.map->doc = json::parse("{}");
    // With no story corner in the map there is no seat.
    EXPECT_FALSE(jobs::atLibrarySeat());
}

TEST_F(StoryTime, RuthTalksThenOpensTheShelfOnlyWhileStillInTheLibrary) {
    world::Person ruth;
    ruth.id = -100;
    ruth.npc = true;
    ruth.npcId = "ruth";
    ruth.name = "Ruth";
    ruth.map = state.map.get();
    state.npcs.push_back(ruth);

    // ruth() starts the talk with the texts' ruth lines when Ruth is among the npcs.
    jobs::ruth();
    ASSERT_TRUE(game::talking());
    EXPECT_EQ(game::talkState().lines, (std::vector<std::string>{"Hello", "Look around"}));
    EXPECT_FALSE(game::isSheetOpen("library"));
    sent.clear();
    // Finishing the talk opens the "library" sheet and asks the server for the shelf.
    game::finishTalk();
    EXPECT_TRUE(game::isSheetOpen("library"));
    EXPECT_EQ(sent, std::vector<std::string>{R"({"t":"libShelf"})"});

    game::closeSheet();
    sent.clear();
    jobs::ruth();
    state.map->name = "central";  // left before the last line
    // The map name is checked when the talk ends, so having left the library cancels the shelf.
    game::finishTalk();
    EXPECT_FALSE(game::isSheetOpen("library"));
    EXPECT_TRUE(sent.empty());

    // Without the librarian the shelf opens at once.
    state.map->name = "library";
    state.npcs.clear();
    jobs::ruth();
    EXPECT_FALSE(game::talking());
    EXPECT_TRUE(game::isSheetOpen("library"));
    game::closeSheet();
}

}  // namespace
