// The train state the server sends, the ride arithmetic, the train's position on a station's
// rail and the status sentence of the window and the call box.
#include <algorithm>
#include <cmath>

#include "data/registry.h"
#include "game/core/helpers.h"
#include "game/train/train.h"
#include "interface/fonts.h"

namespace game::train {

namespace {

json::Value gState;

// A number member of the state; anything else, and a value that is not finite, reads as def.
double number(const json::Value& v, double def) {
    const double n = v.num(def);
    return std::isfinite(n) ? n : def;
}

// A phase's duration: a missing, zero, negative or infinite one reads as 1 ms, so no distance
// divides by zero or grows without bound.
double phaseMs(const json::Value& s, const char* key) {
    const double n = s.get(key).num(1);
    return std::isfinite(n) && n > 0 ? n : 1;
}

// The run-in distance: one that is not finite or not above 0 reads as its default, 200.
double runIn() {
    const double n = number(doc().get("runIn"), 200);
    return n > 0 ? n : 200;
}

bool present(const json::Value& v) { return v.kind != json::KindNull; }

// The names of the state's stations, looked up and cut once when a state arrives: the chip and
// the status sentence read them every frame.
struct Names {
    std::string at, to;
};
Names gNames;

void keep(const json::Value& train) {
    gState = train;
    const json::Value& at = gState.get("at");
    gNames.at = at.kind == json::KindString ? stationName(at.text) : std::string();
    gNames.to = stationName(gState.get("to").str());
}

}  // namespace

json::Value& current() { return gState; }
const json::Value& doc() { return data::doc("train"); }

const json::Value& text(const char* key) {
    const std::string k = std::string("train.") + key;
    return dataAt(k.c_str());
}

std::string textOf(const char* key) { return text(key).str(); }

void onTrain(const json::Value& train) { keep(train); }

const std::string& atName() { return gNames.at; }
const std::string& toName() { return gNames.to; }

void enter(world::Map*, const json::Value& msg) {
    if (escort().active) {
        Escort& e = escort();
        e.id = 0;
        e.t0 = 0;
        e.ms = 0;
        e.steps.clear();
        e.active = false;
    }
    const json::Value& t = msg.get("train");
    if (present(t)) keep(t);
}

// ---------------------------------------------------------------------------------------------
// Ride position
// ---------------------------------------------------------------------------------------------

Where where(double now) {
    Where w;
    if (!present(gState)) {
        w.at = doc().get("home").str();
        return w;
    }
    const json::Value& at = gState.get("at");
    // Cut like every server text: the picture is drawn every frame.
    if (at.kind == json::KindString) {
        w.at = ui::shown(at.text);
        return w;
    }
    w.stopped = false;
    w.from = ui::shown(gState.get("from").str());
    w.to = ui::shown(gState.get("to").str());
    const double r = runIn();
    const double d = phaseMs(gState, "departMs");
    const double c = phaseMs(gState, "rideMs");
    const double a = phaseMs(gState, "approachMs");
    const double x = now - number(gState.get("t0"), 0);
    const double s = 2 * r / d;
    const double whole = s * c + 2 * r;
    if (x <= d) {
        w.distance = (x / d) * (x / d) * r;
    } else if (x <= d + c) {
        w.distance = s * (x - d) + r;
    } else {
        const double y = std::max(number(gState.get("arrives"), 0) - now, 0.0) / a;
        w.distance = whole - y * y * r;
    }
    // A whole run beyond the double range (a huge run-in) gives no progress rather than NaN.
    const double progress = std::isfinite(whole) && whole > 0 ? w.distance / whole : 0;
    w.progress = std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 0;
    if (!std::isfinite(w.distance)) w.distance = 0;
    return w;
}

OnRail onRail(const json::Value& rail, double now) {
    OnRail o;
    if (!present(gState)) return o;
    const std::string& here = rail.get("station").str();
    const json::Value& at = gState.get("at");
    if (at.kind == json::KindString) {
        if (at.text == here) {
            o.stoppedHere = true;
            o.visible = true;
        }
        return o;
    }
    const double r = runIn();
    if (gState.get("from").str() != here) {
        if (gState.get("to").str() != here) return o;
        const double m = number(gState.get("arrives"), 0) - now;
        const double a = phaseMs(gState, "approachMs");
        o.pos = m <= a ? -(m / a) * (m / a) * r : -((2 * r / a) * (m - a) + r);
    } else {
        const double x = now - number(gState.get("t0"), 0);
        const double d = phaseMs(gState, "departMs");
        o.pos = x <= d ? (x / d) * (x / d) * r : (2 * r / d) * (x - d) + r;
    }
    o.odometer = o.pos;
    o.visible = true;
    return o;
}

// ---------------------------------------------------------------------------------------------
// Stations and the status sentence
// ---------------------------------------------------------------------------------------------

const json::Value* station(const std::string& id) {
    for (const json::Value& s : doc().get("stations").items())
        if (s.get("id").kind == json::KindString && s.get("id").text == id) return &s;
    return nullptr;
}

std::string stationName(const std::string& id) {
    const json::Value* s = station(id);
    return std::string(s ? ui::shown(s->get("name").str()) : ui::shown(id));
}

std::string otherStation(const std::string& id) {
    for (const json::Value& s : doc().get("stations").items())
        if (s.get("id").str() != id) return s.get("id").str();
    return id;
}

std::string statusLine(double now) {
    if (!present(gState)) return "";
    const std::string home = doc().get("home").str();
    const json::Value& atValue = gState.get("at");
    const json::Value& leaves = gState.get("leaves");
    if (atValue.kind == json::KindString && atValue.text == home) {
        if (present(leaves))
            return fill(textOf("leavingHome"), {{"to", stationName(otherStation(home))},
                                                {"in", minSec(number(leaves, 0) - now)}});
        return textOf("atHome");
    }
    if (atValue.kind == json::KindString)
        return fill(textOf("atFar"), {{"at", atName()},
                                      {"home", stationName(home)},
                                      {"in", minSec(number(leaves, 0) - now)}});
    return fill(textOf("runningTo"), {{"to", toName()},
                                      {"in", minSec(number(gState.get("arrives"), 0) - now)}});
}

}  // namespace game::train
