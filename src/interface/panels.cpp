#include "interface/panels.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "imgui.h"
#include "interface/input.h"
#include "interface/pages.h"
#include "interface/popup_menu.h"
#include "interface/scroll.h"
#include "interface/steady.h"
#include "interface/widgets.h"
#include "platform/platform.h"

namespace game {
namespace {

constexpr ui::Colour kDim = 0x401C1516;  // ui::ink at alpha 64

// The named sheet: kept after closing until the next named sheet replaces it.
struct NamedSheet {
    std::string name;
    // Shared, so a frame keeps the content alive without copying what it captured (a reported
    // line may be megabytes) while the content opens or closes panels.
    std::shared_ptr<const SheetDraw> draw;
    SheetOptions options;  // its onClose lives in the panel slot, not here
};

NamedSheet gSheet;
bool gClosableNow = false;  // closable flag of the sheet framed this frame
std::string gFrameKey;      // key of the sheet framed this frame
ui::Rect gFrameBody;        // and its scrolling body
int gFramedAt = -1;         // the GUI library's number of the frame that framed it
bool gReshown = false;      // a panel was opened or closed since
bool gRested = false;       // it has settled since it showed: what moves in it moves under a finger

// Per sheet key, for the run: scroll state and the content height measured last frame.
std::map<std::string, ui::Scroll> gScrolls;
std::map<std::string, float> gHeights;
// The last framed sheet: its key, and whether it was drawn at the height it measured and with
// its scroll at rest.
std::string gSettledKey;
bool gSettled = false;
// A question's answers take no press from the taps that asked it: not while the question moves
// (the reveal easing, the panel growing and re-centring, a fling), nor before it has lain still
// where it shows for a moment longer than a double tap's gap, nor from a press that began before
// then. The moment counts from its last move, so a tap aimed at what lay there before it moved
// in does not answer it either; where another control lay when it was asked, the citizen may
// still aim at that one after the moment, so a press there waits a second moment.
constexpr double kAnswerAfter = 0.5;  // seconds on the frame clock
// What revealWhenShown named in the framed sheet, each until a frame leaves it out.
struct Shown {
    double still = 0;       // since when it has lain where it lies (ui::now): shown, or moved
    ui::Rect at{};          // where it lay in the last frame that drew it
    bool drawn = false;     // drawn in this frame
    bool ready = false;     // this frame: lain still for the moment, the sheet's scroll at rest
    bool pressOk = false;   // the current press began while it was ready and it stayed so
    std::vector<ui::Rect> taken;  // the sheet's controls in the frame before it showed
};
std::map<std::string, Shown> gShown;
// What the last framed sheet covered, and its key.
std::string gCoverKey;
ui::Rect gCover;

// How long a question must have lain still before a press within `at` may answer it: a moment,
// and a second one where another control lay when it was asked.
double answerAfter(const Shown& q, const ui::Rect& at) {
    for (const ui::Rect& r : q.taken)
        if (r.x0 <= at.x1 && at.x0 < r.x1 && r.y0 <= at.y1 && at.y0 < r.y1)
            return 2 * kAnswerAfter;
    return kAnswerAfter;
}

// Dragged, flung, eased or sprung back, or past an end.
bool scrolling(const ui::Scroll& s) {
    const float maxOffset = std::max(s.content - s.view, 0.0f);
    return s.dragging || s.seeking || s.velocity != 0 || s.offset < 0 || s.offset > maxOffset;
}

// Runs and drops the open panel's callback, then makes the slot hold the new one.
void takeSlot(PanelKind kind, std::function<void()> onClose) {
    if (state.panel != panelNone && state.panelClose) {
        std::function<void()> old = std::move(state.panelClose);
        state.panelClose = nullptr;
        old();
    }
    state.panel = kind;
    state.panelClose = std::move(onClose);
    gReshown = true;
    closePopups();
}

}  // namespace

void openSheet(const std::string& name, SheetDraw draw, SheetOptions options) {
    std::function<void()> onClose = std::move(options.onClose);
    options.onClose = nullptr;
    takeSlot(panelNamedSheet, std::move(onClose));
    if (name != gSheet.name) gScrolls["c:" + name] = ui::Scroll{};  // another sheet starts at the top
    gSheet = NamedSheet{name, std::make_shared<const SheetDraw>(std::move(draw)), std::move(options)};
}

void openPanel(PanelKind kind, std::function<void()> onClose) {
    takeSlot(kind, std::move(onClose));
}

void closeSheet() {
    if (state.panel == panelNone) return;
    state.panel = panelNone;
    gReshown = true;
    std::function<void()> onClose = std::move(state.panelClose);
    state.panelClose = nullptr;
    if (onClose) onClose();  // may open another panel
}

bool panelOpen() { return state.panel != panelNone; }

bool isSheetOpen(const std::string& name) {
    return state.panel == panelNamedSheet && gSheet.name == name;
}

bool sheetEscapable() { return state.panel != panelNamedSheet || gSheet.options.closable; }

bool sheetSettled() { return gSettled && gSettledKey == sheetKey(); }

bool sheetScrolling() {
    const auto it = gScrolls.find(sheetKey());
    return it != gScrolls.end() && scrolling(it->second);
}

std::string sheetKey() {
    if (state.panel == panelNamedSheet) return "c:" + gSheet.name;
    return "p:" + std::to_string(state.panel);
}

void resetSheetScroll() { gScrolls[sheetKey()] = ui::Scroll{}; }

ui::Rect panelCover() {
    if (gCoverKey == sheetKey()) return gCover;
    return {0, 0, state.screenW, state.screenH};
}

void drawSheet(ImDrawList* dl, float dt) {
    if (state.panel != panelNamedSheet || !gSheet.draw || !*gSheet.draw) return;
    const std::shared_ptr<const SheetDraw> draw = gSheet.draw;
    const SheetOptions options = gSheet.options;
    Sheet sheet = sheetFrame(dl, dt, options.side, options.closable, options.width, options.dim);
    (*draw)(dl, sheet);
    endSheet(dl, sheet);
}

Sheet sheetFrame(ImDrawList* dl, float dt, bool side, bool closable, float widthUnits, bool dim) {
    using ui::u;
    // A sheet framed in the frame before keeps its questions; one closed, opened again or left in
    // between (shown again, say, with the same question asked) counts their moment afresh.
    const int frame = ImGui::GetFrameCount();
    if (gFrameKey == sheetKey() && gFramedAt >= frame - 1 && !gReshown) {
        for (auto it = gShown.begin(); it != gShown.end();) {
            if (!it->second.drawn) {
                it = gShown.erase(it);
            } else {
                it->second.drawn = false;
                ++it;
            }
        }
    } else {
        gShown.clear();
        gRested = false;
    }
    gFrameKey = sheetKey();
    gFramedAt = frame;
    gReshown = false;
    ui::Scroll& scroll = gScrolls[gFrameKey];
    const auto measured = gHeights.find(gFrameKey);
    const float h = measured != gHeights.end() ? measured->second : u(400);
    gSettledKey = gFrameKey;
    gSettled = measured != gHeights.end();
    const float W = state.screenW, H = state.screenH, i = plat::inset();
    const bool wide = W >= u(760);

    if (!side && dim) ui::fill(dl, {0, 0, W, H}, kDim, 0);

    ui::Rect panel;
    if (wide && !side) {
        const float width = std::min(0.94f * W, u(widthUnits));
        const float height = std::min(h + u(36), 0.86f * H);
        panel = ui::rect((W - width) / 2, (H - height) / 2, width, height);
    } else if (wide) {
        const float width = std::min(0.5f * W, u(540));
        const float height = std::min(h + u(36), 0.9f * H);
        panel = ui::rect(W - width - u(16), std::max((H - height) / 2, u(62) + i), width, height);
    } else {
        const float height = std::min(i + u(36) + h, 0.88f * H);
        panel = ui::rect(0, H - height, W, height);
    }

    ui::shadow(dl, panel, u(18), 10);
    ui::fill(dl, panel, ui::panel, u(18));
    if (!wide) ui::fill(dl, {panel.x0, panel.y1 - u(20), panel.x1, panel.y1}, ui::panel, 0);

    const ui::Rect body{panel.x0, panel.y0 + u(4), panel.x1, panel.y1 - u(4) - (wide ? 0 : i)};
    ui::block(panel);
    gCoverKey = gFrameKey;
    gCover = !side && dim ? ui::Rect{0, 0, W, H} : panel;
    scroll.content = h;
    ui::scroll(scroll, body, dt);
    gFrameBody = body;

    // The close button and the content move with the panel and its scroll: once the sheet has come
    // to rest after it showed, a tap is refused where what lies under it came there a moment
    // before the press by a move other than the player's own scrolling (ui::steady). While it
    // opens and takes its measured height, taps count as they come: what the citizen sees then
    // is their first sight of it, not something that moved from where they saw it. Only what
    // shows in the body is noted, and takes taps; a press that stopped the body's fling or
    // spring back takes none but a field's, from the first frame on.
    ui::holdSteady(true, gRested, body, scroll.own, scroll.stopped);
    gClosableNow = closable;
    if (closable) {
        const ui::Rect close = ui::rect(panel.x1 - u(54), panel.y0 + u(10), u(44), u(44));
        if (ui::tapped(close, "close")) {
            closeSheet();
        } else {
            const ui::Input& in = ui::input;
            if (!side && dim && in.released && !in.dragged && !in.consumed && !ui::blockedAny()) {
                ui::input.consumed = true;
                closeSheet();
            }
        }
    }

    dl->PushClipRect(ImVec2(body.x0, body.y0), ImVec2(body.x1, body.y1), true);
    return Sheet{panel, body, body.y0 + u(14) - scroll.offset, body.x0 + u(16), body.x1 - u(16)};
}

void endSheet(ImDrawList* dl, const Sheet& sheet) {
    using ui::u;
    const ui::Scroll& scroll = gScrolls[gFrameKey];
    float& height = gHeights[gFrameKey];
    const float measured = scroll.offset + (sheet.y - sheet.body.y0) + u(16);
    gSettled = gSettled && std::fabs(measured - height) < 0.5f && !scrolling(scroll);
    height = measured;
    // A control or a question that has not lain still for its moment yet takes no tap: the sheet
    // is not settled, and frames come until it is.
    if (!ui::allSteady()) {
        gSettled = false;
        ui::wake();
    }
    const double t = ui::now();
    for (const auto& [id, q] : gShown) {
        if (q.drawn && t - q.still < answerAfter(q, q.at)) {
            gSettled = false;
            ui::wake();
        }
    }
    ui::holdSteady(false);
    gRested = gRested || gSettled;
    dl->PopClipRect();
    if (gClosableNow && panelOpen()) {
        const ui::Rect close = ui::rect(sheet.panel.x1 - u(54), sheet.panel.y0 + u(10), u(44), u(44));
        ui::fill(dl, close, ui::cream, u(22));
        ui::icon(dl, 0, ImVec2((close.x0 + close.x1) / 2, (close.y0 + close.y1) / 2), u(14), ui::ink);
    }
}

void revealInSheet(const ui::Rect& r) {
    ui::Scroll& scroll = gScrolls[gFrameKey];
    const ui::Rect& body = gFrameBody;
    float by = 0;  // how far the content moves up
    if (r.h() > body.h() || r.y0 < body.y0) {
        by = r.y0 - body.y0;
    } else if (r.y1 > body.y1) {
        by = r.y1 - body.y1;
    }
    if (by != 0) ui::scrollTo(scroll, scroll.offset + by);
}

bool revealWhenShown(const std::string& id, const ui::Rect& r) {
    const auto [it, fresh] = gShown.try_emplace(id);
    Shown& q = it->second;
    if (q.drawn) return q.ready && q.pressOk;  // drawn twice this frame: as the first time
    q.drawn = true;
    if (fresh) {
        revealInSheet(r);
        q.taken = ui::steadyLastFrame();
    }
    const ui::Scroll& scroll = gScrolls[gFrameKey];
    const auto near = [](float a, float b) { return std::fabs(a - b) < 0.5f; };
    const bool still = !fresh && near(q.at.x0, r.x0) && near(q.at.y0, r.y0) &&
                       near(q.at.x1, r.x1) && near(q.at.y1, r.y1) && !scroll.seeking &&
                       !scroll.dragging && scroll.velocity == 0;
    const double t = ui::now();
    if (!still) q.still = t;
    q.at = r;
    const ui::Input& in = ui::input;
    const ui::Rect press{in.press[0], in.press[1], in.press[0], in.press[1]};
    q.ready = t - q.still >= answerAfter(q, press);
    if (ui::input.pressed) q.pressOk = true;
    q.pressOk = q.pressOk && q.ready;
    return q.ready && q.pressOk;
}

void closeOnEscape(bool inTown) {
    if (popupOpen()) {
        closePopups();
    } else if (panelOpen() && sheetEscapable()) {
        closeSheet();
    } else if (isPageOpen()) {
        closePage();
    } else if (!inTown) {
        plat::quit();
    }
}

}  // namespace game
