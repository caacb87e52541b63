// The ticket chip, Benny and the prize counter.
#include "game/arcade/prizes.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "data/catalogue.h"
#include "data/json_write.h"
#include "data/look.h"
#include "data/registry.h"
#include "game/arcade/cabinet.h"
#include "game/arcade/run.h"
#include "game/core/helpers.h"
#include "game/core/pending.h"
#include "game/core/toasts.h"
#include "game/homes/decor.h"
#include "game/homes/homes.h"
#include "game/homes/living.h"
#include "game/hud/hud.h"
#include "game/state.h"
#include "game/talk/talk.h"
#include "interface/fonts.h"
#include "interface/look_textures.h"
#include "interface/panels.h"
#include "interface/sheet_widgets.h"
#include "interface/widgets.h"
#include "interface/steady.h"
#include "world/map.h"

namespace game::arcade {

namespace {
// Set on the first talk with Benny; after that, the counter opens directly.
bool bennyGreeted = false;
}

PrizeGrid prizeGrid(float width, float s) {
    PrizeGrid g;
    // As many slots of 158 s with 8 s gaps as fit, and at least one. At width 720 and s 1, 728 /
    // 158 gives 4 columns, and each card is (720 - 24) / 4 = 174 wide.
    g.columns = std::max(1, int((width + 8 * s) / (158 * s)));
    g.cardWidth = (width - float(g.columns - 1) * 8 * s) / float(g.columns);
    return g;
}

bool ticketChipShown(const std::string& mapName, bool inHome, int32_t tickets) {
    return mapName == "arcade" || (inHome && tickets > 0);
}

// The price comes from "tickets" (0 when missing) and is compared with the player's tickets. A
// clothes prize with an unknown item gives an empty card. Only clothes can be taken, and they
// count as taken once owned.
PrizeCard prizeCard(const json::Value& prize) {
    PrizeCard c;
    c.price = prize.get("tickets").asInt(0);
    c.shortOf = state.tickets < c.price;
    const std::string& item = prize.get("item").str();
    if (prize.get("kind").str() == "clothes") {
        const data::Item* it = data::item(item);
        if (!it) {
            c.empty = true;
            return c;
        }
        c.name = it->name;
        c.taken = state.owned.count(it->id) > 0;
        return c;
    }
    c.name = item;
    // A furniture prize takes the piece's name, or its finish's name when the prize names a known
    // finish. Otherwise the bare item id stays as the name.
    if (const json::Value* piece = decor::findFurniture(item)) {
        c.name = piece->get("name").str();
        const std::string& finish = prize.get("finish").str();
        if (!finish.empty())
            if (const json::Value* f = decor::findFinish(*piece, finish)) c.name = f->get("name").str();
    }
    return c;
}

data::Look prizeLook(const data::Look& look, const data::Item& item) {
    data::Look worn = look;
    const int slot = data::slotIndex(item.slot);
    // Only the slot of the piece's kind is replaced, and the rest of the outfit stays as worn.
    if (slot >= 0 && slot < data::slotCount) worn.outfit[size_t(slot)] = item.id;
    return worn;
}

namespace {

// The player's own figure wearing the piece, standing on the bottom of the picture area.
void drawPrizeFigure(ImDrawList* dl, const data::Item& item, const ui::Rect& pic) {
    const plat::Tex tex = figureTexture(prizeLook(state.look, item));
    if (!tex || tex.w <= 0 || tex.h <= 0) return;
    // The scale fits the whole figure into the picture and keeps its proportions. The figure is
    // centred horizontally and stands on the bottom edge.
    const float k = std::min(pic.h() / float(tex.h), pic.w() / float(tex.w));
    const float w = float(tex.w) * k, h = float(tex.h) * k;
    const float cx = (pic.x0 + pic.x1) / 2;
    // Pixel-sharp sampling for the figure only, switched off again after it.
    ui::pixelated(dl, true);
    ui::sprite(dl, tex, 0, 0, float(tex.w), float(tex.h), {cx - w / 2, pic.y1 - h, cx + w / 2, pic.y1},
               0xFFFFFFFF);
    ui::pixelated(dl, false);
}

}  // namespace

// Keyed by prize id: a present key means that prize's Take waits for kPrizeAnswer.
Pendings prizeTaking;

void forgetPrizes() { prizeTaking.clear(); }
bool prizesHeld() { return !prizeTaking.empty(); }

void prizesPanel(ImDrawList* dl, Sheet& s) {
    const float u = ui::u(1);
    sheetHeader(dl, s, textString("prizes"),
                textString("prizeLead") + " You have " + std::to_string(state.tickets) + " " +
                    textString("tickets") + ".");
    const auto& prizes = data::doc("arcade").get("prizes").items();
    const PrizeGrid g = prizeGrid(s.right - s.left, u);
    const float screenH = ImGui::GetIO().DisplaySize.y;
    for (size_t i = 0; i < prizes.size(); ++i) {
        // Rows are 204u apart, a 196u card plus an 8u gap. Cards are placed by index across the
        // columns.
        const float x0 = s.left + float(i % size_t(g.columns)) * (g.cardWidth + 8 * u);
        const float y0 = s.y + float(i / size_t(g.columns)) * 204 * u;
        const ui::Rect r{x0, y0, x0 + g.cardWidth, y0 + 196 * u};
        // Cards wholly off the screen are skipped, but they still count toward the height added
        // below.
        if (r.y1 < 0 || r.y0 > screenH) continue;
        const json::Value& prize = prizes[i];
        const ui::IdScope item(prize.get("id").str());  // its Take acts on this prize
        const PrizeCard c = prizeCard(prize);
        ui::fill(dl, r, c.shortOf ? 0xFFD4E7EF : 0xFFFFFFFF, 12 * u);
        ui::outline(dl, r, 0xFFC6DCE6, 1.5f * u, 12 * u);
        // An empty card keeps only its frame.
        if (c.empty) continue;
        const float cx = (r.x0 + r.x1) / 2;
        const ui::Rect pic{cx - 36 * u, y0 + 8 * u, cx + 36 * u, y0 + 80 * u};
        if (prize.get("kind").str() != "clothes") {
            homes::drawIcon(dl, prize.get("item").str(), prize.get("finish").str(), pic);
        } else if (const data::Item* it = data::item(prize.get("item").str())) {
            drawPrizeFigure(dl, *it, pic);
        }
        ui::label(dl, 1, 13 * u, ImVec2(cx, y0 + 96 * u), 0xFF1C1516,
                  ui::fit(1, 13 * u, g.cardWidth - 10 * u, c.name));
        ui::label(dl, 1, 12 * u, ImVec2(cx, y0 + 116 * u), c.shortOf ? 0xFF1F26A3 : 0xFF3E6E0F,
                  std::to_string(c.price) + " " + textString("tickets"));
        const ui::Rect b{x0 + 10 * u, y0 + 144 * u, x0 + g.cardWidth - 10 * u, y0 + 186 * u};
        if (c.taken) {
            ui::label(dl, 1, 13 * u, ImVec2(cx, (b.y0 + b.y1) / 2), 0xFF626A6D, textString("taken"));
        } else if (const bool free = !held(prizeTaking, prize.get("id").str());
                   ui::button(dl, b, textString("take"), 0, !c.shortOf && free) && free) {
            std::string m;
            json::addString(m, "t", "prize");
            json::addString(m, "id", prize.get("id").str());
            // Paid in tickets: the wallet is no answer.
            hold(prizeTaking[prize.get("id").str()], [&] { return sendObject(m); },
                 answeredBy(kPrizeAnswer));
        }
    }
    // Rows rounded up: 9 prizes in 4 columns take 3 rows. The sheet continues below them.
    const size_t rows = (prizes.size() + size_t(g.columns) - 1) / size_t(g.columns);
    s.y += float(rows) * 204 * u + 6 * u;
}

void openPrizes() {
    SheetOptions o;
    o.closable = true;
    o.side = false;
    o.dim = true;
    o.width = 720;
    openSheet("arcade-prizes", prizesPanel, o);
}

void onPrized(const json::Value&) {
    // Releases a waiting Take before the toast tells the player.
    answer(kPrizeAnswer);
    toast(textString("prized"), 0, 3200);
}

void hudTickets() {
    // With no map, the name is empty, so the hall test fails.
    const std::string mapName = state.map ? state.map->name : "";
    const bool inHome = homes::current().kind != json::KindNull;
    if (!ticketChipShown(mapName, inHome, state.tickets)) return;
    hudChip(std::to_string(state.tickets) + " " + textString("tickets"), nullptr,
            IM_COL32(0xC9, 0xA2, 0x3A, 230), IM_COL32(0x16, 0x15, 0x1C, 255));
}

void benny() {
    world::Person* b = findByName("benny");
    // With Benny absent or already greeted, the counter opens at once; otherwise it opens after
    // his hello.
    if (bennyGreeted || !b) {
        openPrizes();
        return;
    }
    bennyGreeted = true;
    talkTo(b, texts("people.benny.hello"), [] { openPrizes(); });
}

void setTickets(int32_t count) {
    const bool fewer = count < state.tickets;  // only a prize spends them; a game wins them
    state.tickets = count;
    // Only a drop in tickets answers a pending take, so tickets won meanwhile leave Take waiting.
    if (fewer) answer(kPrizeAnswer);
}

}  // namespace game::arcade
