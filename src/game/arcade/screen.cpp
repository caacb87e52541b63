// The cabinet screen, the hold buttons, the local canvas and each game's picture.
#include "game/arcade/screen.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "data/json.h"
#include "game/arcade/cabinet.h"
#include "game/arcade/games.h"
#include "game/arcade/kit.h"
#include "game/arcade/run.h"
#include "game/core/helpers.h"
#include "game/state.h"
#include "interface/input.h"
#include "interface/pages.h"
#include "interface/widgets.h"

namespace game::arcade {

namespace {

// Maps each hold button's key to whether it was down on the previous call of holdStep. A key's
// entry is created as not down on its first lookup, so a button that starts pressed reports
// pressed on its first frame. Clearing the map makes the next press of every key count as new.
std::map<std::string, bool>& heldButtons() {
    static std::map<std::string, bool> m;
    return m;
}
// Set at the start of every drawCabinet, even when no game is open, so a hold button drawn after
// it in the frame has a list to put its arrow on; while it is null, no arrow is drawn.
ImDrawList* frameList = nullptr;  // this frame's draw list, for the hold buttons' arrows
// True from a press that landed on the screen until the pointer goes up. While it is true, moves
// and the release reach pointer() even when they leave the screen or the page is blocked.
bool pointerHeld = false;


// The game shown when no run exists: made from seed 7 and never advanced.
const sim::Game* attract(const std::string& name) {
    // One game per name, made on first request and kept for the rest of the program, so every
    // later frame draws the same still picture.
    static std::map<std::string, std::unique_ptr<sim::Game>> games;
    auto it = games.find(name);
    if (it == games.end()) it = games.emplace(name, sim::make(name, 7)).first;
    return it->second.get();
}

}  // namespace

// Cuts at byte 14, then steps back while the first dropped byte is a UTF-8 continuation byte
// (10xxxxxx). Example: if a three-byte character fills bytes 13..15, s[14] continues it, so n
// becomes 13 and the whole character is dropped.
std::string cutName(const std::string& s) {
    if (s.size() <= 14) return s;
    size_t n = 14;
    while (n > 0 && (uint8_t(s[n]) & 0xC0) == 0x80) --n;
    return s.substr(0, n);
}

// Any game without its own colour here, skee and invaders among them, gets the grey bezel.
unsigned bezelColour(const std::string& g) {
    if (g == "stacker") return 0xC0392B;
    if (g == "chomp") return 0x2F8A46;
    if (g == "eel") return 0x2F5FA8;
    if (g == "skybird") return 0xD9A020;
    if (g == "bricks") return 0x7A3A9A;
    if (g == "pinball") return 0x2B2452;
    return 0x3A3A48;
}

float aspect(const std::string& g) {
    if (g == "stacker") return 0.62f;
    if (g == "pinball") return 0.625f;
    return 4.0f / 3.0f;
}

// Example over three frames with down true, true, false: the first gives pressed, the second gives
// only down, and the third gives released.
Hold holdStep(const std::string& key, bool down) {
    bool& was = heldButtons()[key];
    Hold h{down, down && !was, !down && was};
    was = down;
    return h;
}

void forgetHoldButtons() { heldButtons().clear(); }

Hold& holdButton(Hold& h, const std::string& key, std::string_view label, int kind, int direction) {
    ui::Rect r;
    h = holdStep(key, toolbarHold(label, kind, &r));
    // The arrow needs a direction from 0 to 3, a draw list for this frame and a button rectangle
    // of non-zero width.
    if (direction >= 0 && direction <= 3 && frameList && r.w() > 0) {
        const float s = ui::u(1);
        const float dx[4] = {0, 1, 0, -1}, dy[4] = {-1, 0, 1, 0};
        // The arrow drops one unit while the button is held, so it moves with the pressed button.
        const float cx = (r.x0 + r.x1) / 2, cy = (r.y0 + r.y1) / 2 + (h.down ? s : 0);
        // Example for direction 1, right: a = 7s and b = 0, so the tip is at (cx+7s, cy) and the
        // two back corners are at (cx-5.6s, cy±7s).
        const float a = 7 * s * dx[direction], b = 7 * s * dy[direction];
        // On the page's list right after the button, so whatever the page lets over itself
        // (a sheet) covers the arrow as it covers the button.
        ImDrawList* dl = frameList;
        dl->AddTriangleFilled(ImVec2(cx + a, cy + b), ImVec2(cx - 0.8f * a - b, cy - 0.8f * b + a),
                              ImVec2(cx - 0.8f * a + b, cy - 0.8f * b - a), withAlpha(0x16151C, 1));
    }
    return h;
}

void drawGame(ImDrawList* dl, const std::string& name, const sim::Game& g, float w, float h,
              double now, ImVec2 corner) {
    // The name picks the drawer and the cast confirms the game's type; on a mismatch nothing is
    // drawn. Skee is not handled here.
    if (name == "stacker") {
        if (auto* p = dynamic_cast<const sim::Stacker*>(&g)) drawStacker(dl, w, h, *p, now);
    } else if (name == "chomp") {
        if (auto* p = dynamic_cast<const sim::Chomp*>(&g)) drawChomp(dl, w, h, *p, corner);
    } else if (name == "eel") {
        if (auto* p = dynamic_cast<const sim::Eel*>(&g)) drawEel(dl, w, h, *p);
    } else if (name == "invaders") {
        if (auto* p = dynamic_cast<const sim::Invaders*>(&g)) drawInvaders(dl, w, h, *p);
    } else if (name == "skybird") {
        if (auto* p = dynamic_cast<const sim::Skybird*>(&g)) drawSkybird(dl, w, h, *p, now);
    } else if (name == "bricks") {
        if (auto* p = dynamic_cast<const sim::Bricks*>(&g)) drawBricks(dl, w, h, *p);
    } else if (name == "pinball") {
        if (auto* p = dynamic_cast<const sim::Pinball*>(&g)) {
            // Pinball receives the plunger's press time, or -1 while the plunger is up.
            const auto& since = cabinet().held.plungerSince;
            drawPinball(dl, w, h, *p, now, since ? *since : -1);
        }
    }
}

Overlay overlayContent(const Cabinet& c, float w, float h, float d, double now) {
    Overlay o;
    const json::Value& info = gameInfo(c.game);
    // No overlay is drawn during a running game or while the game has no info.
    if (info.kind == json::KindNull || c.state == Running) return o;
    auto say = [&](std::string t, float size, float fx, float fy, uint32_t rgb, int align = 0) {
        o.texts.push_back({std::move(t), size, fx, fy, rgb, align, 0});
    };
    // The idle and waiting screens show the title, blurb, board, best score and a blinking prompt.
    // The countdown shows one number, and the ended screens show the result.
    if (c.state == Idle || c.state == StartSent) {
        // This dim equals 0.72, the same as the game-over dim.
        o.dim = 184.0f / 255;
        say(upper(info.get("name").str()), 1, 0.5f, 0.14f, 0xFF5FB0);
        o.texts.push_back({info.get("blurb").str(), 0.42f, 0.5f, 0.26f, 0xF4F1EA, 0, 0.86f});
        say(textString("top"), 0.5f, 0.5f, 0.42f, 0xF2E45A);
        const json::Value& b = c.board;
        if (b.kind == json::KindArray && b.size() > 0) {
            // Rows below the screen show nothing, so the list stops there whatever its size.
            for (size_t i = 0; i < b.size(); ++i) {
                // Rows start halfway down the screen, each half a text unit below the last.
                // Example with h = 7d: row 9 sits at y = 8d, and y - d = 7d is not past h, so it
                // is drawn; row 10 stops the loop, which leaves ten rows.
                const float y = 0.5f * h + float(i) * 0.5f * d;
                if (y - d > h) break;
                const json::Value& e = b.at(i);
                const float fy = h > 0 ? y / h : 0;
                say(std::to_string(i + 1) + ". " + cutName(e.get("name").str()), 0.4f, 0.18f, fy,
                    0xF4F1EA, -1);
                say(std::to_string(e.get("best").asInt(0)), 0.4f, 0.82f, fy, 0xF4F1EA, 1);
            }
        } else if (b.kind != json::KindObject || b.size() == 0) {
            say(textString("nobody"), 0.38f, 0.5f, 0.52f, 0xCFD8D2);
        }
        if (c.best != 0) say(fill(textString("best"), {{"n", std::to_string(c.best)}}), 0.42f, 0.5f, 0.8f, 0x5FE7FF);
        // Shows for 500 ms, then hides for 500 ms.
        if (int64_t(std::floor(now / 500)) % 2 != 0)
            say(c.place == "home" ? upper(textString("free")) : "INSERT TOKEN", 0.55f, 0.5f, 0.91f, 0x5FFFA8);
    } else if (c.state == Countdown && c.run) {
        // The ceiling of the milliseconds left over 533. Example: 1000 ms left gives ceil(1.88) =
        // 2 and 400 ms gives 1; once start has passed, the count shows 0 or less.
        const int64_t n = sim::toInt64(std::ceil((c.run->start - now) / 533));
        say(std::to_string(n), 2, 0.5f, 0.5f, 0xF2E45A);
    } else if (c.state == Ended || c.state == Result) {
        o.dim = 0.72f;
        say(textString("gameOver"), 1, 0.5f, 0.2f, 0xFF5FB0);
        const json::Value& r = c.result;
        // Until the score arrives, only the game-over line and an ellipsis are shown.
        if (r.kind == json::KindNull) {
            say("\u2026", 1, 0.5f, 0.5f, 0xF4F1EA);
            return o;
        }
        say(textString("score") + ": " + std::to_string(sim::toInt64(r.get("score").num())), 0.7f, 0.5f,
            0.36f, 0xF4F1EA);
        // The shared reading of a flag: true or a non-zero number.
        if (r.get("record").flag(false)) say(textString("record"), 0.55f, 0.5f, 0.48f, 0xF2E45A);
        const int32_t t = r.get("tickets").asInt(0);
        // Zero tickets shows the "none" text in grey instead of the amount won.
        say(t ? fill(textString("won"), {{"n", std::to_string(t)}}) : textString("none"), 0.7f, 0.5f, 0.62f,
            t ? 0x5FFFA8 : 0xCFD8D2);
        if (r.get("capped").flag(false))
            o.texts.push_back({textString("capped"), 0.36f, 0.5f, 0.74f, 0xF2E45A, 0, 0.8f});
        say(fill(textString("best"), {{"n", std::to_string(r.get("best").asInt(0))}}), 0.42f, 0.5f, 0.88f,
            0x5FE7FF);
    }
    return o;
}

void drawOverlay(ImDrawList* dl, float w, float h) {
    // The text unit. Example: a 480 x 360 screen gives min(51.4, 40), which rounds to 40.
    const float d = std::round(std::min(h / 7, w / 12));
    const Overlay o = overlayContent(cabinet(), w, h, d, state.now);
    if (o.dim > 0) fillRect(dl, 0, 0, w, h, withAlpha(0x080610, o.dim));
    for (const OverlayText& t : o.texts) {
        if (t.wrap > 0)
            wrapText(dl, t.text, t.fx * w, t.fy * h, t.wrap * w, t.size * d, withAlpha(t.rgb, 1));
        else
            glowText(dl, t.size * d, t.fx * w, t.fy * h, withAlpha(t.rgb, 1), t.text, t.align, true);
    }
}

// The steps run in a fixed order: keys, time-outs, pointer, then the Bricks hold, then drive.
// Inputs queued this frame are therefore applied in the same frame, and drawing shows the stepped
// game.
void drawCabinet(ImDrawList* dl, const ui::Rect& content) {
    frameList = dl;
    Cabinet& c = cabinet();
    if (c.game.empty()) return;
    const double now = state.now;
    const float s = ui::u(1);
    keys();
    timeOuts(now);
    const ui::Input& in = ui::input;
    // Pointer phases: 0 is a press on the screen, 1 a move while held, 2 the release.
    if (in.pressed && content.contains(in.pointer[0], in.pointer[1]) && !ui::blocked()) {
        pointerHeld = true;
        controls().screenPressed = true;
        pointer(0, in.pointer[0], in.pointer[1]);
    } else if (pointerHeld) {
        if (in.down) {
            pointer(1, in.pointer[0], in.pointer[1]);
        } else {
            pointerHeld = false;
            controls().screenPressed = false;
            pointer(2, in.pointer[0], in.pointer[1]);
        }
    }
    // Holding exactly one of left and right queues a paddle target 12 past the current one on
    // every frame, clamped to 14..146. Example: a target of 140 held right asks for 152, which is
    // clamped to 146. Holding both or neither queues nothing.
    if (c.game == "bricks" && c.run && c.state == Running && c.held.left != c.held.right) {
        if (auto* b = dynamic_cast<const sim::Bricks*>(c.run->game.get()))
            queueInput("x", {std::clamp<int64_t>(b->target + 12 * (c.held.right ? 1 : -1), 14, 146)});
    }
    drive(now);
    ui::wake();

    // The run's game when one exists, otherwise the still attract picture.
    const sim::Game* g = c.run && c.run->game ? c.run->game.get() : attract(c.game);
    // Skee draws over the whole content rectangle itself, without the bezel, the canvas or the
    // pointer bounds set below.
    if (c.game == "skee") {
        if (auto* k = dynamic_cast<const sim::Skee*>(g)) drawSkee(dl, content, *k);
        return;
    }
    const float f = aspect(c.game);
    // The largest screen of the game's aspect that leaves 22 units on each side. Example: an 800 x
    // 600 content area with s = 1 and f = 4/3 gives min(756, 741.3) = 741.3 wide and 556 high.
    const float w = std::max(0.0f, std::min(content.w() - 44 * s, (content.h() - 44 * s) * f));
    const float h = w / f;
    const float x0 = (content.x0 + content.x1 - w) / 2, y0 = (content.y0 + content.y1 - h) / 2;
    // The pointer's screen bounds are updated before the zero-size check, so they follow the
    // screen even when it has no area.
    Pointer& p = controls();
    p.x0 = x0;
    p.y0 = y0;
    p.x1 = x0 + w;
    p.y1 = y0 + h;
    // The coloured bezel reaches 16 units past the screen and the dark inner frame 7 units.
    dl->AddRectFilled(ImVec2(x0 - 16 * s, y0 - 16 * s), ImVec2(x0 + w + 16 * s, y0 + h + 16 * s),
                      withAlpha(bezelColour(c.game), 1), 14 * s);
    dl->AddRectFilled(ImVec2(x0 - 7 * s, y0 - 7 * s), ImVec2(x0 + w + 7 * s, y0 + h + 7 * s),
                      withAlpha(0x0C0A12, 1), 10 * s);
    // With no area, the frame is drawn but no canvas is opened.
    if (w <= 0 || h <= 0) return;
    // From here on the drawing uses local coordinates (0,0)-(w,h); shiftDrawList at the end moves
    // it onto the screen, so every local drawing must come before that call.
    const Canvas cv = beginCanvas(dl, {x0, y0, x0 + w, y0 + h});
    if (g) drawGame(dl, c.game, *g, w, h, now, ImVec2(x0, y0));
    drawOverlay(dl, w, h);
    // One-unit scanlines every three units; the s > 0 check keeps a zero step from looping
    // forever.
    if (s > 0)
        for (float y = 0; y < h; y += 3 * s) fillRect(dl, 0, y, w, s, withAlpha(0, 0.14f));
    // A faint glare, brightest at the top-left corner and clear at the other corners except a
    // trace at the bottom-left.
    dl->AddRectFilledMultiColor(ImVec2(0, 0), ImVec2(w, h), withAlpha(0xFFFFFF, 0.07f), withAlpha(0xFFFFFF, 0),
                                withAlpha(0xFFFFFF, 0), withAlpha(0xFFFFFF, 0.01f));
    shiftDrawList(dl, cv);
}

}  // namespace game::arcade
