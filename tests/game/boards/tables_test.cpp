// Board tables: the menu's cards, the bar by seat and state, the status line, the "board"
// handler (window opening, one toast per line), the move message, turned taps and the selection
// rules of the board view, and the pieces homes may use.
#include <gtest/gtest.h>

#include <cmath>

#include "data/json_write.h"
#include "data/registry.h"
#include "game/boards/boards.h"
#include "game/state.h"
#include "game/town/walk.h"
#include "interface/pages.h"
#include "interface/panels.h"
#include "interface/kit.h"
#include "interface/widgets.h"

namespace {

using namespace game::boards;
using game::state;

// Tests of the board tables drive the boards module through its globals (`tables`, `watched`,
// `selected`, `lastSaid`, `docAsked`) and the shared game state, and read what it sends from
// `sent`. The fixture resets all of that before each test. It enters a place holding the table ids
// b1, b2, c1 and t, and points the town's send capture at `sent`. Records are built from JSON text
// and fed in directly, or through `board`, which wraps them as a "board" message. `kStartBoard`
// lists 64 square codes: black pieces on 0–15, white pieces on 48–63, so square 52 holds a white
// pawn and 36 (52 − 16) is two rows ahead of it.
const char* kStartBoard =
    R"(["bR","bN","bB","bQ","bK","bB","bN","bR","bP","bP","bP","bP","bP","bP","bP","bP",)"
    R"("","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","",)"
    R"("wP","wP","wP","wP","wP","wP","wP","wP","wR","wN","wB","wQ","wK","wB","wN","wR"])";

// A table record: the seats as JSON ("null" or {"id":..,"name":..}) and the state's members.
json::Value record(const std::string& id, const std::string& game, const std::string& w,
                   const std::string& b, const std::string& st = "{}", const std::string& said = "") {
    // The pieces are pasted into the JSON without escaping, so ids, game names and `said` must not
    // contain quotes. `w`, `b` and `st` go in as raw JSON, which is why a free seat is passed as
    // the text "null".
    return json::parse(R"({"id":")" + id + R"(","game":")" + game + R"(","seats":{"w":)" + w +
                       R"(,"b":)" + b + R"(},"st":)" + st + R"(,"said":")" + said + R"("})");
}
// Ann's id 7 equals the `state.myId` set in SetUp, so a seat holding `kAnn` is the player's own;
// Bob (9) is someone else.
const std::string kAnn = R"({"id":7,"name":"Ann"})";
const std::string kBob = R"({"id":9,"name":"Bob"})";

std::vector<std::string> labelsOf(const std::vector<Choice>& choices) {
    std::vector<std::string> out;
    for (const Choice& c : choices) out.push_back(c.label);
    return out;
}

// SetUp closes any page and sheet before clearing the state they may touch. `data::store("boards",
// "null")` drops any document wording and piece list a test stored, so the built-in texts apply.
struct Boards : ::testing::Test {
    std::vector<std::string> sent;
    void SetUp() override {
        game::closePage();
        game::closeSheet();
        state.panel = game::panelNone;
        state.panelClose = nullptr;
        state.toasts.clear();
        state.myId = 7;
        state.now = 1000;
        data::store("boards", "null");
        tables.clear();
        watched.clear();
        selected = -1;
        lastSaid.clear();
        docAsked = true;  // no download from unit tests
        // Only records for the ids entered here are kept (see the cafe-1 test), so every test
        // works with b1, b2, c1 or t.
        enter(json::parse(R"({"boards":[{"id":"b1"},{"id":"b2"},{"id":"c1"},{"id":"t"}]})"));
        game::townSentCapture = &sent;
    }
    void TearDown() override {
        game::closePage();
        game::closeSheet();
        // Clearing the capture pointer stops later code writing into this fixture's `sent` after
        // the fixture is gone.
        game::townSentCapture = nullptr;
    }
    // This builds the same {"t":"board","table":...} shape as an incoming message and hands it to
    // `onBoard`, so the whole handler runs, not just the table store.
    void board(const json::Value& r) {
        json::Value msg = json::objectValue();
        msg.set("t", json::stringValue("board"));
        msg.set("table", r);
        onBoard(msg);
    }
};

TEST_F(Boards, MenuCardsFollowTheSeats) {
    // With no record for "f12", every seat counts as free: both games offer both sides, then
    // Watch, five cards in all.
    EXPECT_EQ(labelsOf(menuCards("f12")),
              (std::vector<std::string>{"Chess - Sit as White", "Chess - Sit as Black",
                                        "Checkers - Sit as Dark", "Checkers - Sit as Light", "Watch"}));
    // White is free and Black is Bob's, so only the White card shows, named after the opponent.
    tables["b1"] = record("b1", "chess", "null", kBob);
    const auto one = menuCards("b1");
    EXPECT_EQ(labelsOf(one), (std::vector<std::string>{"Chess with Bob - Sit as White", "Watch"}));
    EXPECT_EQ(one[0].side, 'w');
    // The "w" seat holds id 0, which counts as free. In checkers the "w" seat is Light and "b" is
    // Dark, so the free seat gives "Sit as Light".
    tables["b1"] = record("b1", "checkers", R"({"id":0,"name":"Nobody"})", kBob);
    EXPECT_EQ(labelsOf(menuCards("b1"))[0], "Checkers with Bob - Sit as Light") << "id 0 is no seat";
    // With both seats taken, Watch is the only card.
    tables["b1"] = record("b1", "chess", kAnn, kBob);
    EXPECT_EQ(labelsOf(menuCards("b1")), (std::vector<std::string>{"Watch"}));

    // The document's wording replaces the fallbacks; an empty text does not.
    data::store("boards", R"({"text":{"sitW":"Take {side}","watch":""}})");
    // With the record cleared, all five cards return. "sitW" fills {side} with White, while the
    // empty "watch" text leaves card 4 on its fallback.
    tables.clear();
    EXPECT_EQ(labelsOf(menuCards("b1"))[0], "Chess - Take White");
    EXPECT_EQ(labelsOf(menuCards("b1"))[4], "Watch");
}

TEST_F(Boards, MenuOpensTheWindowForASeatedPlayerAndTheSitCardSends) {
    tables["b1"] = record("b1", "chess", kAnn, "null");
    // Ann already sits at b1, so `menu` opens the window and watches the table instead of offering
    // the sit sheet.
    menu("b1");
    EXPECT_TRUE(windowOpen());
    EXPECT_EQ(watched, "b1");
    EXPECT_FALSE(game::isSheetOpen("boards-menu"));
    game::closePage();
    EXPECT_EQ(watched, "") << "closing the window forgets the table";
    // A home table with no record opens the menu sheet, not the window.
    useAtHome(-3);
    EXPECT_TRUE(game::isSheetOpen("boards-menu"));
    EXPECT_FALSE(windowOpen());
    send("boardSit", "f-3", "checkers", 'b');
    EXPECT_EQ(sent.back(), R"({"t":"boardSit","table":"f-3","game":"checkers","side":"b"})");
    // An empty game and a side of 0 leave those keys out of the message entirely.
    send("boardStand", "f-3", "", 0);
    EXPECT_EQ(sent.back(), R"({"t":"boardStand","table":"f-3"})");
}

TEST_F(Boards, BarButtonsBySeatAndState) {
    // Only the presence of "over" marks a finished game, not its value: `{"over":false}` still
    // counts as over (and the status test uses `{"over":0}`). A "last" move counts as moves made.
    const std::string over = R"({"over":false})", played = R"({"last":[52,36]})";
    struct Case {
        const char* name;
        json::Value r;
        std::vector<std::string> labels;
    };
    // "Seated, waiting, no move yet" is the only case that offers switching games. Watching a game
    // with both seats taken (Cy is id 8, not the player) shows no buttons. A watcher is offered
    // the free seat by its side's name.
    const Case cases[] = {
        {"seated, waiting, no move yet", record("t", "chess", kAnn, "null"),
         {"New game", "Play Checkers instead", "Get up"}},
        {"seated, waiting, moves made", record("t", "checkers", "null", kAnn, played),
         {"New game", "Get up"}},
        {"seated, playing", record("t", "chess", kAnn, kBob, played), {"Resign", "Get up"}},
        {"seated, over", record("t", "chess", kAnn, kBob, over), {"New game", "Get up"}},
        {"watching a game", record("t", "chess", kBob, R"({"id":8,"name":"Cy"})"), {}},
        {"watching, white taken", record("t", "chess", kBob, "null"), {"Sit as Black"}},
        {"watching, checkers, dark taken", record("t", "checkers", "null", kBob), {"Sit as Light"}},
    };
    for (const Case& c : cases) {
        tables["t"] = c.r;
        watched = "t";
        EXPECT_EQ(labelsOf(barButtons()), c.labels) << c.name;
    }
    // For a seated, waiting chess player the second button is a boardNew for the other game, which
    // is how "Play Checkers instead" switches games.
    tables["t"] = record("t", "chess", kAnn, "null");
    const auto bar = barButtons();
    EXPECT_EQ(bar[1].type, "boardNew");
    EXPECT_EQ(bar[1].game, "checkers");
}

TEST_F(Boards, StatusLineBySeatTurnAndCheck) {
    // Black's king is on 4 and a white queen on 36, the same column (4 + 32), with Black to move,
    // so Black is in check.
    const std::string check =
        R"({"turn":"b","b":["","","","","bK","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","wQ"]})";
    struct Case {
        const char* name;
        json::Value r;
        const char* status;
    };
    // Without a "turn" key White moves: Ann in White's seat gets "Your move". When White's seat is
    // free and the player is only watching, the status is empty. Once the game is over, the
    // record's "said" line is the status.
    const Case cases[] = {
        {"waiting", record("t", "chess", kAnn, "null"), "Waiting for someone to sit across from you."},
        {"my move", record("t", "chess", kAnn, kBob), "Your move"},
        {"their move", record("t", "chess", kBob, kAnn), "Bob to move"},
        {"watching, in check", record("t", "chess", kBob, R"({"id":8,"name":"Cy"})", check),
         "Cy to move  Check!"},
        {"my move in check", record("t", "chess", kBob, kAnn, check), "Your move  Check!"},
        {"watching, turn's seat free", record("t", "chess", "null", kBob), ""},
        {"over", record("t", "chess", kAnn, kBob, R"({"over":0})", "Bob resigned."), "Bob resigned."},
    };
    for (const Case& c : cases) EXPECT_EQ(statusText(c.r), c.status) << c.name;
}

TEST_F(Boards, BoardMessageOpensTheWindowOnceAndToastsEachNewLine) {
    // Ann holds neither seat, so the record is stored but no window opens.
    board(record("b1", "chess", kBob, "null"));
    EXPECT_FALSE(windowOpen()) << "not seated";
    board(record("b1", "chess", kBob, kAnn, "{}", "Game on."));
    EXPECT_TRUE(windowOpen());
    EXPECT_EQ(watched, "b1");
    ASSERT_EQ(state.toasts.size(), 1u);
    state.toasts.clear();  // a toast raised again while it shows would not stack a copy
    board(record("b1", "chess", kBob, kAnn, "{}", "Game on."));
    EXPECT_TRUE(state.toasts.empty()) << "the same line twice shows once";
    // An empty "said" resets the remembered line, so the next "Game on." counts as new and raises
    // a toast again.
    board(record("b1", "chess", kBob, kAnn, "{}", ""));
    board(record("b1", "chess", kBob, kAnn, "{}", "Game on."));
    EXPECT_EQ(state.toasts.size(), 1u) << "after an empty line the same line shows again";

    // Seated at another table: the window switches without its close callback running.
    selected = 12;
    // Ann sits at b2 now. The window moves to b2 and the selection left over from b1 (12) is
    // cleared.
    board(record("b2", "checkers", kAnn, "null"));
    EXPECT_EQ(watched, "b2");
    EXPECT_TRUE(windowOpen());
    EXPECT_EQ(selected, -1);

    // Entering a place closes the window and keeps the new place's tables.
    enter(json::parse(R"({"boards":[{"id":"x","game":"chess"},{"id":"x","game":"checkers"},{"game":7}]})"));
    EXPECT_FALSE(windowOpen());
    EXPECT_EQ(watched, "");
    ASSERT_NE(tableState("x"), nullptr);
    EXPECT_EQ(tableState("x")->get("game").str(), "checkers");
    EXPECT_NE(tableState(""), nullptr);
    EXPECT_EQ(tableState("b1"), nullptr);
}

// A record for a table of another place (the player seated there) opens nothing here and is
// not kept; one of a board table placed in the home being shown does.
TEST_F(Boards, ARecordForAnotherPlacesTableOpensNothing) {
    // "cafe-1" was not among the entered ids, so even with Ann seated there nothing opens and the
    // record is dropped.
    board(record("cafe-1", "chess", kAnn, kBob));
    EXPECT_FALSE(windowOpen());
    EXPECT_EQ(watched, "");
    EXPECT_EQ(tableState("cafe-1"), nullptr);
}

TEST_F(Boards, GetUpSendsStandAndClosesTheWindow) {
    kit::Kit k;
    state.screenW = 800;
    state.screenH = 600;
    tables["b1"] = record("b1", "chess", kAnn, kBob);
    watch("b1");
    // The bar holds "Resign" then "Get up", from 12 units in, 8 below the content.
    const float x = ui::u(12) + ui::buttonWidth("Resign", 15) + ui::u(8) + ui::u(10);
    const float y = 600 - ui::u(62) + ui::u(8) + ui::u(20);
    // The button acts on a press followed by a release at the same point, so two frames are drawn.
    for (bool down : {true, false}) {
        k.frame(x, y, down);
        game::drawPage(k.dl, 0);
    }
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], R"({"t":"boardStand","table":"b1"})");
    EXPECT_FALSE(windowOpen());
    EXPECT_EQ(watched, "");
}

TEST_F(Boards, MoveMessagesCarryPromotionAndPath) {
    // A promo of 0 is left out of the message. Only the Move's fourth field goes out as "path";
    // the fifth is not part of the message.
    EXPECT_EQ(moveText("b1", Move{52, 36, 0, {}, {}}), R"({"t":"boardMove","table":"b1","from":52,"to":36})");
    EXPECT_EQ(moveText("b1", Move{9, 1, 'N', {}, {}}),
              R"({"t":"boardMove","table":"b1","from":9,"to":1,"promo":"N"})");
    EXPECT_EQ(moveText("c", Move{58, 26, 0, {40, 26}, {49, 33}}),
              R"({"t":"boardMove","table":"c","from":58,"to":26,"path":[40,26]})");
}

TEST_F(Boards, TapsAreTurnedForTheDarkSide) {
    // The rect is 424 units wide and 458 tall, leaving 400 units for the board, so each of the 8
    // cells gets floor(400u / 8).
    const ui::Rect r{0, 0, ui::u(424), ui::u(46 + 12 + 400)};
    const Geometry g = geometry(r);
    EXPECT_EQ(g.cell, std::floor(ui::u(400) / 8));
    const float x = g.left + g.cell / 2, y = g.top + g.cell / 2;
    // The top-left cell is square 0 seen from White's side. Turned for the dark side it is 63, and
    // the bottom-right cell becomes 0.
    EXPECT_EQ(squareAt(g, x, y, false), 0);
    EXPECT_EQ(squareAt(g, x, y, true), 63);
    EXPECT_EQ(squareAt(g, g.left + g.size - 1, g.top + g.size - 1, true), 0);
    // Points left of the board or on its bottom edge (top + size, which is outside) give -1.
    EXPECT_EQ(squareAt(g, g.left - 1, y, false), -1);
    EXPECT_EQ(squareAt(g, x, g.top + g.size, false), -1);
    // A 100×60 rect leaves no room for a board, so its size is 0 or less and any tap maps to -1.
    EXPECT_LE(geometry({0, 0, 100, 60}).size, 0) << "too small for a board";
    EXPECT_EQ(squareAt(geometry({0, 0, 100, 60}), 50, 55, false), -1);
}

TEST_F(Boards, SelectionRulesAndSending) {
    // Ann sits at White with no "turn" given, so it is her move on the start position.
    tables["b1"] = record("b1", "chess", kAnn, kBob, std::string(R"({"b":)") + kStartBoard + "}");
    watched = "b1";
    tapSquare(52);
    EXPECT_EQ(selected, 52);
    tapSquare(51);
    EXPECT_EQ(selected, 51) << "a second own piece takes the selection";
    // Square 56 holds White's rook, which cannot move from the start position, so tapping it
    // clears the selection instead of taking it.
    tapSquare(56);
    EXPECT_EQ(selected, -1) << "an own piece without moves";
    tapSquare(52);
    // Square 20 is not a legal target for the pawn on 52, so the selection drops and nothing goes
    // out.
    tapSquare(20);
    EXPECT_EQ(selected, -1);
    EXPECT_TRUE(sent.empty()) << "no target, nothing sent";
    tapSquare(52);
    // 52 → 36 is the pawn's two-row advance, so it is sent and the selection ends.
    tapSquare(36);
    EXPECT_EQ(selected, -1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], R"({"t":"boardMove","table":"b1","from":52,"to":36})");

    // Not selectable: the other's turn, a free seat, a game over.
    const std::string start = std::string(R"({"b":)") + kStartBoard + "}";
    const std::string over = std::string(R"({"over":false,"b":)") + kStartBoard + "}";
    // In turn: Ann sits at Black while White is to move; Black's seat is free; the game is over.
    // Each time, tapping her own pawn clears the selection, and a preset selection moved to 36
    // sends nothing, so `sent` stays at its one message.
    for (const json::Value& r : {record("b1", "chess", kBob, kAnn, start),
                                 record("b1", "chess", kAnn, "null", start),
                                 record("b1", "chess", kAnn, kBob, over)}) {
        tables["b1"] = r;
        selected = 52;
        tapSquare(52);
        EXPECT_EQ(selected, -1);
        selected = 52;
        tapSquare(36);
        EXPECT_EQ(sent.size(), 1u);
    }
}

TEST_F(Boards, PromotionOpensThePickerAndCheckersSendsTheFirstRoute) {
    // The board has the black king on 4, a white pawn on 9 and the white king on 60 (ten entries,
    // then 50 for squares 10–59, then four more).
    std::string b = R"(["","","","","bK","","","","","wP")";
    for (int i = 10; i < 60; ++i) b += ",\"\"";
    b += R"(,"wK","","",""])";
    tables["b1"] = record("b1", "chess", kAnn, kBob, R"({"b":)" + b + "}");
    watched = "b1";
    tapSquare(9);
    // Moving the pawn from 9 to 1 reaches the far row, so the move waits for a promotion choice
    // instead of being sent.
    tapSquare(1);
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(game::isSheetOpen("boards-promote"));
    ASSERT_EQ(promoChoices.size(), 4u);
    EXPECT_EQ(promoChoices[3].promo, 'N');
    game::closeSheet();
    EXPECT_TRUE(sent.empty()) << "closing the picker sends nothing";

    // Ann plays Dark: from square 3 two double jumps end on 35; the first found is sent.
    std::string c;
    // The dark man is on 3 and light men are on 10, 12, 26 and 28. Two double jumps reach 35: 3 →
    // 17 over 10, then 17 → 35 over 26; or 3 → 21 over 12, then 21 → 35 over 28. The message
    // carries the first.
    for (int i = 0; i < 64; ++i) {
        const char* code = i == 3 ? "bM" : i == 10 || i == 12 || i == 28 || i == 26 ? "wM" : "";
        c += std::string(i ? "," : "") + "\"" + code + "\"";
    }
    // Ann holds the "b" (Dark) seat and "turn" is "b", so the move is hers.
    tables["c1"] = record("c1", "checkers", kBob, kAnn, R"({"kind":"checkers","turn":"b","b":[)" + c + "]}");
    watched = "c1";
    tapSquare(3);
    EXPECT_EQ(selected, 3);
    tapSquare(35);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], R"({"t":"boardMove","table":"c1","from":3,"to":35,"path":[17,35]})");
}

TEST_F(Boards, TablePiecesFromTheDocumentReplaceTheBuiltInList) {
    // These two pieces come from the built-in list.
    EXPECT_TRUE(isTablePiece("decor-chess"));
    EXPECT_TRUE(isTablePiece("game-chesstable"));
    EXPECT_FALSE(isTablePiece("decor-sofa"));
    // A document list replaces the built-in list; the number 3 in it matches no piece name.
    data::store("boards", R"({"pieces":["decor-sofa",3]})");
    EXPECT_TRUE(isTablePiece("decor-sofa"));
    EXPECT_FALSE(isTablePiece("decor-chess"));
    data::store("boards", R"({"pieces":[]})");
    EXPECT_TRUE(isTablePiece("decor-chess")) << "an empty list keeps the built-in one";
}

}  // namespace
