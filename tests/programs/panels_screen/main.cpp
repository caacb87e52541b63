// A test-only screen of the panel system for the end-to-end test. It draws the top layer the
// way the game shell does (page, popup menu, open sheet), applies Escape outside the town, and
// answers console commands:
//   sheet   opens the "people" sheet: a title, then 14 person rows with portraits
//   page    opens a page with a toolbar (a button and the music volume chip)
//   popup   opens a popup menu at (200, 300)
//   street  opens the "street" sheet: a title, three house rows and "Show more" at its foot
//   state   "panel=<kind> page=<0|1> popup=<0|1> scroll=<px> rows=<person rows drawn>
//            settled=<0|1> houses=<house rows drawn>"
// With "--server" the wardrobe catalogue is read from the town server first, so the portraits
// wear their clothes.
#include <cmath>
#include <string>
#include <vector>

#include "data/catalogue.h"
#include "game/shell/shell.h"
#include "game/state.h"
#include "imgui.h"
#include "interface/input.h"
#include "interface/layers.h"
#include "interface/pages.h"
#include "interface/panels.h"
#include "interface/popup_menu.h"
#include "interface/sheet_widgets.h"
#include "interface/volumes.h"
#include "interface/widgets.h"
#include "platform/platform.h"

namespace {

float gScroll = 0;  // scroll offset of the people sheet, seen from its draw function
int gRows = 0;      // person rows the sheet drew in its last frame
bool gMore = false; // the street sheet shows every house
int gHouses = 0;    // house rows the street sheet drew in its last frame
const int gPageId = 0;

std::string fetch(const std::string& server, const std::string& path) {
    const plat::Response r = plat::request("GET", server + path, {}, "", 5000);
    return r.status == 200 ? std::string(r.body.begin(), r.body.end()) : std::string();
}

data::Look personLook(int i) {
    data::Look look = data::defaultHair(i % 2 ? "female" : "male");
    look.skin = i % 6;
    look.hairColour = i % 5;
    if (i % 3 == 1) look.outfit[data::SlotTop] = "tee-red";
    return look;
}

void drawPeople(ImDrawList* dl, game::Sheet& s) {
    gScroll = s.body.y0 + ui::u(14) - s.y;
    gRows = 0;
    game::sheetTitle(dl, s, "Neighbours");
    game::sheetBody(dl, s, "Everyone who lives on Maple Street.");
    for (int i = 0; i < 14; ++i) {
        game::personRow(dl, s, personLook(i), "Neighbour " + std::to_string(i + 1),
                        i % 2 ? "Baker" : "Gardener");
        ++gRows;
    }
}

void openPeople() {
    game::SheetOptions options;
    options.width = 560;
    game::openSheet("people", drawPeople, options);
}

// A list with "Show more" at its foot: the frame that takes the tap has drawn (and measured)
// the short list already, and only the frames after it show every house.
void drawStreet(ImDrawList* dl, game::Sheet& s) {
    gHouses = 0;
    game::sheetTitle(dl, s, "Elm Street");
    for (int i = 0; i < (gMore ? 8 : 3); ++i) {
        game::sheetBody(dl, s, "House " + std::to_string(i + 1));
        ++gHouses;
    }
    if (!gMore && game::choiceRow(dl, s, {{"Show more", 0, true}}) == 0) gMore = true;
}

void openStreet() {
    gMore = false;
    game::SheetOptions options;
    options.width = 560;
    game::openSheet("street", drawStreet, options);
}

void openTestPage() {
    game::Page page;
    page.id = &gPageId;
    page.title = "Pool hall";
    page.subtitle = [] { return std::string("Table 2"); };
    page.draw = [](ImDrawList* dl, const ui::Rect& r, double) {
        ui::fill(dl, {r.x0 + 40, r.y0 + 40, r.x0 + 240, r.y0 + 140}, ui::green, 12);
    };
    page.bar = [] {
        game::toolbarButton("Rack", 0);
        game::volumeSlider("Music", 0);
    };
    game::openPage(page);
}

void openTestPopup() {
    game::openPopup(200, 300, "Bakery counter",
                    {{"Buy bread", [] {}, true}, {"Ask about work", [] {}, false},
                     {"Leave", [] {}, true}});
}

}  // namespace

namespace game {

void start(const std::string& server) {
    if (!server.empty()) data::loadLooks(fetch(server, "/shared/looks.json"),
                                         fetch(server, "/shared/game.json"));
}

void frame(float width, float height, float dt) {
    state.screenW = width;
    state.screenH = height;
    state.now = ui::now() * 1000;
    ui::beginFrame();
    ui::beginInput();
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    ui::splitLayers(dl);
    ui::layer(dl, 2);
    drawPage(dl, state.now);
    drawPopup(dl);
    dismissPopupsOnTapOutside();
    if (state.panel == panelNamedSheet) drawSheet(dl, dt);
    ui::layer(dl, 1);
    ui::layer(dl, 0);
    ui::mergeLayers(dl);
    if (ui::escape()) closeOnEscape(false);
}

void shutdown() { plat::mediaStop(); }

std::string console(const std::string& command) {
    if (command == "sheet") openPeople();
    else if (command == "page") openTestPage();
    else if (command == "popup") openTestPopup();
    else if (command == "street") openStreet();
    else if (command != "state") return "say what? sheet, page, popup, street, state";
    return "panel=" + std::to_string(state.panel) + " page=" + (isPageOpen() ? "1" : "0") +
           " popup=" + (popupOpen() ? "1" : "0") +
           " scroll=" + std::to_string(int(std::lround(gScroll))) +
           " rows=" + std::to_string(gRows) + " settled=" + (sheetSettled() ? "1" : "0") +
           " houses=" + std::to_string(gHouses);
}

}  // namespace game
