// The look sprite-sheet cache. Painting a sheet is costly and many figures share a look, so
// sheets are kept by look key, at most kMaxSheets of them: a new look takes the place of the
// oldest sheet nobody wears. While every one is worn, a new look gets a sheet of its own that
// stays unpainted outside the cache (its figures draw the default look's sheet) and joins the
// cache, oldest first, once a sheet is worn by nobody.
// New sheets wait their turn and are painted on the painter's thread, a few at a time, and
// turned into textures a few a frame, so that a crowd of new looks costs no long frame; their
// figures draw the default look's sheet meanwhile.
#include <algorithm>
#include <deque>
#include <string>
#include <unordered_map>

#include "avatar/avatar.h"
#include "world/sheet_painter.h"
#include "world/sheets.h"
#include "world/textures.h"

namespace world {

const size_t kMaxSheets = 128;
const size_t kSheetsPerFrame = 1;

namespace {

// Sheets with the painter at once: a figure that leaves while its look waits here still costs
// no painting, and at most this many pictures wait for their textures.
constexpr size_t kSheetsWithPainter = 4;

}  // namespace

namespace {

struct Waiting {
    std::weak_ptr<Sheet> sheet;
    std::string key;
    data::Look look;
};

struct Cache {
    std::unordered_map<std::string, std::shared_ptr<Sheet>> sheets;
    std::deque<std::string> order;  // keys by the time their sheets were made, oldest first
    std::deque<Waiting> waiting;    // sheets to paint, oldest first
    // Looks asked while every sheet was worn, oldest first, with their sheets by key: they join
    // the cache when there is room. Entries whose figures left are pruned as the list grows.
    std::deque<Waiting> outside;
    std::unordered_map<std::string, std::weak_ptr<Sheet>> outsideByKey;
    size_t pruneOutsideAt = 2 * kMaxSheets;
    std::shared_ptr<Sheet> fallback;  // the default look's, outside the count
    SheetPainter painter;             // last: its thread stops first
};

Cache& cache() {
    static Cache c;
    return c;
}

// A sheet is worn while anyone but the cache holds it.
bool worn(const std::shared_ptr<Sheet>& sheet) { return sheet.use_count() > 1; }

void upload(Sheet& sheet, avatar::Image image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != size_t(image.width) * size_t(image.height) * 4)
        return;  // no picture: the figure keeps drawing the default
    sheet.width = image.width;
    sheet.height = image.height;
    sheet.pixels = std::move(image.pixels);
    sheet.tex = makeTexture(sheet.pixels.data(), sheet.width, sheet.height);
    sheet.ready = true;
}

const std::shared_ptr<Sheet>& fallback() {
    Cache& c = cache();
    if (!c.fallback) {
        c.fallback = std::make_shared<Sheet>();
        upload(*c.fallback, avatar::sheetImage(data::Look{}));
    }
    return c.fallback;
}

// Drops the oldest sheet nobody wears; false when every one is worn.
bool dropUnworn(Cache& c) {
    for (auto key = c.order.begin(); key != c.order.end(); ++key) {
        auto found = c.sheets.find(*key);
        if (found == c.sheets.end()) continue;
        if (worn(found->second)) continue;
        freeTexture(found->second->tex);
        c.sheets.erase(found);
        c.order.erase(key);
        return true;
    }
    return false;
}

// A sheet joins the cache and waits for the painter.
void admit(Cache& c, std::shared_ptr<Sheet> sheet, std::string key, data::Look look) {
    c.sheets.emplace(key, sheet);
    c.order.push_back(key);
    c.waiting.push_back({std::move(sheet), std::move(key), std::move(look)});
    if (c.waiting.size() > 2 * kMaxSheets) {
        // Sheets dropped before their turn leave their places behind; at most kMaxSheets live.
        std::erase_if(c.waiting, [](const Waiting& w) { return w.sheet.expired(); });
    }
}

bool roomFor(Cache& c) { return c.sheets.size() < kMaxSheets || dropUnworn(c); }

// Looks that waited outside take the room that figures leaving made, oldest first.
void admitOutside(Cache& c) {
    while (!c.outside.empty()) {
        Waiting& next = c.outside.front();
        std::shared_ptr<Sheet> sheet = next.sheet.lock();
        if (sheet && !c.sheets.count(next.key)) {
            if (!roomFor(c)) return;
            admit(c, std::move(sheet), next.key, std::move(next.look));
        }
        auto byKey = c.outsideByKey.find(next.key);
        const auto same = [&](const std::weak_ptr<Sheet>& w) {
            return !w.owner_before(next.sheet) && !next.sheet.owner_before(w);
        };
        if (byKey != c.outsideByKey.end() && same(byKey->second)) c.outsideByKey.erase(byKey);
        c.outside.pop_front();
    }
}

void pruneOutside(Cache& c) {
    if (c.outside.size() <= c.pruneOutsideAt) return;
    std::erase_if(c.outside, [](const Waiting& w) { return w.sheet.expired(); });
    std::erase_if(c.outsideByKey, [](const auto& entry) { return entry.second.expired(); });
    c.pruneOutsideAt = std::max(2 * kMaxSheets, 2 * c.outside.size());
}

void forget(Cache& c, const std::string& key) {
    c.sheets.erase(key);
    for (auto k = c.order.begin(); k != c.order.end(); ++k) {
        if (*k == key) {
            c.order.erase(k);
            break;
        }
    }
}

}  // namespace

std::shared_ptr<Sheet> sheetFor(const data::Look& look) {
    Cache& c = cache();
    std::string key = data::lookKey(look);
    if (auto hit = c.sheets.find(key); hit != c.sheets.end()) return hit->second;
    // Figures already waiting outside for this look share its sheet.
    std::shared_ptr<Sheet> sheet;
    if (auto out = c.outsideByKey.find(key); out != c.outsideByKey.end()) sheet = out->second.lock();
    if (!roomFor(c)) {
        if (sheet) return sheet;
        static const std::string defaultKey = data::lookKey(data::Look{});
        if (key == defaultKey) return fallback();
        sheet = std::make_shared<Sheet>();
        c.outsideByKey.insert_or_assign(key, sheet);
        c.outside.push_back({sheet, std::move(key), look});
        pruneOutside(c);
        return sheet;
    }
    if (sheet) c.outsideByKey.erase(key);  // its place in the outside list is skipped later
    else sheet = std::make_shared<Sheet>();
    admit(c, sheet, std::move(key), look);
    return sheet;
}

size_t paintSheets(size_t most) {
    Cache& c = cache();
    admitOutside(c);
    size_t painted = 0;
    for (SheetPainter::Done& done : c.painter.take(most)) {
        std::shared_ptr<Sheet> sheet = done.sheet.lock();
        if (!sheet) continue;  // dropped from the cache meanwhile
        upload(*sheet, std::move(done.image));
        ++painted;
    }
    while (c.painter.held() < kSheetsWithPainter && !c.waiting.empty()) {
        Waiting next = std::move(c.waiting.front());
        c.waiting.pop_front();
        std::shared_ptr<Sheet> sheet = next.sheet.lock();
        if (!sheet) continue;  // dropped from the cache meanwhile
        // Held here, by the cache and by a figure when worn.
        if (sheet.use_count() <= 2) {
            forget(c, next.key);
            continue;
        }
        c.painter.give({sheet, std::move(next.key), std::move(next.look)});
    }
    return painted;
}

void awaitSheets() {
    Cache& c = cache();
    paintSheets(0);
    c.painter.finish();
}

void paintDefaultSheet() { fallback(); }

const Sheet& drawnSheet(const Sheet* sheet) {
    if (sheet && sheet->ready) return *sheet;
    return *fallback();
}

void clearSheetCache() {
    Cache& c = cache();
    c.painter.drop();
    for (auto& [key, sheet] : c.sheets) freeTexture(sheet->tex);
    if (c.fallback) freeTexture(c.fallback->tex);
    c.sheets.clear();
    c.order.clear();
    c.waiting.clear();
    c.outside.clear();
    c.outsideByKey.clear();
    c.pruneOutsideAt = 2 * kMaxSheets;
    c.fallback.reset();
}

size_t sheetCacheSize() { return cache().sheets.size(); }

size_t waitingSheets() { return cache().waiting.size() + cache().painter.held(); }

}  // namespace world
