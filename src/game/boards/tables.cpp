// Table records, the boards document and its wording, the table menu, the board window with its
// bar, the promotion picker and the messages out.
#include <utility>

#include "data/json_write.h"
#include "data/registry.h"
#include "game/boards/boards.h"
#include "game/core/helpers.h"
#include "game/core/toasts.h"
#include "game/homes/homes.h"
#include "game/state.h"
#include "game/town/walk.h"
#include "interface/fonts.h"
#include "interface/pages.h"
#include "interface/panels.h"
#include "interface/sheet_widgets.h"
#include "network/net.h"

namespace game::boards {

// Records of this place's tables, keyed by their "id" string. enter replaces them all, onBoard
// replaces one at a time, and watch adds an empty object for a table not yet known.
std::map<std::string, json::Value> tables;
// Id of the table whose board window is open, or empty when none is open. enter and the page's
// onClose clear it, and the bar, the picker and the taps all act on it.
std::string watched;
// Square index of the piece picked on the board, or -1. watch, onClose and tapSquare reset it.
int32_t selected = -1;
// The watched table's last "said" text, kept so the same line is not toasted again on the next
// update.
std::string lastSaid;
// Moves offered by the promotion picker. openPromotion sets them and promotePanel reads them.
std::vector<Move> promoChoices;
// Set before the fetch starts, so the boards document is asked for at most once per run, even when
// the fetch fails.
bool docAsked = false;

namespace {

// Used by isTablePiece only when the document has no non-empty "pieces" array.
const char* const kBuiltinPieces[] = {"decor-chess", "hobby-chess", "game-chesstable"};
const int kPageTag = 0;  // its address is the board window's page identity

// Anything other than "chess" maps to chess, so an empty game name gives "chess".
std::string otherGame(const std::string& game) { return game == "chess" ? "checkers" : "chess"; }

// The game's sides in the order menus and pills list them.
std::vector<char> sideOrder(const std::string& game) {
    return game == "checkers" ? std::vector<char>{'b', 'w'} : std::vector<char>{'w', 'b'};
}

// With no document wording, ("checkers", 'b') gives "Sit as Dark".
std::string sitLabel(const std::string& game, char side) {
    return fill(text("sitW", "Sit as {side}"), {{"side", sideName(game, side)}});
}

// The heading says the table is full only when both seats are taken. The first tapped card closes
// the sheet, then either opens the window ("watch") or sends a sit request, and returns so no
// further cards are handled this frame.
void pickPanel(const std::string& table, ImDrawList* dl, Sheet& s) {
    const json::Value* record = tableState(table);
    const bool full = record && seatTaken(*record, "w") && seatTaken(*record, "b");
    if (full) {
        sheetTitle(dl, s, fill(text("title", "{game} table"),
                               {{"game", gameName(record->get("game").str())}}));
        sheetBody(dl, s, text("full", "Two are playing at this table. You can watch."));
    } else {
        sheetTitle(dl, s, text("pick", "What shall we play?"));
        sheetBody(dl, s, text("pickLead", "Sit down and wait for someone to take the other side, "
                                          "or watch a game already going."));
    }
    for (const Choice& c : menuCards(table)) {
        if (!optionCard(dl, s, c.label, true)) continue;
        closeSheet();
        if (c.type == "watch")
            watch(table);
        else
            send(c.type, table, c.game, c.side);
        return;
    }
}

// Iterates a copy of the choices, so the loop does not rely on promoChoices staying unchanged
// while it sends and closes. Any promo other than Q, R or B is labelled Knight. The move is sent
// before the sheet closes.
void promotePanel(const std::string& table, ImDrawList* dl, Sheet& s) {
    sheetTitle(dl, s, text("promote", "Promote to"));
    const std::vector<Move> choices = promoChoices;
    for (const Move& m : choices) {
        const char* label = m.promo == 'Q' ? "Queen" : m.promo == 'R' ? "Rook"
                          : m.promo == 'B' ? "Bishop" : "Knight";
        if (!optionCard(dl, s, label, true)) continue;
        sendMove(table, m);
        closeSheet();
        return;
    }
}

// Only the first pressed button acts. The table id is taken from watched before sending, and
// "boardStand" also closes the window, whose onClose clears watched.
void actionBar() {
    for (const Choice& c : barButtons()) {
        if (!toolbarButton(c.label, c.kind, true)) continue;
        const std::string table = watched;
        send(c.type, table, c.game, c.side);
        if (c.type == "boardStand") closePage();
        return;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Records and seats
// ---------------------------------------------------------------------------------------------

const json::Value* tableState(const std::string& id) {
    // The pointer points into the map; assigning a new record to the same id changes what it
    // points at.
    const auto found = tables.find(id);
    return found == tables.end() ? nullptr : &found->second;
}

bool seatTaken(const json::Value& record, const std::string& side) {
    const json::Value& seat = record.get("seats").get(side);
    const json::Value& id = seat.get("id");
    // A seat counts as taken only with a numeric id above zero, so an id of 0 or a string id reads
    // as a free seat.
    return seat.kind != json::KindNull && id.kind == json::KindNumber && id.asInt(0) > 0;
}

std::string seatName(const json::Value& record, const std::string& side) {
    // A free seat yields an empty name.
    if (!seatTaken(record, side)) return {};
    return std::string(ui::shown(record.get("seats").get(side).get("name").str()));  // drawn only
}

char mySide(const json::Value& record) {
    // Checks 'w' before 'b' and returns the first seat whose numeric id equals state.myId. A
    // non-numeric id reads as -1. The result is 0 when the player sits at neither seat.
    for (const char side : {'w', 'b'}) {
        const json::Value& seat = record.get("seats").get(std::string(1, side));
        if (seat.kind == json::KindNull) continue;
        const json::Value& id = seat.get("id");
        if ((id.kind == json::KindNumber ? id.asInt(-1) : -1) == state.myId) return side;
    }
    return 0;
}

bool gameOver(const json::Value& record) {
    // Any non-null "over" value marks the game as ended.
    return record.get("st").get("over").kind != json::KindNull;
}

// ---------------------------------------------------------------------------------------------
// Wording
// ---------------------------------------------------------------------------------------------

const json::Value& doc() { return data::doc("boards"); }

std::string text(const std::string& key, const std::string& fallback) {
    const json::Value& v = doc().get("text").get(key);
    // Falls back when the key is missing, is not a string or is an empty string.
    return v.kind == json::KindString && !v.text.empty() ? v.text : fallback;
}

std::string gameName(const std::string& game) {
    // Every game name except "checkers" is worded as chess.
    return game == "checkers" ? text("checkers", "Checkers") : text("chess", "Chess");
}

std::string sideName(const std::string& game, char side) {
    // Side names are fixed text and do not come from the document. Any side other than 'w' gets
    // the dark or black name.
    if (game == "checkers") return side == 'w' ? "Light" : "Dark";
    return side == 'w' ? "White" : "Black";
}

// ---------------------------------------------------------------------------------------------
// Entry points
// ---------------------------------------------------------------------------------------------

void enter(const json::Value& map) {
    // The window closes before the records are replaced. Records are keyed by their "id", so a
    // later duplicate in the list overwrites an earlier one.
    if (!watched.empty() && isPageOpen(&kPageTag)) closePage();
    watched.clear();
    tables.clear();
    for (const json::Value& record : map.get("boards").items()) tables[record.get("id").str()] = record;
    // A failed fetch stores nothing and is not retried, so text keeps its built-in wording.
    if (!docAsked) {
        docAsked = true;
        net::fetch("/shared/boards.json", "", [](bool ok, std::vector<uint8_t>& bytes) {
            if (ok) data::store("boards", std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        });
    }
}

namespace {

// A board table placed as furniture in the home being shown: "f" and the piece's number.
bool homeTable(const std::string& id) {
    // The id must be "f" plus a placed piece's number (for example "f12" for piece 12), and that
    // piece's item must be a table piece.
    if (id.size() < 2 || id[0] != 'f') return false;
    for (const auto& [n, piece] : homes::placed())
        if (id == "f" + std::to_string(n)) return isTablePiece(piece.item);
    return false;
}

}  // namespace

void onBoard(const json::Value& msg) {
    const json::Value& record = msg.get("table");
    const std::string id = record.get("id").str();
    const json::Value* before = tableState(id);
    // Only this place's tables: those its "map" message listed, one the player chose here, or
    // one placed in this home. A record for another place's table opens nothing and is not
    // kept, so the records stay as many as the place's tables.
    if (!before && !homeTable(id)) return;
    // The window opens only when the player goes from unseated to seated. Later updates therefore
    // do not reopen a window the player has closed.
    const bool satBefore = before && mySide(*before) != 0;
    tables[id] = record;
    if (mySide(record) != 0 && !satBefore) watch(id);
    // Only the watched table toasts. lastSaid also takes empty values, so the same line after a
    // blank one shows again.
    if (id == watched) {
        const std::string said = record.get("said").str();
        if (!said.empty() && said != lastSaid) toast(said, 0, 4200);
        lastSaid = said;
    }
}

bool isTablePiece(const std::string& furnitureId) {
    const json::Value& pieces = doc().get("pieces");
    // A non-empty "pieces" list in the document fully replaces the built-in ids. Its non-string
    // entries never match.
    if (pieces.kind == json::KindArray && pieces.size() > 0) {
        for (const json::Value& p : pieces.items())
            if (p.kind == json::KindString && p.text == furnitureId) return true;
        return false;
    }
    for (const char* id : kBuiltinPieces)
        if (furnitureId == id) return true;
    return false;
}

// Builds the same "f" + number id that homeTable accepts.
void useAtHome(int piece) { menu("f" + std::to_string(piece)); }

// ---------------------------------------------------------------------------------------------
// Messages out
// ---------------------------------------------------------------------------------------------

void send(const std::string& type, const std::string& table, const std::string& game, char side) {
    std::string m;
    json::addString(m, "t", type);
    json::addString(m, "table", table);
    // Game and side are left out when empty or 0, so a "boardStand" message carries only t and
    // table.
    if (!game.empty()) json::addString(m, "game", game);
    if (side != 0) json::addString(m, "side", std::string(1, side));
    townSend(json::wrapObject(m));
}

std::string moveText(const std::string& table, const Move& move) {
    std::string m;
    json::addString(m, "t", "boardMove");
    json::addString(m, "table", table);
    json::addNumber(m, "from", move.from);
    json::addNumber(m, "to", move.to);
    // promo is written only when it is set. captured is never written.
    if (move.promo != 0) json::addString(m, "promo", std::string(1, move.promo));
    if (!move.path.empty()) {
        // The path is written as a raw JSON array of numbers, so path {10, 28} becomes [10,28].
        std::string path = "[";
        for (size_t i = 0; i < move.path.size(); ++i)
            path += (i ? "," : "") + json::intText(move.path[i]);
        json::addRaw(m, "path", path + "]");
    }
    return json::wrapObject(m);
}

void sendMove(const std::string& table, const Move& move) { townSend(moveText(table, move)); }

// ---------------------------------------------------------------------------------------------
// Menu, bar and status
// ---------------------------------------------------------------------------------------------

std::vector<Choice> menuCards(const std::string& table) {
    std::vector<Choice> cards;
    const json::Value* record = tableState(table);
    const bool w = record && seatTaken(*record, "w"), b = record && seatTaken(*record, "b");
    // With both seats free there are four sit cards, chess ones first and each game in its side
    // order. With one seat taken there is one card for the free side of the table's game, naming
    // the seated player. With both taken, only Watch. Watch is always last.
    if (!w && !b) {
        for (const std::string game : {"chess", "checkers"})
            for (const char side : sideOrder(game))
                cards.push_back({gameName(game) + " - " + sitLabel(game, side), "boardSit", game, side});
    } else if (w != b) {
        const std::string game = record->get("game").str();
        // The side not taken.
        const char free = w ? 'b' : 'w';
        cards.push_back({gameName(game) + " with " + seatName(*record, w ? "w" : "b") + " - " +
                             sitLabel(game, free),
                         "boardSit", game, free});
    }
    cards.push_back({text("watch", "Watch"), "watch", "", 0});
    return cards;
}

std::vector<Choice> barButtons() {
    std::vector<Choice> out;
    const json::Value* record = tableState(watched);
    if (!record) return out;
    const std::string game = record->get("game").str();
    const bool over = gameOver(*record);
    const bool full = seatTaken(*record, "w") && seatTaken(*record, "b");
    // For a seated player: "New game" when the game is over or they sit alone. Switching games is
    // offered only while they sit alone and no move has been made (no "last"). Resign is offered
    // only during a game with both seated. "Get up" is always offered. An onlooker gets a sit
    // button only while a seat is free.
    if (mySide(*record) != 0) {
        if (over || !full) out.push_back({text("again", "New game"), "boardNew", game, 0, 0});
        if (!full && record->get("st").get("last").kind == json::KindNull) {
            const std::string other = otherGame(game);
            out.push_back({fill(text("switchTo", "Play {game} instead"), {{"game", gameName(other)}}),
                           "boardNew", other, 0, 1});
        }
        if (!over && full) out.push_back({text("resign", "Resign"), "boardResign", "", 0, 1});
        out.push_back({text("stand", "Get up"), "boardStand", "", 0, 1});
    } else if (!full) {
        // If White is taken, Black is offered; otherwise White.
        const char free = seatTaken(*record, "w") ? 'b' : 'w';
        out.push_back({sitLabel(game, free), "boardSit", game, free, 0});
    }
    return out;
}

std::string statusText(const json::Value& record) {
    // An ended game shows the server's "said" text.
    if (gameOver(record)) return std::string(ui::shown(record.get("said").str()));
    const BoardState p = parseState(record.get("st"));
    const char me = mySide(record);
    const bool full = seatTaken(record, "w") && seatTaken(record, "b");
    const std::string check = inCheck(p) ? "  " + text("check", "Check!") : "";
    // Waiting alone takes precedence over turn text. When nobody sits on the side to move, the
    // result is empty. The check suffix is added only to the turn texts.
    if (me != 0 && !full) return text("waiting", "Waiting for someone to sit across from you.");
    if (me != 0 && p.turn == me) return text("yourMove", "Your move") + check;
    const std::string turn(1, p.turn);
    if (!seatTaken(record, turn)) return {};
    return fill(text("theirMove", "{name} to move"), {{"name", seatName(record, turn)}}) + check;
}

// ---------------------------------------------------------------------------------------------
// Menu, window and picker
// ---------------------------------------------------------------------------------------------

void menu(const std::string& table) {
    const json::Value* record = tableState(table);
    // A seated player goes straight to the board window instead of the menu.
    if (record && mySide(*record) != 0) {
        watch(table);
        return;
    }
    SheetOptions options;
    options.width = 520;
    openSheet("boards-menu", [table](ImDrawList* dl, Sheet& s) { pickPanel(table, dl, s); }, options);
}

void watch(const std::string& table) {
    // An unknown table gets an empty record, so the title's game is "" and gameName words it as
    // chess.
    if (!tableState(table)) tables[table] = json::objectValue();
    watched = table;
    selected = -1;
    Page page;
    page.id = &kPageTag;
    page.title = fill(text("title", "{game} table"), {{"game", gameName(tables[table].get("game").str())}});
    page.subtitle = [] { return std::string(); };
    page.draw = viewDraw;
    page.bar = actionBar;
    // Clearing these keeps taps and the bar from acting on a closed table.
    page.onClose = [] {
        watched.clear();
        selected = -1;
    };
    openPage(std::move(page));
}

bool windowOpen() { return isPageOpen(&kPageTag); }

void openPromotion(std::vector<Move> choices) {
    promoChoices = std::move(choices);
    SheetOptions options;
    options.width = 420;
    // The table is captured at open time, so the picked move goes to the table that was watched
    // when the picker opened.
    const std::string table = watched;
    openSheet("boards-promote", [table](ImDrawList* dl, Sheet& s) { promotePanel(table, dl, s); },
              options);
}

}  // namespace game::boards
