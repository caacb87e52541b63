// Inside a player-run shop (the map "shop"): the goods stand on the display places in
// proportion to their stock, litter lies about as the shop gets untidy, and a sign picture says
// whether it is open. The owner, and staff allowed to sweep, tap a piece of litter to walk there
// and sweep; the server decides what comes of it and sends the new tidiness.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>

#include "game/business/business.h"
#include "game/homes/homes.h"
#include "game/homes/living.h"
#include "game/jobs/jobs.h"
#include "game/state.h"
#include "game/town/walk.h"
#include "render/render.h"
#include "world/map.h"

namespace game::business {

namespace {

// Checks the map pointer first, so with no place loaded this is false.
bool inShop() { return state.map && state.map->name == "shop"; }

// A missing, non-numeric or non-finite coordinate reads 0, so no place or litter point carries NaN
// or infinity into drawing.
float number(const json::Value& v) {
    const double d = v.num(0);
    return std::isfinite(d) ? static_cast<float>(d) : 0.0f;
}

// Example: at 37, origin 5, size 16 gives floor(2.0) = 2. A zero size gives an infinity or NaN,
// which reads 0; other results are clamped into int32.
int32_t cellOf(float at, float origin, float size) {
    const double c = std::floor((static_cast<double>(at) - origin) / size);
    if (!std::isfinite(c)) return 0;
    return static_cast<int32_t>(std::clamp(c, -2147483648.0, 2147483647.0));
}

// A furnished shop's display places and what they were made from: the placed pieces, the
// catalogue's generation and the corner of the home's map. The goods ask for them each frame;
// they are made again only when one of those changed.
struct Furnished {
    bool made = false;
    uint64_t catalogue = 0;
    // Whether the home's map existed at the build, so a map appearing or vanishing forces a
    // rebuild.
    bool mapped = false;
    float u0 = 0, v0 = 0;
    std::vector<decor::Piece> pieces;  // in id order
    std::vector<Place> places;
};
Furnished gFurnished;
std::vector<Place> gMapPlaces;

// Relies on std::map iterating by ascending id, the order in which displays() stored the pieces; a
// change in count, id, cell, rotation or item means a rebuild.
bool samePieces(const std::vector<decor::Piece>& kept, const std::map<int32_t, homes::Item>& now) {
    if (kept.size() != now.size()) return false;
    auto k = kept.begin();
    for (const auto& [id, it] : now) {
        if (k->id != id || k->x != it.x || k->y != it.y || k->rot != it.rot || k->item != it.item)
            return false;
        ++k;
    }
    return true;
}

}  // namespace

const std::vector<Place>& displays(const json::Value& mapDoc) {
    if (homes::current().get("shop").flag()) {
        const world::Map* m = homes::homeMap();
        const uint64_t catalogue = decor::catalogueGeneration();
        const Furnished& f = gFurnished;
        if (f.made && f.catalogue == catalogue && f.mapped == (m != nullptr) &&
            (!m || (f.u0 == m->u0 && f.v0 == m->v0)) && samePieces(f.pieces, homes::placed()))
            return f.places;
        // Built aside and moved into gFurnished only when complete, so the cached list is never
        // half made.
        Furnished next{true, catalogue, m != nullptr, m ? m->u0 : 0, m ? m->v0 : 0, {}, {}};
        for (const auto& [id, it] : homes::placed())
            next.pieces.push_back({id, it.item, it.x, it.y, it.rot});
        const std::vector<decor::Display> points = homes::displayPoints();
        // Logged only when the list is rebuilt, since an unchanged furnished shop returns the
        // cache above.
        if (points.size() > kMaxPlaces)
            std::fprintf(stderr,
                         "business: the shop's pieces make %zu display places; the first %zu "
                         "are used\n",
                         points.size(), kMaxPlaces);
        for (size_t i = 0; i < points.size() && i < kMaxPlaces; ++i)
            next.places.push_back({points[i].u, points[i].v, points[i].z});
        gFurnished = std::move(next);
        return gFurnished.places;
    }
    // A shop without furniture gets no cache: the map's "displays" are read again on every call.
    gMapPlaces.clear();
    for (const json::Value& d : mapDoc.get("displays").items())
        gMapPlaces.push_back({number(d.at(0)), number(d.at(1)), number(d.at(2))});
    return gMapPlaces;
}

// Example: tidy 50 with 10 places gives 0.5*10*1.2 = 6 pieces; tidy 0 gives 12, capped at 10. A
// missing "tidy" reads 0, the untidiest, and a tidy of 100 or more gives none.
int litterCount(size_t places, const json::Value& tidy) {
    const double t = tidy.num(0);
    const double product = (1 - t / 100) * static_cast<double>(places) * 1.2;
    if (!std::isfinite(product)) return 0;
    const double n = std::min(std::round(product), static_cast<double>(places));
    if (n < 1) return 0;
    return static_cast<int>(std::min(n, static_cast<double>(std::numeric_limits<int>::max())));
}

// Places are dealt in turn: with 10 places and 3 goods, good 0 may use 0, 3, 6, 9, good 1 may use
// 1, 4, 7 and good 2 may use 2, 5, 8. With fullAt 40, a stock of 25 gives ceil(4*0.625) = 3
// places, namely 0, 3, 6.
std::vector<std::vector<size_t>> goodsShown(size_t places, const json::Value& goods,
                                            int64_t fullAt) {
    const std::vector<json::Value>& list = goods.items();
    const size_t G = std::max<size_t>(list.size(), 1);
    // One entry per good, in the goods' order, so pics() can pair entry i with goods.at(i).
    std::vector<std::vector<size_t>> out(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        std::vector<size_t> mine;
        for (size_t j = i; j < places; j += G) mine.push_back(j);
        const double n = static_cast<double>(whole(list[i].get("n")));
        if (n < 1) continue;
        const double share = fullAt > 0 ? std::min(n / static_cast<double>(fullAt), 1.0) : 1.0;
        const size_t p = mine.size();
        size_t k = static_cast<size_t>(std::ceil(static_cast<double>(p) * share));
        // When there are more goods than places, p is 0 for the later goods and they show nothing
        // despite stock.
        k = std::min(std::max<size_t>(k, 1), p);
        mine.resize(k);
        out[i] = std::move(mine);
    }
    return out;
}

// Adds the goods first, then the litter, then the sign, only while a shop record, a work sheet and
// the "shop" map are all present.
void pics(Pics& pics, double t, double now) {
    (void)t;
    (void)now;
    const json::Value& shop = currentShop();
    if (shop.kind == json::KindNull || !state.workSheet || !inShop()) return;
    const json::Value& doc = state.map->doc;

    const std::vector<Place>& places = displays(doc);
    const json::Value& goods = shop.get("goods");
    const std::vector<std::vector<size_t>> shown = goodsShown(places.size(), goods, maxStock());
    for (size_t i = 0; i < shown.size(); ++i) {
        const std::string name = "good-" + goods.at(i).get("id").str();
        for (size_t j : shown[i]) jobs::addPic(pics, name, places[j].u, places[j].v, places[j].z);
    }

    const json::Value& litter = doc.get("litter");
    // The first count litter points of the map are used, in map order, so a rising tidiness clears
    // the later points first.
    const int count = litterCount(litter.size(), shop.get("tidy"));
    for (int i = 0; i < count; ++i) {
        const json::Value& at = litter.at(static_cast<size_t>(i));
        // The picture cycles through three litter looks by index.
        jobs::addPic(pics, std::string("litter-") + "abc"[i % 3], number(at.at(0)),
                     number(at.at(1)), 0);
    }

    const json::Value& sign = doc.get("sign");
    if (sign.kind != json::KindNull)
        jobs::addPic(pics, shop.get("open").flag() ? "sign-open" : "sign-closed",
                     number(sign.at(0)), number(sign.at(1)), number(sign.at(2)));
}

bool maySweep(const json::Value& shop) {
    const std::string& role = shop.get("role").str();
    if (role == "owner") return true;
    return role == "employee" && shop.get("me").get("perms").get("sweep").flag();
}

// Repeats the litter count and points that pics() uses, so only a piece on show can be tapped; the
// first piece within 12 by 9 screen pixels wins. The sweep is sent at once, while the walk has
// only begun, and true keeps the tap from going further.
bool sweepAt(float x, float y) {
    const json::Value& shop = currentShop();
    if (shop.kind == json::KindNull || !inShop() || !maySweep(shop)) return false;
    const world::Map* map = state.map.get();
    const json::Value& litter = map->doc.get("litter");
    const int count = litterCount(litter.size(), shop.get("tidy"));
    for (int i = 0; i < count; ++i) {
        const json::Value& at = litter.at(static_cast<size_t>(i));
        const float u = number(at.at(0)), v = number(at.at(1));
        const auto [sx, sy] = world::toScreen(map, u, v, 0);
        // Written as a negated test so that a NaN distance also skips the piece.
        if (!(std::fabs(x - sx) <= 12 && std::fabs(y - sy) <= 9)) continue;
        walkTo({cellOf(u, map->u0, map->cellSize), cellOf(v, map->v0, map->cellSize)}, false);
        townSend(R"({"t":"shopSweep"})");
        return true;
    }
    return false;
}

}  // namespace game::business
