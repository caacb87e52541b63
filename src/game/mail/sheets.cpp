// The mail sheets: the mailbox (kind 5), the letter view (6), the settings (7), the postcard
// writer (8) and the gift wrapper (9), and the shared mail drawings. Other citizens' text is only
// ever drawn, through drawable(), never used as a label, id or format.
#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "data/catalogue.h"
#include "data/look.h"
#include "game/core/feature.h"
#include "game/core/helpers.h"
#include "game/core/toasts.h"
#include "game/friends/friends.h"
#include "game/mail/mail.h"
#include "game/state.h"
#include "game/town/walk.h"
#include "interface/colours.h"
#include "interface/field.h"
#include "interface/fonts.h"
#include "interface/layers.h"
#include "interface/look_textures.h"
#include "interface/panels.h"
#include "interface/sheet_widgets.h"
#include "interface/steady.h"
#include "interface/widgets.h"
#include "network/net.h"
#include "world/loader.h"

namespace game::mail {

namespace {

using ui::u;

constexpr ui::Colour violet = 0xff7b45e0;

ImVec2 at(float x, float y) { return ImVec2(x, y); }

// A row lies at least partly inside the sheet's visible body.
bool visible(const Sheet& s, float top, float height) {
    // Both edges are inclusive. A row that ends exactly at body.y0, or starts exactly at body.y1,
    // still counts and is drawn.
    return top + height >= s.body.y0 && top <= s.body.y1;
}

// A function-local static, created on first use. The writer and the wrapper share this one
// recipient field, so a name typed in one shows in the other until writeCard or wrapGift overwrite
// its text.
ui::Field& toField() {
    static ui::Field f{"", false, 1, 16};
    return f;
}
// The one message field, shared by the postcard's message and the gift tag's note. writeCard and
// wrapGift reload it from Compose each time a sheet opens.
ui::Field& messageField() {
    static ui::Field f{"", false, 3, 200};
    return f;
}
// The gift's coin amount as typed. It starts as "0", and wrapGift resets it to the lost draft's
// amount or to "0".
ui::Field& amountField() {
    static ui::Field f{"0", false, 0, 4};
    return f;
}

// Only sets state.panel when pressed. The cursor moves down by the button's 34 units plus a
// 12-unit gap whether or not it is pressed, so the content below sits in the same place every
// frame.
void backButton(ImDrawList* dl, Sheet& s, PanelKind kind) {
    const std::string label = "‹ All mail";
    if (ui::button(dl, ui::rect(s.left, s.y, ui::buttonWidth(label, 13) + u(4), u(34)), label, 1))
        state.panel = kind;
    s.y += u(46);
}

// An empty badge falls back to the post emblem, and so does a badge whose entry has no src. If the
// post emblem's src is null as well, drawArt returns without drawing.
void drawEmblem(ImDrawList* dl, const std::string& badge, const ui::Rect& r) {
    const json::Value& emblems = sheetEntry("emblems");
    const json::Value* src = &emblems.get(badge.empty() ? "post" : badge).get("src");
    if (src->kind == json::KindNull) src = &emblems.get("post").get("src");
    drawArt(dl, *src, r, ui::white);
}

// A label of the writer and the wrapper: 12-unit grey capitals, the cursor 20 below.
void label(ImDrawList* dl, float x, float& y, const char* title) {
    ui::text(dl, 1, u(12), at(x, y), ui::grey, title);
    y += u(20);
}

// Left of a sheet's buttons in the row at top, up to right: the line that an earlier post still
// waits, when it does. Returns the row's height, at least that of the buttons' row.
float waitingRow(ImDrawList* dl, float left, float top, float right) {
    // An empty waitingLine means no earlier post is waiting. The row then needs only the 56 units
    // of the buttons.
    const std::string line = waitingLine();
    if (line.empty()) return u(56);
    // The text column is at least 60 units wide, even when less space is left of the buttons.
    const float w = std::max(u(60), right - left);
    const float h = ui::wrappedHeight(0, u(13), w, line);
    // The text is centred in the 46-unit button height when it fits. Text of height 26 starts
    // (46-26)/2 = 10 below top. Taller text starts at top.
    ui::wrapped(dl, 0, u(13), at(left, top + std::max(0.0f, (u(46) - h) / 2)), w, ui::grey, line);
    // A three-line wrap of height 60 makes the row 70 tall, since 60+10 beats 56.
    return std::max(u(56), h + u(10));
}

}  // namespace

// Without a loaded mail sheet, every lookup answers with dataAt("none") and never touches the
// sheet, so callers chain .get() on the result either way.
const json::Value& sheetEntry(const std::string& name) {
    if (!state.mailSheet) return dataAt("none");
    return state.mailSheet->doc.get(name);
}

// Does nothing when there is no sheet, when the frame is null, or when the rectangle has no
// positive area. The negated comparisons also reject NaN sizes.
void drawArt(ImDrawList* dl, const json::Value& frame, const ui::Rect& r, ui::Colour tint) {
    if (!state.mailSheet || frame.kind == json::KindNull) return;
    if (!(r.w() > 0) || !(r.h() > 0)) return;
    drawFrame(dl, state.mailSheet, frame, r, tint);
}

// Pills start 70 units in, beside the title. A pill that would cross x+width wraps to a new row 42
// units lower, unless it is already the first pill of its row, so an overlong name still gets
// drawn. A tap stores the raw name in the field, not its drawable form, and drops focus. y ends 44
// below the last row's top.
void nameChips(ImDrawList* dl, const char* title, const std::vector<std::string>& names, float x,
               float width, float& y, ui::Field& f) {
    ui::text(dl, 1, u(12), at(x, y + u(10)), ui::grey, title);
    float px = x + u(70);
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string shown = drawable(names[i]);
        const float w = ui::pillWidth(shown);
        if (px + w > x + width && px > x + u(70)) {
            px = x + u(70);
            y += u(42);
        }
        if (ui::pill(dl, ui::rect(px, y, w, u(36)), shown, false)) {
            f.text = names[i];
            ui::unfocus(f);
        }
        px += w + u(6);
    }
    y += u(44);
}

float namePicker(ImDrawList* dl, ui::Field& f, float x, float y, float width) {
    // Suggestions come from the compose picker state, the field's current text, the clock and the
    // friends list.
    const Suggestions sg = suggest(compose().picker, f.text, state.now, friends::names());
    const float top = y;
    if (!sg.friends.empty()) nameChips(dl, "Friends", sg.friends, x, width, y, f);
    if (!sg.citizens.empty()) nameChips(dl, "Citizens", sg.citizens, x, width, y, f);
    // Returns the height used: zero when neither list has names, 44 for one single-row section.
    return y - top;
}

namespace {
// A frame is read as an array whose third and fourth items are its width and height in sheet
// pixels, with 0 as num's fallback.
float frameW(const json::Value& f) { return static_cast<float>(f.at(2).num(0)); }
float frameH(const json::Value& f) { return static_cast<float>(f.at(3).num(0)); }

void layer(ImDrawList* dl, const json::Value& frame, float x, float y, float scale, float alpha) {
    if (frame.kind == json::KindNull || !(alpha > 0)) return;
    // Frames from the sheet are bounded to the picture so a wild size cannot blow up a rectangle.
    const float w = std::clamp(frameW(frame), 0.0f, 4096.0f) * scale;
    const float h = std::clamp(frameH(frame), 0.0f, 4096.0f) * scale;
    // Alpha goes into the top byte of a white tint. Alpha 0.5 gives 127.5, truncated to 127, so
    // the tint is 0x7fffffff. Alpha 1 gives 0xffffffff.
    const auto a = static_cast<uint32_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f);
    drawArt(dl, frame, ui::rect(x, y, w, h), (a << 24) | 0x00ffffff);
}
}  // namespace

// Each value of the sheet's size pair is clamped to 0..256 before scaling. A size of [40, 36] at
// scale 1.5 gives a 60 by 54 gift.
GiftSize giftSize(float scale) {
    const json::Value& size = sheetEntry("gift").get("size");
    GiftSize g;
    g.w = std::clamp(static_cast<float>(size.at(0).num(0)), 0.0f, 256.0f) * scale;
    g.h = std::clamp(static_cast<float>(size.at(1).num(0)), 0.0f, 256.0f) * scale;
    return g;
}

// Layers are drawn back to front, so their order matters: first the body by paper then colour,
// then an optional shadow gap, then the ribbon around the body. The lid and the lid ribbon with
// its bow come last; they are raised by lift and faded by opacity.
void drawGift(ImDrawList* dl, const Wrap& w, float x, float y, float scale, float lift,
              float opacity) {
    if (!state.mailSheet) return;
    const json::Value& gift = sheetEntry("gift");
    layer(dl, gift.get("body").get(w.paper).get(w.colour), x, y, scale, 1);
    // The gap under a lifted lid is drawn only when the sheet describes bodyTop. Its height comes
    // from giftGap(lift).
    if (lift > 0 && has(gift, "bodyTop")) {
        const json::Value& bx = gift.get("bodyX");
        const float x0 = static_cast<float>(bx.at(0).num(0)), x1 = static_cast<float>(bx.at(1).num(0));
        const float top = static_cast<float>(gift.get("bodyTop").num(0));
        // The gap spans bodyX inset by 2 on the left and 4 on the right. With bodyX [4, 44] it is
        // 44-4-6 = 34 sheet pixels wide before scaling. A span narrower than 6 clamps to 0.
        const float gw = std::max(0.0f, x1 - x0 - 6) * scale;
        ui::fill(dl, ui::rect(x + (x0 + 2) * scale, y + (top + 1) * scale, gw, giftGap(lift) * scale),
                 0x9e0e1a28, 0);
    }
    layer(dl, gift.get("ribbonBody").get(w.ribbon), x, y, scale, 1);
    // lift is in sheet pixels. A lift of 64 at scale 1.5 raises the lid 96.
    const float ly = y - lift * scale;
    layer(dl, gift.get("lid").get(w.paper).get(w.colour), x, ly, scale, opacity);
    layer(dl, gift.get("ribbonLid").get(w.ribbon).get(w.bow), x, ly, scale, opacity);
}

// Below 330 units of width the back becomes narrow: the stamp and text are smaller, and
// drawCardBack drops the divider, postmark and address lines. A width of 300 units gives a 36 by
// 45 stamp and 13-unit text.
CardBack cardBackLayout(float widthUnits) {
    CardBack b;
    b.narrow = widthUnits < 330;
    b.stampW = b.narrow ? 36 : 48;
    b.stampH = b.narrow ? 45 : 60;
    b.textUnits = b.narrow ? 13 : 15;
    return b;
}

void drawCardBack(ImDrawList* dl, const ui::Rect& r, const std::string& message,
                  const std::string& name, const std::string& stamp,
                  const std::vector<std::string>& lines, double time, bool postmark) {
    const float scale = u(1);
    // The width in units is the rectangle's width divided by one unit's size. A zero unit size
    // gives 0, and so the narrow layout.
    const CardBack b = cardBackLayout(scale > 0 ? r.w() / scale : 0);
    ui::shadow(dl, r, u(10), 6);
    ui::fill(dl, r, 0xffecf7fb, u(10));
    // The divider sits 56% of the way across. When the back is wide, the message area ends at the
    // divider. When it is narrow, the message area runs to the right margin.
    const float divider = r.x0 + 0.56f * r.w();
    const float areaEnd = b.narrow ? r.x1 - u(14) : divider;
    if (!b.narrow)
        dl->AddLine(at(divider, r.y0 + u(14)), at(divider, r.y1 - u(14)), 0xffc2d8e2, u(2));
    // The clip keeps a long message and its signature out of the address half. The signature is
    // right-aligned to the message area, 6 units below the wrapped text.
    dl->PushClipRect(at(r.x0, r.y0), at(areaEnd, r.y1), true);
    const float wrapW = std::max(0.0f, areaEnd - r.x0 - u(26));
    const std::string shown = drawable(message);
    const float h = ui::wrapped(dl, 2, u(b.textUnits), at(r.x0 + u(14), r.y0 + u(14)), wrapW,
                                0xff6a3a2a, shown);
    const std::string sig = "— " + drawable(name);
    ui::text(dl, 2, u(14), at(areaEnd - u(14) - ui::textWidth(2, u(14), sig), r.y0 + u(14) + h + u(6)),
             0xff6a3a2a, sig);
    dl->PopClipRect();
    // The stamp box is always drawn in the top-right corner, in both layouts.
    const ui::Rect stampBox = ui::rect(r.x1 - u(12) - u(b.stampW), r.y0 + u(12), u(b.stampW), u(b.stampH));
    drawArt(dl, sheetEntry("stamps").get(stamp).get("src"), stampBox, ui::white);
    if (b.narrow) return;
    // The letter view asks for a postmark with the letter's sent time. The writer's preview does
    // not.
    if (postmark) {
        const ImVec2 c = at(stampBox.x0 - u(14), r.y0 + u(50));
        dl->AddCircle(c, u(32), 0x8c463c3c, 32, u(2));
        ui::label(dl, 1, u(8), at(c.x, c.y - u(6)), 0xb4463c3c, "TAMBER CITY GA");
        ui::label(dl, 1, u(9), at(c.x, c.y + u(7)), 0xb4463c3c, dateText(time));
    }
    // Address lines stack upward from the bottom edge. With three lines, the first sits 14+72 = 86
    // units above r.y1. Each line is 24 below the one before, with a rule 19 below its top.
    float y = r.y1 - u(14 + 24 * static_cast<float>(lines.size()));
    const float lx = divider + u(12), lw = std::max(0.0f, r.x1 - u(14) - lx);
    for (const std::string& line : lines) {
        // Each address line is fitted to the column and passed through drawable, since it may hold
        // another citizen's text.
        ui::text(dl, 2, u(13), at(lx, y), 0xff6a3a2a, ui::fit(2, u(13), lw, drawable(line)));
        dl->AddLine(at(lx, y + u(19)), at(r.x1 - u(14), y + u(19)), 0xffb4cdd8, u(1.5f));
        y += u(24);
    }
}

// ---------------------------------------------------------------------------------------------
// The mailbox.

void drawBox(ImDrawList* dl, float dt) {
    Model& md = model();
    Sheet s = sheetFrame(dl, dt, false, true, 860, true);
    // The unread count is added to the box line only when it is positive.
    std::string body = fill(text("mail.box"), {{"box", std::to_string(state.box)}});
    if (state.unread > 0) body += " · " + std::to_string(state.unread) + " new";
    sheetHeader(dl, s, text("mail.title"), body);
    const float sw = ui::buttonWidth("Settings", 13);
    if (ui::button(dl, ui::rect(s.right - u(60) - sw, s.panel.y0 + u(14), sw, u(34)), "Settings", 1))
        state.panel = panelMailSettings;

    float x = s.left, rowTop = s.y;
    const std::vector<TabCount>& counts = tabCounts();
    // Tab pills flow left to right and wrap at s.right, never before the first pill of a row. A
    // tab with unread letters is 12 units wider to make room for its dot. counts may be shorter
    // than tabs; a tab without an entry gets no dot.
    for (size_t t = 0; t < tabs().size(); ++t) {
        const std::string label = tabLabel(t);
        const bool dot = t < counts.size() && counts[t].unread > 0;
        const float w = ui::pillWidth(label) + (dot ? u(12) : 0);
        if (x + w > s.right && t > 0 && x > s.left) {
            x = s.left;
            rowTop += u(44);
        }
        const ui::Rect r = ui::rect(x, rowTop, w, u(38));
        if (ui::pill(dl, r, label, md.tab == tabs()[t])) md.tab = tabs()[t];
        if (dot) dl->AddCircleFilled(at(r.x1 - u(12), (r.y0 + r.y1) / 2), u(4), violet, 10);
        x += w + u(6);
    }
    // The list starts 50 below the last tab row's top: the 38-unit pill plus a gap.
    s.y = rowTop + u(50);

    bool any = false;
    const float width = s.right - s.left;
    const bool wide = width > u(380);
    const Letter* tappedLetter = nullptr;
    // Only the rows on screen are drawn: the first is found from the scroll position.
    const std::vector<size_t>& tabRowList = tabRows(md.tab);
    any = !tabRowList.empty();
    // Rows are 84 apart: 76 tall plus an 8-unit gap. When the sheet has scrolled past the list's
    // top, the first row drawn is the number of whole steps hidden. A body top 200 units below
    // listTop gives first = 2.
    const float listTop = s.y, step = u(84);
    size_t first = 0;
    if (step > 0 && s.body.y0 > listTop)
        first = std::min(tabRowList.size(), static_cast<size_t>((s.body.y0 - listTop) / step));
    // The cursor jumps past every row at once. The sheet thus learns the full list height even
    // though only the visible rows are drawn.
    s.y = listTop + step * static_cast<float>(tabRowList.size());
    for (size_t k = first; k < tabRowList.size(); ++k) {
        // tabRows holds indexes into md.letters. An index out of range ends the drawing at that
        // point.
        if (tabRowList[k] >= md.letters.size()) break;
        const Letter& l = md.letters[tabRowList[k]];
        const ui::Rect row = ui::rect(s.left, listTop + step * static_cast<float>(k), width, u(76));
        // Later rows are lower still, so the first row below the body ends the loop.
        if (row.y0 > s.body.y1) break;
        if (!visible(s, row.y0, row.h())) continue;
        ui::fill(dl, row, l.read ? 0xffffffff : 0xfff6fbf3, u(14));
        ui::outline(dl, row, l.read ? 0xffc6dce6 : 0xff66b517, u(2), u(14));
        const ui::Rect th = ui::rect(row.x0 + u(8), row.y0 + u(14), u(72), u(48));
        // The thumbnail is the postcard's art, a half-scale gift in its wrap, or the sender's
        // emblem for any other kind.
        if (l.kind == "postcard")
            drawArt(dl, sheetEntry("postcards").get(l.card).get("src"), th, ui::white);
        else if (l.kind == "gift")
            drawGift(dl, l.wrap, (th.x0 + th.x1) / 2 - u(20), th.y0 - u(4), u(0.5f), 0, 1);
        else
            drawEmblem(dl, l.fromBadge, ui::rect((th.x0 + th.x1) / 2 - u(20), th.y0 + u(4), u(40), u(40)));
        const float col = th.x1 + u(10);
        const float colW = std::max(0.0f, row.x1 - u(10) - col);
        const std::string name = drawable(l.fromName);
        ui::text(dl, 1, u(15), at(col, row.y0 + u(8)), ui::ink,
                 ui::fit(1, u(15), std::max(0.0f, colW - (wide ? u(100) : 0)), name));
        if (!l.read)
            dl->AddCircleFilled(at(col + ui::textWidth(1, u(15), name) + u(8), row.y0 + u(17)), u(4),
                                violet, 10);
        if (wide) {
            const std::string date = dateText(l.sent);
            ui::text(dl, 0, u(12), at(row.x1 - u(10) - ui::textWidth(0, u(12), date), row.y0 + u(10)),
                     ui::grey, date);
        }
        ui::text(dl, 1, u(12), at(col, row.y0 + u(28)), 0xff3e6e0f, caption(l));
        // An unopened gift hides its note behind a fixed line.
        const std::string preview = l.kind == "gift" && !l.opened ? "Unwrap it to see what's inside."
                                                                  : drawable(l.text);
        ui::text(dl, 0, u(13), at(col, row.y0 + u(46)), ui::dark, ui::fit(0, u(13), colW, preview));
        // The id scope keeps the "letter" tap id distinct from row to row. The tapped letter is
        // only recorded during the loop.
        const ui::IdScope letter(l.id);
        if (ui::tapped(row, "letter")) tappedLetter = &l;
    }
    if (!any) {
        s.y += u(10);
        const std::string empty = text(md.tab == "jobs" ? "mail.emptyJobs" : "mail.empty");
        const float h = ui::wrapped(dl, 0, u(15), at(s.left + u(20), s.y),
                                    std::max(0.0f, width - u(40)), ui::grey, empty);
        s.y += h + u(24);
    }
    // The wrap and write buttons are hidden while the tour stage is "post".
    if (state.tourStage != "post") {
        const std::string wrapL = text("mail.wrap"), writeL = text("mail.write");
        const float ww = ui::buttonWidth(wrapL, 15), wr = ui::buttonWidth(writeL, 15);
        // This is an else-if: in the frame where wrap is pressed, the write button is not drawn.
        if (ui::button(dl, ui::rect(s.right - ww, s.y, ww, u(46)), wrapL, 1)) toPost("wrap");
        else if (ui::button(dl, ui::rect(s.right - ww - u(8) - wr, s.y, wr, u(46)), writeL, 1))
            toPost("write");
        s.y += u(56);
    }
    endSheet(dl, s);
    // openRow runs only after endSheet, once the frame's drawing of the sheet is finished.
    if (tappedLetter) openRow(*tappedLetter);
}

// ---------------------------------------------------------------------------------------------
// The letter view.

void drawLetter(ImDrawList* dl, float dt) {
    Model& md = model();
    const Letter* found = find(md.openLetter);
    // A letter that can no longer be found sends the view back to the mailbox this frame, and
    // nothing is drawn.
    if (!found) {
        state.panel = panelMailbox;
        return;
    }
    const Letter l = *found;  // a copy: a handler may replace the list while this frame runs
    LetterView& v = md.view;
    Sheet s = sheetFrame(dl, dt, false, true, 860, true);
    const ui::IdScope letter(l.id);  // what it offers acts on this letter
    const float contentW = s.right - s.left;
    // The card is at most 480 units wide and is centred in the content.
    const float cardW = std::min(contentW, u(480));
    const float centre = (s.left + s.right) / 2;
    backButton(dl, s, panelMailbox);

    // The sender.
    const ui::Rect sq = ui::rect(s.left, s.y, u(44), u(44));
    dl->AddCircleFilled(at(sq.x0 + u(22), sq.y0 + u(22)), u(22), 0xffecf4e7, 32);
    // The sender's head is drawn from their look when one is known, else their badge emblem.
    // Pixelated mode is switched on around the 72 by 72 head sprite only.
    if (l.hasLook) {
        ui::pixelated(dl, true);
        ui::sprite(dl, headTexture(l.fromLook), 0, 0, 72, 72, sq, ui::white);
        ui::pixelated(dl, false);
    } else {
        drawEmblem(dl, l.fromBadge, sq);
    }
    ui::text(dl, 1, u(16), at(sq.x1 + u(10), sq.y0 + u(4)), ui::ink,
             ui::fit(1, u(16), std::max(0.0f, s.right - sq.x1 - u(10)), drawable(l.fromName)));
    ui::text(dl, 0, u(13), at(sq.x1 + u(10), sq.y0 + u(26)), ui::grey,
             caption(l) + " · " + dateText(l.sent));
    s.y += u(56);

    if (l.kind == "postcard") {
        // A postcard keeps a 3:2 shape: a 480-wide card is 320 tall.
        const ui::Rect card = ui::rect(centre - cardW / 2, s.y, cardW, cardW * 2 / 3);
        // A scheduled turn whose time has come flips the card once. turnAt is then pushed far
        // below any clock, so the turn cannot fire again.
        if (v.turnAt > 0 && state.now >= v.turnAt) {
            v.turned = true;
            v.turnAt = -1e9;
        }
        if (v.turned) {
            drawCardBack(dl, card, l.text, l.fromName, l.stamp,
                         {state.name, "P.O. Box " + std::to_string(state.box), "TamberCity, Georgia"},
                         l.sent, true);
        } else {
            ui::shadow(dl, card, u(10), 6);
            drawArt(dl, sheetEntry("postcards").get(l.card).get("src"), card, ui::white);
        }
        // A tap toggles between the picture and the back, whether or not a turn was scheduled.
        if (ui::tapped(card, "postcard")) v.turned = !v.turned;
        ui::label(dl, 0, u(13), at(centre, card.y1 + u(18) + u(7)), ui::grey,
                  "Tap the postcard to turn it over.");
        s.y = card.y1 + u(40);
    } else if (l.kind == "gift") {
        const float scale = u(1.5f);
        const GiftSize g = giftSize(scale);
        // The tag takes the width left beside the gift, at most 240 units. The gift and tag are
        // then centred together as a pair.
        const float tagW = std::max(0.0f, std::min(u(240), contentW - g.w - u(20)));
        const float pairW = g.w + u(14) + tagW;
        float gx = centre - pairW / 2;
        const float gy = s.y + u(40);
        float lift = 0, opacity = 1;
        // An opened gift rests with its lid fully lifted and invisible, unless the reveal
        // animation is still running.
        if (l.opened && !v.revealing) {
            lift = 64;
            opacity = 0;
        }
        if (v.unwrapping || (v.revealing && state.now < v.revealAt))
            gx += static_cast<float>(std::sin(state.now / 1000 * 6.283 * 2.2)) * u(4);
        if (v.revealing) {
            // Over 650 after revealAt the lid rises from 0 to 64 and fades out. At 325 past, lift
            // is 32 and opacity 0.5. Reaching t = 1 ends the reveal, which leaves the opened
            // resting pose.
            const float t = std::clamp(static_cast<float>((state.now - v.revealAt) / 650), 0.0f, 1.0f);
            lift = 64 * t;
            opacity = 1 - t;
            if (t >= 1) v.revealing = false;
        }
        drawGift(dl, l.wrap, gx, gy, scale, lift, opacity);
        // The tag joins the raw names and note, then passes the whole text through drawable once.
        std::string tag = "To " + state.name + "\nFrom " + l.fromName;
        if (!l.text.empty()) tag += "\n" + l.text;
        tag = drawable(tag);
        const float tx = centre - pairW / 2 + g.w + u(14);
        const float textW = std::max(0.0f, tagW - u(30));
        const float tagH = ui::wrappedHeight(2, u(14), textW, tag) + u(20);
        // The tag is centred vertically on the gift.
        const float ty = gy + g.h / 2 - tagH / 2;
        const ui::Rect tr = ui::rect(tx, ty, tagW, tagH);
        ui::fill(dl, tr, 0xffecf7fb, u(10));
        ui::outline(dl, tr, 0xffc2d8e2, u(2), u(10));
        dl->AddCircle(at(tx + u(11), ty + tagH / 2), u(4), 0xffa6bfc9, 12, u(2));
        ui::wrapped(dl, 2, u(14), at(tx + u(22), ty + u(10)), textW, 0xff6a3a2a, tag);
        s.y = std::max(tr.y1, gy + g.h) + u(12);
        if (l.opened && !v.revealing) {
            // The item is looked up only when the letter names one. An unknown id shows no figure,
            // only any coins below.
            const data::Item* item = l.item.empty() ? nullptr : data::item(l.item);
            if (item) {
                const ui::Rect box = ui::rect(centre - u(150), s.y, u(104), u(176));
                ui::fill(dl, box, 0xffecf7e5, u(14));
                data::Look tryOn = state.look;
                // The item is tried on in its slot over the current look, so the preview shows the
                // outfit it would make.
                for (size_t i = 0; i < data::slotIds.size(); ++i)
                    if (item->slot == data::slotIds[i]) tryOn.outfit[i] = item->id;
                // The whole figure, so that a top, bottom, shoes or bag shows as well as a hat.
                ui::pixelated(dl, true);
                ui::sprite(dl, figureTexture(tryOn), 0, 0, 52, 88, box, ui::white);
                ui::pixelated(dl, false);
                ui::text(dl, 1, u(16), at(box.x1 + u(14), box.y0 + u(50)), ui::ink, item->name);
                ui::text(dl, 0, u(14), at(box.x1 + u(14), box.y0 + u(74)), ui::dark,
                         "It's in your wardrobe now.");
                const float bw = ui::buttonWidth("Wear it", 15);
                if (ui::button(dl, ui::rect(box.x1 + u(14), box.y0 + u(100), bw, u(36)), "Wear it", 0)) {
                    // "Wear it" sends that outfit to the town as a wear message and shows a toast.
                    // state.look itself is not changed here.
                    townSend(R"({"t":"wear","outfit":)" + data::outfitToJson(tryOn) + "}");
                    toast("Wearing your " + item->name + ".", 0, 3200);
                }
                s.y = box.y1 + u(12);
            }
            if (l.coins != 0) {
                dl->AddCircleFilled(at(centre - u(70), s.y + u(12)), u(11), 0xff41b3e3, 20);
                ui::text(dl, 1, u(16), at(centre - u(52), s.y + u(2)), ui::ink,
                         std::to_string(l.coins) + " coins");
                s.y += u(32);
                if (!l.swapped.empty()) {
                    // swapped names an item the recipient already had. An unknown id still reads
                    // as "one".
                    const data::Item* sw = data::item(l.swapped);
                    const std::string msg = "You already had a " + (sw ? sw->name : std::string("one")) +
                                            ", so the post office paid you its price.";
                    s.y += ui::wrapped(dl, 0, u(13), at(s.left, s.y), contentW, ui::grey, msg) + u(8);
                }
            }
        }
    } else {
        const std::string shown = drawable(l.text);
        const float textW = std::max(0.0f, cardW - u(36));
        // The letter's height is its wrapped text plus 90 units for the header, the rule and the
        // margins.
        const float h = ui::wrappedHeight(0, u(15), textW, shown) + u(90);
        const ui::Rect r = ui::rect(centre - cardW / 2, s.y, cardW, h);
        ui::shadow(dl, r, u(10), 6);
        ui::fill(dl, r, 0xffecf7fb, u(10));
        drawEmblem(dl, l.fromBadge, ui::rect(r.x0 + u(16), r.y0 + u(14), u(44), u(44)));
        ui::text(dl, 1, u(15), at(r.x0 + u(70), r.y0 + u(16)), ui::ink,
                 ui::fit(1, u(15), std::max(0.0f, r.w() - u(86)), drawable(l.fromName)));
        ui::text(dl, 0, u(13), at(r.x0 + u(70), r.y0 + u(36)), ui::grey, dateText(l.sent));
        dl->AddLine(at(r.x0 + u(16), r.y0 + u(66)), at(r.x1 - u(16), r.y0 + u(66)), 0xffc2d8e2, u(2));
        ui::wrapped(dl, 0, u(15), at(r.x0 + u(18), r.y0 + u(76)), textW, ui::ink, shown);
        s.y = r.y1 + u(14);
    }

    // Actions, right to left with the last added at the far right.
    const std::vector<Action> acts = actions(l, v.unwrapping);
    float x = s.right;
    // Holds the code of the pressed button, or 0 for none. It is acted on only after every button
    // is drawn.
    int pressed = 0;
    for (auto it = acts.rbegin(); it != acts.rend(); ++it) {
        const float w = ui::buttonWidth(it->label, 15);
        x -= w;
        const bool enabled = !(it->code == 2 && v.unwrapping);
        if (ui::button(dl, ui::rect(x, s.y, w, u(46)), it->label, it->code == 3 ? 1 : 0, enabled))
            pressed = it->code;
        x -= u(8);
    }
    s.y += u(56);
    // Code 1 opens the writer addressed to the sender.
    if (pressed == 1) toPost("write", drawable(l.fromName));
    if (pressed == 2) {
        // While set, unwrapping disables the unwrap button and makes the gift shake.
        v.unwrapping = true;
        sendId("unwrap", l.id);
    }
    // Code 3 opens the keep-or-discard question and closes the report picker, so only one of the
    // two is open.
    if (pressed == 3) {
        v.confirming = true;
        v.reporting = false;
    }

    // Block and report are offered only for letters from a citizen; a letter with fromId 0 has
    // neither. Report is rightmost, and block sits 18 units to its left.
    if (l.fromId != 0) {
        const std::string report = "Report to staff";
        const std::string block = "Block " + drawable(l.fromName);
        const float rw = ui::textWidth(1, u(14), report), bw = ui::textWidth(1, u(14), block);
        const ui::Rect rr = ui::rect(s.right - rw, s.y, rw, u(28));
        const ui::Rect br = ui::rect(rr.x0 - u(18) - bw, s.y, bw, u(28));
        ui::text(dl, 1, u(14), at(rr.x0, s.y + u(4)), ui::grey, report);
        ui::text(dl, 1, u(14), at(br.x0, s.y + u(4)), ui::grey, block);
        // Blocking is sent at once, with no question first.
        if (ui::tapped(br, "block")) sendId("block", l.id);
        if (ui::tapped(rr, "report")) {
            v.reporting = true;
            v.confirming = false;
        }
        s.y += u(36);
    }

    if (v.confirming) {
        const std::string msg = confirmText(l);
        const float h = ui::wrappedHeight(1, u(15), std::max(0.0f, contentW - u(24)), msg) + u(76);
        const ui::Rect box = ui::rect(s.left, s.y, contentW, h);
        ui::fill(dl, box, 0xffeaf6fb, u(14));
        ui::outline(dl, box, 0xffc6dce6, u(2), u(14));
        // Presses in the box are ignored until revealWhenShown reports it answerable, so a tap
        // cannot answer a question that is not yet on screen.
        const bool answerable =
            revealWhenShown("letter-confirm", ui::rect(box.x0, box.y0, box.w(), box.h() + u(10)));
        ui::wrapped(dl, 1, u(15), at(box.x0 + u(12), box.y0 + u(10)), std::max(0.0f, contentW - u(24)),
                    ui::ink, msg);
        // sendsBack decides whether discarding returns the letter or throws it away, and with it
        // the button's label.
        const std::string yes = sendsBack(l) ? "Send it back" : "Throw away";
        const float yw = ui::buttonWidth(yes, 15), kw = ui::buttonWidth("Keep it", 15);
        const float by = box.y1 - u(54);
        if (ui::button(dl, ui::rect(box.x1 - u(10) - yw, by, yw, u(44)), yes, 2)) {
            if (answerable) {
                v.confirming = false;
                sendId("discard", l.id);
            }
        } else if (ui::button(dl, ui::rect(box.x1 - u(18) - yw - kw, by, kw, u(44)), "Keep it", 1)) {
            if (answerable) v.confirming = false;
        }
        s.y = box.y1 + u(10);
    }
    if (v.reporting) {
        const float top = s.y;
        ui::wrapped(dl, 1, u(15), at(s.left, s.y), contentW, ui::ink,
                    "What's wrong with this " + drawable(l.kind) + "? Staff will see it.");
        s.y += u(30);
        float px = s.left, rowTop = s.y;
        const auto& reasons = reportReasons();
        // picked starts at reasons.size(), which means no reason has been chosen.
        size_t picked = reasons.size();
        for (size_t i = 0; i < reasons.size(); ++i) {
            const float w = ui::pillWidth(reasons[i]);
            if (px + w > s.right && i > 0 && px > s.left) {
                px = s.left;
                rowTop += u(44);
            }
            if (ui::pill(dl, ui::rect(px, rowTop, w, u(38)), reasons[i], false)) picked = i;
            px += w + u(6);
        }
        s.y = rowTop + u(50);
        // A report goes out only when a reason was tapped and the picker is answerable. The picker
        // then closes.
        if (revealWhenShown("letter-report", ui::rect(s.left, top, contentW, s.y - top)) &&
            picked < reasons.size()) {
            sendReport(l.id, reasons[picked]);
            v.reporting = false;
        }
    }
    endSheet(dl, s);
}

// ---------------------------------------------------------------------------------------------
// The settings.

void drawSettings(ImDrawList* dl, float dt) {
    Sheet s = sheetFrame(dl, dt, false, true, 560, true);
    backButton(dl, s, panelMailbox);
    sheetHeader(dl, s, "Mail settings", "");
    // A local copy for the check box. state.mailOpen and the server preference change only when
    // the box reports a toggle.
    bool open = state.mailOpen;
    if (ui::check(dl, ui::rect(s.left, s.y, s.right - s.left, u(36)), &open,
                  "Citizens can send me postcards and gifts")) {
        state.mailOpen = open;
        sendPrefs(open);
    }
    s.y += u(42);
    const float w = s.right - s.left;
    s.y += ui::wrapped(dl, 0, u(13), at(s.left, s.y), w, ui::grey,
                       "Letters from the city and from jobs always come.") + u(16);
    ui::text(dl, 1, u(17), at(s.left, s.y), ui::ink, "Blocked");
    s.y += u(30);
    const auto& blocked = model().blocked;
    if (blocked.empty()) {
        s.y += ui::wrapped(dl, 0, u(14), at(s.left, s.y), w, ui::grey,
                           "Nobody. Block someone from any postcard or gift they send you.") + u(10);
    }
    int32_t unblock = 0;
    bool any = false;
    // The cursor advances 58 units for every row, drawn or not, so the list keeps its full height.
    // Only one unblock is acted on per frame, and it is sent after endSheet.
    for (const Blocked& b : blocked) {
        const ui::IdScope citizen(b.id);
        const ui::Rect row = ui::rect(s.left, s.y, w, u(50));
        s.y += u(58);
        if (!visible(s, row.y0, row.h())) continue;  // only rows on screen are drawn
        ui::outline(dl, row, 0xffc6dce6, u(2), u(12));
        ui::text(dl, 1, u(15), at(row.x0 + u(12), (row.y0 + row.y1) / 2 - u(9)), ui::ink,
                 ui::fit(1, u(15), std::max(0.0f, w - u(120)), drawable(b.name)));
        const float bw = ui::buttonWidth("Unblock", 13);
        if (ui::button(dl, ui::rect(row.x1 - u(6) - bw, row.y0 + u(7), bw, u(36)), "Unblock", 1)) {
            unblock = b.id;
            any = true;
        }
    }
    endSheet(dl, s);
    if (any) sendId("unblock", unblock);
}

// ---------------------------------------------------------------------------------------------
// Writing a postcard.

std::vector<std::string> writerCards(const std::string& current) {
    // Every postcard in the sheet, in members() order, except "welcome". "welcome" is kept only
    // when it is already the current card, so a draft holding it still shows it selected.
    std::vector<std::string> cards;
    for (const json::Entry& e : sheetEntry("postcards").members())
        if (e.first != "welcome" || current == "welcome") cards.push_back(e.first);
    return cards;
}

void drawWrite(ImDrawList* dl, float dt) {
    Compose& c = compose();
    // The post's fate is looked at again every frame while the writer is shown.
    watchPost();
    Sheet s = sheetFrame(dl, dt, false, true, 860, true);
    sheetHeader(dl, s, text("mail.write"), text("mail.careful"));
    const float contentW = s.right - s.left;

    // The pictures.
    label(dl, s.left, s.y, "PICK A PICTURE");
    const std::vector<std::string> cards = writerCards(c.card);
    // Columns are at least 112 units wide, including an 8-unit gap. 500 units of content gives
    // 508/112 = 4 columns, each (500-24)/4 = 119 wide and about 79 tall.
    const int cols = std::max(1, static_cast<int>((contentW + u(8)) / u(112)));
    const float cardW = (contentW - static_cast<float>(cols - 1) * u(8)) / static_cast<float>(cols);
    const float cardH = cardW * 2 / 3;
    for (size_t i = 0; i < cards.size(); ++i) {
        const float x = s.left + static_cast<float>(i % static_cast<size_t>(cols)) * (cardW + u(8));
        const float y = s.y + static_cast<float>(i / static_cast<size_t>(cols)) * (cardH + u(8));
        const ui::Rect r = ui::rect(x, y, cardW, cardH);
        if (!visible(s, r.y0, r.h())) continue;
        drawArt(dl, sheetEntry("postcards").get(cards[i]).get("src"),
                ui::rect(r.x0 + u(3), r.y0 + u(3), std::max(0.0f, r.w() - u(6)), std::max(0.0f, r.h() - u(6))),
                ui::white);
        if (c.card == cards[i]) ui::outline(dl, r, 0xff66b517, u(3), u(8));
        if (ui::tapped(r, cards[i])) c.card = cards[i];
    }
    // Rows are rounded up: 9 cards in 4 columns take 3 rows.
    const size_t rows = (cards.size() + static_cast<size_t>(cols) - 1) / static_cast<size_t>(cols);
    s.y += static_cast<float>(rows) * (cardH + u(8)) + u(10);

    // The address column, and beside it (wide) or below (narrow) the back of the card.
    const bool wide = contentW > u(560);
    // Above 560 units the address column takes half the width less 7, and the card back stands
    // beside it.
    const float colW = wide ? (contentW - u(14)) / 2 : contentW;
    const float columnTop = s.y;
    ui::Field& to = toField();
    label(dl, s.left, s.y, "TO");
    // A fixed recipient is shown as plain text in a box, with no field and no suggestions.
    if (c.fixedTo) {
        ui::fill(dl, ui::rect(s.left, s.y, colW, u(46)), 0xffe2eef3, u(12));
        ui::text(dl, 0, u(16), at(s.left + u(12), s.y + u(13)), 0xff42393a, drawable(to.text));
    } else {
        const float rowTop = s.y;
        ui::field(dl, ui::rect(s.left, rowTop, colW, u(46)), to, "A citizen's name");
        s.y += namePicker(dl, to, s.left, rowTop + u(52), colW);
    }
    // Compose mirrors the fields every frame; the post button's test below reads these copies.
    c.to = to.text;
    s.y += u(56);

    ui::Field& f = messageField();
    label(dl, s.left, s.y, "MESSAGE");
    const std::string count = counterText(f.text);
    // The counter is right-aligned above the message field, on the label's line.
    ui::text(dl, 0, u(12), at(s.left + colW - ui::textWidth(0, u(12), count), s.y - u(20)), ui::grey,
             count);
    ui::field(dl, ui::rect(s.left, s.y, colW, u(96)), f, "Write a few kind words…", 4);
    c.text = f.text;
    s.y += u(106);

    label(dl, s.left, s.y, "STAMP");
    std::vector<std::string> stamps;
    for (const json::Entry& e : sheetEntry("stamps").members()) stamps.push_back(e.first);
    for (size_t i = 0; i < stamps.size(); ++i) {
        // Stamps sit in a single row 50 units apart and do not wrap.
        const ui::Rect r = ui::rect(s.left + static_cast<float>(i) * u(50), s.y, u(44), u(54));
        const bool selected = c.stamp == stamps[i];
        if (selected) ui::fill(dl, r, 0xffecf7e5, u(8));
        drawArt(dl, sheetEntry("stamps").get(stamps[i]).get("src"),
                ui::rect(r.x0 + u(4), r.y0 + u(4), r.w() - u(8), r.h() - u(8)), ui::white);
        if (selected) ui::outline(dl, r, 0xff66b517, u(2), u(8));
        if (ui::tapped(r, stamps[i])) c.stamp = stamps[i];
    }
    s.y += u(64);

    // The back of the card: what the recipient will read; a tap turns it over.
    float backX = s.left, backY = s.y;
    if (wide) {
        backX = s.left + colW + u(14);
        backY = columnTop;
    }
    ui::text(dl, 1, u(12), at(backX, backY), ui::grey, "THE BACK");
    const ui::Rect card = ui::rect(backX, backY + u(20), colW, colW * 2 / 3);
    // Empty fields show "…" and "To…" on the preview. It is dated with the server's clock and has
    // no postmark.
    if (c.showBack) {
        drawCardBack(dl, card, f.text.empty() ? "…" : f.text, state.name, c.stamp,
                     {to.text.empty() ? "To…" : to.text, "TamberCity, Georgia"}, net::serverNow(),
                     false);
    } else {
        ui::shadow(dl, card, u(10), 6);
        drawArt(dl, sheetEntry("postcards").get(c.card).get("src"), card, ui::white);
    }
    if (ui::tapped(card, "back")) c.showBack = !c.showBack;
    s.y = std::max(s.y, card.y1 + u(14));

    const float pw = ui::buttonWidth("Post it", 15), cw = ui::buttonWidth("Cancel", 15);
    // Posting needs a message, a recipient and no post already in flight.
    const bool can = !c.text.empty() && !c.to.empty() && !state.posting;
    bool cancel = false;
    if (ui::button(dl, ui::rect(s.right - pw, s.y, pw, u(46)), "Post it", 0, can)) {
        ui::unfocus(f);
        ui::unfocus(to);
        postCard();
    } else if (ui::button(dl, ui::rect(s.right - pw - u(8) - cw, s.y, cw, u(46)), "Cancel", 1)) {
        cancel = true;
    }
    // The waiting line goes left of both buttons, with 24 units kept clear.
    s.y += waitingRow(dl, s.left, s.y, s.right - pw - cw - u(24));
    endSheet(dl, s);
    if (cancel) closeSheet();
}

// ---------------------------------------------------------------------------------------------
// Wrapping a gift.

uint32_t hexColour(const std::string& hex) {
    // Accepts exactly six hex digits in either case, with an optional leading '#'. Any other input
    // gives opaque black.
    std::string digits = !hex.empty() && hex[0] == '#' ? hex.substr(1) : hex;
    uint32_t rgb = 0;
    if (digits.size() != 6) return 0xff000000;
    for (char ch : digits) {
        const int v = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                    : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : -1;
        if (v < 0) return 0xff000000;
        rgb = (rgb << 4) | static_cast<uint32_t>(v);
    }
    // Packed as the GUI library stores colours: alpha, blue, green, red from the top byte.
    return 0xff000000u | ((rgb & 0xff) << 16) | (rgb & 0xff00) | ((rgb >> 16) & 0xff);
}

// Swatches sit on a 42-unit grid and wrap when the next would pass right. selected is written
// directly, so callers pass the Compose field they want changed.
void colourSwatches(ImDrawList* dl, std::string& selected, float left, float right, float& y) {
    float x = left, rowTop = y;
    for (const json::Value& e : sheetEntry("colours").items()) {
        const std::string id = e.get("id").str();
        if (x + u(40) > right && x > left) {
            x = left;
            rowTop += u(42);
        }
        if (ui::swatch(dl, at(x + u(17), rowTop + u(17)), u(15), hexColour(e.get("hex").str()),
                       selected == id))
            selected = id;
        x += u(42);
    }
    y = rowTop + u(48);
}

std::vector<const data::Item*> giftable() {
    std::vector<const data::Item*> out;
    // Owned items with a positive coin price and an empty "only", in the order of data::items.
    for (const data::Item& it : data::items)
        if (state.owned.count(it.id) && it.coins > 0 && it.only.empty()) out.push_back(&it);
    return out;
}

// Entries with an empty id are skipped. A missing name shows the id instead.
std::vector<WrapChoice> wrapChoices(const char* list, const json::Value& fallback) {
    std::vector<WrapChoice> out;
    for (const json::Value& e : sheetEntry(list).items()) {
        const std::string id = e.get("id").str();
        if (id.empty()) continue;
        const std::string name = e.get("name").str();
        out.push_back({id, name.empty() ? id : name});
    }
    // An older sheet description without the list: the art's own keys, shown by id.
    if (out.empty())
        for (const json::Entry& e : fallback.members()) out.push_back({e.first, e.first});
    return out;
}

namespace {

// One line of wrapping pills across [left, right) from the cursor; a tap picks that id.
void choicePills(ImDrawList* dl, const std::vector<WrapChoice>& choices, std::string& pick,
                 float left, float right, float& y) {
    float x = left;
    for (const WrapChoice& c : choices) {
        const std::string shown = drawable(c.name);
        const float w = ui::pillWidth(shown);
        if (x + w > right && x > left) {
            x = left;
            y += u(44);
        }
        // Selection compares ids, so two choices may share a display name.
        if (ui::pill(dl, ui::rect(x, y, w, u(38)), shown, pick == c.id)) pick = c.id;
        x += w + u(6);
    }
    y += u(48);
}

}  // namespace

void drawWrap(ImDrawList* dl, float dt) {
    Compose& c = compose();
    watchPost();
    Sheet s = sheetFrame(dl, dt, false, true, 860, true);
    sheetHeader(dl, s, text("mail.wrap"),
                "Pick what goes inside, wrap it how you like, and write the tag.");
    const float contentW = s.right - s.left;
    const bool wide = contentW > u(560);
    // When wide, the preview box is 200 units wide beside the form. When narrow, it spans the full
    // width above the form.
    const ui::Rect box = ui::rect(s.left, s.y, wide ? u(200) : contentW, u(220));
    ui::fill(dl, box, 0xffe6f3fd, u(16));
    const GiftSize g = giftSize(u(1.5f));
    drawGift(dl, c.wrap, (box.x0 + box.x1) / 2 - g.w / 2, box.y0 + u(20), u(1.5f), 0, 1);
    // The coin count is worked out from the amount field's text and the citizen's balance. It
    // feeds both the contents line and the send test.
    const int32_t coins = coinsInside(amountField().text, state.coins);
    const data::Item* chosen = c.item.empty() ? nullptr : data::item(c.item);
    const std::string contents = contentsText(chosen ? chosen->name : "", coins);
    ui::wrapped(dl, 0, u(13), at(box.x0 + u(12), box.y0 + u(30) + g.h), std::max(0.0f, box.w() - u(24)),
                ui::grey, contents.empty() ? "Put something inside: clothes from your wardrobe, coins, or both."
                                           : "Inside: " + contents + ".");
    const float colX = wide ? box.x0 + u(214) : s.left;
    if (!wide) s.y = box.y1 + u(14);
    // col is a copy of the sheet with its left edge moved. The form is laid out on it, and its
    // final height is folded back into s below.
    Sheet col = s;
    col.left = colX;
    label(dl, col.left, col.y, "INSIDE");
    const std::vector<const data::Item*> items = giftable();
    const float cw = col.right - col.left;
    if (items.empty()) {
        col.y += ui::wrapped(dl, 0, u(13), at(col.left, col.y), cw, ui::grey,
                             "Clothes you buy with coins can go in a gift. Your starter clothes and "
                             "keepsakes stay with you.") + u(10);
    } else {
        // Item cards are at least 104 units wide, including the gap, with rows 144 apart.
        const int cols = std::max(1, static_cast<int>((cw + u(8)) / u(104)));
        const float cardW = (cw - static_cast<float>(cols - 1) * u(8)) / static_cast<float>(cols);
        for (size_t i = 0; i < items.size(); ++i) {
            const float x = col.left + static_cast<float>(i % static_cast<size_t>(cols)) * (cardW + u(8));
            const float y = col.y + static_cast<float>(i / static_cast<size_t>(cols)) * u(144);
            const ui::Rect r = ui::rect(x, y, cardW, u(136));
            const bool sel = c.item == items[i]->id;
            ui::fill(dl, r, sel ? 0xfff5fbf1 : 0xffffffff, u(14));
            ui::outline(dl, r, sel ? 0xff66b517 : 0xffc6dce6, u(2), u(14));
            // The citizen's figure wearing the item, its texture cached by look.
            const int slot = data::slotIndex(items[i]->slot);
            data::Look tryOn = state.look;
            // A negative slot index leaves the look unchanged.
            if (slot >= 0) tryOn.outfit[static_cast<size_t>(slot)] = items[i]->id;
            const float cx = (r.x0 + r.x1) / 2;
            ui::pixelated(dl, true);
            ui::sprite(dl, figureTexture(tryOn), 0, 0, 52, 88, ui::rect(cx - u(26), r.y0 + u(4), u(52), u(88)),
                       ui::white);
            ui::pixelated(dl, false);
            ui::label(dl, 1, u(12), at(cx, r.y0 + u(104)), ui::ink,
                      ui::fit(1, u(12), std::max(0.0f, cardW - u(8)), items[i]->name));
            const bool worn = slot >= 0 && state.look.outfit[static_cast<size_t>(slot)] == items[i]->id;
            ui::label(dl, 1, u(11), at(cx, r.y0 + u(122)), 0xff3e6e0f,
                      worn ? "Wearing it" : "In your wardrobe");
            // Tapping the selected item clears the choice.
            if (ui::tapped(r, items[i]->id)) c.item = sel ? "" : items[i]->id;
        }
        col.y += static_cast<float>((items.size() + static_cast<size_t>(cols) - 1) / static_cast<size_t>(cols)) * u(144) + u(6);
    }
    dl->AddCircleFilled(at(col.left + u(9), col.y + u(23)), u(8), 0xff41b3e3, 16);
    ui::text(dl, 1, u(15), at(col.left + u(24), col.y + u(14)), ui::ink, "Coins");
    ui::field(dl, ui::rect(col.left + u(80), col.y, u(110), u(46)), amountField(), "0");
    c.amount = amountField().text;
    ui::text(dl, 0, u(13), at(col.left + u(200), col.y + u(15)), ui::grey,
             "You have " + std::to_string(state.coins));
    col.y += u(58);

    // The wrapping: named papers and bows from the sheet's description, colours for the paper
    // and the ribbon.
    const json::Value& gift = sheetEntry("gift");
    label(dl, col.left, col.y, "PAPER");
    // Papers come from the sheet's list, else from the body art's keys.
    choicePills(dl, wrapChoices("papers", gift.get("body")), c.wrap.paper, col.left, col.right, col.y);
    colourSwatches(dl, c.wrap.colour, col.left, col.right, col.y);
    label(dl, col.left, col.y, "RIBBON");
    colourSwatches(dl, c.wrap.ribbon, col.left, col.right, col.y);
    label(dl, col.left, col.y, "BOW");
    // The bows' fallback is read under the chosen ribbon's lid art, so it follows c.wrap.ribbon.
    choicePills(dl, wrapChoices("bows", gift.get("ribbonLid").get(c.wrap.ribbon)), c.wrap.bow,
                col.left, col.right, col.y);
    col.y += u(2);

    // The gift tag.
    label(dl, col.left, col.y, "GIFT TAG");
    ui::Field& to = toField();
    const float fieldTop = col.y;
    ui::field(dl, ui::rect(col.left, fieldTop, cw, u(46)), to, "A citizen's name");
    const float picked = namePicker(dl, to, col.left, fieldTop + u(52), cw);
    c.to = to.text;
    // The cursor moves past the field (46 units), an 8-unit gap, and the suggestion rows.
    col.y += picked + u(54);
    ui::Field& note = messageField();
    const float noteTop = col.y;
    ui::field(dl, ui::rect(col.left, noteTop, cw, u(72)), note, "A note for the gift tag (optional)", 3);
    c.text = note.text;
    s.y = std::max(box.y1 + u(10), noteTop + u(82));

    const std::string sendL = "Send the gift";
    const float sw = ui::buttonWidth(sendL, 15), cnw = ui::buttonWidth("Cancel", 15);
    // Sending needs an item or a positive coin amount, a recipient, and no post in flight. This
    // button only opens the question; the posting itself happens from the question.
    const bool can = (!c.item.empty() || coins > 0) && !c.to.empty() && !state.posting;
    bool cancel = false;
    if (ui::button(dl, ui::rect(s.right - sw, s.y, sw, u(46)), sendL, 0, can)) {
        ui::unfocus(to);
        ui::unfocus(note);
        ui::unfocus(amountField());
        c.confirming = true;
    } else if (ui::button(dl, ui::rect(s.right - sw - u(8) - cnw, s.y, cnw, u(46)), "Cancel", 1)) {
        cancel = true;
    }
    s.y += waitingRow(dl, s.left, s.y, s.right - sw - cnw - u(24));
    if (c.confirming) {
        const std::string q = "Send " + contents + " to " + drawable(c.to) +
                              "? Once it's posted, it's theirs to open.";
        const float qh = ui::wrappedHeight(1, u(15), std::max(0.0f, contentW - u(24)), q) + u(76);
        const ui::Rect qb = ui::rect(s.left, s.y, contentW, qh);
        ui::fill(dl, qb, 0xffeaf6fb, u(14));
        ui::outline(dl, qb, 0xffc6dce6, u(2), u(14));
        // The question comes under the form, maybe below the fold: the sheet scrolls to it.
        const bool answerable =
            revealWhenShown("gift-confirm", ui::rect(qb.x0, qb.y0, qb.w(), qb.h() + u(10)));
        ui::wrapped(dl, 1, u(15), at(qb.x0 + u(12), qb.y0 + u(10)), std::max(0.0f, contentW - u(24)),
                    ui::ink, q);
        const float pw = ui::buttonWidth("Post it", 15), nw = ui::buttonWidth("Not yet", 15);
        // "Post it" is disabled while a post is in flight. postGift runs only when the question is
        // answerable.
        if (ui::button(dl, ui::rect(qb.x1 - u(10) - pw, qb.y1 - u(54), pw, u(44)), "Post it", 0,
                       !state.posting)) {
            if (answerable) postGift();
        } else if (ui::button(dl, ui::rect(qb.x1 - u(18) - pw - nw, qb.y1 - u(54), nw, u(44)),
                              "Not yet", 1)) {
            if (answerable) c.confirming = false;
        }
        s.y = qb.y1 + u(10);
    }
    endSheet(dl, s);
    // Cancel closes the sheet only after endSheet.
    if (cancel) closeSheet();
}

}  // namespace game::mail

namespace game {

// Opening the writer or the wrapper, and closing it in any way, looks at the post's fate again
// (mail.h, watchPost), as it may have become known while no sheet was open. A card or gift whose
// post was lost comes back in the next sheet opened for it: for anybody, or its recipient.
void writeCard(const std::string& to, bool fixedTo, const std::string& text,
               const std::string& card, const std::string& stamp) {
    // Without the mail sheet no writer opens, only a toast.
    if (!state.mailSheet) {
        toast("One moment…", 0, 3200);
        return;
    }
    mail::watchPost();
    mail::Compose& c = mail::compose();
    const mail::Draft& lost = c.lostCard;
    // A lost card is restored when no recipient is asked for, or when lower() makes the asked name
    // match the lost one. Otherwise the arguments are used, and the lost draft is left untouched
    // here.
    const bool keep = lost.on && (to.empty() || mail::lower(to) == mail::lower(lost.to));
    c.to = keep ? lost.to : to;
    c.fixedTo = keep ? lost.fixedTo : fixedTo;
    c.text = keep ? lost.text : text;
    const std::string& picture = keep ? lost.card : card;
    // An unknown picture becomes the ordinary one; the stamp is taken as given.
    c.card = mail::has(mail::sheetEntry("postcards"), picture.c_str()) ? picture : "greetings";
    c.stamp = keep ? lost.stamp : stamp;
    // The writer opens showing the back of the card.
    c.showBack = true;
    c.picker = {};
    // The shared fields take the new text, replacing whatever the wrapper or an earlier writer
    // left.
    mail::toField().text = c.to;
    mail::messageField().text = c.text;
    c.sheet += 1;
    // watchPost is passed to openPanel as well as being called above.
    openPanel(panelPostcard, mail::watchPost);
}

void wrapGift(const std::string& to) {
    if (!state.mailSheet) {
        toast("One moment…", 0, 3200);
        return;
    }
    mail::watchPost();
    mail::Compose& c = mail::compose();
    const mail::Draft& lost = c.lostGift;
    // The lost gift is restored only under the same rule as the card.
    const bool keep = lost.on && (to.empty() || mail::lower(to) == mail::lower(lost.to));
    c.to = keep ? lost.to : to;
    // The wrapper always has an editable name field.
    c.fixedTo = false;
    c.text = keep ? lost.text : "";
    c.item = keep ? lost.item : "";
    c.amount = keep ? lost.amount : "0";
    // Only a restored draft replaces the wrap; otherwise the last chosen wrap carries over.
    if (keep) c.wrap = lost.wrap;
    // A fresh sheet never opens on the send question.
    c.confirming = false;
    c.picker = {};
    mail::toField().text = c.to;
    mail::messageField().text = c.text;
    mail::amountField().text = c.amount;
    c.sheet += 1;
    openPanel(panelGift, mail::watchPost);
}

}  // namespace game
