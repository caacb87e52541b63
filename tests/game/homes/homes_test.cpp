// Homes: the room model, the placed furniture and what it derives (walk grid, seats, pictures,
// props, lights), the home messages, the depth order, the furniture pictures and the mends.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "game/homes/homes.h"
#include "game/homes/room.h"
#include "game/state.h"
#include "network/base_address.h"
#include "network/net.h"
#include "render/fixture.h"
#include "render/render.h"
#include "support/town.h"
#include "world/loader.h"

namespace homes = game::homes;
namespace decor = game::decor;

namespace {

const char* kCatalogue = R"({
  "furniture": [
    {"id": "table", "size": [2, 1], "rots": 4},
    {"id": "chair", "size": [1, 1], "rots": 4, "use": "sit",
     "seats": [{"cell": [0, 0], "at": [4, 4]}]},
    {"id": "rug", "kind": "rug", "size": [2, 2]},
    {"id": "clock", "kind": "wall", "size": [1, 1]},
    {"id": "lamp", "size": [1, 1], "light": [4, 4, 20]}
  ],
  "layouts": [{"id": "studio", "view": "park"}]
})";

// Every piece has one 16 x 16 sprite at the top-left of page 0, footprint one cell.
const char* kSheet = R"({
  "version": "1",
  "items": {
    "table": {"icons": {"oak": [0, 0, 32, 16]}, "sprites": {"oak": [[[0, 0, 16, 16, -8, -12, 0, 0, 16, 8]]]}},
    "chair": {"sprites": {"oak": [[[16, 0, 16, 16, -8, -12, 0, 0, 8, 8]]]}},
    "rug": {"sprites": {"oak": [[[32, 0, 16, 8, -8, -4, 0, 0, 16, 16]]]}},
    "clock": {"sprites": {"oak": [[[48, 0, 8, 8, 0, -30, 0, 0, 8, 1]]]}},
    "lamp": {"icons": {"oak": [0, 0, 0, 0]},
             "sprites": {"oak": [[[0, 16, 8, 16, -4, -14, 0, 0, 8, 8]]],
                         "oak:on": [[[8, 16, 8, 16, -4, -14, 0, 0, 8, 8]]]}}
  }
})";

struct Homes : ::testing::Test {
    rendertest::Gui gui;
    rendertest::FakeGpu gpu;
    std::shared_ptr<world::Map> map;

    void SetUp() override {
        ASSERT_TRUE(decor::setCatalogue(kCatalogue));
        auto sheet = std::make_shared<world::SheetFile>();
        sheet->doc = json::parse(kSheet);
        sheet->image = gpu.make(64, 64);
        sheet->imageWidth = sheet->imageHeight = 64;
        sheet->imagePixels.assign(64 * 64 * 4, 255);
        game::state.furnitureSheet = sheet;
        map = room("apt");
    }
    void TearDown() override {
        homes::enter(*room("street"), json::Value());
        game::state.map.reset();
        game::state.furnitureSheet.reset();
        game::state.renderer.setMap(nullptr);
    }
    // A 10 x 8 room, every cell floor, bound as the current map and the renderer's.
    std::shared_ptr<world::Map> room(const std::string& name) {
        auto m = std::shared_ptr<world::Map>(rendertest::smallMap("home").release());
        m->name = name;
        m->cols = 10, m->rows = 8;
        m->walk = world::Grid{10, 8, std::vector<uint8_t>(80, 1)};
        game::state.map = m;
        game::state.renderer.setMap(m.get());
        return m;
    }
    void enter(const char* home) { homes::enter(*map, json::parse(home)); }
};

// The order of the props after a direct reading of the drawing rule: overlapping pictures by
// footprints, then the free prop with the smallest footprint x + y + z / 1000, the lowest index
// on a tie; a cycle is broken by the smallest key of all.
std::vector<int> referenceOrder(const std::vector<world::Prop>& p) {
    const size_t n = p.size();
    std::vector<std::vector<size_t>> next(n);
    std::vector<int> preds(n, 0);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            const bool overlap = p[i].at[0] < p[j].at[0] + p[j].src[2] && p[j].at[0] < p[i].at[0] + p[i].src[2] &&
                                 p[i].at[1] < p[j].at[1] + p[j].src[3] && p[j].at[1] < p[i].at[1] + p[i].src[3];
            if (!overlap) continue;
            const bool iFirst = render::drawsBefore(p[i].fp, p[i].z, p[j].fp, p[j].z);
            const size_t a = iFirst ? i : j, b = iFirst ? j : i;
            next[a].push_back(b);
            ++preds[b];
        }
    std::vector<bool> done(n, false);
    std::vector<int> out;
    const auto key = [&](size_t i) { return p[i].fp[0] + p[i].fp[1] + 0.001f * p[i].z; };
    for (size_t step = 0; step < n; ++step) {
        size_t best = n;
        for (size_t i = 0; i < n; ++i)
            if (!done[i] && preds[i] == 0 && (best == n || key(i) < key(best))) best = i;
        if (best == n)
            for (size_t i = 0; i < n; ++i)
                if (!done[i] && (best == n || key(i) < key(best))) best = i;
        done[best] = true;
        for (size_t s : next[best]) --preds[s];
        out.push_back(p[best].owner);
    }
    return out;
}

}  // namespace

TEST_F(Homes, RoomModelKeepsDoorsSpawnsAndSpotsClear) {
    map->doc = json::parse(R"({"spawns": {"front": [3, 7], "elsewhere": [1, 1]},
                               "walls": {"back": {"length": 64, "blocked": [[16, 24]]}}})");
    world::Spot desk{"desk", "Desk", {{5, 5}}};
    map->spots.push_back(desk);
    enter("{}");
    const homes::Room& r = homes::roomModel();
    EXPECT_EQ(r.width, 10);
    EXPECT_TRUE(r.doors.count(73));
    EXPECT_FALSE(r.doors.count(11));
    EXPECT_TRUE(r.doors.count(55));
    EXPECT_EQ(r.back.length, 64);
    EXPECT_EQ(r.back.blocked, (std::vector<std::pair<int32_t, int32_t>>{{16, 24}}));
    EXPECT_EQ(r.end.length, 0);

    map = room("shop");
    map->spots.push_back(desk);
    map->spots.push_back({"counter", "Counter", {{2, 2}}});
    map->spotIndex = {{55, 0}, {22, 1}};
    enter("{}");
    EXPECT_FALSE(homes::roomModel().doors.count(55));  // in shops the spots are not doorways
    ASSERT_EQ(map->spots.size(), 1u);                    // and the counters are furniture
    EXPECT_EQ(map->spotAt({5, 5})->id, "desk");
    EXPECT_EQ(map->spotAt({2, 2}), nullptr);

    const json::Value o = json::parse(R"({"a": 1, "b": 2})");
    EXPECT_EQ(homes::pick(o, "b").asInt(), 2);
    EXPECT_EQ(homes::pick(o, "zz").asInt(), 1);
    EXPECT_EQ(homes::pick(json::parse("{}"), "a").kind, json::KindNull);
}

TEST_F(Homes, FurnitureBlocksWalkingGivesSeatsAndFollowsFurni) {
    enter(R"({"owner": 7, "items": [
        {"id": 1, "item": "chair", "finish": "oak", "cell": [2, 2], "rot": 0},
        {"id": 2, "item": "table", "finish": "oak", "cell": [2, 3], "rot": 0},
        {"id": 3, "item": "mystery", "cell": [6, 6]}]})");
    ASSERT_TRUE(map->walkOverride);
    EXPECT_FALSE(map->walkGrid("", false).walkable(2, 3));
    EXPECT_TRUE(map->walkGrid("", false).walkable(6, 6));  // unknown pieces block nothing
    // The chair faces "dl": its approach cell (2, 3) is under the table, so it has no seat.
    EXPECT_EQ(map->cellInfo({2, 3}), nullptr);

    homes::onFurni(json::parse(R"({"put": {"id": 2, "item": "table", "finish": "oak", "cell": [5, 5]}})"));
    EXPECT_EQ(homes::placed().size(), 3u);
    EXPECT_EQ(homes::placed().at(2).x, 5);
    ASSERT_NE(map->cellInfo({2, 3}), nullptr);
    EXPECT_EQ(map->cellInfo({2, 3})->dir, "dl");
    EXPECT_EQ(map->cellInfo({2, 3})->extra, "sit");

    homes::selectPiece(1);
    homes::onFurni(json::parse(R"({"put": {"id": 4, "item": "rug", "finish": "oak", "cell": [0, 0]},
                                   "gone": 1})"));
    EXPECT_EQ(homes::placed().size(), 3u);
    EXPECT_EQ(homes::placed().count(1), 0u);
    EXPECT_EQ(homes::selectedPiece(), 0);

    // Leaving for the street takes the blocking and the seats off the apartment's map.
    world::Map& apartment = *map;
    const auto keep = map;
    map = room("street");
    enter("null");
    EXPECT_FALSE(apartment.walkOverride);
    EXPECT_TRUE(apartment.extraSeats.empty());
    EXPECT_EQ(game::state.renderer.overrideProps, nullptr);
}

TEST_F(Homes, AMovedPieceShowsAtOnceBesideTheRoomLayersProps) {
    world::Prop layer;  // a prop of the room layers: the renderer draws a sorted copy of both
    layer.name = "crate";
    layer.src[2] = layer.src[3] = 8;
    map->placedProps.push_back(layer);
    enter(R"({"items": [{"id": 5, "item": "table", "finish": "oak", "cell": [2, 2]}]})");
    render::Renderer& r = game::state.renderer;
    r.resize(800, 600, 1);
    render::Scene scene;
    scene.map = map.get();
    // The top-left window point of what the frame drew from the furniture sheet: the table.
    const ImTextureID sheet = game::state.furnitureSheet->image.id;
    const auto drawn = [&](int32_t) {
        ImDrawList* dl = gui.frame();
        r.draw(dl, scene, 1.0f / 60);
        float x = 1e9f, y = 1e9f;
        for (const ImDrawCmd& c : dl->CmdBuffer) {
            if (c.UserCallback || c.TexRef.GetTexID() != sheet) continue;
            for (unsigned i = 0; i < c.ElemCount; ++i) {
                const ImDrawVert& v = dl->VtxBuffer[int(c.VtxOffset + dl->IdxBuffer[int(c.IdxOffset + i)])];
                x = std::min(x, v.pos.x), y = std::min(y, v.pos.y);
            }
        }
        return std::pair<float, float>{x, y};
    };
    const auto built = [](int32_t owner) {
        for (const world::Prop& p : homes::furnitureProps())
            if (p.owner == owner) return std::pair<int32_t, int32_t>{p.at[0], p.at[1]};
        return std::pair<int32_t, int32_t>{-2, -2};
    };
    // Where the renderer puts a map point on the window.
    const auto window = [&](std::pair<int32_t, int32_t> at) {
        const ImVec2 w = r.toWindow(static_cast<float>(at.first), static_cast<float>(at.second));
        return std::pair<float, float>{w.x, w.y};
    };
    const auto near = [](std::pair<float, float> a, std::pair<float, float> b) {
        return std::fabs(a.first - b.first) <= 1 && std::fabs(a.second - b.second) <= 1;
    };
    const auto before = drawn(5);
    EXPECT_TRUE(near(before, window(built(5)))) << before.first << "," << before.second;
    // The list is rebuilt in place at the same size: only its generation tells.
    homes::onFurni(json::parse(R"({"put": {"id": 5, "item": "table", "finish": "oak", "cell": [6, 6]}})"));
    EXPECT_EQ(built(5), (std::pair<int32_t, int32_t>{248, 84}));
    const auto after = drawn(5);
    EXPECT_TRUE(near(after, window(built(5)))) << after.first << "," << after.second;
    EXPECT_FALSE(near(after, before)) << "the drawn table moved";
    map->placedProps.clear();
}

TEST_F(Homes, PicturesPropsAndLights) {
    enter(R"({"items": [
        {"id": 5, "item": "lamp", "finish": "oak", "cell": [4, 4], "on": true},
        {"id": 6, "item": "lamp", "finish": "oak", "cell": [6, 4]},
        {"id": 7, "item": "rug", "finish": "oak", "cell": [0, 0]},
        {"id": 8, "item": "clock", "finish": "oak", "cell": [2, 0]}]})");
    const render::Renderer& r = game::state.renderer;
    // The clock and the rug are flat pictures, wall pieces first; the lamps are props.
    ASSERT_EQ(homes::flatPictures().size(), 2u);
    EXPECT_EQ(homes::flatPictures()[0].id, 8);
    EXPECT_EQ(homes::flatPictures()[1].id, 7);
    EXPECT_EQ(r.picturePieces.size(), 2u);
    ASSERT_EQ(r.overrideProps, &homes::furnitureProps());
    ASSERT_EQ(homes::furnitureProps().size(), 2u);
    for (const world::Prop& p : homes::furnitureProps())
        EXPECT_EQ(p.src[0], p.owner == 5 ? 8 : 0);  // the lit lamp shows its ":on" sprite
    ASSERT_EQ(r.indoorLights.size(), 1u);             // only the lamp that is on
    EXPECT_FLOAT_EQ(r.indoorLights[0].u, 8 * 4 + 4);
    EXPECT_FLOAT_EQ(r.indoorLights[0].height, 20);

    homes::selectPiece(5);
    homes::rebuild();
    EXPECT_EQ(r.amberCells, (std::vector<world::Cell>{{4, 4}}));
}

// A home keeps kMaxPieces pieces: its "items" are read up to them and a put of one more new
// piece is not kept, each said once, while a put for a kept piece still moves it and a piece
// taken away makes room for the next.
TEST_F(Homes, AHomeKeepsABoundedNumberOfPieces) {
    std::string items;
    for (int id = 1; id <= 1005; ++id)
        items += std::string(id > 1 ? "," : "") + R"({"id": )" + std::to_string(id) + R"(, "item": "table", "finish": "oak", "cell": [1, 1]})";
    const auto logged = [](const std::function<void()>& f) {
        testing::internal::CaptureStderr();
        f();
        return testing::internal::GetCapturedStderr();
    };
    const auto put = [](int id, int x) {
        homes::onFurni(json::parse(R"({"put": {"id": )" + std::to_string(id) + R"(, "item": "table", "finish": "oak", "cell": [)" +
                                   std::to_string(x) + ", 1]}}"));
    };
    EXPECT_EQ(logged([&] { enter((R"({"items": [)" + items + "]}").c_str()); }),
              "homes: a home of 1005 items; the first 1000 pieces are kept\n");
    ASSERT_EQ(homes::placed().size(), homes::kMaxPieces);
    EXPECT_EQ(homes::placed().rbegin()->first, 1000);

    EXPECT_EQ(logged([&] { put(2000, 3); put(2001, 3); }), "homes: the home holds 1000 pieces; new ones are not kept\n");
    EXPECT_FALSE(homes::placed().count(2000));
    EXPECT_EQ(logged([&] { put(5, 6); }), "");
    EXPECT_EQ(homes::placed().at(5).x, 6);
    homes::onFurni(json::parse(R"({"gone": 5})"));
    EXPECT_EQ(logged([&] { put(2000, 3); }), "");
    EXPECT_EQ(homes::placed().at(2000).x, 3);
}

// Each sprite of a piece is a picture, at most kMaxPiecePictures a piece: the pieces, in id
// order, are drawn while their pictures stay within kMaxPictures, with a log line past it; a
// piece past the bound has no pictures, props or light, and still blocks its cell.
TEST_F(Homes, PiecesAreDrawnWhileTheirPicturesStayWithinTheBound) {
    ASSERT_TRUE(decor::setCatalogue(R"({"furniture": [
        {"id": "fence", "size": [1, 1]}, {"id": "rug", "kind": "rug", "size": [2, 2]},
        {"id": "lamp", "size": [1, 1], "light": [4, 4, 20]}]})"));
    std::string fence;  // 1,000 sprites side by side
    for (int k = 0; k < 1000; ++k) fence += (k ? ",[0, 0, 8, 8, " : "[0, 0, 8, 8, ") + std::to_string(8 * k) + ", 0, 0, 0, 8, 8]";
    game::state.furnitureSheet->doc = json::parse(R"({"items": {
        "fence": {"sprites": {"oak": [[)" + fence + R"(]]}},
        "rug": {"sprites": {"oak": [[[32, 0, 16, 8, -8, -4, 0, 0, 16, 16]]]}},
        "lamp": {"sprites": {"oak": [[[0, 16, 8, 16, -4, -14, 0, 0, 8, 8]]]}}}})");
    const auto piece = [](int id, const char* item, int x) {
        return R"({"id": )" + std::to_string(id) + R"(, "item": ")" + item + R"(", "finish": "oak", "on": true, "cell": [)" +
               std::to_string(x) + ", 4]}";
    };
    std::string fences;  // 63 of them make 2,016 pictures: the last is past the bound
    for (int id = 1; id <= 63; ++id) fences += piece(id, "fence", id % 8) + ",";
    const size_t own = map->props.size();
    struct Case {
        const char* what;
        std::string items;
        size_t props, flat, lights, drawn;  // furniture props, flat pictures, lights, pieces drawn
    } cases[] = {
        {"a fence of 1,000 sprites, then two lamps", piece(1, "fence", 1) + "," + piece(2, "lamp", 2) + "," + piece(3, "lamp", 3), 34, 0, 2, 3},
        {"63 fences", fences.substr(0, fences.size() - 1), 1984, 0, 0, 62},
        {"a lamp and a rug past the bound", fences + piece(64, "lamp", 3) + "," + piece(65, "rug", 5), 1984, 0, 0, 62},
        {"a lamp and a rug within it", piece(1, "fence", 1) + "," + piece(3, "lamp", 3) + "," + piece(4, "rug", 5), 33, 1, 1, 3},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        enter(("{\"items\": [" + c.items + "]}").c_str());
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(homes::furnitureProps().size() - own, c.props) << c.what;
        EXPECT_EQ(homes::flatPictures().size(), c.flat) << c.what;
        EXPECT_EQ(game::state.renderer.indoorLights.size(), c.lights) << c.what;
        EXPECT_EQ(log, c.drawn == homes::placed().size() ? ""
                       : "homes: the pieces make more than 2000 pictures; the first " + std::to_string(c.drawn) +
                             " pieces are drawn\n") << c.what;
        EXPECT_FALSE(map->walkGrid("", false).walkable(3, 4)) << c.what;  // drawn or not, it blocks
    }
}

// A furniture entry brings its first kMaxSeats seats and kMaxDisplays display points, said
// once when the catalogue arrives: a home of 1,000 pieces whose entry lists 10,000 of each
// makes that many of each per piece, on entering and at each furniture message.
TEST_F(Homes, AnEntryBringsItsFirstSeatsAndDisplays) {
    std::string seats, points, items;
    for (int k = 0; k < 10000; ++k) {
        seats += std::string(k ? "," : "") + R"({"cell": [0, 0], "at": [)" + std::to_string(k) + ", 4]}";
        points += std::string(k ? "," : "") + "[" + std::to_string(k) + ", 4, 8]";
    }
    for (int id = 1; id <= 1000; ++id)
        items += std::string(id > 1 ? "," : "") + R"({"id": )" + std::to_string(id) + R"(, "item": "throne", "cell": [2, 2]})";
    const std::string catalogue = R"({"furniture": [{"id": "throne", "size": [1, 1], "use": "sit", "seats": [)" + seats +
                                  R"(], "displays": [)" + points + R"(]}, {"id": "stool", "seats": [{"cell": [0, 0]}]}]})";
    testing::internal::CaptureStderr();
    ASSERT_TRUE(decor::setCatalogue(catalogue));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "homes: 1 furniture entries list more than 32 seats or 32 displays; their first ones are read\n");
    const json::Value& throne = *decor::findFurniture("throne");
    const std::vector<decor::Seat> seated = decor::seatsOf(throne, 2, 2, 0, 0, 0);
    ASSERT_EQ(seated.size(), decor::kMaxSeats);
    EXPECT_EQ(seated.back().u, 16 + 31);  // the first ones, in order
    const std::vector<decor::Display> shown = decor::displaysOf(throne, 2, 2, 0, 0, 0);
    ASSERT_EQ(shown.size(), decor::kMaxDisplays);
    EXPECT_EQ(shown.back().u, 16 + 31);

    enter(("{\"items\": [" + items + "]}").c_str());
    ASSERT_NE(map->cellInfo({2, 3}), nullptr);  // the throne's seat, from its approach cell
    EXPECT_EQ(map->cellInfo({2, 3})->at[0], map->u0 + 16 + 31);  // the last seat read wins its cell
    homes::onFurni(json::parse(R"({"put": {"id": 1000, "item": "throne", "cell": [5, 5]}})"));
    EXPECT_EQ(map->cellInfo({5, 6})->at[0], map->u0 + 40 + 31);
    EXPECT_EQ(decor::allDisplays(homes::placedList(0), 0, 0).size(), 1000 * decor::kMaxDisplays);
}

TEST_F(Homes, MessagesOutsideAndInsideHomes) {
    homes::onHomeLook(json::parse(R"({"wallpaper": "blue"})"));
    homes::onHomePets(json::parse(R"({"pets": [1]})"));
    EXPECT_EQ(homes::current().kind, json::KindNull);

    enter(R"({"owner": 7, "layout": "studio", "view": "sea", "wallpaper": "red"})");
    homes::onHomeLook(json::parse(R"({"wallpaper": "blue", "floor": "oak"})"));
    EXPECT_EQ(homes::current().get("wallpaper").str(), "blue");
    EXPECT_EQ(homes::current().get("view").kind, json::KindNull);  // the layout's view applies
    homes::onHomePets(json::parse(R"({"owner": 8, "pets": [1]})"));
    EXPECT_EQ(homes::current().get("pets").kind, json::KindNull);
    homes::onHomePets(json::parse(R"({"owner": 7, "pets": [1, 2]})"));
    EXPECT_EQ(homes::current().get("pets").size(), 2u);

    game::state.myId = 7;
    EXPECT_TRUE(homes::isMine());
    EXPECT_FALSE(homes::isShop());
    game::state.myId = 0;

    homes::onInventory(json::parse(R"({"t": "inventory", "pieces": [1]})"));
    EXPECT_EQ(homes::inventory().get("pieces").size(), 1u);
    homes::signOut();  // the next citizen never sees these pieces
    EXPECT_EQ(homes::inventory().kind, json::KindNull);
}

TEST_F(Homes, TheHomeMapIsHeldWeakly) {
    enter("{}");
    EXPECT_EQ(homes::homeMap(), map.get());
    game::state.renderer.setMap(nullptr);
    game::state.map.reset();
    map.reset();
    EXPECT_EQ(homes::homeMap(), nullptr);
    homes::rebuild();  // nothing to do, nothing touched
    homes::onFurni(json::parse(R"({"put": {"id": 1, "item": "table", "cell": [1, 1]}})"));
    EXPECT_EQ(homes::roomModel().width, 0);
}

TEST(HomesDepth, SortMatchesTheDrawingRuleOverRandomRooms) {
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> pos(0, 120), size(4, 40), fp(0, 60), fsz(1, 24), zz(-4, 4);
    for (int room = 0; room < 1000; ++room) {
        std::vector<world::Prop> props(1 + room % 30);
        for (size_t i = 0; i < props.size(); ++i) {
            world::Prop& p = props[i];
            p.at[0] = pos(rng), p.at[1] = pos(rng);
            p.src[2] = size(rng), p.src[3] = size(rng);
            p.fp[0] = static_cast<float>(fp(rng)), p.fp[1] = static_cast<float>(fp(rng));
            p.fp[2] = static_cast<float>(fsz(rng)), p.fp[3] = static_cast<float>(fsz(rng));
            p.z = static_cast<float>(zz(rng));
            p.owner = static_cast<int32_t>(i);
        }
        const std::vector<int> want = referenceOrder(props);
        std::vector<int> got;
        for (const world::Prop& p : homes::depthSort(props)) got.push_back(p.owner);
        ASSERT_EQ(got, want) << "room " << room;
    }
    // A table beyond a sofa along u is drawn after it, whatever the keys say.
    world::Prop sofa, table;
    sofa.src[2] = sofa.src[3] = table.src[2] = table.src[3] = 32;
    sofa.fp[0] = 0, sofa.fp[2] = 16, sofa.fp[1] = 40, sofa.fp[3] = 8, sofa.owner = 1;
    table.fp[0] = 16, table.fp[2] = 8, table.fp[1] = 0, table.fp[3] = 8, table.owner = 2;
    const auto order = homes::depthSort({table, sofa});
    EXPECT_EQ(order[0].owner, 1);
}

TEST_F(Homes, IconsAndTiles) {
    ImDrawList* dl = gui.frame();
    homes::drawIcon(dl, "table", "oak", ui::rect(10, 10, 64, 64));
    ASSERT_EQ(dl->VtxBuffer.Size, 4);
    EXPECT_FLOAT_EQ(dl->VtxBuffer[0].pos.x, 10);
    EXPECT_FLOAT_EQ(dl->VtxBuffer[0].pos.y, 26);  // 64 x 32, centred vertically
    EXPECT_FLOAT_EQ(dl->VtxBuffer[2].pos.y, 58);
    homes::drawIcon(dl, "table", "walnut", ui::rect(10, 10, 64, 64));  // the first icon instead
    EXPECT_EQ(dl->VtxBuffer.Size, 8);
    homes::drawIcon(dl, "lamp", "oak", ui::rect(10, 10, 64, 64));  // a zero-sized icon
    homes::drawIcon(dl, "chair", "oak", ui::rect(10, 10, 64, 64));  // no icons at all
    EXPECT_EQ(dl->VtxBuffer.Size, 8);

    game::Sheet sheet;
    sheet.left = 0, sheet.right = 300, sheet.y = 20;
    std::vector<homes::Tile> tiles(10);
    EXPECT_EQ(homes::drawTiles(gui.frame(), sheet, tiles), -1);
    EXPECT_FLOAT_EQ(sheet.y, 20 + 5 * 158 + 6);
}

// The room shell's pictures from the town server. The view is the home's own, else the
// layout's default view, else the first of the map's views; a new look shows only once all
// three of its pictures have come, the old shell staying until then.
TEST_F(Homes, TheShellPicksItsViewAndIsHandedOverWhole) {
    testing_town::startNet();
    {
        testing_town::Town town;
        net::setBase(town.url());
        map->version = testing_town::uniqueName("shell");  // nothing from an earlier run's cache
        map->doc = json::parse(R"({"shell":{
            "floor":{"wood":{"file":"apt-floor-wood.png","at":[0,0]}},
            "walls":{"cream":{"file":"apt-wall-cream.png","at":[0,0]},
                     "blue":{"file":"apt-wall-blue.png","at":[0,0]}},
            "view":{"garden":{"file":"apt-view-street.png","at":[1,0]},
                    "park":{"file":"apt-view-park.png","at":[2,0]},
                    "pool":{"file":"apt-view-park.png","at":[3,0]}}}})");
        auto& shown = game::state.renderer.groundPictures;
        struct Case {
            const char* home;
            float viewAt;
        } cases[] = {
            {R"({"floor":"wood","wallpaper":"cream","view":"pool","layout":"studio"})", 3},
            {R"({"floor":"wood","wallpaper":"cream","view":"nope","layout":"studio"})", 2},
            {R"({"floor":"wood","wallpaper":"cream","layout":"nosuch"})", 1},
        };
        for (const Case& c : cases) {
            shown.clear();
            enter(c.home);
            ASSERT_TRUE(testing_town::pumpUntil([&] { return shown.size() == 3; }, 20000)) << c.home;
            EXPECT_EQ(shown[2].x, c.viewAt) << c.home;
        }

        // The blue wallpaper comes a second late: until then the cream shell stays whole.
        const ImTextureID cream = shown[1].tex.id;
        town.control("fault", R"({"path":"/assets/maps/apt-wall-blue.png","delay":1})");
        homes::onHomeLook(json::parse(R"({"floor":"wood","wallpaper":"blue","view":"park"})"));
        testing_town::pumpUntil([] { return false; }, 300);
        ASSERT_EQ(shown.size(), 3u);
        EXPECT_EQ(shown[1].tex.id, cream) << "the old walls stay";
        EXPECT_EQ(shown[2].x, 1) << "the old view stays";
        ASSERT_TRUE(testing_town::pumpUntil([&] { return shown[1].tex.id != cream; }, 20000));
        EXPECT_EQ(shown.size(), 3u);
        EXPECT_EQ(shown[2].x, 2) << "the new view with the new walls";
    }
    homes::releaseShell();
    testing_town::stopNet();
}
