// Test-only next-state harness over the move generators: positions from FEN text, the position
// after a move (turn, castling rights, en-passant square, checkers captures and crowning) and
// perft counts. Shared by the rules tests and the benchmark.
#pragma once

#include <cstdint>
#include <string>

#include "game/boards/rules.h"

namespace boards_test {

using game::boards::BoardState;
using game::boards::Move;

// Board, side to move, castling rights and en-passant square of a FEN text.
inline BoardState fromFen(const std::string& fen) {
    BoardState p;
    size_t i = 0;
    int s = 0;
    for (; i < fen.size() && fen[i] != ' '; ++i) {
        const char ch = fen[i];
        if (ch == '/') continue;
        if (ch >= '1' && ch <= '8') {
            s += ch - '0';
            continue;
        }
        const bool white = ch >= 'A' && ch <= 'Z';
        p.b[static_cast<size_t>(s++)] = std::string{white ? 'w' : 'b',
                                                    static_cast<char>(white ? ch : ch - 32)};
    }
    p.turn = i + 1 < fen.size() && fen[i + 1] == 'b' ? 'b' : 'w';
    i += 3;
    for (; i < fen.size() && fen[i] != ' '; ++i)
        if (fen[i] != '-') p.castle += fen[i];
    ++i;
    if (i + 1 < fen.size() && fen[i] != '-')
        p.ep = (8 - (fen[i + 1] - '0')) * 8 + (fen[i] - 'a');
    return p;
}

// The checkers start: Dark men on the dark squares of rows 0 to 2, Light men on rows 5 to 7.
inline BoardState checkersStart() {
    BoardState p;
    p.kind = "checkers";
    for (int s = 0; s < 64; ++s) {
        const int r = s / 8, c = s % 8;
        if ((r + c) % 2 == 0) continue;
        if (r <= 2) p.b[static_cast<size_t>(s)] = "bM";
        if (r >= 5) p.b[static_cast<size_t>(s)] = "wM";
    }
    return p;
}

inline void dropRight(std::string& castle, char right) {
    const auto at = castle.find(right);
    if (at != std::string::npos) castle.erase(at, 1);
}

inline BoardState next(const BoardState& p, const Move& m) {
    BoardState n = p;
    n.turn = p.turn == 'w' ? 'b' : 'w';
    if (p.kind == "checkers") {
        std::string piece = p.b[static_cast<size_t>(m.from)];
        n.b[static_cast<size_t>(m.from)].clear();
        for (int32_t q : m.captured) n.b[static_cast<size_t>(q)].clear();
        if (piece[1] == 'M' && m.to / 8 == (p.turn == 'w' ? 0 : 7)) piece[1] = 'K';
        n.b[static_cast<size_t>(m.to)] = piece;
        return n;
    }
    n.b = game::boards::applyMove(p, m);
    const std::string& piece = p.b[static_cast<size_t>(m.from)];
    for (int sq : {m.from, m.to}) {
        if (sq == 60 || (sq == m.from && piece == "wK")) dropRight(n.castle, 'K'), dropRight(n.castle, 'Q');
        if (sq == 4 || (sq == m.from && piece == "bK")) dropRight(n.castle, 'k'), dropRight(n.castle, 'q');
        if (sq == 63) dropRight(n.castle, 'K');
        if (sq == 56) dropRight(n.castle, 'Q');
        if (sq == 7) dropRight(n.castle, 'k');
        if (sq == 0) dropRight(n.castle, 'q');
    }
    n.ep = piece[1] == 'P' && (m.to - m.from == 16 || m.from - m.to == 16) ? (m.from + m.to) / 2 : -1;
    return n;
}

// Leaf nodes at depth (at least 1); the last ply is counted, not applied.
inline uint64_t perft(const BoardState& p, int depth) {
    const auto moves = game::boards::legalMoves(p);
    if (depth <= 1) return moves.size();
    uint64_t n = 0;
    for (const Move& m : moves) n += perft(next(p, m), depth - 1);
    return n;
}

}  // namespace boards_test
