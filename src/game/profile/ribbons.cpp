// Ribbons: the ribbon index and category look-ups, the last "ribbons" message, the ribbon
// toasts, the pin messages and the Ribbon Book (the citizen's own, or another citizen's).
#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "data/json_write.h"
#include "data/registry.h"
#include "game/town/walk.h"
#include "game/core/toasts.h"
#include "game/profile/profile.h"
#include "imgui.h"
#include "interface/fonts.h"
#include "interface/sheet_widgets.h"
#include "interface/widgets.h"

namespace game::profile {

namespace {

using ui::u;

json::Value lastRibbons;

// Pin slots drawn at most: the count comes from the server.
constexpr int kMaxSlots = 64;

struct Index {
    const json::Value* docAt = nullptr;
    const json::Value* firstAt = nullptr;
    size_t count = 0;
    std::map<std::string, const json::Value*> byId;
};

Index& index() {
    static Index i;
    return i;
}

// The Book's sections as laid out for one state of the record, chip, width and pin chooser:
// their ids and where each row starts, so a frame finds the rows in view by a binary search
// instead of stepping over every row above them.
struct BookLayout {
    uint64_t version = 0;
    int chip = -1;
    float width = -1;
    std::string pinning;
    std::vector<std::string> cats;
    std::vector<std::vector<std::string>> ids;  // per category
    // Per category, row i's top below the section's first row; one more entry at the end for
    // the whole section's height (each row's gap after it included).
    std::vector<std::vector<float>> tops;
};

struct BookSt {
    int chip = 0;
    std::string pinning;
    BookLayout layout;
};

// Counts the "ribbons" records (and Books of others opened): a cached layout of an older one is
// laid out anew.
uint64_t gRibbonsVersion = 1;

// An object's members by key, so a Book of thousands of ribbons does not scan "earned" and
// "progress" once per row. Built for one object (rebuilt when another one, or a changed one,
// is asked about) and checked on every look-up: a stale position falls back to a plain scan.
struct Members {
    const json::Value* of = nullptr;
    const json::Entry* first = nullptr;
    size_t count = 0;
    std::unordered_map<std::string, size_t> at;  // the first member of each key, as get finds it
};

// The indexes of the citizen's own "earned" and "progress" (reset by each "ribbons") and of the
// last other citizen's list.
Members gEarned, gProgress, gOther;

const json::Value& member(Members& m, const json::Value& obj, const std::string& key) {
    if (obj.kind != json::KindObject) return json::Value::null();
    const std::vector<json::Entry>& e = obj.entries;
    const json::Entry* first = e.empty() ? nullptr : e.data();
    if (m.of != &obj || m.first != first || m.count != e.size()) {
        m.at.clear();
        for (size_t i = 0; i < e.size(); ++i) m.at.emplace(e[i].first, i);
        m.of = &obj;
        m.first = first;
        m.count = e.size();
    }
    const auto it = m.at.find(key);
    if (it == m.at.end()) return json::Value::null();
    if (it->second < e.size() && e[it->second].first == key) return e[it->second].second;
    return obj.get(key);
}

Members& indexFor(const json::Value& obj) {
    if (&obj == &lastRibbons.get("earned")) return gEarned;
    if (&obj == &lastRibbons.get("progress")) return gProgress;
    return gOther;
}

const json::Value& earnedEntry(const json::Value& earned, const std::string& id) {
    return member(indexFor(earned), earned, id);
}

bool isEarned(const json::Value& earned, const std::string& id) {
    return &earnedEntry(earned, id) != &json::Value::null();
}

double earnedTime(const json::Value& earned, const std::string& id) {
    const json::Value& v = earnedEntry(earned, id);
    if (v.kind == json::KindNumber) return v.number;
    if (v.kind == json::KindBool) return v.boolean ? 1 : 0;
    return 0;
}

void drawSlots(ImDrawList* dl, Sheet& s, const json::Value& r) {
    const int pinsMax = r.get("pinsMax").asInt();
    const int slots = std::clamp(pinsMax, 1, kMaxSlots);
    float x = s.left, y = s.y;
    for (int i = 0; i < slots; ++i) {
        if (x + u(144) > s.right && x > s.left) {
            y += u(48 + 8);
            x = s.left;
        }
        const ui::Rect slot = ui::rect(x, y, u(144), u(48));
        const std::string id = slotId(r, i);
        if (findRibbon(id)) {
            drawRibbonAt(dl, id, slot, false);
            if (ui::tapped(slot, id)) sendUnpin(i);
        } else {
            ui::outline(dl, slot, 0xffc6dce6, u(2), u(6));
            ui::label(dl, ui::Regular, u(12), ImVec2((slot.x0 + slot.x1) / 2, (slot.y0 + slot.y1) / 2),
                      0xff626a6d, i < pinsMax ? "Slot " + std::to_string(i + 1) : "locked");
        }
        x += u(144 + 8);
    }
    s.y = y + u(48 + 10);
}

// A row's height and the gap after it, as bookRow lays it out.
float bookRowStep(const Sheet& s, const std::string& id, const json::Value& def,
                  const json::Value& earnedObj, bool other, const BookSt& st) {
    const json::Value& r = lastRibbons;
    const bool earned = isEarned(earnedObj, id);
    const double earnedAt = earnedTime(earnedObj, id);
    const bool hidden = def.get("secret").flag() && !earned;
    const float W = s.right - (s.left + u(160)) - u(8);
    const std::string& how = def.get("how").str();
    const float descH = ui::wrappedHeight(ui::Regular, u(13), W,
                                          hidden ? std::string_view("A secret. Keep your eyes open.")
                                                 : std::string_view(how));
    float h = descH + u(24 + 10);
    if (!other && !ribbonStats(id).empty()) h += u(18);
    if (earned && earnedAt > 0) h += u(16);
    const json::Value& prog = member(gProgress, r.get("progress"), id);
    if (!other && !earned && (prog.kind == json::KindArray || prog.kind == json::KindObject) &&
        prog.size() == 2)
        h += u(20);
    const json::Value& pinsMaxV = r.get("pinsMax");
    const bool pinButton = !other && earned && pinsMaxV.kind == json::KindNumber &&
                           pinsMaxV.asInt() >= 1;
    if (pinButton) h += u(40);
    if (pinButton && st.pinning == id) h += u(50);
    return std::max(h, u(64)) + u(6);
}

void bookRow(ImDrawList* dl, Sheet& s, const std::string& id, const json::Value& def,
             const json::Value& earnedObj, bool other, BookSt& st) {
    const json::Value& r = lastRibbons;
    const float left = s.left, right = s.right, y0 = s.y;
    const bool earned = isEarned(earnedObj, id);
    const double earnedAt = earnedTime(earnedObj, id);
    const bool hidden = def.get("secret").flag() && !earned;
    const float L = left + u(160), W = right - L - u(8);
    const std::string desc = hidden ? "A secret. Keep your eyes open." : def.get("how").str();
    const std::string stats = other ? std::string() : ribbonStats(id);
    const json::Value& prog = member(gProgress, r.get("progress"), id);
    const bool progress = !other && !earned &&
                          (prog.kind == json::KindArray || prog.kind == json::KindObject) &&
                          prog.size() == 2;
    const json::Value& pinsMaxV = r.get("pinsMax");
    const bool pinButton = !other && earned && pinsMaxV.kind == json::KindNumber &&
                           pinsMaxV.asInt() >= 1;
    const bool chooser = pinButton && st.pinning == id;

    const float descH = ui::wrappedHeight(ui::Regular, u(13), W, desc);
    float h = descH + u(24 + 10);
    if (!stats.empty()) h += u(18);
    if (earned && earnedAt > 0) h += u(16);
    if (progress) h += u(20);
    if (pinButton) h += u(40);
    if (chooser) h += u(50);
    const ui::Rect row{left, y0, right, y0 + std::max(h, u(64))};
    // A row outside the sheet's visible body is laid out but not drawn: nothing of it would
    // show, and long Books stay cheap to draw every frame.
    if (row.y1 < s.body.y0 || row.y0 > s.body.y1) {
        s.y = row.y1 + u(6);
        return;
    }
    ui::fill(dl, row, earned ? 0xffffffff : 0xffd4e7ef, u(12));
    ui::outline(dl, row, 0xffc6dce6, u(1.5f), u(12));

    const ui::Rect pic = ui::rect(left + u(8), y0 + u(8), u(144), u(48));
    drawRects(dl, drawRibbon(&def, !earned, hidden), pic, 72, 24);
    if (ui::tapped(pic, id)) detail(id, earnedAt);

    ui::text(dl, ui::Medium, u(14), ImVec2(L, y0 + u(8)), 0xff1c1516,
             ui::fit(ui::Medium, u(14), W, hidden ? "???" : def.get("name").str()));
    float V = y0 + u(28) +
              ui::wrapped(dl, ui::Regular, u(13), ImVec2(L, y0 + u(28)), W, 0xff42393a, desc) + u(2);
    if (earned && earnedAt > 0) {
        ui::text(dl, ui::Regular, u(12), ImVec2(L, V), 0xff626a6d, "Earned " + dateText(earnedAt));
        V += u(16);
    }
    if (!stats.empty()) {
        ui::text(dl, ui::Regular, u(12), ImVec2(L, V), 0xff626a6d, stats);
        V += u(18);
    }
    if (progress) {
        const double have = prog.at(0).num(0), need = prog.at(1).num(0);
        const ui::Rect track = ui::rect(L, V, W, u(14));
        ui::fill(dl, track, 0xffd4e7ef, u(7));
        const double share = progressShare(have, need);
        if (share > 0)
            ui::fill(dl, {L, V, L + W * static_cast<float>(share), V + u(14)}, 0xff66b517, u(7));
        auto whole = [](double v) {  // saturated; NaN reads as 0
            return v == v ? static_cast<int64_t>(std::clamp(std::trunc(v), -9.2e18, 9.2e18)) : 0;
        };
        ui::label(dl, ui::Medium, u(10), ImVec2(L + W / 2, V + u(7)), 0xff1c1516,
                  thousands(whole(have)) + " / " + thousands(whole(need)));
        V += u(20);
    }
    if (pinButton) {
        const int slot = pinnedSlot(r, id);
        if (ui::button(dl, ui::rect(L, V, u(90), u(34)), slot >= 0 ? "Unpin" : "Pin", 1, true)) {
            if (slot >= 0) sendUnpin(slot);
            else st.pinning = st.pinning == id ? std::string() : id;
        }
        if (chooser) {
            const int n = std::min(pinsMaxV.asInt(), kMaxSlots);
            for (int k = 0; k < n; ++k) {
                if (ui::pill(dl, ui::rect(L + u(80) * static_cast<float>(k), V + u(40), u(74), u(34)),
                             "Slot " + std::to_string(k + 1), false)) {
                    sendPin(k, id);
                    st.pinning.clear();
                }
            }
        }
    }
    s.y = row.y1 + u(6);
}

void drawBook(ImDrawList* dl, Sheet& s, BookSt& st, bool other, const json::Value& theirs) {
    if (lastRibbons.kind == json::KindNull) {
        sheetTitle(dl, s, "Ribbon Book");
        sheetNote(dl, s, "\u2026");
        return;
    }
    const json::Value& r = lastRibbons;
    if (other) {
        const std::string name = theirs.get("name").str();
        sheetTitle(dl, s, name + "'s ribbons");
        if (theirs.get("allHidden").flag() || theirs.get("all").kind == json::KindNull) {
            sheetBody(dl, s, name + " keeps their list of ribbons to themselves.");
            return;
        }
    } else {
        sheetTitle(dl, s, "Ribbon Book");
        sheetBody(dl, s, bookSummary(r));
        sheetHeading(dl, s, "On your card");
        drawSlots(dl, s, r);
        sheetNote(dl, s, r.get("pinsMax").asInt() != 0
                             ? "Tap a ribbon in the list and Pin it. Tap one here to take it off."
                             : "Earn 5 ribbons to pin your first.");
    }
    const json::Value& earned = other ? theirs.get("all") : r.get("earned");
    // The sections and their row heights, laid out again only when what they show changed.
    BookLayout& L = st.layout;
    if (L.version != gRibbonsVersion || L.width != s.right - s.left || L.pinning != st.pinning ||
        L.chip != st.chip) {
        L.version = gRibbonsVersion;
        L.width = s.right - s.left;
        L.pinning = st.pinning;
        L.chip = st.chip;
        L.cats = chipCategories(r);
        L.ids.assign(L.cats.size(), {});
        L.tops.assign(L.cats.size(), {0.0f});
        for (size_t k = 0; k < L.cats.size(); ++k) {
            if (st.chip >= 3 && static_cast<size_t>(st.chip) != k + 3) continue;
            for (std::string& id : sectionIds(r, L.cats[k], st.chip, earned)) {
                const json::Value* def = findRibbon(id);
                if (!def) continue;
                L.tops[k].push_back(L.tops[k].back() + bookRowStep(s, id, *def, earned, other, st));
                L.ids[k].push_back(std::move(id));
            }
        }
    }
    std::vector<std::string> labels{"All", "Earned", "To earn"};
    for (const std::string& c : L.cats) {
        const json::Value* cat = findCategory(c);
        labels.push_back(cat ? cat->get("name").str() : std::string());
    }
    if (const int t = chips(dl, s, labels, st.chip); t >= 0) st.chip = t;
    for (size_t k = 0; k < L.cats.size() && L.chip == st.chip; ++k) {
        if (L.ids[k].empty()) continue;
        const json::Value* cat = findCategory(L.cats[k]);
        sheetHeading(dl, s, cat ? cat->get("name").str() : std::string());
        // Rows above the view and below it add their heights only; the first row in view is
        // the first whose bottom reaches the body's top.
        const std::vector<float>& tops = L.tops[k];
        const float section = s.y;
        const auto first = std::lower_bound(tops.begin() + 1, tops.end(), s.body.y0 - section);
        size_t i = static_cast<size_t>(first - (tops.begin() + 1));
        s.y = section + tops[i];
        for (; i < L.ids[k].size() && s.y <= s.body.y1; ++i) {
            if (const json::Value* def = findRibbon(L.ids[k][i]))
                bookRow(dl, s, L.ids[k][i], *def, earned, other, st);
            else
                s.y += tops[i + 1] - tops[i];
        }
        s.y += tops.back() - tops[i];
    }
    sheetGap(s, 20);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Look-ups
// ---------------------------------------------------------------------------------------------

const json::Value& ribbonsDoc() { return data::doc("ribbons"); }

const json::Value* findRibbon(const std::string& id) {
    const json::Value& d = ribbonsDoc();
    const std::vector<json::Value>& list = d.get("ribbons").items();
    Index& i = index();
    const json::Value* first = list.empty() ? nullptr : list.data();
    if (i.docAt != &d || i.firstAt != first || i.count != list.size()) {
        i.byId.clear();
        for (const json::Value& def : list) i.byId[def.get("id").str()] = &def;  // later wins
        i.docAt = &d;
        i.firstAt = first;
        i.count = list.size();
    }
    const auto it = i.byId.find(id);
    return it == i.byId.end() ? nullptr : it->second;
}

const json::Value* findCategory(const std::string& id) {
    return findById(ribbonsDoc().get("categories"), id);
}

std::vector<std::string> knownRibbons(const json::Value& record) {
    std::vector<std::string> out;
    for (const json::Value& v : record.get("ribbons").items())
        if (findRibbon(v.str())) out.push_back(v.str());
    return out;
}

json::Value& myRibbons() { return lastRibbons; }

std::string bookSummary(const json::Value& r) {
    const int32_t rank = r.get("rank").asInt();
    return fill("{n} of {total} ribbons", {{"n", json::intText(r.get("count").asInt())},
                                           {"total", std::to_string(r.get("live").size())}}) +
           " \u00b7 " + (rank != 0 ? "Rank " + json::intText(rank) : "No rank yet");
}

std::vector<std::string> chipCategories(const json::Value& r) {
    std::vector<std::string> out;
    for (const json::Value& cat : ribbonsDoc().get("categories").items()) {
        const std::string id = cat.get("id").str();
        if (std::find(out.begin(), out.end(), id) != out.end()) continue;
        // The first category of an id is the one found; a later duplicate adds no chip.
        if (findCategory(id) != &cat) continue;
        for (const json::Value& live : r.get("live").items()) {
            const json::Value* def = findRibbon(live.str());
            if (def && def->get("category").str() == id) {
                out.push_back(id);
                break;
            }
        }
    }
    return out;
}

std::vector<std::string> sectionIds(const json::Value& r, const std::string& category, int chip,
                                    const json::Value& earned) {
    std::vector<std::string> out;
    for (const json::Value& live : r.get("live").items()) {
        const std::string id = live.str();
        const json::Value* def = findRibbon(id);
        if (!def || def->get("category").str() != category) continue;
        const bool e = isEarned(earned, id);
        if ((chip == 1 && !e) || (chip == 2 && e)) continue;
        out.push_back(id);
    }
    return out;
}

double progressShare(double have, double need) {
    // The fill stays on its track whatever the counts say (more than needed, negatives, NaN).
    const double share = have / std::max(need, 1.0);
    return share > 0 ? std::min(share, 1.0) : 0.0;
}

std::string slotId(const json::Value& r, int slot) {
    return slot < 0 ? std::string() : r.get("pins").at(slot).str();
}

int pinnedSlot(const json::Value& r, const std::string& id) {
    int found = -1, i = 0;
    for (const json::Value& p : r.get("pins").items()) {
        if (p.kind == json::KindString && p.str() == id) found = i;
        ++i;
    }
    return found;
}

void sendPin(int slot, const std::string& id) {
    std::string m;
    json::addString(m, "t", "pinRibbon");
    json::addRaw(m, "slot", json::intText(slot));
    json::addString(m, "ribbon", id);
    townSend(json::wrapObject(m));
}

void sendUnpin(int slot) {
    std::string m;
    json::addString(m, "t", "unpinRibbon");
    json::addRaw(m, "slot", json::intText(slot));
    townSend(json::wrapObject(m));
}

// ---------------------------------------------------------------------------------------------
// The Book
// ---------------------------------------------------------------------------------------------

void openBook() {
    townSend(R"({"t":"ribbons"})");
    openBookPanel(false);
}

void openBookPanel(bool other) {
    auto st = std::make_shared<BookSt>();
    gOther = Members{};
    ++gRibbonsVersion;
    json::Value theirs = other ? shownCard() : json::Value();
    SheetOptions options;
    options.closable = true;
    options.side = true;
    options.dim = false;
    options.width = 560;
    openSheet(other ? "ribbons-other" : "ribbons",
              [st, other, theirs = std::move(theirs)](ImDrawList* dl, Sheet& s) {
                  drawBook(dl, s, *st, other, theirs);
              },
              std::move(options));
}

// ---------------------------------------------------------------------------------------------
// Handlers
// ---------------------------------------------------------------------------------------------

void onRibbons(const json::Value& m) {
    lastRibbons = m;
    // The record may reuse the old one's storage with other members: index it anew.
    gEarned = Members{};
    gProgress = Members{};
    ++gRibbonsVersion;
}

void onRibbonEarned(const json::Value& m) {
    if (const json::Value* def = findRibbon(m.get("ribbon").str()))
        toast("New ribbon: " + def->get("name").str() + ". " + def->get("how").str(), 1, 5200);
}

void onRibbonRank(const json::Value& m) {
    toast("Ribbon rank " + json::intText(m.get("rank").asInt()) + ": " + m.get("note").str(), 1,
          5200);
}

void onClubRibbon(const json::Value& m) {
    if (const json::Value* def = findRibbon(m.get("ribbon").str()))
        toast(m.get("club").str() + ": " + def->get("name").str(), 0, 4200);
}

}  // namespace game::profile
