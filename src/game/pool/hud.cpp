// What the player touches around a pool table: the HUD strip at a table in town, the watch
// page with its pills, table view and bottom bar, and the how-to sheet.
#include <algorithm>
#include <cmath>

#include "game/core/helpers.h"
#include "game/hud/hud.h"
#include "game/pool/pool.h"
#include "game/state.h"
#include "imgui.h"
#include "interface/fonts.h"
#include "interface/pages.h"
#include "interface/panels.h"
#include "interface/sheet_widgets.h"
#include "interface/widgets.h"
#include "network/net.h"
#include "world/map.h"
#include "world/person.h"

namespace game::pool {

namespace {

// ui::shown cuts the seat's group to this length before the group builds a text key.
constexpr size_t kGroupBytes = 64;  // "solids" or "stripes": a longer group names none

// Only the address matters; it is the watch page's unique id.
const char pageIdentity = 0;

const char* const leftArrow = "\xE2\x97\x80";   // U+25C0
const char* const rightArrow = "\xE2\x96\xB6";  // U+25B6

}  // namespace

const void* watchPage() { return &pageIdentity; }

// ---------------------------------------------------------------------------------------------
// The strip
// ---------------------------------------------------------------------------------------------

std::vector<StripButton> stripButtons(bool full, bool seated) {
    // Each entry is {label, kind, action}; action 0 watches, 1 sits, 2 stands and 3 opens the
    // how-to. Seated gives table view, stand and "?"; not seated with one seat or fewer gives sit,
    // watch and "?"; otherwise watch and "?".
    std::vector<StripButton> out;
    if (seated) out.push_back({text("tableView"), 0, 0});
    if (!seated && !full) out.push_back({text("sit"), 0, 1});
    if (seated)
        out.push_back({text("stand"), 1, 2});
    else
        out.push_back({text("watch"), 1, 0});
    out.push_back({"?", 1, 3});
    return out;
}

std::string stateLine(const json::Value& c) {
    const json::Value& seats = c.get("seats");
    // An open table, or one with no seats, reads "open" before anything else; the player's own
    // turn is checked next.
    if (c.get("phase").str() == "open" || seats.items().empty()) return text("open");
    if (myTable()) return text("yourShot");
    const int32_t turn = c.get("turn").asInt(0);
    const json::Value* who = nullptr;
    for (const json::Value& seat : seats.items())
        if (seat.get("id").asInt(0) == turn) who = &seat;
    // A turn id that matches no seat gives an empty line.
    if (!who) return "";
    return fill(text("theirShot"), {{"name", std::string(ui::shown(who->get("name").str()))}});
}

void hud() {
    // tick runs here every frame, before any early return, so held rotation, keys and queued
    // toasts keep going even when no strip is drawn.
    tick();
    const json::Value* p = seatedTable();
    // The seated table is used first; otherwise the table at the player's position.
    const MapTable* q = p ? tableById(p->get("id").str()) : tableAt(me());
    const json::Value* c = q ? stateOf(q->id) : nullptr;
    // A seated player who is not watching and not charging drops the holding pose.
    if (p && watched.empty() && !aim.charging)
        if (world::Person* self = me()) self->holding = false;
    // No strip is drawn without a table state, or while the watch page is open.
    if (!c || isPageOpen(watchPage())) return;
    const std::string id = q->id;
    const std::string line = stateLine(*c);
    // More than one seat taken counts as full, which hides Sit.
    const bool full = c->get("seats").items().size() > 1;
    const bool seated = p != nullptr;
    // The table id, line and flags are captured by value for the drawing code.
    hudTopPanel(56, [id, line, full, seated](ImDrawList* dl, const ui::Rect& R) {
        const float k = ui::u(1);
        ui::shadow(dl, R, 16 * k, 6);
        ui::fill(dl, R, IM_COL32(22, 21, 28, 225), 16 * k);
        ui::block(R);
        const std::vector<StripButton> buttons = stripButtons(full, seated);
        float x = R.x1 - 6 * k;
        // Buttons are placed from the right edge leftward with 6-unit gaps, so the list's last
        // button ends up rightmost; "?" is a fixed 44 units wide.
        for (size_t i = buttons.size(); i-- > 0;) {
            const StripButton& b = buttons[i];
            const float w = b.label == "?" ? 44 * k : ui::buttonWidth(b.label, 15);
            x -= w;
            if (ui::button(dl, {x, R.y0 + 6 * k, x + w, R.y0 + 50 * k}, b.label, b.kind)) {
                if (b.action == 0) watch(id);
                else if (b.action == 1) sit(id);
                else if (b.action == 2) sendTable("poolStand", id);
                else how();
            }
            x -= 6 * k;
        }
        // The title and state line are fitted to the room left of the leftmost button, less 20
        // units.
        const float room = x - R.x0 - 20 * k;
        ui::text(dl, 1, 15 * k, {R.x0 + 14 * k, R.y0 + 8 * k}, IM_COL32(255, 255, 255, 255),
                 ui::fit(1, 15 * k, room, tableTitle(id)));
        ui::text(dl, 0, 13 * k, {R.x0 + 14 * k, R.y0 + 29 * k}, IM_COL32(200, 208, 220, 255),
                 ui::fit(0, 13 * k, room, line));
    });
}

// ---------------------------------------------------------------------------------------------
// The watch page
// ---------------------------------------------------------------------------------------------

void watch(const std::string& id) {
    // A table with no known state opens nothing.
    if (!stateOf(id)) return;
    watched = id;
    Page page;
    page.id = watchPage();
    page.title = tableTitle(id);
    // The subtitle reads the global watched id each time it is evaluated, so it follows turn and
    // phase changes.
    page.subtitle = [] {
        const json::Value* record = stateOf(watched);
        if (!record) return std::string();
        if (myTable())
            return world::replaceAll(world::replaceAll(text("aim"), leftArrow, "<"), rightArrow,
                                     ">");
        if (record->get("phase").str() == "practice" && record->get("seats").items().size() == 1)
            return text("waiting");
        return std::string();
    };
    page.draw = [](ImDrawList* dl, const ui::Rect& r, double now) { drawTable(dl, r, now); };
    page.bar = watchBar;
    // Closing drops any charge without shooting and stops a held rotation, so neither carries on
    // after the page is gone.
    page.onClose = [] {
        watched.clear();
        aim.charging = false;
        aim.rotateDir = 0;
        if (world::Person* self = me()) self->holding = false;
    };
    openPage(std::move(page));
}

void watchBar() {
    const json::Value* record = stateOf(watched);
    if (!record) return;
    const std::string id = record->get("id").str();
    const bool seated = hasSeat(*record, state.myId);
    const float k = ui::u(1);
    if (myTable()) {
        // Two hold buttons, for l = -1 and then 1. The triangle's tip points left for -1 and right
        // for 1, and it sinks one unit while held.
        for (int l : {-1, 1}) {
            ui::Rect r;
            const bool held = toolbarHold("", 1, &r);
            if (ImDrawList* dl = barList()) {
                const float mx = (r.x0 + r.x1) / 2, my = (r.y0 + r.y1) / 2 + (held ? k : 0);
                dl->AddTriangleFilled({mx + l * 7 * k, my}, {mx - l * 5.6f * k, my - 7 * k},
                                      {mx - l * 5.6f * k, my + 7 * k}, IM_COL32(22, 21, 28, 255));
            }
            // A new hold turns 0.25 degrees at once and schedules tick's repeat 70 ms later; a
            // release stops only the direction that this button started.
            if (held && aim.rotateDir != l) {
                aim.rotateDir = l;
                aim.rotateCount = 0;
                rotateAim(l * 0.25);
                aim.rotateNext = state.now + 70;
            } else if (!held && aim.rotateDir == l) {
                aim.rotateDir = 0;
            }
            // The shoot button is placed after the left arrow, so it sits between the two arrows.
            if (l == -1) {
                // Kind 3 while charging. Holding starts a button charge and letting go shoots it;
                // keyboard charges are left to the Space key.
                const bool shootHeld = toolbarHold(text("shoot"), aim.charging ? 3 : 0);
                if (shootHeld && !aim.charging) startCharge(false);
                else if (!shootHeld && aim.charging && !aim.byKeyboard) shoot();
            }
        }
    } else {
        aim.rotateDir = 0;
        // A button charge whose turn ended is dropped (shoot sends nothing now).
        if (aim.charging && !aim.byKeyboard) shoot();
    }
    // Seated players can rack outside play and can stand; others get Sit only while at most one
    // seat is taken.
    if (seated) {
        if (record->get("phase").str() != "play" && toolbarButton(text("rack"), 1))
            sendTable("poolRack", id);
        if (toolbarButton(text("stand"), 1)) sendTable("poolStand", id);
    } else if (record->get("seats").items().size() <= 1 && toolbarButton(text("sit"), 0)) {
        sit(id);
    }
    if (toolbarButton("?", 1)) how();
}

std::vector<Pill> pillsOf(const json::Value& record, double serverMs) {
    std::vector<Pill> out;
    const std::string& phase = record.get("phase").str();
    const uint32_t white = IM_COL32(255, 255, 255, 255), faint = IM_COL32(255, 255, 255, 26);
    out.push_back({phase == "practice" ? "Practice" : phase == "open" ? text("open") : "8-ball",
                   faint, white, {}, ""});
    // Seconds left, rounded up and never negative. 12,300 ms left gives 13, which shows as "13s"
    // only on the turn holder's pill during 8-ball play at 15 or less.
    const double countdown =
        std::max(std::ceil((record.get("turnUntil").num(0) - serverMs) / 1000), 0.0);
    const int32_t turn = record.get("turn").asInt(0);
    const int32_t winner = record.get("winner").asInt(-1);
    const bool playing = phase == "play" || phase == "practice";
    const std::vector<Ball> balls = parseBalls(record.get("balls"));
    for (const json::Value& seat : record.get("seats").items()) {
        const int32_t sid = seat.get("id").asInt(0);
        // The turn colour applies only while playing, and the winner's colour takes precedence
        // over it.
        const bool hasTurn = sid == turn && playing;
        Pill p;
        p.label = ui::shown(seat.get("name").str());
        if (sid == state.myId) p.label += " (" + text("you") + ")";
        // An empty group leaves the pill without a sub text or balls.
        const std::string_view group = ui::shown(seat.get("group").str(), kGroupBytes);
        if (!group.empty()) {
            p.sub = ui::shown(game::text(("pool.groups." + std::string(group)).c_str()));
            // Lists only the group's balls that are still on the table.
            for (const Ball& b : balls)
                if (!b.in && groupOf(b.n) == group) p.balls.push_back(b.n);
        }
        if (hasTurn && phase == "play" && countdown <= 15)
            p.sub += (p.sub.empty() ? "" : "  ") + std::to_string(static_cast<int>(countdown)) + "s";
        p.bg = sid == winner ? IM_COL32(227, 179, 65, 255)
               : hasTurn     ? IM_COL32(23, 181, 102, 255)
                             : faint;
        p.fg = sid == winner ? IM_COL32(22, 21, 28, 255) : white;
        out.push_back(std::move(p));
    }
    return out;
}

float tablePanel(ImDrawList* dl, const ui::Rect& rect, const json::Value& record) {
    const float k = ui::u(1);
    float x = rect.x0 + 12 * k;
    const float y = rect.y0 + 10 * k, mid = y + 15 * k;
    for (const Pill& p : pillsOf(record, net::serverNow())) {
        const float lw = ui::textWidth(1, 13 * k, p.label);
        const float sw = p.sub.empty() ? 0 : ui::textWidth(0, 12 * k, p.sub) + 8 * k;
        const float n = static_cast<float>(p.balls.size());
        // Width example with a 60-unit label, no sub and 3 balls: 24 + 60 + 45 + 6 = 135 units.
        const float w = 24 * k + lw + sw + 15 * k * n + (p.balls.empty() ? 0 : 6 * k);
        dl->AddRectFilled({x, y}, {x + w, y + 30 * k}, p.bg, 15 * k);
        ui::text(dl, 1, 13 * k, {x + 12 * k, mid - 8 * k}, p.fg, p.label);
        if (!p.sub.empty())
            ui::text(dl, 0, 12 * k, {x + 20 * k + lw, mid - 7.5f * k}, ui::fade(p.fg, 0.85f), p.sub);
        for (size_t i = 0; i < p.balls.size(); ++i)
            drawBall(dl, {x + 26 * k + lw + sw + 15 * k * i, mid}, 6.5f * k, p.balls[i]);
        x += w + 8 * k;
    }
    // Returns the y just below the pill row, plus a 6-unit gap.
    return y + 30 * k + 6 * k;
}

void how() {
    SheetOptions options;
    options.closable = true;
    options.side = false;
    options.dim = true;
    options.width = 560;
    openSheet("pool-how", [](ImDrawList* dl, Sheet& s) {
        sheetTitle(dl, s, "Pool");
        for (const std::string& line : strings(dataAt("pool.how"))) sheetBullet(dl, s, line);
        // "Got it" is the only way out besides the sheet's own close control.
        if (optionCard(dl, s, "Got it", true)) closeSheet();
    }, options);
}

}  // namespace game::pool
