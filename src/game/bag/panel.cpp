// The worn bag, the inventory's materials cut into cells of at most 50, and the "bag" sheet:
// the figure turned away, the bag's name and fill, and a grid of cells with icon, count, name
// and a play button for goods that play on the pocket device.
#include <algorithm>
#include <cmath>

#include "avatar/avatar.h"
#include "data/catalogue.h"
#include "game/bag/bag.h"
#include "game/core/helpers.h"
#include "game/homes/homes.h"
#include "game/pocket/pocket.h"
#include "game/state.h"
#include "interface/fonts.h"
#include "interface/sheet_widgets.h"
#include "interface/widgets.h"
#include "platform/platform.h"
#include "world/person.h"

namespace game::bag {

namespace {
// The figure turned away from the viewer, painted once per look.
plat::Tex figureTex;
std::string figureKey;
}  // namespace

const data::Item* wornBag(const data::Look& look) {
    const int slot = data::slotIndex("bag");
    if (slot < 0 || look.outfit[size_t(slot)].empty()) return nullptr;
    const data::Item* item = data::item(look.outfit[size_t(slot)]);
    return item && item->slot == "bag" ? item : nullptr;
}

const data::Look& myLook() {
    if (const world::Person* p = me()) return p->look;
    return state.look;
}

const data::Item* wornBag() { return wornBag(myLook()); }

std::vector<Stack> stacks(const json::Value& materials) {
    std::vector<Stack> out;
    for (const json::Entry& e : materials.members()) {
        int64_t n = e.second.kind == json::KindNumber ? wholeNumber(e.second.number) : 0;
        for (; n > 0 && out.size() < kMaxStacks; n -= kStackSize)
            out.push_back({e.first, int32_t(std::min<int64_t>(n, kStackSize))});
        if (out.size() >= kMaxStacks) break;
    }
    return out;
}

int gridColumns(float width) { return std::max(1, int((width + 8) / (8 + 96))); }

void open() {
    SheetOptions o;
    o.closable = true;
    o.side = true;
    o.dim = false;
    o.width = 600;
    openSheet("bag", drawPanel, std::move(o));
}

void drawPanel(ImDrawList* dl, Sheet& s) {
    using ui::u;
    const data::Look& look = myLook();
    const data::Item* worn = wornBag(look);
    const int32_t capacity = worn ? std::max(worn->slots, 0) : 0;
    const std::vector<Stack> cells = stacks(homes::inventory().get("materials"));

    // The figure, repainted only when the look changed.
    const ui::Rect fig = ui::rect(s.left, s.y, u(52), u(88));
    if (const std::string key = data::lookKey(look); key != figureKey) {
        plat::freeTex(figureTex);
        const avatar::Image img = avatar::frameImage(look, avatar::facingIndex("ul"), 0);
        figureTex = plat::makeTex(img.pixels.data(), img.width, img.height);
        figureKey = key;
    }
    ui::pixelated(dl, true);
    ui::sprite(dl, figureTex, 0, 0, 52, 88, fig, 0xffffffff);
    ui::pixelated(dl, false);

    const std::string title = worn ? worn->name : text("bag.title");
    ui::text(dl, ui::Medium, u(17), {fig.x1 + u(12), s.y + u(22)}, 0xff1c1516, title);
    const std::string fillLine = fill(text("bag.slots"), {{"used", std::to_string(cells.size())},
                                                          {"slots", std::to_string(capacity)}});
    ui::text(dl, ui::Medium, u(13), {fig.x1 + u(12), s.y + u(46)}, 0xff3e6e0f, fillLine);
    s.y += u(100);
    sheetBody(dl, s, text("bag.lead"));
    if (cells.empty()) sheetNote(dl, s, text("bag.empty"));

    // The grid: every stack, and the bag's empty slots after them, at most kMaxStacks cells (the
    // fill line above still shows the real capacity). Only the rows in view are laid out.
    const size_t count = std::min(std::max(size_t(capacity), cells.size()), kMaxStacks);
    const float width = s.right - s.left;
    const int columns = gridColumns(width / ui::u(1));
    const float cw = (width - float(columns - 1) * u(8)) / float(columns);
    const float ch = u(112);
    const float top = s.y;
    const size_t gridRows = (count + size_t(columns) - 1) / size_t(columns);
    const RowSpan span = rowsInView(s, gridRows, u(120));
    s.y = top;
    for (size_t i = span.first * size_t(columns); i < std::min(count, span.last * size_t(columns));
         ++i) {
        const ui::Rect cell = ui::rect(s.left + float(i % size_t(columns)) * (cw + u(8)),
                                       top + float(i / size_t(columns)) * u(120), cw, ch);
        if (i >= cells.size()) {
            ui::outline(dl, cell, 0xffc6dce6, u(1.5f), u(12));
            continue;
        }
        const Stack& st = cells[i];
        ui::fill(dl, cell, 0xffffffff, u(12));
        ui::outline(dl, cell, 0xffc6dce6, u(1.5f), u(12));
        const float cx = (cell.x0 + cell.x1) / 2;
        drawIcon(dl, st.id, ui::rect(cx - u(20), cell.y0 + u(8), u(40), u(40)));
        const std::string n = std::to_string(st.count);
        ui::text(dl, ui::Medium, u(12),
                 {cell.x1 - u(8) - ui::textWidth(ui::Medium, u(12), n), cell.y0 + u(6)}, 0xff42393a, n);
        ui::label(dl, ui::Regular, u(11), {cx, cell.y0 + u(60)}, 0xff42393a,
                  ui::fit(ui::Regular, u(11), cw - u(8), ui::shown(itemName(st.id))));
        if (const json::Value* good = pocket::deviceGood(st.id)) {
            const ui::Rect play = ui::rect(cell.x0 + u(6), cell.y1 - u(34), cw - u(12), u(28));
            if (ui::button(dl, play, text("pocket.play"), 0, true)) {
                pocket::open(good->get("id").str());
                return;  // the pocket panel replaced this sheet
            }
        }
    }
    const size_t rows = (count + size_t(columns) - 1) / size_t(columns);
    s.y += float(rows) * u(120) + u(6);
    sheetNote(dl, s, text("bag.upgrade"));
}

}  // namespace game::bag
