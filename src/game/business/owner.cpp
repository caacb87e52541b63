// The shop owner's panel: the shop tab (open and close, sweeping, the till, decorating, giving
// the shop up), the stock tab by the shop's type (goods with restocking and prices, the clothes
// catalogue, the barber's services), the staff tab and the style tab (front, sign board,
// tagline, welcome and name). It shows the last "shop" record each frame and sends intents.
#include <algorithm>
#include <set>

#include "data/catalogue.h"
#include "data/json_write.h"
#include "game/business/business.h"
#include "game/homes/living.h"
#include "game/state.h"
#include "game/town/walk.h"
#include "game/wardrobe/shop.h"
#include "interface/fonts.h"
#include "interface/panels.h"
#include "interface/sheet_widgets.h"
#include "interface/widgets.h"
#include "interface/steady.h"

namespace game::business {

namespace {

// Draws each frame of the owner's side sheet from the current shop record and turns taps into JSON
// messages sent with townSend. Apart from those messages, only the sheet's OwnerState is changed.
// ownerPanel gives the draw lambda a fresh shared OwnerState, so typed prices, the chosen slot,
// the give-up question and the style drafts last until the sheet closes. drawOwner closes the
// sheet when no shop record exists, then routes by tab and by shop type to one tab function. The
// rule helpers hold the enable checks and lists those tabs use, and kDot joins the parts of a row.
const char* kDot = " \u00b7 ";

// Builds the message by plain concatenation with no escaping, so it is only given fixed message
// names such as shopSweep.
void sendSimple(const char* type) { townSend(std::string(R"({"t":")") + type + "\"}"); }

// Sends the wanted state rather than a toggle; shopTab passes the negation of the state it just
// displayed.
void sendOpen(bool open) {
    std::string m;
    json::addString(m, "t", "shopOpen");
    appendBool(m, "open", open);
    townSend(json::wrapObject(m));
}

// The price is read from the field's text only when Set price is pressed, and the member name
// (item, good or service) says which list the id belongs to.
void sendPrice(const char* member, const std::string& id, const ui::Field& field) {
    std::string m;
    json::addString(m, "t", "shopPrice");
    json::addString(m, member, id);
    json::addNumber(m, "price", static_cast<double>(parseAmount(field.text)));
    townSend(json::wrapObject(m));
}

// Returns townSend's result so that hold in goodsTab can keep it for the pending restock.
uint64_t sendStock(const std::string& good, int n) {
    std::string m;
    json::addString(m, "t", "shopStock");
    json::addString(m, "good", good);
    json::addNumber(m, "n", n);
    return townSend(json::wrapObject(m));
}

// Carries one catalogue piece id; used for both adding and removing.
void sendItem(const char* type, const std::string& item) {
    std::string m;
    json::addString(m, "t", type);
    json::addString(m, "item", item);
    townSend(json::wrapObject(m));
}

// The price field under a row: 120 x 40 units at the content's left edge.
void priceBox(ImDrawList* dl, Sheet& s, ui::Field& field) {
    ui::field(dl, ui::rect(s.left, s.y, ui::u(120), ui::u(40)), field,
              panelText("price").c_str(), 1);
    // Moves down 48 units: the 40-unit field plus an 8-unit gap before the next row.
    s.y += ui::u(48);
}

// Looks up a panel text template and fills its named placeholders from the given map.
std::string filled(const std::string& key, const TextMap& values) {
    return fill(panelText(key), values);
}

void shopTab(ImDrawList* dl, Sheet& s, OwnerState& st, const json::Value& shop,
             const std::string& type) {
    const bool open = shop.get("open").flag();
    // listRow returns the index of the pressed choice, so 0 is the single open or close button.
    if (listRow(dl, s, panelText(open ? "open" : "closed"), "",
                {Choice{panelText(open ? "closeUp" : "openUp"), open ? 1 : 0, true}}) == 0)
        sendOpen(!open);
    const int tidy = shop.get("tidy").asInt();
    // The same percentage is shown as text and as the bar; tidyBar clamps it to 0..100 for
    // drawing.
    if (listRow(dl, s, panelText("tidy") + " " + std::to_string(tidy) + "%", "",
                {Choice{panelText("sweep"), 1, true}}, tidyBar(tidy)) == 0)
        sendSimple("shopSweep");
    const std::string till = thousands(whole(shop.get("till"))) + " coins" + kDot +
                             thousands(whole(shop.get("tillTb"))) + " TamberBucks";
    // The button is shown disabled when both tills are empty, and canCollect is checked again so
    // such a press never sends.
    if (listRow(dl, s, panelText("till"), till,
                {Choice{panelText("collect"), 0, canCollect(shop)}}) == 0 &&
        canCollect(shop))
        sendSimple("shopCollect");
    // The help note is chosen by shop type; every type other than wardrobe and barber gets the
    // plain owner note.
    sheetNote(dl, s, panelText(type == "wardrobe" ? "howOwnerWardrobe"
                               : type == "barber" ? "howOwnerBarber"
                                                  : "howOwner"));
    const json::Value& decor = text("decor");
    sheetNote(dl, s, decor.get("decorateHint").str());
    std::vector<Choice> choices = {Choice{decor.get("decorate").str(), 1, true}};
    // Sit is appended only at a barber, so index 1 can be pressed only there.
    if (type == "barber") choices.push_back(Choice{panelText("sit"), 1, true});
    const int pressed = choiceRow(dl, s, choices);
    if (pressed == 0) {
        // The sheet closes before the decorating hint starts.
        closeSheet();
        homes::editHint(1);
        return;
    }
    if (pressed == 1) {
        chair();
        return;
    }
    // Giving up takes two presses: the first sets giveUpAsk, and later frames show the question
    // instead of the button. The flag lives in OwnerState, so it survives tab switches.
    if (!st.giveUpAsk) {
        if (choiceRow(dl, s, {Choice{panelText("giveUp"), 1, true}}) == 0) st.giveUpAsk = true;
        return;
    }
    const int sure = questionRow(dl, s, filled("giveUpSure", {{"name", shop.get("name").str()}}),
                                 {Choice{panelText("giveUp"), 0, true}, Choice{"Keep it", 1}});
    // Only an explicit confirmation sends shopGiveUp. Keep it returns to the single button, and no
    // press leaves the question showing.
    if (sure == 0) {
        townSend(R"({"t":"shopGiveUp","sure":true})");
        closeSheet();
    } else if (sure == 1) {
        st.giveUpAsk = false;
    }
}

void catalogueTab(ImDrawList* dl, Sheet& s, OwnerState& st, const json::Value& shop) {
    const json::Value& catalogue = shop.get("catalogue");
    const int64_t limit = catalogueLimit(shop);
    // The count includes entries whose piece is unknown to the catalogue data, so they still use
    // up the limit. With a limit of 24 and 24 entries, every Add button is disabled.
    const int64_t count = static_cast<int64_t>(catalogue.items().size());
    sheetNote(dl, s, filled("piecesCount", {{"n", std::to_string(count)},
                                            {"max", std::to_string(limit)}}));
    if (count == 0) sheetNote(dl, s, panelText("catalogueEmpty"));
    for (const json::Value& entry : catalogue.items()) {
        const std::string& id = entry.get("id").str();
        const data::Item* piece = data::item(id);
        if (!piece) continue;  // counted above, not drawn
        // Scoping by the piece id keeps each row's buttons and price field distinct.
        const ui::IdScope item(id);  // its buttons and price act on this piece
        // The item: prefix keeps catalogue keys apart from good: and svc: keys in the same map.
        // The field is created once from the record's price and then keeps whatever the owner
        // types.
        ui::Field& field = priceField(st.prices, "item:" + id, whole(entry.get("price")));
        const std::string detail =
            filled("baseLine", {{"base", wholeText(entry.get("base"))}}) + kDot +
            filled("wholesaleLine", {{"cost", wholeText(entry.get("cost"))}}) + kDot +
            filled("rangeLine", {{"min", wholeText(entry.get("min"))},
                                 {"max", wholeText(entry.get("max"))}});
        // Choice 0 removes the piece and choice 1 sends the typed price. The row picture shows the
        // piece on the player's own look.
        const int pressed = listRow(
            dl, s, piece->name + kDot + wholeText(entry.get("price")), detail,
            {Choice{panelText("remove"), 1, true}, Choice{"Set price", 1, true}},
            [id](ImDrawList* d, const ui::Rect& r) { drawTryOn(d, id, r); });
        // The price box is drawn under its row before the press is acted on, so the layout is the
        // same on every frame.
        priceBox(dl, s, field);
        if (pressed == 0) sendItem("catalogueRemove", id);
        if (pressed == 1) sendPrice("item", id, field);
    }
    sheetHeading(dl, s, panelText("addPieces"));
    // Slot keys pair with data::slotNames by index. Where slotNames is shorter, the raw key is
    // used as the label.
    static const char* kSlots[] = {"top", "bottom", "shoes", "hat", "glasses", "extra", "bag"};
    std::vector<std::string> labels;
    int selected = -1;
    for (size_t i = 0; i < std::size(kSlots); ++i) {
        labels.push_back(i < data::slotNames.size() ? data::slotNames[i] : kSlots[i]);
        // If st.slot matches no key, selected stays -1 and no chip is highlighted.
        if (st.slot == kSlots[i]) selected = static_cast<int>(i);
    }
    // The range check keeps a stray chip index from reading past kSlots.
    if (const int tapped = chips(dl, s, labels, selected);
        tapped >= 0 && tapped < static_cast<int>(std::size(kSlots)))
        st.slot = kSlots[tapped];
    textField(dl, s, "", st.search, panelText("searchPieces"));
    // The search text is lowered here because piecesOffered compares it against lowered piece
    // names, making the match case-insensitive.
    const std::vector<const data::Item*> offered =
        piecesOffered(shop, st.slot, lowered(st.search.text));
    for (const data::Item* piece : offered) {
        const std::string id = piece->id;
        const ui::IdScope item(id);
        // The Add button is enabled only below the limit, and the limit is checked again before
        // sending.
        if (listRow(dl, s, piece->name,
                    filled("baseLine", {{"base", std::to_string(piece->coins)}}),
                    {Choice{panelText("add"), 0, count < limit}},
                    [id](ImDrawList* d, const ui::Rect& r) { drawTryOn(d, id, r); }) == 0 &&
            count < limit)
            sendItem("catalogueAdd", id);
    }
    if (offered.empty()) sheetNote(dl, s, panelText("noMatches"));
}

void goodsTab(ImDrawList* dl, Sheet& s, OwnerState& st, const json::Value& shop) {
    for (const json::Value& good : shop.get("goods").items()) {
        const std::string id = good.get("id").str();
        const ui::IdScope item(id);
        ui::Field& field = priceField(st.prices, "good:" + id, whole(good.get("price")));
        // Restocking is offered while stock is below the maximum and no restock request for this
        // good is still held in restocking.
        const bool restock = canRestock(good) && !held(restocking, id);
        const int pressed = listRow(
            dl, s, good.get("name").str() + kDot + wholeText(good.get("price")),
            filled("have", {{"n", wholeText(good.get("n"))}}) + kDot +
                filled("cost", {{"cost", wholeText(good.get("cost"))}}),
            {Choice{filled("restock", {{"n", "10"}}), 1, restock},
             Choice{filled("restock", {{"n", "5"}}), 1, restock}, Choice{"Set price", 1, true}},
            [id](ImDrawList* d, const ui::Rect& r) { drawGood(d, id, r); });
        priceBox(dl, s, field);
        // Choice 0 orders 10 and choice 1 orders 5. hold keeps the request under restocking[id],
        // which disables both buttons until the stockMoved answer for this shop and good is seen.
        if ((pressed == 0 || pressed == 1) && restock)
            hold(restocking[id], [&] { return sendStock(id, pressed == 0 ? 10 : 5); },
                 answeredBy(stockMoved(shop.get("id").str(), id, true)));
        if (pressed == 2) sendPrice("good", id, field);
    }
}

void servicesTab(ImDrawList* dl, Sheet& s, OwnerState& st, const json::Value& shop) {
    // Services have only a price to set; there is no stock to restock.
    for (const json::Value& service : shop.get("services").items()) {
        const std::string id = service.get("id").str();
        const ui::IdScope item(id);
        ui::Field& field = priceField(st.prices, "svc:" + id, whole(service.get("price")));
        const int pressed = listRow(
            dl, s, service.get("name").str() + kDot + wholeText(service.get("price")),
            filled("rangeLine", {{"min", wholeText(service.get("min"))},
                                 {"max", wholeText(service.get("max"))}}),
            {Choice{"Set price", 1, true}});
        priceBox(dl, s, field);
        if (pressed == 0) sendPrice("service", id, field);
    }
    // Shows the supply percentage from supplyPct as one note under the whole list.
    sheetNote(dl, s, filled("suppliesLine", {{"pct", std::to_string(supplyPct())}}));
}

void styleTab(ImDrawList* dl, Sheet& s, OwnerState& st, const json::Value& shop) {
    // Drafts are loaded only when the shop id differs from loadedId. After that, the owner's edits
    // persist across frames and later record updates do not overwrite them.
    if (const std::string& id = shop.get("id").str(); id != st.loadedId) {
        st.loadedId = id;
        st.board = shop.get("boardId").str();
        st.tagline.text = shop.get("tagline").str();
        st.welcome.text = shop.get("welcome").str();
        st.rename.text = shop.get("name").str();
    }
    sheetHeading(dl, s, panelText("front"));
    sheetNote(dl, s, panelText("frontHint"));
    const json::Value& fronts = data().get("fronts");
    const json::Value& front = shop.get("front");
    sheetNote(dl, s, panelText("frontWall"));
    // A missing wall or awning is treated as own. frontPicker sends on tap, while the board,
    // tagline and welcome wait for Save.
    frontPicker(dl, s, "wall", fronts.get("walls"), front.get("wall").str("own"));
    sheetNote(dl, s, panelText("frontAwning"));
    frontPicker(dl, s, "awning", fronts.get("awnings"), front.get("awning").str("own"));

    sheetNote(dl, s, panelText("board"));
    const json::Value& boards = data().get("boards");
    std::vector<std::string> labels = {panelText("boardDefault")};
    for (const json::Value& b : boards.items()) labels.push_back(b.get("name").str());
    // Chip 0 is the default board, so board i is chip i+1. If st.board names a board not in the
    // list, frontSelected gives -1, chosen becomes 0, and -1 is passed so no chip lights.
    const int chosen = st.board.empty() ? 0 : (frontSelected(boards, st.board) + 1);
    const int tapped = chips(dl, s, labels, chosen == 0 && !st.board.empty() ? -1 : chosen);
    // Tapping chip 0 clears the board; any later chip picks boards[tapped-1]; a negative result
    // leaves the draft unchanged.
    if (tapped == 0) st.board.clear();
    else if (tapped > 0) st.board = boards.at(tapped - 1).get("id").str();

    textField(dl, s, panelText("tagline"), st.tagline, panelText("taglineHint"));
    textField(dl, s, panelText("welcome"), st.welcome, panelText("welcomeHint"), 3);
    // Save sends the board, tagline and welcome together as one shopStyle message.
    if (choiceRow(dl, s, {Choice{panelText("save"), 0, true}}) == 0) {
        std::string m;
        json::addString(m, "t", "shopStyle");
        json::addString(m, "board", st.board);
        json::addString(m, "tagline", st.tagline.text);
        json::addString(m, "welcome", st.welcome.text);
        townSend(json::wrapObject(m));
    }
    textField(dl, s, panelText("rename"), st.rename, "");
    sheetNote(dl, s, panelText("renameNote"));
    // The rename button is enabled only when canRename allows it, and canRename is checked again
    // before sending.
    const bool rename = canRename(shop, st.rename.text);
    if (choiceRow(dl, s, {Choice{panelText("renameButton"), 1, rename}}) == 0 && rename) {
        std::string m;
        json::addString(m, "t", "shopRename");
        json::addString(m, "name", st.rename.text);
        townSend(json::wrapObject(m));
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Rules
// ---------------------------------------------------------------------------------------------

std::string shopKind(const json::Value& shop) { return shop.get("type").str("goods"); }

// Collection is allowed when either the coin till or the TamberBucks till is non-zero.
bool canCollect(const json::Value& shop) {
    return whole(shop.get("till")) != 0 || whole(shop.get("tillTb")) != 0;
}

// Restocking is allowed only while the held count is strictly below maxStock(); at exactly the
// maximum it is refused.
bool canRestock(const json::Value& good) { return maxStock() > whole(good.get("n")); }

bool canRename(const json::Value& shop, const std::string& typed) {
    // The rename cooldown must have run out (renameIn at most 0), and the typed name must differ
    // from the current one, compared case-sensitively.
    return whole(shop.get("renameIn"), 0, true) <= 0 && typed != shop.get("name").str();
}

int64_t catalogueLimit(const json::Value& shop) {
    const json::Value& own = shop.get("catalogueMax");
    // The shop's own catalogueMax is used only when it is a number; otherwise the wardrobe-wide
    // value from the game data is used.
    if (own.kind == json::KindNumber) return whole(own, 24);
    return whole(data().get("wardrobe").get("catalogueMax"), 24);
}

std::vector<const data::Item*> piecesOffered(const json::Value& shop, const std::string& slot,
                                             const std::string& query) {
    std::set<std::string> listed;
    for (const json::Value& entry : shop.get("catalogue").items())
        listed.insert(entry.get("id").str());
    std::vector<const data::Item*> out;
    for (const data::Item& piece : data::items) {
        // Pieces are skipped if they belong to another slot, are unpriced, have no positive coin
        // price, carry any TamberBucks price, have a non-empty only restriction, or are already
        // listed.
        if (piece.slot != slot || !piece.priced || piece.coins <= 0 || piece.tb != 0 ||
            !piece.only.empty() || listed.count(piece.id))
            continue;
        if (!query.empty() && lowered(piece.name).find(query) == std::string::npos) continue;
        // The check comes before the push, so at most 12 pieces are returned, taken in data::items
        // order.
        if (out.size() == 12) break;
        out.push_back(&piece);
    }
    return out;
}

int frontSelected(const json::Value& list, const std::string& current) {
    int selected = -1;
    const std::vector<json::Value>& entries = list.items();
    // The loop does not stop at a match, so the last matching id wins. Entries whose id is not a
    // string are ignored, and -1 means none matched.
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].get("id").kind == json::KindString && entries[i].get("id").text == current)
            selected = static_cast<int>(i);
    return selected;
}

std::string frontMessage(const std::string& key, const json::Value& list,
                         const std::string& current, int tapped) {
    // No message is built for a negative or out-of-range tap, or for re-tapping the option already
    // selected. For example, tapping the current wall sends nothing.
    if (tapped < 0 || tapped >= static_cast<int>(list.items().size()) ||
        tapped == frontSelected(list, current))
        return "";
    std::string m;
    json::addString(m, "t", "shopFront");
    json::addString(m, key.c_str(), list.at(tapped).get("id").str());
    return json::wrapObject(m);
}

void frontPicker(ImDrawList* dl, Sheet& s, const std::string& key, const json::Value& list,
                 const std::string& current) {
    std::vector<std::string> labels;
    for (const json::Value& entry : list.items()) labels.push_back(entry.get("name").str());
    // The chip matching the shop's current front is highlighted.
    const int tapped = chips(dl, s, labels, frontSelected(list, current));
    if (const std::string m = frontMessage(key, list, current, tapped); !m.empty()) townSend(m);
}

// ---------------------------------------------------------------------------------------------
// The panel
// ---------------------------------------------------------------------------------------------

void drawOwner(ImDrawList* dl, Sheet& s, OwnerState& st) {
    const json::Value& shop = currentShop();  // read in place: records change only between frames
    if (shop.kind == json::KindNull) {
        closeSheet();
        return;
    }
    // A record without a type is treated as goods.
    const std::string type = shopKind(shop);
    sheetTitle(dl, s, shop.get("name").str());
    sheetNote(dl, s, std::string(ui::shown(shop.get("kindName").str())) + kDot +
                         filled("sold", {{"n", wholeText(shop.get("sold"))}}));
    const char* stockLabel = type == "wardrobe" ? "pieces"
                             : type == "barber" ? "services"
                                                : "stock";
    // Tab 0 and any value outside 1..3 fall through to the shop tab.
    st.tab = pillTabs(dl, s, {panelText("shop"), panelText(stockLabel), panelText("team"),
                              panelText("style")},
                      st.tab);
    if (st.tab == 1) {
        if (type == "wardrobe") catalogueTab(dl, s, st, shop);
        else if (type == "barber") servicesTab(dl, s, st, shop);
        else goodsTab(dl, s, st, shop);
    } else if (st.tab == 2) {
        // The staff tab draws from st.team.
        teamPanel(dl, s, shop, st.team);
    } else if (st.tab == 3) {
        styleTab(dl, s, st, shop);
    } else {
        shopTab(dl, s, st, shop, type);
    }
}

void ownerPanel() {
    // Each opening starts with fresh state. The lambda holds the shared pointer, so the state
    // lives as long as the sheet keeps the lambda.
    auto st = std::make_shared<OwnerState>();
    SheetOptions options;
    options.closable = true;
    options.side = true;
    options.dim = false;
    options.width = 640;
    openSheet("shopOwner", [st](ImDrawList* dl, Sheet& s) { drawOwner(dl, s, *st); },
              std::move(options));
}

}  // namespace game::business
