// The player's aim and shot: the per-frame control step (announcements, the held rotate
// buttons, the keys), turning and setting the aim with throttled "poolAim" messages, the power
// wave while the shot is charged, "poolShoot", the starting aim, which aim a table shows and
// the aim guide's prediction.
#include <cmath>

#include "data/json_write.h"
#include "game/core/helpers.h"
#include "game/core/toasts.h"
#include "game/pool/pool.h"
#include "game/state.h"
#include "game/town/walk.h"
#include "imgui.h"
#include "interface/input.h"
#include "world/person.h"

namespace game::pool {

namespace {

// Builds the array text of the two numbers for the "dir" field of "poolAim" and "poolShoot".
std::string dirText(double dx, double dy) {
    return "[" + json::numberText(dx) + "," + json::numberText(dy) + "]";
}

// The charge's wave: 0 to 1 over 1800 ms, back over the next 1800 ms, repeating.
double wave() {
    // Example: 2700 ms into the charge, fmod gives 1.5, which folds to 0.5; at 3600 ms it is back
    // to 0.
    double u = std::fmod((state.now - aim.chargeStart) / 1800, 2);
    if (u > 1) u = 2 - u;
    return u;
}

void keys() {
    // Without an ImGui context there is no key state to read.
    if (!ImGui::GetCurrentContext()) return;
    const bool shift = ImGui::GetIO().KeyShift;
    // Keys act only at the player's own table and not while typing. Otherwise, a keyboard charge
    // whose Space is up is ended through shoot.
    if (myTable() && !ui::typing()) {
        // Space starts a keyboard charge without key repeat. Only a keyboard charge is shot on
        // Space release, so a button charge ignores the key.
        if (ImGui::IsKeyPressed(ImGuiKey_Space, false)) startCharge(true);
        if (aim.charging && aim.byKeyboard && ImGui::IsKeyReleased(ImGuiKey_Space)) shoot();
        // Held arrows repeat at 1.2 degrees per repeat, or 0.15 with Shift; left and up turn
        // negative, right and down positive.
        if (ImGui::IsKeyPressed(ImGuiKey_LeftArrow, true) ||
            ImGui::IsKeyPressed(ImGuiKey_UpArrow, true))
            rotateAim(shift ? -0.15 : -1.2);
        if (ImGui::IsKeyPressed(ImGuiKey_RightArrow, true) ||
            ImGui::IsKeyPressed(ImGuiKey_DownArrow, true))
            rotateAim(shift ? 0.15 : 1.2);
    } else if (aim.charging && aim.byKeyboard && !ImGui::IsKeyDown(ImGuiKey_Space)) {
        shoot();  // sends nothing unless it is still the player's shot
    }
}

}  // namespace

void clearAim() {
    aim.table.clear();
    aim.active = false;
}

void tick() {
    // Steps at most once per distinct state.now, so several callers in one frame cause only one
    // step.
    if (state.now == lastTick) return;
    lastTick = state.now;
    // Finished shots go here too, not only when their table is drawn: shots at tables without a
    // record, or not in view, would otherwise stay (and keep the citizen's own table busy).
    std::erase_if(anims, [](const auto& e) {
        const Anim& a = e.second;
        // An animation goes when it has no frames or is more than 80 ms past its duration; the
        // negated test also drops one whose times give NaN.
        return a.frames.empty() || !(state.now - a.start <= a.durationMs + 80);
    });
    for (auto it = saidQueue.begin(); it != saidQueue.end();) {
        // Each queued line is toasted once its time comes and is then removed.
        if (it->at <= state.now) {
            toast(it->text, 0, 4200);
            it = saidQueue.erase(it);
        } else {
            ++it;
        }
    }
    if (aim.rotateDir != 0 && state.now >= aim.rotateNext) {
        ++aim.rotateCount;
        // A held button turns 0.25 degrees every 70 ms; from the 13th step each step turns 1
        // degree, so a long hold speeds up.
        rotateAim(aim.rotateCount > 12 ? (aim.rotateDir * 0.25) * 4 : aim.rotateDir * 0.25);
        aim.rotateNext = state.now + 70;
        ui::wake();
    }
    keys();
}

void rotateAim(double degrees) {
    if (!myTable()) return;
    // Applies the rotation matrix for the angle in radians, then re-normalises through unit so the
    // aim stays a unit vector.
    const double a = degrees * 3.141592653589793 / 180;
    const double x = std::cos(a) * aim.dx - std::sin(a) * aim.dy;
    const double y = std::cos(a) * aim.dy + std::sin(a) * aim.dx;
    std::tie(aim.dx, aim.dy) = unit(x, y);
    sendAim(0);
}

void setAim(double x, double y) {
    std::tie(aim.dx, aim.dy) = unit(x, y);
    sendAim(0);
}

void sendAim(double power) {
    if (!aim.active) return;
    const double aimMs = doc().get("aimMs").num(120);
    // With the default aimMs of 120, at most one message goes out per 150 ms. Turns in between are
    // not sent on their own, but the next message carries the latest aim.
    if (!(state.now - lastAimSent >= aimMs + 30)) return;
    lastAimSent = state.now;
    std::string m;
    json::addString(m, "t", "poolAim");
    json::addString(m, "table", aim.table);
    json::addRaw(m, "dir", dirText(aim.dx, aim.dy));
    json::addNumber(m, "power", power);
    townSend(json::wrapObject(m));
}

double power() {
    if (!aim.charging) return 0;
    // While charging, the power never reads below 0.03.
    return std::max(wave(), 0.03);
}

void startCharge(bool byKeyboard) {
    if (aim.charging || !myTable()) return;
    aim.chargeStart = state.now;
    aim.charging = true;
    aim.byKeyboard = byKeyboard;
    if (world::Person* self = me()) self->holding = true;
}

void shoot() {
    if (!aim.charging) return;
    // The power is rounded to three decimal places. Charging ends before the table check, so a
    // charge whose turn has passed stops without sending anything.
    const double p = std::round(std::max(wave(), 0.03) * 1000) / 1000;
    aim.charging = false;
    if (world::Person* self = me()) self->holding = false;
    const json::Value* t = myTable();
    if (!t) return;
    std::string m;
    json::addString(m, "t", "poolShoot");
    json::addString(m, "table", t->get("id").str());
    json::addRaw(m, "dir", dirText(aim.dx, aim.dy));
    json::addNumber(m, "power", p);
    townSend(json::wrapObject(m));
}

std::pair<double, double> unit(double x, double y) {
    double len = std::sqrt(x * x + y * y);
    // A zero vector comes back as (0, 0) instead of dividing by zero.
    if (len == 0) len = 1;
    return {x / len, y / len};
}

std::pair<double, double> defaultAim(const json::Value& record) {
    const std::vector<Ball> balls = parseBalls(record.get("balls"));
    const Ball* cue = nullptr;
    for (const Ball& b : balls)
        if (b.n == 0 && !b.in) cue = &b;
    if (!cue) return {1, 0};
    std::string group;
    for (const json::Value& seat : record.get("seats").items())
        if (seat.get("id").asInt(0) == state.myId) group = seat.get("group").str();
    const Ball* best = nullptr;
    double bestD = 0;
    for (const Ball& b : balls) {
        if (b.in || b.n == 0) continue;
        // With a group, only that group's balls and the 8 are candidates; without a group, any
        // numbered ball on the table is.
        if (!group.empty() && b.n != 8 && groupOf(b.n) != group) continue;
        const double dx = b.x - cue->x, dy = b.y - cue->y;
        const double d = dx * dx + dy * dy;
        if (!best || d < bestD) best = &b, bestD = d;
    }
    if (!best) return {1, 0};
    // Returns the direction to the nearest candidate by squared distance, not normalised. It falls
    // back to (1, 0) when there is no cue ball or no candidate.
    return {best->x - cue->x, best->y - cue->y};
}

bool aimFor(const std::string& id, const json::Value& record, double& dx, double& dy,
            double& p) {
    const json::Value* t = myTable();
    // At the player's own active table, the local aim and the live charge take precedence.
    if (t && t->get("id").str() == id && aim.active) {
        dx = aim.dx;
        dy = aim.dy;
        p = power();
        return true;
    }
    const auto it = aims.find(id);
    if (it == aims.end()) return false;
    const RemoteAim& a = it->second;
    // A remote aim is shown only while it belongs to whoever has the turn and is less than 8000 ms
    // old.
    if (record.get("turn").asInt(0) != a.id || !(state.now - a.at < 8000)) return false;
    dx = a.dx;
    dy = a.dy;
    p = a.power;
    return true;
}

Prediction predict(const std::vector<Ball>& balls, double dx, double dy) {
    Prediction out;
    const Ball* cue = nullptr;
    for (const Ball& b : balls)
        if (b.n == 0 && !b.in) {
            cue = &b;
            break;
        }
    if (!cue) return out;
    const double len = std::sqrt(dx * dx + dy * dy);
    if (len != 0) dx /= len, dy /= len;
    const Ball* target = nullptr;
    double best = 0;
    for (const Ball& b : balls) {
        if (&b == cue || b.in || b.n == 0) continue;
        const double wx = b.x - cue->x, wy = b.y - cue->y;
        // g is the distance along the aim to the point nearest the ball's centre; balls level with
        // or behind the cue are skipped.
        const double g = wy * dy + wx * dx;
        if (g <= 0) continue;
        // h is the squared distance from the centre to the aim line. A ball counts when h < 5.76,
        // and t backs off from g by sqrt(5.76 - h) to where the centres are sqrt(5.76) apart.
        // Example: cue (10, 10), aim (1, 0), ball (20, 11): g = 10, h = 1, t = 10 - sqrt(4.76) ≈
        // 7.82.
        const double h = wx * wx + wy * wy - g * g;
        if (h >= 5.76) continue;
        const double t = g - std::sqrt(5.76 - h);
        if (!target || t < best) target = &b, best = t;
    }
    // found is set whenever there is a cue ball, whether or not a ball is hit.
    out.found = true;
    if (target) {
        out.x = cue->x + dx * best;
        out.y = cue->y + dy * best;
        // The target's path runs from the contact point through its centre, normalised.
        std::tie(out.nx, out.ny) = unit(target->x - out.x, target->y - out.y);
        out.target = target->n;
        return out;
    }
    // No ball on the line: it ends on the first cushion line, pocket mouths or not.
    double t = 1e300;
    // Example: a cue at x 40 aimed along (1, 0) gives t = (46.8 - 40) / 1 = 6.8 and ends at x
    // 46.8; the smallest t over the walls ahead wins.
    if (dx > 0) t = std::min((46.8 - cue->x) / dx, 1e300);
    if (dx < 0 && (1.2 - cue->x) / dx < t) t = (1.2 - cue->x) / dx;
    if (dy > 0 && (22.8 - cue->y) / dy < t) t = (22.8 - cue->y) / dy;
    if (dy < 0 && (1.2 - cue->y) / dy < t) t = (1.2 - cue->y) / dy;
    out.x = cue->x + dx * t;
    out.y = cue->y + dy * t;
    return out;
}

}  // namespace game::pool
