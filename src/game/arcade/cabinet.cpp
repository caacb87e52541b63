// The cabinet window and its controls.
#include "game/arcade/cabinet.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "data/json_write.h"
#include "data/registry.h"
#include "game/arcade/games.h"
#include "game/arcade/run.h"
#include "game/arcade/screen.h"
#include "game/core/helpers.h"
#include "game/core/toasts.h"
#include "game/state.h"
#include "interface/input.h"
#include "interface/pages.h"
#include "interface/sheet_widgets.h"
#include "interface/widgets.h"
#include "world/map.h"

namespace game::arcade {

// One Pointer shared by pointer, keys, toolbar and the skee charge. It lives as long as the
// program.
Pointer& controls() {
    static Pointer p;
    return p;
}

namespace {

const char kCabinetPage = 0;  // the page's identity: its address

// Returns the running game as G, or null when there is no run or the game is of another type.
template <class G>
G* running() {
    Cabinet& c = cabinet();
    if (!c.run || !c.run->game) return nullptr;
    return dynamic_cast<G*>(c.run->game.get());
}

bool playing() {
    const Cabinet& c = cabinet();
    return c.run && c.run->game && c.state == Running && !c.run->game->over;
}

// Skee accepts a roll: playing, no ball rolling and fewer than nine rolled.
bool skeeReady() {
    const sim::Skee* g = running<sim::Skee>();
    return playing() && g && g->cooldown <= 0 && g->rolls.size() < 9;
}

}  // namespace

int64_t roundInt(double x) { return sim::toInt64(std::round(x)); }

// Searches the arcade document's games for the entry whose string id matches. Otherwise it returns
// the shared null value, which open uses to turn away unknown games.
const json::Value& gameInfo(const std::string& game) {
    for (const json::Value& g : data::doc("arcade").get("games").items())
        if (g.get("id").kind == json::KindString && g.get("id").str() == game) return g;
    return json::Value::null();
}

std::string textString(const std::string& key) { return text(("arcade." + key).c_str()); }

// A cabinet at home is free. Anywhere else the cost from the data is filled into the "insert"
// text, and it is 2 when the cost is not a number.
std::string startLabel() {
    const Cabinet& c = cabinet();
    if (c.place == "home") return textString("free");
    const json::Value& cost = data::doc("arcade").get("cost");
    const int64_t n = cost.kind == json::KindNumber ? sim::toInt64(cost.number) : 2;
    return fill(textString("insert"), {{"cost", std::to_string(n)}});
}

std::string ticketsText() {
    return startLabel() + " \u00b7 " + std::to_string(state.tickets) + " " + textString("tickets");
}

// Replaces the four triangle arrow glyphs with ASCII characters for the how-to toast.
std::string asciiArrows(std::string t) {
    t = world::replaceAll(t, "\u25c0", "<");
    t = world::replaceAll(t, "\u25b6", ">");
    t = world::replaceAll(t, "\u25b2", "^");
    return world::replaceAll(t, "\u25bc", "v");
}

// Sends "left" or "right" with 1 or 0 only when that side's held state changes, so repeated
// presses from keys, pointer and toolbar never send the same input twice.
void holdEdge(bool left, bool held) {
    Cabinet& c = cabinet();
    bool& last = left ? c.held.left : c.held.right;
    if (last == held) return;
    last = held;
    queueInput(left ? "left" : "right", {held ? 1 : 0});
}

// A press records its start once; a release turns the hold into power = (elapsed / 12) rounded and
// clamped to 0..100. A hold of 600 in state.now's units gives 50, and 1200 or more gives 100. A
// release with no press is ignored.
void plunger(bool down) {
    Cabinet& c = cabinet();
    if (down) {
        if (!c.held.plungerSince) c.held.plungerSince = state.now;
        return;
    }
    if (!c.held.plungerSince) return;
    const int64_t power = std::clamp<int64_t>(roundInt((state.now - *c.held.plungerSince) / 12), 0, 100);
    c.held.plungerSince.reset();
    queueInput("plunge", {power});
}

void skeeCharge() {
    Cabinet& c = cabinet();
    if (c.held.skeeCharging || !skeeReady()) return;
    controls().chargeStart = state.now;
    c.held.skeeCharging = true;
}

// A release rolls only a charge that started: one held through the countdown or the cooldown
// after a roll (when skeeCharge refused) rolls nothing and wastes no ball.
void skeeRoll() {
    Cabinet& c = cabinet();
    if (!c.held.skeeCharging) return;
    // Power swings back and forth: phase = elapsed / 1500 mod 2, folded so it rises 0→1 and falls
    // back. For example, elapsed 2250 gives 1.5, folds to 0.5 and gives power 50.
    double p = std::fmod((state.now - controls().chargeStart) / 1500, 2);
    if (p > 1) p = 2 - p;
    const int64_t power = roundInt(p * 100);
    c.held.skeeCharging = false;
    // The roll is sent only if skee is still ready at release, with the aim rounded.
    if (skeeReady()) queueInput("roll", {roundInt(c.held.skeeAim), power});
}

// kind 0 is a press, 1 a move and 2 a release. Skee is handled before the Running check, so its
// aim can be dragged in any state, and a press starts the game when it can.
void pointer(int kind, float x, float y) {
    Cabinet& c = cabinet();
    Pointer& p = controls();
    const bool canStart = c.state == Idle || c.state == Result;
    if (c.game == "skee") {
        if (kind == 0) {
            if (canStart) {
                start();
                return;
            }
            p.aimDragX = x;
            p.aimAtPress = c.held.skeeAim;
            p.aimDragging = true;
        } else if (kind == 1 && p.aimDragging && p.laneWidth > 0) {
            // The aim moves by the drag as a share of the lane width times 100, from the aim at
            // the press. For example, a 40-pixel drag on a 200-wide lane adds 20; the result is
            // clamped to ±50.
            const double aim = (x - p.aimDragX) / p.laneWidth * 100 + p.aimAtPress;
            c.held.skeeAim = float(std::clamp(aim, -50.0, 50.0));
        } else if (kind == 2) {
            p.aimDragging = false;
        }
        return;
    }
    const float w = p.x1 - p.x0;
    // With no screen area yet, or the game not running, a press can only start a game.
    if (w <= 0 || c.state != Running) {
        if (kind == 0 && canStart) start();
        return;
    }
    const double fx = (x - p.x0) / w, fy = (y - p.y0) / (p.y1 - p.y0);
    const std::string& g = c.game;
    if (g == "pinball") {
        if (kind == 0) {
            const sim::Pinball* pb = running<sim::Pinball>();
            // A press on the right 16% while the ball sits on the plunger grabs the plunger. Any
            // other press holds the flipper on that half. pinballHeld remembers which one the
            // release must let go.
            if (pb && pb->ball && pb->ball->onPlunger && fx > 0.84) {
                p.pinballHeld = "plunger";
                plunger(true);
            } else {
                p.pinballHeld = fx < 0.5 ? "left" : "right";
                holdEdge(fx < 0.5, true);
            }
        } else if (kind == 2 && !p.pinballHeld.empty()) {
            if (p.pinballHeld == "plunger") plunger(false);
            else holdEdge(p.pinballHeld == "left", false);
            p.pinballHeld.clear();
        }
    } else if (g == "stacker") {
        if (kind == 0) queueInput("press", {});
    } else if (g == "skybird") {
        if (kind == 0) queueInput("flap", {});
    } else if (g == "chomp") {
        if (kind != 0) return;
        // A 3×3 grid: columns are thirds of the width and rows are 0.3 tall starting 0.1 down. The
        // tap index is column + 3 · row; for example fx 0.7, fy 0.5 gives column 2, row 1, index
        // 5.
        const double column = std::floor(fx * 3), row = std::floor((fy - 0.1) / 0.3);
        if (column >= 0 && column <= 2 && row >= 0 && row <= 2)
            queueInput("tap", {int64_t(column) + 3 * int64_t(row)});
    } else if (g == "bricks") {
        if (kind == 0) {
            const sim::Bricks* b = running<sim::Bricks>();
            // A press serves when the ball is not in play, then sets the paddle target in the
            // game's 160-wide units.
            if (b && !b->inPlay) queueInput("launch", {});
            queueInput("x", {roundInt(fx * 160)});
            p.paddleDragging = true;
        } else if (kind == 1 && p.paddleDragging) {
            queueInput("x", {roundInt(fx * 160)});
        } else if (kind == 2) {
            p.paddleDragging = false;
        }
    } else if (g == "eel") {
        if (kind == 0) {
            p.swipeX = x;
            p.swipeY = y;
            p.swiping = true;
        } else if (kind == 1 && p.swiping) {
            const float dx = x - p.swipeX, dy = y - p.swipeY;
            // Once a swipe passes ui::u(24), the longer axis picks the direction: 0 up, 1 right, 2
            // down, 3 left. The reference point then resets, so one long drag can turn several
            // times.
            if (std::hypot(dx, dy) <= ui::u(24)) return;
            const int64_t dir = std::fabs(dx) > std::fabs(dy) ? (dx > 0 ? 1 : 3) : (dy > 0 ? 2 : 0);
            queueInput("dir", {dir});
            p.swipeX = x;
            p.swipeY = y;
        } else if (kind == 2) {
            p.swiping = false;
        }
    }
}

// Does nothing while text is being typed. Enter starts the game from Idle or Result. Skee keys are
// read before the Running check; skeeCharge itself refuses while not ready.
void keys() {
    if (ui::typing()) return;
    Cabinet& c = cabinet();
    const auto pressed = [](ImGuiKey k, bool repeat = false) { return ImGui::IsKeyPressed(k, repeat); };
    const auto released = [](ImGuiKey k) { return ImGui::IsKeyReleased(k); };
    const auto down = [](ImGuiKey k) { return ImGui::IsKeyDown(k); };
    if ((c.state == Idle || c.state == Result) && pressed(ImGuiKey_Enter)) {
        start();
        return;
    }
    const std::string& g = c.game;
    Pointer& p = controls();
    if (g == "skee") {
        if (pressed(ImGuiKey_LeftArrow) || pressed(ImGuiKey_A)) p.aimLeft = true;
        if (released(ImGuiKey_LeftArrow) || released(ImGuiKey_A)) p.aimLeft = false;
        if (pressed(ImGuiKey_RightArrow) || pressed(ImGuiKey_D)) p.aimRight = true;
        if (released(ImGuiKey_RightArrow) || released(ImGuiKey_D)) p.aimRight = false;
        if (pressed(ImGuiKey_Space)) skeeCharge();
        if (released(ImGuiKey_Space)) skeeRoll();
        return;
    }
    if (c.state != Running) return;
    if (g == "stacker") {
        if (pressed(ImGuiKey_Space)) queueInput("press", {});
    } else if (g == "skybird") {
        if (pressed(ImGuiKey_Space) || pressed(ImGuiKey_UpArrow)) queueInput("flap", {});
    } else if (g == "chomp") {
        // Keys 1 to 9 send taps 0 to 8.
        for (int i = 0; i < 9; ++i)
            if (pressed(ImGuiKey(ImGuiKey_1 + i))) queueInput("tap", {i});
    } else if (g == "eel") {
        const ImGuiKey k[4][2] = {{ImGuiKey_UpArrow, ImGuiKey_W}, {ImGuiKey_RightArrow, ImGuiKey_D},
                                  {ImGuiKey_DownArrow, ImGuiKey_S}, {ImGuiKey_LeftArrow, ImGuiKey_A}};
        // Key repeat is allowed, so a held key keeps sending its direction.
        for (int d = 0; d < 4; ++d)
            if (pressed(k[d][0], true) || pressed(k[d][1], true)) queueInput("dir", {d});
    } else if (g == "invaders") {
        const ImGuiKey sides[2][2] = {{ImGuiKey_LeftArrow, ImGuiKey_A}, {ImGuiKey_RightArrow, ImGuiKey_D}};
        for (int s = 0; s < 2; ++s) {
            const ImGuiKey a = sides[s][0], b = sides[s][1];
            // Acts only on a press or release, then sends whether either key of that side is down.
            // Releasing one of two held keys therefore keeps the ship moving.
            if (!(pressed(a) || pressed(b) || released(a) || released(b))) continue;
            holdEdge(s == 0, down(a) || down(b));
        }
        if (pressed(ImGuiKey_Space)) queueInput("fire", {});
    } else if (g == "bricks") {
        // Bricks arrow keys set the held flags directly instead of sending inputs.
        if (pressed(ImGuiKey_LeftArrow)) c.held.left = true;
        if (released(ImGuiKey_LeftArrow)) c.held.left = false;
        if (pressed(ImGuiKey_RightArrow)) c.held.right = true;
        if (released(ImGuiKey_RightArrow)) c.held.right = false;
        if (pressed(ImGuiKey_Space, true)) queueInput("launch", {});
    } else if (g == "pinball") {
        if (pressed(ImGuiKey_LeftArrow) || pressed(ImGuiKey_Z) || pressed(ImGuiKey_LeftShift))
            holdEdge(true, true);
        if (released(ImGuiKey_LeftArrow) || released(ImGuiKey_Z) || released(ImGuiKey_LeftShift))
            holdEdge(true, false);
        if (pressed(ImGuiKey_RightArrow) || pressed(ImGuiKey_Slash) || pressed(ImGuiKey_RightShift))
            holdEdge(false, true);
        if (released(ImGuiKey_RightArrow) || released(ImGuiKey_Slash) || released(ImGuiKey_RightShift))
            holdEdge(false, false);
        if (pressed(ImGuiKey_Space) || pressed(ImGuiKey_DownArrow)) plunger(true);
        if (released(ImGuiKey_Space) || released(ImGuiKey_DownArrow)) plunger(false);
    }
}

// In Idle, StartSent or Result it shows start or "again", disabled during StartSent. During
// Countdown or Running it shows each game's hold buttons. One Hold is reused, so each check reads
// only the button drawn just before it. "?" shows the game's how-to text for 6000.
void toolbar() {
    Cabinet& c = cabinet();
    if (c.state == Idle || c.state == StartSent || c.state == Result) {
        const std::string label = c.state == Result ? textString("again") : startLabel();
        if (toolbarButton(label, 0, c.state != StartSent)) start();
    } else if (c.state == Countdown || c.state == Running) {
        const std::string& g = c.game;
        Hold h;
        if (g == "stacker") {
            if (holdButton(h, "stop", textString("stop"), 0, -1).pressed) queueInput("press", {});
        } else if (g == "skybird") {
            if (holdButton(h, "flap", textString("flap"), 0, -1).pressed) queueInput("flap", {});
        } else if (g == "eel") {
            const char* ids[4] = {"eel-l", "eel-u", "eel-d", "eel-r"};
            const int dirs[4] = {3, 0, 2, 1};
            for (int i = 0; i < 4; ++i)
                if (holdButton(h, ids[i], "", 1, dirs[i]).pressed) queueInput("dir", {dirs[i]});
        } else if (g == "invaders") {
            if (holdButton(h, "inv-l", "", 1, 3).pressed || h.released) holdEdge(true, h.down);
            if (holdButton(h, "fire", textString("fire"), 0, -1).pressed) queueInput("fire", {});
            if (holdButton(h, "inv-r", "", 1, 1).pressed || h.released) holdEdge(false, h.down);
        } else if (g == "bricks") {
            if (holdButton(h, "br-l", "", 1, 3).pressed || h.released) c.held.left = h.down;
            if (holdButton(h, "br-r", "", 1, 1).pressed || h.released) c.held.right = h.down;
        } else if (g == "skee") {
            if (holdButton(h, "sk-l", "", 1, 3).pressed || h.released) controls().aimLeft = h.down;
            holdButton(h, "roll", textString("roll"), 0, -1);
            if (h.pressed) skeeCharge();
            if (h.released) skeeRoll();
            if (holdButton(h, "sk-r", "", 1, 1).pressed || h.released) controls().aimRight = h.down;
        } else if (g == "pinball") {
            if (holdButton(h, "pb-l", "", 1, 3).pressed || h.released) holdEdge(true, h.down);
            holdButton(h, "launch", textString("launch"), 0, -1);
            if (h.pressed || h.released) plunger(h.down);
            if (holdButton(h, "pb-r", "", 1, 1).pressed || h.released) holdEdge(false, h.down);
        }
    }
    if (toolbarButton("?", 1))
        toast(asciiArrows(dataAt(("arcade.how." + c.game).c_str()).str()), 0, 6000);
}

void open(const std::string& game, const std::string& place) {
    const json::Value& info = gameInfo(game);
    // Unknown games are ignored, leaving the current cabinet as it was.
    if (info.kind == json::KindNull) return;
    Cabinet& c = cabinet();
    c.game = game;
    c.place = place.empty() ? "arcade" : place;
    // Clears the previous run, result, board and hold buttons before the page opens, so nothing
    // carries over from another game.
    clearRun();
    c.result = json::Value();
    c.board = json::Value();
    forgetHoldButtons();
    Page page;
    page.id = &kCabinetPage;
    page.title = info.get("name").str();
    page.subtitle = ticketsText;
    page.draw = [](ImDrawList* dl, const ui::Rect& r, double) { drawCabinet(dl, r); };
    page.bar = toolbar;
    page.onClose = close;
    openPage(std::move(page));
    // After the page opens, an "arcadeBoard" message for the game is sent.
    std::string m;
    json::addString(m, "t", "arcadeBoard");
    json::addString(m, "game", game);
    sendObject(m);
}

// Clears the run and every held input flag, so no flipper, plunger, paddle, aim or charge stays
// pressed into the next time the cabinet opens.
void close() {
    Cabinet& c = cabinet();
    clearRun();
    c.game.clear();
    c.held.plungerSince.reset();
    c.held.left = c.held.right = false;
    c.held.skeeCharging = false;
    Pointer& p = controls();
    p.aimLeft = p.aimRight = p.screenPressed = false;
    p.pinballHeld.clear();
}

}  // namespace game::arcade
