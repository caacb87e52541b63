// The room model (floor cells, the cells that stay clear, the two walls) and the room shell:
// the floor, wallpaper and window-view pictures that the home's looks select, drawn by the
// renderer under the furniture.
#include <algorithm>
#include <map>
#include <set>

#include "data/names.h"
#include "game/homes/homes.h"
#include "game/homes/room.h"
#include "game/state.h"
#include "world/textures.h"

namespace game::homes {

namespace {

Room gRoom;
// Compared through lock(), so a map freed and replaced is seen as different.
std::weak_ptr<world::Map> gRoomFor;  // the map the room was built for
bool gRoomValid = false;

// Textures outlive map changes and are freed only by releaseShell.
std::map<std::string, plat::Tex> gShellPictures;  // by file name, for the run
// Files asked for but not yet answered, so a repeated loadShell does not ask twice.
std::set<std::string> gShellUnderWay;

// Width and height are clamped at 0. The floor is copied from the map's walk cells, then padded
// with 0 (no floor) or cut to width * height. Cells kept clear are door cells, the "door",
// "default" and "front" spawns, and, except on the map named "shop", every spot cell. Indices are
// clamped to the int32 range.
void build(const world::Map& m) {
    gRoom = Room{};
    gRoom.width = std::max(0, m.cols);
    gRoom.height = std::max(0, m.rows);
    const size_t cells = static_cast<size_t>(gRoom.width) * static_cast<size_t>(gRoom.height);
    gRoom.floor = m.walk.cells;
    gRoom.floor.resize(cells, 0);
    const auto add = [&](int32_t col, int32_t row) {
        gRoom.doors.insert(static_cast<int32_t>(
            std::clamp<int64_t>(int64_t{col} + int64_t{row} * gRoom.width, INT32_MIN, INT32_MAX)));
    };
    for (const world::Door& d : m.doors)
        for (const world::Cell& c : d.cells) add(c.col, c.row);
    for (const char* name : {"door", "default", "front"}) {
        const json::Value& spawn = m.doc.get("spawns").get(name);
        if (spawn.kind != json::KindNull) add(spawn.at(0).asInt(0), spawn.at(1).asInt(0));
    }
    if (m.name != "shop")
        for (const world::Spot& s : m.spots)
            for (const world::Cell& c : s.cells) add(c.col, c.row);
    gRoom.back = wallOf(m.doc.get("walls").get("back"));
    gRoom.end = wallOf(m.doc.get("walls").get("end"));
}

// Anything other than a number or a bool reads as 0.
double numberOf(const json::Value& v) { return v.kind == json::KindNumber || v.kind == json::KindBool ? v.num(0) : 0; }

}  // namespace

// length is 0 when missing. Each blocked entry is a range [a, b] along the wall.
Wall wallOf(const json::Value& wall) {
    Wall w;
    w.length = wall.get("length").asInt(0);
    for (const json::Value& b : wall.get("blocked").items()) w.blocked.emplace_back(b.at(0).asInt(0), b.at(1).asInt(0));
    return w;
}

// Falls back to the object's first member, then to null. For example, a floor named "tile" that
// the shell lacks gives the first listed floor.
const json::Value& pick(const json::Value& object, const std::string& key) {
    const json::Value& found = object.get(key);
    if (found.kind != json::KindNull) return found;
    if (object.kind == json::KindObject && object.size() > 0) return object.members()[0].second;
    return json::Value::null();
}

// Without a home map, an empty room is returned and marked invalid. Otherwise the room is built
// again after forgetRoom or when the home map changed.
const Room& roomModel() {
    const std::shared_ptr<world::Map> m = homeMapShared();
    if (!m) {
        if (gRoomValid || gRoom.width != 0) gRoom = Room{};
        gRoomValid = false;
        return gRoom;
    }
    if (!gRoomValid || gRoomFor.lock() != m) {
        gRoomFor = m;
        gRoomValid = true;
        build(*m);
    }
    return gRoom;
}

void forgetRoom() { gRoomValid = false; }

void refreshRoom() {
    forgetRoom();
    // Only a home has a room to refresh: elsewhere (in town) the renderer's lists belong to
    // other features, the shops' fronts among them.
    if (current().kind == json::KindNull) return;
    rebuild();
}

// Chooses floor, wallpaper and view by the home's looks. A missing view falls back to the layout's
// default view, then to the first view. Each missing file is asked for once. Nothing reaches the
// renderer until every picture is present and the renderer draws this map.
void loadShell() {
    const std::shared_ptr<world::Map> m = homeMapShared();
    const json::Value& home = current();
    if (!m || home.kind == json::KindNull) return;
    const json::Value& shell = m->doc.get("shell");
    if (shell.kind == json::KindNull) return;
    std::vector<const json::Value*> pieces;
    pieces.push_back(&pick(shell.get("floor"), home.get("floor").str()));
    pieces.push_back(&pick(shell.get("walls"), home.get("wallpaper").str()));
    const json::Value& views = shell.get("view");
    if (views.kind != json::KindNull) {
        const json::Value& chosen = views.get(home.get("view").str());
        pieces.push_back(chosen.kind != json::KindNull
                             ? &chosen
                             : &pick(views, decor::defaultView(home.get("layout").str())));
    }
    bool complete = true;
    for (const json::Value* piece : pieces) {
        const std::string file = piece->get("file").str();
        if (gShellPictures.count(file)) continue;
        complete = false;
        // Names from the server become paths: an unsafe one is never asked for.
        if (gShellUnderWay.count(file) || !data::safeAssetPath(file)) continue;
        gShellUnderWay.insert(file);
        std::weak_ptr<world::Map> forMap = m;
        // The file leaves the pending set even on failure, so a later loadShell asks for it again.
        // A reply that arrives after the home map changed stores the texture but does not hand
        // anything over.
        net::picture("/assets/maps/" + file, m->version, [file, forMap](bool ok, net::Pixels& px) {
            gShellUnderWay.erase(file);
            if (!ok || px.width <= 0 || px.height <= 0) return;
            plat::Tex& tex = gShellPictures[file];
            world::freeTexture(tex);
            tex = world::makeTexture(px.rgba.data(), px.width, px.height);
            if (forMap.lock() && forMap.lock() == homeMapShared()) loadShell();
        });
    }
    // The ground pictures are replaced whole, in the order floor, walls, view.
    if (!complete || state.renderer.map != m.get()) return;
    state.renderer.groundPictures.clear();
    for (const json::Value* piece : pieces) {
        render::GroundPicture g;
        g.tex = gShellPictures[piece->get("file").str()];
        g.x = static_cast<float>(numberOf(piece->get("at").at(0)));
        g.y = static_cast<float>(numberOf(piece->get("at").at(1)));
        state.renderer.groundPictures.push_back(g);
    }
}

void releaseShell() {
    for (auto& [file, tex] : gShellPictures) world::freeTexture(tex);
    gShellPictures.clear();
    gShellUnderWay.clear();
}

}  // namespace game::homes
