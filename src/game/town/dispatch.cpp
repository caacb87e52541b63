// The real-time message dispatcher: the table of every incoming type in comparison order, the
// messages the shell applies itself, and hold-and-replay while a map loads.
//
//   [SECTION] Conversions     total readers of message members
//   [SECTION] Inline rows     the messages the shell applies itself
//   [SECTION] Table           every type in comparison order
//   [SECTION] Hold and replay "map", its load and the messages held behind it
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <limits>
#include <set>

#include "data/catalogue.h"
#include "data/look.h"
#include "game/chatlog/chatlog.h"
#include "game/core/feature.h"
#include "game/core/helpers.h"
#include "game/core/pending.h"
#include "game/core/toasts.h"
#include "game/signin/signin.h"
#include "game/state.h"
#include "game/town/rows.h"
#include "game/town/town.h"
#include "network/net.h"
#include "world/sky.h"

namespace game {

namespace {

// ---------------------------------------------------------------------------------------------
// [SECTION] Conversions
// ---------------------------------------------------------------------------------------------

int32_t i32(const json::Value& m, const char* key) { return m.get(key).asInt(0); }

// Truncated toward zero and saturated at the int64 limits; 0 for NaN and non-numbers.
int64_t i64(const json::Value& v) { return v.kind == json::KindNumber ? wholeNumber(v.number) : 0; }

const std::string& str(const json::Value& m, const char* key) { return m.get(key).str(); }
bool truth(const json::Value& m, const char* key) { return m.get(key).flag(false); }

double serverNowOfDispatch = 0;  // the server clock, read once per dispatch

world::Person* figure(const json::Value& m) { return person(i32(m, "id")); }

}  // namespace

std::function<void(const std::string& item)> boughtHook;

namespace rows {

// ---------------------------------------------------------------------------------------------
// [SECTION] Inline rows
// ---------------------------------------------------------------------------------------------

void onWelcome(const json::Value& m) {
    const json::Value& you = m.get("you");
    state.you = you;
    state.myId = i32(you, "id");
    state.name = str(you, "name");
    state.look = data::lookFromJson(you.get("look"));
    state.tourStage = str(m, "stage");
    state.coins = i32(you, "coins");
    state.tb = i32(you, "tb");
    state.walletKnown = true;
    state.box = i32(you, "box");
    state.staff = truth(you, "staff");
    state.admin = truth(you, "admin");
    state.pmod = truth(you, "pmod");
    state.guise = str(you, "guise");
    state.owned.clear();
    for (const json::Value& o : you.get("owned").items()) state.owned.insert(o.str());
    state.tickets = i32(you, "tickets");
    state.unread = i32(you, "mail");
    state.openReports = i32(you, "reports");
    state.unseen = false;
    state.watchingId = 0;
    state.watchingName.clear();
}

void onJoin(const json::Value& m) {
    if (!state.map) return;
    const json::Value& p = m.get("p");
    const int32_t id = i32(p, "id");
    // A place holds as many other citizens as its "map" roster may bring; a join past them is
    // dropped (said once a burst), as thousands of figures would stall every frame.
    static bool toldFull = false;
    if (id != state.myId && !state.people.count(id)) {
        const size_t others = state.people.size() - state.people.count(state.myId);
        if (others >= world::kMaxFiguresPerMessage) {
            if (!toldFull)
                std::fprintf(stderr, "town: %zu citizens are here; further joins are ignored\n",
                             others);
            toldFull = true;
            return;
        }
        toldFull = false;
    }
    state.people.insert_or_assign(id, world::Person::fromJson(p, state.map.get()));
}

void onPet(const json::Value& m) {
    if (world::Person* p = figure(m)) p->pet = m.get("pet");
}

void onDogs(const json::Value& m) {
    if (world::Person* p = figure(m)) p->dogs = m.get("dogs");
}

void onBankBalances(const json::Value& m) {
    state.bankCoins = i64(m.get("coins"));
    state.bankTb = i64(m.get("tb"));
    noteWallet();
}

void onTraffic(const json::Value& m) {
    if (!state.map) return;
    if (m.get("map").str("central") != state.map->name) return;
    state.map->onTraffic(m);
}

void onRideOn(const json::Value& m) {
    if (world::Person* p = figure(m)) {
        p->rideKind = m.get("ride").get("kind").str();
        p->rideStyle = m.get("ride").get("style").str();
    }
}

void onReports(const json::Value& m) {
    state.openReports = i32(m, "open");  // the staff tools show the notice "about" names
}

void onJail(const json::Value& m) {
    if (m.get("until").num(0) > 0)
        state.jail = Jail{m.get("until").num(0), i32(m.get("why"), "rule"),
                          str(m.get("why"), "name")};
    else
        state.jail.reset();
}

void onLeave(const json::Value& m) {
    const int32_t id = i32(m, "id");
    // The citizen leaves a place only by a "map", a sign-out or "kicked": a "leave" naming them
    // would strand them without a figure to walk.
    if (id == state.myId) return;
    if (state.hovered == id) state.hovered.reset();
    state.people.erase(id);
}

void onPath(const json::Value& m) {
    world::Person* p = figure(m);
    if (!p) return;
    const json::Value& path = m.get("path");
    double ms = m.get("ms").num(world::kMsPerCell);
    if (!std::isfinite(ms) || ms <= 0) ms = world::kMsPerCell;  // a speed of 0 moves nobody
    const double t0 = m.get("t0").num(0);
    const bool mine = p->id == state.myId && state.myId != 0;
    if (mine && state.myWalk) {
        if (samePath(state.myWalk->path, path) && std::abs(ms - p->msPerCell) < 1) {
            if (std::abs(state.myWalk->t0 - t0) > 400) p->t0 = t0;
            state.myWalk.reset();
            return;
        }
    }
    if (mine) state.myWalk.reset();
    std::vector<world::Cell> cells;
    cells.reserve(path.size());
    for (const json::Value& c : path.items()) cells.push_back({c.at(0).asInt(0), c.at(1).asInt(0)});
    p->setPath(std::move(cells), t0, serverNowOfDispatch, ms);
}

void onChat(const json::Value& m) {
    if (world::Person* p = figure(m)) {
        const std::string& text = str(m, "text");
        const double bytes = static_cast<double>(text.size());
        p->speech = text;
        p->speechUntil = state.now + 6000 + 40 * bytes;
        p->talkUntil = state.now + std::min(500 + 45 * bytes, 2600.0);
    }
    chatAppend(m);
}

void onAct(const json::Value& m) {
    world::Person* p = figure(m);
    if (!p) return;
    const std::string& a = str(m, "a");
    const double sn = serverNowOfDispatch;
    if (a == "wave") {
        p->waveUntil = state.now + 1800;
    } else if (a == "spin") {
        p->spinUntil = state.now + 1300;
    } else if (a == "angel") {
        p->angelUntil = state.now + std::max(0.0, m.get("until").num(sn) - sn);
    } else if (a == "sit") {
        p->setCell(p->cellAt(sn));
        p->sit = true;
        p->facing = m.get("dir").str("dr");
    } else if (a == "stand") {
        p->sit = false;
    }
}

void onAngels(const json::Value& m) { state.angels = m.get("angels"); }

void onLook(const json::Value& m) {
    const data::Look look = data::lookFromJson(m.get("look"));
    if (world::Person* p = figure(m)) p->setLook(look);
    if (i32(m, "id") == state.myId) state.look = look;
}

void onWallet(const json::Value& m) {
    const int32_t coins = i32(m, "coins"), tb = i32(m, "tb");
    // What fell is a price paid, and a wallet that moved nothing may be a price of 0; one where a
    // balance only rose is somebody else's doing.
    const bool known = state.walletKnown;
    const Price fell{std::max<int64_t>(int64_t{state.coins} - coins, 0),
                     std::max<int64_t>(int64_t{state.tb} - tb, 0)};
    const bool rose = coins > state.coins || tb > state.tb;
    state.coins = coins;
    state.tb = tb;
    state.walletKnown = true;
    noteWallet();
    if (known && (fell != Price{} || !rose)) paid(fell);
}

void onOwned(const json::Value& m) {
    std::set<std::string> owned;
    for (const json::Value& o : m.get("items").items())
        if (o.kind == json::KindString) owned.insert(o.str());
    for (const std::string& item : owned)
        if (!state.owned.count(item)) answer(ownedAnswer(item));
    state.owned = std::move(owned);
}

void onBought(const json::Value& m) {
    answer(ownedAnswer(str(m, "item")));
    if (boughtHook) {
        boughtHook(str(m, "item"));
        return;
    }
    if (const data::Item* item = data::item(str(m, "item")))
        toast("Bought: " + item->name, 0, 3200);
}

void onStage(const json::Value& m) {
    state.tourStage = str(m, "stage");  // the tour rebuilds its chapter from it
}

void onSky(const json::Value& m) { state.sky = sky::parse(m); }

void onMailCount(const json::Value& m) { state.unread = i32(m, "unread"); }
void onOnline(const json::Value& m) { state.online = i32(m, "n"); }

void onGhost(const json::Value& m) {
    state.unseen = truth(m, "on");
    if (world::Person* p = me()) p->setUnseen(state.unseen);
    toast(state.unseen ? "You're unseen. Only staff can see you." : "Everyone can see you again.",
          0, 3200);
}

void onUnseen(const json::Value& m) {
    if (world::Person* p = figure(m)) p->setUnseen(truth(m, "on"));
}

void onWatching(const json::Value& m) {
    state.watchingId = i32(m, "id");
    state.watchingName = str(m, "name");
}

void onMailPrefs(const json::Value& m) { state.mailOpen = m.get("open").flag(true); }

void onNotice(const json::Value& m) {
    toast(str(m, "text"), 0, 3200);
    state.posting = false;
    noticed();
}

void onKicked(const json::Value& m);
void onMap(const json::Value& m);

}  // namespace rows

namespace {

// ---------------------------------------------------------------------------------------------
// [SECTION] Hold and replay
// ---------------------------------------------------------------------------------------------

std::deque<json::Value> behindLoad;  // the messages held behind a "map" while it loads
bool holding = false;
// The message being dispatched when the dispatcher owns it: a "map" takes it over whole rather
// than copying a roster of thousands on the frame's thread.
json::Value* owned = nullptr;
uint64_t loadRun = 0;  // a load whose run is not the latest is forgotten (the session ended)
MapLoader mapLoader;

// Messages about the figures, paths, room layers and events of the place being entered: after a
// failed load there is no such place, and replaying them into the next one would add strangers.
bool placeBound(const std::string& t) {
    static const std::set<std::string, std::less<>> types = {
        "join",  "leave",  "path",   "chat",     "act",     "pet",   "petAct",  "rideOn",
        "unseen", "placed", "npcs",  "entrances", "terrain", "event", "traffic", "handFx"};
    return types.count(t) > 0;
}

void onMapLoaded(const json::Value& message, std::shared_ptr<world::Map> map) {
    holding = false;
    if (!map) {
        toast("The town couldn't be loaded. Check the connection.", 0, 6000);
        // What was held for the failed place is dropped; the rest (wallet, mail, stage, ...) is
        // applied now, in order, so that later messages are never overwritten by a late replay.
        // A held "map" starts the next load, and what came after it waits for that one.
        while (!behindLoad.empty() && !holding) {
            json::Value next = std::move(behindLoad.front());
            behindLoad.pop_front();
            if (!placeBound(next.get("t").str())) onEvent(std::move(next));
        }
        return;
    }
    enterTown(message, std::move(map));
    while (!behindLoad.empty() && !holding) {
        json::Value next = std::move(behindLoad.front());
        behindLoad.pop_front();
        onEvent(std::move(next));
    }
}

}  // namespace

void rows::onMap(const json::Value& m) {
    holding = true;
    state.clientStage = stageConnect;
    const uint64_t run = ++loadRun;
    // Taken over when the dispatcher owns it, and shared by the loader's copies of the callback.
    // (Not through ?:, whose const result would be copied.)
    std::shared_ptr<const json::Value> message;
    if (owned == &m) message = std::make_shared<const json::Value>(std::move(*owned));
    else message = std::make_shared<const json::Value>(m);
    auto done = [run, message](std::shared_ptr<world::Map> map) {
        if (run == loadRun) onMapLoaded(*message, std::move(map));
    };
    if (mapLoader) mapLoader(str(*message, "map"), done);
    else world::loadMap(str(*message, "map"), done);
}

// The end of the session is never held; ending it forgets the load and the held messages.
void rows::onKicked(const json::Value& m) { endSession(str(m, "reason")); }

namespace {

// `mine` is the message itself when the caller gave it up: then it is moved, never copied.
void dispatch(const json::Value& message, json::Value* mine) {
    const std::string& t = message.get("t").str();
    if (holding && t != "kicked") {
        if (mine) behindLoad.push_back(std::move(*mine));
        else behindLoad.push_back(message);
        return;
    }
    for (const MessageRow& row : composition().messages) {
        if (row.type.size() != t.size() || row.type != t) continue;
        serverNowOfDispatch = net::serverNow();
        json::Value* const outer = owned;
        owned = mine;
        row.apply(message);
        owned = outer;
        return;
    }
}

}  // namespace

void onEvent(const json::Value& message) { dispatch(message, nullptr); }
void onEvent(json::Value&& message) { dispatch(message, &message); }

const std::vector<std::string_view>& messageTypes() {
    static const std::vector<std::string_view> types = [] {
        std::vector<std::string_view> out;
        for (const MessageRow& row : composition().messages) out.push_back(row.type);
        return out;
    }();
    return types;
}

// Whatever is loading is forgotten with the held messages, which belonged to the session that
// ended: a late load must not enter a town over the sign-in form, nor replay into the next one.
void forgetLoad() {
    holding = false;
    behindLoad.clear();
    ++loadRun;
}

bool holdingMessages() { return holding; }
size_t heldMessages() { return behindLoad.size(); }
void setMapLoader(MapLoader loader) { mapLoader = std::move(loader); }

bool samePath(const std::vector<world::Cell>& cells, const json::Value& path) {
    if (path.size() != cells.size() || path.kind != json::KindArray) return false;
    for (size_t i = 0; i < cells.size(); ++i)
        if (path.at(i).at(0).asInt(0) != cells[i].col || path.at(i).at(1).asInt(0) != cells[i].row)
            return false;
    return true;
}

}  // namespace game
