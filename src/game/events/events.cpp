// Timed events: reading events and actors, the figures of "person" actors, pruning, the citizens
// that player actors play, and which figures show in a frame with their alpha and speech.
#include "game/events/events.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "data/catalogue.h"
#include "data/look.h"
#include "game/events/plug.h"

namespace game::events {

namespace {

// The length of both the fade-in and fade-out ramps in alphaAt, shared by townsfolk, cars, pics
// and pets.
constexpr double kFadeMs = 300;

// Reads the number in v, with 0 passed as the fallback.
double number(const json::Value& v) { return v.num(0); }

// An id that is a number, else 0.
int32_t idOf(const json::Value& v) { return v.kind == json::KindNumber ? v.asInt(0) : 0; }

// The first line of says that is current at t, else null.
const Say* currentLine(const std::vector<Say>& says, double t) {
    // Lines are checked in list order, so when lines overlap the earlier one shows. The end (at +
    // dur) is excluded.
    for (const Say& s : says)
        if (s.at <= t && t < s.at + s.dur) return &s;
    return nullptr;
}

// index is the actor's position among all of the event's actors, not among the person actors only.
world::Person makeFigure(const Actor& a, size_t index, world::Map* map) {
    world::Person p;
    p.map = map;
    p.track = a.keys;
    // A player actor takes its id, name and look from the player object and is marked as an event
    // figure.
    if (a.playerId != 0) {
        p.id = a.playerId;
        p.name = a.player.get("name").str();
        p.eventFlag = true;
        p.setLook(data::lookFromJson(a.player.get("look")));
    } else {
        // Townsfolk of an event take -500, -501, ... by actor position; saturated far out.
        p.id = static_cast<int32_t>(std::max<int64_t>(-500 - static_cast<int64_t>(index), INT32_MIN));
        // An NPC key missing from the catalogue uses the raw key as its name and a default look.
        const auto found = data::npcs.find(a.npc);
        if (found != data::npcs.end()) {
            p.name = found->second.name;
            p.title = found->second.title;
            p.setLook(found->second.look);
        } else {
            p.name = a.npc;
            p.setLook(data::Look{});
        }
        p.npc = true;
        p.npcId = a.npc;
    }
    // A track without a facing on its first key keeps the default facing.
    p.facing = !a.keys.empty() && !a.keys.front().facing.empty() ? a.keys.front().facing : "dl";
    return p;
}

}  // namespace

Model& model() {
    static Model m;
    return m;
}

float alphaAt(double from, double to, double t, bool fade) {
    // The interval is half-open: at t == to the figure is already hidden.
    if (t < from || t >= to) return 0;
    if (!fade) return 1;
    // Example: from 1000, to 5000. At t 1150 the alpha is 150/300 = 0.5; at t 4900 it is 100/300,
    // about 0.33.
    return static_cast<float>(std::max(0.0, std::min({1.0, (t - from) / kFadeMs, (to - t) / kFadeMs})));
}

Actor readActor(const json::Value& v) {
    Actor a;
    a.id = v.get("id").str();
    a.what = v.get("what").str();
    a.car = v.get("car").str();
    a.npc = v.get("npc").str();
    a.pic = v.get("pic").str();
    a.player = v.get("player");
    // 0 when the id is missing or not a number, and 0 is what marks the actor as townsfolk
    // everywhere else.
    a.playerId = idOf(a.player.get("id"));
    a.keys = world::readTrack(v.get("keys"), kMaxActorRows);
    const json::Value& show = v.get("show");
    // A missing show pair reads as 0 and 0, an empty interval, so such an actor never shows at
    // non-negative times.
    a.showFrom = number(show.at(0));
    a.showTo = number(show.at(1));
    const std::vector<json::Value>& lights = v.get("lights").items();
    for (size_t i = 0; i < lights.size() && i < kMaxActorRows; ++i)
        a.lights.push_back({number(lights[i].at(0)), number(lights[i].at(1))});
    const std::vector<json::Value>& says = v.get("says").items();
    for (size_t i = 0; i < says.size() && i < kMaxActorRows; ++i)
        a.says.push_back({number(says[i].at(0)), number(says[i].at(2)), says[i].at(1).str()});
    a.pet = v.get("pet");
    return a;
}

namespace {

// Only an event that jails this citizen sets the time. A later one overwrites it, and events for
// other citizens never clear it.
void armJail(Model& m, const json::Value& v, int32_t myId) {
    const int32_t id = idOf(v.get("jail").get("id"));
    if (id != 0 && id == myId) m.jailAt = number(v.get("jail").get("at"));
}

}  // namespace

void add(Model& m, const json::Value& v, int32_t myId) {
    // Events that arrive before there is a map are dropped whole, jail time included.
    if (!m.map) return;
    Event e;
    e.id = v.get("id").str();
    e.kind = v.get("kind").str();
    e.room = v.get("room").str();
    e.t0 = number(v.get("t0"));
    e.t1 = number(v.get("t1"));
    // The jail fields are stored on every event, whoever it jails.
    e.jailId = idOf(v.get("jail").get("id"));
    e.jailAt = number(v.get("jail").get("at"));
    const std::vector<json::Value>& actors = v.get("actors").items();
    if (actors.size() > kMaxActors)
        std::fprintf(stderr, "events: an event of %zu actors; the first %zu are shown\n", actors.size(), kMaxActors);
    bool longLists = false;
    for (size_t i = 0; i < actors.size() && i < kMaxActors; ++i) {
        for (const char* list : {"keys", "lights", "says"})
            longLists = longLists || actors[i].get(list).items().size() > kMaxActorRows;
        e.actors.push_back(readActor(actors[i]));
    }
    if (longLists)
        std::fprintf(stderr, "events: an actor of more than %zu keys, lights or lines; the first %zu are read\n",
                     kMaxActorRows, kMaxActorRows);
    // figures and figureActor grow together, so figureActor[j] is always the actor of figures[j].
    // Actors that are not "person" get no figure.
    for (size_t i = 0; i < e.actors.size(); ++i) {
        if (e.actors[i].what != "person") continue;
        e.figures.push_back(makeFigure(e.actors[i], i, m.map));
        e.figureActor.push_back(i);
    }
    armJail(m, v, myId);
    // The flag resets whenever the list has room, so each new burst of overflow logs once.
    if (m.list.size() < kMaxEvents) {
        m.toldFull = false;
    } else {
        if (!m.toldFull)
            std::fprintf(stderr, "events: more than %zu events at once; the oldest are dropped\n", kMaxEvents);
        m.toldFull = true;
        // The oldest event by arrival is dropped before the new one is appended, so the list never
        // exceeds kMaxEvents.
        m.list.pop_front();
    }
    m.list.push_back(std::move(e));
}

void reset(Model& m, world::Map* map, const json::Value& events, int32_t myId) {
    // The map is stored even when it is null; the list is still cleared, and later adds are
    // ignored until a map is set.
    m.map = map;
    m.list.clear();
    m.toldFull = false;
    if (!m.map) return;  // as add
    // Only the last kMaxEvents would stay: the earlier ones are not read beyond their jail.
    const std::vector<json::Value>& all = events.items();
    // Example: with 20 events, 4 are skipped. Events 0 to 3 only arm the jail, and events 4 to 19
    // are added in full.
    const size_t skipped = all.size() > kMaxEvents ? all.size() - kMaxEvents : 0;
    if (skipped > 0)
        std::fprintf(stderr, "events: a place of %zu events; the last %zu are kept\n", all.size(), kMaxEvents);
    for (size_t i = 0; i < all.size(); ++i) {
        if (i < skipped)
            armJail(m, all[i], myId);
        else
            add(m, all[i], myId);
    }
}

void prune(Model& m, double t) {
    // An event whose t1 equals t stays; it is dropped only once t has passed t1.
    m.list.erase(std::remove_if(m.list.begin(), m.list.end(), [t](const Event& e) { return e.t1 < t; }),
                 m.list.end());
}

namespace {

// Calls f(figure, actor) for each player actor shown at t, in order, until f returns true.
template <class M, class F>
void eachPlaying(M& m, double t, F f) {
    for (auto& e : m.list) {
        for (size_t j = 0; j < e.figures.size(); ++j) {
            const Actor& a = e.actors[e.figureActor[j]];
            // Only player actors count, using the plain show interval with no fade.
            if (a.playerId == 0 || t < a.showFrom || t >= a.showTo) continue;
            // Returning true ends the whole walk, across all events, not just the current one.
            if (f(e.figures[j])) return;
        }
    }
}

}  // namespace

// A citizen who plays in several events appears once in the set.
std::set<int32_t> busyIds(const Model& m, double t) {
    std::set<int32_t> ids;
    eachPlaying(m, t, [&](const world::Person& p) {
        ids.insert(p.id);
        return false;
    });
    return ids;
}

world::Person* actorFor(Model& m, double t, int32_t id) {
    world::Person* found = nullptr;
    eachPlaying(m, t, [&](world::Person& p) {
        // The first match in event order wins, because the callback stops the walk.
        if (p.id == id) found = &p;
        return found != nullptr;
    });
    return found;
}

std::vector<world::Person*> visibleActors(Model& m, double t, double now) {
    std::vector<world::Person*> out;
    for (Event& e : m.list) {
        for (size_t j = 0; j < e.figures.size(); ++j) {
            const Actor& a = e.actors[e.figureActor[j]];
            // Player actors appear at full alpha with no fade; townsfolk fade in and out.
            const float alpha = alphaAt(a.showFrom, a.showTo, t, a.playerId == 0);
            if (alpha <= 0) continue;
            world::Person& p = e.figures[j];
            // Alpha and speech are written onto the stored figure, and the returned pointers point
            // into m.list.
            p.alpha = alpha;
            if (const Say* s = currentLine(a.says, t)) {
                p.speech = s->text;
                // Converts the line's remaining server time to frame time. Example: a line at 2000
                // lasting 3000, sampled at t 2500, gives speechUntil = now + 2500.
                p.speechUntil = now + (s->at + s->dur - t);
                // The mouth moves for 40 ms per character plus 500, capped at 500 ms before the
                // line ends. Example: "hello" gives 700 ms, but a 1000 ms line caps it at 500.
                const double mouth = std::min(40.0 * static_cast<double>(s->text.size()) + 500, s->dur - 500);
                // talkUntil is pushed only 60 ms ahead on each frame, so talking stops shortly
                // after this stops being called.
                if (t - s->at < mouth) p.talkUntil = now + 60;
            } else {
                p.speech.clear();
            }
            out.push_back(&p);
        }
    }
    return out;
}

void add(const json::Value& ev, int32_t myId) { add(model(), ev, myId); }
void reset(world::Map* map, const json::Value& events, int32_t myId) {
    reset(model(), map, events, myId);
    // Trails are keyed by figure address and the guide's figure outlives a place change: a new
    // place starts every pet afresh behind its owner.
    petStates() = PetStates{};
}
void prune(double t) { prune(model(), t); }
world::Person* actorFor(double t, int32_t id) { return actorFor(model(), t, id); }
// Clears only the pet trails; the event model is left as it is.
void forget() { petStates() = PetStates{}; }
// True while any pet trail is still kept.
bool holdsCitizen() { return !petStates().trails.empty(); }

}  // namespace game::events
