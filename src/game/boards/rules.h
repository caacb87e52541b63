// Chess and checkers positions as the server sends them, and the legal moves of the side to
// move. The server decides every move; the board view uses these lists to mark targets, to send
// only moves the rules allow and to show check. Pure functions over values, no global state.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/json.h"

namespace game::boards {

// Squares are row * 8 + column, row 0 at the top as White (Light) sees the board; a code is
// colour ('w', 'b') then kind ("wP", "bK", "wM"), "" for an empty square.
using Board = std::array<std::string, 64>;

struct BoardState {
    std::string kind = "chess";  // "chess" or "checkers"
    Board b;
    char turn = 'w';             // side to move
    std::string castle;          // remaining rights: 'K', 'Q' (White), 'k', 'q' (Black)
    int32_t ep = -1;             // en-passant target square, -1 for none
    bool over = false;           // the game has ended
};

struct Move {
    int32_t from = 0, to = 0;
    char promo = 0;                  // 'Q', 'R', 'B', 'N' for a promoting pawn, else 0
    std::vector<int32_t> path;       // checkers: the landing squares in order, ending with to
    std::vector<int32_t> captured;   // checkers: the squares jumped, in order (never sent)
};

int square(int row, int column);                 // -1 off the board
BoardState parseState(const json::Value& st);   // a table record's "st"; never fails
bool attacked(const Board& b, int s, char side); // a piece of side attacks s (chess)
int kingSquare(const Board& b, char side);       // lowest square with side + "K", else -1
bool inCheck(const BoardState& p);               // chess only: turn's king is attacked
Board applyMove(const BoardState& p, const Move& m);  // squares after a chess move
std::vector<Move> chessMoves(const BoardState& p);    // legal chess moves of turn
std::vector<Move> checkersMoves(const BoardState& p); // legal checkers moves of turn
// The depth-first jump search behind checkersMoves; board, path and captured are copies.
void checkersJumps(const BoardState& p, int start, int at, const std::string& piece, Board board,
                   std::vector<int32_t> path, std::vector<int32_t> captured,
                   std::vector<Move>& out);
std::vector<Move> legalMoves(const BoardState& p);    // by kind: checkers, else chess

}  // namespace game::boards
