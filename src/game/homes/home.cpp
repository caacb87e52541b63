// Entering a home and the home messages: the current home record of the last "map", the placed
// furniture it brings, the player's inventory, "furni", "homeLook", "inventory" and "homePets",
// and Ken's greeting on a citizen's first visit to the hardware store.
#include <cstdio>
#include <map>
#include <utility>

#include "game/core/helpers.h"
#include "game/core/pending.h"
#include "game/homes/homes.h"
#include "game/homes/living.h"
#include "game/homes/plug.h"
#include "game/homes/room.h"
#include "game/state.h"
#include "game/talk/talk.h"
#include "interface/volumes.h"
#include "platform/platform.h"
#include "world/numbers.h"

namespace game::homes {

namespace {

// This is null outside homes, which is what isHome tests.
json::Value gHome;
// This is null after signOut.
json::Value gInventory;
// Held weakly so the home map is not kept alive: homeMap returns null once the map is gone.
std::weak_ptr<world::Map> gHomeMap;
std::weak_ptr<world::Map> gEnteredBefore;  // the map entered last, home or not
bool gToldFull = false;  // a put past kMaxPieces was logged since a piece was last kept

// Missing fields read as 0, "" or false, and "cell" is read as a [col, row] array.
Item itemFrom(const json::Value& v) {
    Item it;
    it.id = v.get("id").asInt(0);
    it.item = v.get("item").str();
    it.finish = v.get("finish").str();
    it.x = v.get("cell").at(0).asInt(0);
    it.y = v.get("cell").at(1).asInt(0);
    it.rot = v.get("rot").asInt(0);
    it.on = v.get("on").flag(false);
    it.kit = v.get("kit").flag(false);
    return it;
}

bool isHome() { return gHome.kind != json::KindNull; }

// In shops the counters are furniture: the map's own "counter" spots go.
void dropCounterSpots(world::Map& m) {
    // Erasing shifts the spot indexes, so spotIndex is rebuilt. Cells outside the grid are not
    // indexed, and a cell in two spots maps to the later spot.
    std::erase_if(m.spots, [](const world::Spot& s) { return s.id == "counter"; });
    m.spotIndex.clear();
    for (size_t i = 0; i < m.spots.size(); ++i)
        for (const world::Cell& c : m.spots[i].cells) {
            int32_t k = 0;
            if (world::cellIndex(c.col, c.row, m.cols, k)) m.spotIndex[k] = static_cast<int32_t>(i);
        }
}

// The per-citizen marker file in the data folder records that the first visit after "home"
// happened. It is written whether or not "done" lets the greeting play, so the greeting plays at
// most once. If the write fails, the next visit tries again.
void greetAtHardwareStore(const world::Map& m) {
    if (m.name != "hardware" || !reached("home")) return;
    const std::string path = plat::joinPath(plat::dataDir(), "ken." + std::to_string(state.myId));
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fclose(f);
        return;
    }
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fputs("1", f);
        std::fclose(f);
    }
    if (reached("done")) talkTo(findByName("ken"), texts("people.ken.hello"), nullptr);
}

}  // namespace

std::shared_ptr<world::Map> homeMapShared() { return gHomeMap.lock(); }
world::Map* homeMap() { return gHomeMap.lock().get(); }
const json::Value& current() { return gHome; }
const json::Value& inventory() { return gInventory; }
bool isShop() { return isHome() && gHome.get("shop").flag(false); }
// An "owner" that is missing or not a number reads as 0.
bool isMine() { return isHome() && gHome.get("owner").asInt(0) == state.myId; }

// The previous map, when it is a different one, loses its walk override and extra seats. All home
// state is reset before the new items are read, and rebuild runs after the counter spots are gone,
// so derived data sees the final map. homeMap stays null when the map entered is not state.map.
void enter(world::Map& map, const json::Value& home) {
    const std::shared_ptr<world::Map> before = gEnteredBefore.lock();
    if (before && before.get() != &map) {
        before->walkOverride.reset();
        before->extraSeats.clear();
    }
    const bool current = state.map.get() == &map;
    gHomeMap = current ? state.map : std::shared_ptr<world::Map>();
    gEnteredBefore = gHomeMap;
    forgetRoom();
    gHome = home;
    forgetPlaced();
    resetDecorate();
    gToldFull = false;
    const std::vector<json::Value>& items = home.get("items").items();
    for (const json::Value& v : items) {
        Item it = itemFrom(v);
        // Only distinct ids count toward the cap: a repeated id replaces its earlier piece, so the
        // later one wins.
        if (placedForEdit().size() == kMaxPieces && !placedForEdit().count(it.id)) {
            std::fprintf(stderr, "homes: a home of %zu items; the first %zu pieces are kept\n",
                         items.size(), kMaxPieces);
            break;
        }
        placedForEdit()[it.id] = std::move(it);
    }
    // Only a map named "shop" loses its counter spots.
    if (map.name == "shop") dropCounterSpots(map);
    onMusic(home.get("music"));
    rebuild();
    greetAtHardwareStore(map);
}

// One message may carry both a put and a gone; the put is applied first. A put for an id already
// placed is always kept, even at the cap, and a kept piece re-arms the log line.
void onFurni(const json::Value& m) {
    const json::Value& put = m.get("put");
    if (put.kind != json::KindNull) {
        Item it = itemFrom(put);
        const int32_t id = it.id;
        std::map<int32_t, Item>& pieces = placedForEdit();
        if (pieces.size() < kMaxPieces || pieces.count(id)) {
            pieces[id] = std::move(it);
            placedArrived(id);
            gToldFull = false;
        } else if (!gToldFull) {  // once a burst
            std::fprintf(stderr, "homes: the home holds %zu pieces; new ones are not kept\n", kMaxPieces);
            gToldFull = true;
        }
    }
    const json::Value& gone = m.get("gone");
    if (gone.kind != json::KindNull) {
        const int32_t id = gone.asInt(0);
        placedForEdit().erase(id);
        // A removed piece cannot stay selected.
        if (selectedPiece() == id) selectPiece(0);
    }
    // The room is rebuilt even when the message carried neither key.
    rebuild();
}

void onHomeLook(const json::Value& m) {
    if (!isHome()) return;
    // Only these four keys are copied; the rest of the home record stays as entered.
    for (const char* key : {"wallpaper", "floor", "view", "musicOpen"}) gHome.set(key, m.get(key));
    loadShell();
}

namespace {

int64_t count(const json::Value& v) { return v.kind == json::KindNumber ? wholeNumber(v.number) : 0; }

// Each entry of "pieces" counts once toward its item id.
std::map<std::string, int64_t> piecesByItem(const json::Value& inventory) {
    std::map<std::string, int64_t> n;
    for (const json::Value& e : inventory.get("pieces").items()) ++n[e.get("item").str()];
    return n;
}

}  // namespace

std::string materialUp(const std::string& id) { return "material up:" + id; }
std::string pieceUp(const std::string& item) { return "piece up:" + item; }

// The previous inventory is compared with the new one, and a material absent on one side counts 0.
// For example, wood 4→6 answers "material up:wood", and nails 2→0 answers kCraftAnswer once,
// however many materials fell. The first inventory after sign-in answers every material above 0.
void onInventory(const json::Value& m) {
    const json::Value before = std::exchange(gInventory, m);
    const json::Value& was = before.get("materials");
    const json::Value& is = gInventory.get("materials");
    bool fewer = false;
    for (const json::Entry& e : is.members())
        if (count(e.second) > count(was.get(e.first))) answer(materialUp(e.first));
    for (const json::Entry& e : was.members())
        fewer = fewer || count(is.get(e.first)) < count(e.second);
    if (fewer) answer(kCraftAnswer);
    const std::map<std::string, int64_t> piecesWere = piecesByItem(before);
    // A piece is answered when its item has more entries than before, counting 0 for an item not
    // held before.
    for (const auto& [item, n] : piecesByItem(gInventory)) {
        const auto it = piecesWere.find(item);
        if (n > (it == piecesWere.end() ? 0 : it->second)) answer(pieceUp(item));
    }
}

void onHomePets(const json::Value& m) {
    // Pets for another owner's home are ignored, as are pets that arrive outside a home.
    if (!isHome() || m.get("owner").asInt(0) != gHome.get("owner").asInt(0)) return;
    gHome.set("pets", m.get("pets"));
}

// The home record itself is not cleared here, only the inventory, the music and the hardware
// pendings.
void signOut() {
    gInventory = json::Value();
    onMusic(json::Value());  // no bar or stream carried over to the next citizen
    applyRadio();            // the home's radio stops now, not at the next frame in town
    forgetHardware();
}

// The citizen counts as held while any of these remains: an inventory, music playing, or an
// unanswered hardware purchase.
bool holdsCitizen() { return gInventory.kind != json::KindNull || musicOn() || hardwareHeld(); }

}  // namespace game::homes
