// Entering a town: the "map" message and its loaded map replace the whole place in the game
// state, the composed features take the place from the same message, and the frame shows the
// town.
#include "data/catalogue.h"
#include "game/core/helpers.h"
#include "game/core/feature.h"
#include "game/state.h"
#include "game/talk/talk.h"
#include "game/town/town.h"
#include "game/town/walk.h"
#include "interface/pages.h"
#include "interface/popup_menu.h"
#include "network/net.h"

namespace game {

namespace {

// The citizen's own figure from the "map" message's "you" and the "welcome" copy.
world::Person ownFigure(const json::Value& you, world::Map* map) {
    // The disguise comes from the "welcome" copy in state.you, not from the "you" passed in. A
    // guise counts only when it is non-empty and found in data::npcs. A disguised figure takes the
    // catalogue's name and title, is flagged as an npc, and never gets the "pmod" crown.
    world::Person p;
    const std::string& guise = state.you.get("guise").str();
    auto entry = data::npcs.find(guise);
    const bool disguised = !guise.empty() && entry != data::npcs.end();
    p.id = state.myId;
    p.name = disguised ? entry->second.name : state.name;
    p.title = disguised ? entry->second.title : "";
    p.npc = disguised;
    p.npcId = disguised ? guise : "";
    if (!disguised && state.you.get("pmod").flag(false)) p.crown = "pmod";
    p.map = map;
    p.setLook(state.look);
    const json::Value& cell = you.get("cell");
    // A missing "cell" gives 0 for each coordinate, so the figure starts at column 0, row 0. A
    // missing "dir" faces it "dr".
    p.setCell({cell.at(0).asInt(0), cell.at(1).asInt(0)});
    p.facing = you.get("dir").str("dr");
    p.pet = you.get("pet");
    p.dogs = you.get("dogs");
    p.rideKind = you.get("ride").get("kind").str();
    p.rideStyle = you.get("ride").get("style").str();
    const json::Value& hand = you.get("hand");
    p.handItem = hand.get("item").str();
    p.handColour = hand.get("colour").str();
    p.handLit = hand.get("lit").flag(false);
    const json::Value& mark = you.get("mark");
    p.mark = mark.get("mark").str();
    p.markColour = mark.get("colour").str();
    p.markUntil = mark.get("until").num(0);
    if (state.unseen) p.setUnseen(true);
    return p;
}

}  // namespace

// Ids count down from -100 by index, so the first spot gets -100 and the fourth -103. An id
// missing from data::npcs keeps the raw id as its name, has an empty title and wears the citizen's
// own look.
world::Person makeNpc(const world::NpcSpot& entry, world::Map* map, int index) {
    world::Person p;
    p.id = -100 - index;
    auto found = data::npcs.find(entry.id);
    const bool known = found != data::npcs.end();
    p.name = known ? found->second.name : entry.id;
    p.title = known ? found->second.title : "";
    p.npc = true;
    p.npcId = entry.id;
    p.map = map;
    p.setLook(known ? found->second.look : state.look);
    p.setCell({entry.col, entry.row});
    p.facing = entry.dir.empty() ? "dr" : entry.dir;
    // The spawn cell and facing are kept as the figure's home.
    p.homeCell = p.cell;
    p.homeFacing = p.facing;
    p.tag = entry.zone;
    return p;
}

// The order matters. Talk, page and popups close first, and the place state is reset. The
// features' leave hooks then run before the roster exists. Enter hooks run once every figure, the
// citizen included, is placed. Entered hooks run last, after the stage is town.
void enterTown(const json::Value& m, std::shared_ptr<world::Map> map) {
    finishTalk();
    closePage();
    closePopups();
    // The old map's textures stay when it is the backdrop or the very map being entered again.
    if (state.map && state.map != state.backdrop && state.map != map) state.map->releaseTextures();

    state.map = map;
    world::Map* raw = map.get();
    state.instance = m.get("instance").str();
    state.renderer.setMap(raw);

    state.hovered.reset();
    forgetWalk();
    state.goalCells.clear();
    state.people.clear();
    state.guide.reset();
    state.npcs.clear();
    for (const world::NpcSpot& entry : raw->npcs)
        state.npcs.push_back(makeNpc(entry, raw, static_cast<int>(state.npcs.size())));
    state.extras.clear();
    state.angels = m.get("angels");

    boughtHook = nullptr;  // the shop's close callback that empties it is dropped here
    const std::span<const Feature> features = composition().features;
    for (const Feature& f : features)
        if (f.leave) f.leave(*raw, m);

    const auto& players = m.get("players").items();
    // At most kMaxFiguresPerMessage players are read. A repeated id keeps its later entry.
    for (size_t i = 0; i < players.size() && i < world::kMaxFiguresPerMessage; ++i) {
        const json::Value& p = players[i];
        state.people.insert_or_assign(p.get("id").asInt(0), world::Person::fromJson(p, raw));
    }
    // The citizen goes in last, so it replaces any "players" entry carrying myId.
    state.people.insert_or_assign(state.myId, ownFigure(m.get("you"), raw));

    for (const Feature& f : features)
        if (f.enter) f.enter(*raw, m);

    // Server-driven traffic left from an earlier visit is dropped before the new roster.
    raw->serverDriven = false;
    raw->roster.clear();
    raw->snapshots.clear();
    // A null or missing "traffic" leaves the map with no roster at all.
    if (m.get("traffic").kind != json::KindNull) raw->setTraffic(m.get("traffic"));

    state.clientStage = stageTown;
    state.panel = panelNone;
    state.panelClose = nullptr;

    for (const Feature& f : features)
        if (f.entered) f.entered(*raw, m);
}

}  // namespace game
