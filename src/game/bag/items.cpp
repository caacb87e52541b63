// Item names and icons: every item id as the words and the picture the player sees. Nothing is
// cached; each call reads the documents and sheets as they are now.
#include <algorithm>

#include "data/registry.h"
#include "game/bag/bag.h"
#include "game/business/goods.h"
#include "game/core/helpers.h"
#include "game/homes/decor.h"
#include "game/state.h"
#include "interface/sheet_widgets.h"
#include "world/loader.h"

namespace game::bag {

bool hasPrefix(std::string_view id, std::string_view prefix) {
    return id.size() >= prefix.size() && id.substr(0, prefix.size()) == prefix;
}

std::string dashedKey(std::string id) {
    if (const size_t colon = id.find(':'); colon != std::string::npos) id[colon] = '-';
    return id;
}

std::string itemName(const std::string& id) {
    if (hasPrefix(id, "good:")) {
        const std::string good = id.substr(5);
        if (const json::Value* g = business::findGood(good)) return g->get("name").str();
        return good;
    }
    if (hasPrefix(id, "fish:")) {
        const std::string fish = id.substr(5);
        for (const json::Value& f : data::doc("fishing").get("fish").items())
            if (f.get("id").kind == json::KindString && f.get("id").str() == fish)
                return f.get("name").str();
        return fish;
    }
    if (const json::Value* m = decor::findMaterial(id)) return m->get("name").str();
    const json::Value& named = dataAt(("bag.things." + id).c_str());
    return named.kind == json::KindString ? named.str() : id;
}

IconSource iconSource(const std::string& id) {
    const std::string dashed = dashedKey(id);
    const json::Value* icons = state.itemsSheet ? &state.itemsSheet->doc.get("icons") : nullptr;
    // An "items" icon under the id or its dashed key always wins over a good's picture.
    const bool inItems = icons && (icons->get(id).kind != json::KindNull ||
                                   icons->get(dashed).kind != json::KindNull);
    if (!inItems) {
        if (hasPrefix(id, "good:") && state.workSheet) {
            const json::Value& frame = state.workSheet->doc.get("pics").get("good-" + id.substr(5));
            if (frame.kind != json::KindNull) return {IconSource::Work, &frame};
        }
        if (!icons) return {};
    }
    const json::Value& own = icons->get(id);
    return {IconSource::Items, own.kind != json::KindNull ? &own : &icons->get(dashed)};
}

ui::Rect fitted(float fw, float fh, const ui::Rect& r) {
    const float w = r.x1 - r.x0, h = r.y1 - r.y0;
    if (!(fw > 0) || !(fh > 0)) return {r.x0, r.y0, r.x0, r.y0};  // nothing to draw
    const float s = std::min(h / fh, w / fw);
    const float cx = (r.x0 + r.x1) / 2, cy = (r.y0 + r.y1) / 2;
    return ui::rect(cx - fw * s / 2, cy - fh * s / 2, fw * s, fh * s);
}

void drawIcon(ImDrawList* dl, const std::string& id, const ui::Rect& r) {
    const IconSource src = iconSource(id);
    if (src.kind == IconSource::None) return;
    const float fw = float(src.frame->at(2).num(0)), fh = float(src.frame->at(3).num(0));
    // A frame of no width or height has nothing to show (and would stretch one texel).
    if (!(fw > 0) || !(fh > 0)) return;
    if (src.kind == IconSource::Items)
        drawFrame(dl, state.itemsSheet, *src.frame, r, 0xffffffff);
    else
        drawFrame(dl, state.workSheet, *src.frame, fitted(fw, fh, r), 0xffffffff);
}

}  // namespace game::bag
