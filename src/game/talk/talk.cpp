/*
 * Runs the single talk box: talk, talkTo and say each build a Talk and pass it to open, which
 * first finishes any earlier box so its continuation runs. talkBox draws the open box each frame
 * and turns a tap, a key press or the console's request into advanceTalk. The first advance on a
 * line still typing out shows the whole line, and the next one moves to the following line or
 * closes the box and runs the continuation. Speakers keep their map figure only by id and look it
 * up through figureById each time, so a figure that leaves the place is simply not found.
 */
#include "game/talk/talk.h"

#include <algorithm>
#include <cmath>

#include "data/catalogue.h"
#include "game/chatlog/chatlog.h"
#include "game/core/helpers.h"
#include "game/state.h"
#include "game/town/walk.h"
#include "imgui.h"
#include "interface/fonts.h"
#include "interface/input.h"
#include "interface/look_textures.h"
#include "interface/widgets.h"
#include "network/net.h"
#include "world/person.h"

namespace game {

namespace {

// After each line starts, its speaker's figure shows as talking for 1400 ms (talkUntil = now +
// 1400).
constexpr double kTalkingMs = 1400;
// The one talk of the run; open replaces it whole.
Talk box;

Speaker speakerOf(const std::string& name, const std::string& title, const data::Look& look,
                  const world::Person* figure) {
    Speaker s{name, title, look, std::nullopt};
    if (figure) s.figure = figure->id;
    return s;
}

// A dialogue from say has one speaker per line. talk and talkTo leave speakers empty, so the
// default speaker is used.
const Speaker& currentSpeaker() {
    return box.index < box.speakers.size() ? box.speakers[box.index] : box.speaker;
}

// Null when the talk has no figure or the figure is no longer in the place.
world::Person* figureOf(const Speaker& s) { return s.figure ? figureById(*s.figure) : nullptr; }

void startTalking(const Speaker& s) {
    if (world::Person* p = figureOf(s)) p->talkUntil = state.now + kTalkingMs;
}

void open(Talk next) {
    // The earlier box closes and its continuation runs before the new one is stored.
    finishTalk();  // the earlier continuation runs before the new box shows
    // With no lines no box opens, and the continuation runs at once.
    if (next.lines.empty()) {
        if (next.done) next.done();
        return;
    }
    box = std::move(next);
    box.open = true;
    box.index = 0;
    box.lineStart = state.now;
    box.lineShown = false;
    startTalking(currentSpeaker());
    // The first line is logged when the box opens; later lines are logged by advanceTalk.
    logTalkLine();
}

void turnHome(world::Person* p) {
    // Only townsfolk, marked by a non-empty npcId, turn back to the way they faced before the
    // talk.
    if (p && !p->npcId.empty()) p->facing = p->homeFacing;
}

}  // namespace

// Looks through citizens, then townsfolk, then extras, then the guide. The pointer points into
// state's own containers.
world::Person* figureById(int32_t id) {
    if (world::Person* p = person(id)) return p;
    for (auto& p : state.npcs)
        if (p.id == id) return &p;
    for (auto& p : state.extras)
        if (p.id == id) return &p;
    if (state.guide && state.guide->id == id) return &*state.guide;
    return nullptr;
}

const Talk& talkState() { return box; }
bool talking() { return box.open; }

void talk(const std::string& name, const std::string& title, const data::Look& look,
          const std::vector<std::string>& lines, world::Person* figure, std::function<void()> done) {
    Talk next;
    next.speaker = speakerOf(name, title, look, figure);
    next.lines = lines;
    next.done = std::move(done);
    open(std::move(next));
}

void talkTo(world::Person* npc, const std::vector<std::string>& lines, std::function<void()> done) {
    if (!npc) {
        if (done) done();
        return;
    }
    faceMe(*npc);
    const auto known = data::npcs.find(npc->npcId);
    // The catalogue look for the figure's npcId wins; a figure missing from the catalogue keeps
    // its own look.
    const data::Look& look = known != data::npcs.end() ? known->second.look : npc->look;
    talk(npc->name, npc->title, look, lines, npc, std::move(done));
}

void say(const std::vector<TalkLine>& lines, std::function<void()> done) {
    Talk next;
    for (const TalkLine& l : lines) {
        next.speakers.push_back(speakerOf(l.name, l.title, l.look, l.figure));
        next.lines.push_back(l.text);
    }
    if (!next.speakers.empty()) next.speaker = next.speakers.front();
    next.done = std::move(done);
    open(std::move(next));
}

void finishTalk() {
    if (!box.open) return;
    box.open = false;
    // done is moved out and cleared before it is called, so it runs once, and a continuation that
    // opens another talk finds this one already closed.
    std::function<void()> done = std::move(box.done);
    box.done = nullptr;
    if (done) done();
}

// Drops the continuation without running it.
void resetTalk() { box = Talk{}; }

void talkNext() {
    // Ignored while no box is open. talkBox consumes it on its next frame.
    if (box.open) box.nextAsked = true;
}

void logTalkLine() {
    if (!box.open || box.index >= box.lines.size()) return;
    const Speaker& s = currentSpeaker();
    ChatLine line;
    line.name = s.name;
    line.text = box.lines[box.index];
    // A title of "You" logs the line as the player's own, without a title; any other non-empty
    // title marks it as said by a townsperson.
    if (s.title == "You") {
        line.mine = true;
    } else {
        line.title = s.title;
        line.npc = !s.title.empty();
    }
    chatAppend(line);
}

size_t typedLength(const std::string& line, double elapsed) {
    // Two bytes appear per 24 ms: after 100 ms, floor(100/24) = 4 steps give 8 bytes. A negative
    // elapsed time gives 0.
    const double steps = std::floor(std::max(elapsed, 0.0) / 24);
    size_t n = static_cast<size_t>(std::min(2 * steps, static_cast<double>(line.size())));
    while (n < line.size() && (static_cast<unsigned char>(line[n]) & 0xC0) == 0x80) ++n;
    return n;
}

void advanceTalk() {
    if (!box.open) return;
    const std::string& line = box.index < box.lines.size() ? box.lines[box.index] : std::string();
    // An advance while the line is still typing only reveals the rest of it; the index moves on at
    // the next advance.
    if (!box.lineShown && typedLength(line, state.now - box.lineStart) < line.size()) {
        box.lineShown = true;
        return;
    }
    ++box.index;
    if (box.index < box.lines.size()) {
        box.lineStart = state.now;
        box.lineShown = false;
        const Speaker& s = currentSpeaker();
        startTalking(s);
        world::Person* speaker = figureOf(s);
        world::Person* mine = me();
        // Only in a dialogue does the citizen turn to face each new speaker, using both positions
        // at the current server time.
        if (speaker && mine && speaker != mine && !box.speakers.empty()) {
            const double t = net::serverNow();
            mine->facing = facing(mine->cellAt(t), speaker->cellAt(t));
        }
        logTalkLine();
        return;
    }
    // After the last line, every speaker turns back to how it faced before, and then the
    // continuation runs.
    turnHome(figureOf(box.speaker));
    for (const Speaker& s : box.speakers) turnHome(figureOf(s));
    finishTalk();
}

void talkBox(ImDrawList* dl) {
    if (!box.open) return;
    const float s = ui::u(1);
    const float W = state.screenW, H = state.screenH;
    const float bw = std::min(W - 20 * s, 640 * s);
    const std::string& line = box.index < box.lines.size() ? box.lines[box.index] : std::string();
    const float tw = bw - 116 * s;
    const float th = ui::wrappedHeight(ui::Regular, 16 * s, tw, line);
    // The box grows with the wrapped text: 40 units of text give 118, and it is never shorter than
    // 100 units.
    const float bh = std::max(th + 78 * s, 100 * s);
    const ui::Rect r{(W - bw) / 2, H - 14 * s - bh, (W + bw) / 2, H - 14 * s};

    ui::shadow(dl, r, 18 * s, 10);
    ui::fill(dl, r, ui::green, 18 * s);
    ui::fill(dl, {r.x0 + 3 * s, r.y0 + 3 * s, r.x1 - 3 * s, r.y1 - 3 * s}, ui::panel, 16 * s);

    const Speaker& sp = currentSpeaker();
    const ui::Rect portrait = ui::rect(r.x0 + 12 * s, r.y0 + 12 * s, 72 * s, 72 * s);
    ui::fill(dl, portrait, 0xffecf4e7, 14 * s);
    const plat::Tex head = headTexture(sp.look);
    ui::pixelated(dl, true);
    ui::sprite(dl, head, 0, 0, 72, 72, portrait, ui::white);
    ui::pixelated(dl, false);

    ui::text(dl, ui::Medium, 16 * s, {r.x0 + 96 * s, r.y0 + 12 * s}, ui::ink, sp.name);
    const float nameW = ui::textWidth(ui::Medium, 16 * s, sp.name);
    ui::text(dl, ui::Medium, 13 * s, {r.x0 + 96 * s + nameW + 6 * s, r.y0 + 14 * s}, ui::darkGreen,
             sp.title);

    const size_t shown = box.lineShown ? line.size() : typedLength(line, state.now - box.lineStart);
    ui::wrapped(dl, ui::Regular, 16 * s, {r.x0 + 96 * s, r.y0 + 38 * s}, tw, ui::ink,
                std::string_view(line).substr(0, shown));
    const char* hint = "Tap to continue";
    ui::text(dl, ui::Medium, 12 * s,
             {r.x1 - 14 * s - ui::textWidth(ui::Medium, 12 * s, hint), r.y1 - 22 * s}, ui::grey,
             hint);
    // ui::wake is called only while the line is still typing out.
    if (shown < line.size()) ui::wake();

    bool advance = ui::tapped(r);
    // A console request counts as one tap. It is cleared every frame whether or not it was used.
    if (!advance && box.nextAsked) advance = true;
    box.nextAsked = false;
    if (!advance)
        advance = ImGui::IsKeyPressed(ImGuiKey_Enter, false) ||
                  ImGui::IsKeyPressed(ImGuiKey_KeypadEnter, false) ||
                  ImGui::IsKeyPressed(ImGuiKey_Space, false);
    // The whole window is blocked while the box is open, so taps never reach the town beneath it.
    ui::block({0, 0, W, H});
    if (advance) {
        // The advancing tap or key is marked consumed before the talk moves on.
        ui::input.consumed = true;
        advanceTalk();
    }
}

}  // namespace game
