#include "game/core/frame.h"

#include <cmath>

#include "data/json_write.h"
#include "game/core/helpers.h"
#include "game/core/later.h"
#include "game/core/overlays.h"
#include "game/core/toasts.h"
#include "game/signin/signin.h"
#include "game/state.h"
#include "imgui.h"
#include "interface/fonts.h"
#include "interface/input.h"
#include "interface/layers.h"
#include "interface/pages.h"
#include "interface/panels.h"
#include "interface/widgets.h"
#include "network/net.h"
#include "world/map.h"

namespace game {

namespace {

bool trafficBusy = false;
double lastTraffic = 0;

// Behind every screen before the town. The town renderer draws the backdrop map here once it
// exists; until then the screen keeps the boot colour.
void drawBackdrop(ImDrawList* dl) {
    if (!state.backdrop) {
        ui::fill(dl, {0, 0, state.screenW, state.screenH}, 0xffe6b66f, 0);
        return;
    }
    pollTraffic();
    ui::fill(dl, {0, 0, state.screenW, state.screenH}, 0xffe6b66f, 0);
    ui::wake();
}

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
        map.setTraffic(snapshot);
    });
}

void handleMessage(const json::Value& message) {
    // The dispatcher of the real-time messages grows with the town; before it, only the end of
    // a session matters.
    if (message.get("t").str() == "kicked") endSession(message.get("reason").str());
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
        handleMessage(message);
        ++handled;
    }
    if (handled > 0) ui::wake();

    pocket::musicTick();

    ImDrawList* dl = ImGui::GetForegroundDrawList();
    ui::splitLayers(dl);
    ui::layer(dl, 2);
    const int stage = state.clientStage;
    const bool retrying = net::rtStatus() == 3;
    if (stage == stageTown) {
        drawToasts(dl);
        drawPage(dl, state.now);
        if (!talking()) drawOverlays(dl, frameSeconds);
        ui::layer(dl, 1);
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
        drawBackdrop(dl);  // the town itself is drawn by the scene once it exists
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
        drawBackdrop(dl);
    }
    ui::mergeLayers(dl);
    drawScreens();
    webpage::cookieScript();
    if (ui::escape()) closeOnEscape(stage == stageTown);
}

std::string consoleCommand(const std::string& command) {
    const std::string verb = command.substr(0, command.find(' '));
    if (verb == "state") {
        std::string m;
        json::addNumber(m, "stage", state.clientStage);
        json::addString(m, "bootError", bootError);
        json::addString(m, "bootDetail", bootDetail);
        json::addString(m, "authError", authError);
        json::addString(m, "tourStage", state.tourStage);
        appendBool(m, "token", !state.token.empty());
        appendBool(m, "backdrop", state.backdrop != nullptr);
        json::addNumber(m, "panel", state.panel);
        json::addNumber(m, "toasts", static_cast<double>(state.toasts.size()));
        if (!state.toasts.empty()) json::addString(m, "toast", state.toasts.back().text);
        return json::wrapObject(m);
    }
    if (verb == "account") {  // opens the account sheet, as the main menu will
        privacy::open();
        return "ok";
    }
    if (state.clientStage != stageTown || !state.map) return "not in town";
    return "say what? state, door <id>, spot <id>, cell <i> <j>, npc <id>, say <text>, "
           "send <json>, next, close";
}

}  // namespace game
