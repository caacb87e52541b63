// Living in a home: decorate mode (holding, moving, turning, placing and its state table), the
// things panel's tiles, using placed furniture (hits, filters, walking first, arrivals), visiting and
// the upstairs panel.
#include <gtest/gtest.h>

#include "data/catalogue.h"
#include "data/registry.h"
#include "game/business/business.h"
#include "game/homes/living.h"
#include "game/hud/hud.h"
#include "game/state.h"
#include "game/town/pointer.h"
#include "game/town/town.h"
#include "game/town/walk.h"
#include "imgui.h"
#include "interface/fonts.h"
#include "interface/kit.h"
#include "interface/input.h"
#include "interface/layers.h"
#include "interface/panels.h"
#include "interface/widgets.h"
#include "render/fixture.h"
#include "world/loader.h"

namespace homes = game::homes;
namespace decor = game::decor;

namespace {

const char* kCatalogue = R"({
  "furniture": [
    {"id": "table", "name": "Table", "size": [2, 1], "rots": 4, "finish": "woods"},
    {"id": "bench", "name": "Bench", "size": [3, 1], "rots": 2},
    {"id": "plant", "name": "Plant", "size": [1, 1]},
    {"id": "sofa", "name": "Sofa", "size": [1, 1], "rots": 4, "use": "sit",
     "seats": [{"cell": [0, 0], "at": [4, 4]}]},
    {"id": "clock", "name": "Clock", "kind": "wall", "size": [3, 1]},
    {"id": "lamp", "name": "Lamp", "size": [1, 1], "light": [4, 4, 20]},
    {"id": "radio", "name": "Radio", "size": [1, 1], "music": 1, "use": "music"},
    {"id": "counter", "name": "Counter", "size": [1, 1], "rots": 4, "use": "counter", "serves": [[0, 0]]}
  ],
  "finishes": {"woods": [{"id": "oak", "name": "Oak"}]}
})";

// One 16 x 16 sprite per piece on page 0; the lamp's top-left 4 x 4 pixels are transparent.
const char* kSheet = R"({
  "version": "1",
  "items": {
    "plant": {"sprites": {"oak": [[[16, 0, 16, 16, -8, -12, 0, 0, 8, 8]]]}},
    "lamp": {"sprites": {"oak": [[[0, 0, 16, 16, -8, -12, 0, 0, 8, 8]]]}},
    "sofa": {"sprites": {"oak": [[[16, 0, 16, 16, -8, -12, 0, 0, 8, 8]]]}}
  }
})";

struct Living : ::testing::Test {
    rendertest::Gui gui;
    rendertest::FakeGpu gpu;
    std::shared_ptr<world::Map> map;
    std::vector<std::string> sent;

    void SetUp() override {
        ASSERT_TRUE(decor::setCatalogue(kCatalogue));
        homes::releasePictures();  // a sheet made at an earlier one's address is a new sheet
        auto sheet = std::make_shared<world::SheetFile>();
        sheet->doc = json::parse(kSheet);
        sheet->image = gpu.make(64, 64);
        sheet->imageWidth = sheet->imageHeight = 64;
        sheet->imagePixels.assign(64 * 64 * 4, 255);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) sheet->imagePixels[(y * 64 + x) * 4 + 3] = 40;
        game::state.furnitureSheet = sheet;
        game::state.myId = 7;
        game::state.toasts.clear();
        game::state.people.clear();
        game::townSentCapture = &sent;
        map = room("apt");
    }
    void TearDown() override {
        game::closeSheet();
        homes::enter(*room("street"), json::Value());
        game::townSentCapture = nullptr;
        game::state.people.clear();
        game::state.myId = 0;
        game::state.map.reset();
        game::state.furnitureSheet.reset();
        game::state.renderer.setMap(nullptr);
    }
    std::shared_ptr<world::Map> room(const std::string& name) {
        auto m = std::shared_ptr<world::Map>(rendertest::smallMap("home").release());
        m->name = name;
        m->cols = 10, m->rows = 8;
        m->walk = world::Grid{10, 8, std::vector<uint8_t>(80, 1)};
        m->doc = json::parse(R"({"walls": {"back": {"length": 80}, "end": {"length": 64}}})");
        game::state.map = m;
        game::state.renderer.setMap(m.get());
        return m;
    }
    void enter(const char* home) { homes::enter(*map, json::parse(home)); }
    void mine(const char* items = "[]") {
        enter((std::string(R"({"owner": 7, "items": )") + items + "}").c_str());
    }
    void standAt(int32_t col, int32_t row) {
        world::Person me;
        me.id = 7;
        me.map = map.get();
        me.cell = {col, row};
        game::state.people[7] = me;
    }
    void hold(const char* piece) { homes::hold(json::parse(piece)); }
    std::string lastToast() const {
        return game::state.toasts.empty() ? "" : game::state.toasts.back().text;
    }
    // The map-picture point at the centre of a cell.
    std::pair<float, float> at(int32_t col, int32_t row) const {
        const auto [u, v] = map->cellCenter(col, row);
        return world::toScreen(map.get(), u, v, 0);
    }
    // The window point of a cell's centre through the renderer's camera.
    std::pair<float, float> onScreen(int32_t col, int32_t row) const {
        const render::Renderer& r = game::state.renderer;
        const float zoom = static_cast<float>(std::max(r.zoom, 1));
        const auto [x, y] = at(col, row);
        return {r.camX + x * zoom, r.camY + y * zoom};
    }
    // A frame of the GUI library with the pointer at (x, y), up or down, and the game's input
    // taken from it as the shell's frame does.
    ImDrawList* pointerFrame(float x, float y, bool down) {
        ImGuiIO& io = ImGui::GetIO();
        io.ConfigInputTrickleEventQueue = false;
        io.AddMousePosEvent(x, y);
        io.AddMouseButtonEvent(0, down);
        ImDrawList* dl = gui.frame();
        ui::beginFrame();
        ui::beginInput();
        return dl;
    }
    std::pair<float, float> propOf(int32_t id) const {
        for (const world::Prop& p : homes::furnitureProps())
            if (p.owner == id) return {static_cast<float>(p.at[0]), static_cast<float>(p.at[1])};
        ADD_FAILURE() << "no prop for " << id;
        return {0, 0};
    }
};

TEST_F(Living, WallPiecesFollowThePointerAlongBothWalls) {
    mine();
    hold(R"({"id": 0, "item": "clock", "finish": "oak"})");
    const float ox = static_cast<float>(map->originX);
    struct Case { float dx; int32_t rot, x, y; };
    for (const Case& c : {Case{0, 0, -2, 0},     // on the origin column: back wall, 0 - 1.5 → -2
                          Case{40, 0, 1, 0},     // 2.5 - 1.5
                          Case{-40, 1, 0, 1}}) {  // left of the origin: the end wall
        homes::moveHeld(ox + c.dx, 10);
        ASSERT_TRUE(homes::held());
        EXPECT_EQ(homes::held()->rot, c.rot) << c.dx;
        EXPECT_EQ(homes::held()->x, c.x) << c.dx;
        EXPECT_EQ(homes::held()->y, c.y) << c.dx;
    }
    // Huge pointer values saturate instead of overflowing.
    homes::moveHeld(3e38f, 10);
    EXPECT_EQ(homes::held()->x, INT32_MAX);
}

TEST_F(Living, FloorPiecesCentreOnTheCellAndStartBesideThePlayer) {
    mine();
    hold(R"({"item": "table", "finish": "oak"})");  // no figure: the player counts as (0, 0)
    EXPECT_EQ(homes::held()->x, 1);
    EXPECT_EQ(homes::held()->y, 0);
    EXPECT_EQ(homes::held()->id, 0);
    EXPECT_EQ(lastToast(), "");  // no "home." texts loaded: an empty hint
    standAt(1, 1);
    hold(R"({"id": 31, "item": "bench", "finish": "oak"})");
    EXPECT_EQ(homes::held()->x, 2);
    EXPECT_EQ(homes::held()->y, 0);
    EXPECT_EQ(homes::held()->id, 31);
    const auto [px, py] = at(5, 4);
    homes::moveHeld(px, py);
    EXPECT_EQ(homes::held()->x, 4);  // 3 wide: one to the left
    hold(R"({"id": 32, "item": "table", "finish": "oak"})");
    homes::moveHeld(px, py);
    EXPECT_EQ(homes::held()->x, 5);  // 2 wide: (2 - 1) / 2 = 0
    EXPECT_EQ(homes::held()->y, 4);
    hold(R"({"id": 33, "item": "gone", "finish": "oak"})");  // not in the catalogue: ignored
    EXPECT_EQ(homes::held()->id, 32);
}

TEST_F(Living, TurningHeldAndSelectedPieces) {
    mine(R"([{"id": 1, "item": "table", "finish": "oak", "cell": [3, 3], "rot": 3},
             {"id": 2, "item": "clock", "finish": "oak", "cell": [2, 0], "rot": 0},
             {"id": 3, "item": "plant", "finish": "oak", "cell": [6, 6]}])");
    hold(R"({"item": "clock", "finish": "oak"})");
    homes::moveHeld(static_cast<float>(map->originX) + 88, 10);  // x = 5.5 - 1.5 = 4
    ASSERT_EQ(homes::held()->x, 4);
    homes::turn();
    EXPECT_EQ(homes::held()->rot, 1);
    EXPECT_EQ(homes::held()->x, 0);
    EXPECT_EQ(homes::held()->y, 4);
    homes::turn();
    EXPECT_EQ(homes::held()->rot, 0);
    EXPECT_EQ(homes::held()->x, 4);
    EXPECT_EQ(homes::held()->y, 0);

    hold(R"({"item": "table", "finish": "oak"})");
    std::vector<int32_t> rots;
    for (int i = 0; i < 5; ++i, homes::turn()) rots.push_back(homes::held()->rot);
    EXPECT_EQ(rots, (std::vector<int32_t>{0, 1, 2, 3, 0}));
    hold(R"({"item": "plant", "finish": "oak"})");  // "rots" missing
    homes::turn();
    EXPECT_EQ(homes::held()->rot, 0);

    // A selected piece: "place" with the same cell and the next rotation, nothing local.
    homes::dropHeld();
    homes::selectPiece(1);
    homes::turn();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], R"({"t":"place","id":1,"cell":[3,3],"rot":0})");
    EXPECT_EQ(homes::placed().at(1).rot, 3);
    for (int32_t id : {2, 3}) {  // a wall piece and a piece with one rotation
        homes::selectPiece(id);
        homes::turn();
        EXPECT_EQ(lastToast(), "That one doesn't turn.");
    }
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(Living, PlacingWaitsForTheServerAndTheStatesFollow) {
    mine(R"([{"id": 1, "item": "plant", "finish": "oak", "cell": [4, 5]}])");
    EXPECT_FALSE(homes::decorateOn());
    homes::editHint(-1);
    EXPECT_TRUE(homes::decorateOn());
    EXPECT_FALSE(homes::decorating());  // only a held piece takes over the pointer

    hold(R"({"id": 31, "item": "table", "finish": "oak"})");
    EXPECT_TRUE(homes::decorating());
    const auto [bx, by] = at(4, 5);  // onto the plant: red preview, no "place"
    homes::placeHere(bx, by);
    EXPECT_FALSE(homes::held()->ok);
    EXPECT_FALSE(homes::held()->why.empty());
    EXPECT_EQ(lastToast(), homes::held()->why);
    ASSERT_TRUE(game::state.renderer.dragOverlay);
    EXPECT_FALSE(game::state.renderer.dragOverlay->valid);
    homes::sendPlace();
    EXPECT_TRUE(sent.empty());

    const auto [px, py] = at(4, 2);
    homes::placeHere(px, py);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], R"({"t":"place","id":31,"cell":[4,2],"rot":0})");
    EXPECT_TRUE(game::state.renderer.dragOverlay->valid);
    EXPECT_EQ(game::state.renderer.dragOverlay->cells.size(), 2u);
    homes::onFurni(json::parse(R"({"put": {"id": 99, "item": "plant", "cell": [0, 7]}})"));
    EXPECT_TRUE(homes::decorating());  // another id: still held
    homes::onFurni(json::parse(R"({"put": {"id": 31, "item": "table", "cell": [4, 2]}})"));
    EXPECT_FALSE(homes::decorating());
    EXPECT_EQ(homes::selectedPiece(), 31);
    EXPECT_FALSE(game::state.renderer.dragOverlay);

    // Holding a placed piece starts from its own place and ignores its own old cells.
    hold(R"({"id": 1, "item": "plant", "finish": "oak"})");
    EXPECT_EQ(homes::held()->x, 4);
    EXPECT_EQ(homes::held()->y, 5);
    EXPECT_TRUE(homes::held()->ok);
    EXPECT_EQ(homes::selectedPiece(), 0);

    homes::editHint(0);
    EXPECT_FALSE(homes::decorateOn());
    EXPECT_FALSE(homes::decorating());
    homes::editHint(1);
    hold(R"({"id": 1, "item": "plant", "finish": "oak"})");
    mine();  // entering a home ends it all
    EXPECT_FALSE(homes::decorateOn());
    EXPECT_FALSE(homes::decorating());

    enter(R"({"owner": 8})");  // someone else's home: no decorate mode
    homes::editHint(1);
    EXPECT_FALSE(homes::decorateOn());
}

TEST_F(Living, HoveringTheHudLeavesTheHeldPieceWhereItIs) {
    mine();
    standAt(1, 1);
    // The pointer hit-tests the frame's scene, as the town's frame hands it over.
    const auto pointAt = [] {
        render::Scene s = game::scene(false);
        game::townPointer(s);
    };
    homes::editHint(1);
    hold(R"({"id": 31, "item": "table", "finish": "oak"})");
    const auto [x, y] = onScreen(4, 3);
    pointerFrame(x, y, false);
    pointAt();
    ASSERT_TRUE(homes::held());
    EXPECT_EQ(homes::held()->x, 4);
    EXPECT_EQ(homes::held()->y, 3);
    EXPECT_TRUE(homes::held()->ok);

    // The pointer moves over the decorate bar: a HUD rectangle on the layer above the town.
    const auto [bx, by] = onScreen(7, 6);
    ImDrawList* dl = pointerFrame(bx, by, false);
    ui::splitLayers(dl);
    ui::layer(dl, 1);
    ui::block(ui::rect(bx - 40, by - 20, 80, 40));
    ui::layer(dl, 0);
    pointAt();
    ui::mergeLayers(dl);
    EXPECT_EQ(homes::held()->x, 4);
    EXPECT_EQ(homes::held()->y, 3);
    EXPECT_TRUE(homes::held()->ok);

    pointerFrame(bx, by, false);  // off the bar, over the town: it follows again
    pointAt();
    EXPECT_EQ(homes::held()->x, 7);
    EXPECT_EQ(homes::held()->y, 6);
}

TEST_F(Living, TheDecorateBarOffersWhatThePieceAllows) {
    data::gameDoc = json::parse(R"({"home": {"turn": "Turn", "put": "Put", "cancel": "Cancel",
        "move": "Move", "putAway": "Put away", "things": "Things", "make": "Make",
        "settings": "Settings", "done": "Done", "decorate": "Decorate"}})");
    game::state.screenW = 800;
    game::state.screenH = 600;
    mine(R"([{"id": 1, "item": "counter", "finish": "oak", "cell": [2, 2]},
             {"id": 2, "item": "plant", "finish": "oak", "cell": [6, 6]}])");
    homes::editHint(1);
    const float u = ui::u(1);
    const ui::Rect bar = ui::rect(0, 600 - 56 * u, 800, 56 * u);
    const auto drawBar = [&](float x, float y, bool down) {
        ImDrawList* dl = pointerFrame(x, y, down);
        game::hudRegister();
        ASSERT_FALSE(game::hudBottomPanels().empty());
        game::hudBottomPanels().back().draw(dl, bar);
    };
    // The buttons' centres in order: after the piece's label (when one shows), each as wide as
    // its label, 6 units apart.
    const auto buttons = [&](const std::string& name, const std::vector<std::string>& labels) {
        float x = 8 * u;
        if (!name.empty()) x += 46 * u + std::min(140 * u, ui::textWidth(ui::Medium, 14 * u, name)) + 10 * u;
        std::vector<float> centres;
        for (const std::string& label : labels) {
            const float w = ui::buttonWidth(label, 14);
            centres.push_back(x + w / 2);
            x += w + 6 * u;
        }
        return centres;
    };
    const float y = bar.y0 + 28 * u;
    const auto tap = [&](float x) {
        drawBar(x, y, true);
        drawBar(x, y, false);
    };

    // Nothing held or selected: "things" opens the things panel.
    tap(buttons("", {"Things"})[0]);
    EXPECT_TRUE(game::isSheetOpen("things"));
    game::closeSheet();

    // A held table turns; "put" is disabled on a spot that failed and sends on a good one.
    hold(R"({"id": 31, "item": "table", "finish": "oak"})");
    const auto [bx, by] = at(6, 6);  // onto the plant
    homes::moveHeld(bx, by);
    ASSERT_FALSE(homes::held()->ok);
    std::vector<float> b = buttons("Table", {"Turn", "Put", "Cancel"});
    tap(b[1]);
    EXPECT_TRUE(sent.empty()) << "put is disabled on a spot that failed";
    tap(b[0]);
    EXPECT_EQ(homes::held()->rot, 1);
    const auto [gx, gy] = at(4, 3);
    homes::moveHeld(gx, gy);
    ASSERT_TRUE(homes::held()->ok);
    tap(b[1]);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], R"({"t":"place","id":31,"cell":[4,3],"rot":1})");
    tap(b[2]);
    EXPECT_FALSE(homes::decorating()) << "cancel drops the piece";

    // A plant has one rotation: no "turn", "put" comes first.
    sent.clear();
    hold(R"({"id": 32, "item": "plant", "finish": "oak"})");
    homes::moveHeld(gx, gy);
    tap(buttons("Plant", {"Put"})[0]);
    EXPECT_EQ(sent, (std::vector<std::string>{R"({"t":"place","id":32,"cell":[4,3],"rot":0})"}));
    tap(buttons("Plant", {"Put", "Cancel"})[1]);
    // A wall piece turns however many rotations it has.
    hold(R"({"id": 33, "item": "clock", "finish": "oak"})");
    ASSERT_EQ(homes::held()->rot, 0);
    tap(buttons("Clock", {"Turn"})[0]);
    EXPECT_EQ(homes::held()->rot, 1);
    tap(buttons("Clock", {"Turn", "Put", "Cancel"})[2]);

    // A selected counter has no put-away: its third button is the "✕", which clears.
    sent.clear();
    homes::selectPiece(1);
    tap(buttons("Counter", {"Move", "Turn", "\xE2\x9C\x95"})[2]);
    EXPECT_EQ(homes::selectedPiece(), 0);
    EXPECT_TRUE(sent.empty());
    // A selected plant's third button puts it away; "move" holds it where it stands.
    homes::selectPiece(2);
    b = buttons("Plant", {"Move", "Turn", "Put away", "\xE2\x9C\x95"});
    tap(b[2]);
    EXPECT_EQ(sent, (std::vector<std::string>{R"({"t":"pickup","id":2})"}));
    tap(b[0]);
    ASSERT_TRUE(homes::decorating());
    EXPECT_EQ(homes::held()->id, 2);
    EXPECT_EQ(homes::held()->x, 6);
    EXPECT_EQ(homes::selectedPiece(), 0);
    data::gameDoc = json::Value();
}

TEST_F(Living, ShopValidationKeepsOtherCountersCustomerCellsClear) {
    map = room("shop");
    enter(R"({"owner": 7, "shop": true, "items": [
        {"id": 1, "item": "counter", "finish": "oak", "cell": [2, 2], "rot": 0},
        {"id": 2, "item": "counter", "finish": "oak", "cell": [6, 2], "rot": 0}]})");
    const std::vector<world::Cell> served = decor::servedCells(*decor::findFurniture("counter"), 2, 2, 0);
    ASSERT_EQ(served.size(), 1u);
    hold(R"({"item": "plant", "finish": "oak"})");
    const auto [px, py] = at(served[0].col, served[0].row);
    homes::moveHeld(px, py);
    EXPECT_FALSE(homes::held()->ok);
    EXPECT_EQ(homes::held()->why, "Keep the doorway clear.");
    // Counter 1 itself may stand on its own old customer cell's neighbourhood again.
    hold(R"({"id": 1, "item": "counter", "finish": "oak"})");
    EXPECT_TRUE(homes::held()->ok) << homes::held()->why;
}

TEST_F(Living, ThingsPanelListsCataloguedPiecesAndTheStockroom) {
    mine();
    homes::onInventory(json::parse(R"({"pieces": [
        {"id": 1, "item": "table", "finish": "oak"},
        {"id": 2, "item": "removed", "finish": "oak"},
        {"id": 3, "item": "table", "finish": "plum"}], "materials": {"wood": 3}})"));
    std::vector<homes::Tile> tiles = homes::thingsTiles();
    ASSERT_EQ(tiles.size(), 2u);
    EXPECT_EQ(tiles[0].label, "Table");
    EXPECT_EQ(tiles[0].note, "Oak");
    EXPECT_EQ(tiles[1].note, "");  // a finish outside the set: no note, still placeable
    EXPECT_EQ(tiles[1].finish, "plum");

    map = room("shop");
    enter(R"({"owner": 7, "shop": true, "stockroom": [{"id": 9, "item": "plant", "finish": "oak"}]})");
    tiles = homes::thingsTiles();
    ASSERT_EQ(tiles.size(), 3u);  // the home's stockroom, then the player's own
    EXPECT_EQ(tiles[0].item, "plant");
    homes::onInventory(json::parse(R"({"stockroom": [], "pieces": []})"));
    EXPECT_TRUE(homes::thingsTiles().empty());  // the inventory's own list wins, even empty

    // The panel opens as a side sheet; holding a piece closes it.
    homes::openThings();
    EXPECT_TRUE(game::isSheetOpen("things"));
    hold(R"({"id": 9, "item": "plant", "finish": "oak"})");
    EXPECT_FALSE(game::panelOpen());
    EXPECT_EQ(homes::held()->id, 9);
    homes::onInventory(json::Value());
}

// Twin tiles, pieces of one kind and finish, are each known by the piece's own id: when a row
// of them scrolls out of view the next keeps its own record, and a tap right after the wheel is
// taken as on a piece of its own kind.
TEST_F(Living, TwinTilesTakeATapRightAfterTheWheel) {
    mine();
    std::string pieces;
    for (int i = 1; i <= 24; ++i)
        pieces += (i > 1 ? "," : "") + std::string(R"({"id": )") + std::to_string(i) +
                  R"(, "item": "table", "finish": "oak"})";
    homes::onInventory(json::parse(R"({"pieces": [)" + pieces + "]}"));
    game::state.screenW = 800;
    game::state.screenH = 600;
    static double now = 0;
    ui::setClock([] { return now; });
    homes::openThings();
    const auto frame = [&](float y, bool down, float wheel = 0) {
        now += 1.0 / 60;
        if (wheel != 0) ImGui::GetIO().AddMouseWheelEvent(0, wheel);
        kit::drawSheetLayer(pointerFrame(y < 0 ? -100 : 680, y, down));
    };
    for (int i = 0; i < 120 && !game::sheetSettled(); ++i) frame(-1, false);
    ASSERT_TRUE(game::sheetSettled());
    frame(300, false, -5);  // 300 px: the first row of tables scrolls out of view
    frame(300, true);
    frame(300, false);
    ui::setClock(nullptr);
    ASSERT_TRUE(homes::held()) << "the table under the finger took the tap";
    EXPECT_GT(homes::held()->id, 2);
    homes::onInventory(json::Value());
}

TEST_F(Living, TapsHitOpaquePixelsOfUsablePieces) {
    mine(R"([{"id": 1, "item": "lamp", "finish": "oak", "cell": [2, 2]},
             {"id": 2, "item": "plant", "finish": "oak", "cell": [6, 6]}])");
    const auto [lx, ly] = propOf(1);
    EXPECT_EQ(homes::pieceAt(lx + 1, ly + 1, nullptr), nullptr);  // alpha 40: transparent
    ASSERT_NE(homes::pieceAt(lx + 8, ly + 8, nullptr), nullptr);
    EXPECT_EQ(homes::pieceAt(lx + 8, ly + 8, nullptr)->id, 1);
    EXPECT_EQ(homes::pieceAt(lx + 16, ly + 8, nullptr), nullptr);  // right edge is outside

    // Outside decorate mode: the lamp sends "use", the plant lets the tap walk on.
    EXPECT_TRUE(homes::useAt(lx + 8, ly + 8));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], R"({"t":"use","id":1})");
    EXPECT_FALSE(homes::placed().at(1).on);
    const auto [px, py] = propOf(2);
    EXPECT_FALSE(homes::useAt(px + 8, py + 8));

    // Decorate mode: the same tap selects; a tap on empty floor clears, then walks.
    homes::editHint(1);
    EXPECT_TRUE(homes::useAt(px + 8, py + 8));
    EXPECT_EQ(homes::selectedPiece(), 2);
    EXPECT_TRUE(homes::useAt(1, 1));
    EXPECT_EQ(homes::selectedPiece(), 0);
    EXPECT_FALSE(homes::useAt(1, 1));
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(Living, UsableAndWhatUsingDoes) {
    mine(R"([{"id": 1, "item": "sofa", "finish": "oak", "cell": [5, 5], "rot": 0},
             {"id": 2, "item": "radio", "finish": "oak", "cell": [1, 1]},
             {"id": 3, "item": "counter", "finish": "oak", "cell": [3, 3]},
             {"id": 4, "item": "plant", "finish": "oak", "cell": [7, 1]},
             {"id": 5, "item": "lost", "cell": [8, 1]}])");
    const auto& p = homes::placed();
    EXPECT_TRUE(homes::usable(p.at(1)));
    EXPECT_TRUE(homes::usable(p.at(2)));
    EXPECT_FALSE(homes::usable(p.at(3)));  // a counter outside a shop
    EXPECT_FALSE(homes::usable(p.at(4)));
    EXPECT_FALSE(homes::usable(p.at(5)));

    standAt(0, 0);
    const auto [sx, sy] = propOf(1);
    ASSERT_TRUE(homes::useAt(sx + 8, sy + 8));  // walks to the seat's approach cell and sits
    ASSERT_FALSE(sent.empty());
    EXPECT_NE(sent.back().find(R"("t":"move")"), std::string::npos);
    EXPECT_TRUE(game::state.pendingSit.has_value());
}

TEST_F(Living, WalkThenRunsNearOrWaitsForTheArrival) {
    mine(R"([{"id": 1, "item": "table", "finish": "oak", "cell": [5, 5], "rot": 0}])");
    const homes::Item table = homes::placed().at(1);
    int runs = 0;
    standAt(3, 5);  // two columns from the table: at once
    homes::walkThen(table, [&] { ++runs; });
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(homes::pendingTarget());

    standAt(1, 5);  // three away: walks to the nearest free side (4, 5) first
    homes::walkThen(table, [&] { ++runs; });
    EXPECT_EQ(runs, 1);
    ASSERT_TRUE(homes::pendingTarget());
    EXPECT_EQ(homes::pendingTarget()->col, 4);
    EXPECT_EQ(homes::pendingTarget()->row, 5);
    EXPECT_FALSE(homes::clickShopCell({0, 0}));  // an arrival elsewhere leaves it waiting
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(homes::clickShopCell({2, 4}));  // within 2 of the target
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(homes::clickShopCell({4, 5}));

    homes::walkThen(table, [&] { ++runs; });
    mine();  // entering a home forgets it
    EXPECT_FALSE(homes::pendingTarget());
}

TEST_F(Living, ArrivingOnACustomerCellOpensTheShopPanel) {
    map = room("shop");
    enter(R"({"owner": 8, "shop": true, "items": [
        {"id": 1, "item": "counter", "finish": "oak", "cell": [2, 2], "rot": 0}]})");
    const std::vector<world::Cell> served = decor::servedCells(*decor::findFurniture("counter"), 2, 2, 0);
    ASSERT_FALSE(served.empty());
    EXPECT_FALSE(homes::clickShopCell({0, 7}));
    game::openSheet("other", [](ImDrawList*, game::Sheet&) {}, {});
    EXPECT_FALSE(homes::clickShopCell(served[0]));  // not while a panel is open
    game::closeSheet();
    game::business::onShop(json::parse(R"({"shop":{"owner":7,"type":"goods"}})"));
    EXPECT_TRUE(homes::clickShopCell(served[0]));
    EXPECT_TRUE(game::isSheetOpen("shopOwner"));
    game::business::forget();
    EXPECT_TRUE(homes::usable(homes::placed().at(1)));
}

}  // namespace

namespace {

TEST_F(Living, LookChipsSendHomeSetOnlyForAChange) {
    enter(R"({"owner": 7, "wallpaper": "blue", "floor": "oak"})");
    const json::Value walls = json::parse(R"([{"id": "blue", "name": "Blue"}, {"id": "re\"d", "name": "Red"}])");
    homes::lookTapped(walls, "blue", "wallpaper", 0);  // the selected chip: nothing
    homes::lookTapped(walls, "blue", "wallpaper", 1);
    homes::lookTapped(walls, "none", "view", 0);       // no chip selected: any tap sends
    EXPECT_EQ(sent, (std::vector<std::string>{R"({"t":"homeSet","wallpaper":"re\"d"})",
                                              R"({"t":"homeSet","view":"blue"})"}));
    const json::Value themes = json::parse(R"([{"id": "a", "wallpaper": "blue", "floor": "oak"},
        {"id": "b", "wallpaper": "red", "floor": "oak"}, {"id": "c", "wallpaper": "blue", "floor": "oak"}])");
    EXPECT_EQ(homes::themeSelected(themes), 2);  // the last match
    EXPECT_EQ(homes::themeSelected(json::parse("null")), -1);

    sent.clear();
    std::string pending;
    homes::layoutChip("loft", pending);  // no furniture: at once
    EXPECT_EQ(sent, (std::vector<std::string>{R"({"t":"homeSet","layout":"loft"})"}));
    EXPECT_TRUE(pending.empty());
    mine(R"([{"id": 1, "item": "plant", "cell": [1, 1]}])");
    homes::layoutChip("studio", pending);  // furniture: waits for the confirmation
    EXPECT_EQ(pending, "studio");
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(Living, LayoutCardsAndPreviewFrames) {
    struct Case { float w; int columns; float width; };
    for (const Case& c : {Case{480, 1, 480}, Case{490, 2, 240}, Case{300, 1, 300}}) {
        const homes::LayoutCards cards = homes::layoutCards(c.w);
        EXPECT_EQ(cards.columns, c.columns) << c.w;
        EXPECT_FLOAT_EQ(cards.width, c.width) << c.w;
        EXPECT_FLOAT_EQ(cards.height, 60 + 0.7f * c.width) << c.w;
    }
    // Floor and walls 200 x 100 from (-100, 0) in a 100 x 100 frame: scale 0.5, centred.
    const homes::PreviewFrame f = homes::previewFrame({{-100, 20, 100, 120}, {-50, 0, 50, 60}}, 100, 100);
    EXPECT_FLOAT_EQ(f.scale, 0.5f);
    EXPECT_FLOAT_EQ(f.left, -100);
    EXPECT_FLOAT_EQ(f.top, 0);
    EXPECT_FLOAT_EQ(f.dx, 0);
    EXPECT_FLOAT_EQ(f.dy, 20);
    // A frame of no size, or boxes with no area, show only the placeholder.
    EXPECT_EQ(homes::previewFrame({{0, 0, 10, 10}}, 0, 50).scale, 0);
    EXPECT_EQ(homes::previewFrame({{0, 0, 10, 10}}, 50, 0).scale, 0);
    EXPECT_EQ(homes::previewFrame({{5, 0, 5, 10}}, 50, 50).scale, 0);
    EXPECT_EQ(homes::previewFrame({}, 50, 50).scale, 0);
    // A slot whose picture failed is empty: the floor alone is framed, not from (0, 0).
    const homes::PreviewFrame floor = homes::previewFrame({{100, 40, 300, 140}, {0, 0, 0, 0}}, 100, 100);
    EXPECT_FLOAT_EQ(floor.left, 100);
    EXPECT_FLOAT_EQ(floor.top, 40);
    EXPECT_FLOAT_EQ(floor.scale, 0.5f);
    EXPECT_EQ(homes::previewFrame({{0, 0, 0, 0}, {0, 0, 0, 0}}, 100, 100).scale, 0);

    // Without layouts the picker can be closed; with them it cannot.
    homes::pickLayout(nullptr);
    EXPECT_TRUE(game::isSheetOpen("layout"));
    EXPECT_TRUE(game::sheetEscapable());
    game::closeSheet();
    ASSERT_TRUE(decor::setCatalogue(R"({"furniture": [{"id": "plant"}], "layouts": [{"id": "loft"}]})"));
    homes::pickLayout(nullptr);
    EXPECT_FALSE(game::sheetEscapable());
    game::closeSheet();
    // Layouts as an object give no cards: the picker must not lock the player in.
    ASSERT_TRUE(decor::setCatalogue(R"({"furniture": [{"id": "plant"}], "layouts": {"loft": {"id": "loft"}}})"));
    homes::pickLayout(nullptr);
    EXPECT_TRUE(game::sheetEscapable());
}

}  // namespace

namespace {

TEST_F(Living, HardwareShelvesPacksAndPurchases) {
    ASSERT_TRUE(decor::setCatalogue(R"({"furniture": [{"id": "plant"}], "materials": [
        {"id": "metal", "name": "Metal", "price": 4.9, "about": "Shiny"},
        {"id": "wood", "name": "Wood", "price": 4},
        {"id": "nails", "name": "Nails"},
        {"id": "moss", "name": "Moss", "price": "x"}]})"));
    homes::onInventory(json::parse(R"({"materials": {"wood": 3, "metal": "lots"}})"));
    std::vector<homes::MaterialRow> rows = homes::materialRows(homes::aisleMaterials().at("nails"), 35);
    ASSERT_EQ(rows.size(), 2u);  // the catalogue's order, not the shelf's
    EXPECT_EQ(rows[0].id, "metal");
    EXPECT_EQ(rows[1].id, "nails");
    EXPECT_EQ(rows[1].packs[0].label, "+10 \xC2\xB7 0");  // no price: free, always enabled
    EXPECT_TRUE(rows[1].packs[0].enabled);

    rows = homes::materialRows({}, 35);
    ASSERT_EQ(rows.size(), 4u);
    const homes::MaterialRow& wood = rows[1];
    ASSERT_EQ(wood.packs.size(), 3u);
    EXPECT_EQ(wood.packs[0].label, "+10 \xC2\xB7 40");
    EXPECT_FALSE(wood.packs[0].enabled);
    EXPECT_EQ(wood.packs[1].label, "+5 \xC2\xB7 20");
    EXPECT_TRUE(wood.packs[1].enabled);
    EXPECT_TRUE(wood.packs[2].enabled);
    EXPECT_EQ(rows[0].packs[2].label, "+1 \xC2\xB7 4");  // the price is truncated
    EXPECT_EQ(rows[3].packs[0].label, "+10 \xC2\xB7 0");

    homes::buyMaterial("wood", 5);
    homes::buyRod();
    EXPECT_EQ(sent, (std::vector<std::string>{R"({"t":"buyMaterial","item":"wood","n":5})",
                                              R"({"t":"fishBuyRod"})"}));
    EXPECT_EQ(homes::materialColour("moss"), 0xFFCCCCCCu);

    // Shelves open the materials panel; spots that are not this store's return -1.
    EXPECT_EQ(homes::workbench("aisle"), 1);
    EXPECT_TRUE(game::isSheetOpen("materials"));
    EXPECT_EQ(homes::workbench("door"), -1);
    EXPECT_EQ(homes::workbench("counter"), -1);
    EXPECT_EQ(homes::workbench("workbench"), 1);
    EXPECT_TRUE(game::isSheetOpen("make"));
    EXPECT_EQ(homes::workbench("showroom"), 1);
    EXPECT_TRUE(game::isSheetOpen("showroom"));
    homes::onInventory(json::Value());
}

}  // namespace

namespace {

TEST_F(Living, CraftedToastsTheMadeOrBoughtPiece) {
    data::gameDoc = json::parse(R"({"home": {"made": "You made a {item}!", "boughtPiece": "Bought: {item}"}})");
    struct Case { const char* msg; const char* toast; };
    for (const Case& c : {Case{R"({"item": "table"})", "You made a table!"},
                          Case{R"({"item": "lamp", "bought": true})", "Bought: lamp"},
                          Case{R"({"item": "lamp", "bought": 0})", "You made a lamp!"},
                          Case{R"({"item": "lamp", "bought": 2})", "Bought: lamp"}}) {
        homes::onCrafted(json::parse(c.msg));
        EXPECT_EQ(lastToast(), c.toast) << c.msg;
    }
    game::state.toasts.clear();
    homes::onCrafted(json::parse(R"({"item": "nothing"})"));  // not in the catalogue: no toast
    EXPECT_TRUE(game::state.toasts.empty());
    data::gameDoc = json::Value();
}

}  // namespace

namespace {

TEST_F(Living, VisitingFromACardAsksAtOnceOnlyInsideTheBuilding) {
    world::Person bob;
    bob.name = "Bob";
    homes::visitPerson(bob);  // in an apartment: a toast, no guide, nothing sent
    EXPECT_EQ(lastToast(), "Visit Bob's apartment from the stairs at The Garden Apartments, on Main Street.");
    EXPECT_TRUE(sent.empty());
    map->name = "apartments";
    homes::visitPerson(bob);
    EXPECT_EQ(sent, (std::vector<std::string>{R"({"t":"visit","to":"Bob"})"}));
}

TEST_F(Living, UpstairsOffersHomeThenANeighbour) {
    data::gameDoc = json::parse(R"({"home": {"goHome": "Go home", "getHome": "Get an apartment",
        "apartment": "Apartment {apt}"}})");
    struct Case { const char* message; const char* title; };
    for (const Case& c : {Case{R"({"home": 12})", "Go home \xC2\xB7 Apartment 12"},
                          Case{R"({"home": "4B"})", "Go home \xC2\xB7 Apartment 4B"},
                          Case{R"({"home": null})", "Get an apartment"},
                          Case{R"({})", "Get an apartment"}}) {
        EXPECT_EQ(homes::upstairsTitle(json::parse(c.message)), c.title) << c.message;
    }
    homes::sendVisit("me");
    homes::sendVisit("Bob \"the\" builder");
    EXPECT_EQ(sent, (std::vector<std::string>{R"({"t":"visit","to":"me"})",
                                              R"({"t":"visit","to":"Bob \"the\" builder"})"}));
    data::gameDoc = json::Value();
}

// The stairs of the apartment building offer the panel; the same offer anywhere else (a home,
// another map, no map yet) opens nothing.
TEST_F(Living, UpstairsOpensOnlyInTheApartmentBuilding) {
    struct Case { const char* map; bool opens; };
    for (const Case& c : {Case{"apt", false}, Case{"central", false}, Case{"", false},
                          Case{"apartments", true}}) {
        if (*c.map) room(c.map);
        else game::state.map.reset();
        homes::onUpstairs(json::parse(R"({"home": 12})"));
        EXPECT_EQ(game::isSheetOpen("upstairs"), c.opens) << c.map;
        game::closeSheet();
    }
}

}  // namespace
