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
#include "game/arcade/run.h"
#include "game/core/helpers.h"
#include "game/state.h"
#include "interface/input.h"
#include "interface/pages.h"
#include "interface/widgets.h"

namespace game::arcade {

namespace {

std::map<std::string, bool>& heldButtons() {
    static std::map<std::string, bool> m;
    return m;
}
ImDrawList* frameList = nullptr;  // this frame's draw list, for the hold buttons' arrows
bool pointerHeld = false;

ImU32 rgb(unsigned c, int a = 255) {
    return IM_COL32((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF, a);
}

// The game shown when no run exists: made from seed 7 and never advanced.
const sim::Game* attract(const std::string& name) {
    static std::map<std::string, std::unique_ptr<sim::Game>> games;
    auto it = games.find(name);
    if (it == games.end()) it = games.emplace(name, sim::make(name, 7)).first;
    return it->second.get();
}

// Text centred on (x, y) with a dark outline, as the cabinet's glowing letters.
void glow(ImDrawList* dl, const std::string& t, float size, float x, float y, ImU32 col,
          bool outline = true, float align = 0.5f) {
    ImFont* font = ImGui::GetFont();
    if (!font || size <= 0) return;
    const ImVec2 sz = font->CalcTextSizeA(size, 1e9f, 0, t.c_str());
    const ImVec2 p(x - sz.x * align, y - sz.y / 2);
    if (outline) dl->AddText(font, size, ImVec2(p.x + 1, p.y + 1), IM_COL32(0, 0, 0, 200), t.c_str());
    dl->AddText(font, size, p, col, t.c_str());
}

void wrapped(ImDrawList* dl, const std::string& t, float size, float x, float y, float width,
             ImU32 col) {
    ImFont* font = ImGui::GetFont();
    if (!font || size <= 0) return;
    const ImVec2 sz = font->CalcTextSizeA(size, 1e9f, width, t.c_str());
    dl->AddText(font, size, ImVec2(x - sz.x / 2, y - sz.y / 2), col, t.c_str(), nullptr, width);
}

std::string upper(std::string s) {
    for (char& ch : s)
        if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
    return s;
}


// The pictures of the games, each in its own units scaled onto (0,0)-(w,h).
void cellGrid(ImDrawList* dl, float w, float h, int cols, int rows, ImU32 a, ImU32 b) {
    const float cw = w / cols, ch = h / rows;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x)
            dl->AddRectFilled(ImVec2(x * cw, y * ch), ImVec2((x + 1) * cw, (y + 1) * ch),
                              (x + y) % 2 ? b : a);
}

void stacker(ImDrawList* dl, const sim::Stacker& g, float w, float h) {
    dl->AddRectFilled(ImVec2(0, 0), ImVec2(w, h), rgb(0x14101E));
    const float cw = w / 7, ch = h / 15;
    auto cell = [&](int64_t c, int64_t r, ImU32 col) {
        const float y = h - float(r + 1) * ch;
        dl->AddRectFilled(ImVec2(c * cw + 1, y + 1), ImVec2((c + 1) * cw - 1, y + ch - 1), col);
    };
    for (size_t r = 0; r < g.rows.size(); ++r)
        for (int64_t k = 0; k < g.rows[r].width; ++k) cell(g.rows[r].left + k, int64_t(r), rgb(0xFF5FB0));
    if (!g.over)
        for (int64_t k = 0; k < g.width; ++k) cell(g.pos + k, int64_t(g.rows.size()), rgb(0x5FE7FF));
}

void chomp(ImDrawList* dl, const sim::Chomp& g, float w, float h) {
    dl->AddRectFilled(ImVec2(0, 0), ImVec2(w, h), rgb(0x1E5A2E));
    for (int i = 0; i < 9; ++i) {
        const float cx = (i % 3 + 0.5f) * w / 3, cy = (0.1f + (i / 3 + 0.5f) * 0.3f) * h;
        const float r = std::min(w / 3, 0.3f * h) * 0.32f;
        dl->AddCircleFilled(ImVec2(cx, cy + r * 0.4f), r, rgb(0x0C0A12));
        const int64_t k = g.holes[size_t(i)].kind;
        if (k == 0) continue;
        const unsigned c = k == 2 ? 0xF2E45A : k == 3 ? 0xC0392B : 0x9A6A3A;
        dl->AddCircleFilled(ImVec2(cx, cy), r * 0.8f, rgb(c));
    }
    glow(dl, std::to_string(g.points), 0.07f * h, w / 2, 0.05f * h, rgb(0xF4F1EA));
}

void skybird(ImDrawList* dl, const sim::Skybird& g, float w, float h) {
    dl->AddRectFilled(ImVec2(0, 0), ImVec2(w, h), rgb(0x5FB8E8));
    const float sx = w / 160, sy = h / 120;
    for (const auto& p : g.pipes) {
        dl->AddRectFilled(ImVec2(p.x * sx, 0), ImVec2((p.x + 18) * sx, p.gapTop * sy), rgb(0x2F8A46));
        dl->AddRectFilled(ImVec2(p.x * sx, (p.gapTop + 40) * sy), ImVec2((p.x + 18) * sx, h), rgb(0x2F8A46));
    }
    dl->AddCircleFilled(ImVec2(40 * sx, g.y / 100.0f * sy), 4 * sy, rgb(0xD9A020));
    glow(dl, std::to_string(g.points), 0.08f * h, w / 2, 0.08f * h, rgb(0xF4F1EA));
}

void eel(ImDrawList* dl, const sim::Eel& g, float w, float h) {
    cellGrid(dl, w, h, 20, 14, rgb(0x10243F), rgb(0x143050));
    const float cw = w / 20, ch = h / 14;
    if (g.shrimpPresent)
        dl->AddCircleFilled(ImVec2((g.shrimp.x + 0.5f) * cw, (g.shrimp.y + 0.5f) * ch), cw * 0.35f,
                            rgb(0xFF8A7A));
    for (size_t i = 0; i < g.body.size(); ++i) {
        const auto& c = g.body[i];
        dl->AddRectFilled(ImVec2(c.x * cw + 1, c.y * ch + 1), ImVec2((c.x + 1) * cw - 1, (c.y + 1) * ch - 1),
                          i == 0 ? rgb(0x9AF07A) : rgb(0x5FC85A), cw * 0.3f);
    }
}

void bricks(ImDrawList* dl, const sim::Bricks& g, float w, float h) {
    dl->AddRectFilled(ImVec2(0, 0), ImVec2(w, h), rgb(0x140C20));
    const float sx = w / 160, sy = h / 120;
    const unsigned rows[6] = {0xC0392B, 0xE67E22, 0xF2E45A, 0x2F8A46, 0x2F5FA8, 0x7A3A9A};
    for (int i = 0; i < 60; ++i) {
        if (!g.bricks[size_t(i)]) continue;
        const int r = i / 10, k = i % 10;
        dl->AddRectFilled(ImVec2(k * 16 * sx + 1, (10 + r * 6) * sy + 1),
                          ImVec2((k + 1) * 16 * sx - 1, (16 + r * 6) * sy - 1), rgb(rows[r]));
    }
    dl->AddRectFilled(ImVec2((g.paddle - 14) * sx, 110 * sy), ImVec2((g.paddle + 14) * sx, 113 * sy),
                      rgb(0xF4F1EA));
    const float bx = g.inPlay ? g.ballX / 100.0f : float(g.paddle), by = g.inPlay ? g.ballY / 100.0f : 108;
    dl->AddCircleFilled(ImVec2(bx * sx, by * sy), 2 * sx, rgb(0xF4F1EA));
}

void invaders(ImDrawList* dl, const sim::Invaders& g, float w, float h) {
    dl->AddRectFilled(ImVec2(0, 0), ImVec2(w, h), rgb(0x080610));
    const float sx = w / 160, sy = h / 120;
    for (const auto& a : g.aliens) {
        if (!a.alive) continue;
        const float x = g.alienX(a) * sx, y = g.alienY(a) * sy;
        dl->AddRectFilled(ImVec2(x - 5 * sx, y - 3 * sy), ImVec2(x + 5 * sx, y + 3 * sy), rgb(0x5FFFA8));
    }
    for (const auto& b : g.bombs)
        dl->AddRectFilled(ImVec2(b.x * sx - 1, b.y * sy - 3 * sy), ImVec2(b.x * sx + 1, b.y * sy), rgb(0xFF5FB0));
    if (g.shotActive)
        dl->AddRectFilled(ImVec2(g.shotX * sx - 1, g.shotY * sy - 3 * sy), ImVec2(g.shotX * sx + 1, g.shotY * sy),
                          rgb(0xF4F1EA));
    dl->AddRectFilled(ImVec2((g.cannonX - 7) * sx, 106 * sy), ImVec2((g.cannonX + 7) * sx, 112 * sy), rgb(0x5FE7FF));
}

void skee(ImDrawList* dl, const sim::Skee& g, float w, float h) {
    dl->AddRectFilled(ImVec2(0, 0), ImVec2(w, h), rgb(0x3A2418));
    const float cx = w / 2, cy = h * 0.3f, r = std::min(w, h) * 0.25f;
    const unsigned rings[4] = {0x7A3A9A, 0x2F5FA8, 0x2F8A46, 0xF2E45A};
    for (int i = 0; i < 4; ++i) dl->AddCircleFilled(ImVec2(cx, cy), r * (1 - i * 0.22f), rgb(rings[i]));
    dl->AddRectFilled(ImVec2(cx - r * 1.2f, h * 0.62f), ImVec2(cx + r * 1.2f, h), rgb(0xB07A4A));
    for (const auto& roll : g.rolls)
        dl->AddCircleFilled(ImVec2(cx + roll.x * r / 60, cy - roll.y * r / 60), r * 0.06f, rgb(0xF4F1EA));
    glow(dl, std::to_string(g.points), 0.07f * h, w / 2, 0.06f * h, rgb(0xF4F1EA));
}

void pinball(ImDrawList* dl, const sim::Pinball& g, float w, float h) {
    dl->AddRectFilled(ImVec2(0, 0), ImVec2(w, h), rgb(0x120E2A));
    const float s = w / 10000;
    auto P = [&](int64_t x, int64_t y) { return ImVec2(x * s, y * s); };
    const int64_t bx[3] = {3400, 5800, 4600}, by[3] = {4000, 4000, 5800};
    for (int i = 0; i < 3; ++i)
        dl->AddCircleFilled(P(bx[i], by[i]), 600 * s, g.ticks - g.bumperAt[size_t(i)] < 6 ? rgb(0xF4F1EA) : rgb(0xFF5FB0));
    dl->AddLine(P(8800, 900), P(8800, 4200), rgb(0x5FE7FF), 2);
    const int64_t pivots[2] = {2900, 6300}, angles[2] = {g.leftAngle, g.rightAngle};
    for (int i = 0; i < 2; ++i) {
        const auto& t = sim::kFlipperTips[std::clamp<int64_t>(angles[i], 0, 6)];
        dl->AddLine(P(pivots[i], 13800), P(pivots[i] + (i == 0 ? t.x : -t.x), 13800 + t.y),
                    rgb(0xF2E45A), 340 * s * 2);
    }
    if (g.ball) dl->AddCircleFilled(P(g.ball->x, g.ball->y), 220 * s, rgb(0xCFD8D2));
    glow(dl, std::to_string(g.points), 0.04f * h, w / 2, 0.03f * h, rgb(0xF4F1EA));
}

}  // namespace

std::string cutName(const std::string& s) {
    if (s.size() <= 14) return s;
    size_t n = 14;
    while (n > 0 && (uint8_t(s[n]) & 0xC0) == 0x80) --n;
    return s.substr(0, n);
}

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
    if (direction >= 0 && direction <= 3 && frameList && r.w() > 0) {
        const float s = ui::u(1);
        const float dx[4] = {0, 1, 0, -1}, dy[4] = {-1, 0, 1, 0};
        const float cx = (r.x0 + r.x1) / 2, cy = (r.y0 + r.y1) / 2 + (h.down ? s : 0);
        const float a = 7 * s * dx[direction], b = 7 * s * dy[direction];
        ImDrawList* dl = ImGui::GetForegroundDrawList();
        dl->AddTriangleFilled(ImVec2(cx + a, cy + b), ImVec2(cx - 0.8f * a - b, cy - 0.8f * b + a),
                              ImVec2(cx - 0.8f * a + b, cy - 0.8f * b - a), rgb(0x16151C));
    }
    return h;
}

Canvas beginCanvas(ImDrawList* dl, const ui::Rect& r) {
    const ImVec4 outer = dl->_CmdHeader.ClipRect;
    const ui::Rect clip{std::max(r.x0, outer.x), std::max(r.y0, outer.y), std::min(r.x1, outer.z),
                        std::min(r.y1, outer.w)};
    dl->PushClipRect(ImVec2(0, 0), ImVec2(r.w(), r.h()), false);
    return {dl->VtxBuffer.Size, dl->CmdBuffer.Size - 1, r, clip};
}

void endCanvas(ImDrawList* dl, const Canvas& c) {
    shiftDrawList(dl, c.vtx, c.cmd, c.r.x0, c.r.y0, c.clip);
    dl->PopClipRect();
}

void shiftDrawList(ImDrawList* dl, int vtx, int cmd, float dx, float dy, const ui::Rect& clip) {
    for (int i = std::max(vtx, 0); i < dl->VtxBuffer.Size; ++i) {
        dl->VtxBuffer[i].pos.x += dx;
        dl->VtxBuffer[i].pos.y += dy;
    }
    for (int i = std::max(cmd, 0); i < dl->CmdBuffer.Size; ++i) {
        ImVec4& c = dl->CmdBuffer[i].ClipRect;
        c.x = std::max(c.x + dx, clip.x0);
        c.y = std::max(c.y + dy, clip.y0);
        c.z = std::min(c.z + dx, clip.x1);
        c.w = std::min(c.w + dy, clip.y1);
    }
    // Later commands start from the shifted rectangle, so the header must match the last one.
    if (dl->CmdBuffer.Size > 0) dl->_CmdHeader.ClipRect = dl->CmdBuffer.back().ClipRect;
}

void drawGame(ImDrawList* dl, const std::string& name, const sim::Game& g, float w, float h, double) {
    if (auto* p = dynamic_cast<const sim::Stacker*>(&g)) stacker(dl, *p, w, h);
    else if (auto* p = dynamic_cast<const sim::Chomp*>(&g)) chomp(dl, *p, w, h);
    else if (auto* p = dynamic_cast<const sim::Skybird*>(&g)) skybird(dl, *p, w, h);
    else if (auto* p = dynamic_cast<const sim::Eel*>(&g)) eel(dl, *p, w, h);
    else if (auto* p = dynamic_cast<const sim::Bricks*>(&g)) bricks(dl, *p, w, h);
    else if (auto* p = dynamic_cast<const sim::Invaders*>(&g)) invaders(dl, *p, w, h);
    else if (auto* p = dynamic_cast<const sim::Skee*>(&g)) skee(dl, *p, w, h);
    else if (auto* p = dynamic_cast<const sim::Pinball*>(&g)) pinball(dl, *p, w, h);
    (void)name;
}

void drawOverlay(ImDrawList* dl, float w, float h) {
    Cabinet& c = cabinet();
    const json::Value& info = gameInfo(c.game);
    if (info.kind == json::KindNull || c.state == Running) return;
    const float d = std::round(std::min(h / 7, w / 12));
    const double now = state.now;
    if (c.state == Idle || c.state == StartSent) {
        dl->AddRectFilled(ImVec2(0, 0), ImVec2(w, h), IM_COL32(8, 6, 16, 184));
        glow(dl, upper(info.get("name").str()), d, 0.5f * w, 0.14f * h, rgb(0xFF5FB0));
        wrapped(dl, info.get("blurb").str(), 0.42f * d, 0.5f * w, 0.26f * h, 0.86f * w, rgb(0xF4F1EA));
        glow(dl, textString("top"), 0.5f * d, 0.5f * w, 0.42f * h, rgb(0xF2E45A));
        const json::Value& b = c.board;
        if (b.kind == json::KindArray && b.size() > 0) {
            // Every row the server sent is drawn; its size is bounded by the screen's height.
            const size_t rows = std::min<size_t>(b.size(), 64);
            for (size_t i = 0; i < rows; ++i) {
                const float y = 0.5f * h + float(i) * 0.5f * d;
                const json::Value& e = b.at(i);
                glow(dl, std::to_string(i + 1) + ". " + cutName(e.get("name").str()), 0.4f * d,
                     0.18f * w, y, rgb(0xF4F1EA), true, 0);
                glow(dl, std::to_string(e.get("best").asInt(0)), 0.4f * d, 0.82f * w, y,
                     rgb(0xF4F1EA), true, 1);
            }
        } else if (b.kind != json::KindObject || b.size() == 0) {
            glow(dl, textString("nobody"), 0.38f * d, 0.5f * w, 0.52f * h, rgb(0xCFD8D2));
        }
        if (c.best != 0)
            glow(dl, fill(textString("best"), {{"n", std::to_string(c.best)}}), 0.42f * d, 0.5f * w,
                 0.8f * h, rgb(0x5FE7FF));
        if (int64_t(std::floor(now / 500)) % 2 != 0)
            glow(dl, c.place == "home" ? upper(textString("free")) : "INSERT TOKEN", 0.55f * d,
                 0.5f * w, 0.91f * h, rgb(0x5FFFA8));
    } else if (c.state == Countdown && c.run) {
        const int64_t n = sim::toInt64(std::ceil((c.run->start - now) / 533));
        glow(dl, std::to_string(n), 2 * d, 0.5f * w, 0.5f * h, rgb(0xF2E45A));
    } else if (c.state == Ended || c.state == Result) {
        dl->AddRectFilled(ImVec2(0, 0), ImVec2(w, h), IM_COL32(8, 6, 16, 184));
        glow(dl, textString("gameOver"), d, 0.5f * w, 0.2f * h, rgb(0xFF5FB0));
        const json::Value& r = c.result;
        if (r.kind == json::KindNull) {
            glow(dl, "\u2026", d, 0.5f * w, 0.5f * h, rgb(0xF4F1EA));
            return;
        }
        glow(dl, textString("score") + ": " + std::to_string(sim::toInt64(r.get("score").num())),
             0.7f * d, 0.5f * w, 0.36f * h, rgb(0xF4F1EA));
        if (r.get("record").kind == json::KindBool && r.get("record").boolean)
            glow(dl, textString("record"), 0.55f * d, 0.5f * w, 0.48f * h, rgb(0xF2E45A));
        const int32_t t = r.get("tickets").asInt(0);
        glow(dl, t ? fill(textString("won"), {{"n", std::to_string(t)}}) : textString("none"), 0.7f * d,
             0.5f * w, 0.62f * h, rgb(t ? 0x5FFFA8 : 0xCFD8D2));
        if (r.get("capped").kind == json::KindBool && r.get("capped").boolean)
            wrapped(dl, textString("capped"), 0.36f * d, 0.5f * w, 0.74f * h, 0.8f * w, rgb(0xF2E45A));
        glow(dl, fill(textString("best"), {{"n", std::to_string(r.get("best").asInt(0))}}), 0.42f * d,
             0.5f * w, 0.88f * h, rgb(0x5FE7FF));
    }
}

void drawCabinet(ImDrawList* dl, const ui::Rect& content) {
    frameList = dl;
    Cabinet& c = cabinet();
    if (c.game.empty()) return;
    const double now = state.now;
    const float s = ui::u(1);
    keys();
    timeOuts(now);
    const ui::Input& in = ui::input;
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
    if (c.game == "bricks" && c.run && c.state == Running && c.held.left != c.held.right) {
        if (auto* b = dynamic_cast<const sim::Bricks*>(c.run->game.get()))
            queueInput("x", {std::clamp<int64_t>(b->target + 12 * (c.held.right ? 1 : -1), 14, 146)});
    }
    drive(now);
    ui::wake();

    const sim::Game* g = c.run && c.run->game ? c.run->game.get() : attract(c.game);
    if (c.game == "skee") {
        // The lane fills the whole cabinet; the aim follows the held aim controls.
        Pointer& p = controls();
        p.laneWidth = std::min(0.75f * content.h(), 0.86f * content.w());
        if (p.aimLeft != p.aimRight)
            c.held.skeeAim = std::clamp<int64_t>(c.held.skeeAim + (p.aimRight ? 1 : -1), -50, 50);
        const Canvas cv = beginCanvas(dl, content);
        if (g) drawGame(dl, c.game, *g, content.w(), content.h(), now);
        if (c.state != Running) drawOverlay(dl, content.w(), content.h());
        endCanvas(dl, cv);
        return;
    }
    const float f = aspect(c.game);
    const float w = std::max(0.0f, std::min(content.w() - 44 * s, (content.h() - 44 * s) * f));
    const float h = w / f;
    const float x0 = (content.x0 + content.x1 - w) / 2, y0 = (content.y0 + content.y1 - h) / 2;
    Pointer& p = controls();
    p.x0 = x0;
    p.y0 = y0;
    p.x1 = x0 + w;
    p.y1 = y0 + h;
    dl->AddRectFilled(ImVec2(x0 - 16 * s, y0 - 16 * s), ImVec2(x0 + w + 16 * s, y0 + h + 16 * s),
                      rgb(bezelColour(c.game)), 14 * s);
    dl->AddRectFilled(ImVec2(x0 - 7 * s, y0 - 7 * s), ImVec2(x0 + w + 7 * s, y0 + h + 7 * s),
                      rgb(0x0C0A12), 10 * s);
    if (w <= 0 || h <= 0) return;
    const Canvas cv = beginCanvas(dl, {x0, y0, x0 + w, y0 + h});
    if (g) drawGame(dl, c.game, *g, w, h, now);
    drawOverlay(dl, w, h);
    for (float y = 0; y < h; y += 3 * s)
        dl->AddLine(ImVec2(0, y), ImVec2(w, y + s), IM_COL32(0, 0, 0, 36));
    dl->AddRectFilledMultiColor(ImVec2(0, 0), ImVec2(w, h), IM_COL32(255, 255, 255, 18),
                                IM_COL32(255, 255, 255, 0), IM_COL32(255, 255, 255, 0),
                                IM_COL32(255, 255, 255, 3));
    endCanvas(dl, cv);
}

}  // namespace game::arcade
