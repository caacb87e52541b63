/*
 * Keeps the theater feature's one shared state and drives video screen slot 0 from the theater
 * record the server sends. Messages and map entry replace the record. Each frame, tick runs the
 * seat watch and then, only on the theater map the renderer is bound to, projects the wall
 * screen's corners and calls sync. sync places slot 0 on the wall or on the open theater page and
 * sends the length and end reports at most once per play. drawScreen paints the wall itself, and
 * the mute choice is read once from a file and cached.
 */
#include "game/cinema/theater.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <algorithm>

#include "game/cinema/page.h"
#include "game/core/helpers.h"
#include "game/state.h"
#include "data/json_write.h"
#include "game/town/walk.h"
#include "interface/fonts.h"
#include "interface/input.h"
#include "interface/pages.h"
#include "interface/widgets.h"
#include "network/net.h"
#include "platform/platform.h"
#include "render/render.h"
#include "world/map.h"

namespace game::cinema {

const int pageId = 0;

Theater& theater() {
    // A function-local static, built on the first call and shared by the page and the town view.
    static Theater t;
    return t;
}

// ---------------------------------------------------------------------------------------------
// Messages and entry
// ---------------------------------------------------------------------------------------------

void onTheater(const json::Value& msg) { theater().record = msg.get("theater"); }

void enter(world::Map* map, const json::Value& msg) {
    Theater& t = theater();
    // Any entry, into the theater or elsewhere, closes a theater page left open. The record is
    // then dropped unless the new map is the theater.
    if (t.pageOpen && isPageOpen(&pageId)) closePage();  // its close function clears the flags
    t.record = map && map->name == "theater" ? msg.get("theater") : json::Value();
    t.wasSeated = false;
}

std::string text(const char* key) { return game::text(("cinema." + std::string(key)).c_str()); }

// ---------------------------------------------------------------------------------------------
// Geometry
// ---------------------------------------------------------------------------------------------

Screen screenOf(const json::Value& mapDoc) {
    const json::Value& s = mapDoc.get("screen");
    auto at = [&](int i) { return static_cast<float>(s.at(i).num(0)); };
    return {at(0), at(1), at(2), at(3)};
}

ui::Rect wallRect(const Quad& q) {
    const float w = q.p[1].x - q.p[0].x;
    // A 16:9 box as wide as the top edge, centred on the mean y of all four corners. For example,
    // a top edge 160 wide gives a height of 90, placed from cy-45 to cy+45.
    const float hh = w * 9 / 16;
    const float cy = (q.p[0].y + q.p[1].y + q.p[2].y + q.p[3].y) / 4;
    return {q.p[0].x, cy - hh / 2, q.p[0].x + w, cy - hh / 2 + hh};
}

std::vector<float> wallShape(const Quad& q) {
    std::vector<float> out;
    for (const Point& p : q.p) {
        out.push_back(p.x);
        out.push_back(p.y);
    }
    return out;
}

bool onWall(const Screen& s, int originX, int originY, float x, float y) {
    // u is half the horizontal offset from the origin. The negated test also rejects a NaN u.
    const float u = (x - static_cast<float>(originX)) * 0.5f;
    if (!(s.u0 <= u && u <= s.u1)) return false;
    // The height rises with u, following the wall's slope. With origin (100, 200) and tap (140,
    // 210), u = 20 and hgt = (200 + 20 - 210) / 2 = 5; the tap hits when both values lie in the
    // screen's ranges.
    const float hgt = (static_cast<float>(originY) + u - y) * 0.5f;
    return s.h0 <= hgt && hgt <= s.h1;
}

// ---------------------------------------------------------------------------------------------
// Room number and mute
// ---------------------------------------------------------------------------------------------

int roomNumberOf(std::string_view instance) {
    // "room: 12" gives 12, "a:-5" gives -5, "lobby" gives 0, and "r:abc" gives 0.
    const size_t colon = instance.find(':');
    if (colon == std::string_view::npos) return 0;
    size_t i = colon + 1;
    while (i < instance.size() && instance[i] == ' ') ++i;
    bool negative = false;
    if (i < instance.size() && (instance[i] == '+' || instance[i] == '-')) negative = instance[i++] == '-';
    long long n = 0;
    for (; i < instance.size() && instance[i] >= '0' && instance[i] <= '9'; ++i) {
        n = n * 10 + (instance[i] - '0');
        // Capping at INT_MAX + 1 keeps the long long from overflowing on long digit runs and still
        // lets "-2147483648" reach INT_MIN. Larger positive values saturate at INT_MAX below.
        if (n > static_cast<long long>(INT_MAX) + 1) n = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) n = -n;
    if (n > INT_MAX) return INT_MAX;
    if (n < INT_MIN) return INT_MIN;
    return static_cast<int>(n);
}

int roomNumber() { return roomNumberOf(state.instance); }

bool muteFileSaysMuted(std::string_view content) {
    const size_t end = content.find('\n');
    // Only the first line counts, and it must be exactly "1": "1\n" is muted, while "1 " and ""
    // are not. Without a newline, npos takes the whole string.
    return content.substr(0, end) == "1";
}

bool muted() {
    Theater& t = theater();
    // -1 means the file has not been read yet, so the file is read at most once per run. A missing
    // file reads as not muted.
    if (t.muteCache < 0) {
        std::ifstream in(plat::joinPath(plat::dataDir(), "cinema.mute"), std::ios::binary);
        std::string first;
        if (in) std::getline(in, first);
        t.muteCache = muteFileSaysMuted(first) ? 1 : 0;
    }
    return t.muteCache == 1;
}

void setMuted(bool on) {
    theater().muteCache = on ? 1 : 0;
    std::ofstream out(plat::joinPath(plat::dataDir(), "cinema.mute"), std::ios::binary | std::ios::trunc);
    out << (on ? "1" : "0");  // a failed write keeps the choice for this run only
}

// ---------------------------------------------------------------------------------------------
// Sync of slot 0
// ---------------------------------------------------------------------------------------------

void sync(double clock, const Quad& wall, bool fullPageOpen, bool theaterPageOpen,
          const ScreenInfo& report) {
    Theater& t = theater();
    const json::Value& now = t.record.get("now");
    // Without a current play, slot 0 is not touched here.
    if (now.kind == json::KindNull) return;
    const double at = now.get("at").num(0);
    // A start in the future keeps frames coming until it arrives.
    if (at > clock) {
        ui::wake();  // nothing shows before the start
        return;
    }
    // Cut like the other server texts: the play's key and the screen's request are made every
    // frame, and the page is loaded with this id.
    const std::string id(ui::shown(now.get("id").str()));
    // The start time in the key makes a replay of the same id count as a new play, for example
    // "v1@5000" then "v1@9000".
    const std::string key = id + "@" + toText(now.get("at"));
    if (key != t.lastKey) {
        // A new play: slot 0 still holds the last load, whose length and end are not this
        // play's. No request this frame closes the slot; the next frame loads the new play, and
        // only its own page reports.
        t.lastKey = key;
        t.lengthSent = false;
        t.endedSent = false;
        ui::wake();
        return;
    }
    // The server clock is in milliseconds. Clamping keeps a slightly early clock from seeking
    // before the start.
    const double elapsed = std::max((clock - at) / 1000, 0.0);
    if (theaterPageOpen) {
        // While the page's rect is 4 pixels wide or less, slot 0 gets no request this frame.
        if (t.pageRect.w() > 4)
            setScreen(0, id, elapsed, t.pageRect, true, muted(), false, t.pageShape);
    } else {
        // On the wall the video is visible only while no full-screen page covers the town.
        setScreen(0, id, elapsed, wallRect(wall), !fullPageOpen, muted(), false, wallShape(wall));
    }
    const json::Value& known = now.get("duration");
    // Only a nonzero number or true counts as a known length; a string or null leaves it unknown,
    // so the client reports its own.
    const bool lengthKnown = known.kind == json::KindNumber || known.kind == json::KindBool
                                 ? known.num(0) != 0
                                 : false;
    if (report.duration > 0 && !lengthKnown && !t.lengthSent) {
        t.lengthSent = true;
        std::string m;
        json::addString(m, "t", "theaterLength");
        json::addString(m, "id", id);
        json::addKey(m, "seconds");
        m += std::to_string(wholeNumber(std::round(report.duration)));
        townSend(json::wrapObject(m));
    }
    // The end is reported once per play, when the slot's state reads 0.
    if (report.state == 0 && !t.endedSent) {
        t.endedSent = true;
        std::string m;
        json::addString(m, "t", "theaterEnded");
        json::addString(m, "id", id);
        townSend(json::wrapObject(m));
    }
}

Quad screenQuad(const render::Renderer& r) {
    Quad q;
    // With no bound map, all four corners stay at zero.
    if (!r.map) return q;
    const Screen s = screenOf(r.map->doc);
    auto put = [&](int i, float u, float h) {
        const ImVec2 w = r.toScreen(u, 0, h);
        q.p[i] = {w.x, w.y};
    };
    // Corners follow the Quad order at wall depth 0: h1 is the top edge and h0 the bottom.
    put(0, s.u0, s.h1);
    put(1, s.u1, s.h1);
    put(2, s.u1, s.h0);
    put(3, s.u0, s.h0);
    return q;
}

void tick() {
    // The seat watch also runs here: the HUD is not drawn while the page covers the town, and
    // standing up must still close the page that sitting down opened.
    hud();
    world::Map* map = state.map.get();
    // The renderer must be bound to this same map, or the projected quad would come from another
    // map's camera.
    if (!map || map->name != "theater" || state.renderer.map != map) return;
    sync(net::serverNow(), screenQuad(state.renderer), isPageOpen(),
         theater().pageOpen && isPageOpen(&pageId), screenState(0));
}

// ---------------------------------------------------------------------------------------------
// The wall screen in the town view
// ---------------------------------------------------------------------------------------------

void drawScreen(ImDrawList* dl, render::Renderer& r, render::Scene&) {
    world::Map* map = state.map.get();
    if (!map || map->name != "theater" || !r.map || r.map->doc.get("screen").kind == json::KindNull)
        return;
    const Quad q = screenQuad(r);
    ui::pixelated(dl, false);
    const ImVec2 pts[4] = {{q.p[0].x, q.p[0].y}, {q.p[1].x, q.p[1].y}, {q.p[2].x, q.p[2].y},
                           {q.p[3].x, q.p[3].y}};
    // While something plays, the wall gets only a dark fill.
    if (theater().record.get("now").kind != json::KindNull) {
        dl->AddConvexPolyFilled(pts, 4, 0xff161210);
        return;
    }
    dl->AddConvexPolyFilled(pts, 4, 0xffe0e6e8);
    const std::string nothing = text("nothing");
    // The font size is 9% of the left edge's height, never below 10 scaled units.
    const float size = std::max(std::fabs(q.p[3].y - q.p[0].y) * 0.09f, 10 * plat::uiScale());
    const float cx = (q.p[0].x + q.p[1].x) / 2;
    const float cy = (q.p[0].y + q.p[1].y + q.p[2].y + q.p[3].y) / 4;
    // The first vertex index is recorded so that only the text's own vertices are slanted below.
    const int first = dl->VtxBuffer.Size;
    ui::text(dl, ui::Medium, size, ImVec2(cx - ui::textWidth(ui::Medium, size, nothing) / 2, cy - size / 2),
             0xff8c969a, nothing);
    // Slant the text onto the wall plane.
    for (int i = first; i < dl->VtxBuffer.Size; ++i) {
        ImDrawVert& v = dl->VtxBuffer[i];
        // Each vertex moves down by half its offset from the centre, the same 0.5 slope that
        // onWall uses.
        v.pos.y += (v.pos.x - cx) * 0.5f;
    }
}

}  // namespace game::cinema
