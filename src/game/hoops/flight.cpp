// Every "shot" the server reports, flown from the shooter's raised hand along keyframes to a
// make or a miss, with its shadow; the ball held in the hand; the result effects (confetti and
// floating labels) started when the deciding key ends; and the coach's greeting.
#include <algorithm>
#include <cmath>
#include <map>
#include <random>

#include "game/core/helpers.h"
#include "game/hoops/hoops.h"
#include "game/state.h"
#include "game/talk/talk.h"
#include "imgui.h"
#include "interface/fonts.h"
#include "interface/input.h"
#include "interface/widgets.h"
#include "network/net.h"
#include "render/render.h"
#include "world/map.h"
#include "world/person.h"

namespace game::hoops {

namespace {

// Shots in flight, confetti pieces and floating labels. Each is dropped when its time runs out, or
// all at once by clearEffects.
std::vector<Shot> gShots;
std::vector<Confetti> gConfetti;
std::vector<Label> gLabels;

// Confetti colours, given out in turn by piece index modulo 9.
constexpr uint32_t kPalette[9] = {0xE63946, 0xF4A261, 0xF2C94C, 0x2A9D8F, 0x4F8FE6,
                                  0xB56BE6, 0xFF7EB6, 0xFFFFFF, 0x17B566};
constexpr double kLabelMs = 1600;
// A flight longer than this is not flown at all.
constexpr double kLongestShotMs = 60000;  // a flight from across any court takes seconds
constexpr size_t kMaxShots = 40;          // shots in flight at once
constexpr float kPi = 3.14159265358979f;

// Packs a colour with alpha in the top byte, then blue and green, and red in the low byte.
constexpr ui::Colour rgba(int r, int g, int b, int a) {
    return static_cast<ui::Colour>(a) << 24 | static_cast<ui::Colour>(b) << 16 |
           static_cast<ui::Colour>(g) << 8 | static_cast<ui::Colour>(r);
}
ui::Colour fromRgb(uint32_t rrggbb, float alpha) {
    // The alpha is clamped to 0..1 before scaling, so out-of-range fades cannot wrap the byte.
    const int a = static_cast<int>(std::clamp(alpha, 0.0f, 1.0f) * 255);
    return rgba(static_cast<int>(rrggbb >> 16 & 255), static_cast<int>(rrggbb >> 8 & 255),
                static_cast<int>(rrggbb & 255), a);
}

bool truthy(const json::Value& v) { return v.flag(false); }

// A "streak" whose integer part is at least 3.
bool longStreak(const json::Value& streak) {
    // A non-number streak never counts, whatever its value.
    return streak.kind == json::KindNumber && streak.asInt(0) >= 3;
}

ImVec2 screen(const render::Renderer& r, float x, float y) { return r.toWindow(x, y); }

double totalMs(const Shot& shot) {
    double sum = 0;
    for (const Key& k : shot.keys) sum += k.duration;
    return sum;
}

// Each piece's width follows its rotation, while its height shrinks with |cos(1.7·rotation)|
// (never below 0.5), so pieces seem to flutter. A piece fades over the last 400 ms of its
// lifetime.
void drawConfetti(ImDrawList* dl, const render::Renderer& r, double now) {
    const float z = static_cast<float>(r.zoom);
    std::erase_if(gConfetti, [now](const Confetti& c) { return now - c.start >= c.lifetime; });
    for (const Confetti& c : gConfetti) {
        const PieceAt p = pieceAt(c, now);
        const ImVec2 centre = screen(r, p.x, p.y);
        const float cs = std::cos(p.rotation), sn = std::sin(p.rotation);
        const float hw = z * c.w * 0.5f;
        const float hh = std::max(std::fabs(std::cos(1.7f * p.rotation)) * z * c.h, 0.5f) * 0.5f;
        const ImVec2 a{cs * hw, sn * hw}, b{-sn * hh, cs * hh};
        const float alpha = static_cast<float>(std::clamp((c.lifetime - (now - c.start)) / 400, 0.0, 1.0));
        dl->AddQuadFilled({centre.x - a.x - b.x, centre.y - a.y - b.y},
                          {centre.x + a.x - b.x, centre.y + a.y - b.y},
                          {centre.x + a.x + b.x, centre.y + a.y + b.y},
                          {centre.x - a.x + b.x, centre.y - a.y + b.y}, fromRgb(c.colour, alpha));
        // Asks for another frame while anything is still moving.
        ui::wake();
    }
}

void drawLabels(ImDrawList* dl, const render::Renderer& r, const world::Map* map, double now) {
    const float z = static_cast<float>(r.zoom);
    // Labels live kLabelMs. A label with a future start is kept but not drawn until its start
    // arrives.
    std::erase_if(gLabels, [now](const Label& l) { return now - l.start >= kLabelMs; });
    for (const Label& l : gLabels) {
        const double e = now - l.start;
        if (e < 0) continue;
        // A label climbs one height unit every 120 ms.
        const auto [px, py] = world::toScreen(map, l.u, l.v, l.height + static_cast<float>(e / 120));
        const ImVec2 pos = screen(r, px, py);
        // During its first 160 ms a label grows from 0.6 of its size.
        const float k = e < 160 ? 0.6f + static_cast<float>(e / 160) * 0.4f * 1.15f : 1.0f;
        const float size = std::round(z * 3.2f + 6) * k;
        const float alpha = labelAlpha(e);
        const ImVec2 at{pos.x - ui::textWidth(ui::Medium, size, l.text) / 2, pos.y - size / 2};
        const float o = std::max(size / 10, 1.5f);
        const ui::Colour outline = rgba(22, 21, 28, static_cast<int>(alpha * 255));
        // Four offset copies in a dark colour make an outline behind the coloured text.
        for (const ImVec2 d : {ImVec2{-o, 0}, ImVec2{o, 0}, ImVec2{0, -o}, ImVec2{0, o}})
            ui::text(dl, ui::Medium, size, {at.x + d.x, at.y + d.y}, outline, l.text);
        ui::text(dl, ui::Medium, size, at, fromRgb(l.colour, alpha), l.text);
        ui::wake();
    }
}

}  // namespace

void clearEffects() {
    gShots.clear();
    gConfetti.clear();
    gLabels.clear();
}

const std::vector<Shot>& shots() { return gShots; }
const std::vector<Confetti>& confetti() { return gConfetti; }
const std::vector<Label>& labels() { return gLabels; }

// ---------------------------------------------------------------------------------------------
// Flight
// ---------------------------------------------------------------------------------------------

std::vector<Key> flight(const json::Value& msg, const json::Value& court) {
    // Positions are u, v, height. A missing coordinate reads as 0.
    const json::Value& rim = court.get("rim");
    const float ru = static_cast<float>(rim.at(0).num(0)), rv = static_cast<float>(rim.at(1).num(0)),
                rh = static_cast<float>(rim.at(2).num(0));
    const float fu = static_cast<float>(msg.get("from").at(0).num(0)),
                fv = static_cast<float>(msg.get("from").at(1).num(0));
    const float du = ru - fu, dv = rv - fv, d = std::hypot(du, dv);
    // A shot from exactly the rim's position gets a unit direction of (0, −1) rather than a
    // division by zero.
    const float nu = d > 0 ? du / d : 0, nv = d > 0 ? dv / d : -1;
    // The arc height and the flight time grow with distance. For example, d = 100 gives an arc of
    // 32 and 1220 ms to the rim.
    const float A = 0.22f * d + 10;
    const double T = 7.0 * d + 520;
    // The message's "at" picks which side of the rim the ball falls to, so the same shot always
    // bounces the same way.
    const float s = std::fmod(msg.get("at").num(0), 2.0) >= 1 ? 1.0f : -1.0f;

    std::vector<Key> keys;
    // The ball starts 2 units toward the rim from the shooter, at height 22.
    Point3 at{fu + 2 * nu, fv + 2 * nv, 22};
    auto add = [&](Point3 to, float arc, double ms, bool marker = false) {
        keys.push_back(Key{at, to, arc, ms, marker});
        at = to;
    };
    const std::string miss = msg.get("miss").str();
    if (truthy(msg.get("made"))) {
        add({ru, rv, rh + 0.5f}, A, T);
        // Only this key is a marker: when it ends the ball is through the rim, and draw shows the
        // result then.
        add({ru, rv, rh - 6}, 0, 150, true);
        add({ru + 1.5f * s, rv + 5, 0}, 0, 300);
        add({ru + 4 * s, rv + 14, 0}, 6, 430);
        add({ru + 6 * s, rv + 20, 0}, 2.5f, 300);
    } else if (miss == "rim") {
        add({ru + 2.7f * s, rv, rh + 0.6f}, A, T);
        add({ru + 9 * s, rv + 5, 0}, 9, 560);
        add({ru + 14 * s, rv + 12, 0}, 4, 380);
    } else if (miss == "long") {
        add({ru + s, rv - 3, rh + 3}, A, T);
        add({ru + 3 * s, rv + 16, 0}, 7, 620);
        add({ru + 5 * s, rv + 24, 0}, 3, 360);
    } else if (miss == "short") {
        add({ru + s, rv + 2.8f, rh - 0.3f}, 0.9f * A, T);
        add({ru + 2 * s, rv + 9, 0}, 3, 460);
        add({ru + 3 * s, rv + 14, 0}, 2.5f, 320);
    } else {
        // An unknown or empty "miss" falls short of the rim, landing at 72% of the way and rolling
        // to 80%.
        add({fu + 0.72f * du, fv + 0.72f * dv, 0}, 0.8f * A, 0.9 * T);
        add({fu + 0.8f * du, fv + 0.8f * dv, 0}, 3, 380);
    }
    return keys;
}

void onShot(const json::Value& msg) {
    const double now = state.now;
    world::Person* shooter = person(msg.get("id").asInt(0));
    if (shooter) {
        if (msg.get("dir").kind == json::KindString) shooter->facing = msg.get("dir").text;
        // Raises the shooter's arm for 450 ms, unless the local player's own arm is already raised
        // past now.
        if (!(shooter == me() && shooter->armUntil > now)) shooter->armUntil = now + 450;
    }
    if (!state.map) return;
    const json::Value* court = nullptr;
    const std::string& hoop = msg.get("hoop").str();
    // The loop does not stop at a match, so the last hoop with that id is used.
    for (const json::Value& entry : state.map->doc.get("hoops").items())
        if (entry.get("id").str() == hoop) court = &entry;
    if (!court) return;
    Shot shot;
    shot.keys = flight(msg, *court);
    // Coordinates beyond the float range give an endless flight, and far but finite ones a
    // flight of years, drawn off-screen and asking for frames: no real shot takes a minute.
    const double total = totalMs(shot);
    // A NaN duration fails the isfinite check as well.
    if (!std::isfinite(total) || total > kLongestShotMs) return;
    shot.start = now;
    shot.court = *court;
    shot.message = msg;
    // liftX and liftY hold the screen offset from the first key's start to the raised hand. draw
    // eases this offset out during the first key, so the ball leaves the hand.
    if (shooter && !shot.keys.empty()) {
        const auto hand = handAt(*shooter, msg.get("dir").str());
        const Point3& k = shot.keys[0].from;
        const auto [kx, ky] = world::toScreen(state.map.get(), k.u, k.v, k.height);
        shot.liftX = hand.first - kx;
        shot.liftY = hand.second - ky;
    }
    gShots.push_back(std::move(shot));
    // A flood of shots keeps the latest kMaxShots in flight.
    if (gShots.size() > kMaxShots)
        gShots.erase(gShots.begin(), gShots.begin() + std::ptrdiff_t(gShots.size() - kMaxShots));
}

// Finds the key containing e and interpolates along it, adding a parabola that peaks at the key's
// arc halfway through (arc 32 at t 0.5 adds 32). Past the end, it returns the last key's end
// point, or the origin for no keys.
Point3 ballAt(const Shot& shot, double e) {
    for (const Key& k : shot.keys) {
        if (k.duration >= e) {
            const float t = static_cast<float>(e / k.duration);
            return {k.from.u + (k.to.u - k.from.u) * t, k.from.v + (k.to.v - k.from.v) * t,
                    k.from.height + (k.to.height - k.from.height) * t + k.arc * 4 * t * (1 - t)};
        }
        e -= k.duration;
    }
    return shot.keys.empty() ? Point3{} : shot.keys.back().to;
}

void draw(ImDrawList* dl, render::Renderer& r, render::Scene& scene) {
    world::Map* map = scene.map;
    if (!map || map->doc.get("hoops").kind == json::KindNull) return;
    ui::pixelated(dl, false);
    const double now = scene.frameClock;
    const float z = static_cast<float>(r.zoom);

    world::Person* self = me();
    // While the player holds the ball, it is drawn at their raised hand for their current facing.
    if (hold() && self) {
        const world::Pos pose = self->posAt(net::serverNow());
        const auto [px, py] = world::toScreen(map, pose.u, pose.v, 0);
        const avatar::Point h = handPoints(self->look).raised[static_cast<size_t>(avatar::facingIndex(self->facing))];
        const ImVec2 at = screen(r, px + static_cast<float>(h.x), py + static_cast<float>(h.y) - 4);
        drawBall(dl, z, at.x, at.y, now, 1);
        ui::wake();
    }

    // A shot stays for 500 ms after its last key, fading out over that time.
    std::erase_if(gShots, [now](const Shot& s) { return now - s.start >= totalMs(s) + 500; });
    for (Shot& shot : gShots) {
        double e = now - shot.start;
        Point3 ball = shot.keys.empty() ? Point3{} : shot.keys.back().to;
        bool inFirst = false;
        // e is reduced by each finished key. The first key longer than what remains holds the
        // ball, and inFirst records whether that is key 0.
        for (size_t i = 0; i < shot.keys.size(); ++i) {
            const Key& k = shot.keys[i];
            if (k.duration >= e) {
                const float t = static_cast<float>(e / k.duration);
                ball = {k.from.u + (k.to.u - k.from.u) * t, k.from.v + (k.to.v - k.from.v) * t,
                        k.from.height + (k.to.height - k.from.height) * t + k.arc * 4 * t * (1 - t)};
                inFirst = i == 0;
                break;
            }
            e -= k.duration;
            // A make shows its result once the marker key is over; a miss shows it once the first
            // key is over. The shown flag keeps this to one call per shot.
            if (!shot.shown && (k.marker || (!truthy(shot.message.get("made")) && i == 0))) {
                shot.shown = true;
                showResult(shot, now);
            }
        }
        // During the first key the hand offset shrinks as (1 − t)², so at t 0.5 a quarter of the
        // lift is left.
        const float m = inFirst && !shot.keys.empty()
                            ? std::pow(1 - std::min(static_cast<float>(e / shot.keys[0].duration), 1.0f), 2.0f)
                            : 0.0f;
        const float a = static_cast<float>(std::clamp(1 - (now - shot.start - totalMs(shot)) / 500, 0.0, 1.0));
        const auto [gx, gy] = world::toScreen(map, ball.u, ball.v, 0);
        // The shadow fades as the ball rises: opacity is 0.45 − height/120, kept within
        // 0.12..0.45. For example, height 24 gives 0.25.
        const float shade = std::max(0.12f, std::min(0.45f, 0.45f - ball.height / 120)) * a * 255;
        dl->AddEllipseFilled(screen(r, gx, gy), {5 * z, 2.25f * z}, rgba(20, 24, 30, static_cast<int>(shade)));
        const auto [qx, qy] = world::toScreen(map, ball.u, ball.v, ball.height);
        const ImVec2 q = screen(r, qx + m * shot.liftX, qy + m * shot.liftY);
        drawBall(dl, z, q.x, q.y, now, a);
        ui::wake();
    }
    drawConfetti(dl, r, now);
    drawLabels(dl, r, map, now);
}

// Draws an outline, a base and two shading discs. The two seams, a line and an ellipse, rotate
// with t and are clipped to the ball's box, and a small highlight square sits at the top left.
void drawBall(ImDrawList* dl, float z, float x, float y, double t, float alpha) {
    const float r = 5 * z;
    auto col = [alpha](int R, int G, int B) { return ui::fade(rgba(R, G, B, 255), alpha); };
    dl->AddCircleFilled({x, y}, r + std::max(0.5f * z, 1.0f), col(22, 21, 28), 24);
    dl->AddCircleFilled({x, y}, r, col(232, 117, 42), 24);
    dl->AddCircleFilled({x + 0.25f * r, y + 0.25f * r}, 0.8f * r, col(196, 90, 28), 24);
    dl->AddCircleFilled({x - 0.12f * r, y - 0.12f * r}, 0.78f * r, col(238, 138, 62), 24);
    dl->PushClipRect({x - r, y - r}, {x + r, y + r}, true);
    const float th = static_cast<float>(t / 110);
    const float thick = std::max(0.45f * z, 1.0f);
    dl->AddLine({x - r * std::cos(th), y - r * std::sin(th)}, {x + r * std::cos(th), y + r * std::sin(th)},
                col(74, 36, 16), thick);
    dl->AddEllipse({x, y}, {0.5f * r, 1.05f * r}, col(74, 36, 16), th, 20, thick);
    dl->PopClipRect();
    const float g = std::max(0.9f * z, 1.0f);
    dl->AddRectFilled({x - 0.55f * r, y - 0.6f * r}, {x - 0.55f * r + g, y - 0.6f * r + g},
                      ui::fade(rgba(255, 236, 210, 255), 0.8f * alpha));
}

// The shot's direction, when given, replaces the person's facing for picking the hand.
std::pair<float, float> handAt(world::Person& p, const std::string& dir) {
    const world::Pos pose = p.posAt(net::serverNow());
    const auto [x, y] = world::toScreen(state.map.get(), pose.u, pose.v, 0);
    const avatar::Point h =
        handPoints(p.look).raised[static_cast<size_t>(avatar::facingIndex(dir.empty() ? p.facing : dir))];
    return {x + static_cast<float>(h.x), y + static_cast<float>(h.y) - 4};
}

const avatar::HandPoints& handPoints(const data::Look& look) {
    static std::map<std::string, avatar::HandPoints> cache;
    const std::string key = data::lookKey(look);
    if (auto found = cache.find(key); found != cache.end()) return found->second;
    // Once the cache holds more than 64 looks it is emptied, so it cannot grow without limit.
    if (cache.size() > 64) cache.clear();  // bounded: a crowd of looks starts the cache anew
    return cache.emplace(key, avatar::handPoints(look)).first->second;
}

void coach() {
    if (world::Person* figure = findByName("coach"))
        talkTo(figure, texts("people.coach.hello"), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Results
// ---------------------------------------------------------------------------------------------

float random01() {
    // Seeded once per run from random_device.
    static std::mt19937 engine{std::random_device{}()};
    // Keeps the top 24 bits of the 32-bit output and scales by 1/2^24, giving a value in [0, 1).
    return static_cast<float>(engine() >> 8) * (1.0f / 16777216.0f);
}

void showResult(Shot& shot, double now) {
    const json::Value& msg = shot.message;
    const json::Value& rim = shot.court.get("rim");
    const float ru = static_cast<float>(rim.at(0).num(0)), rv = static_cast<float>(rim.at(1).num(0)),
                rh = static_cast<float>(rim.at(2).num(0));
    if (truthy(msg.get("made"))) {
        // A swish, a three or a streak of 3 or more throws 110 pieces instead of 70.
        const bool big = truthy(msg.get("swish")) || truthy(msg.get("three")) || longStreak(msg.get("streak"));
        const int count = big ? 110 : 70;
        const auto [p0x, p0y] = world::toScreen(state.map.get(), ru, rv, rh);
        for (int i = 0; i < count; ++i) {
            Confetti c;
            // The angles are spread ±1.2 radians around straight up on screen, and the speeds
            // range from 90 to 260.
            const float angle = (random01() - 0.5f) * 2.4f - kPi / 2;
            const float speed = random01() * 170 + 90;
            c.vx = std::cos(angle) * speed;
            c.vy = std::sin(angle) * speed - 40;
            c.spin = (random01() - 0.5f) * 18;
            c.rot0 = random01() * 6.3f;
            c.colour = kPalette[i % 9];
            c.start = now;
            c.lifetime = random01() * 1200 + 2600;
            c.w = random01() * 1.6f + 2.2f;
            c.h = random01() * 0.8f + 1.3f;
            c.phase = random01() * 6.3f;
            // Each piece lands at its own floor, about twice the rim's height below the rim point,
            // with up to 26 units of jitter.
            c.floor = (random01() - 0.3f) * 26 + p0y + 2 * rh;
            c.x0 = p0x;
            c.y0 = p0y;
            gConfetti.push_back(c);
        }
        // The word is "swish" before "three" before "made".
        const char* word = truthy(msg.get("swish")) ? "swish" : truthy(msg.get("three")) ? "three" : "made";
        gLabels.push_back(Label{ru, rv, rh + 10, text(word), 0xFFD84A, now});
        // The streak label sits 8 higher and starts 120 ms later, so it appears after the main
        // word.
        if (longStreak(msg.get("streak")))
            gLabels.push_back(Label{ru, rv, rh + 18,
                                    fill(text("streak"), {{"n", std::to_string(msg.get("streak").asInt(0))}}),
                                    0xFF7EB6, now + 120});
        return;
    }
    const json::Value& miss = msg.get("miss");
    // A miss with no text shows no label.
    if (miss.kind != json::KindString || miss.text.empty()) return;
    float u = static_cast<float>(msg.get("from").at(0).num(0)), v = static_cast<float>(msg.get("from").at(1).num(0));
    // The label follows the shooter's current position when the shooter is known, and the shot's
    // start otherwise.
    if (world::Person* shooter = person(msg.get("id").asInt(0))) {
        const world::Pos pose = shooter->posAt(net::serverNow());
        u = pose.u;
        v = pose.v;
    }
    gLabels.push_back(Label{u, v, 34, text(miss.text), 0xF4F6F8, now});
}

// Motion is damped: G = 1 − e^(−2.2·s) approaches 1. The horizontal drift approaches vx/2.2, and
// the vertical speed settles to a steady fall of 70 per second. For example, vy −200 at s = 1
// gives y ≈ y0 + 70 − 270·0.889/2.2 ≈ y0 − 39.
PieceAt pieceAt(const Confetti& c, double now) {
    const float s = static_cast<float>((now - c.start) / 1000);
    const float G = 1 - std::exp(-2.2f * s);
    PieceAt p;
    p.y = c.y0 + 70 * s + (c.vy - 70) * G / 2.2f;
    float wobble = 0;
    // On reaching its floor a piece stays there with its starting rotation and no wobble.
    if (p.y >= c.floor) {
        p.y = c.floor;
        p.rotation = c.rot0;
        p.landed = true;
    } else {
        p.rotation = c.rot0 + c.spin * s;
        // The sideways wobble ramps in over the first half second.
        wobble = std::sin(5 * s + c.phase) * 3 * std::min(2 * s, 1.0f);
    }
    p.x = c.x0 + c.vx * G / 2.2f + wobble;
    return p;
}

// Full until the last 400 ms of kLabelMs, then linear to 0. For example, e = 1400 gives 0.5.
float labelAlpha(double e) { return static_cast<float>(std::clamp((kLabelMs - e) / 400, 0.0, 1.0)); }

}  // namespace game::hoops
