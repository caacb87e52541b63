/*
 * Drives the police feature. In the officer menu, staff pick a rule, a ticket or an arrest, and an
 * amount, then send one "police" message. A "ticket" message is stored and shown on a paper sheet.
 * Entering a place with a live "jail" sentence stores it, turns any darkening into a wake-up and
 * schedules the jail sheet. policeFrame turns the events model's jailAt deadline into the shared
 * state.fade times each frame; fadeAlpha and wakeTextAlpha turn those times into the overlay and
 * wake line that policeBlock and policeWake use. The ticket and jail sheets share officerCard and
 * paperCard, which move the sheet's y cursor down in drawing order.
 */
#include "game/police/police.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/catalogue.h"
#include "data/json_write.h"
#include "game/core/helpers.h"
#include "game/events/events.h"
#include "game/police/plug.h"
#include "game/state.h"
#include "game/town/walk.h"
#include "interface/claims.h"
#include "interface/colours.h"
#include "interface/fonts.h"
#include "interface/input.h"
#include "interface/layers.h"
#include "interface/look_textures.h"
#include "interface/panels.h"
#include "interface/sheet_widgets.h"
#include "interface/widgets.h"
#include "network/net.h"
#include "world/map.h"

namespace game {

namespace {

// The last ticket received; replaced by each "ticket" message.
struct Ticket {
    // The rule number and both coin amounts are 0 when the message lacks them or carries a
    // non-number; name, note and lead keep the server's raw texts and are cut only when drawn.
    int32_t rule = 0, fine = 0, paid = 0;
    std::string name, note, lead;
};
// ticketLines reads whatever this holds, and that is all zeros and empty texts until the first
// ticket arrives.
Ticket lastTicket;

constexpr ui::Colour kGrey = 0xff626a6d;
constexpr ui::Colour kBrown = 0xff5a3424;

// Only numbers are read; text, null or a missing field gives 0, so a malformed rule or amount list
// shows 0 rather than failing.
int32_t whole(const json::Value& v) { return v.kind == json::KindNumber ? v.asInt(0) : 0; }

std::string decimal(int32_t v) { return std::to_string(v); }

// Small grey text over the content width; y moves past it.
void greyLine(ImDrawList* dl, Sheet& s, const std::string& t, float units, int font) {
    // ui::wrapped returns the drawn height, so the cursor lands under the last wrapped row.
    const float h = ui::wrapped(dl, font, ui::u(units), {s.left, s.y}, s.right - s.left, kGrey, t);
    s.y += h;
}

// The "OK" button, right-aligned; a tap closes the sheet.
void okButton(ImDrawList* dl, Sheet& s) {
    const float w = ui::u(90), h = ui::u(44);
    // The button sits at the cursor's top and the cursor moves 52 units, leaving 8 units below the
    // 44-unit button.
    if (ui::button(dl, ui::rect(s.right - w, s.y, w, h), "OK", 0, true)) closeSheet();
    s.y += ui::u(52);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The officer's menu
// ---------------------------------------------------------------------------------------------

OfficerMenu& officerMenu() {
    // One menu for the whole run: policeMenu resets it for each citizen and policeBody edits it in
    // place every frame.
    static OfficerMenu menu;
    return menu;
}

void pickRule(int32_t index) {
    OfficerMenu& m = officerMenu();
    m.rule = index;
    // The rule's defaults overwrite both amounts, so picking a rule discards any amount chosen
    // before; a negative index reads the first rule.
    const json::Value& rule = dataAt("police.rules").at(static_cast<size_t>(std::max(0, index)));
    m.fine = whole(rule.get("fine"));
    m.minutes = whole(rule.get("minutes"));
}

std::vector<int32_t> amounts(bool arrest) {
    const json::Value& list = dataAt(arrest ? "police.minutes" : "police.fines");
    std::vector<int32_t> out;
    // Nothing is read unless the data is an array; each element goes through whole, so a
    // non-number becomes a 0 chip.
    for (size_t i = 0; i < list.size() && list.kind == json::KindArray; ++i)
        out.push_back(whole(list.at(i)));
    return out;
}

std::string bookingMessage(const OfficerMenu& m) {
    std::string out;
    // Both amounts go out whatever the action; the action field tells the server which one
    // applies.
    json::addString(out, "t", "police");
    json::addNumber(out, "id", m.id);
    json::addNumber(out, "rule", m.rule);
    json::addString(out, "action", m.arrest ? "arrest" : "ticket");
    json::addNumber(out, "fine", m.fine);
    json::addNumber(out, "minutes", m.minutes);
    json::addString(out, "note", m.note.text);
    return json::wrapObject(out);
}

void policeMenu(int32_t id, const std::string& name) {
    OfficerMenu& m = officerMenu();
    m.arrest = false;
    // A fresh Field drops the previous citizen's note text before the kind and length are set.
    m.note = ui::Field{};
    m.note.kind = 3;
    m.note.maxChars = 200;
    m.id = id;
    m.name = name;
    // The menu always opens on the first rule, with that rule's fine and minutes, in ticket mode.
    pickRule(0);
    openPanel(panelOfficer, nullptr);
}

void drawPolice(ImDrawList* dl, float frameSeconds) {
    Sheet sh = sheetFrame(dl, frameSeconds, false, true, 600, true);
    policeBody(dl, sh);
    endSheet(dl, sh);
}

void policeBody(ImDrawList* dl, Sheet& sh) {
    OfficerMenu& m = officerMenu();
    const float s = ui::u(1);
    officerCard(dl, sh, "haith");
    sheetHeader(dl, sh, text("police.menu") + ": " + m.name, "");

    ui::text(dl, ui::Medium, 14 * s, {sh.left, sh.y}, kGrey, text("police.pickRule"));
    sh.y += 24 * s;
    const json::Value& rules = dataAt("police.rules");
    std::vector<std::string> labels;
    for (size_t i = 0; rules.kind == json::KindArray && i < rules.size(); ++i)
        labels.push_back(std::to_string(i + 1) + ". " + rules.at(i).get("name").str());
    // chipRow returns the tapped index or a negative value; the predicate marks the current rule
    // as chosen.
    const int rule = chipRow(dl, sh, sh.left, sh.right, labels, [&](int i) { return i == m.rule; });
    if (rule >= 0) pickRule(rule);

    ui::text(dl, ui::Medium, 14 * s, {sh.left, sh.y}, kGrey, text("police.pickAction"));
    sh.y += 24 * s;
    const int action = chipRow(dl, sh, sh.left, sh.right,
                               {text("police.ticketBtn"), text("police.arrestBtn")},
                               [&](int i) { return (i == 1) == m.arrest; });
    if (action >= 0) m.arrest = action == 1;

    // The amount chips come from the list for the current action. A chip shows as chosen when it
    // equals the current fine or minutes, so none is marked if the rule's default is missing from
    // the list.
    const std::vector<int32_t> list = amounts(m.arrest);
    std::vector<std::string> amountLabels;
    for (int32_t a : list)
        amountLabels.push_back(std::to_string(a) + (m.arrest ? " min" : " coins"));
    const int32_t chosen = m.arrest ? m.minutes : m.fine;
    const int amount = chipRow(dl, sh, sh.left, sh.right, amountLabels,
                               [&](int i) { return list[static_cast<size_t>(i)] == chosen; });
    // The write goes through a reference chosen by the action, so a tap changes only the minutes
    // when arresting and only the fine when ticketing.
    if (amount >= 0) (m.arrest ? m.minutes : m.fine) = list[static_cast<size_t>(amount)];

    const std::string hint = text("police.noteHint");
    ui::field(dl, ui::rect(sh.left, sh.y, sh.right - sh.left, 46 * s), m.note, hint.c_str());
    sh.y += 58 * s;

    const std::string send = text("police.send");
    const float bw = ui::buttonWidth(send, 15);
    // A tap sends the booking, unfocuses the note and closes the sheet in that order.
    if (ui::button(dl, ui::rect(sh.right - bw, sh.y, bw, 46 * s), send, 0, true)) {
        townSend(bookingMessage(m));
        ui::unfocus(m.note);
        closeSheet();
    }
    sh.y += 56 * s;
}

// ---------------------------------------------------------------------------------------------
// Tickets
// ---------------------------------------------------------------------------------------------

void onTicket(const json::Value& m) {
    // Each field has a default when absent; the previous ticket is replaced whole, then the ticket
    // sheet opens.
    lastTicket = Ticket{whole(m.get("rule")), whole(m.get("fine")), whole(m.get("paid")),
                        m.get("name").str(), m.get("note").str(), m.get("lead").str()};
    openPanel(panelTicket, nullptr);
}

std::vector<PaperLine> ticketLines() {
    const Ticket& t = lastTicket;
    // The server's texts are cut before they are filled in, measured and drawn.
    const TextMap values{{"rule", decimal(t.rule)}, {"ruleName", std::string(ui::shown(t.name))},
                         {"fine", decimal(t.fine)}, {"paid", decimal(t.paid)}};
    std::vector<PaperLine> lines;
    // A lead from the server replaces the template. An empty lead falls back to
    // "police.ticketLead", filled with the rule and amounts.
    lines.push_back({t.lead.empty() ? fill(text("police.ticketLead"), values)
                                    : std::string(ui::shown(t.lead)),
                     false});
    // The fine line is the only bold line on the ticket.
    lines.push_back({fill(text("police.ticketFine"), values), true});
    // A note line appears only when the ticket carries a note.
    if (!t.note.empty())
        lines.push_back({fill(text("mail.letters.note"), {{"note", std::string(ui::shown(t.note))}}),
                         false});
    return lines;
}

void drawTicket(ImDrawList* dl, float frameSeconds) {
    Sheet sh = sheetFrame(dl, frameSeconds, false, true, 520, true);
    officerCard(dl, sh, "haith");
    sheetHeader(dl, sh, text("police.ticketTitle"), "");
    paperCard(dl, sh, ticketLines());
    greyLine(dl, sh, text("police.ticketMail"), 13, ui::Regular);
    sh.y += ui::u(12);
    okButton(dl, sh);
    endSheet(dl, sh);
}

// ---------------------------------------------------------------------------------------------
// Jail
// ---------------------------------------------------------------------------------------------

std::string timeLeftText(double ms) {
    // Saturating conversion: NaN reads 0, a huge or infinite time the largest count.
    const long long seconds = std::max<long long>(0, wholeNumber(std::ceil(ms / 1000.0)));
    // Example: 3,725,000 ms is 3725 s, so h is 1, m is 2 and sec is 5, giving "1:02:05". 61,500 ms
    // rounds up to 62 s, giving "1:02".
    const long long h = seconds / 3600, m = (seconds % 3600) / 60, sec = seconds % 60;
    char buf[64];
    if (h > 0) std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", h, m, sec);
    else std::snprintf(buf, sizeof buf, "%lld:%02lld", m, sec);
    return buf;
}

std::vector<PaperLine> jailLines(double serverNow) {
    // Without a sentence no lines are built, so the card would be empty.
    if (!state.jail) return {};
    const Jail& j = *state.jail;
    // Cut like the ticket's rule name: the sheet fills these lines every frame.
    const TextMap lead{{"rule", decimal(j.rule)}, {"ruleName", std::string(ui::shown(j.name))}};
    // Time left is measured against the server clock passed in, so the line counts down as the
    // sheet redraws.
    return {{fill(text("police.jailLead"), lead), false},
            {fill(text("police.jailLeft"), {{"time", timeLeftText(j.until - serverNow)}}), true}};
}

void drawJail(ImDrawList* dl, float frameSeconds) {
    // If the sentence is dropped while the sheet is open (a place without one, or sign-out), the
    // sheet closes instead of drawing an empty card.
    if (!state.jail) {
        closeSheet();
        return;
    }
    Sheet sh = sheetFrame(dl, frameSeconds, false, true, 520, true);
    officerCard(dl, sh, "pike");
    sheetHeader(dl, sh, text("police.jailTitle"), "");
    paperCard(dl, sh, jailLines(net::serverNow()));
    greyLine(dl, sh, text("police.jailOnline"), 13, ui::Regular);
    sh.y += ui::u(12);
    okButton(dl, sh);
    endSheet(dl, sh);
}

bool jailChip(ImDrawList* dl, float x, float y) {
    const double now = net::serverNow();
    // The chip shows only inside the place named "jail", and only while the sentence still has
    // time left on the server clock.
    if (!state.jail || !state.map || state.map->name != "jail" || now >= state.jail->until)
        return false;
    const float s = ui::u(1);
    const std::string label =
        fill(text("police.jailLeft"), {{"time", timeLeftText(state.jail->until - now)}});
    // The width is the label plus 14 units on each side; the chip is centred on x, and y is its
    // top.
    const float w = ui::textWidth(ui::Medium, 13 * s, label) + 28 * s;
    const ui::Rect r = ui::rect(x - w / 2, y, w, 30 * s);
    ui::shadow(dl, r, 15 * s, 5);
    ui::fill(dl, r, kBrown, 15 * s);
    ui::label(dl, ui::Medium, 13 * s, {x, y + 15 * s}, ui::white, label);
    // The chip is drawn every frame; the caller acts on the returned tap.
    return ui::tapped(r);
}

// ---------------------------------------------------------------------------------------------
// Sheet pieces
// ---------------------------------------------------------------------------------------------

PaperLayout paperLayout(const Sheet& s, const std::vector<PaperLine>& lines) {
    const float u = ui::u(1);
    // Lines are inset 14 units on both sides, so their wrap width is the content width less 28.
    const float w = (s.right - s.left) - 28 * u;
    const float pad = 10 * u;
    PaperLayout out;
    float y = s.y + pad;
    for (const PaperLine& l : lines) {
        const float h = ui::wrappedHeight(l.bold ? ui::Medium : ui::Regular, 15 * u, w, l.text);
        out.lines.push_back({s.left + 14 * u, y, s.left + 14 * u + w, y + h});
        y += h + 6 * u;
    }
    // The card holds what is drawn: the top padding, every line's advance and the same
    // padding below, so a third line never reaches the border or the rounded corner.
    out.card = {s.left, s.y, s.right, y + pad};
    return out;
}

void paperCard(ImDrawList* dl, Sheet& s, const std::vector<PaperLine>& lines) {
    const float u = ui::u(1);
    const PaperLayout layout = paperLayout(s, lines);
    ui::fill(dl, layout.card, 0xffeaf3f6, 14 * u);
    ui::outline(dl, layout.card, kBrown, 2 * u, 14 * u);
    for (size_t i = 0; i < lines.size(); ++i) {
        const PaperLine& l = lines[i];
        const ui::Rect& r = layout.lines[i];
        ui::wrapped(dl, l.bold ? ui::Medium : ui::Regular, 15 * u, {r.x0, r.y0}, r.x1 - r.x0,
                    l.bold ? kBrown : ui::ink, l.text);
    }
    // The cursor moves 12 units past the card's bottom, so the grey line that follows starts below
    // the border.
    s.y = layout.card.y1 + 12 * u;
}

void officerCard(ImDrawList* dl, Sheet& s, const std::string& npcId) {
    const auto npc = data::npcs.find(npcId);
    // An unknown npc id draws nothing and leaves the cursor where it was.
    if (npc == data::npcs.end()) return;
    const float u = ui::u(1);
    const ui::Rect box = ui::rect(s.left, s.y, 64 * u, 64 * u);
    ui::fill(dl, box, 0xffecf4e7, 14 * u);
    // Pixelated drawing is switched on just for the head sprite and switched back off right after
    // it.
    ui::pixelated(dl, true);
    ui::sprite(dl, headTexture(npc->second.look), 0, 0, 72, 72, box, ui::white);
    ui::pixelated(dl, false);
    ui::text(dl, ui::Medium, 17 * u, {box.x1 + 12 * u, s.y + 10 * u}, ui::ink, npc->second.name);
    ui::text(dl, ui::Medium, 13 * u, {box.x1 + 12 * u, s.y + 34 * u}, 0xff3e6e0f,
             npc->second.title);
    // The block takes 76 units: the 64-unit head box plus 12 below it.
    s.y += 76 * u;
}

// ---------------------------------------------------------------------------------------------
// The darkening and the wake-up
// ---------------------------------------------------------------------------------------------

float fadeAlpha(const Fade& f, double now) {
    // While darkening, the darkness rises linearly from since and is full after 900 ms. After a
    // wake-up it stays full for 2200 ms and then falls to 0 by 3100 ms; at wakeAt + 2650 it is 1 -
    // 450/900 = 0.5.
    double a = 0;
    if (f.on) a = std::min(1.0, (now - f.since) / 900.0);
    else if (f.wakeAt > 0 && now < f.wakeAt + 3100)
        a = now < f.wakeAt + 2200 ? 1.0 : 1.0 - (now - f.wakeAt - 2200) / 900.0;
    return static_cast<float>(std::clamp(a, 0.0, 1.0));
}

float wakeTextAlpha(const Fade& f, double now) {
    // The wake line shows only during the fully dark first 2200 ms of a wake-up and fades in over
    // its first 600 ms; at wakeAt + 300 its alpha is 0.5.
    if (f.on || f.wakeAt <= 0 || now >= f.wakeAt + 2200) return 0;
    return static_cast<float>(std::clamp((now - f.wakeAt) / 600.0, 0.0, 1.0));
}

void policeFrame() {
    Fade& f = state.fade;
    auto& jailAt = events::model().jailAt;
    // The trigger uses the server clock, 300 ms before the jail deadline, but since is stamped
    // with the local state.now, which fadeAlpha and the timeout below compare against.
    if (jailAt && net::serverNow() >= *jailAt - 300 && !f.on) {
        f.on = true;
        f.since = state.now;
    }
    // The jail place never came: the darkness clears as the end of a wake-up (without its line,
    // as nobody woke in jail) instead of holding the town black with every tap blocked.
    if (f.on && state.now - f.since >= 300 + kJailMapWait) {
        f.on = false;
        // Setting wakeAt 2200 ms back puts fadeAlpha straight into its lifting phase and makes
        // wakeTextAlpha 0. Dropping jailAt stops the darkening from starting again.
        f.wakeAt = state.now - 2200;
        jailAt.reset();
    }
    // The due time is cleared either way, so if another panel is open then, the jail sheet does
    // not open by itself later.
    if (f.jailPanelAt > 0 && f.jailPanelAt <= state.now) {
        f.jailPanelAt = 0;
        if (state.jail && state.panel == panelNone) openPanel(panelJail, nullptr);
    }
}

void policeBlock() {
    // Taps are blocked whenever any darkness is drawn, including the lifting end of a wake-up.
    if (fadeAlpha(state.fade, state.now) <= 0) return;
    ui::blockNow(ui::Rect{0, 0, state.screenW, state.screenH});
}

void policeWake(ImDrawList* dl) {
    const Fade& f = state.fade;
    const float a = fadeAlpha(f, state.now);
    if (a <= 0) return;
    const ui::Rect screen{0, 0, state.screenW, state.screenH};
    // The alpha goes into the top byte of the packed colour, over a fixed colour in the low three
    // bytes.
    const auto alpha = static_cast<uint32_t>(static_cast<int>(a * 255));
    ui::fill(dl, screen, (alpha << 24) | 0x0a0605u, 0);
    if (const float ta = wakeTextAlpha(f, state.now); ta > 0) {
        const auto ca = static_cast<uint32_t>(static_cast<int>(ta * 255));
        ui::label(dl, ui::Medium, ui::u(20), {state.screenW / 2, state.screenH / 2},
                  (ca << 24) | 0x00eaf1f4u, text("police.wake"));
    }
    ui::blockNow(screen);
    ui::wake();
}

void policeEnter(const json::Value& m) {
    const json::Value& jail = m.get("jail");
    // A sentence counts only while "until" is still ahead on the server clock; an expired one
    // takes the else branch and is cleared.
    if (jail.kind == json::KindObject && net::serverNow() < jail.get("until").num(0)) {
        // A missing rule reads 0 and a missing name reads as empty text.
        state.jail = Jail{jail.get("until").num(0), jail.get("why").get("rule").asInt(0),
                          jail.get("why").get("name").str()};
        // The jail place has arrived, so the deadline is spent. A running darkening becomes a
        // wake-up that starts now.
        events::model().jailAt.reset();
        if (state.fade.on) {
            state.fade.on = false;
            state.fade.wakeAt = state.now;
        }
        // After a darkening, 2400 ms puts the sheet after the wake line ends at 2200 ms, while the
        // darkness is lifting.
        state.fade.jailPanelAt = state.now + 2400;
    } else {
        // No sentence here: a jail deadline already due is stale and would darken this place.
        auto& jailAt = events::model().jailAt;
        // Only a deadline at most 300 ms away, or already past, is dropped; a later one is kept so
        // its darkening can still start.
        if (jailAt && net::serverNow() >= *jailAt - 300) jailAt.reset();
        state.jail.reset();
        // Zeroing the three fade times ends any darkening or wake-up at once. A pending
        // jailPanelAt stays set but opens nothing, because policeFrame needs state.jail.
        state.fade.on = false;
        state.fade.since = 0;
        state.fade.wakeAt = 0;
    }
}

void forgetPolice() {
    events::model().jailAt.reset();
    // A default Fade clears every time, including jailPanelAt.
    state.fade = Fade{};
    state.jail.reset();
}

bool policeHoldsCitizen() {
    const Fade& f = state.fade;
    // This is true while any deadline, fade time, pending sheet or sentence remains, even one
    // whose effect is over, such as a finished wake-up's wakeAt.
    return events::model().jailAt.has_value() || f.on || f.since != 0 || f.wakeAt != 0 ||
           f.jailPanelAt != 0 || state.jail.has_value();
}

}  // namespace game
