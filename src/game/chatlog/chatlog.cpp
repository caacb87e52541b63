/*
 * Keeps the town chat as a bounded deque of lines in one file-local Log, fed by live messages,
 * place histories and a warning when a watched send was not taken. It draws that deque each frame
 * through chatPanel. Every line enters through chatPush, which drops the oldest past the cap; only
 * chatAppend counts unread lines while folded. The folded flag is read lazily from a file in the
 * data folder by loadChatFolded, which the appending, folding and drawing paths call first, and
 * setChatFolded writes it back. chatPanel settles watched tickets, then draws either the pill
 * alone or the pill over a scrolled panel of wrapped lines.
 */
#include "game/chatlog/chatlog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "game/core/helpers.h"
#include "game/state.h"
#include "game/core/feature.h"
#include "imgui.h"
#include "interface/fonts.h"
#include "interface/input.h"
#include "interface/scroll.h"
#include "interface/widgets.h"
#include "network/net.h"
#include "platform/platform.h"
#include "world/person.h"

namespace game {

namespace {

// Lines kept. chatPush drops from the front past this, so a place divider scrolls out like any
// other line.
constexpr size_t kMaxLines = 80;
// Send tickets watched at once. chatWatch releases the oldest beyond this, and the fate of a
// released ticket is never reported.
constexpr size_t kWatched = 8;
constexpr ui::Colour kPanelFill = 0x961c1516;
constexpr ui::Colour kPillDark = 0xaa1c1516;
constexpr ui::Colour kDivider = 0xfff0d6a9;
constexpr ui::Colour kCrown = 0xfff26558;
constexpr ui::Colour kNpcName = 0xffa2e06f;
constexpr ui::Colour kCitizenName = 0xff8ad9ff;
constexpr ui::Colour kText = 0xfff2f2f2;

// All chat state, held in the single instance below. folded means nothing until foldedRead is set.
// unread counts other citizens' live lines since the last unfold. stick keeps the view pinned to
// the newest line.
struct Log {
    std::deque<ChatLine> lines;
    bool folded = false;
    bool foldedRead = false;
    int32_t unread = 0;
    ui::Scroll scroll;
    bool stick = true;
    std::deque<uint64_t> watched;  // own lines sent and not yet known taken, oldest first
};
Log chat;

// A townsperson's line shows its title after the name. Names, titles and texts come from other
// citizens through the server: each is drawn only up to the kit's bound, while the line keeps
// the whole text (a report sends it).
std::string nameLabel(const ChatLine& l) {
    std::string label(ui::shown(l.name));
    // The title is shown only for townsfolk; a citizen's title is ignored even when sent.
    if (l.npc && !l.title.empty()) label.append(" ").append(ui::shown(l.title));
    return label;
}

// Loose truth for the npc flag. A bool counts as is and a number counts when nonzero. Any string
// counts as true, and every other kind counts as false.
bool truth(const json::Value& v) {
    if (v.kind == json::KindBool) return v.boolean;
    if (v.kind == json::KindNumber) return v.number != 0;
    return v.kind == json::KindString;
}

// A crown 11 units wide and 7 tall at interface scale, with three peaks and the middle one
// touching top. The valleys make the shape concave, hence the concave fill. chatPanel leaves 16
// units for it before the name.
void drawCrown(ImDrawList* dl, float x, float top) {
    const float s = ui::u(1);
    const float bottom = top + 7 * s;
    const ImVec2 pts[7] = {{x, bottom},
                           {x, top + 1 * s},
                           {x + 3 * s, top + 4 * s},
                           {x + 5.5f * s, top},
                           {x + 8 * s, top + 4 * s},
                           {x + 11 * s, top + 1 * s},
                           {x + 11 * s, bottom}};
    dl->AddConcavePolyFilled(pts, 7, kCrown);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Lines
// ---------------------------------------------------------------------------------------------

void chatPush(ChatLine line) {
    // Adds no unread count and leaves place as given, so history lines and dividers come in
    // through here directly.
    chat.lines.push_back(std::move(line));
    while (chat.lines.size() > kMaxLines) chat.lines.pop_front();
}

void chatAppend(const ChatLine& line) {
    // Reading the folded state first keeps the unread count right even before the panel has drawn
    // once.
    loadChatFolded();
    ChatLine copy = line;
    // Clearing place keeps a live line from turning into a divider, whatever the caller set.
    copy.place.clear();
    // mine is read before copy is moved into the log.
    const bool mine = copy.mine;
    chatPush(std::move(copy));
    // The citizen's own lines never raise the unread badge.
    if (chat.folded && !mine) ++chat.unread;
}

ChatLine chatLineFrom(const json::Value& v, int32_t myId) {
    ChatLine l;
    const json::Value& id = v.get("id");
    // A missing id gives 0, and chatPanel never offers a line with id 0 for report.
    l.id = id.asInt(0);
    l.name = v.get("name").str();
    l.title = v.get("title").str();
    l.crown = v.get("crown").str();
    l.text = v.get("text").str();
    l.npc = truth(v.get("npc"));
    // mine is decided by id alone.
    l.mine = l.id == myId;
    return l;
}

void chatAppend(const json::Value& message) {
    ChatLine l = chatLineFrom(message, state.myId);
    // A nameless line borrows the name of the speaker's figure when person finds one; otherwise
    // the name stays empty.
    if (l.name.empty())
        if (const world::Person* p = person(l.id)) l.name = p->name;
    chatAppend(l);
}

// History is not counted as unread. The count is reset and stick is set, so the log lands scrolled
// to its end. An empty place adds the lines without a divider.
void onChatlog(const std::string& place, const json::Value& lines, int32_t myId) {
    loadChatFolded();
    if (!place.empty()) {
        ChatLine divider;
        divider.place = place;
        chatPush(std::move(divider));
    }
    // More than 79 history lines push the divider just added out of the log again.
    for (const json::Value& v : lines.elements) chatPush(chatLineFrom(v, myId));
    chat.unread = 0;
    chat.stick = true;
}

// Each watched ticket is released before it is forgotten. The folded state is left as it is.
void chatClear() {
    chat.lines.clear();
    chat.unread = 0;
    for (const uint64_t ticket : chat.watched) net::rtRelease(ticket);
    chat.watched.clear();
}

void chatWatch(uint64_t ticket) {
    if (ticket == 0) return;
    chat.watched.push_back(ticket);
    net::rtKeep(ticket, net::Awaits::Nothing);  // its fate stays known however many sends follow
    // Overflow releases the oldest tickets first, keeping the newest eight.
    while (chat.watched.size() > kWatched) {
        net::rtRelease(chat.watched.front());
        chat.watched.pop_front();
    }
}

// Walks the tickets oldest first. Pending ones stay, and each settled one is released and erased.
// If any settled other than Taken, a single warning line is appended, however many were lost in
// this pass.
void chatFates() {
    bool lost = false;
    for (auto it = chat.watched.begin(); it != chat.watched.end();) {
        const net::Fate fate = net::rtFate(*it);
        if (fate == net::Fate::Pending) {
            ++it;
            continue;
        }
        lost = lost || fate != net::Fate::Taken;
        net::rtRelease(*it);
        it = chat.watched.erase(it);
    }
    if (!lost) return;
    ChatLine line;
    line.text = kChatMaybeLost;
    // Goes through chatAppend with id 0 and mine false, so it counts as unread while folded and
    // cannot be tapped for a report.
    chatAppend(line);
}

const std::deque<ChatLine>& chatLines() { return chat.lines; }
bool chatFolded() { return chat.folded; }
int32_t chatUnread() { return chat.unread; }

// ---------------------------------------------------------------------------------------------
// Folding and its file
// ---------------------------------------------------------------------------------------------

std::string chatFoldedPath() { return plat::dataDir() + "chatlog.folded"; }

// Only a first line of exactly "1" folds the log; a missing or unreadable file leaves it open.
// foldedRead is set before the read, so a failure is not retried.
void loadChatFolded() {
    if (chat.foldedRead) return;
    chat.foldedRead = true;
    std::ifstream in(chatFoldedPath());
    std::string first;
    chat.folded = in && std::getline(in, first) && first == "1";
}

void setChatFolded(bool folded) {
    // Loading first stops a later lazy read from overwriting this choice with the file's older
    // value.
    loadChatFolded();
    chat.folded = folded;
    if (!folded) chat.unread = 0;
    if (FILE* f = std::fopen(chatFoldedPath().c_str(), "wb")) {  // a failed write keeps memory
        std::fputs(folded ? "1" : "0", f);
        std::fclose(f);
    }
}

// The file is left alone; the next load reads it again.
void chatForgetFolded() {
    chat.foldedRead = false;
    chat.folded = false;
    chat.unread = 0;
}

std::string chatPillLabel() {
    if (!chat.folded) return "Hide chat";
    if (chat.unread <= 0) return "Chat";
    // The count is capped for display: 140 unread lines show as "Chat · 99".
    return "Chat \u00b7 " + std::to_string(std::min(chat.unread, 99));
}

// ---------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------

float chatPanel(ImDrawList* dl, const ui::Rect& bar) {
    // Fates are settled before the label is built, so a warning appended now is counted and drawn
    // this frame.
    loadChatFolded();
    chatFates();
    const float s = ui::u(1);
    const std::string label = chatPillLabel();
    const float pillW = ui::textWidth(ui::Medium, 12 * s, label) + 20 * s;
    const ui::Rect pill = ui::rect(bar.x0 + 14 * s, bar.y0 - 26 * s, pillW, 24 * s);
    auto drawPill = [&](ui::Colour fill) {
        ui::fill(dl, pill, fill, 12 * s);
        ui::label(dl, ui::Medium, 12 * s, {(pill.x0 + pill.x1) / 2, (pill.y0 + pill.y1) / 2},
                  ui::white, label);
    };

    if (chat.folded) {
        // While folded, only the pill is drawn, green when unread lines wait. Its top is returned
        // so the caller can stack above it.
        drawPill(chat.unread > 0 ? ui::green : kPillDark);
        if (ui::tapped(pill)) setChatFolded(false);
        return pill.y0;
    }

    // The panel is 22% of the screen height, capped at 150 units: a 600-pixel screen at scale 1
    // gets 132.
    const float h = std::min(0.22f * state.screenH, 150 * s);
    const ui::Rect panel{bar.x0, bar.y0 - 30 * s - h, bar.x1, bar.y0 - 30 * s};
    // The pill lies over the panel's bottom edge: it takes its tap before the panel blocks.
    drawPill(kPillDark);
    if (ui::tapped(pill)) setChatFolded(true);
    ui::fill(dl, panel, kPanelFill, 14 * s);
    ui::block(panel);

    const ui::Rect area{panel.x0 + 10 * s, panel.y0 + 8 * s, panel.x1 - 10 * s, panel.y1 - 8 * s};
    const float W = area.w();
    const float size = 13 * s;

    std::vector<float> heights;
    heights.reserve(chat.lines.size());
    float content = 0;
    // The first pass measures every line's wrapped height plus a 3-unit gap. That gives the
    // content height for scrolling and each line's top before anything is drawn.
    for (const ChatLine& l : chat.lines) {
        const std::string shown = l.place.empty() ? nameLabel(l).append("  ").append(ui::shown(l.text))
                                                  : std::string(ui::shown(l.place));
        const float width = l.crown.empty() ? W : W - 16 * s;
        const float lh = ui::wrappedHeight(ui::Regular, size, width, shown) + 3 * s;
        heights.push_back(lh);
        content += lh;
    }

    ui::Scroll& sc = chat.scroll;
    sc.content = content;
    const float view = area.h();
    const float maxOffset = std::max(0.0f, content - view);
    // Measured before ui::scroll moves the offset: within 4 units of the end counts as the bottom.
    const bool wasAtBottom = sc.offset >= maxOffset - 4 * s;
    ui::scroll(sc, area, 1.0f / 60);
    // While sticking and at rest inside the range, the view snaps to the end so new lines stay in
    // sight. A drag, a fling or an overscroll is left alone.
    if (chat.stick && !sc.dragging && sc.velocity == 0 && sc.offset >= 0 && sc.offset <= maxOffset)
        sc.offset = maxOffset;
    // Sticking resumes once the user scrolls back to within 4 units of the end.
    chat.stick = wasAtBottom || sc.offset >= maxOffset - 4 * s;

    dl->PushClipRect({area.x0, area.y0}, {area.x1, area.y1}, true);
    // Content shorter than the view sits at the bottom, pushed down by view minus content.
    float top = area.y0 + std::max(0.0f, view - content) - sc.offset;
    // At least 1, so the division below stays finite.
    const float space = std::max(ui::textWidth(ui::Regular, size, " "), 1.0f);
    for (size_t i = 0; i < chat.lines.size(); top += heights[i], ++i) {
        const ChatLine& l = chat.lines[i];
        // Lines wholly outside the area are skipped, but top still advances by their height.
        if (top + heights[i] < area.y0 || top > area.y1) continue;
        if (!l.place.empty()) {
            ui::text(dl, ui::Medium, size, {area.x0, top}, kDivider, ui::shown(l.place));
            continue;
        }
        float x = area.x0;
        // Only the exact value "pmod" draws the crown.
        if (l.crown == "pmod") {
            drawCrown(dl, x, top + 0.55f * size - 3.5f * s);
            x += 16 * s;
        }
        const std::string name = nameLabel(l);
        const ui::Colour nameColour = l.npc ? kNpcName : l.mine ? ui::white : kCitizenName;
        ui::text(dl, ui::Medium, size, {x, top}, nameColour, name);
        const float nameW = ui::textWidth(ui::Medium, size, name) + 6 * s;
        // The text starts at the line's own x, led by enough spaces to clear the name, so wrapped
        // rows return to x. A 60-unit name plus 6, with a 4-unit space, gives 16 spaces.
        const std::string padded(static_cast<size_t>(std::floor(nameW / space)), ' ');
        ui::wrapped(dl, ui::Regular, size, {x, top}, W - (x - area.x0), kText,
                    std::string(padded).append(ui::shown(l.text)));
        // A tap on another citizen's line with a positive id passes the full name and text, not
        // the shortened ones, to the report hook if one is set.
        if (l.id > 0 && !l.mine && ui::tapped({area.x0, top, area.x0 + W, top + heights[i]}))
            if (const auto report = composition().reportLine) report(l.id, l.name, l.text);
    }
    dl->PopClipRect();
    return panel.y0;
}

}  // namespace game
