// The renderer on the fixture town, without the game shell. It loads the map "central" (with
// its puddles and traffic signals), the car catalogue and the wardrobe catalogue from the server
// given by "--server", stands the player at cell (6, 10), a figure walking behind the tree at
// cell (1, 12), one walking in front of the lamp at (9, 17) and a dozen townsfolk walking
// further east, all dressed from the catalogue, and draws every frame at zoom 2.
// Server time stands still (so figures hold their places for screenshots) until "run".
//
// Console:
//   state                                 "loaded=<0|1> zoom=<z> people=<n>"
//   sky <kind> <strength> <hour> [snow] [wet]   a valid sky record at that hour of the day
//   at <u> <v> <h>                        the window point of a map position: "<x> <y>"
//   run                                   server time follows the frame clock from now on
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "data/catalogue.h"
#include "game/shell/shell.h"
#include "imgui.h"
#include "interface/input.h"
#include "interface/layers.h"
#include "network/base_address.h"
#include "network/net.h"
#include "platform/platform.h"
#include "render/render.h"
#include "world/loader.h"
#include "world/path.h"
#include "world/sheets.h"

namespace {

constexpr double kHour = 3600000;
constexpr double kStart = 1.7e12;  // the server time that stands still

struct Check {
    std::shared_ptr<world::Map> map;
    std::shared_ptr<world::Cars> cars;
    sky::Sky sky;
    std::vector<std::unique_ptr<world::Person>> people;
    render::Renderer renderer;
    bool running = false;
    double runFrom = 0;  // frame clock when "run" came
    bool dressed = false;  // the wardrobe catalogue has loaded
    bool placed = false;
};

Check gCheck;

data::Look look(int skin, int hair, const char* sex, const char* top = "tee-white") {
    data::Look l;
    l.skin = skin;
    l.hairColour = hair;
    l.sex = sex;
    l.outfit[0] = top;
    return l;
}

// A figure on its way from one cell to the next, at the first cell at kStart.
world::Person& walker(world::Map* map, world::Cell from, world::Cell to, const data::Look& l) {
    auto p = std::make_unique<world::Person>();
    p->id = static_cast<int32_t>(gCheck.people.size() + 1);
    p->map = map;
    p->setLook(l);
    p->setCell(from);
    std::vector<world::Cell> path = world::findPath(map->walk, from, to, 20000);
    if (path.size() > 1) p->setPath(path, kStart, kStart, world::kMsPerCell);
    gCheck.people.push_back(std::move(p));
    return *gCheck.people.back();
}

void place() {
    Check& c = gCheck;
    world::Map* m = c.map.get();
    walker(m, {6, 10}, {6, 10}, look(2, 1, "male")).name = "Me";
    walker(m, {0, 12}, {0, 15}, look(0, 3, "female")).name = "Behind";  // behind the tree
    walker(m, {10, 17}, {10, 20}, look(4, 0, "male")).name = "Front";   // in front of the lamp
    const char* names[] = {"Ada", "Ben", "Cy", "Di", "Ed", "Fay", "Gus", "Hal", "Ivy", "Jo", "Kit", "Lu"};
    const char* tops[] = {"tee-white", "tee-red", "hoodie-green", "shirt-blue"};
    for (int i = 0; i < 12; ++i) {
        world::Person& p = walker(m, {18 + i % 4 * 3, 1 + i / 4 * 2}, {30, 1 + i % 3 * 4},
                                  look(i % 5, i % 4, i % 2 ? "female" : "male", tops[i % 4]));
        p.name = names[i];
        p.npc = i % 3 == 0;
    }
    c.renderer.setMap(m);
    c.renderer.zoomBy(+1);
    c.placed = true;
}

}  // namespace

namespace game {

void start(const std::string& server) {
    net::setBase(server);
    Check& c = gCheck;
    c.sky.valid = true;
    c.sky.hasWeather = true;
    c.sky.sunrise = kStart - 6 * kHour;  // the day runs from 6 AM to 6 PM around kStart at noon
    c.sky.sunset = kStart + 6 * kHour;
    c.sky.fixed = kStart;
    net::fetch("/shared/looks.json", "", [](bool ok, std::vector<uint8_t>& looks) {
        if (!ok) return;
        auto looksText = std::make_shared<std::string>(looks.begin(), looks.end());
        net::fetch("/shared/game.json", "", [looksText](bool ok, std::vector<uint8_t>& game) {
            const std::string gameText = ok ? std::string(game.begin(), game.end()) : "{}";
            gCheck.dressed = data::loadLooks(*looksText, gameText);
        });
    });
    world::loadMap("central", [](std::shared_ptr<world::Map> m) { gCheck.map = std::move(m); });
    world::loadCars([](std::shared_ptr<world::Cars> cars) { gCheck.cars = std::move(cars); });
}

void frame(float width, float height, float dt) {
    Check& c = gCheck;
    ui::beginFrame();
    ui::beginInput();
    net::pump();
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    c.renderer.resize(width, height, plat::uiScale());
    if (c.map && c.dressed && !c.placed) place();
    if (!c.placed) {
        ui::wake();
        return;
    }
    const double clock = ui::now() * 1000;
    render::Scene scene;
    scene.map = c.map.get();
    scene.me = c.people[0].get();
    for (auto& p : c.people) scene.people.push_back(p.get());
    scene.cars = c.cars.get();
    scene.sky = &c.sky;
    scene.now = c.running ? kStart + (clock - c.runFrom) : kStart;
    scene.frameClock = clock;
    c.renderer.draw(dl, scene, dt);
    ui::wake();
}

void shutdown() {
    gCheck.renderer.releaseTextures();
    if (gCheck.map) gCheck.map->releaseTextures();
    world::clearSheetCache();
}

std::string console(const std::string& command) {
    Check& c = gCheck;
    std::istringstream in(command);
    std::string verb;
    in >> verb;
    char line[256];
    if (verb == "state") {
        // Loaded once the figures' own sheets are painted (a few a frame).
        const bool loaded = c.placed && world::waitingSheets() == 0;
        std::snprintf(line, sizeof line, "loaded=%d zoom=%d people=%zu", loaded ? 1 : 0,
                      c.renderer.zoom, c.people.size());
        return line;
    }
    if (verb == "sky") {
        std::string kind, strength;
        double hour = 12;
        float snow = 0, wet = 0;
        in >> kind >> strength >> hour >> snow >> wet;
        c.sky.kind = kind;
        c.sky.strength = strength;
        c.sky.fixed = kStart + (hour - 12) * kHour;
        c.sky.hasGround = snow > 0 || wet > 0;
        c.sky.snow = snow;
        c.sky.wet = wet;
        return "ok";
    }
    if (verb == "at") {
        float u = 0, v = 0, h = 0;
        in >> u >> v >> h;
        if (!c.placed) return "not loaded";
        const ImVec2 p = c.renderer.toScreen(u, v, h);
        std::snprintf(line, sizeof line, "%.0f %.0f", p.x, p.y);
        return line;
    }
    if (verb == "run") {
        c.running = true;
        c.runFrom = ui::now() * 1000;
        return "ok";
    }
    return "say what? state, sky <kind> <strength> <hour> [snow] [wet], at <u> <v> <h>, run";
}

}  // namespace game
