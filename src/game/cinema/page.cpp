/*
 * Builds the theater page. pageLayout places a 16:9 video frame in the content rectangle and
 * traces the outline of the frame left visible between the curtains and above the seat backs.
 * drawContent paints the room from that layout and stores the frame and outline in the shared
 * Theater each frame. The bar and its two sheets read the playing record and queue from the same
 * Theater and send theater requests to the town as JSON. hud opens the page when the player sits
 * and closes it on standing only if sitting opened it; click opens it from a tap on the wall.
 */
#include "game/cinema/page.h"

#include <algorithm>
#include <memory>

#include "data/catalogue.h"
#include "data/json_write.h"
#include "game/cinema/theater.h"
#include "game/core/helpers.h"
#include "game/state.h"
#include "game/talk/talk.h"
#include "game/town/walk.h"
#include "imgui.h"
#include "interface/colours.h"
#include "interface/fonts.h"
#include "interface/pages.h"
#include "interface/sheet_widgets.h"
#include "interface/volumes.h"
#include "interface/widgets.h"
#include "platform/platform.h"
#include "world/map.h"
#include "world/person.h"

namespace game::cinema {

// ---------------------------------------------------------------------------------------------
// Texts
// ---------------------------------------------------------------------------------------------

size_t queueCount(const json::Value& record) {
    const json::Value& q = record.get("queue");
    // Arrays count elements and objects count members; anything else, a missing queue included,
    // counts as none.
    return q.kind == json::KindArray || q.kind == json::KindObject ? q.size() : 0;
}

std::string subtitle(const json::Value& record) {
    const json::Value& now = record.get("now");
    std::string out;
    // While something plays, the subtitle holds its title cut to 70, its author or a fallback
    // name, and who queued it. Otherwise it shows the "nothing" text. A nonempty queue appends its
    // length.
    if (now.kind != json::KindNull) {
        const json::Value& author = now.get("author");
        out = std::string(ui::shown(now.get("title").str(), 70)) + " · " +
              (author.kind == json::KindString ? author.text : std::string("YouTube")) + " · " +
              fill(text("by"), {{"name", now.get("by").str()}});
    } else {
        out = text("nothing");
    }
    if (const size_t n = queueCount(record); n > 0)
        out += " · " + text("upNext") + ": " + std::to_string(n);
    return out;
}

std::string skipLabel(const json::Value& record, const std::string& myName, bool staff) {
    const json::Value& now = record.get("now");
    // Staff and whoever queued the current video skip outright. Everyone else sees skips against
    // need, with need defaulting to 1.
    if (staff || now.get("by").str() == myName) return text("skip");
    return fill(text("skipVote"), {{"n", std::to_string(record.get("skips").asInt(0))},
                                   {"need", std::to_string(record.get("need").asInt(1))}});
}

std::vector<const world::Person*> audience(const std::map<int32_t, world::Person>& people,
                                           int32_t myId) {
    std::vector<const world::Person*> out;
    // std::map iterates in ascending id, so the order is stable from frame to frame.
    for (const auto& [id, p] : people) {
        if (id == myId || !p.sit) continue;
        out.push_back(&p);
        // Seventeen fills both rows: 9 front seats and 8 back.
        if (out.size() == 17) break;
    }
    return out;
}

int seatsInRow(int n) { return n == 1 ? 8 : 9; }

ui::Rect seatBack(const ui::Rect& R, int n, int i) {
    const float W = R.w(), H = R.h();
    // Seat width depends on the row: with W 900, front seats are 100 wide and back seats 112.5.
    const float sw = W / static_cast<float>(seatsInRow(n));
    // Row 0 rests 0.09 H above the bottom and row 1 rests 0.18 H above it.
    const float base = R.y1 - static_cast<float>(n + 1) * 0.09f * H;
    // Odd rows shift right by half their own seat width.
    const float x = R.x0 + (static_cast<float>(i) + 0.5f + (n % 2 ? 0.5f : 0)) * sw;
    const float top = base - 0.03f * H;
    // Each back is 0.84 of a seat wide and 0.2 H tall, starting 0.03 H above its row base. A front
    // back therefore ends 0.08 H below R.
    return {x - 0.42f * sw, top, x + 0.42f * sw, top + 0.2f * H};
}

PageLayout pageLayout(const ui::Rect& R, float s) {
    const float W = R.w(), H = R.h();
    PageLayout out;
    // Takes the widest frame at 94% of the width, or binds to height when that frame is over 80%
    // of it. For R 1000×500: 940 wide gives 528.75 tall, over 400, so the frame becomes 400 tall
    // and about 711 wide.
    float vw = 0.94f * W, vh = vw * 9 / 16;
    if (vh > 0.8f * H) {
        vh = 0.8f * H;
        vw = vh * 16 / 9;
    }
    // The frame is centred across R and starts 6% of the height down.
    const ui::Rect video{R.x0 + (W - vw) / 2, R.y0 + 0.06f * H, R.x0 + (W - vw) / 2 + vw,
                         R.y0 + 0.06f * H + vh};
    out.video = video;
    // The curtains cover the side margin but are at least 18 units wide, so they overlap the frame
    // when the margin is narrower.
    out.curtain = std::max(video.x0 - R.x0, 18 * s);

    // What shows of the video: between the curtains, from its top down to the seat backs in
    // front of it. The seat backs reach below the video, so they cut it from underneath: a
    // skyline over x. Its polygon runs along the top left to right, then back along the
    // skyline right to left.
    const float left = std::max(video.x0, R.x0 + out.curtain);
    const float right = std::min(video.x1, R.x1 - out.curtain);
    if (!(right > left)) {
        out.shape = {left, video.y0, left, video.y0, left, video.y0};  // nothing shows
        return out;
    }
    std::vector<ui::Rect> backs;
    std::vector<float> edges{left, right};
    // Only backs that overlap the visible span and start above the frame's bottom cut the video.
    // Their clamped sides become breakpoints.
    for (int n = 0; n < 2; ++n)
        for (int i = 0; i < seatsInRow(n); ++i) {
            const ui::Rect b = seatBack(R, n, i);
            if (b.x1 <= left || b.x0 >= right || b.y0 >= video.y1) continue;
            backs.push_back(b);
            edges.push_back(std::clamp(b.x0, left, right));
            edges.push_back(std::clamp(b.x1, left, right));
        }
    std::sort(edges.begin(), edges.end());
    // Duplicate breakpoints would make zero-width slices.
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    out.shape = {left, video.y0, right, video.y0};
    // Walks the slices right to left. Each slice's bottom is the highest back top over its
    // midpoint, or the frame bottom, and never above the frame top. Edges {100, 200, 300} with a
    // back top at 500 over 200..300 add (300,500), (200,500), (200,y1), (100,y1).
    for (size_t k = edges.size() - 1; k > 0; --k) {
        const float x0 = edges[k - 1], x1 = edges[k], mid = (x0 + x1) / 2;
        float bottom = video.y1;
        for (const ui::Rect& b : backs)
            if (b.x0 <= mid && mid <= b.x1) bottom = std::min(bottom, b.y0);
        bottom = std::max(bottom, video.y0);
        out.shape.insert(out.shape.end(), {x1, bottom, x0, bottom});
    }
    return out;
}

namespace {

// ---------------------------------------------------------------------------------------------
// Content
// ---------------------------------------------------------------------------------------------

ui::Colour hairColour(const data::Look& look) {
    ui::Colour c = 0xff749ac8;
    // Bald keeps the default colour.
    if (look.hair == "bald") return c;
    for (const data::Named& n : data::hairColours)
        if (n.num == look.hairColour) c = ui::hexColour(n.hex, 1);
    return c;
}

void drawContent(ImDrawList* dl, const ui::Rect& R, double) {
    Theater& t = theater();
    const float s = plat::uiScale();
    const float W = R.w(), H = R.h();
    dl->AddRectFilledMultiColor({R.x0, R.y0}, {R.x1, R.y1}, 0xff080612, 0xff080612, 0xff100a1e,
                                0xff100a1e);
    const PageLayout layout = pageLayout(R, s);
    const ui::Rect& video = layout.video;
    // Storing the frame and outline every frame lets the video's view follow resizes.
    t.pageRect = video;
    t.pageShape = layout.shape;
    dl->AddRectFilled({video.x0 - 30 * s, video.y0 - 20 * s}, {video.x1 + 30 * s, video.y1 + 20 * s},
                      0x12e0e6e8);
    dl->AddRectFilled({video.x0, video.y0}, {video.x1, video.y1}, 0xffe0e6e8);
    const bool playing = t.record.get("now").kind != json::KindNull;
    const float vh = video.h();
    // The label is 7% of the frame height, but at least 14 units.
    ui::label(dl, ui::Medium, std::max(0.07f * vh, 14 * s),
              {(video.x0 + video.x1) / 2, (video.y0 + video.y1) / 2}, 0xff8c969a,
              playing ? "\xE2\x80\xA6" : text("nothing"));
    // Curtains.
    const float margin = layout.curtain;
    const float stripe = 6 * s;
    for (const float left : {R.x0, R.x1 - margin}) {
        int i = 0;
        // Stripes alternate from each side until they cover the margin, and the last may overrun
        // by up to one stripe. A 20-unit margin gets stripes at 0, 6, 12 and 18. The stripe > 0
        // test stops a zero scale from looping forever.
        for (float off = 0; off < margin && stripe > 0; off = ++i * stripe)
            dl->AddRectFilled({left + off, R.y0}, {left + off + stripe, R.y1},
                              i % 2 == 0 ? 0xff30249a : 0xff241a7a);
    }
    // Audience: the back row (8 seats, people 10 to 17) first, then the front row (9 seats).
    const auto people = audience(state.people, state.myId);
    // Drawing the back row first lets the front row paint over it.
    for (int n = 1; n >= 0; --n) {
        const int seats = seatsInRow(n);
        const size_t firstPerson = n == 1 ? 9 : 0;
        const float sw = W / static_cast<float>(seats);
        const float base = R.y1 - static_cast<float>(n + 1) * 0.09f * H;
        const float headY = base - 0.05f * H;
        const float D = 0.045f * H;
        for (int i = 0; i < seats; ++i) {
            const ui::Rect back = seatBack(R, n, i);
            const float x = (back.x0 + back.x1) / 2, backTop = back.y0, backBottom = back.y1;
            const size_t who = firstPerson + static_cast<size_t>(i);
            if (who < people.size()) {
                // The head is drawn before its seat back, so the back hides its lower part.
                dl->AddRectFilled({x - 0.3f * D, headY + 0.6f * D}, {x + 0.3f * D, headY + 1.3f * D},
                                  0xff141a2a);
                dl->AddCircleFilled({x, headY}, D, hairColour(people[who]->look), 24);
                dl->AddCircleFilled({x + 0.25f * D, headY + 0.2f * D}, 0.85f * D, 0x59000000, 24);
            }
            // The back is drawn whether or not its seat is taken.
            dl->AddRectFilled({x - 0.42f * sw, backTop}, {x + 0.42f * sw, backBottom},
                              n == 1 ? 0xff140e3a : 0xff18104a, 10 * s);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Sheets and the bar
// ---------------------------------------------------------------------------------------------

void put() {
    // The field is shared so the sheet's draw closure, run again each frame, keeps the typed text.
    auto field = std::make_shared<ui::Field>();
    field->maxChars = 200;  // an address longer than that is cut, pasted or typed
    SheetOptions o;
    o.closable = true;
    o.side = false;
    o.dim = true;
    o.width = 560;
    openSheet("cinemaPut", [field](ImDrawList* dl, Sheet& s) {
        sheetTitle(dl, s, text("putTitle"));
        sheetBody(dl, s, text("putLead"));
        const bool submitted = textField(dl, s, "", *field, text("putHint"));
        // The button is enabled only while the field holds text.
        const bool go = choiceRow(dl, s, {Choice{text("putGo"), 0, !field->text.empty()}}) == 0;
        // Enter or the button sends a theaterQueue message with the typed address and closes the
        // sheet. An empty field sends nothing.
        if ((submitted || go) && !field->text.empty()) {
            std::string m;
            json::addString(m, "t", "theaterQueue");
            json::addString(m, "url", field->text);
            townSend(json::wrapObject(m));
            closeSheet();
        }
    }, o);
}

void queue() {
    SheetOptions o;
    o.closable = true;
    o.side = false;
    o.dim = true;
    o.width = 560;
    openSheet("cinemaQueue", [](ImDrawList* dl, Sheet& s) {
        sheetTitle(dl, s, text("upNext"));
        int n = 1;
        // The queue is numbered from 1 in the record's order.
        for (const json::Value& e : theater().record.get("queue").items()) {
            listRow(dl, s, std::to_string(n++) + ". " + e.get("title").str(),
                    fill(text("by"), {{"name", e.get("by").str()}}), {});
        }
    }, o);
}

void bar() {
    const json::Value& record = theater().record;
    const bool playing = record.get("now").kind != json::KindNull;
    if (toolbarButton(text("put"), 0)) put();
    // The skip button appears only while something plays.
    if (playing && toolbarButton(skipLabel(record, state.name, state.staff), 1))
        townSend(R"({"t":"theaterSkip"})");
    if (queueCount(record) > 0 && toolbarButton(text("upNext"), 1)) queue();
    if (toolbarButton(muted() ? text("listen") : text("mute"), 1)) setMuted(!muted());
    volumeSlider(text("volume"), 2);
    if (playing && toolbarButton(text("report"), 1)) townSend(R"({"t":"theaterReport"})");
}

void open(bool bySitting) {
    Theater& t = theater();
    t.pageOpen = true;
    t.pageBySitting = bySitting;
    // Cleared so the Theater holds no outline from an earlier opening until drawContent stores a
    // new one.
    t.pageRect = {};
    t.pageShape.clear();
    Page p;
    p.id = &pageId;
    p.title = fill(text("title"), {{"n", std::to_string(roomNumber())}});
    p.subtitle = [] { return subtitle(theater().record); };
    p.draw = drawContent;
    p.bar = bar;
    // Clearing both flags means hud no longer closes the page on standing once it has been closed.
    p.onClose = [] {
        theater().pageOpen = false;
        theater().pageBySitting = false;
    };
    openPage(std::move(p));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// HUD, taps and Rosa
// ---------------------------------------------------------------------------------------------

void hud() {
    world::Map* map = state.map.get();
    world::Person* figure = me();
    // Acts only on the map named "theater" with the player's figure present.
    if (!map || map->name != "theater" || !figure) return;
    Theater& t = theater();
    const bool seated = figure->sit;
    if (seated) {
        // Opens once, on the change to seated. It does not open when a page is already up, such as
        // one from a wall tap, which standing then leaves open.
        if (!t.wasSeated && !t.pageOpen) open(true);
    } else if (t.wasSeated && t.pageOpen && t.pageBySitting) {
        closePage();
    }
    t.wasSeated = seated;
}

bool click(float x, float y) {
    world::Map* map = state.map.get();
    if (!map || map->name != "theater") return false;
    // Only a tap on the wall opens the page. Returning false lets the tap go elsewhere.
    if (!onWall(screenOf(map->doc), map->originX, map->originY, x, y)) return false;
    open(false);
    return true;
}

void rosa() {
    // Nothing happens when findByName finds no such figure.
    if (world::Person* figure = findByName("rosa")) talkTo(figure, texts("people.rosa.hello"), nullptr);
}

}  // namespace game::cinema
