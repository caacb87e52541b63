// The board window's content: seat pills, the status line, the board with its pieces drawn from
// simple shapes, the last move, the selection, the legal targets and a king in check, and the
// taps that select a piece and send a move. Its only state is the selected square.
#include <algorithm>
#include <cmath>

#include "game/boards/boards.h"
#include "imgui.h"
#include "interface/fonts.h"
#include "interface/input.h"
#include "interface/panels.h"
#include "interface/widgets.h"

namespace game::boards {

namespace {

// Packs red in the low byte and alpha in the high byte, so rgba(255, 0, 0, 255) is 0xFF0000FF.
constexpr ui::Colour rgba(int r, int g, int b, int a) {
    return static_cast<ui::Colour>(a) << 24 | static_cast<ui::Colour>(b) << 16 |
           static_cast<ui::Colour>(g) << 8 | static_cast<ui::Colour>(r);
}

// A missing or non-numeric entry gives -1, which matches no square, so nothing is highlighted.
int lastSquare(const json::Value& last, int i) {
    const json::Value& v = last.at(i);
    return v.kind == json::KindNumber ? v.asInt(-1) : -1;
}

// The pills and the status line over the board.
void drawPills(ImDrawList* dl, const ui::Rect& r, const json::Value& record, const BoardState& p) {
    const bool over = gameOver(record);
    const char me = mySide(record);
    float x = r.x0 + ui::u(12);
    const float y = r.y0 + ui::u(8), h = ui::u(28), size = ui::u(13);
    for (const char side : p.kind == "checkers" ? std::vector<char>{'b', 'w'} : std::vector<char>{'w', 'b'}) {
        const std::string s(1, side);
        std::string label = sideName(p.kind, side) + "  ";
        label += seatTaken(record, s) ? seatName(record, s) + (me == side ? " (you)" : "") : "-";
        const float w = ui::textWidth(ui::Medium, size, label) + ui::u(24);
        // The side to move is lit green unless the game is over.
        const bool lit = !over && side == p.turn;
        dl->AddRectFilled({x, y}, {x + w, y + h}, lit ? rgba(23, 181, 102, 255) : rgba(255, 255, 255, 26),
                          ui::u(14));
        ui::text(dl, ui::Medium, size, {x + ui::u(12), y + h / 2 - ui::u(8)}, ui::white, label);
        // x moves past each pill and gap, so the status line starts just after the last pill.
        x += w + ui::u(8);
    }
    const std::string status = statusText(record);
    if (!status.empty())
        ui::text(dl, ui::Regular, size, {x - ui::u(8) + ui::u(12), r.y0 + ui::u(14)},
                 ui::fade(ui::white, 0.85f), status);
}

ImVec2 cellCentre(const Geometry& g, int s, bool turned) {
    int row = s / 8, col = s % 8;
    // Turning flips both row and column, a half turn: square 0 lands at row 7, column 7.
    if (turned) row = 7 - row, col = 7 - col;
    return {g.left + (static_cast<float>(col) + 0.5f) * g.cell, g.top + (static_cast<float>(row) + 0.5f) * g.cell};
}

}  // namespace

Geometry geometry(const ui::Rect& r) {
    Geometry g;
    const float top0 = r.y0 + ui::u(46);
    const float h = r.y1 - top0;
    // The top 46 units hold the pills. With u = 1, a remaining height of 500 and a width of 400,
    // min(488, 376) / 8 gives a cell of 47 and a board of 376. A negative or NaN size becomes 0.
    g.cell = std::floor(std::min(h - ui::u(12), r.w() - ui::u(24)) / 8);
    if (!(g.cell > 0)) g.cell = 0;
    g.size = 8 * g.cell;
    // The board is centred horizontally and within the space below the pills.
    g.left = (r.x0 + r.x1) / 2 - g.size / 2;
    g.top = top0 + (h - g.size) / 2;
    return g;
}

int squareAt(const Geometry& g, float px, float py, bool turned) {
    if (!(g.cell > 0)) return -1;
    const float fc = (px - g.left) / g.cell, fr = (py - g.top) / g.cell;
    // Negative fractions are rejected before the cast, which would otherwise truncate -0.5 to
    // column 0.
    if (!(fc >= 0 && fc < 8 && fr >= 0 && fr < 8)) return -1;
    const int s = static_cast<int>(fr) * 8 + static_cast<int>(fc);
    // This matches cellCentre's flip: (7 - r) * 8 + (7 - c) = 63 - (8r + c).
    return turned ? 63 - s : s;
}

void tapSquare(int32_t square) {
    const json::Value* record = tableState(watched);
    if (!record || square < 0 || square > 63) return;
    const char me = mySide(*record);
    const BoardState p = parseState(record->get("st"));
    // Only a seated player on their turn, with both seats filled and the game running, can act.
    // Any other tap drops the selection.
    if (me == 0 || gameOver(*record) || p.turn != me || !seatTaken(*record, "w") ||
        !seatTaken(*record, "b")) {
        selected = -1;
        return;
    }
    const std::vector<Move> moves = legalMoves(p);
    const std::string& code = p.b[static_cast<size_t>(square)];
    // Tapping one's own piece selects it only if some legal move starts there; otherwise the
    // selection is cleared.
    if (!code.empty() && code[0] == me) {
        const bool movable = std::any_of(moves.begin(), moves.end(),
                                         [&](const Move& m) { return m.from == square; });
        selected = movable ? square : -1;
        return;
    }
    if (selected < 0) return;
    std::vector<Move> chosen;
    for (const Move& m : moves)
        if (m.from == selected && m.to == square) chosen.push_back(m);
    // A tap that matches no move still drops the selection.
    selected = -1;
    if (chosen.empty()) return;
    // One match is sent directly. Checkers sends the first match even when several jump paths
    // share the same from and to. Several chess matches open the picker with all of them.
    if (chosen.size() == 1 || p.kind != "chess")
        sendMove(watched, chosen.front());
    else
        openPromotion(std::move(chosen));
}

void viewDraw(ImDrawList* dl, const ui::Rect& r, double) {
    const json::Value* found = tableState(watched);
    if (!found) return;
    // By reference: the tap at the end is the last reader, so nothing reads a replaced record.
    const json::Value& record = *found;
    // Drawing order: pills, frame, squares with last-move and selection marks, pieces, targets
    // over the pieces, the check outline, then taps.
    const BoardState p = parseState(record.get("st"));
    drawPills(dl, r, record, p);

    const Geometry g = geometry(r);
    if (g.size <= 0) return;
    const bool turned = mySide(record) == 'b';
    const bool over = gameOver(record);
    const float u8 = ui::u(8);
    dl->AddRectFilled({g.left - u8, g.top - u8}, {g.left + g.size + u8, g.top + g.size + u8},
                      rgba(42, 28, 18, 255), ui::u(6));

    std::vector<Move> targets;
    // Targets are computed only while a piece is selected and the game is running.
    if (selected >= 0 && !over)
        for (Move& m : legalMoves(p))
            if (m.from == selected) targets.push_back(std::move(m));
    const json::Value& last = record.get("st").get("last");
    const int lastFrom = lastSquare(last, 0), lastTo = lastSquare(last, 1);

    for (int s = 0; s < 64; ++s) {
        const ImVec2 c = cellCentre(g, s, turned);
        const ImVec2 a{c.x - g.cell / 2, c.y - g.cell / 2}, b{c.x + g.cell / 2, c.y + g.cell / 2};
        // A square is dark when row + column is odd, so square 0 is light.
        const bool dark = (s / 8 + s % 8) % 2 == 1;
        dl->AddRectFilled(a, b, dark ? rgba(63, 122, 90, 255) : rgba(239, 228, 200, 255));
        if (s == lastFrom || s == lastTo) dl->AddRectFilled(a, b, rgba(242, 211, 107, 97));
        if (s == selected) {
            const float in = ui::u(1.5f);
            dl->AddRect({a.x + in, a.y + in}, {b.x - in, b.y - in}, rgba(242, 211, 107, 255), 0, 0, ui::u(3));
        }
    }
    for (int s = 0; s < 64; ++s) {
        const std::string& code = p.b[static_cast<size_t>(s)];
        if (code.empty()) continue;
        const ImVec2 c = cellCentre(g, s, turned);
        if (p.kind == "checkers")
            drawCheckersPiece(dl, c.x, c.y, g.cell, code);
        else
            drawChessPiece(dl, c.x, c.y, 0.92f * g.cell, code);
    }
    for (const Move& m : targets) {
        if (m.to < 0 || m.to > 63) continue;
        const bool occupied = !p.b[static_cast<size_t>(m.to)].empty();
        // A target on an occupied square gets a large translucent ring-sized circle over the
        // piece. An empty target gets a small dot.
        dl->AddCircleFilled(cellCentre(g, m.to, turned), (occupied ? 0.44f : 0.17f) * g.cell,
                            rgba(95, 255, 168, 140), 24);
    }
    if (p.kind == "chess" && !over && inCheck(p)) {
        const ImVec2 c = cellCentre(g, kingSquare(p.b, p.turn), turned);
        const float in = ui::u(2);
        dl->AddRect({c.x - g.cell / 2 + in, c.y - g.cell / 2 + in}, {c.x + g.cell / 2 - in, c.y + g.cell / 2 - in},
                    rgba(224, 74, 58, 255), 0, 0, ui::u(3));
    }

    // Drawn before the sheets, so a sheet over the board (the promotion picker) would let its
    // taps through; the board reads none while one is open.
    if (!panelOpen() && ui::tapped({g.left, g.top, g.left + g.size, g.top + g.size})) {
        const int s = squareAt(g, ui::input.pointer[0], ui::input.pointer[1], turned);
        if (s >= 0) tapSquare(s);
    }
}

void drawChessPiece(ImDrawList* dl, float cx, float cy, float size, const std::string& code) {
    // v is a tenth of the piece size. Each shape is drawn first in the line colour, grown by
    // 0.35v, then in the body colour on top, which makes an outline.
    const float v = size / 10;
    const bool white = !code.empty() && code[0] == 'w';
    const ui::Colour body = white ? rgba(251, 247, 236, 255) : rgba(30, 26, 34, 255);
    const ui::Colour line = white ? rgba(28, 23, 18, 255) : rgba(233, 226, 208, 255);
    auto block = [&](float a, float b, float c, float d) {
        dl->AddRectFilled({cx + a * v - 0.35f * v, cy + b * v - 0.35f * v},
                          {cx + c * v + 0.35f * v, cy + d * v + 0.35f * v}, line, 0.4f * v);
        dl->AddRectFilled({cx + a * v, cy + b * v}, {cx + c * v, cy + d * v}, body, 0.3f * v);
    };
    auto ball = [&](float x, float y, float r) {
        dl->AddCircleFilled({cx + x * v, cy + y * v}, (r + 0.35f) * v, line, 20);
        dl->AddCircleFilled({cx + x * v, cy + y * v}, r * v, body, 20);
    };
    dl->AddRectFilled({cx - 3.55f * v, cy + 2.05f * v}, {cx + 3.55f * v, cy + 3.95f * v}, line, 0.6f * v);
    dl->AddRectFilled({cx - 3.2f * v, cy + 2.4f * v}, {cx + 3.2f * v, cy + 3.6f * v}, body, 0.5f * v);
    // The second character picks the shape. Codes shorter than two characters, or unknown kinds,
    // draw only the base.
    switch (code.size() < 2 ? 0 : code[1]) {
    case 'P':
        block(-1.4f, -0.4f, 1.4f, 2.6f);
        ball(0, -1.6f, 1.6f);
        break;
    case 'N':
        block(-1.6f, -0.8f, 1.8f, 2.6f);
        block(-1, -3.2f, 1.8f, -0.6f);
        block(-3, -2.6f, -0.6f, -1.2f);
        break;
    case 'B':
        block(-1.3f, -1, 1.3f, 2.6f);
        ball(0, -1.9f, 1.7f);
        ball(0, -3.9f, 0.5f);
        break;
    case 'R':
        block(-2, -2.2f, 2, 2.6f);
        for (float x : {-1.4f, 0.0f, 1.4f}) block(x - 0.5f, -3.4f, x + 0.5f, -2.2f);
        break;
    case 'Q':
        block(-1.6f, -1.2f, 1.6f, 2.6f);
        ball(-2, -2.6f, 0.65f);
        ball(-1, -2.6f, 0.65f);
        ball(0, -3.2f, 0.65f);
        ball(1, -2.6f, 0.65f);
        ball(2, -2.6f, 0.65f);
        break;
    case 'K':
        block(-1.7f, -1.4f, 1.7f, 2.6f);
        block(-0.4f, -4.2f, 0.4f, -1.4f);
        block(-1.3f, -3.4f, 1.3f, -2.6f);
        break;
    default:
        break;
    }
}

void drawCheckersPiece(ImDrawList* dl, float cx, float cy, float s, const std::string& code) {
    const float r = 0.38f * s;
    const bool light = !code.empty() && code[0] == 'w';
    const ui::Colour face = light ? rgba(241, 227, 192, 255) : rgba(192, 57, 43, 255);
    const ui::Colour edge = light ? rgba(184, 154, 98, 255) : rgba(110, 29, 22, 255);
    // Each disc is an edge ellipse offset slightly down as a rim, then the face, then an inner
    // ring.
    auto disc = [&](float y) {
        dl->AddEllipseFilled({cx, y + 0.05f * s}, {r, 0.9f * r}, edge);
        dl->AddEllipseFilled({cx, y}, {r, 0.9f * r}, face);
        dl->AddEllipseFilled({cx, y}, {0.68f * r, 0.62f * r}, edge);
        dl->AddEllipseFilled({cx, y}, {0.6f * r, 0.54f * r}, face);
    };
    const bool king = code.size() >= 2 && code[1] == 'K';
    // A king gets a second disc raised by 0.07 of the cell, with a three-triangle crown drawn on
    // it.
    if (king) disc(cy - 0.07f * s);
    disc(cy);
    if (!king) return;
    const ui::Colour gold = rgba(242, 211, 107, 255);
    const float o = 0.08f * s, y = cy - 0.07f * s;
    dl->AddTriangleFilled({cx - 2 * o, y + o}, {cx - 2 * o, y - o}, {cx - o, y + o}, gold);
    dl->AddTriangleFilled({cx - o, y + o}, {cx, y - 1.6f * o}, {cx + o, y + o}, gold);
    dl->AddTriangleFilled({cx + o, y + o}, {cx + 2 * o, y - o}, {cx + 2 * o, y + o}, gold);
}

}  // namespace game::boards
