// The job board: the sheet with the town's jobs (and the business and shop-work tabs the
// business panels draw), the held job with its daily counts, the last board message, the
// "jobs." texts, the "jobBoard", "job" and "paid" handlers and the held job's HUD chip.
#include <memory>

#include "data/json_write.h"
#include "data/registry.h"
#include "game/core/helpers.h"
#include "game/core/toasts.h"
#include "game/hud/hud.h"
#include "game/jobs/jobs.h"
#include "game/state.h"
#include "game/town/walk.h"
#include "interface/fonts.h"
#include "interface/sheet_widgets.h"
#include "interface/steady.h"
#include "game/jobs/plug.h"

namespace game::jobs {

namespace {

std::optional<CurrentJob> held;
json::Value board;
bool sheetOpen = false;
constexpr size_t kMaxBoardEntries = 200;  // the board's "jobs" read from a message

const char* kDot = " \u00b7 ";

// The last item of the board message's "jobs" whose "id" is id, or null.
const json::Value* boardEntry(const json::Value& message, const std::string& id) {
    const json::Value* found = nullptr;
    for (const json::Value& item : message.get("jobs").items())
        if (item.get("id").str() == id) found = &item;
    return found;
}

std::string howText(const std::string& id) { return text("how").get(id).str(); }

void sendJobs() { townSend(R"({"t":"jobs"})"); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Look-ups
// ---------------------------------------------------------------------------------------------

std::optional<CurrentJob>& currentJob() { return held; }
const json::Value& boardMessage() { return board; }
bool boardOpen() { return sheetOpen; }

const json::Value* findJob(const std::string& id) {
    for (const json::Value& def : data::doc("jobs").get("jobs").items())
        if (def.get("id").str() == id) return &def;
    return nullptr;
}

const json::Value& text(const std::string& key) { return dataAt(("jobs." + key).c_str()); }
std::string textString(const std::string& key) { return text(key).str(); }

std::string displayName(const std::string& id) {
    const json::Value* def = findJob(id);
    return std::string(ui::shown(def ? def->get("name").str() : id));
}

std::string current() { return held ? held->name : std::string(); }

void forget() {
    held.reset();
    board = json::Value();
    sheetOpen = false;  // the sign-out drops the open panel without its close callback
}

bool holdsCitizen() { return held.has_value() || board.kind != json::KindNull || sheetOpen; }

// ---------------------------------------------------------------------------------------------
// The board's content
// ---------------------------------------------------------------------------------------------

std::vector<BoardRow> boardRows() {
    std::vector<BoardRow> rows;
    const json::Value& seasonNames = text("seasonNames");
    for (const json::Value& def : data::doc("jobs").get("jobs").items()) {
        BoardRow row;
        row.id = def.get("id").str();
        const json::Value* entry = boardEntry(board, row.id);
        row.mine = held && held->name == row.id;
        const bool closed = entry && !entry->get("open").flag();
        const int32_t today = entry ? entry->get("today").asInt() : 0;
        const int32_t cap = def.get("cap").asInt();

        std::string detail = def.get("for").str();
        if (def.get("volunteer").flag()) detail += kDot + textString("volunteer");
        if (def.get("season").kind == json::KindString)
            detail += kDot + fill(textString("inSeason"),
                                  {{"season", seasonNames.get(def.get("season").str()).str()}});
        detail += "\n" + def.get("about").str() + "\n";
        detail += fill(textString("paysEach"), {{"pay", std::to_string(def.get("pay").asInt())},
                                                {"unit", def.get("unit").str()}});
        detail += kDot + fill(textString("todayOf"), {{"n", std::to_string(today)},
                                                      {"cap", std::to_string(cap)}});
        if (row.mine) detail += "\n" + howText(row.id);
        row.detail = std::move(detail);

        row.title = def.get("name").str();
        if (row.mine) {
            row.title += "  \u00b7  " + textString("taken");
            row.button = textString("quit");
            row.kind = 1;
            row.enabled = true;
        } else {
            row.button = textString("take");
            row.kind = 0;
            row.enabled = !closed && cap > today;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

namespace {

// The businesses' shop-work offers, which the third tab counts.
int shopOffers() {
    const auto offers = composition().shopOffers;
    return offers ? offers() : 0;
}

}  // namespace

std::vector<std::string> tabLabels() {
    const json::Value& tabs = text("tabs");
    std::vector<std::string> labels = {tabs.get("jobs").str(), tabs.get("business").str(),
                                       tabs.get("shopwork").str()};
    if (const int offers = shopOffers(); offers > 0)
        labels[2] += " (" + std::to_string(offers) + ")";
    return labels;
}

int openingTab() { return shopOffers() > 0 ? 2 : 0; }

void pressRow(const BoardRow& row) {
    if (row.mine) {
        townSend(R"({"t":"jobQuit"})");
        return;
    }
    std::string m;
    json::addString(m, "t", "jobTake");
    json::addString(m, "id", row.id);
    townSend(json::wrapObject(m));
}

// ---------------------------------------------------------------------------------------------
// The sheet
// ---------------------------------------------------------------------------------------------

void openBoard(bool fromSpot, std::function<void()> closed) {
    (void)fromSpot;  // the tour and the map spot open the same board
    auto tab = std::make_shared<int>(openingTab());
    SheetOptions options;
    options.closable = true;
    options.side = true;
    options.dim = false;
    options.width = 600;
    options.onClose = [closed = std::move(closed)] {
        sheetOpen = false;
        if (closed) closed();
    };
    openSheet("jobs", [tab](ImDrawList* dl, Sheet& s) {
        sheetTitle(dl, s, textString("title"));
        sheetBody(dl, s, textString("lead"));
        *tab = pillTabs(dl, s, tabLabels(), *tab);
        const Composition& c = composition();
        if (*tab == 1) return c.vouchersTab ? c.vouchersTab(dl, s) : void();
        if (*tab == 2) return c.shopWorkTab ? c.shopWorkTab(dl, s) : void();
        for (const BoardRow& row : boardRows()) {
            const ui::IdScope item(row.id);  // its button acts on this job
            const int pressed = listRow(dl, s, row.title, row.detail,
                                        {Choice{row.button, row.kind, row.enabled}}, {}, false,
                                        row.mine);
            if (pressed == 0) pressRow(row);
        }
    }, std::move(options));
    // Set after opening: reopening the board runs the old sheet's close callback, which
    // clears the flag.
    sheetOpen = true;
    sendJobs();
}

// ---------------------------------------------------------------------------------------------
// Handlers
// ---------------------------------------------------------------------------------------------

void onBoard(const json::Value& m) {
    board = m;
    // Each row of the board looks its job up in this list: it is read up to a bound.
    if (board.kind == json::KindObject)
        for (json::Entry& e : board.entries)
            if (e.first == "jobs") capList(e.second, kMaxBoardEntries);
    setSeason(m.get("season").str());
    const std::string job = m.get("job").str();
    if (job.empty()) {
        held.reset();
        return;
    }
    if (held && held->name == job) return;  // the held counts stay
    const json::Value* entry = boardEntry(m, job);
    const json::Value* def = findJob(job);
    held = CurrentJob{job, entry ? entry->get("today").asInt() : 0,
                      def ? def->get("cap").asInt() : 0};
}

void onJob(const json::Value& m) {
    const std::string id = m.get("id").str();
    if (id.empty()) {
        held.reset();
    } else {
        held = CurrentJob{id, m.get("today").asInt(), m.get("cap").asInt()};
        toast(howText(id), 0, 6000);
    }
    if (sheetOpen) sendJobs();
}

void onPaid(const json::Value& m) {
    const std::string job = m.get("job").str();
    if (held && held->name == job) {
        held->today = m.get("today").asInt();
        held->cap = m.get("cap").asInt();
    }
    toast(fill(textString("paid"), {{"coins", std::to_string(m.get("coins").asInt())}}) + kDot +
              displayName(job),
          0, 3200);
}

// ---------------------------------------------------------------------------------------------
// HUD chip
// ---------------------------------------------------------------------------------------------

void hud() {
    if (!held) return;
    const std::string label =
        fill(textString("chip"), {{"job", displayName(held->name)},
                                  {"n", std::to_string(held->today)},
                                  {"cap", std::to_string(held->cap)}});
    // The job is read when the chip is tapped: no copy of the id each frame.
    hudChip(label, [] { if (held) toast(howText(held->name), 0, 6000); }, 0xE666B517u, ui::white);
}

}  // namespace game::jobs
