#include "game/core/frame.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <tuple>

#include "data/json_write.h"
#include "game/chatlog/chatlog.h"
#include "game/core/feature.h"
#include "game/core/helpers.h"
#include "game/core/overlays.h"
#include "game/core/toasts.h"
#include "game/hud/hud.h"
#include "game/screens/screens.h"
#include "game/signin/signin.h"
#include "game/state.h"
#include "game/talk/talk.h"
#include "game/town/pointer.h"
#include "game/town/town.h"
#include "game/town/walk.h"
#include "imgui.h"
#include "interface/fonts.h"
#include "interface/input.h"
#include "interface/layers.h"
#include "interface/pages.h"
#include "interface/panels.h"
#include "interface/widgets.h"
#include "network/net.h"
#include "platform/platform.h"
#include "platform/warm.h"
#include "world/map.h"

namespace game {

namespace {

bool trafficBusy = false;
double lastTraffic = 0;

// Behind every screen before the town: the backdrop town under a slowly drifting camera.
void drawBackdrop(ImDrawList* dl, float frameSeconds) {
    if (!state.backdrop) {
        ui::fill(dl, {0, 0, state.screenW, state.screenH}, 0xffe6b66f, 0);
        return;
    }
    pollTraffic();
    world::Map& map = *state.backdrop;
    render::Renderer& r = state.renderer;
    if (r.map != &map) r.setMap(&map);
    const double t = net::now() / 40000.0;
    const float x0 = map.bounds[0], y0 = map.bounds[1], x1 = map.bounds[2], y1 = map.bounds[3];
    r.centreX = (x0 + x1) / 2 + static_cast<float>(std::sin(t)) * (x1 - x0) * 0.25f;
    r.centreY = (y0 + y1) / 2 + static_cast<float>(std::cos(0.7 * t)) * (y1 - y0) * 0.15f;
    r.cameraSet = true;  // the renderer keeps this centre
    render::Scene s = scene(true);
    s.map = &map;
    r.draw(dl, s, frameSeconds);
    ui::wake();
}

// The town of stage 4, under the HUD.
void drawTown(ImDrawList* dl, float frameSeconds) {
    // One scene a frame: the pointer hit-tests the scene that is drawn. What a tap changes
    // shows in it except the hovered figure (set again below) and, when the tap replaced the
    // place or its citizens, the scene is built anew rather than drawn with stale figures.
    const Composition& features = composition();
    // Before the scene, which points at what these steps keep (the events' actors).
    for (TownTick tick : features.beforeScene) tick(net::serverNow(), state.now);
    // The place and its figures as the scene points at them: a change means a new scene.
    const auto figures = [] {
        return std::tuple(state.map.get(), state.people.size(), state.npcs.size(),
                          state.extras.size());
    };
    const auto before = figures();
    // Timed steps that change the world ran in the tick; the scene's passes only draw.
    render::Scene s = scene(false);
    if (!panelOpen() && !talking() && !isPageOpen()) townPointer(s);
    guidePath();
    if (figures() != before) {
        s = scene(false);
    } else {
        s.hovered = nullptr;
        if (state.hovered) s.hovered = person(*state.hovered);
        if (!s.hovered && state.hovered)
            for (world::Person& p : state.npcs)
                if (p.id == *state.hovered) s.hovered = &p;
    }
    state.renderer.draw(dl, s, frameSeconds);
    watchArrival();
    for (FrameTick tick : features.afterDraw) tick();
    ui::wake();
}

// Within the top layer what is drawn later lies on top, so each part is drawn beneath the parts
// still to come, and a tap lands on what the player sees: the page and the talk box (which
// blocks the screen) cover all of it, the open panel where it was last framed.
struct Beneath {
    int covers = 0;
    void add(const ui::Rect& r) {
        ui::beneath(r);
        ++covers;
    }
    void panel() {  // the panel is not drawn while the talk box is open
        if (panelOpen() && !talking()) add(panelCover());
    }
    ~Beneath() {
        for (; covers > 0; --covers) ui::endBeneath();
    }
};

}  // namespace

void pollTraffic() {
    if (!state.backdrop || state.clientStage == stageTown || trafficBusy ||
        (lastTraffic > 0 && state.now - lastTraffic < 600))
        return;
    trafficBusy = true;
    net::api("GET", "/api/traffic", "", [](int status, const json::Value& answer) {
        trafficBusy = false;
        lastTraffic = state.now;
        if (status != 200 || !state.backdrop || state.clientStage == stageTown) return;
        std::string text = toText(answer);
        if (text.size() >= 2 && text.back() == '}') {
            text.pop_back();
            if (text.size() > 1) text += ',';
            text += "\"at\":" + json::numberText(std::floor(net::now())) + "}";
        }
        const json::Value snapshot = json::parse(text);
        world::Map& map = *state.backdrop;
        if (map.serverDriven && map.roster.size() == snapshot.get("cars").size()) {
            map.onTraffic(snapshot);
        } else {
            map.setTraffic(snapshot);
            if (map.serverDriven) map.trafficDelay = 1000;
        }
    });
}

void handleMessage(json::Value&& message) { onEvent(std::move(message)); }

void backdropLoaded() {
    if (!state.map && state.backdrop) state.renderer.setMap(state.backdrop.get());
}

void drawTopLayer(ImDrawList* dl, float frameSeconds) {
    // A block first so that nothing under it takes a tap (the arrest's darkening), and its fill
    // last so that it covers every toast, page, talk box and sheet.
    const Composition& features = composition();
    for (FrameTick first : features.topFirst) first();
    const ui::Rect screen{0, 0, state.screenW, state.screenH};
    // The toasts lie over the sheets and popovers, so they are read whole while a sheet is
    // open, and take their taps before those do; the full-screen page and the talk box cover
    // them, for the eye as for a tap, as both take the whole screen's taps.
    const bool covered = isPageOpen() || talking();
    {
        Beneath b;
        if (covered) b.add(screen);
        toastTaps();
    }
    if (covered) paintToasts(dl);
    {
        Beneath b;
        if (talking()) b.add(screen);
        else b.panel();
        drawPage(dl, state.now);
    }
    talkBox(dl);
    if (!talking()) {
        {
            Beneath b;
            b.panel();
            drawPopovers(dl);
        }
        drawOverlays(dl, frameSeconds);
    }
    if (!covered) paintToasts(dl);
    for (auto last : features.topLast) last(dl);
}

void runFrame(float width, float height, float frameSeconds) {
    state.screenW = width;
    state.screenH = height;
    state.now = ui::now() * 1000.0;
    ui::beginFrame();
    ui::beginInput();
    net::pump();

    int handled = 0;
    json::Value message;
    while (handled < 200 && net::rtPoll(message)) {
        handleMessage(std::move(message));
        ++handled;
    }
    if (handled > 0) ui::wake();

    state.renderer.resize(width, height, plat::uiScale());
    if (state.clientStage == stageTown && state.map) {
        const double t = net::serverNow();
        for (TownTick tick : composition().townTicks) tick(t, state.now);
        runTimedSteps(t, state.now);
    }
    for (FrameTick tick : composition().frameTicks) tick();

    ImDrawList* dl = ImGui::GetForegroundDrawList();
    ui::splitLayers(dl);
    ui::layer(dl, 2);
    const int stage = state.clientStage;
    const bool retrying = net::rtStatus() == 3;
    if (stage == stageTown) {
        if (state.map)
            for (FrameTick tick : composition().townFrame) tick();
        drawTopLayer(dl, frameSeconds);
        ui::layer(dl, 1);
        if (!talking() && !isPageOpen()) drawHud(dl);
        if (retrying) {
            const char* text = "Reconnecting\u2026";
            const float tw = ui::textWidth(ui::Medium, ui::u(14), text) + ui::u(28);
            const ui::Rect pill = ui::rect((width - tw) / 2, 0.4f * height, tw, ui::u(36));
            ui::fill(dl, pill, 0xdc1c1516, ui::u(18));
            ui::label(dl, ui::Medium, ui::u(14), {(pill.x0 + pill.x1) / 2, (pill.y0 + pill.y1) / 2},
                      ui::white, text);
            ui::wake();
        }
        ui::layer(dl, 0);
        if (state.map) drawTown(dl, frameSeconds);
        else drawBackdrop(dl, frameSeconds);
    } else {
        if (stage == stageSignIn) {
            drawToasts(dl);
            signin::drawAuth(dl);
        } else if (stage == stageGates) {
            drawToasts(dl);
            privacy::gateVeil(dl);
            drawOverlays(dl, frameSeconds);
        } else {
            signin::drawBootScreen(dl, state.backdrop && stage == stageConnect);
            if (retrying)
                ui::label(dl, ui::Regular, ui::u(13), {width / 2, height / 2 + ui::u(56)},
                          ui::white, "Reconnecting\u2026");
        }
        ui::layer(dl, 1);
        ui::layer(dl, 0);
        drawBackdrop(dl, frameSeconds);
    }
    ui::mergeLayers(dl);
    drawScreens();
    webpage::cookieScript();
    // The web engine and the media player start ahead of the first page and stream, on the
    // loading screens where nobody waits on a frame (and in town when those were too short),
    // never under the sign-in form while the player types, and not before the first frame is
    // on screen: their libraries load on worker threads holding the dynamic linker's lock,
    // which the first frame's shader compiles wait for when they look up symbols.
    static bool firstFrameShown = false;
    if (firstFrameShown && stage != stageSignIn && stage != stageGates) {
        plat::webWarm();
        plat::mediaWarm();
    }
    firstFrameShown = true;
    if (ui::escape()) closeOnEscape(stage == stageTown);
}

std::string consoleCommand(const std::string& command) {
    const std::string verb = command.substr(0, command.find(' '));
    if (verb == "simcheck") {
        std::istringstream in(command.substr(verb.size()));
        std::string input, output;
        in >> input >> output;
        return simCheck(input, output);
    }
    if (verb == "state") {
        std::string m;
        json::addNumber(m, "stage", state.clientStage);
        json::addNumber(m, "screen", state.clientStage);
        json::addString(m, "map", state.map ? state.map->name : "-");
        appendBool(m, "talking", talking());
        appendBool(m, "view", isPageOpen());
        json::addNumber(m, "coins", state.coins);
        if (world::Person* p = me(); p && state.map) {
            const world::Cell c = p->cellAt(net::serverNow());
            m += ",\"cell\":[" + std::to_string(c.col) + "," + std::to_string(c.row) + "]";
        }
        json::addString(m, "bootError", bootError);
        json::addString(m, "bootDetail", bootDetail);
        json::addString(m, "authError", authError);
        json::addString(m, "tourStage", state.tourStage);
        appendBool(m, "token", !state.token.empty());
        appendBool(m, "backdrop", state.backdrop != nullptr);
        json::addNumber(m, "panel", state.panel);
        // The open named sheet's key, "" when none.
        const std::string key = sheetKey();
        json::addString(m, "sheet", key.rfind("c:", 0) == 0 ? key.substr(2) : "");
        json::addNumber(m, "toasts", static_cast<double>(state.toasts.size()));
        // Server texts are cut as the screen cuts them: a script asks for this every frame.
        if (!state.toasts.empty()) json::addString(m, "toast", ui::shown(state.toasts.back().text));
        const Talk& box = talkState();
        if (box.open && box.index < box.lines.size())
            json::addString(m, "line", ui::shown(box.lines[box.index]));
        const auto cellText = [](world::Cell c) {
            return "[" + std::to_string(c.col) + "," + std::to_string(c.row) + "]";
        };
        m += ",\"guide\":" + (state.guide && state.map
                                   ? cellText(state.guide->cellAt(net::serverNow()))
                                   : std::string("null"));
        std::string goals;
        for (const world::Cell& c : state.goalCells) goals += (goals.empty() ? "" : ",") + cellText(c);
        m += ",\"goals\":[" + goals + "]";
        // What a script waits for before it looks: the popovers, a jail sentence, the chat log
        // folded, the citizen walking, the figures here and how many of them show a speech
        // bubble, the tour's guests by id with their cells and the citizen's outfit.
        appendBool(m, "menu", state.menuOpen);
        appendBool(m, "weather", state.weatherOpen);
        appendBool(m, "jailed", state.jail.has_value());
        appendBool(m, "chatFolded", chatFolded());
        world::Person* mine = state.map ? me() : nullptr;
        if (mine) mine->posAt(net::serverNow());  // a finished walk is folded into its cell
        appendBool(m, "walking", mine && !mine->path.empty());
        int speaking = 0;
        for (const auto& [id, p] : state.people)
            if (!p.speech.empty() && p.speechUntil > state.now) ++speaking;
        json::addNumber(m, "people", static_cast<double>(state.people.size()));
        json::addNumber(m, "speaking", speaking);
        std::string guests;
        for (world::Person& p : state.extras)
            guests += (guests.empty() ? "" : ",") + json::quote(p.npcId) + ":" +
                      cellText(p.cellAt(net::serverNow()));
        m += ",\"guests\":{" + guests + "}";
        std::string outfit;  // the citizen's worn pieces by slot, "" for an empty slot
        for (size_t i = 0; i < state.look.outfit.size(); ++i)
            outfit += (i ? "," : "") + json::quote(state.look.outfit[i]);
        m += ",\"outfit\":[" + outfit + "]";
        // The received sky's weather word ("" before the first), then what the features add.
        json::addString(m, "sky", state.sky.valid ? state.sky.kind : "");
        for (auto add : composition().stateAnswers) add(m);
        // A request or download is queued or running. Once none is, every answer is handed
        // over at the start of the next frame, before anything is drawn.
        appendBool(m, "busy", net::busy());
        appendBool(m, "warmed", plat::webWarmed() && plat::mediaWarmed());
        // Downloads and calls still on their way, their answers not yet handled: 0 once every
        // picture asked for so far is in.
        json::addNumber(m, "loading", net::inFlight());
        // The talk box's line by its place in the talk (-1 when closed), and whether it is
        // written out whole, so a script's "next" moves on a line rather than finishing it.
        const bool lineOpen = box.open && box.index < box.lines.size();
        static const std::string none;
        const std::string& shown = lineOpen ? box.lines[box.index] : none;
        json::addNumber(m, "lineIndex", lineOpen ? static_cast<double>(box.index) : -1);
        appendBool(m, "typed", lineOpen && (box.lineShown || typedLength(shown, state.now - box.lineStart) >=
                                                                 shown.size()));
        appendBool(m, "settled", sheetSettled());
        // The open sheet's content moves by a drag, a fling, an easing or a spring back.
        appendBool(m, "scrolling", sheetScrolling());
        // The citizen stands still and the view has come to rest on them: taps at screen
        // points reach the map points a script computed for that place.
        appendBool(m, "still", mine && !mine->posAt(net::serverNow()).moving &&
                                   state.renderer.cameraResting);
        // The citizen's figure is drawn from the sheet painted for its current look, not from
        // the default look's while the painter's thread has it: a look just changed shows.
        appendBool(m, "painted", mine && mine->sheet && mine->sheet->ready);
        return json::wrapObject(m);
    }
    if (verb == "account") {  // opens the account sheet, as the main menu will
        privacy::open();
        return "ok";
    }
    return townCommand(command);
}

}  // namespace game
