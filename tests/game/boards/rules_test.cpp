#include "game/boards/rules.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/boards/perft.h"

namespace {

using namespace game::boards;
using boards_test::checkersStart;
using boards_test::fromFen;
using boards_test::perft;

const char* kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

std::vector<std::pair<int, int>> fromTo(const std::vector<Move>& moves) {
    std::vector<std::pair<int, int>> out;
    for (const Move& m : moves) out.emplace_back(m.from, m.to);
    return out;
}

bool hasMove(const std::vector<Move>& moves, int from, int to) {
    return std::any_of(moves.begin(), moves.end(),
                       [&](const Move& m) { return m.from == from && m.to == to; });
}

// Published perft counts of the standard test positions.
TEST(BoardRules, ChessPerftMatchesPublishedCounts) {
    struct Case {
        const char* name;
        const char* fen;
        int depth;
        uint64_t nodes;
    };
    const Case cases[] = {
        {"start", kStart, 4, 197281},
        {"castling and pins", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 3,
         97862},
        {"en passant and discovered checks", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 4, 43238},
        {"promotions", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -", 3, 9467},
        {"promotion with capture", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -", 3,
         62379},
        {"quiet middle game",
         "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -", 3, 89890},
    };
    for (const Case& c : cases) EXPECT_EQ(perft(fromFen(c.fen), c.depth), c.nodes) << c.name;
}

TEST(BoardRules, CheckersPerftMatchesPublishedCounts) {
    const uint64_t counts[] = {7, 49, 302, 1469, 7361, 36768, 179740};
    for (int depth = 1; depth <= 7; ++depth)
        EXPECT_EQ(perft(checkersStart(), depth), counts[depth - 1]) << "depth " << depth;
}

TEST(BoardRules, SquareIsOffBoardOutsideZeroToSeven) {
    EXPECT_EQ(square(0, 0), 0);
    EXPECT_EQ(square(7, 4), 60);
    EXPECT_EQ(square(-1, 0), -1);
    EXPECT_EQ(square(0, 8), -1);
    EXPECT_EQ(square(8, -3), -1);
}

TEST(BoardRules, ParseStateReadsEveryMemberForgivingly) {
    struct Case {
        const char* st;
        const char* kind;
        char turn;
        const char* castle;
        int ep;
        bool over;
    };
    const Case cases[] = {
        {R"({})", "chess", 'w', "", -1, false},
        {R"({"kind":"checkers","turn":"b","castle":"Kq","ep":20.9})", "checkers", 'b', "Kq", 20, false},
        {R"({"kind":"Checkers","turn":"B","castle":7,"ep":null})", "chess", 'w', "", -1, false},
        {R"({"ep":"e3","over":false})", "chess", 'w', "", 0, true},  // over when present at all
        {R"({"ep":[1],"over":null})", "chess", 'w', "", 0, false},
        {R"({"ep":1e30,"over":0})", "chess", 'w', "", 2147483647, true},
        {R"({"ep":-1e30})", "chess", 'w', "", -2147483647 - 1, false},
    };
    for (const Case& c : cases) {
        const BoardState p = parseState(json::parse(c.st));
        EXPECT_EQ(p.kind, c.kind) << c.st;
        EXPECT_EQ(p.turn, c.turn) << c.st;
        EXPECT_EQ(p.castle, c.castle) << c.st;
        EXPECT_EQ(p.ep, c.ep) << c.st;
        EXPECT_EQ(p.over, c.over) << c.st;
    }
    // Squares: strings only, a short array leaves the rest empty, no array leaves all empty.
    const BoardState p = parseState(json::parse(R"({"b":["bR",5,null,"wK"]})"));
    EXPECT_EQ(p.b[0], "bR");
    EXPECT_EQ(p.b[1], "");
    EXPECT_EQ(p.b[3], "wK");
    EXPECT_EQ(p.b[63], "");
    EXPECT_EQ(parseState(json::parse(R"({"b":"wK"})")).b[0], "");
}

TEST(BoardRules, AttackedFollowsEachPieceAndBlockers) {
    Board b;
    b[36] = "wP";  // e4 attacks d5 (27) and f5 (29)
    b[0] = "bR";   // a8 along row 0 and column 0, blocked by b[24]
    b[24] = "wN";
    EXPECT_TRUE(attacked(b, 27, 'w'));
    EXPECT_TRUE(attacked(b, 29, 'w'));
    EXPECT_FALSE(attacked(b, 28, 'w'));  // a pawn does not attack straight ahead
    EXPECT_TRUE(attacked(b, 7, 'b'));
    EXPECT_TRUE(attacked(b, 16, 'b'));
    EXPECT_FALSE(attacked(b, 32, 'b'));  // behind the knight
    EXPECT_TRUE(attacked(b, 9, 'w'));    // the knight on a5 reaches b7
    EXPECT_FALSE(attacked(b, -1, 'w'));
    EXPECT_FALSE(attacked(b, 64, 'w'));
}

TEST(BoardRules, NoKingKeepsEveryCandidateAndIsNeverCheck) {
    BoardState p = fromFen("4r3/8/8/8/8/8/4R3/8 w - -");  // rooks only
    EXPECT_FALSE(inCheck(p));
    EXPECT_EQ(chessMoves(p).size(), 14u);
    p.b[60] = "wK";  // now the rook on e2 is pinned to the e-file
    const auto pinned = chessMoves(p);
    EXPECT_TRUE(std::all_of(pinned.begin(), pinned.end(), [](const Move& m) {
        return m.from == 60 || m.to % 8 == 4;
    }));
    p.b[52].clear();
    EXPECT_TRUE(inCheck(p));
    p.kind = "checkers";
    EXPECT_FALSE(inCheck(p));
}

// Only an empty square or the other colour's piece is a target: a piece of an unknown colour
// ("xQ") is never taken, and it ends a slider's ray like any piece.
TEST(BoardRules, PiecesOfAnUnknownColourAreNeverCaptured) {
    for (const char* mover : {"wN", "wK", "wR", "wQ"}) {
        BoardState p = fromFen("8/8/8/8/8/8/8/8 w - -");
        p.b[36] = mover;  // e4
        p.b[19] = "xQ";   // d6: a knight's step
        p.b[35] = "xQ";   // d4: beside, on a line
        p.b[34] = "bP";   // c4: behind the unknown piece
        p.b[37] = "bP";   // f4: beside, the other colour
        const auto moves = chessMoves(p);
        EXPECT_FALSE(hasMove(moves, 36, 19)) << mover;
        EXPECT_FALSE(hasMove(moves, 36, 35)) << mover;
        EXPECT_FALSE(hasMove(moves, 36, 34)) << mover << ": the ray stops at the unknown piece";
        if (mover[1] != 'N') {
            EXPECT_TRUE(hasMove(moves, 36, 37)) << mover;
        }
    }
}

TEST(BoardRules, EnPassantCapturesOntoTheEmptySquareAndRemovesThePawn) {
    BoardState p = fromFen("4k3/8/8/3pP3/8/8/8/4K3 w - d6");
    ASSERT_EQ(p.ep, 19);
    const auto moves = chessMoves(p);
    ASSERT_TRUE(hasMove(moves, 28, 19));
    const Board after = applyMove(p, Move{28, 19, 0, {}, {}});
    EXPECT_EQ(after[19], "wP");
    EXPECT_EQ(after[27], "");  // the passed pawn on d5
    EXPECT_EQ(after[28], "");
    p.ep = -1;
    EXPECT_FALSE(hasMove(chessMoves(p), 28, 19));
}

TEST(BoardRules, CastlingNeedsRightsRookAndSafeSquares) {
    struct Case {
        const char* fen;
        bool kingSide, queenSide;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/R3K2R w KQ -", true, true},
        {"4k3/8/8/8/8/8/8/R3K2R w Q -", false, true},        // letter missing
        {"4k3/8/8/8/8/8/8/R3K2R w kq -", false, false},      // the other side's letters
        {"4k3/8/8/8/8/8/8/N3K2B w KQ -", false, false},      // not a rook in the corner
        {"4r1k1/8/8/8/8/8/8/R3K2R w KQ -", false, false},    // in check
        {"5rk1/8/8/8/8/8/8/R3K2R w KQ -", false, true},      // passes an attacked square
        {"1r2k3/8/8/8/8/8/8/R3K2R w KQ -", true, true},      // b1 may be attacked
        {"4k3/8/8/8/8/8/8/RN2K2R w KQ -", true, false},      // b1 occupied
    };
    for (const Case& c : cases) {
        const auto moves = chessMoves(fromFen(c.fen));
        EXPECT_EQ(hasMove(moves, 60, 62), c.kingSide) << c.fen;
        EXPECT_EQ(hasMove(moves, 60, 58), c.queenSide) << c.fen;
    }
    const BoardState black = fromFen("r3k2r/8/8/8/8/8/8/4K3 b kq -");
    EXPECT_TRUE(hasMove(chessMoves(black), 4, 6));
    const Board after = applyMove(black, Move{4, 2, 0, {}, {}});
    EXPECT_EQ(after[2], "bK");
    EXPECT_EQ(after[3], "bR");
    EXPECT_EQ(after[0], "");
}

TEST(BoardRules, PromotionGivesFourMovesInOrder) {
    // The pawn on b7 steps to b8, then takes on a8 and on c8; each gives Q, R, B, N.
    const BoardState p = fromFen("r1n1k3/1P6/8/8/8/8/8/4K3 w - -");
    std::vector<std::string> seen;
    for (const Move& m : chessMoves(p))
        if (m.from == 9) seen.push_back(std::to_string(m.to) + m.promo);
    const std::vector<std::string> want = {"1Q", "1R", "1B", "1N", "0Q", "0R",
                                           "0B", "0N", "2Q", "2R", "2B", "2N"};
    EXPECT_EQ(seen, want);
    const Board after = applyMove(p, Move{9, 0, 'N', {}, {}});
    EXPECT_EQ(after[0], "wN");
    EXPECT_EQ(applyMove(p, Move{9, 0, 0, {}, {}})[0], "wQ");
    // A two-step never promotes.
    for (const Move& m : chessMoves(fromFen(kStart))) EXPECT_EQ(m.promo, 0);
}

TEST(BoardRules, CheckersCaptureIsCompulsoryAndSequencesAreComplete) {
    BoardState p;
    p.kind = "checkers";
    p.b[42] = "wM";  // row 5 column 2 takes row 4 column 1, landing on row 3 column 0
    p.b[33] = "bM";
    p.b[47] = "wM";  // a man that could only step
    const auto moves = checkersMoves(p);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].from, 42);
    EXPECT_EQ(moves[0].to, 24);
    EXPECT_EQ(moves[0].path, (std::vector<int32_t>{24}));
    EXPECT_EQ(moves[0].captured, (std::vector<int32_t>{33}));
}

TEST(BoardRules, CheckersDoubleJumpAndBothRoutes) {
    // A light man at 58 (row 7 col 2) takes 49 landing on 40, then 33 landing on 26; or takes
    // 51 landing on 44, then 35 landing on 26: two routes to one square, first found first.
    BoardState p;
    p.kind = "checkers";
    p.b[58] = "wM";
    for (int s : {49, 33, 51, 35}) p.b[static_cast<size_t>(s)] = "bM";
    const auto moves = checkersMoves(p);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].path, (std::vector<int32_t>{40, 26}));
    EXPECT_EQ(moves[0].captured, (std::vector<int32_t>{49, 33}));
    EXPECT_EQ(moves[1].path, (std::vector<int32_t>{44, 26}));
    EXPECT_EQ(fromTo(moves), (std::vector<std::pair<int, int>>{{58, 26}, {58, 26}}));
}

TEST(BoardRules, CrownedManStopsAndKingMayEndWhereItStarted) {
    // A man on row 2 column 5 jumps to the far row; as a king it would jump on from there.
    BoardState p;
    p.kind = "checkers";
    p.b[21] = "wM";
    p.b[12] = "bM";
    p.b[10] = "bM";
    auto moves = checkersMoves(p);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].path, (std::vector<int32_t>{3}));
    p.b[21] = "wK";
    moves = checkersMoves(p);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].path, (std::vector<int32_t>{3, 17}));

    // A king going round four pieces comes back to its start square.
    BoardState ring;
    ring.kind = "checkers";
    ring.b[36] = "wK";
    for (int s : {27, 11, 13, 29}) ring.b[static_cast<size_t>(s)] = "bM";
    const auto round = checkersMoves(ring);
    EXPECT_EQ(fromTo(round), (std::vector<std::pair<int, int>>{{36, 36}, {36, 36}}));
    for (const Move& m : round) EXPECT_EQ(m.captured.size(), 4u);
}

}  // namespace
