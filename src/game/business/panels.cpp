// The doors into the business panels: which shop panel a citizen gets at a counter, the clothes
// shop's record, the chamber of commerce's clerk, its waiting sheet and the business request
// form; and the small drawings the panels share (a good's picture, a piece tried on, the
// tidiness bar, a price field). The visitor's sheet and the barber chair are in visitor.cpp.
#include <algorithm>

#include "data/catalogue.h"
#include "data/json_write.h"
#include "game/business/business.h"
#include "game/core/toasts.h"
#include "game/state.h"
#include "game/talk/talk.h"
#include "game/town/walk.h"
#include "game/wardrobe/shop.h"
#include "interface/input.h"
#include "interface/look_textures.h"
#include "interface/panels.h"
#include "interface/sheet_widgets.h"
#include "interface/widgets.h"
#include "interface/steady.h"
#include "world/loader.h"

namespace game::business {

namespace {

// Routes a counter visit to the owner, staff or visitor panel by comparing the shop record with
// the player, and runs the chamber of commerce flow. Talking to the clerk sends a business message
// and opens a spinner sheet for 400 units of state.now; after that, either the request form opens
// or a toast shows the status. The request form keeps its choices in a shared RequestState held by
// its draw lambda, and it closes itself once the business status reads request. The drawings at
// the end serve as row pictures and fields in the owner tabs.
SheetOptions sideSheet(float width) {
    SheetOptions options;
    options.closable = true;
    options.side = true;
    options.dim = false;
    options.width = width;
    return options;
}

struct RequestState {
    // Holds the chosen kind's id; requestForm presets it to the first kind in the data.
    std::string kind;
    ui::Field name{"", false, 0, 32};
    ui::Field plan{"", false, 3, 600};
    bool agree = false;
};

void drawRequest(ImDrawList* dl, Sheet& s, RequestState& st) {
    // The form closes as soon as myBusiness reports the status request.
    if (myBusiness().get("status").str() == "request") {
        closeSheet();
        return;
    }
    const json::Value& T = text("request");
    // The clerk's row is drawn only when the whitaker NPC exists in the data.
    if (const auto npc = data::npcs.find("whitaker"); npc != data::npcs.end())
        personRow(dl, s, npc->second.look, T.get("title").str(), npc->second.title);
    sheetBody(dl, s, T.get("lead").str());
    sheetHeading(dl, s, T.get("kind").str());
    for (const json::Value& kind : data().get("kinds").items()) {
        const std::string type = kindType(kind);
        std::string detail;
        // Goods kinds list their goods lowercased and joined with commas, so Bread and Jam become
        // "bread, jam". Other kinds use the text keyed by their type.
        if (type == "goods") {
            std::string goods;
            for (const json::Value& good : kind.get("goods").items())
                goods += (goods.empty() ? "" : ", ") + lowered(good.get("name").str());
            detail = fill(T.get("goods").str(), {{"goods", goods}});
        } else {
            detail = T.get(type).str();
        }
        const std::string& id = kind.get("id").str();
        const ui::IdScope item(id);
        // A result of -2 is taken as a tap on the row itself, which selects this kind. The last
        // argument highlights the kind currently chosen.
        if (listRow(dl, s, kind.get("name").str(), detail, {}, {}, true, id == st.kind) == -2)
            st.kind = id;
    }
    textField(dl, s, T.get("name").str(), st.name, "Peach & Petal");
    textField(dl, s, T.get("plan").str(), st.plan, "", 4);
    checkLine(dl, s, &st.agree, T.get("agree").str());
    // Every field is sent as it stands, and a business message follows the request.
    if (choiceRow(dl, s, {Choice{T.get("send").str(), 0, true}}) == 0) {
        std::string m;
        json::addString(m, "t", "businessRequest");
        json::addString(m, "kind", st.kind);
        json::addString(m, "name", st.name.text);
        json::addString(m, "plan", st.plan.text);
        appendBool(m, "agree", st.agree);
        townSend(json::wrapObject(m));
        townSend(R"({"t":"business"})");
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Shop panels
// ---------------------------------------------------------------------------------------------

std::string panelFor(const json::Value& shop, int32_t myId) {
    // An empty result for a missing record makes openPanel open nothing. Ownership is checked
    // before the employee role.
    if (shop.kind == json::KindNull) return "";
    if (whole(shop.get("owner")) == myId) return "owner";
    if (shop.get("role").str() == "employee") return "staff";
    return "visitor";
}

void openPanel() {
    const std::string which = panelFor(currentShop(), state.myId);
    if (which == "owner") ownerPanel();
    else if (which == "staff") staffPanel();
    else if (which == "visitor") visitorPanel();
}

// The name, owner, tagline and welcome are copied once. The prices function reads currentShop
// again on each call, so prices follow later record changes.
std::shared_ptr<ClothesStore> clothesStore() {
    const json::Value& shop = currentShop();
    auto store = std::make_shared<ClothesStore>();
    store->name = shop.get("name").str();
    store->owner = shop.get("ownerName").str();
    store->tagline = shop.get("tagline").str();
    store->welcome = shop.get("welcome").str();
    store->prices = [] {
        std::map<std::string, int> prices;
        for (const json::Value& entry : currentShop().get("catalogue").items())
            prices[entry.get("id").str()] = entry.get("price").asInt();
        return prices;
    };
    return store;
}

// ---------------------------------------------------------------------------------------------
// The chamber of commerce
// ---------------------------------------------------------------------------------------------

void chamber() {
    // The waiting sheet opens only after the talk ends, with its deadline fixed at 400 units past
    // the current time.
    talkTo(findByName("whitaker"), texts("business.whitaker"), [] {
        townSend(R"({"t":"business"})");
        auto deadline = std::make_shared<double>(state.now + 400);
        SheetOptions options;
        // The wait sheet cannot be closed by the player; chamberWait closes it when the deadline
        // passes.
        options.closable = false;
        options.side = false;
        options.dim = false;
        options.width = 320;
        openSheet("chamberWait",
                  [deadline](ImDrawList* dl, Sheet& s) { chamberWait(dl, s, deadline); },
                  std::move(options));
    });
}

std::string chamberDecision() {
    const json::Value& b = myBusiness();
    const std::string status = b.get("status").str();
    // Both an approved and a refused status lead back to the request form.
    if (status == "approved" || status == "refused") return "request";
    const json::Value& entry = text("status").get(status);
    // A known status gets its text filled with statusWords. A missing business or a status with no
    // text shows the voucher message instead.
    if (b.kind != json::KindNull && entry.kind == json::KindString)
        return fill(entry.text, statusWords());
    return game::text("business.needVoucher");
}

void chamberWait(ImDrawList* dl, Sheet& s, const std::shared_ptr<double>& deadline) {
    if (state.now < *deadline) {
        // Until the deadline the sheet draws only a spinner, and the UI is woken each frame so
        // waiting continues without input.
        ui::spinner(dl, {(s.panel.x0 + s.panel.x1) / 2, s.y + ui::u(30)}, ui::u(14), 0xff66b517);
        s.y += ui::u(60);
        ui::wake();
        return;
    }
    state.panelClose = nullptr;  // dropped without running
    closeSheet();
    // The decision is read only after the sheet closes, from the business record as it stands at
    // that moment.
    const std::string decision = chamberDecision();
    if (decision == "request") requestForm();
    else toast(decision, 0, 5000);
}

void requestForm() {
    auto st = std::make_shared<RequestState>();
    // The form starts with the first kind in the game data selected.
    st->kind = data().get("kinds").at(0).get("id").str();
    openSheet("request", [st](ImDrawList* dl, Sheet& s) { drawRequest(dl, s, *st); },
              sideSheet(600));
}

// ---------------------------------------------------------------------------------------------
// Shared drawings
// ---------------------------------------------------------------------------------------------

ui::Rect goodRect(float w, float h, const ui::Rect& r) {
    // Non-positive or NaN sizes give an empty rect, which drawGood then skips.
    if (!(w > 0) || !(h > 0) || !(r.w() > 0) || !(r.h() > 0)) return {};
    // The scale fits both sides and is also capped at a sixteenth of the rect's width. A 32x16
    // picture in a 100x100 rect scales by min(3.125, 6.25, 6.25) and becomes 100x50. An 8x8
    // picture scales by 6.25 and becomes 50x50, centred.
    const float scale = std::min({r.w() / w, r.h() / h, r.w() / 16});
    const float cx = (r.x0 + r.x1) / 2, cy = (r.y0 + r.y1) / 2;
    return {cx - w * scale / 2, cy - h * scale / 2, cx + w * scale / 2, cy + h * scale / 2};
}

void drawGood(ImDrawList* dl, const std::string& id, const ui::Rect& r) {
    if (!state.workSheet) return;
    // The good's frame comes from the work sheet's pics under good-<id>; elements 2 and 3 are
    // taken as its width and height.
    const json::Value& frame = state.workSheet->doc.get("pics").get("good-" + id);
    if (frame.kind != json::KindArray) return;
    const ui::Rect at = goodRect(static_cast<float>(frame.at(2).num()),
                                 static_cast<float>(frame.at(3).num()), r);
    if (at.w() > 0) drawFrame(dl, state.workSheet, frame, at, ui::white);
}

void drawTryOn(ImDrawList* dl, const std::string& item, const ui::Rect& r) {
    const data::Item* piece = data::item(item);
    if (!piece || !(r.h() > 0)) return;
    // The player's look is copied, so the piece is tried on without changing the real outfit.
    data::Look look = state.look;
    const int slot = data::slotIndex(piece->slot);
    if (slot < 0) return;  // a piece that fits no slot is not tried on
    look.outfit[static_cast<size_t>(slot)] = piece->id;
    // The figure keeps the 52:88 sprite proportions at the rect's full height; an 88-unit row
    // gives a 52-unit-wide figure centred in the rect.
    const float h = r.h(), w = h * 52 / 88, x = (r.x0 + r.x1 - w) / 2;
    // Pixelated drawing is switched on only for this sprite and then turned back off.
    ui::pixelated(dl, true);
    ui::sprite(dl, figureTexture(look), 0, 0, 52, 88, {x, r.y0, x + w, r.y1}, ui::white);
    ui::pixelated(dl, false);
}

std::function<void(ImDrawList*, const ui::Rect&)> tidyBar(int percent) {
    return [percent](ImDrawList* dl, const ui::Rect& r) {
        const float cy = (r.y0 + r.y1) / 2, half = ui::u(5);
        ui::fill(dl, {r.x0, cy - half, r.x1, cy + half}, 0xffd4e7ef, half);
        // The fill is clamped to 0..100, so 150 fills the whole track. Below 40 the fill uses a
        // different colour, so 35 fills 35% in that colour.
        const float p = static_cast<float>(std::clamp(percent, 0, 100));
        ui::fill(dl, {r.x0, cy - half, r.x0 + r.w() * p / 100, cy + half},
                 percent < 40 ? 0xff1f26a3 : 0xff66b517, half);
    };
}

ui::Field& priceField(std::map<std::string, ui::Field>& fields, const std::string& id,
                      int64_t price) {
    // An existing field is returned unchanged, so what the owner types survives later price
    // changes. Only the first call for an id seeds the field from the given price.
    const auto found = fields.find(id);
    if (found != fields.end()) return found->second;
    return fields.emplace(id, ui::Field{std::to_string(price), false, 0, 6}).first->second;
}

}  // namespace game::business
