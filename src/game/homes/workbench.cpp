// The workbench's answer: the server's "crafted" toasts the piece that was made or bought.
#include "game/core/helpers.h"
#include "game/core/toasts.h"
#include "game/homes/living.h"

namespace game::homes {

void onCrafted(const json::Value& m) {
    const json::Value* entry = decor::findFurniture(m.get("item").str());
    if (!entry) return;
    std::string name = entry->get("name").str();
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const bool bought = m.get("bought").flag(false);
    toast(fill(text(bought ? "boughtPiece" : "made"), {{"item", name}}), 0, 4200);
}

}  // namespace game::homes
