// The business records the server replaces whole ("business", "shop", "lots" and the place
// snapshot), the "business." wording and the small look-ups the panels, the tabs and the lots
// share: lot names, status words, permissions and the document's limits.
#include <algorithm>
#include <cmath>
#include <limits>

#include "data/json_write.h"
#include "data/registry.h"
#include "game/business/business.h"
#include "game/core/toasts.h"
#include "game/state.h"
#include "game/wardrobe/shop.h"
#include "world/map.h"
#include "game/business/plug.h"

namespace game::business {

namespace {

json::Value gBusiness, gJob, gOffers, gShop, gLots;

// What the town last said of each shop's stock, by shop id, kept when the citizen leaves the
// shop: a sale or restock answered while the citizen is elsewhere is judged against the stock the
// town gave before it, not against the record on screen (none outside the shop). The shops seen
// longest ago are forgotten first.
using Stock = std::map<std::string, int64_t>;
struct StockSaid {
    Stock stock;
    uint64_t seen = 0;  // when the town last spoke of the shop, in records received
};
std::map<std::string, StockSaid> gStockSaid;
uint64_t gRecordsSeen = 0;
constexpr size_t kShopsRemembered = 32;

}  // namespace

json::Value& myBusiness() { return gBusiness; }
json::Value& myJob() { return gJob; }
json::Value& jobOffers() { return gOffers; }
json::Value& currentShop() { return gShop; }
json::Value& shopLots() { return gLots; }

Pendings goodBuying, restocking;
Pending cutPaying;

std::string stockMoved(const std::string& shop, const std::string& good, bool up) {
    // The shop's id with its length first, so no pair of ids reads as another.
    return (up ? "stock up:" : "stock down:") + std::to_string(shop.size()) + ":" + shop + ":" +
           good;
}

void onOwnLook(const data::Look& before) {
    const data::Look& now = state.look;
    if (now.hair != before.hair || now.hairColour != before.hairColour ||
        now.facial != before.facial)
        answer(kCutAnswer);
}

const json::Value& text(const std::string& key) { return dataAt(("business." + key).c_str()); }
const json::Value& panelData(const std::string& key) {
    return dataAt(("business.panel." + key).c_str());
}
std::string panelText(const std::string& key) { return panelData(key).str(); }

int64_t whole(const json::Value& v, int64_t fallback, bool bools) {
    if (v.kind == json::KindBool) return bools ? (v.boolean ? 1 : 0) : fallback;
    if (v.kind != json::KindNumber || std::isnan(v.number)) return fallback;
    return wholeNumber(v.number);
}

std::string wholeText(const json::Value& v) { return std::to_string(whole(v)); }

// ---------------------------------------------------------------------------------------------
// Handlers
// ---------------------------------------------------------------------------------------------

void onBusiness(const json::Value& m) {
    gBusiness = m.get("b");
    gJob = m.get("job");
    gOffers = m.get("offers");
}

namespace {

Stock stockByGood(const json::Value& shop) {
    Stock n;
    for (const json::Value& g : shop.get("goods").items()) n[g.get("id").str()] = whole(g.get("n"));
    return n;
}

// A shop record the town sent (a "shop" message or a place's snapshot): each good whose stock
// moved since the town last spoke of that shop answers the sends made in that shop waiting for
// that move.
void stockSaid(const json::Value& shop) {
    if (shop.kind != json::KindObject) return;
    const std::string id = shop.get("id").str();
    Stock now = stockByGood(shop);
    if (const auto said = gStockSaid.find(id); said != gStockSaid.end()) {
        const Stock& before = said->second.stock;
        for (const auto& [good, n] : now)
            if (const auto it = before.find(good); it != before.end() && n != it->second)
                answer(stockMoved(id, good, n > it->second));
    } else if (gStockSaid.size() >= kShopsRemembered) {
        const auto oldest = std::min_element(
            gStockSaid.begin(), gStockSaid.end(),
            [](const auto& a, const auto& b) { return a.second.seen < b.second.seen; });
        gStockSaid.erase(oldest);
    }
    gStockSaid[id] = StockSaid{std::move(now), ++gRecordsSeen};
}

}  // namespace

void onShop(const json::Value& m) {
    gShop = m.get("shop");
    stockSaid(gShop);
}

void onLots(const json::Value& m) {
    gLots = m.get("lots");
    forgetLots(false);
}

void onInstance(world::Map* map, const json::Value& snapshot) {
    (void)map;  // the place's shop comes with the snapshot
    forgetLots(true);
    gShop = snapshot.get("shop");
    stockSaid(gShop);
    if (snapshot.get("lots").kind != json::KindNull) gLots = snapshot.get("lots");
    if (gShop.kind == json::KindNull || gShop.get("role").str() == "owner") return;
    const std::string& welcome = gShop.get("welcome").str();
    if (!welcome.empty()) toast(gShop.get("name").str() + ": " + welcome, 0, 6500);
}

std::string shopType() { return gShop.get("type").str(); }

int offerCount() {
    if (gOffers.kind == json::KindArray || gOffers.kind == json::KindObject)
        return static_cast<int>(std::min<size_t>(gOffers.size(), std::numeric_limits<int>::max()));
    return 0;
}

const json::Value& decorThemes() { return data().get("decor").get("themes"); }

void forget() {
    gBusiness = gJob = gOffers = gShop = gLots = json::Value();
    gStockSaid.clear();
    boardAsks() = BoardAsks{};
    goodBuying.clear();
    restocking.clear();
    cutPaying = Pending{};
}

bool holdsCitizen() {
    for (const json::Value* v : {&gBusiness, &gJob, &gOffers, &gShop, &gLots})
        if (v->kind != json::KindNull) return true;
    return !goodBuying.empty() || !restocking.empty() || cutPaying.on() || !gStockSaid.empty();
}

// ---------------------------------------------------------------------------------------------
// Look-ups
// ---------------------------------------------------------------------------------------------

std::string lotName(const std::string& id) {
    if (state.map)
        for (const json::Value& lot : state.map->doc.get("lots").items())
            if (lot.get("id").kind == json::KindString && lot.get("id").text == id)
                return lot.get("name").str();
    std::string name = id.rfind("lot-", 0) == 0 ? id.substr(4) : id;
    for (char& c : name)
        if (c == '-') c = ' ';
    return name;
}

TextMap statusWords() {
    const json::Value* kind = findKind(gBusiness.get("kind").str());
    return {{"business", gBusiness.get("name").str()},
            {"kind", kind ? kind->get("name").str() : std::string()},
            {"lot", lotName(gBusiness.get("lot").str())}};
}

bool granted(const json::Value& perms, const std::string& key) {
    const json::Value& v = perms.get(key);
    if (v.kind == json::KindBool) return v.boolean;
    return v.kind == json::KindNumber && v.number != 0;
}

std::vector<std::string> permsFor(const json::Value& shop) {
    const bool goods = shop.get("type").str() == "goods";
    std::vector<std::string> keys;
    for (const std::string& key : json::stringList(data().get("employeePerms")))
        if (key != "stock" || goods) keys.push_back(key);
    return keys;
}

std::string permsJson(const std::map<std::string, bool>& perms) {
    std::string members;
    for (const auto& [key, on] : perms) appendBool(members, key.c_str(), on);
    return json::wrapObject(members);
}

std::string permLabel(const std::string& key) { return panelData("perms").get(key).str(); }

std::string permsText(const json::Value& record) {
    const json::Value& perms = record.get("perms");
    std::string out;
    for (const std::string& key : json::stringList(data().get("employeePerms"))) {
        if (!granted(perms, key)) continue;
        if (!out.empty()) out += ", ";
        out += lowered(permLabel(key));
    }
    return out;
}

int64_t maxStock() { return whole(data().get("maxStock"), 40, true); }

// The owner's line shows what the chair charges staff, whole: one reading of the document.
int64_t supplyPct() { return wholeNumber(supplyShare()); }

}  // namespace game::business
