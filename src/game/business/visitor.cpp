// What a customer sees at a player-run shop: the visitor's sheet of a goods shop (about the
// shop, its crew and its goods with buy buttons) and the barber chair (a trial look with its
// hair, colour and beard pickers, what the changes cost, and paying for the cut). Both read the
// shop record afresh every frame and close when it goes; the server decides every sale and cut.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "data/catalogue.h"
#include "data/json_write.h"
#include "game/business/business.h"
#include "game/state.h"
#include "game/town/walk.h"
#include "game/wardrobe/pickers.h"
#include "game/wardrobe/shop.h"
#include "interface/fonts.h"
#include "interface/look_textures.h"
#include "interface/panels.h"
#include "interface/sheet_widgets.h"
#include "interface/widgets.h"
#include "interface/steady.h"

namespace game::business {

namespace {

constexpr const char* kDot = " \xC2\xB7 ";  // " · "

// Shared options for the visitor and chair sheets: a closable side sheet that does not dim the
// view, at the given width.
SheetOptions sideSheet(float width) {
    SheetOptions options;
    options.closable = true;
    options.side = true;
    options.dim = false;
    options.width = width;
    return options;
}

// Draws from the shop record each frame, so stock and open state follow the town's latest record.
// The sheet closes when the record is gone, for example after a place snapshot without a shop.
void drawVisitor(ImDrawList* dl, Sheet& s) {
    const json::Value& shop = currentShop();
    if (shop.kind == json::KindNull) {
        closeSheet();
        return;
    }
    sheetTitle(dl, s, shop.get("name").str());
    if (!shop.get("tagline").str().empty()) sheetBody(dl, s, shop.get("tagline").str());
    sheetNote(dl, s, visitorSubtitle(shop));
    if (!shop.get("welcome").str().empty()) sheetNote(dl, s, shop.get("welcome").str());
    if (const std::string crew = crewNote(shop); !crew.empty()) sheetNote(dl, s, crew);
    for (const VisitorRow& row : visitorRows(shop)) {
        const std::string id = row.id;
        const ui::IdScope item(id);
        // Buy is enabled when the row allows it (shop open and at least one in stock) and no
        // purchase of this good is waiting for its answer.
        const bool enabled = row.enabled && !held(goodBuying, id);
        const int tapped =
            listRow(dl, s, row.title, row.detail, {Choice{panelText("buy"), 3, enabled}},
                    [id](ImDrawList* d, const ui::Rect& r) { drawGood(d, id, r); });
        if (tapped == 0 && enabled) {
            std::string m;
            json::addString(m, "t", "shopBuy");
            json::addString(m, "good", id);
            // The purchase is held under the row's price and a "stock down" key for this shop and
            // good. stockSaid answers that key when a later record shows the good's count lower.
            hold(goodBuying[id], [&] { return townSend(json::wrapObject(m)); },
                 pricedAt({row.price}, stockMoved(shop.get("id").str(), id, false)));
        }
    }
}

// trial is the look being tried in the chair. key is the lookKey of the citizen's real look when
// trial was last reset from it.
struct ChairState {
    data::Look trial;
    std::string key;
};

void drawChair(ImDrawList* dl, Sheet& s, ChairState& st) {
    const json::Value& shop = currentShop();
    if (shop.kind == json::KindNull) {
        closeSheet();
        return;
    }
    // The server has applied a cut (or the look changed elsewhere): start again from it.
    if (const std::string now = data::lookKey(state.look); now != st.key) {
        st.trial = state.look;
        st.key = now;
    }
    const std::map<std::string, int64_t> prices = servicePrices(shop);
    // Cost compares the trial against the real look, so only changed parts are charged.
    const ChairCost cost = chairCost(shop, st.trial, state.look);

    sheetTitle(dl, s, shop.get("name").str());
    sheetBody(dl, s, panelText("chairLead"));

    // The preview box is 130 units wide but never wider than the sheet. The figure is drawn at
    // 104×176 units, twice the 52×88 source area, centred in the box. Pixelated drawing is
    // switched back off straight after the sprite.
    const float w = std::min(ui::u(130), s.right - s.left), h = ui::u(200);
    const ui::Rect box{s.left, s.y, s.left + w, s.y + h};
    ui::fill(dl, box, 0xffecf7e5, ui::u(16));
    const float fw = ui::u(104), fh = ui::u(176), fx = (box.x0 + box.x1 - fw) / 2;
    ui::pixelated(dl, true);
    ui::sprite(dl, figureTexture(st.trial), 0, 0, 52, 88,
               {fx, box.y0 + ui::u(10), fx + fw, box.y0 + ui::u(10) + fh}, ui::white);
    ui::pixelated(dl, false);
    s.y = box.y1 + ui::u(10);
    moneyTag(dl, s.left, s.y, state.coins, state.tb, 14, 0xff42393a);
    s.y += ui::u(30);

    // A service the shop doesn't price shows as 0.
    const auto price = [&](const char* id) {
        const auto found = prices.find(id);
        return std::to_string(found == prices.end() ? 0 : found->second);
    };
    sheetHeading(dl, s, panelText("chairHair") + kDot + price("cut"));
    swatchGrid(dl, s, data::hairStyles, st.trial, false);
    sheetHeading(dl, s, panelText("chairColour") + kDot + price("colour"));
    pickSwatch(dl, s, data::hairColours, st.trial.hairColour);
    sheetHeading(dl, s, panelText("chairFacial") + kDot + price("beard"));
    swatchGrid(dl, s, data::facial, st.trial, true);

    // Nothing changed shows a note instead of a price. Owners and staff are told they pay the
    // staff rate.
    if (cost.count == 0) sheetNote(dl, s, panelText("chairNothing"));
    else if (!cost.customer) sheetNote(dl, s, panelText("staffRate"));
    // Paying needs at least one change, enough coins for the total and no earlier cut payment
    // still waiting.
    const bool canPay =
        cost.count > 0 && state.coins >= cost.total && !held(cutPaying);
    const int pressed = choiceRow(
        dl, s, {Choice{fill(panelText("chairPay"), {{"coins", std::to_string(cost.total)}}), 0,
                       canPay},
                Choice{panelText("chairClose"), 1, true}});
    if (pressed == 0 && canPay) {
        // The payment is answered by kCutAnswer. onOwnLook in records.cpp gives that answer when
        // the real hair, hair colour or facial hair changes.
        hold(cutPaying, [&] { return townSend(cutMessage(st.trial)); },
             pricedAt({cost.total}, kCutAnswer));
    } else if (pressed == 1) {
        closeSheet();
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The visitor's sheet
// ---------------------------------------------------------------------------------------------

std::string visitorSubtitle(const json::Value& shop) {
    // Cut before they are filled in: the subtitle is made every frame the sheet shows.
    return fill(panelText("visitor"),
                {{"owner", std::string(ui::shown(shop.get("ownerName").str()))},
                 {"kind", lowered(std::string(ui::shown(shop.get("kindName").str())))}}) +
           kDot + panelText(shop.get("open").flag() ? "open" : "closed");
}

// Each member is shown as name with title in brackets, joined with commas. With no staff it
// returns an empty string and the caller skips the note.
std::string crewNote(const json::Value& shop) {
    const std::vector<json::Value>& staff = shop.get("staff").items();
    if (staff.empty()) return "";
    std::string names;
    for (const json::Value& e : staff) {
        if (!names.empty()) names += ", ";
        names += e.get("name").str() + " (" + e.get("title").str() + ")";
    }
    return fill(panelText("crew"), {{"names", names}});
}

// A count of 0 shows the "empty" text. A good can be bought only while the shop is open and the
// count is at least 1, so a negative count shows as "have" but stays disabled.
std::vector<VisitorRow> visitorRows(const json::Value& shop) {
    const bool open = shop.get("open").flag();
    std::vector<VisitorRow> rows;
    for (const json::Value& good : shop.get("goods").items()) {
        const int64_t n = whole(good.get("n"));
        VisitorRow row;
        row.id = good.get("id").str();
        row.price = whole(good.get("price"));
        row.title = good.get("name").str() + kDot + std::to_string(row.price) + " coins";
        row.detail = n != 0 ? fill(panelText("have"), {{"n", std::to_string(n)}})
                            : panelText("empty");
        row.enabled = open && n >= 1;
        rows.push_back(std::move(row));
    }
    return rows;
}

// The shop type picks the view: "wardrobe" opens the clothes store, "barber" opens the chair, and
// any other type opens the goods sheet.
void visitorPanel() {
    const std::string type = shopType();
    if (type == "wardrobe") {
        openShop(false, false, clothesStore());
        return;
    }
    if (type == "barber") {
        chair();
        return;
    }
    openSheet("shopVisitor", drawVisitor, sideSheet(600));
}

// ---------------------------------------------------------------------------------------------
// The barber chair
// ---------------------------------------------------------------------------------------------

double supplyShare() {
    // The document's percentage that staff and owners pay. true gives 1 and false 0, a finite
    // number is used as it is, and anything else falls back to 25.
    const json::Value& v = data().get("barber").get("supplyPct");
    if (v.kind == json::KindBool) return v.boolean ? 1 : 0;
    if (v.kind == json::KindNumber && std::isfinite(v.number)) return v.number;
    return 25;
}

// Service prices by id. When an id repeats, the later entry wins.
std::map<std::string, int64_t> servicePrices(const json::Value& shop) {
    std::map<std::string, int64_t> prices;
    for (const json::Value& e : shop.get("services").items())
        prices[e.get("id").str()] = whole(e.get("price"));
    return prices;
}

// Rounds half away from zero and never goes below 1. Examples: a price of 10 at 25 gives 2.5,
// shown as 3. A price of 2 gives 0.5, shown as 1. A free service still costs staff 1.
int64_t staffShare(int64_t price, double pct) {
    const double share = std::round(static_cast<double>(price) * pct / 100);
    return std::max<int64_t>(wholeNumber(share), 1);
}

// Owners and employees pay the staff share and anyone else pays full price. Each service in the
// document is checked by its field: "hair", "hairColour", and any other field compares facial
// hair. count is the number of changed services, and a service the shop doesn't price adds 0 for a
// customer.
ChairCost chairCost(const json::Value& shop, const data::Look& trial, const data::Look& mine) {
    ChairCost cost;
    const std::string& role = shop.get("role").str();
    cost.customer = role != "owner" && role != "employee";
    const std::map<std::string, int64_t> prices = servicePrices(shop);
    const double pct = supplyShare();
    for (const json::Value& service : data().get("barber").get("services").items()) {
        const std::string& field = service.get("field").str();
        const bool changed = field == "hair"         ? trial.hair != mine.hair
                             : field == "hairColour" ? trial.hairColour != mine.hairColour
                                                     : trial.facial != mine.facial;
        if (!changed) continue;
        ++cost.count;
        const auto found = prices.find(service.get("id").str());
        const int64_t price = found == prices.end() ? 0 : found->second;
        const int64_t add = cost.customer ? price : staffShare(price, pct);
        // Saturate: a server price near the limits never wraps the total around.
        cost.total = add > 0 && cost.total > INT64_MAX - add ? INT64_MAX
                     : add < 0 && cost.total < INT64_MIN - add ? INT64_MIN
                                                               : cost.total + add;
    }
    return cost;
}

// Sends the whole trial look. The server decides which parts changed and what to charge.
std::string cutMessage(const data::Look& trial) {
    std::string m;
    json::addString(m, "t", "barberCut");
    json::addString(m, "hair", trial.hair);
    json::addNumber(m, "hairColour", trial.hairColour);
    json::addString(m, "facial", trial.facial);
    return json::wrapObject(m);
}

// Starts the trial from the real look and stores its key, so drawChair only resets the trial when
// the real look changes afterwards.
void chair() {
    auto st = std::make_shared<ChairState>();
    st->trial = state.look;
    st->key = data::lookKey(state.look);
    openSheet("chair", [st](ImDrawList* dl, Sheet& s) { drawChair(dl, s, *st); }, sideSheet(640));
}

}  // namespace game::business
