// Street traffic: cars computed from the time alone on road loops, or placed from the server's
// snapshots a short delay behind the newest one.
#include <algorithm>
#include <cmath>

#include "world/map.h"

namespace world {
namespace {

constexpr size_t kMaxSnapshots = 12;
constexpr double kBayMs = 1800;
constexpr double kBayReach = 30;  // map units along the road a car takes to enter a bay

double clamp01(double x) { return x < 0 ? 0 : x > 1 ? 1 : x; }

// Always lands in [0, length), even for negative x: x -10 on a loop of 100 gives 90.
double wrap(double x, double length) { return std::fmod(std::fmod(x, length) + length, length); }

// The point at distance d (0 <= d < length) along the loop's segments.
std::optional<Car> pointOn(const Loop& loop, double d) {
    // Subtracts each segment's length from d until d falls within a segment, then interpolates
    // along that segment; a zero-length segment gives its start.
    for (const Segment& s : loop.segments) {
        if (d <= s.length) {
            const double f = s.length > 0 ? d / s.length : 0;
            Car car;
            car.u = static_cast<float>(s.fromU + (s.toU - s.fromU) * f);
            car.v = static_cast<float>(s.fromV + (s.toV - s.fromV) * f);
            car.facing = s.dir;
            return car;
        }
        d -= s.length;
    }
    return std::nullopt;
}

// Returns the first entry for this car; entries with a negative car match no car.
const BayState* bayStateOf(const TrafficSnap& snap, size_t car) {
    for (const BayState& b : snap.p)
        if (b.car >= 0 && static_cast<size_t>(b.car) == car) return &b;
    return nullptr;
}

}  // namespace

// Inside the town area this is 1. Outside it, m is the largest overshoot past any side, and the
// fade falls linearly to 0 at distance g, which is 40 when unset. Worked: 10 units past u1 with g
// 40 gives 0.75.
float Map::trafficFade(float u, float v) const {
    if (!hasTrafficTown) return 1;
    const float g = trafficFadeDistance == 0 ? 40.0f : trafficFadeDistance;
    const Area& t = trafficTown;
    const float m = std::max({t.u0 - u, u - t.u1, t.v0 - v, v - t.v1, 0.0f});
    return std::max(0.0f, 1 - m / g);
}

std::optional<Car> loopPoint(const Loop& loop, double distance) {
    return pointOn(loop, wrap(distance, loop.length));
}

std::optional<Car> bayPoint(const Loop& loop, double distance, const BayState& state,
                            const Bay& bay, double time) {
    if (state.state == 2) {
        Car car;
        car.u = bay.u;
        car.v = bay.v;
        car.facing = bay.facing;
        return car;
    }
    // Pulling in leaves the road at `distance` and ends in the bay; any other state pulls out,
    // from the bay back onto the road further on. Both ease over the same 1800 ms.
    const bool in = state.state == 1;
    const double c = clamp01((time - state.time) / kBayMs);
    // k is a smoothstep of c that eases the sideways move. along moves the car down the road: from
    // 0 to 30 units when pulling in, from 30 to 60 when pulling out.
    const double k = c * c * (3 - 2 * c);
    const double along = in ? kBayReach * (1 - (1 - c) * (1 - c)) : kBayReach * (1 + c * c);
    std::optional<Car> p1 = loopPoint(loop, distance + along);
    std::optional<Car> p2 = loopPoint(loop, distance + kBayReach);
    if (!p1) return std::nullopt;
    if (!p2) return p1;
    const double w = in ? k : 1 - k;
    // p2 is where the road meets the bay, so the bay's offset from p2, times w, bends the path.
    // Pulling in, c 1 puts p1 on p2 with w 1, which lands the car in the bay. Pulling out starts
    // in the bay and ends 60 units on with no offset.
    p1->u = static_cast<float>(p1->u + (bay.u - p2->u) * w);
    p1->v = static_cast<float>(p1->v + (bay.v - p2->v) * w);
    p1->facing = bay.facing;
    return p1;
}

TrafficSnap readSnapshot(const json::Value& object) {
    TrafficSnap snap;
    snap.at = object.get("at").num(0);
    for (const json::Value& s : object.get("s").items()) snap.s.push_back(s.num(0));
    for (const json::Value& p : object.get("p").items())
        snap.p.push_back({p.at(0).asInt(0), p.at(1).asInt(0), p.at(2).asInt(0), p.at(3).num(0)});
    return snap;
}

// Ignored until the map has loops; after this call the cars follow the server, drawn 350 ms behind
// the newest snapshot.
void Map::setTraffic(const json::Value& state) {
    if (loops.empty()) return;
    roster.clear();
    for (const json::Value& c : state.get("cars").items()) roster.push_back({c.at(0).asInt(0), c.at(1).str()});
    snapshots.clear();
    snapshots.push_back(readSnapshot(state));
    trafficDelay = 350;
    serverDriven = true;
}

void Map::onTraffic(const json::Value& message) {
    // A snapshot whose position count differs from the roster is dropped, so the positions in
    // every kept snapshot line up with roster indexes.
    if (!serverDriven || message.get("s").size() != roster.size()) return;
    snapshots.push_back(readSnapshot(message));
    while (snapshots.size() > kMaxSnapshots) snapshots.pop_front();
}

std::vector<Car> Map::carsAt(double t) const {
    std::vector<Car> cars;
    auto keep = [&](std::optional<Car> car, const std::string& kindName) {
        if (!car) return;
        car->kind = kindName;
        car->alpha = trafficFade(car->u, car->v);
        if (car->alpha > 0) cars.push_back(std::move(*car));
    };

    if (!serverDriven) {
        for (const Loop& loop : loops) {
            for (const LocalCar& local : loop.cars) {
                const double d = std::fmod(t / 1000 * loop.speed + local.offset, loop.length);
                keep(pointOn(loop, d), local.kind);
            }
        }
        return cars;
    }

    if (snapshots.empty()) return cars;
    const double r = t - trafficDelay;
    const TrafficSnap* a = &snapshots.front();
    const TrafficSnap* b = &snapshots.back();
    // a is the last snapshot at or before r and b the first one after it. Before the first
    // snapshot or after the last, both fall on the same snapshot and f is 0, so the cars hold
    // still.
    for (const TrafficSnap& s : snapshots) {
        if (s.at <= r) a = &s;
    }
    for (const TrafficSnap& s : snapshots) {
        if (s.at > r) {
            b = &s;
            break;
        }
    }
    // Worked: a at 1000, b at 1500 and r 1200 give f 0.4.
    const double f = b->at <= a->at ? 0 : clamp01((r - a->at) / (b->at - a->at));

    for (size_t j = 0; j < roster.size(); ++j) {
        const int32_t li = roster[j].loop;
        if (li < 0 || static_cast<size_t>(li) >= loops.size()) continue;
        if (j >= a->s.size() || j >= b->s.size()) continue;
        const Loop& loop = loops[li];
        const double length = loop.length;
        // Wrapped so that a car crossing the loop's start still moves forward: on a loop of 1000,
        // 980 then 20 gives forward 40.
        const double forward = wrap(b->s[j] - a->s[j], length);
        const double base = a->s[j] + forward * f;
        auto validBay = [&](const BayState* p) {
            return p && p->bay >= 0 && static_cast<size_t>(p->bay) < bays.size();
        };

        const BayState* pb = bayStateOf(*b, j);
        const BayState* pa = bayStateOf(*a, j);
        // A bay state in the newer snapshot wins; otherwise a pull-out begun in the older snapshot
        // is played out.
        if (validBay(pb)) {
            keep(bayPoint(loop, base, *pb, bays[pb->bay], r), roster[j].kind);
        } else if (validBay(pa) && pa->state == 3) {
            const double e = pa->time + kBayMs;
            if (r < e) {
                keep(bayPoint(loop, a->s[j], *pa, bays[pa->bay], r), roster[j].kind);
            } else {
                // Back on the road 60 units on, then catching up with the next snapshot.
                const double from = a->s[j] + 2 * kBayReach;
                // g runs from the end of the pull-out to b's time, carrying the car from 60 units
                // past a's distance up to b's distance; if b is not later than that end, the car
                // jumps there.
                const double g = b->at <= e ? 1 : clamp01((r - e) / (b->at - e));
                keep(loopPoint(loop, from + g * wrap(b->s[j] - from, length)), roster[j].kind);
            }
        } else {
            keep(loopPoint(loop, base), roster[j].kind);
        }
    }
    return cars;
}

}  // namespace world
