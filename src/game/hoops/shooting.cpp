// Holding the ball on a court: the court test, the power curve and zone band read from the
// "hoops" document, the HUD button and Space key, the meter panel and the "shoot" release.
#include <cmath>

#include "data/json_write.h"
#include "data/registry.h"
#include "game/core/helpers.h"
#include "game/hoops/hoops.h"
#include "game/hud/hud.h"
#include "game/state.h"
#include "game/town/walk.h"
#include "imgui.h"
#include "interface/fonts.h"
#include "interface/input.h"
#include "interface/widgets.h"
#include "network/net.h"
#include "world/map.h"
#include "world/person.h"

namespace game::hoops {

namespace {

// Lets the standing player hold a ball on a map court and release it as a "shoot" message carrying
// a power value; gHold is the state these functions share. findCourt tests the player's position
// against each court rectangle in the map's "hoops" list and measures the distance to that court's
// rim. press stores that result in gHold with the frame clock, turns the figure toward the rim and
// raises its arm; shoot empties gHold and sends the rounded power. hud registers the hold action
// and the Space key each frame and, while the ball is held, adds a bottom panel whose meter shows
// the zone band for the stored distance and the sweeping marker.
std::optional<Court> gHold;

// Packs red into the low byte and alpha into the high byte, so rgba(22, 21, 28, 200) gives
// 0xC81C1516.
constexpr ui::Colour rgba(int r, int g, int b, int a) {
    return static_cast<ui::Colour>(a) << 24 | static_cast<ui::Colour>(b) << 16 |
           static_cast<ui::Colour>(g) << 8 | static_cast<ui::Colour>(r);
}

// Element i of a two-number array in the "hoops" document, or 0 when the key or element is absent.
float docPair(const char* key, int i) {
    return static_cast<float>(doc().get(key).at(i).num(0));
}

}  // namespace

const json::Value& doc() { return data::doc("hoops"); }

std::string text(const std::string& key) { return dataAt(("hoops." + key).c_str()).str(); }

double meterMs() {
    // 0, a negative or a non-finite sweep time would make the power NaN, which "shoot" would
    // carry as null; those read as the default.
    const double ms = doc().get("meterMs").num(1300);
    return std::isfinite(ms) && ms > 0 ? ms : 1300;
}

// No court is found while the figure is walking, sitting or seated, and the first court whose
// rectangle contains the position wins.
std::optional<Court> findCourt(double now) {
    world::Person* figure = me();
    if (!state.map || !figure) return std::nullopt;
    const world::Pos pose = figure->posAt(now);  // also folds a walk that has ended
    if (!figure->path.empty() || figure->sit || pose.seated) return std::nullopt;
    const json::Value& courts = state.map->doc.get("hoops");
    if (courts.kind == json::KindNull) return std::nullopt;
    const double u = pose.u, v = pose.v;
    for (const json::Value& entry : courts.items()) {
        const json::Value& c = entry.get("court");
        // The court rectangle is [u0, v0, u1, v1], and it includes its low edges but not its high
        // ones.
        if (!(u >= c.at(0).num(0) && u < c.at(2).num(0) && v >= c.at(1).num(0) && v < c.at(3).num(0)))
            continue;
        const json::Value& rim = entry.get("rim");
        Court out;
        out.court = entry;
        out.u = pose.u;
        out.v = pose.v;
        out.dist = std::hypot(pose.u - static_cast<float>(rim.at(0).num(0)),
                              pose.v - static_cast<float>(rim.at(1).num(0)));
        return out;
    }
    return std::nullopt;
}

// Both results move linearly from element 0 to element 1 as the distance goes from the rim to
// "far"; with far 90, a distance of 45 gives t = 0.5, the midpoint of both pairs.
std::pair<float, float> zone(float dist) {
    float t = dist / static_cast<float>(doc().get("far").num(90));
    t = t < 1 ? t : 1;  // NaN fails the comparison and reads as 1
    // A negative distance or a negative "far" would give t below 0, so t is clamped to 0.
    t = std::max(t, 0.0f);
    const float c0 = docPair("target", 0), c1 = docPair("target", 1);
    const float z0 = docPair("zone", 0), z1 = docPair("zone", 1);
    return {c0 + (c1 - c0) * t, z0 + (z1 - z0) * t};
}

// A triangle wave: with a sweep of 1300 ms, holding for 650 ms gives 0.5, 1300 ms gives 1, 1950 ms
// gives 0.5 again and 2600 ms gives 0.
float power(double heldMs) {
    const double x = std::fmod(heldMs / meterMs(), 2.0);
    return static_cast<float>(x <= 1 ? x : 2 - x);
}

// The court is tested at server time, but the hold time starts from the frame clock, because power
// is later measured against the frame clock.
void press() {
    if (gHold) return;
    std::optional<Court> court = findCourt(net::serverNow());
    world::Person* figure = me();
    if (!court || !figure) return;
    court->pressedAt = state.now;
    const json::Value& rim = court->court.get("rim");
    // The dominant axis of the rim offset picks the facing, so du = 5 and dv = -2 give "dr".
    const double du = rim.at(0).num(0) - court->u, dv = rim.at(1).num(0) - court->v;
    if (std::fabs(du) >= std::fabs(dv))
        figure->facing = du >= 0 ? "dr" : "ul";
    else
        figure->facing = dv >= 0 ? "dl" : "ur";
    figure->armUntil = 1e300;  // the hand stays up while the ball is held
    gHold = std::move(court);
}

void shoot() {
    if (!gHold) return;
    const double pressedAt = gHold->pressedAt;
    gHold.reset();
    // After release, the arm stays raised for 450 ms.
    if (world::Person* figure = me()) figure->armUntil = state.now + 450;
    // Rounded to three decimals, so 0.48372 is sent as 0.484.
    const float p = std::round(power(state.now - pressedAt) * 1000.0f) / 1000.0f;
    std::string m;
    json::addString(m, "t", "shoot");
    json::addNumber(m, "power", static_cast<double>(p));
    townSend(json::wrapObject(m));
}

void hud(double now) {
    // While the ball is held, the stored court is used even if the player has moved off it, so a
    // release is still offered.
    std::optional<Court> court = gHold ? gHold : findCourt(now);
    if (!court) return;
    // This registration has no tap action: only the hold callback acts, pressing on touch-down and
    // shooting on release.
    hudAction(text("shoot"), nullptr, gHold ? 0 : 4, [](bool down) {
        if (down)
            press();
        else
            shoot();
    });
    if (ImGui::GetCurrentContext() && !ui::typing()) {
        // Key repeat is off, and press also ignores a second pick-up while the ball is held.
        if (ImGui::IsKeyPressed(ImGuiKey_Space, false)) press();
        if (ImGui::IsKeyReleased(ImGuiKey_Space)) shoot();
    }
    if (!gHold) return;
    const auto band = zone(gHold->dist);
    const double pressedAt = gHold->pressedAt;
    hudBottomPanel(44, [centre = band.first, half = band.second, pressedAt](ImDrawList* dl, const ui::Rect& r) {
        drawMeter(dl, r, centre, half, pressedAt);
    });
}

// The panel is at most 320 units wide; the green band spans centre ± half, and the lighter inner
// band spans centre ± 0.3·half.
void drawMeter(ImDrawList* dl, const ui::Rect& panel, float centre, float half, double pressedAt) {
    const float s = ui::u(1);
    const float w = std::min(320 * s, panel.w());
    const float left = (panel.x0 + panel.x1) / 2 - w / 2;
    dl->AddRectFilled({left, panel.y0}, {left + w, panel.y1}, rgba(22, 21, 28, 200), 12 * s);
    ui::text(dl, ui::Medium, 12 * s, {left + 10 * s, panel.y0 + 4 * s}, ui::white, text("hold"));
    const float x0 = left + 10 * s, x1 = left + w - 10 * s;
    const float top = panel.y0 + 22 * s, bottom = panel.y0 + 34 * s;
    const float W = x1 - x0;
    dl->AddRectFilled({x0, top}, {x1, bottom}, rgba(58, 63, 70, 255), 6 * s);
    const float zx = x0 + (centre - half) * W;
    dl->AddRectFilled({zx, top}, {zx + 2 * half * W, bottom}, rgba(42, 138, 80, 255), 6 * s);
    const float sx = x0 + (centre - 0.3f * half) * W;
    dl->AddRectFilled({sx, top}, {sx + 0.6f * half * W, bottom}, rgba(111, 224, 162, 255), 6 * s);
    // The 4-unit marker is centred on the power fraction of the track width.
    const float mx = x0 + power(state.now - pressedAt) * W - 2 * s;
    dl->AddRectFilled({mx, top - 4 * s}, {mx + 4 * s, bottom + 4 * s}, ui::white, 2 * s);
    // Asks for another frame so the marker keeps sweeping while the ball is held.
    ui::wake();
}

const std::optional<Court>& hold() { return gHold; }

void clearEffects();  // flight.cpp: balls, confetti and labels

// Drops the flight effects and any hold, so the next place starts with no ball in hand.
void enter() {
    clearEffects();
    gHold.reset();
}

}  // namespace game::hoops
