// The workbench: the make panel lists the pieces that have a recipe and the fishing rod, shows
// one piece with its finishes and what is short, and sends "craft" or "fishMakeRod" when every
// material is at hand; the server's "crafted" toasts the piece that was made or bought.
#include <algorithm>
#include <memory>

#include "data/json_write.h"
#include "data/registry.h"
#include "game/core/helpers.h"
#include "game/core/toasts.h"
#include "game/homes/living.h"
#include "game/town/walk.h"
#include "game/wardrobe/shop.h"
#include "interface/sheet_widgets.h"
#include "interface/widgets.h"

namespace game::homes {

namespace {

// The lower-cased display name of a material: the catalogue's, else its id.
std::string materialName(const std::string& id) {
    // An id missing from the catalogue shows as itself, lower-cased.
    const json::Value* material = decor::findMaterial(id);
    return lowered(material ? material->get("name").str() : id);
}

void drawDetail(ImDrawList* dl, Sheet& s, MakePanel& p, const json::Value& piece) {
    const float u = ui::u(1);
    ui::Rect square;
    if (!pieceDetailTop(dl, s, "\xE2\x80\xB9 All furniture", p.item, p.finish, square)) return;
    // What this piece takes in the finish chosen at the start of the frame.
    const std::map<std::string, int32_t> need = decor::recipeText(piece, p.finish);
    Sheet beside = s;
    beside.left = square.x1 + 14 * u;
    sheetTitle(dl, beside, piece.get("name").str());
    float x = beside.left;
    // A chip is marked when the player has fewer of that material than needed.
    for (const auto& [id, count] : need) materialChip(dl, beside, x, id, count, haveMaterial(id) < count);
    // The extra 34u leaves room for the chip row under the title.
    s.y = std::max(beside.y + 34 * u, square.y1) + 12 * u;

    finishChips(dl, s, piece, p.finish, finishLabel);
    const bool ready = haveAll(need);
    if (!ready) sheetNote(dl, s, shortNote(need));
    // Only one craft or rod request may be held under making at a time.
    const bool free = !held(making);
    if (choiceRow(dl, s, {{text("make"), 0, ready && free}}) == 0 && ready && free)
        hold(making, [&] { return sendCraft(p.item, p.finish); }, answeredBy(kCraftAnswer));
}

void drawList(ImDrawList* dl, Sheet& s, MakePanel& p) {
    sheetTitle(dl, s, text("makeTitle"));
    sheetBody(dl, s, text("makeLead"));
    const std::vector<Tile> tiles = makeTiles();
    if (openTile(tiles, drawTiles(dl, s, tiles), p.item, p.finish)) return;
    sheetHeading(dl, s, game::text("fishing.tools"));
    const json::Value& recipe = rodRecipe();
    // The rod's button follows the same rule as a piece: every material at hand and nothing held
    // under making.
    const bool can = haveAll(needOf(recipe)) && !held(making);
    const int button = listRow(dl, s, game::text("fishing.rod"), ingredientsText(recipe),
                               {{text("make"), 0, can}},
                               [](ImDrawList* d, const ui::Rect& r) { thingIcon(d, "rod", r); });
    // makeRod shares the making hold, so a rod and a piece cannot be requested together.
    if (button == 0 && can) hold(making, makeRod, answeredBy(kCraftAnswer));
}

}  // namespace

// A missing material, or a non-number count, reads as 0.
int32_t haveMaterial(const std::string& id) { return inventory().get("materials").get(id).asInt(0); }

// An empty recipe counts as ready.
bool haveAll(const std::map<std::string, int32_t>& need) {
    return std::all_of(need.begin(), need.end(), [](const auto& n) { return haveMaterial(n.first) >= n.second; });
}

std::map<std::string, int32_t> needOf(const json::Value& recipe) {
    std::map<std::string, int32_t> need;
    // Counts that are not numbers become 0.
    for (const auto& [id, count] : recipe.members()) need[id] = count.asInt(0);
    return need;
}

// One "count name" per member in member order. For example, {"wood":2, "nails":3} gives "2 wood, 3
// nails" when the catalogue names match the ids.
std::string ingredientsText(const json::Value& recipe) {
    std::string out;
    for (const auto& [id, count] : recipe.members()) {
        if (!out.empty()) out += ", ";
        out += std::to_string(count.asInt(0)) + " " + materialName(id);
    }
    return out;
}

std::string shortNote(const std::map<std::string, int32_t>& need) {
    std::string what;
    for (const auto& [id, count] : need) {
        if (haveMaterial(id) >= count) continue;
        if (!what.empty()) what += ", ";
        what += materialName(id);
    }
    // Returns an empty string when nothing is short, so no "short" text is filled with an empty
    // list.
    return what.empty() ? std::string() : fill(text("short"), {{"what", what}});
}

std::string finishLabel(const json::Value& finish) {
    // A finish with a nonzero "paint" member gets " (+ paint)" after its name.
    return finish.get("name").str() + (finish.get("paint").asInt(0) != 0 ? " (+ paint)" : "");
}

std::vector<Tile> makeTiles() {
    std::vector<Tile> tiles;
    for (const json::Value* piece : decor::allFurniture()) {
        const auto [recipe, has] = hasRecipe(*piece);
        if (!has) continue;
        const std::vector<json::Value>& finishes = decor::finishesOf(*piece);
        // A tile is flagged when the materials for the default finish ("") are not all at hand.
        // Its note lists the recipe's ingredients.
        tiles.push_back({!haveAll(decor::recipeText(*piece, "")), ingredientsText(*recipe),
                         piece->get("name").str(),
                         finishes.empty() ? std::string() : finishes.front().get("id").str(),
                         piece->get("id").str()});
    }
    return tiles;
}

const json::Value& rodRecipe() { return data::doc("fishing").get("rod").get("recipe"); }

uint64_t sendCraft(const std::string& item, const std::string& finish) {
    std::string m;
    json::addString(m, "t", "craft");
    json::addString(m, "item", item);
    json::addString(m, "finish", finish);
    return townSend(json::wrapObject(m));
}

uint64_t makeRod() { return townSend(R"({"t":"fishMakeRod"})"); }

void openMake() {
    auto panel = std::make_shared<MakePanel>();
    SheetOptions o;
    o.closable = true;
    // In decorate mode the sheet sits at the side without dimming; otherwise it is centred over a
    // dimmed screen.
    o.side = decorateOn();
    o.dim = !o.side;
    o.width = 640;
    openSheet("make", [panel](ImDrawList* dl, Sheet& s) {
        if (panel->item.empty()) {
            drawList(dl, s, *panel);
            return;
        }
        if (const json::Value* piece = decor::findFurniture(panel->item)) drawDetail(dl, s, *panel, *piece);
    }, o);
}

void onCrafted(const json::Value& m) {
    const bool bought = m.get("bought").flag(false);
    // A bought piece releases its pieceUp(item) hold from the showroom, and a made piece releases
    // kCraftAnswer. This happens even when the item is not in the catalogue.
    answer(bought ? pieceUp(m.get("item").str()) : std::string(kCraftAnswer));
    const json::Value* entry = decor::findFurniture(m.get("item").str());
    if (!entry) return;
    const std::string name = lowered(entry->get("name").str());
    // The toast names the piece lower-cased, using "boughtPiece" or "made" as the text.
    toast(fill(text(bought ? "boughtPiece" : "made"), {{"item", name}}), 0, 4200);
}

}  // namespace game::homes
