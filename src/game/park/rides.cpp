// River park rides, swings and HUD: the park's settings and texts, entering a park map (the
// winter flag, the frozen pond, the swing seats' motion), the ride buttons and the sit button's
// label, the ride requests, the "sled" handler with its two movers and the rental keeper.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "data/registry.h"
#include "game/core/helpers.h"
#include "game/hud/hud.h"
#include "game/park/park.h"
#include "game/state.h"
#include "game/talk/talk.h"
#include "game/town/walk.h"
#include "network/net.h"
#include "world/numbers.h"
#include "world/person.h"

namespace game::park {

namespace {

bool gWinter = false;
std::string gWhere, gSwingState;

// A setting that must be a finite number above 0, else its default.
double positive(const json::Value& v, double fallback) {
    const double x = v.num(fallback);
    return std::isfinite(x) && x > 0 ? x : fallback;
}

float num(const json::Value& v) { return static_cast<float>(v.num(0)); }

bool isPark(const world::Map& map) {
    return map.doc.get("height").kind != json::KindNull || map.doc.get("swings").kind != json::KindNull;
}

}  // namespace

const json::Value& doc() { return data::doc("park"); }

const json::Value& text(const std::string& key) { return dataAt(("park." + key).c_str()); }

std::string label(const std::string& key) { return text(key).str(); }

double reach() { return positive(doc().get("swing").get("reach"), 0.62); }
double periodMs() { return positive(doc().get("swing").get("periodMs"), 2600); }
double topShare() { return doc().get("topShare").num(0.75); }

double climbShare() {
    double climb = doc().get("climbMs").num(1400), down = doc().get("downMs").num(900);
    // No time for the whole ride, or no number at all: the default split.
    if (!std::isfinite(climb) || !std::isfinite(down) || !(climb + down > 0)) climb = 1400, down = 900;
    return climb / (climb + down);
}

bool winter() { return gWinter; }
const std::string& where() { return gWhere; }

void enter(world::Map* map, const json::Value&) {
    if (!map || !isPark(*map)) return;
    gWinter = map->doc.get("season").str() == "winter";
    if (!gWinter) map->ice.clear();
    map->seatMotion = [map](const world::Seat& seat, double t, float& u, float& v, float& h) {
        swingSeat(*map, seat, t, u, v, h);
    };
}

void hud() {
    gWhere.clear();
    gSwingState.clear();
    world::Person* mine = me();
    const world::Map* map = state.map.get();
    if (!map || !map->seatMotion || !mine || mine->mover || !isPark(*map)) return;
    const world::Pos pos = mine->posAt(net::serverNow());
    const int32_t col = world::floorToInt((pos.u - map->u0) / map->cellSize);
    const int32_t row = world::floorToInt((pos.v - map->v0) / map->cellSize);
    if (const world::Seat* seat = map->cellInfo({col, row}); seat && seat->kind == "swing")
        gSwingState = mine->sit ? "off" : "on";
    if (mine->path.empty() && !mine->sit) {
        int32_t k = 0;
        const json::Value& slide = map->doc.get("slide");
        const int64_t foot = std::llabs(int64_t(col) - slide.get("foot").at(0).asInt(0)) +
                             std::llabs(int64_t(row) - slide.get("foot").at(1).asInt(0));
        if (gWinter && map->heightField &&
            pos.height >= static_cast<float>(topShare()) * map->heightField->top)
            gWhere = "top";
        else if (world::cellIndex(col, row, map->cols, k) && map->ice.count(k))
            gWhere = "ice";
        else if (slide.kind != json::KindNull && foot <= 1)
            gWhere = "slide";
    }
    if (gWhere == "top") {
        hudAction(label("sled"), [] { ride("sled"); }, 0);
        hudAction(label("tube"), [] { ride("tube"); }, 0);
    } else if (gWhere == "ice") {
        hudAction(label("spin"), [] { ride("spin"); }, 4);
    } else if (gWhere == "slide") {
        hudAction(label("slide"), [] { ride("slide"); }, 0);
    }
}

std::string sitLabel() {
    if (gSwingState == "on") return label("swing");
    if (gSwingState == "off") return label("off");
    return "Sit";
}

void ride(const std::string& kind) {
    if (kind == "sled" || kind == "tube")
        townSend(R"({"t":"sled","kind":")" + kind + R"("})");
    else if (kind == "spin")
        townAct("spin");
    else if (kind == "slide")
        townSend(R"({"t":"slide"})");
}

int cheerIndex(double t0, size_t lines) {
    if (lines == 0) return -1;
    const int64_t n = static_cast<int64_t>(lines);
    const int64_t k = wholeNumber(t0) >> 4;  // arithmetic shift: the sign stays
    return static_cast<int>(((k % n) + n) % n);  // a negative start still picks a real line
}

void hillMove(float fromU, float fromV, float toU, float toV, const world::Map* map, double p,
              world::Pos& pos) {
    const float c = static_cast<float>(1 - (1 - p) * (1 - p));
    pos.u = fromU + (toU - fromU) * c;
    pos.v = fromV + (toV - fromV) * c;
    pos.height = world::Map::heightAt(map, pos.u, pos.v);
}

void slideMove(const json::Value& slide, double share, double p, world::Pos& pos) {
    const json::Value &ladder = slide.get("ladder"), &top = slide.get("top"), &end = slide.get("end");
    const float lu = num(ladder.at(0)), lv = num(ladder.at(1));
    const float tu = num(top.at(0)), tv = num(top.at(1)), th = num(top.at(2));
    if (p < share) {
        const double c = p / share;
        pos.facing = "ul";
        if (c < 0.85) {
            static const char* const kSteps[4] = {"stepL", "stand", "stepR", "stand"};
            pos.u = lu;
            pos.v = lv;
            pos.height = static_cast<float>(c / 0.85) * th;
            pos.pose = kSteps[world::floorToInt(12 * c) & 3];
        } else {
            const float k = static_cast<float>((c - 0.85) / 0.15);
            pos.u = lu + (tu - lu) * k;
            pos.v = lv + (tv - lv) * k;
            pos.height = th;
            pos.pose = "stand";
        }
        return;
    }
    const float k = static_cast<float>(std::pow((p - share) / (1 - share), 1.6));
    pos.u = tu + (num(end.at(0)) - tu) * k;
    pos.v = tv + (num(end.at(1)) - tv) * k;
    pos.height = th + (num(end.at(2)) - th) * k;
}

void onSled(const json::Value& msg) {
    world::Person* rider = person(msg.get("id").asInt(0));
    if (!rider || !state.map) return;
    auto m = std::make_shared<world::Mover>();
    m->kind = msg.get("kind").str();
    m->end = {msg.get("cell").at(0).asInt(0), msg.get("cell").at(1).asInt(0)};
    m->start = msg.get("t0").num(0);
    const double ms = msg.get("ms").num(0);
    m->duration = std::isfinite(ms) ? std::max(ms, 1.0) : 1;  // a ride that never ends: none
    if (m->kind != "slide") {
        const json::Value &from = msg.get("from"), &to = msg.get("to");
        const float fu = num(from.at(0)), fv = num(from.at(1)), tu = num(to.at(0)), tv = num(to.at(1));
        std::weak_ptr<world::Map> map = state.map;  // the map may be gone before the ride ends
        m->move = [fu, fv, tu, tv, map](double p, world::Pos& pos) {
            hillMove(fu, fv, tu, tv, map.lock().get(), p, pos);
        };
    } else {
        m->move = [slide = state.map->doc.get("slide"), share = climbShare()](double p, world::Pos& pos) {
            slideMove(slide, share, p, pos);
        };
    }
    rider->mover = std::move(m);
    rider->path.clear();
    rider->sit = false;
    const std::vector<std::string> lines = strings(text("wee"));
    if (!lines.empty()) {
        rider->speech = lines[static_cast<size_t>(cheerIndex(rider->mover->start, lines.size()))];
        rider->speechUntil = state.now + 1600;
    }
}

float swingAngle(const json::Value& swing, double t) {
    const double a = swing.get("at").at(0).num(0);
    return static_cast<float>(reach() * std::sin(a * 0.37 + (t / periodMs()) * 6.283185307));
}

const json::Value* swingAt(const world::Map& map, float u, float v) {
    for (const json::Value& s : map.doc.get("swings").items())
        if (std::fabs(num(s.get("at").at(0)) - u) < 0.01f && std::fabs(num(s.get("at").at(1)) - v) < 0.01f)
            return &s;
    return nullptr;
}

void swingSeat(const world::Map& map, const world::Seat& seat, double t, float& u, float& v,
               float& height) {
    const json::Value* swing = swingAt(map, seat.at[0], seat.at[1]);
    if (!swing) return;
    float angle = swingAngle(*swing, t);
    if (!std::isfinite(angle)) angle = 0;  // a clock or phase too large to swing by hangs still
    const float len = num(swing->get("len"));
    u = num(swing->get("at").at(0));
    v = len * std::sin(angle) + num(swing->get("at").at(1));
    height = (1 - std::cos(angle)) * len;
}

void mo() {
    world::Person* figure = findByName("mo");
    if (!figure) return;
    talkTo(figure, texts(gWinter ? "people.mo.winter" : "people.mo.other"), nullptr);
}

}  // namespace game::park
