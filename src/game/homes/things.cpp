// The things panel: the furniture pieces the owner can put into the room (the shop's stockroom
// first, in a shop), the materials the player carries and the way to the make panel. It keeps
// nothing of its own and is built from the inventory and the current home every frame.
#include "game/core/helpers.h"
#include "game/homes/living.h"
#include "interface/sheet_widgets.h"
#include "interface/widgets.h"

namespace game::homes {

namespace {

// Tiles for the catalogued entries of a piece list; `entries` gets the entry of each tile.
std::vector<Tile> tilesOf(const json::Value& list, bool stockroom,
                          std::vector<const json::Value*>& entries) {
    std::vector<Tile> tiles;
    for (const json::Value& e : list.items()) {
        // Each member looked up once: the panel is built for every piece in every frame.
        const std::string& itemId = e.get("item").str();
        const json::Value* item = decor::findFurniture(itemId);
        if (!item) continue;
        const std::string& finish = e.get("finish").str();
        Tile t;
        t.label = item->get("name").str();
        if (stockroom) {
            t.note = game::text("business.decor.came");
        } else if (const json::Value* f = decor::findFinish(*item, finish)) {
            t.note = f->get("name").str();
        }
        t.item = itemId;
        t.finish = finish;
        t.id = e.get("id").asInt(0);  // told apart from its twins by it
        tiles.push_back(std::move(t));
        entries.push_back(&e);
    }
    return tiles;
}

// Draws one list of pieces; true when a tile was tapped (the piece is then held).
bool pieceGrid(ImDrawList* dl, Sheet& s, const json::Value& list, bool stockroom,
               const std::string& emptyNote) {
    std::vector<const json::Value*> entries;
    const std::vector<Tile> tiles = tilesOf(list, stockroom, entries);
    if (tiles.empty()) {
        sheetNote(dl, s, emptyNote);
        return false;
    }
    const int tapped = drawTiles(dl, s, tiles);
    if (tapped < 0 || tapped >= static_cast<int>(entries.size())) return false;
    const json::Value entry = *entries[static_cast<size_t>(tapped)];
    hold(entry);
    return true;
}

void drawThings(ImDrawList* dl, Sheet& s) {
    sheetTitle(dl, s, text("things"));
    const json::Value& inv = inventory();
    if (isShop()) {
        sheetHeading(dl, s, game::text("business.decor.stockroom"));
        const json::Value& own = inv.get("stockroom");
        const json::Value& list = own.kind != json::KindNull ? own : current().get("stockroom");
        if (pieceGrid(dl, s, list, true, game::text("business.decor.stockroomEmpty"))) return;
        sheetHeading(dl, s, game::text("business.decor.yours"));
    }
    if (pieceGrid(dl, s, inv.get("pieces"), false, text("nothing"))) return;
    sheetHeading(dl, s, text("materials"));
    const json::Value& mats = inv.get("materials");
    if (mats.kind == json::KindObject && mats.size() > 0) {
        float x = s.left;
        for (const auto& [key, count] : mats.members()) materialChip(dl, s, x, key, count.asInt(0), false);
        s.y += ui::u(40);
    } else if (mats.kind == json::KindArray && mats.size() > 0) {
        s.y += ui::u(40);
    } else {
        sheetNote(dl, s, text("noMaterials"));
    }
    if (choiceRow(dl, s, {{text("make"), 0, true}}) == 0) openMake();
}

}  // namespace

// The listed tiles, for the tests: (label, note, item) per shown piece, stockroom first.
std::vector<Tile> thingsTiles() {
    std::vector<const json::Value*> entries;
    std::vector<Tile> out;
    if (isShop()) {
        const json::Value& own = inventory().get("stockroom");
        out = tilesOf(own.kind != json::KindNull ? own : current().get("stockroom"), true, entries);
    }
    for (Tile& t : tilesOf(inventory().get("pieces"), false, entries)) out.push_back(std::move(t));
    return out;
}

void openThings() {
    SheetOptions o;
    o.closable = true;
    o.side = true;
    o.dim = false;
    o.width = 600;
    openSheet("things", drawThings, o);
}

}  // namespace game::homes
