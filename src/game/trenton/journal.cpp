// The exploration journal: which finds the citizen has found (as the server says), the note a
// find opens, the journal sheet listing every find by place, its HUD chip, and the whispers that
// come as toasts while the citizen is in the area.
#include <algorithm>
#include <cmath>
#include <limits>

#include "data/json_write.h"
#include "data/registry.h"
#include "game/core/helpers.h"
#include "game/core/toasts.h"
#include "game/hud/hud.h"
#include "game/state.h"
#include "game/town/walk.h"
#include "game/trenton/trenton.h"
#include "interface/panels.h"
#include "interface/sheet_widgets.h"
#include "game/trenton/plug.h"

namespace game::trenton {

namespace {

// Both counts saturate at the largest int32.
int32_t findCount() {
    const size_t n = doc().get("finds").size();
    return static_cast<int32_t>(std::min<size_t>(n, std::numeric_limits<int32_t>::max()));
}

int32_t foundCount() {
    const size_t n = journal().found.size();
    return static_cast<int32_t>(std::min<size_t>(n, std::numeric_limits<int32_t>::max()));
}

std::string chipLabel() {
    // A total of 0 means the server has not sent one yet, so the catalogue's count stands in.
    const int32_t total = journal().total != 0 ? journal().total : findCount();
    return fill(text("chip"), {{"n", std::to_string(foundCount())}, {"total", std::to_string(total)}});
}

// The journal's heading for a map: its place name, else the map name with a capital first letter.
std::string placeName(const std::string& map, bool capital) {
    const json::Value& p = doc().get("places").get(map);
    // A place string is used as it is; only the fallback map name is capitalised.
    if (p.kind == json::KindString) return p.text;
    std::string out = map;
    // Only an ASCII lowercase first letter changes.
    if (capital && !out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
    return out;
}

void drawNote(ImDrawList* dl, Sheet& s, const json::Value& find, bool foundBefore) {
    sheetTitle(dl, s, find.get("title").str());
    sheetText(dl, s, find.get("text").str(), IM_COL32(58, 57, 66, 255), 15);
    if (foundBefore) sheetNote(dl, s, text("again"));
    // 0 closes the note; 1 closes it and opens the journal, which also asks the server for a fresh
    // list.
    const int tapped = choiceRow(dl, s, {{text("close"), 0, true}, {text("title"), 1, true}});
    if (tapped == 0) closeSheet();
    if (tapped == 1) {
        closeSheet();
        openJournal();
    }
}

void drawJournal(ImDrawList* dl, Sheet& s) {
    sheetTitle(dl, s, text("title"));
    sheetNote(dl, s, text("intro"));
    sheetText(dl, s,
              fill(text("chip"), {{"n", std::to_string(foundCount())},
                                  {"total", std::to_string(journal().total)}}),
              IM_COL32(15, 110, 62, 255), 15);
    std::string last;
    for (const json::Value& f : doc().get("finds").items()) {
        const std::string m = f.get("map").str();
        // A heading is drawn each time the map changes between finds, so one map's finds show
        // under a single heading only while they are adjacent in the catalogue.
        if (m != last) {
            last = m;
            sheetHeading(dl, s, placeName(m, true));
        }
        if (inSet(journal().found, f.get("id").str())) {
            sheetText(dl, s, f.get("title").str(), IM_COL32(22, 21, 28, 255), 15);
            sheetNote(dl, s, f.get("text").str());
        } else {
            sheetText(dl, s, "???", IM_COL32(109, 106, 98, 255), 15);
            sheetNote(dl, s, fill(text("notYet"), {{"place", placeName(m, false)}}));
        }
    }
}

}  // namespace

Journal& journal() {
    // Created on first use and shared by every caller in this namespace.
    static Journal j;
    return j;
}

void forget() {
    Journal& j = journal();
    j.found.clear();
    j.total = 0;
}

// True once the server has sent any find or a non-zero total.
bool holdsCitizen() { return !journal().found.empty() || journal().total != 0; }

const json::Value& doc() { return data::doc("trenton"); }

std::string text(const char* key) { return doc().get("text").get(key).str(); }

double random01() {
    Journal& j = journal();
    // Seeded once, from random_device, on the first call.
    if (!j.seeded) {
        std::random_device device;
        j.engine.seed(static_cast<std::mt19937::result_type>(device()));
        j.seeded = true;
    }
    const uint64_t a = j.engine(), b = j.engine();
    // 32 bits of b and the top 21 bits of a make a 53-bit integer, scaled into [0, 1).
    return static_cast<double>((b << 21) + (a >> 11)) * 0x1p-53;
}

bool inArea() {
    const world::Map* map = state.map.get();
    // The base map "trenton" and any map whose name starts "trenton-".
    return map && (map->name == "trenton" || map->name.rfind("trenton-", 0) == 0);
}

const json::Value* findById(const std::string& id) {
    // A linear scan that returns the first find whose id matches.
    for (const json::Value& f : doc().get("finds").items())
        if (f.get("id").kind == json::KindString && f.get("id").text == id) return &f;
    return nullptr;
}

void enter(world::Map*, const json::Value& msg) {
    Journal& j = journal();
    // Any journal carried by the entry message is applied first.
    if (msg.get("journal").kind != json::KindNull) onJournal(msg.get("journal"));
    if (j.total == 0) j.total = findCount();
    // The first whisper falls 50 to 110 thousand time units after now.
    j.nextWhisper = random01() * 60000 + (state.now + 50000);
    // welcomed is not cleared by forget, so the welcome toast shows once.
    if (inArea() && !j.welcomed) {
        j.welcomed = true;
        toast(text("welcome"), 0, 7000);
    }
}

void onJournal(const json::Value& msg) {
    Journal& j = journal();
    // The server's list replaces the found set outright.
    j.found.clear();
    for (const json::Value& id : msg.get("found").items()) j.found.insert(id.str());
    const json::Value& total = msg.get("total");
    // A numeric total from the server wins; otherwise the catalogue count fills in only while no
    // total is known.
    if (total.kind == json::KindNumber)
        j.total = total.asInt(0);
    else if (j.total == 0)
        j.total = findCount();
    const json::Value& fresh = msg.get("fresh");
    // Any fresh value counts except null, false and 0, so strings and objects count as fresh.
    const bool isFresh = fresh.kind != json::KindNull &&
                         !(fresh.kind == json::KindBool && !fresh.boolean) &&
                         !(fresh.kind == json::KindNumber && fresh.number == 0);
    if (!isFresh) return;
    // With 3 of 10 found the "found" toast shows 3 and 10; at 10 of 10 the "all" toast shows
    // instead.
    if (foundCount() < j.total)
        toast(fill(text("found"), {{"n", std::to_string(foundCount())}, {"total", std::to_string(j.total)}}),
              0, 3800);
    else
        toast(text("all"), 0, 3800);
}

bool arrived(const world::Spot& spot) {
    // False for spots that are not finds or not in the catalogue.
    if (spot.id.size() < 5 || spot.id.rfind("find-", 0) != 0) return false;
    const json::Value* find = findById(spot.id);
    if (!find) return false;
    const bool foundBefore = inSet(journal().found, spot.id);
    SheetOptions o;
    o.closable = true;
    o.side = true;
    o.dim = false;
    o.width = 560;
    // The note's closure keeps its own copy of the find.
    json::Value copy = *find;
    openSheet("trentonNote",
              [copy, foundBefore](ImDrawList* dl, Sheet& s) { drawNote(dl, s, copy, foundBefore); }, o);
    // Only the first visit reports the find; revisits just reopen the note, marked with "again".
    if (!foundBefore) {
        std::string m;
        json::addString(m, "t", "explore");
        json::addString(m, "id", spot.id);
        townSend(json::wrapObject(m));
    }
    return true;
}

void openJournal() {
    std::string m;
    json::addString(m, "t", "journal");
    // The sheet opens straight away with the current data; onJournal updates it when the reply
    // arrives.
    townSend(json::wrapObject(m));
    SheetOptions o;
    o.closable = true;
    o.side = true;
    o.dim = true;
    o.width = 600;
    openSheet("journal", drawJournal, o);
}

void hud() {
    if (!inArea()) return;
    hudChip(chipLabel(), [] { openJournal(); }, IM_COL32(58, 47, 74, 220), IM_COL32(255, 255, 255, 255));
}

void tick(double now) {
    Journal& j = journal();
    if (!inArea() || !me() || now < j.nextWhisper) return;
    // The next whisper is set before any line is picked, 70 to 160 thousand units later, so an
    // empty list still waits.
    j.nextWhisper = random01() * 90000 + (now + 70000);
    const bool outside = state.map->kind == "town";
    const std::vector<std::string> lines =
        strings(doc().get("whispers").get(outside ? "outside" : "inside"));
    if (lines.empty()) return;
    const double r = random01() * static_cast<double>(lines.size());
    // random01 stays below 1, so r falls in 0..size and the modulo keeps the index in range.
    const size_t i = static_cast<size_t>(static_cast<uint64_t>(r) % lines.size());
    toast(lines[i], 0, 4200);
    // The fifth inside line also makes the citizen's lamp falter for 1600 units, through
    // insideLights.
    if (!outside && i == 4) j.lampFlickerUntil = now + 1600;
}

}  // namespace game::trenton
