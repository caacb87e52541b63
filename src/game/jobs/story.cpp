// Story time at the library and the librarian: the story record of the last "story", its lines
// shown one by one over the reader, the children who bob while it runs and cheer at its end,
// the book at the story corner, when the HUD offers "Read a story", and Ruth, who talks and then
// opens the shelf.
#include <algorithm>
#include <cmath>

#include "data/registry.h"
#include "game/core/helpers.h"
#include "game/jobs/jobs.h"
#include "game/library/library.h"
#include "game/state.h"
#include "game/talk/talk.h"
#include "network/net.h"
#include "render/render.h"
#include "world/loader.h"
#include "world/person.h"

namespace game::jobs {

namespace {

std::optional<Story> record;
double lastPaced = -1;  // frame clock of the last line shown: one line per frame

}  // namespace

std::optional<Story>& story() { return record; }

bool storyRunning(double t) { return record && t < record->end; }

double lineMs() {
    const json::Value& v = data::doc("jobs").get("story").get("lineMs");
    return v.kind == json::KindNumber ? v.number : 4200;
}

double mouthMs(const std::string& line) {
    return std::min(500.0 + 45.0 * static_cast<double>(line.size()), 2600.0);
}

void onStory(const json::Value& m) {
    if (m.get("stop").flag()) {
        record.reset();
        return;
    }
    Story s;
    s.reader = m.get("by").asInt();
    s.end = m.get("end").num(0);
    if (!m.get("ongoing").flag()) {
        s.cheer = m.get("cheer").str();
        for (const json::Value& line : m.get("lines").items())
            s.lines.push_back({line.at(0).num(0), line.at(1).str()});
    }
    record = std::move(s);
}

void paceStory(double t, double now) {
    // One line at most per frame, whatever the time the frame caught up on. Lines wait, like
    // the corner's pictures, for the work sprite sheet and a current map: once the sheet is in,
    // the lines that fell due meanwhile come one a frame.
    if (!record || now == lastPaced || !state.workSheet || !state.map) return;
    Story& s = *record;
    if (s.next >= s.lines.size() || t < s.lines[s.next].at) return;
    const StoryLine& line = s.lines[s.next];
    if (world::Person* reader = person(s.reader)) {
        reader->speech = line.text;
        reader->speechUntil = now + lineMs() - 200;
        reader->talkUntil = now + mouthMs(line.text);
    }
    ++s.next;
    lastPaced = now;
}

void storyPics(Pics& pics, double t, double now) {
    if (!state.workSheet || !state.map) return;
    const json::Value& corner = state.map->doc.get("story");
    if (corner.kind != json::KindObject) return;
    const json::Value& frames = state.workSheet->doc.get("pics");
    const bool running = storyRunning(t);
    const bool cheering =
        record && record->end != 0 && t >= record->end - 1500 && t <= record->end + 2500;
    int n = 0;
    for (const json::Value& kid : corner.get("kids").items()) {
        const json::Value& frame = frames.get("kid-" + kid.at(2).str());
        if (frame.kind != json::KindArray) continue;
        render::Pic pic;
        pic.tex = &state.workSheet->image;
        for (int k = 0; k < 4; ++k) pic.src[k] = frame.at(k).asInt();
        pic.anchor[0] = frame.at(4).asInt();
        pic.anchor[1] = frame.at(5).asInt();
        pic.u = static_cast<float>(kid.at(0).num(0));
        pic.v = static_cast<float>(kid.at(1).num(0));
        pic.fp[0] = pic.u - 2;
        pic.fp[1] = pic.v - 2;
        pic.fp[2] = 4;
        pic.fp[3] = 4;
        pic.alpha = 1;
        pic.height = running ? static_cast<float>(std::fabs(std::sin((400.0 * n + t) / 500.0)) * 1.2)
                             : 0.0f;
        if (cheering && n == 1) {
            pic.speech = record->cheer.empty() ? textString("storyCheer") : record->cheer;
            pic.speechUntil = now + 600;
        }
        pics.push_back(std::move(pic));
        ++n;
    }
    if (running) {
        const json::Value& at = corner.get("at");
        addPic(pics, "book", static_cast<float>(at.at(0).num(0)) + 3,
               static_cast<float>(at.at(1).num(0)), 8);
    }
}

bool atLibrarySeat() {
    world::Person* mine = me();
    if (!mine || !mine->sit || !state.map || current() != "library") return false;
    const json::Value& corner = state.map->doc.get("story");
    if (corner.kind != json::KindObject) return false;
    const double t = net::serverNow();
    const json::Value& seat = corner.get("seat");
    if (!(mine->cellAt(t) == world::Cell{seat.at(0).asInt(), seat.at(1).asInt()})) return false;
    return !storyRunning(t);
}

void ruth() {
    talkTo(findByName("ruth"), json::stringList(text("ruth")), [] {
        if (state.map && state.map->name == "library") library::open();
    });
}

}  // namespace game::jobs
