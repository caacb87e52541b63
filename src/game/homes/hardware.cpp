// The hardware store: Ken's counter menu, the shelves that open the materials panel, the
// workbench and the showroom, the materials panel with its pack buttons and the rod purchase.
// The server decides every purchase; counts and coins follow its next messages.
#include <algorithm>
#include <map>
#include <memory>

#include "data/json_write.h"
#include "data/registry.h"
#include "game/core/helpers.h"
#include "game/core/pending.h"
#include "game/homes/living.h"
#include "game/state.h"
#include "game/talk/talk.h"
#include "game/town/walk.h"
#include "imgui.h"
#include "interface/sheet_widgets.h"
#include "interface/widgets.h"
#include "interface/steady.h"

namespace game::homes {

namespace {

// Anything but a JSON number reads as 0, so a missing price or count shows as, and costs, 0.
int32_t truncated(const json::Value& v) { return v.kind == json::KindNumber ? v.asInt(0) : 0; }

void openMaterials(std::vector<std::string> filter) {
    // The filter sits in a shared_ptr so the drawing closure keeps it across frames, and the "All
    // materials" row can clear it.
    auto shown = std::make_shared<std::vector<std::string>>(std::move(filter));
    SheetOptions o;
    o.width = 640;
    openSheet("materials", [shown](ImDrawList* dl, Sheet& s) {
        sheetTitle(dl, s, text("materialsTitle"));
        sheetBody(dl, s, text("materialsLead"));
        for (const MaterialRow& row : materialRows(*shown, state.coins)) {
            const ui::IdScope item(row.id);  // its packs act on this material
            // While a purchase of any pack of this material awaits its answer, every pack button
            // of the row is off and its taps are ignored.
            const bool free = !held(packBuying, row.id);
            std::vector<Choice> buttons;
            for (const Pack& p : row.packs) buttons.push_back({p.label, 1, free && p.enabled});
            const ui::Colour col = materialColour(row.id);
            const int tapped = listRow(dl, s, row.name, row.subtitle, buttons,
                                       [col](ImDrawList* d, const ui::Rect& r) {
                                           d->AddCircleFilled(ImVec2((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2),
                                                              0.38f * r.w(), col, 24);
                                       });
            // listRow may return -1 for no tap; the range check keeps any other value from
            // indexing past the packs.
            if (free && tapped >= 0 && tapped < static_cast<int>(row.packs.size())) {
                const Pack& pack = row.packs[static_cast<size_t>(tapped)];
                // The ticket from buyMaterial is held under this material's key until the
                // materialUp answer comes, which onInventory gives when the material's count
                // rises.
                hold(packBuying[row.id], [&] { return buyMaterial(row.id, pack.n); },
                     pricedAt({pack.cost}, materialUp(row.id)));
            }
        }
        // The row shows only while a filter is set; clearing it lists the whole catalogue from the
        // next frame.
        if (!shown->empty() && choiceRow(dl, s, {{"All materials", 1, true}}) == 0) shown->clear();
    }, o);
}

}  // namespace

Pendings packBuying, pieceBuying;
Pending making;

void forgetHardware() {
    packBuying.clear();
    pieceBuying.clear();
    making = Pending{};
}

// holdsCitizen counts this, so an unanswered purchase keeps the citizen held.
bool hardwareHeld() { return !packBuying.empty() || !pieceBuying.empty() || making.on(); }

// The table is keyed by shop spot id, and workbench opens the materials panel filtered to that
// spot's list. A material may sit in two aisles, as metal does in "aisle" and "nails".
const std::map<std::string, std::vector<std::string>>& aisleMaterials() {
    static const std::map<std::string, std::vector<std::string>> table = {
        {"aisle", {"glass", "bulb", "metal"}}, {"cloth", {"cloth", "stuffing"}},
        {"lumber", {"wood"}}, {"nails", {"nails", "metal"}}, {"paint", {"paint"}}};
    return table;
}

// Rows keep the catalogue's order, not the filter's, and filter ids absent from the catalogue add
// nothing. For example, at price 4 with 30 coins the packs read "+10 · 40" (off), "+5 · 20" and
// "+1 · 4" (on).
std::vector<MaterialRow> materialRows(const std::vector<std::string>& filter, int64_t coins) {
    std::vector<MaterialRow> rows;
    for (const json::Value& e : decor::catalogue().get("materials").items()) {
        const std::string id = e.get("id").str();
        if (!filter.empty() && std::find(filter.begin(), filter.end(), id) == filter.end()) continue;
        const int64_t price = truncated(e.get("price"));
        const int32_t have = truncated(inventory().get("materials").get(id));
        MaterialRow row;
        row.id = id;
        row.name = e.get("name").str();
        row.subtitle = e.get("about").str() + " " + fill(text("each"), {{"price", std::to_string(price) + " coins"}}) +
                       "  " + fill(text("have"), {{"n", std::to_string(have)}});
        for (int32_t n : {10, 5, 1}) {
            // The int32 n is promoted to int64 here, so the cost is computed in 64 bits.
            const int64_t cost = n * price;
            row.packs.push_back(
                {n, "+" + std::to_string(n) + " \xC2\xB7 " + std::to_string(cost), cost, coins >= cost});
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

uint64_t buyMaterial(const std::string& id, int32_t n) {
    std::string m;
    json::addString(m, "t", "buyMaterial");
    json::addString(m, "item", id);
    json::addNumber(m, "n", n);
    // The returned ticket is what hold waits on.
    return townSend(json::wrapObject(m));
}

// The ticket is dropped, so a rod bought here is not held as pending.
void buyRod() { townSend(R"({"t":"fishBuyRod"})"); }

void ken() {
    world::Person* keeper = findByName("ken");
    if (keeper) faceMe(*keeper);
    // A missing or non-numeric rod price shows as 0 in the menu label.
    const int32_t rodPrice = truncated(data::doc("fishing").get("rod").get("price"));
    const std::string rodLabel = fill(dataAt("fishing").get("buyRod").str(), {{"price", std::to_string(rodPrice)}});
    std::vector<NpcMenuEntry> entries = {
        {"Buy materials", [] { openMaterials({}); }},
        {"The showroom", [] { openShowroom(); }},
        {rodLabel, [] { buyRod(); }},
        {"How do I make furniture?", [] { talkTo(findByName("ken"), texts("people.ken.how"), nullptr); }},
        {dataAt("fishing").get("howRod").str(),
         [] { talkTo(findByName("ken"), texts("people.ken.fishing"), nullptr); }}};
    const std::vector<std::string> greeting = texts("people.ken.counter");
    // No greeting line: an empty text rather than a missing one.
    npcMenu("ken", greeting.empty() ? std::string() : fill(greeting[0], {{"name", state.name}}), std::move(entries));
}

// Aisle spots are tried first, then the workbench, then the showroom. Any other spot gives -1, so
// the caller can handle it.
int workbench(const std::string& spot) {
    const auto& aisles = aisleMaterials();
    if (const auto it = aisles.find(spot); it != aisles.end()) {
        openMaterials(it->second);
        return 1;
    }
    if (spot == "workbench") {
        openMake();
        return 1;
    }
    if (spot == "showroom") {
        openShowroom();
        return 1;
    }
    return -1;
}

}  // namespace game::homes
