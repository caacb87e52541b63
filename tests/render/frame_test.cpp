// Whole frames drawn headless: props blended over the figures behind them, the player's
// silhouette, ground marks, labels stacking and fading speech.
#include <gtest/gtest.h>

#include <limits>

#include "render/fixture.h"

using namespace rendertest;

namespace {

// A town of 512 x 256 map pixels at zoom 1, with a 4 x 20 grey post in its atlas.
struct Town {
    FakeGpu gpu;
    Gui gui;
    std::unique_ptr<world::Map> map = smallMap();
    render::Renderer r;
    render::Scene scene;

    Town() {
        map->atlas = gpu.make(4, 20);
        map->atlasWidth = 4;
        map->atlasHeight = 20;
        map->atlasPixels.assign(4 * 20 * 4, 0);
        for (size_t i = 0; i < map->atlasPixels.size(); i += 4) {
            map->atlasPixels[i] = map->atlasPixels[i + 1] = map->atlasPixels[i + 2] = 100;
            map->atlasPixels[i + 3] = 255;
        }
        r.resize(512, 256, 1);
        r.setMap(map.get());
        scene.map = map.get();
        scene.now = 0;
        scene.frameClock = 1000;
    }
    ImDrawList* draw() {
        ImDrawList* dl = gui.frame();
        r.draw(dl, scene, 1.0f / 60);
        return dl;
    }
    int texDraws(ImTextureID id, ImDrawList* dl) {
        int n = 0;
        for (const ImDrawCmd& c : dl->CmdBuffer) n += c.UserCallback == nullptr && c.ElemCount && c.TexRef.GetTexID() == id;
        return n;
    }
};

}  // namespace

TEST(Frame, UnboundDrawsNothing) {
    Gui gui;
    render::Renderer r;
    render::Scene scene;
    ImDrawList* dl = gui.frame();
    r.draw(dl, scene, 0.016f);
    EXPECT_EQ(dl->VtxBuffer.Size, 0);
}

TEST(Frame, PropInFrontIsBlendedIntoTheFigureBehindIt) {
    Town t;
    // Red figure whose frame columns 8 and 9 are transparent.
    auto sheet = solidSheet(200, 0, 0, t.gpu.make(676, 352));
    for (int y = 0; y < 88; ++y)
        for (int x = 8; x < 10; ++x) sheet->pixels[(size_t(y) * sheet->width + x) * 4 + 3] = 0;
    world::Person me = figure(t.map.get(), 6, 6, sheet);  // feet at (256, 104): rect (232, 24)
    t.scene.people = {&me};
    t.scene.me = &me;
    world::Prop post;
    post.src[2] = 4, post.src[3] = 20;
    post.at[0] = 240, post.at[1] = 60;  // over frame columns 8..11, rows 36..55
    post.fp[0] = 60, post.fp[1] = 0, post.fp[2] = 4, post.fp[3] = 100;  // beyond the figure in u
    post.alpha = 0.5f;
    t.map->props.push_back(post);

    ImDrawList* dl = t.draw();
    ASSERT_EQ(t.gpu.uploads.size(), 1u);
    const std::vector<uint8_t>& buf = t.gpu.uploads.begin()->second;
    ASSERT_EQ(buf.size(), 52u * 88 * 4);
    const auto px = [&](int x, int y) { return &buf[(size_t(y) * 52 + x) * 4]; };
    EXPECT_EQ(px(8, 40)[3], 0);    // the figure's transparent pixels stay transparent
    // The post's fade eases from 0.5 towards 1 by 8 dt first: f = 0.5667 over red.
    EXPECT_EQ(px(10, 40)[0], 143);
    EXPECT_EQ(px(10, 40)[1], 57);
    EXPECT_EQ(px(10, 40)[3], 255);
    EXPECT_EQ(px(20, 40)[0], 200);  // outside the post
    EXPECT_EQ(px(10, 10)[0], 200);
    // The composited player shows faintly through: the sheet drawn once more, not directly.
    EXPECT_EQ(t.texDraws(sheet->tex.id, dl), 1);

    // Moving the post behind the figure draws the sheet directly and composites nothing.
    t.map->props[0].fp[0] = 0;
    t.map->props[0].fp[2] = 2;
    t.gpu.uploads.clear();
    dl = t.draw();
    EXPECT_TRUE(t.gpu.uploads.empty());
    EXPECT_EQ(t.texDraws(sheet->tex.id, dl), 1);
}

// A picture whose size says more than its pixels hold is never read past their end: the prop
// is not blended (rather than reading beyond the atlas), and places near the int limits do not
// overflow the overlap.
TEST(Frame, BlendingChecksThePictureBuffer) {
    Town t;
    auto sheet = solidSheet(200, 0, 0, t.gpu.make(676, 352));
    world::Person me = figure(t.map.get(), 6, 6, sheet);
    t.scene.people = {&me};
    t.scene.me = &me;
    world::Prop post;
    post.src[1] = 10, post.src[2] = 4, post.src[3] = 20;  // rows 10..29 of a 20-row atlas
    post.at[0] = 240, post.at[1] = 60;
    post.fp[0] = 60, post.fp[1] = 0, post.fp[2] = 4, post.fp[3] = 100;
    t.map->props.push_back(post);
    t.map->atlasHeight = 40;  // the pixels hold 20 rows
    t.draw();
    ASSERT_EQ(t.gpu.uploads.size(), 1u);
    const std::vector<uint8_t>& buf = t.gpu.uploads.begin()->second;
    for (int y = 36; y < 56; ++y) EXPECT_EQ(buf[(size_t(y) * 52 + 10) * 4], 200) << y;  // not blended

    t.map->atlasHeight = 20;
    t.map->props[0].at[0] = std::numeric_limits<int32_t>::max() - 1;
    t.map->props[0].src[0] = std::numeric_limits<int32_t>::min();
    t.map->props[0].src[2] = std::numeric_limits<int32_t>::max();
    t.gpu.uploads.clear();
    t.draw();
    EXPECT_TRUE(t.gpu.uploads.empty());  // far to the right of the figure: nothing in front
}

TEST(Frame, PlannedWalkMarksEveryCellButTheFirst) {
    Town t;
    const auto vertices = [&](int cells) {
        t.r.pathCells.clear();
        for (int i = 0; i < cells; ++i) t.r.pathCells.push_back({2 + i, 3});
        ImDrawList* dl = t.gui.frame();
        const int before = dl->VtxBuffer.Size;
        t.r.drawMarks(dl, t.scene);
        return dl->VtxBuffer.Size - before;
    };
    EXPECT_EQ(vertices(1), 0);
    const int one = vertices(2);
    EXPECT_GT(one, 0);
    EXPECT_EQ(vertices(5), 4 * one);
}

TEST(Frame, LabelsOfFrontPeopleStayAndOthersStackAbove) {
    Town t;
    auto sheet = solidSheet(1, 1, 1, t.gpu.make(676, 352));
    world::Person a = figure(t.map.get(), 6, 6, sheet), b = figure(t.map.get(), 7, 7, sheet);
    world::Person hidden = figure(t.map.get(), 3, 3, sheet), plain = figure(t.map.get(), 9, 2, sheet);
    a.npc = b.npc = hidden.npc = true;
    a.name = "Ann";
    b.name = "Bo";
    b.title = "Baker";
    hidden.name = "Hid";
    hidden.unseen = true;
    plain.name = "Pat";  // neither townsperson nor hovered
    world::Person zoned = figure(t.map.get(), 12, 2, sheet);
    zoned.npc = true;
    zoned.name = "Zed";
    zoned.tag = "plaza";
    t.map->zones["plaza"] = {world::Area{0, 0, 16, 16}};
    t.scene.people = {&a, &b, &hidden, &plain, &zoned};
    t.draw();
    const std::vector<render::Label>& labels = t.r.labels();
    ASSERT_EQ(labels.size(), 2u);  // no player figure: the zoned one is not allowed
    EXPECT_EQ(labels[0].text, "Bo \xC2\xB7 Baker");  // b is in front and placed first
    EXPECT_EQ(labels[1].text, "Ann");
    EXPECT_FLOAT_EQ(labels[1].y, labels[0].y - 22);  // stacked above by 20s + 2s
    EXPECT_FLOAT_EQ(labels[0].y, 104 + 16 - 80 + 10 - 24);

    world::Person me = figure(t.map.get(), 1, 1, sheet);  // stands in the plaza
    t.scene.me = &me;
    t.scene.people.push_back(&me);
    t.scene.hovered = &plain;
    t.draw();
    EXPECT_EQ(t.r.labels().size(), 4u);
}

TEST(Frame, StackingGivesUpAfterSixMoves) {
    std::vector<render::Label> placed;
    for (int i = 0; i < 8; ++i) placed.push_back({0, 0, -22.0f * i, 50, 20, ""});
    render::Label l{0, 10, 0, 50, 20, ""};
    render::stackLabel(placed, l, 1);
    EXPECT_FLOAT_EQ(l.y, -22 * 6);
    render::Label apart{0, 100, 0, 50, 20, ""};
    render::stackLabel(placed, apart, 1);
    EXPECT_FLOAT_EQ(apart.y, 0);
}

TEST(Frame, SpeechFadesOverItsLastMoments) {
    Town t;
    const auto bubbleAlpha = [&](double until) {
        ImDrawList* dl = t.gui.frame();
        t.r.drawSpeech(dl, "Hello there", until, 200, 200, 1000);
        for (const ImDrawVert& v : dl->VtxBuffer)
            if ((v.col & 0x00FFFFFF) == 0x00F8FDFF) return static_cast<int>(v.col >> 24);
        return -1;
    };
    EXPECT_EQ(bubbleAlpha(1200), 127);  // 200 ms ahead: half
    EXPECT_EQ(bubbleAlpha(5000), 255);
}

// A bubble shows the head of its line, as many characters as the chat bar lets a player type,
// cut on a whole character with "…"; a line no longer than that shows whole.
TEST(Frame, SpeechShowsTheHeadOfItsLine) {
    const auto times = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    };
    const std::string e = "\xC3\xA9", han = "\xE4\xB8\x80", dots = "\xE2\x80\xA6";
    const struct {
        std::string said, shown;
    } cases[] = {
        {"", ""},
        {"Hello there", "Hello there"},
        {times("w", 120), times("w", 120)},
        {times("w", 121), times("w", 120) + dots},
        {times(e, 1024), times(e, 120) + dots},              // 2 KB of two-byte characters
        {"a" + times(han, 682), "a" + times(han, 119) + dots},  // 2 KB of Chinese
        {times("\x80", 2048), dots},                          // stray tail bytes only
    };
    for (const auto& c : cases) {
        const std::string got = render::speechShown(c.said);
        EXPECT_TRUE(got == c.shown) << "a line of " << c.said.size() << " bytes shows " << got.size()
                                    << " bytes, not " << c.shown.size();
    }

    // The 2 KB line draws exactly the bubble of its head.
    Town t;
    const auto vertices = [&](const std::string& said) {
        ImDrawList* dl = t.gui.frame();
        t.r.drawSpeech(dl, said, 5000, 200, 200, 1000);
        return dl->VtxBuffer.Size;
    };
    const std::string line = times("caf" + e + " au lait ", 160);
    EXPECT_EQ(vertices(line), vertices(times("caf" + e + " au lait ", 9) + "caf" + dots));
}

// A frame draws at most kMaxBubbles bubbles: speakers in view first, front ones first. Below the
// cap every speaker keeps its bubble, in view or not. A half-faded bubble marks the one speaker
// whose bubble is in question.
TEST(Frame, BubblesOfACrowdAreBoundedInViewAndFrontFirst) {
    Town t;
    auto sheet = solidSheet(1, 1, 1, t.gpu.make(676, 352));
    std::vector<world::Person> crowd;  // as many speakers as the cap, on cells (2..11, 2..11)
    for (int i = 0; i < render::kMaxBubbles; ++i)
        crowd.push_back(figure(t.map.get(), 2 + i / 10, 2 + i % 10, sheet));
    const auto bubbles = [&](uint32_t alpha, const std::vector<world::Person*>& people) {
        t.scene.people = people;
        for (world::Person* p : people) {
            p->speech = "Hi there";
            p->speechUntil = p == people.back() ? t.scene.frameClock + 200 : 1e9;  // the last fades
        }
        int n = 0;
        for (const ImDrawVert& v : t.draw()->VtxBuffer) n += v.col == ((alpha << 24) | 0x00F8FDFFu);
        return n;
    };
    world::Person back = figure(t.map.get(), 0, 0, sheet), front = figure(t.map.get(), 15, 15, sheet);
    world::Person below = figure(t.map.get(), 60, 60, sheet);  // in front, but out of view
    const int one = bubbles(127, {&back});
    ASSERT_GT(one, 0);

    std::vector<world::Person*> all;
    for (world::Person& p : crowd) all.push_back(&p);
    const struct {
        world::Person* last;
        int full, faded;
    } cases[] = {{&back, render::kMaxBubbles, 0}, {&front, render::kMaxBubbles - 1, 1},
                 {&below, render::kMaxBubbles, 0}};
    for (const auto& c : cases) {
        std::vector<world::Person*> people = all;
        people.push_back(c.last);
        EXPECT_EQ(bubbles(255, people), c.full * one) << c.last->cell.col;
        EXPECT_EQ(bubbles(127, people), c.faded * one) << c.last->cell.col;
    }
    EXPECT_EQ(bubbles(127, {&crowd[0], &below}), one);  // below the cap it rises into view
}

// A 16 MB speech draws a bubble of its head only, and the names of labels are bounded too.
TEST(Frame, AHugeSpeechDrawsOnlyItsBoundedPart) {
    Town t;
    std::string huge;
    huge.reserve(size_t(16) << 20);
    while (huge.size() < (size_t(16) << 20)) huge += "caf\xC3\xA9 au lait ";
    ImDrawList* dl = t.gui.frame();
    t.r.drawSpeech(dl, huge, 5000, 200, 200, 1000);
    EXPECT_GT(dl->VtxBuffer.Size, 100);
    EXPECT_LT(dl->VtxBuffer.Size, static_cast<int>(4 * render::kSpeechChars + 200));

    // The names of labels are cut at ui::kShownBytes.
    auto sheet = solidSheet(200, 0, 0, t.gpu.make(676, 352));
    world::Person npc = figure(t.map.get(), 6, 6, sheet);
    npc.npc = true;
    npc.name = huge;
    t.scene.people = {&npc};
    t.draw();
    ASSERT_EQ(t.r.labels().size(), 1u);
    EXPECT_LE(t.r.labels()[0].text.size(), ui::kShownBytes);
}

TEST(Frame, PropsFadeForGroupsAndXrayTowardsTheirTargets) {
    Town t;
    auto sheet = solidSheet(200, 0, 0, t.gpu.make(676, 352));
    world::Person me = figure(t.map.get(), 6, 6, sheet);  // (52, 52), rect (232, 24, 52, 88)
    t.scene.people = {&me};
    t.scene.me = &me;
    world::Prop tree;
    tree.src[2] = 4, tree.src[3] = 20;
    tree.at[0] = 240, tree.at[1] = 60;
    tree.fp[0] = 60, tree.fp[1] = 0, tree.fp[2] = 4, tree.fp[3] = 100;  // in front of me
    tree.xray = true;
    tree.group = "trees";
    t.map->props = {tree, tree};
    t.map->props[1].group.clear();  // x-ray only
    t.map->fades.push_back(world::Fade{world::Area{48, 48, 56, 56}, {"trees"}});
    t.draw();
    const float ease = 8.0f / 60;
    EXPECT_NEAR(t.map->props[0].alpha, 1 + (0.12f - 1) * ease, 1e-5);  // faded group wins
    EXPECT_NEAR(t.map->props[1].alpha, 1 + (0.42f - 1) * ease, 1e-5);
    for (int i = 0; i < 120; ++i) t.draw();
    EXPECT_NEAR(t.map->props[0].alpha, 0.12f, 0.01f);
    EXPECT_NEAR(t.map->props[1].alpha, 0.42f, 0.01f);
    t.r.setMap(t.map.get());  // a new binding shows every prop whole again
    EXPECT_EQ(t.map->props[0].alpha, 1.0f);
}
