// The HUD.
//
//   [SECTION] Registration   the five lists, the citizen's own actions, the hooks' order
//   [SECTION] Buttons        the top-right row, badges, the hold logic, the chat field
//   [SECTION] Drawing        money card, wallet changes, clock chip, chips, panels, rows, bar
#include "game/hud/hud.h"

#include <algorithm>
#include <cmath>

#include "data/json_write.h"
#include "game/chatlog/chatlog.h"
#include "game/core/helpers.h"
#include "game/core/toasts.h"
#include "game/core/feature.h"
#include "game/state.h"
#include "game/town/walk.h"
#include "imgui.h"
#include "interface/fonts.h"
#include "interface/input.h"
#include "interface/look_textures.h"
#include "interface/sheet_widgets.h"
#include "interface/widgets.h"
#include "network/net.h"
#include "world/loader.h"
#include "world/person.h"
#include "world/sky.h"

namespace game {

namespace {

// Builds and draws the heads-up display every frame. drawHud first calls hudRegister, which
// empties the five registration lists and refills them from the fixed actions and the
// composition's hooks, so a registration lasts for one frame only. It then draws, in order, the
// money card, the wallet-change labels anchored on the card's figures, the clock chip, the chip
// column with the top panels, the top-right button row, the chat bar, the action rows and the
// bottom panels stacked upward. Callbacks run while drawing may register again. For that reason
// the action and panel loops walk copies, and the chip loop walks by index. The held action is
// tracked across frames by its label.
constexpr ui::Colour kDarkText = 0xff42393a;
constexpr ui::Colour kLoss = 0xff1f26a3;
constexpr ui::Colour kBadge = 0xff7b45e0;
// The wiggle lasts 1400 ms and completes two full sine cycles with an amplitude of 3 units.
constexpr float kWiggleMs = 1400;

struct Lists {
    std::vector<HudAction> actions;
    std::vector<HudChip> chips;
    std::vector<HudButton> buttons;
    std::vector<HudPanel> top, bottom;
};
Lists lists;
// The label of the action whose hold callback last received true; it is empty when nothing is
// held.
std::string held;
ui::Field chat{"", false, 3, 120};
// The screen points above the four wallet figures: index 0 is coins and 1 is tb on the first row,
// and 2 and 3 are the same on the bank row. drawMoneyCard writes them and drawWalletChanges reads
// them; the bank entries are only written when that row is shown.
float coinAnchor[4][2] = {};

// Returns 0 when since is unset, lies in the future or is 1400 ms old or more. At an age of 175 ms
// the phase is π/2, which gives the full offset of 3; at 350 ms it is back to 0.
float wiggle(double since) {
    const double age = state.now - since;
    if (since <= 0 || age < 0 || age >= kWiggleMs) return 0;
    ui::wake();
    return static_cast<float>(3 * std::sin(age / kWiggleMs * 6.283 * 2));
}

// The named icon of the HUD sprite sheet into a square; nothing when the sheet lacks it.
void hudIcon(ImDrawList* dl, const std::string& name, const ui::Rect& square) {
    if (!state.hudSheet) return;
    const json::Value& at = state.hudSheet->doc.get("icons").get(name);
    // The icon entry must hold at least four numbers, the sheet x, y, width and height.
    if (at.size() < 4) return;
    ui::sprite(dl, state.hudSheet->image, static_cast<float>(at.at(0).num()),
               static_cast<float>(at.at(1).num()), static_cast<float>(at.at(2).num()),
               static_cast<float>(at.at(3).num()), square, ui::white);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] Registration
// ---------------------------------------------------------------------------------------------

void hudAction(const std::string& label, std::function<void()> action, int kind,
               std::function<void(bool)> hold) {
    // The kind is handed to ui::button as its style; hold, when set, makes holdActions drive this
    // action.
    lists.actions.push_back({label, std::move(action), kind, std::move(hold)});
}
void hudChip(const std::string& label, std::function<void()> action, uint32_t fill,
             uint32_t textColour) {
    lists.chips.push_back({label, std::move(action), fill, textColour});
}
void hudButton(const std::string& label, std::function<void()> action, int badge) {
    lists.buttons.push_back({label, std::move(action), badge});
}
void hudTopPanel(float heightUnits, HudDraw draw) { lists.top.push_back({heightUnits, std::move(draw)}); }
void hudBottomPanel(float heightUnits, HudDraw draw) {
    lists.bottom.push_back({heightUnits, std::move(draw)});
}

const std::vector<HudAction>& hudActions() { return lists.actions; }
const std::vector<HudChip>& hudChips() { return lists.chips; }
const std::vector<HudButton>& hudButtons() { return lists.buttons; }
const std::vector<HudPanel>& hudTopPanels() { return lists.top; }
const std::vector<HudPanel>& hudBottomPanels() { return lists.bottom; }

// Toggles between sitting and standing when the map has info for the player's current cell;
// otherwise a hint toast is shown for 3200 ms.
void sitStep() {
    world::Person* mine = me();
    if (mine && state.map && state.map->cellInfo(mine->cellAt(net::serverNow()))) {
        townAct(mine->sit ? "stand" : "sit");
        return;
    }
    toast("Tap a bench or a chair to walk over and sit on it.", 0, 3200);
}

void hudRegister() {
    // Every list is rebuilt from empty each frame, so code that stops registering disappears from
    // the HUD on the next frame.
    lists.actions.clear();
    lists.chips.clear();
    lists.buttons.clear();
    lists.top.clear();
    lists.bottom.clear();
    const double t = net::serverNow();
    const Composition& features = composition();
    // Actions appear only once "post" is reached, in the order Wave, Sit, the feature actions and
    // then Snow angel; the feature pieces at the end register either way.
    if (reached("post")) {
        hudAction("Wave", [] { townAct("wave"); }, 4);
        hudAction(features.sitLabel ? features.sitLabel() : "Sit", [] { sitStep(); }, 4);
        for (auto register_ : features.hudActions) register_(t);
        const world::Person* mine = me();
        // Snow counts on the map named "riverpark-winter", or on a map whose sky has ground and
        // snow of at least 0.3.
        const bool snowy = state.map && (state.map->name == "riverpark-winter" ||
                                         (state.sky.hasGround && state.sky.snow >= 0.3f));
        if (state.map && state.map->kind == "town" && mine && !mine->sit && snowy)
            hudAction("Snow angel", [] { townAct("angel"); }, 4);
    }
    for (auto register_ : features.hudPieces) register_(t);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Buttons
// ---------------------------------------------------------------------------------------------

std::vector<HudButton> hudButtonRow() {
    // The order is Menu, −, +, then the lead pieces that are shown, the registered buttons and the
    // remaining pieces. drawButtonRow lays them out from the right, so Menu sits at the far right.
    std::vector<HudButton> row;
    row.push_back({"Menu", [] {
                       state.menuOpen = !state.menuOpen;
                       state.weatherOpen = false;
                   }, 0});
    row.push_back({"\u2212", [] { state.renderer.zoomBy(-1); }, 0});
    row.push_back({"+", [] { state.renderer.zoomBy(1); }, 0});
    const auto add = [&row](std::span<const HudButtonPiece> pieces) {
        for (const HudButtonPiece& b : pieces)
            if (b.shown()) row.push_back({b.label, b.open, b.badge ? b.badge() : 0});
    };
    add(composition().leadButtons);
    for (const HudButton& b : lists.buttons) row.push_back(b);
    add(composition().buttons);
    return row;
}

// Counts of 100 or more show as "99+", so 99 shows as "99".
std::string badgeText(int n) { return n >= 100 ? "99+" : std::to_string(n); }

// inside[i] is true when the pointer is down over action i. Touching a hold action makes it held
// and calls hold(true) once. Releasing calls hold(false) on the held action and clears the label.
// If the held label is not among this frame's hold actions, release only clears the label.
void holdActions(const std::vector<bool>& inside, bool down) {
    bool any = false;
    // The hold callbacks may register again; a copy keeps this frame's list intact.
    const std::vector<HudAction> actions = lists.actions;
    for (size_t i = 0; i < actions.size() && i < inside.size(); ++i) {
        const HudAction& a = actions[i];
        if (!a.hold) continue;
        if (inside[i]) {
            any = true;
            if (held == a.label) continue;
            held = a.label;
            a.hold(true);
        } else if (held == a.label) {
            if (down) {
                any = true;  // slid off while pressed: the hold lasts until release
                continue;
            }
            held.clear();
            a.hold(false);
        }
    }
    if (!any && !down) held.clear();
}

const std::string& heldAction() { return held; }

ui::Field& chatField() { return chat; }

// Empty text sends nothing and returns false; otherwise the send result goes to chatWatch and the
// field is emptied.
bool sendChat() {
    if (chat.text.empty()) return false;
    std::string m;
    json::addString(m, "t", "chat");
    json::addString(m, "text", chat.text);
    chatWatch(townSend(json::wrapObject(m)));
    chat.text.clear();
    return true;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Drawing
// ---------------------------------------------------------------------------------------------

namespace {

// Draws a 16-unit icon: the first row gets three stacked rounded boxes; the bank row gets a
// triangle, a bar, three columns and a base.
void drawRowIcon(ImDrawList* dl, bool bank, float x, float y, float s) {
    auto box = [&](float ox, float oy, float w, float h, ui::Colour c, float r) {
        ui::fill(dl, ui::rect(x + ox * s, y + oy * s, w * s, h * s), c, r * s);
    };
    if (!bank) {
        box(1.5f, 4, 13, 9.5f, 0xff325a8a, 2);
        box(1.5f, 4, 13, 2.6f, 0xff26446e, 1.2f);
        box(9.6f, 7.4f, 4.9f, 3.4f, 0xff6a9ac9, 1.2f);
        return;
    }
    dl->AddTriangleFilled({x + 8 * s, y + 1.2f * s}, {x + 15 * s, y + 5.2f * s},
                          {x + 1 * s, y + 5.2f * s}, 0xff3aa2c9);
    box(1.8f, 5.8f, 12.4f, 1.4f, 0xff3aa2c9, 0);
    for (float cx : {2.9f, 7.05f, 11.2f}) box(cx, 7.6f, 1.9f, 4.8f, 0xff3a4a1f, 0);
    box(1.2f, 12.8f, 13.6f, 2, 0xff3aa2c9, 0.5f);
}

// The money card; returns its rectangle.
ui::Rect drawMoneyCard(ImDrawList* dl, float m, float top, float W) {
    const float s = ui::u(1);
    // The bank row shows once "bank" is reached, or whenever either bank balance is non-zero, even
    // before that.
    const bool bankRow = reached("bank") || state.bankCoins != 0 || state.bankTb != 0;
    const std::string rows[2][2] = {
        {thousands(state.coins), thousands(state.tb)},
        {thousands(state.bankCoins), thousands(state.bankTb)}};
    const int shown = bankRow ? 2 : 1;
    float coinW = 0, tbW = 0;
    for (int i = 0; i < shown; ++i) {
        coinW = std::max(coinW, ui::textWidth(ui::Medium, 13 * s, rows[i][0]));
        tbW = std::max(tbW, ui::textWidth(ui::Medium, 13 * s, rows[i][1]));
    }
    const std::string_view name = ui::shown(state.name);
    const float nameW = std::min(0.3f * W, ui::textWidth(ui::Medium, 15 * s, name));
    // Width is the avatar column plus the larger of the figures row and the name, with the name
    // capped at 30% of the screen. With s = 1, coinW 40, tbW 30 and a name width of 100, this
    // gives 56 + 142 + 16 = 214.
    const float w = 56 * s + std::max(72 * s + coinW + tbW, nameW) + 16 * s;
    const ui::Rect card = ui::rect(m, top, w, (bankRow ? 70 : 52) * s);
    ui::shadow(dl, card, 26 * s, 6);
    ui::fill(dl, card, ui::fade(ui::panel, 0.95f), 26 * s);
    ui::block(card);

    const ui::Rect square = ui::rect(card.x0 + 4 * s, (card.y0 + card.y1) / 2 - 22 * s, 44 * s, 44 * s);
    dl->AddCircleFilled({(square.x0 + square.x1) / 2, (square.y0 + square.y1) / 2}, 22 * s,
                        ui::rgb(0xe7f4ec, 255), 32);
    const world::Person* mine = me();
    const plat::Tex head = headTexture(mine ? mine->look : state.look);
    ui::pixelated(dl, true);
    ui::sprite(dl, head, 0, 0, 72, 72, square, ui::white);
    ui::pixelated(dl, false);
    ui::text(dl, ui::Medium, 15 * s, {card.x0 + 56 * s, card.y0 + 7 * s}, ui::ink,
             ui::fit(ui::Medium, 15 * s, 0.3f * W, name));

    for (int i = 0; i < shown; ++i) {
        const float x = card.x0 + 56 * s, y = card.y0 + (i == 0 ? 28 : 47) * s;
        drawRowIcon(dl, i == 1, x, y, s);
        dl->AddCircleFilled({x + 27 * s, y + 8 * s}, 7 * s, ui::gold, 16);
        ui::text(dl, ui::Medium, 13 * s, {x + 38 * s, y}, kDarkText, rows[i][0]);
        // The T box is placed after the widest coin figure of both rows, so the tb figures line up
        // in one column.
        const ui::Rect t = ui::rect(x + 52 * s + coinW, y + s, 14 * s, 14 * s);
        ui::fill(dl, t, ui::green, 3 * s);
        ui::label(dl, ui::Medium, 10 * s, {(t.x0 + t.x1) / 2, (t.y0 + t.y1) / 2}, ui::white, "T");
        ui::text(dl, ui::Medium, 13 * s, {x + 70 * s + coinW, y}, kDarkText, rows[i][1]);
        const float cw = ui::textWidth(ui::Medium, 13 * s, rows[i][0]);
        const float tw = ui::textWidth(ui::Medium, 13 * s, rows[i][1]);
        // Each anchor is the top centre of its own figure, where a change label starts to rise.
        coinAnchor[2 * i][0] = x + 38 * s + cw / 2;
        coinAnchor[2 * i][1] = y;
        coinAnchor[2 * i + 1][0] = x + 70 * s + coinW + tw / 2;
        coinAnchor[2 * i + 1][1] = y;
    }
    return card;
}

void drawWalletChanges(ImDrawList* dl) {
    const float s = ui::u(1);
    auto& changes = walletChanges();
    // A change lives 1600 ms and is removed before drawing once it is that old.
    std::erase_if(changes, [](const WalletChange& c) { return (state.now - c.at) / 1600 >= 1; });
    for (const WalletChange& c : changes) {
        const float f = static_cast<float>((state.now - c.at) / 1600);
        const int which = std::clamp(c.which, 0, 3);
        // Full alpha for the first 70% of the life, then a linear fade: at f = 0.85, a = 0.5.
        const float a = f < 0.7f ? 1.0f : 1 - (f - 0.7f) / 0.3f;
        ui::label(dl, ui::Medium, 14 * s,
                  {coinAnchor[which][0], coinAnchor[which][1] - 4 * s - 26 * s * f},
                  ui::fade(c.up ? ui::green : kLoss, a), c.text);
        ui::wake();
    }
}

ui::Rect drawClockChip(ImDrawList* dl, bool narrow, const ui::Rect& card, float m, float top,
                       float W) {
    const float s = ui::u(1);
    const sky::Sky& sk = state.sky;
    // A fixed sky time, when set, replaces server time for the clock, the disc colour and the
    // icon.
    const double t = sk.fixed != 0 ? sk.fixed : net::serverNow();
    const std::string time = sky::clockText(sk, t);
    const std::string temp = sk.hasWeather ? std::to_string(sk.tempF) + "\u00b0F" : "";
    const float timeW = ui::textWidth(ui::Medium, 14 * s, time);
    const float tempW = temp.empty() ? 0 : ui::textWidth(ui::Medium, 14 * s, temp) + 16 * s;
    const float w = timeW + 44 * s + tempW, h = 36 * s;
    // In a narrow layout the chip sits under the money card at the margin; otherwise it is centred
    // at the top.
    const ui::Rect chip = narrow ? ui::rect(m, card.y1 + 8 * s, w, h)
                                 : ui::rect((W - w) / 2, top + 8 * s, w, h);
    ui::shadow(dl, chip, 18 * s, 5);
    ui::fill(dl, chip, ui::fade(ui::panel, 0.95f), 18 * s);
    const float mid = (chip.y0 + chip.y1) / 2;
    const sky::Daylight d = sky::daylight(sk, t);
    // Below 0.35 daylight the disc uses the night colour; otherwise a glow above 0.5 picks the
    // warm colour, and the day colour is used when neither applies.
    const uint32_t disc = d.daylight < 0.35f ? 0x24345a : d.glow > 0.5f ? 0xf4b183 : 0xa9d6f0;
    dl->AddCircleFilled({chip.x0 + 19 * s, mid}, 14 * s, ui::rgb(disc, 255), 28);
    hudIcon(dl, sky::icon(sk, t), ui::rect(chip.x0 + 5 * s, mid - 14 * s, 28 * s, 28 * s));
    ui::text(dl, ui::Medium, 14 * s, {chip.x0 + 38 * s, mid - 8.5f * s}, ui::ink, time);
    if (!temp.empty())
        ui::text(dl, ui::Medium, 14 * s,
                 {chip.x1 - 10 * s - ui::textWidth(ui::Medium, 14 * s, temp), mid - 8.5f * s},
                 kDarkText, temp);
    // A tap toggles the weather view and always closes the menu.
    if (ui::tapped(chip)) {
        state.weatherOpen = !state.weatherOpen;
        state.menuOpen = false;
    }
    ui::block(chip);
    return chip;
}

// Name precedence: a non-empty composition title, then the game text "maps." + id, then the map
// document's name, then the raw id.
std::string placeText() {
    const std::string& id = state.map->name;
    if (const auto title = composition().placeTitle)
        if (std::string named = title(id); !named.empty()) return named;
    const std::string t = text(("maps." + id).c_str());
    return t.empty() ? state.map->docName.empty() ? id : state.map->docName : t;
}

// One centred (wide) or left-aligned (narrow) chip of the column at y; returns its rectangle.
ui::Rect chipAt(ImDrawList* dl, float anchorX, bool narrow, float y, float w, float W) {
    const float s = ui::u(1);
    // Chip width is capped at the screen minus 20 units; a narrow chip starts at anchorX, and a
    // wide chip is centred on it.
    w = std::min(W - 20 * s, w);
    return narrow ? ui::rect(anchorX, y, w, 26 * s) : ui::rect(anchorX - w / 2, y, w, 26 * s);
}

float drawChipColumn(ImDrawList* dl, bool narrow, const ui::Rect& clock, float W) {
    const float s = ui::u(1);
    const float anchorX = narrow ? clock.x0 : W / 2;
    // The place chip appears only in the wide layout, and each chip row takes 32 units.
    float y = clock.y1 + 6 * s;
    if (!narrow && state.map) {
        const std::string t = placeText();
        const ui::Rect r = chipAt(dl, anchorX, false, y, ui::textWidth(ui::Medium, 13 * s, t) + 24 * s, W);
        ui::fill(dl, r, ui::rgb(0x16151c, 184), 13 * s);
        ui::label(dl, ui::Medium, 13 * s, {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2}, ui::white, t);
        y += 32 * s;
    }
    const float jailX = narrow ? (clock.x0 + clock.x1) / 2 : W / 2;
    const auto jailChip = composition().jailChip;
    // A true result from the jail chip opens the jail panel; its 34-unit slot is kept either then
    // or while state.jail is set.
    if (jailChip && jailChip(dl, jailX, y)) {
        openPanel(panelJail, nullptr);
        y += 34 * s;
    } else if (state.jail) {
        y += 34 * s;
    }
    // Chip actions may register chips again, which can move the list: this frame's chips are
    // walked by index (a copy would copy every label every frame), and an action runs last.
    const size_t chipCount = lists.chips.size();
    for (size_t i = 0; i < chipCount && i < lists.chips.size(); ++i) {
        const HudChip& c = lists.chips[i];
        const ui::Rect r =
            chipAt(dl, anchorX, narrow, y, ui::textWidth(ui::Medium, 13 * s, c.label) + 24 * s, W);
        ui::fill(dl, r, c.fill, 13 * s);
        ui::label(dl, ui::Medium, 13 * s, {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2}, c.textColour,
                  ui::fit(ui::Medium, 13 * s, r.w() - 16 * s, c.label));
        // The callback is copied because the chip reference can dangle once the action registers
        // chips again.
        const std::function<void()> action = c.action && ui::tapped(r) ? c.action : nullptr;
        ui::block(r);
        y += 32 * s;
        if (action) action();
    }
    const std::vector<HudPanel> top = lists.top;
    // Top panels are centred, at most 640 units wide, and stacked downward with a 6-unit gap; the
    // y below the last one is returned.
    for (const HudPanel& p : top) {
        const float w = std::min(W - 20 * s, 640 * s);
        const ui::Rect r = ui::rect((W - w) / 2, y, w, p.height * s);
        if (p.draw) p.draw(dl, r);
        y = r.y1 + 6 * s;
    }
    return y;
}

// A pill at least 20 units wide, overhanging the button's top-right corner by 4 units, with a
// 2-unit white ring.
void drawBadge(ImDrawList* dl, const ui::Rect& b, int badge) {
    const float s = ui::u(1);
    const std::string t = badgeText(badge);
    const float w = std::max(ui::textWidth(ui::Medium, 12 * s, t) + 10 * s, 20 * s);
    const ui::Rect r{b.x1 + 4 * s - w, b.y0 - 4 * s, b.x1 + 4 * s, b.y0 - 4 * s + 20 * s};
    ui::fill(dl, {r.x0 - 2 * s, r.y0 - 2 * s, r.x1 + 2 * s, r.y1 + 2 * s}, ui::white, 12 * s);
    ui::fill(dl, r, kBadge, 10 * s);
    ui::label(dl, ui::Medium, 12 * s, {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2}, ui::white, t);
}

void drawButtonRow(ImDrawList* dl, float leftLimit, float m, float top, float W) {
    const float s = ui::u(1);
    // Buttons are placed right to left. A row wraps 52 units down when the next button would cross
    // leftLimit, but each row takes at least one button, so a very wide button can still cross the
    // limit.
    float x = W - m, y = top;
    bool rowHasOne = false;
    for (const HudButton& b : hudButtonRow()) {
        const bool plus = b.label == "+", minus = b.label == "\u2212", mail = b.label == "Mail";
        // Mail is 52 units wide and the zoom buttons are 44; all other widths come from the label.
        const float w = mail ? 52 * s : (plus || minus) ? 44 * s : ui::buttonWidth(b.label, 15);
        if (x - w < leftLimit && rowHasOne) {
            x = W - m;
            y += 52 * s;
        }
        float shift = 0;
        // A button whose label matches a piece with noticedAt shifts sideways while that piece's
        // wiggle runs; the last matching piece wins.
        for (const auto& pieces : {composition().leadButtons, composition().buttons})
            for (const HudButtonPiece& p : pieces)
                if (p.noticedAt && b.label == p.label) shift = wiggle(p.noticedAt()) * s;
        const ui::Rect r{x - w + shift, y, x + shift, y + 44 * s};
        ui::shadow(dl, r, 22 * s, 5);
        const bool iconOnly = plus || minus || mail;
        const bool tapped = ui::button(dl, r, iconOnly ? "" : b.label, 4, true);
        const ImVec2 centre{(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
        if (plus || minus) ui::icon(dl, plus ? 2 : 3, centre, 14 * s, ui::ink);
        if (mail) {
            const float dx = wiggle(state.lastNewMail) * s;
            hudIcon(dl, state.unread > 0 ? "mail-new" : "mail",
                    ui::rect(centre.x - 14 * s + dx, centre.y - 14 * s, 28 * s, 28 * s));
        }
        if (b.badge != 0) drawBadge(dl, r, b.badge);
        if (tapped && b.action) b.action();
        ui::block(r);
        x -= w + 8 * s;
        rowHasOne = true;
    }
}

// The action rows above the chat bar (or the bottom margin); returns the top of the highest.
float drawActions(ImDrawList* dl, float bottomY, float m, float W) {
    const float s = ui::u(1);
    // Actions are laid out from the last to the first, starting at the bottom right. The last
    // registered action sits at the right end of the lowest row, and the rows wrap upward in steps
    // of 50 units.
    float x = W - m, y = bottomY;
    bool rowHasOne = false;
    std::vector<ui::Rect> rects(lists.actions.size());
    for (size_t n = lists.actions.size(); n-- > 0;) {
        const float w = ui::buttonWidth(lists.actions[n].label, 15);
        if (x - w < m && rowHasOne) {
            x = W - m;
            y -= 50 * s;
        }
        rects[n] = ui::rect(x - w, y, w, 42 * s);
        x -= w + 8 * s;
        rowHasOne = true;
    }
    std::vector<bool> inside(lists.actions.size());
    for (size_t n = 0; n < rects.size(); ++n)
        inside[n] = ui::input.down && !ui::blocked() && rects[n].contains(ui::input.pointer[0], ui::input.pointer[1]);
    holdActions(inside, ui::input.down);
    // The actions may register again when run; a copy keeps this frame's list intact.
    const std::vector<HudAction> actions = lists.actions;
    for (size_t n = 0; n < actions.size(); ++n) {
        ui::shadow(dl, rects[n], 21 * s, 5);
        if (ui::button(dl, rects[n], actions[n].label, actions[n].kind, true) && actions[n].action)
            actions[n].action();
        ui::block(rects[n]);
    }
    return y;
}

}  // namespace

void drawHud(ImDrawList* dl) {
    const float s = ui::u(1);
    const float W = state.screenW, H = state.screenH;
    // The layout counts as narrow below 560 units of screen width.
    const bool narrow = W < 560 * s;
    const float m = 10 * s, top = 10 * s;
    const bool pastPost = reached("post");
    // The lists are filled before any drawing, so this frame's registrations are the ones that get
    // drawn.
    hudRegister();

    const ui::Rect card = drawMoneyCard(dl, m, top, W);
    drawWalletChanges(dl);
    const ui::Rect clock = drawClockChip(dl, narrow, card, m, top, W);
    drawChipColumn(dl, narrow, clock, W);
    // The button row may use the space to the right of the card in a narrow layout, or to the
    // right of the clock otherwise, with a 10-unit gap.
    drawButtonRow(dl, (narrow ? card.x1 : clock.x1) + 10 * s, m, top, W);

    float base = H - m, barTop = H - m;
    if (pastPost) {
        const float bw = std::min(W - 20 * s, 640 * s);
        // The chat bar is 54 units tall, at most 640 wide, and sits at the bottom margin;
        // chatPanel returns the lowest point above which the bottom panels may start.
        const ui::Rect bar = ui::rect((W - bw) / 2, H - m - 54 * s, bw, 54 * s);
        base = chatPanel(dl, bar);
        barTop = bar.y0;
        ui::shadow(dl, bar, 27 * s, 6);
        ui::fill(dl, bar, ui::fade(ui::panel, 0.96f), 27 * s);
        const bool entered = ui::field(dl, {bar.x0 + 8 * s, bar.y0 + 5 * s, bar.x1 - 82 * s, bar.y0 + 49 * s},
                                       chat, "Say something\u2026");
        const bool said = ui::button(dl, ui::rect(bar.x1 - 75 * s, bar.y0 + 5 * s, 70 * s, 44 * s), "Say", 0);
        if (entered || said) sendChat();
        ui::block(bar);
    }
    // The action rows begin 10 units above the bar. For example, with H = 800, m = 10 and s = 1,
    // the bar top is 736 and the lowest row starts at 684.
    const float rowsY = pastPost ? barTop - 10 * s - 42 * s : H - m - 42 * s;
    const float highest = drawActions(dl, rowsY, m, W);
    // Without actions, the bottom panels start just above the bar or the margin; otherwise they
    // start 8 units above the highest action row.
    const float above = lists.actions.empty() ? (pastPost ? barTop - 10 * s : H - m) : highest - 8 * s;
    float y = std::min(base - 8 * s, above);
    const std::vector<HudPanel> bottom = lists.bottom;
    // Bottom panels are stacked upward with an 8-unit gap; the composition bars are drawn after
    // everything else.
    for (const HudPanel& p : bottom) {
        const float w = std::min(W - 20 * s, 640 * s);
        const ui::Rect r{(W - w) / 2, y - p.height * s, (W + w) / 2, y};
        if (p.draw) p.draw(dl, r);
        y = r.y0 - 8 * s;
    }
    for (auto bar : composition().bars) bar(dl);
}

}  // namespace game
