// Pet motion: a follower on its figure's trail (frame clock, kept from frame to frame), and the
// pure motions every client computes alike from a key and the server clock: wandering in an
// area, roaming a home's floor and chasing a shadow in circles.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>

#include "game/pets/pets.h"
#include "game/state.h"
#include "world/numbers.h"
#include "world/path.h"

namespace game::pets {

namespace {

float dist(float u0, float v0, float u1, float v1) { return std::hypot(u1 - u0, v1 - v0); }

// An area member: a number, a bool as 1 or 0, anything else 0.
float areaValue(const json::Value& area, int i) { return mapNumber(area.at(i)); }

// x modulo m in [0, m) for m > 0.
double positiveMod(double x, double m) {
    // fmod keeps the sign of x, so a negative remainder is shifted up, e.g. positiveMod(-1, 2)
    // gives 1.
    const double r = std::fmod(x, m);
    return r < 0 ? r + m : r;
}

// A point inside the area with a 2-unit margin on each side, e.g. for u from 0 to 20 the u value
// falls in [2, 18). The "v" suffix gives v its own hash.
Point wanderPoint(const std::string& key, int64_t n, float u0, float v0, float u1, float v1) {
    const float u = static_cast<float>(hashUnit(key, n) * (u1 - u0 - 4)) + u0 + 2;
    const float v = static_cast<float>(hashUnit(key + "v", n) * (v1 - v0 - 4)) + v0 + 2;
    return {u, v};
}

}  // namespace

float mapNumber(const json::Value& v) {
    // Map numbers stay finite and within reach of the float maths of drawing and sorting.
    const double x = v.num(0);
    // NaN becomes 0, and a value such as 5e6 is clamped to 1e6.
    if (std::isnan(x)) return 0;
    return static_cast<float>(std::clamp(x, -1.0e6, 1.0e6));
}

int64_t floorCycle(double time, double period) {
    // A zero, negative or NaN period becomes 1. For example, time 20000 with period 9000 gives
    // cycle 2, and the clamps keep the cast within int64_t.
    if (!(period > 0)) period = 1;
    const double c = std::floor(time / period);
    if (std::isnan(c)) return 0;
    if (c >= 9.0e18) return static_cast<int64_t>(9.0e18);
    if (c <= -9.0e18) return static_cast<int64_t>(-9.0e18);
    return static_cast<int64_t>(c);
}

char facingOf(float a, float b, char fallback) {
    // Differences within 0.05 keep the fallback, so a nearly vertical motion does not flip the
    // facing.
    if (a - b > 0.05f) return 'r';
    if (a - b < -0.05f) return 'l';
    return fallback;
}

float speciesSpeed(const std::string& speciesId) {
    static const std::map<std::string, float> table = {
        {"turtle", 6}, {"snake", 10}, {"gecko", 14}, {"spider", 16}, {"hamster", 22}, {"frog", 22}};
    const auto it = table.find(speciesId);
    // Unlisted species give 0; roamHome turns that into 30.
    return it == table.end() ? 0 : it->second;
}

double hashUnit(const std::string& key, int64_t n) {
    // FNV-1a, 32 bits, over the text key + ":" + n in decimal (written here without a copy:
    // the pass hashes several keys per pet and frame).
    uint32_t h = 2166136261u;
    const auto add = [&h](unsigned char c) {
        h ^= c;
        h *= 16777619u;
    };
    for (unsigned char c : key) add(c);
    add(':');
    char digits[24];
    // to_chars fails only if the buffer is too small; 24 chars covers any int64_t.
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n);
    for (const char* p = digits; ec == std::errc() && p < end; ++p) add(static_cast<unsigned char>(*p));
    // The 32-bit MurmurHash3 finaliser, with 15 as its first shift: every client must use
    // exactly these steps to show the same pet at the same place.
    h ^= h >> 15;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    // Dividing by 2^32 maps the hash into [0, 1).
    return static_cast<double>(h) / 4294967296.0;
}

// ---------------------------------------------------------------------------------------------
// Following
// ---------------------------------------------------------------------------------------------

Walker::Walker(const world::Pos& figure, double now, float gapUnits) : gap(gapUnits) {
    float du = 0, dv = -1;
    // The pet starts gap units from the figure, in a direction chosen by its facing; any facing
    // not listed uses the same direction as "dl".
    if (figure.facing == "dr") du = -1, dv = 0;
    else if (figure.facing == "dl") du = 0, dv = -1;
    else if (figure.facing == "ul") du = 1, dv = 0;
    else if (figure.facing == "ur") du = 0, dv = 1;
    u = figure.u + gap * du;
    v = figure.v + gap * dv;
    trail = {{u, v}, {figure.u, figure.v}};
    bornMs = now;
}

PetPose Walker::follow(const world::Pos& figure, double dt) {
    // The trail's front is always the pet's own position. A figure point is added only after the
    // figure moves at least 1 unit, so small jitter does not grow the trail.
    if (trail.empty()) trail.push_back({u, v});
    const Point& last = trail.back();
    if (dist(last.first, last.second, figure.u, figure.v) >= 1) trail.push_back({figure.u, figure.v});

    float remaining = 0;
    if (trail.size() > 1) {
        // remaining is the path length from the pet, through the trail, to the figure's latest
        // recorded point.
        remaining = dist(u, v, trail[1].first, trail[1].second);
        for (size_t i = 2; i < trail.size(); ++i)
            remaining += dist(trail[i - 1].first, trail[i - 1].second, trail[i].first,
                              trail[i].second);
    }
    const float excess = std::max(remaining - gap, 0.0f);
    // The speed is 3*excess+6 units/s, capped at 64, and a step never goes past the excess, so the
    // pet stops gap units behind the figure. For example, excess 10 with dt 0.1 gives min(36,
    // 64)*0.1 = 3.6.
    float step = std::min(std::min(excess * 3 + 6, 64.0f) * static_cast<float>(dt), excess);

    const float oldU = u, oldV = v;
    // Each trail point the pet reaches is removed, and the step left over carries on into the next
    // segment.
    while (step > 0 && trail.size() >= 2) {
        const float tu = trail[1].first, tv = trail[1].second;
        const float len = dist(u, v, tu, tv);
        if (step < len) {
            u += (tu - u) / len * step;
            v += (tv - v) / len * step;
            break;
        }
        u = tu;
        v = tv;
        trail.erase(trail.begin());
        step -= len;
    }
    trail.front() = {u, v};

    const float du = u - oldU, dv = v - oldV;
    const float moved = std::hypot(du, dv);
    const float rate = dt > 0 ? moved / static_cast<float>(dt) : 0;
    // The smoothed speed eases toward the measured rate, by a factor of dt*10 capped at 1.
    speed += (rate - speed) * std::min(static_cast<float>(dt) * 10, 1.0f);
    // Hysteresis: the pet stops below 2 and starts above 6, so a speed near either limit does not
    // flicker between the two states.
    if (moving && speed < 2) moving = false;
    else if (!moving && speed > 6) moving = true;
    // Facing changes only when du-dv, the motion's screen-horizontal part, is more than 0.3 of the
    // distance moved.
    if (moved > 0.01f && std::fabs(du - dv) > 0.3f * moved) facing = du - dv > 0 ? 'r' : 'l';
    walked += moved;

    PetPose pose;
    pose.u = u;
    pose.v = v;
    pose.moving = moving;
    pose.facing = facing;
    // The walk frame alternates between 0 and 1 every 3.5 units walked.
    pose.walkFrame = static_cast<int>(positiveMod(std::floor(walked / 3.5), 2));
    return pose;
}

// ---------------------------------------------------------------------------------------------
// Routes, wandering, roaming and chasing
// ---------------------------------------------------------------------------------------------

PetPose sampleRoute(const std::vector<Point>& route, float speed, double ms) {
    PetPose pose;
    if (route.empty()) return pose;
    // Distance along the route is speed*ms/1000. For example, speed 10 and ms 1500 give 15; on the
    // route (0,0),(10,0),(10,10) that passes the first 10 units and lands at (10,5).
    double d = speed * ms / 1000;
    for (size_t i = 1; i < route.size(); ++i) {
        const float su = route[i].first - route[i - 1].first;
        const float sv = route[i].second - route[i - 1].second;
        const double len = std::hypot(su, sv);
        if (d <= len) {
            // A zero-length segment counts as fully reached.
            const double f = len > 0 ? d / len : 1;
            pose.u = route[i - 1].first + static_cast<float>(su * f);
            pose.v = route[i - 1].second + static_cast<float>(sv * f);
            pose.du = su;
            pose.dv = sv;
            pose.moving = true;
            return pose;
        }
        d -= len;
    }
    // Past the end, the pose rests at the last point with moving false, keeping the last segment's
    // direction.
    pose.u = route.back().first;
    pose.v = route.back().second;
    if (route.size() > 1) {
        pose.du = route.back().first - route[route.size() - 2].first;
        pose.dv = route.back().second - route[route.size() - 2].second;
    }
    return pose;
}

PetPose wander(const std::string& key, const json::Value& area, double time, float speed,
               double period) {
    if (!(period > 0)) period = 1;
    const float u0 = areaValue(area, 0), v0 = areaValue(area, 1);
    const float u1 = areaValue(area, 2), v1 = areaValue(area, 3);
    const int64_t cycle = floorCycle(time, period);
    // The route runs from the previous cycle's point to this cycle's, so each cycle starts where
    // the last one ended. Every client with the same key and time computes the same pose.
    const std::vector<Point> route = {wanderPoint(key, cycle - 1, u0, v0, u1, v1),
                                      wanderPoint(key, cycle, u0, v0, u1, v1)};
    return sampleRoute(route, speed, time - static_cast<double>(cycle) * period);
}

std::pair<PetPose, bool> roamHome(const std::string& key, const std::string& speciesId,
                                  double time) {
    world::Map* map = game::state.map.get();
    if (!map) return {PetPose{}, false};
    // A map's walkOverride grid is used in place of its walk grid when one is set.
    const world::Grid& grid = map->walkOverride ? *map->walkOverride : map->walk;
    // The grid is recognised by its address; a new grid invalidates both the cell list and the
    // routes that index into it.
    if (freeCellsGrid != &grid || freeCells.empty()) {
        freeCellsGrid = &grid;
        freeCells.clear();
        for (int32_t r = 0; r < grid.h; ++r) {
            for (int32_t c = 0; c < grid.w; ++c) {
                const size_t k = static_cast<size_t>(c) + static_cast<size_t>(r) * grid.w;
                if (k >= grid.cells.size() || !grid.cells[k]) continue;
                int32_t index = 0;
                // Door cells are left out, so a pet never roams onto a doorway.
                if (world::cellIndex(c, r, map->cols, index) && map->doorIndex.count(index))
                    continue;
                freeCells.push_back({c, r});
            }
        }
        homeRoutes.clear();
    }
    if (freeCells.empty()) return {PetPose{}, false};

    const int64_t cycle = floorCycle(time, 9000);
    const std::string routeKey = key + ":" + std::to_string(cycle);
    std::vector<Point> route;
    const auto found = homeRoutes.find(routeKey);
    if (found != homeRoutes.end()) {
        route = found->second;
    } else {
        const auto cellOf = [&](int64_t n) {
            const size_t count = freeCells.size();
            // The min() clamp keeps the index below count even if float rounding pushes count*hash
            // up to count.
            size_t i = static_cast<size_t>(std::floor(count * hashUnit(key, n)));
            return freeCells[std::min(i, count - 1)];
        };
        const world::Cell from = cellOf(cycle - 1), to = cellOf(cycle);
        std::vector<world::Cell> path = world::findPath(grid, from, to, 4000);
        // When no path is found, the pet appears at the target cell; the single point is then
        // doubled so the route has a segment.
        if (path.empty()) path = {to};
        for (const world::Cell& c : path) {
            const auto [cu, cv] = map->cellCenter(c.col, c.row);
            route.push_back({cu, cv});
        }
        if (route.size() == 1) route.push_back(route.front());
        homeRoutes[routeKey] = route;
        // The cap drops the first key in map order, which is not always the oldest route.
        if (homeRoutes.size() > kMaxHomeRoutes) homeRoutes.erase(homeRoutes.begin());
    }

    float length = 0;
    for (size_t i = 1; i < route.size(); ++i)
        length += dist(route[i - 1].first, route[i - 1].second, route[i].first, route[i].second);
    float speed = speciesSpeed(speciesId);
    if (speed == 0) speed = 30;
    // The speed is at least length/6.75, so each route finishes within 6750 ms of its 9000 ms
    // cycle and the pet rests for the remainder.
    speed = std::max(speed, length / 6.75f);
    return {sampleRoute(route, speed, time - static_cast<double>(cycle) * 9000), true};
}

std::pair<PetPose, bool> chase(const std::string& key, const PetPose& rest, double time) {
    const int64_t cycle = floorCycle(time, 7000);
    const double phase = time - static_cast<double>(cycle) * 7000;
    // A chase runs only while resting, from 2600 to 5800 ms into each 7000 ms cycle, on cycles
    // whose hash for this key is at most 0.45.
    if (rest.moving || phase < 2600 || phase > 5800 || hashUnit(key + "chase", cycle) > 0.45)
        return {PetPose{}, false};
    // One full circle of radius 4 per second around the resting point; du and dv form the tangent.
    const double a = positiveMod(time, 1000) / 1000 * 2 * std::numbers::pi;
    PetPose pose;
    pose.u = rest.u + 4 * static_cast<float>(std::cos(a));
    pose.v = rest.v + 4 * static_cast<float>(std::sin(a));
    pose.du = -static_cast<float>(std::sin(a));
    pose.dv = static_cast<float>(std::cos(a));
    pose.moving = true;
    pose.facing = facingOf(pose.du, pose.dv, 'r');
    // The walk frame switches every 90 ms.
    pose.walkFrame = static_cast<int>(positiveMod(std::floor(time / 90), 2));
    pose.shadow = true;
    // The shadow runs 1.15 radians ahead of the pet on the same circle.
    pose.shadowU = rest.u + 4 * static_cast<float>(std::cos(a + 1.15));
    pose.shadowV = rest.v + 4 * static_cast<float>(std::sin(a + 1.15));
    return {pose, true};
}

}  // namespace game::pets
