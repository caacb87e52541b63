/*
 * Lists the moves the side to play may make in chess or checkers, working from a board record.
 * parseState turns the server's "st" object into a BoardState whose 64 squares hold two-letter
 * codes, colour then kind, or nothing. legalMoves then picks the game's generator. Chess first
 * gathers candidates from each piece's steps and rays, then keeps only those after which
 * applyMove's board leaves the mover's king unattacked. Checkers follows jump chains recursively
 * on copied boards and offers plain steps only when no jump exists. Row 0 is the top; white moves
 * toward it.
 */
#include "game/boards/rules.h"

namespace game::boards {

namespace {

// Row and column offsets. Every use passes the result through square(), which turns a landing off
// the board into -1.
struct Step {
    int dr, dc;
};
// kKnight and kKing serve both for making moves and for testing attacks in attacked().
constexpr Step kKnight[8] = {{-2, -1}, {-2, 1}, {-1, -2}, {-1, 2}, {1, -2}, {1, 2}, {2, -1}, {2, 1}};
constexpr Step kKing[8] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
// The diagonals serve bishops, queens and every checkers move. The lines serve rooks and queens.
constexpr Step kDiagonals[4] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
constexpr Step kLines[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};

// Codes too short yield 0, so an empty square matches neither 'w' nor 'b'.
char colourOf(const std::string& code) { return code.empty() ? 0 : code[0]; }
char kindOf(const std::string& code) { return code.size() < 2 ? 0 : code[1]; }
char other(char side) { return side == 'w' ? 'b' : 'w'; }
int forward(char side) { return side == 'w' ? -1 : 1; }
// holds() needs exactly two characters, so a longer code never counts as that side's piece.
bool holds(const std::string& code, char side, char kind) {
    return code.size() == 2 && code[0] == side && code[1] == kind;
}

// A pawn move, or its four promotions when it reaches the first or last row.
void addPawnMove(std::vector<Move>& out, int from, int to) {
    // A pawn moving onto row 0 or 7 yields four moves. For example, from 12 to 4 gives promotions
    // Q, R, B and N.
    const int row = to / 8;
    if (row == 0 || row == 7) {
        for (char promo : {'Q', 'R', 'B', 'N'}) out.push_back(Move{from, to, promo, {}, {}});
    } else {
        out.push_back(Move{from, to, 0, {}, {}});
    }
}

// Candidates ignore whether the mover's own king ends up attacked; chessMoves filters that out.
void chessCandidates(const BoardState& p, std::vector<Move>& out) {
    const Board& b = p.b;
    const char me = p.turn, them = other(me);
    for (int s = 0; s < 64; ++s) {
        const std::string& code = b[static_cast<size_t>(s)];
        if (colourOf(code) != me || code.size() < 2) continue;
        const int r = s / 8, c = s % 8;
        const char kind = code[1];
        // Empty or the other colour: a piece of an unknown colour is neither, and stays.
        auto target = [&](int t) {
            // t >= 0 rejects the -1 that square() returns for a step off the board.
            return t >= 0 && (b[static_cast<size_t>(t)].empty() ||
                              colourOf(b[static_cast<size_t>(t)]) == them);
        };
        if (kind == 'N' || kind == 'K') {
            for (const Step& d : kind == 'N' ? kKnight : kKing) {
                const int t = square(r + d.dr, c + d.dc);
                if (target(t)) out.push_back(Move{s, t, 0, {}, {}});
            }
            if (kind == 'N') continue;
            // Castling is offered only from square 60 (row 7, column 4) for white or square 4 for
            // black, and never while that square is attacked.
            const int home = me == 'w' ? 60 : 4;
            if (s != home || attacked(b, s, them)) continue;
            const int row = me == 'w' ? 7 : 0;
            const std::string rook{me, 'R'};
            auto empty = [&](int col) { return b[static_cast<size_t>(row * 8 + col)].empty(); };
            auto safe = [&](int col) { return !attacked(b, row * 8 + col, them); };
            // Kingside castling needs the 'K' or 'k' right, columns 5 and 6 empty and not
            // attacked, and the side's rook on column 7; the king goes to column 6. Queenside
            // needs columns 1 to 3 empty, the rook on column 0, and columns 3 and 2 unattacked.
            // Column 1 is not tested for attack.
            if (p.castle.find(me == 'w' ? 'K' : 'k') != std::string::npos && empty(5) &&
                empty(6) && b[static_cast<size_t>(row * 8 + 7)] == rook && safe(5) && safe(6))
                out.push_back(Move{s, row * 8 + 6, 0, {}, {}});
            if (p.castle.find(me == 'w' ? 'Q' : 'q') != std::string::npos && empty(3) &&
                empty(2) && empty(1) && b[static_cast<size_t>(row * 8)] == rook && safe(3) &&
                safe(2))
                out.push_back(Move{s, row * 8 + 2, 0, {}, {}});
        } else if (kind == 'P') {
            const int f = forward(me);
            const int one = square(r + f, c);
            if (one >= 0 && b[static_cast<size_t>(one)].empty()) {
                addPawnMove(out, s, one);
                const int two = square(r + 2 * f, c);
                // The double step is nested under the single one: it needs the starting row (6 for
                // white, 1 for black) and both squares empty.
                if (r == (me == 'w' ? 6 : 1) && two >= 0 && b[static_cast<size_t>(two)].empty())
                    out.push_back(Move{s, two, 0, {}, {}});
            }
            for (int dc : {-1, 1}) {
                const int t = square(r + f, c + dc);
                if (t < 0) continue;
                // The en passant square counts as a capture target even when empty. An ep of -1
                // never equals a square.
                if (colourOf(b[static_cast<size_t>(t)]) == them || t == p.ep) addPawnMove(out, s, t);
            }
        } else if (kind == 'B' || kind == 'R' || kind == 'Q') {
            auto rays = [&](const Step(&dirs)[4]) {
                for (const Step& d : dirs) {
                    // At most seven steps, the longest line on an 8x8 board. The loop stops at the
                    // edge when square() returns -1.
                    for (int k = 1; k <= 7; ++k) {
                        const int t = square(r + d.dr * k, c + d.dc * k);
                        if (t < 0) break;
                        const std::string& there = b[static_cast<size_t>(t)];
                        if (there.empty()) {
                            out.push_back(Move{s, t, 0, {}, {}});
                            continue;
                        }
                        // Any piece ends the ray; only the other colour's is taken.
                        if (colourOf(there) == them) out.push_back(Move{s, t, 0, {}, {}});
                        break;
                    }
                }
            };
            // A queen takes both passes; a bishop skips lines and a rook skips diagonals.
            if (kind != 'R') rays(kDiagonals);
            if (kind != 'B') rays(kLines);
        }
    }
}

}  // namespace

// Rows and columns run 0 to 7, so (7, 4) gives 60 and (8, 0) gives -1.
int square(int row, int column) {
    if (row < 0 || row > 7 || column < 0 || column > 7) return -1;
    return row * 8 + column;
}

// Missing or non-string squares stay empty, and entries past 64 are ignored. Any turn other than
// "b" is 'w'. Any kind other than "checkers" leaves BoardState's default. The ep value is -1 for
// null, asInt for a number, and 0 for any other kind.
BoardState parseState(const json::Value& st) {
    BoardState p;
    if (st.get("kind").str() == "checkers") p.kind = "checkers";
    const json::Value& b = st.get("b");
    for (size_t i = 0; i < 64 && i < b.items().size(); ++i)
        if (b.items()[i].kind == json::KindString) p.b[i] = b.items()[i].text;
    p.turn = st.get("turn").str() == "b" ? 'b' : 'w';
    p.castle = st.get("castle").str();
    const json::Value& ep = st.get("ep");
    p.ep = ep.kind == json::KindNull ? -1 : ep.kind == json::KindNumber ? ep.asInt(0) : 0;
    // Present and not null counts as over, whatever the value.
    p.over = st.get("over").kind != json::KindNull;
    return p;
}

bool attacked(const Board& b, int s, char side) {
    if (s < 0 || s > 63) return false;
    const int r = s / 8, c = s % 8;
    // The search works outward from s. A white pawn attacks upward, so it stands one row below the
    // target. For s = 28 (row 3, column 4), white pawns on 35 or 37 attack it.
    const int pawnRow = side == 'w' ? r + 1 : r - 1;
    for (int dc : {-1, 1}) {
        const int t = square(pawnRow, c + dc);
        if (t >= 0 && holds(b[static_cast<size_t>(t)], side, 'P')) return true;
    }
    for (const Step& d : kKnight) {
        const int t = square(r + d.dr, c + d.dc);
        if (t >= 0 && holds(b[static_cast<size_t>(t)], side, 'N')) return true;
    }
    for (const Step& d : kKing) {
        const int t = square(r + d.dr, c + d.dc);
        if (t >= 0 && holds(b[static_cast<size_t>(t)], side, 'K')) return true;
    }
    // The first occupied square on the ray decides the result. A queen counts on both the diagonal
    // and the line rays.
    auto ray = [&](const Step& d, char slider) {
        for (int k = 1; k <= 7; ++k) {
            const int t = square(r + d.dr * k, c + d.dc * k);
            if (t < 0) return false;
            const std::string& code = b[static_cast<size_t>(t)];
            if (code.empty()) continue;
            return colourOf(code) == side && (kindOf(code) == slider || kindOf(code) == 'Q');
        }
        return false;
    };
    for (const Step& d : kDiagonals)
        if (ray(d, 'B')) return true;
    for (const Step& d : kLines)
        if (ray(d, 'R')) return true;
    return false;
}

// Scans from square 0 and returns the first king of that side, or -1 when there is none.
int kingSquare(const Board& b, char side) {
    for (int s = 0; s < 64; ++s)
        if (holds(b[static_cast<size_t>(s)], side, 'K')) return s;
    return -1;
}

bool inCheck(const BoardState& p) {
    // Checkers has no check, so any non-chess kind answers false.
    if (p.kind != "chess") return false;
    const int k = kingSquare(p.b, p.turn);
    return k >= 0 && attacked(p.b, k, other(p.turn));
}

Board applyMove(const BoardState& p, const Move& m) {
    Board b = p.b;
    // A square out of range returns an unchanged copy of the board.
    if (m.from < 0 || m.from > 63 || m.to < 0 || m.to > 63) return b;
    const std::string piece = b[static_cast<size_t>(m.from)];
    const bool pawn = kindOf(piece) == 'P';
    // En passant clears the square beside the start, on the mover's row, in the target's column.
    // For example, a pawn from 28 to empty ep 19 clears 3 * 8 + 3 = 27.
    if (pawn && m.to == p.ep && b[static_cast<size_t>(m.to)].empty())
        b[static_cast<size_t>((m.from / 8) * 8 + m.to % 8)].clear();
    std::string arriving = piece;
    // A pawn reaching row 0 or 7 becomes the mover's colour plus the promo letter, or 'Q' when
    // promo is 0.
    if (pawn && (m.to / 8 == 0 || m.to / 8 == 7)) arriving = std::string{p.turn, m.promo ? m.promo : 'Q'};
    b[static_cast<size_t>(m.to)] = arriving;
    b[static_cast<size_t>(m.from)].clear();
    const int dc = m.to % 8 - m.from % 8;
    // A king moving two columns is read as castling. The rook jumps from column 7 to 5 when the
    // king lands on column 6, and from column 0 to 3 otherwise.
    if (kindOf(piece) == 'K' && (dc == 2 || dc == -2)) {
        const int row = (m.from / 8) * 8;
        const int rookFrom = row + (m.to % 8 == 6 ? 7 : 0), rookTo = row + (m.to % 8 == 6 ? 5 : 3);
        b[static_cast<size_t>(rookTo)] = b[static_cast<size_t>(rookFrom)];
        b[static_cast<size_t>(rookFrom)].clear();
    }
    return b;
}

std::vector<Move> chessMoves(const BoardState& p) {
    std::vector<Move> candidates;
    candidates.reserve(64);
    chessCandidates(p, candidates);
    std::vector<Move> legal;
    legal.reserve(candidates.size());
    const char them = other(p.turn);
    for (Move& m : candidates) {
        const Board after = applyMove(p, m);
        const int k = kingSquare(after, p.turn);
        // A candidate is also kept when the mover has no king on the board after it (k < 0).
        if (k < 0 || !attacked(after, k, them)) legal.push_back(std::move(m));
    }
    return legal;
}

// start stays the chain's first square while at follows the piece. path collects landing squares
// and captured collects jumped squares. Jumped pieces stay on the copied board, so they still
// block landings, and the captured list keeps them from being jumped twice.
void checkersJumps(const BoardState& p, int start, int at, const std::string& piece, Board board,
                   std::vector<int32_t> path, std::vector<int32_t> captured,
                   std::vector<Move>& out) {
    const bool man = kindOf(piece) == 'M';
    const int f = forward(p.turn);
    const int r = at / 8, c = at % 8;
    bool jumped = false;
    for (const Step& d : kDiagonals) {
        // A man ('M') jumps only forward; any other kind jumps along all four diagonals.
        if (man && d.dr != f) continue;
        const int over = square(r + d.dr, c + d.dc);
        const int land = square(r + 2 * d.dr, c + 2 * d.dc);
        if (over < 0 || land < 0) continue;
        const std::string& jumpedCode = board[static_cast<size_t>(over)];
        if (jumpedCode.empty() || colourOf(jumpedCode) == p.turn) continue;
        if (!board[static_cast<size_t>(land)].empty()) continue;
        bool seen = false;
        for (int32_t q : captured) seen = seen || q == over;
        if (seen) continue;
        jumped = true;
        Board next = board;
        next[static_cast<size_t>(land)] = piece;
        next[static_cast<size_t>(at)].clear();
        std::vector<int32_t> nextPath = path, nextCaptured = captured;
        nextPath.push_back(land);
        nextCaptured.push_back(over);
        // A man reaching the far row is crowned, which ends its move.
        if (man && land / 8 == (p.turn == 'w' ? 0 : 7)) {
            out.push_back(Move{start, land, 0, std::move(nextPath), std::move(nextCaptured)});
            continue;
        }
        checkersJumps(p, start, land, piece, std::move(next), std::move(nextPath),
                      std::move(nextCaptured), out);
    }
    // A chain is recorded only when it cannot go on. The first call starts with captured empty, so
    // a piece with no jump adds nothing.
    if (!jumped && !captured.empty())
        out.push_back(Move{start, at, 0, std::move(path), std::move(captured)});
}

// Jumps are compulsory: once any piece has a jump, only jumps are returned.
std::vector<Move> checkersMoves(const BoardState& p) {
    std::vector<Move> jumps, steps;
    const int f = forward(p.turn);
    for (int s = 0; s < 64; ++s) {
        const std::string& code = p.b[static_cast<size_t>(s)];
        if (colourOf(code) != p.turn) continue;
        const bool man = kindOf(code) == 'M';
        // The search copies the board, so it runs only where a first jump exists.
        bool canJump = false;
        for (const Step& d : kDiagonals) {
            if (man && d.dr != f) continue;
            const int over = square(s / 8 + d.dr, s % 8 + d.dc);
            const int land = square(s / 8 + 2 * d.dr, s % 8 + 2 * d.dc);
            canJump = canJump || (over >= 0 && land >= 0 && !p.b[static_cast<size_t>(over)].empty() &&
                                  colourOf(p.b[static_cast<size_t>(over)]) != p.turn &&
                                  p.b[static_cast<size_t>(land)].empty());
        }
        if (canJump) checkersJumps(p, s, s, code, p.b, {}, {}, jumps);
        if (!jumps.empty()) continue;  // steps are no longer offered once any jump exists
        for (const Step& d : kDiagonals) {
            if (man && d.dr != f) continue;
            const int t = square(s / 8 + d.dr, s % 8 + d.dc);
            // A step's path holds just its target square, and its captured list stays empty.
            if (t >= 0 && p.b[static_cast<size_t>(t)].empty())
                steps.push_back(Move{s, t, 0, {t}, {}});
        }
    }
    return jumps.empty() ? steps : jumps;
}

// Any kind other than "checkers", including an unknown one, gets chess moves.
std::vector<Move> legalMoves(const BoardState& p) {
    return p.kind == "checkers" ? checkersMoves(p) : chessMoves(p);
}

}  // namespace game::boards
