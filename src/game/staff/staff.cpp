/*
 * Builds the sheets and messages behind reporting a citizen, the citizens-online list with
 * watching and going unseen, and the staff notices and staff pages. Every action becomes a small
 * JSON message passed to townSend, and the server replies with messages such as "who" and staff
 * notices, which arrive through whoPanel and onStaffNotice. The report and who sheets draw through
 * closures that hold their own copies of what they show, so they redraw the same data each frame
 * after the opening call returns. A staff notice records its inbox link and frame time in this
 * file's two statics: a tap on the toast reads the link, staffHoldsCitizen reads both, and
 * forgetStaff clears them.
 */
#include "game/staff/staff.h"

#include "data/json_write.h"
#include "game/core/helpers.h"
#include "game/core/toasts.h"
#include "game/signin/signin.h"
#include "game/staff/plug.h"
#include "game/state.h"
#include "game/town/walk.h"
#include "interface/fonts.h"
#include "interface/panels.h"
#include "interface/sheet_widgets.h"
#include "interface/widgets.h"
#include "interface/steady.h"

namespace game {

namespace {
// More citizens than this are not listed: the count in the title still says how many.
constexpr size_t kMaxWhoRows = 10000;
// A reported line is cut to this many bytes for display only; reportMessage still sends the whole
// line.
constexpr size_t kReportShownBytes = 280;  // of a reported line, in the report sheet
// Shared by onStaffNotice (writer), staffToastTapped, lastInboxLink, staffHoldsCitizen and
// forgetStaff (which clears it).
std::string inboxLink;      // the page of the latest notice
double noticeAt = 0;        // frame time of the latest notice

// Builds {"t":t,"id":id}; for example idMessage("goto", 7) is the message whoPanel sends when "Go
// to" is tapped for citizen 7.
std::string idMessage(const char* t, int32_t id) {
    std::string m;
    json::addString(m, "t", t);
    json::addNumber(m, "id", id);
    return json::wrapObject(m);
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Reporting a citizen
// ---------------------------------------------------------------------------------------------

const std::vector<std::string>& reportReasons() {
    // The tap index from chips is an index into this list, so its order decides which reason a
    // chip sends.
    static const std::vector<std::string> reasons{
        "Being mean or bullying", "Hate or slurs", "Inappropriate talk",
        "Asking for personal details", "Scamming", "Cheating", "Something else"};
    return reasons;
}

std::string reportTitle(const std::string& name, const std::string& line) {
    const std::string who(ui::shown(name));
    // An empty line means the sheet was opened from a card: "Report X" rather than "Report what X
    // said".
    return line.empty() ? "Report " + who : "Report what " + who + " said";
}

std::string reportMessage(int32_t id, const std::string& reason, const std::string& line) {
    std::string m;
    json::addString(m, "t", "report");
    json::addNumber(m, "id", id);
    json::addString(m, "reason", reason);
    // The "line" key is left out entirely for a report from a card.
    if (!line.empty()) json::addString(m, "line", line);
    return json::wrapObject(m);
}

void openReport(int32_t id, const std::string& name, const std::string& line) {
    SheetOptions options;
    options.closable = true;
    options.side = false;
    options.dim = true;
    options.width = 560;
    // The closure copies id, name and line, so the sheet keeps drawing the same report after
    // openReport returns.
    openSheet("report", [id, name, line](ImDrawList* dl, Sheet& s) {
        sheetTitle(dl, s, reportTitle(name, line));
        // The line is sent whole but shown cut to a few lines: the reasons below stay in view
        // however long the line, so a line of megabytes can still be reported.
        if (!line.empty()) {
            const std::string_view cut = ui::shown(line, kReportShownBytes);
            // The ellipsis is added only when ui::shown actually cut the line.
            infoBox(dl, s, cut.size() < line.size() ? std::string(cut) + "\u2026" : std::string(cut));
        }
        sheetBody(dl, s, "What happened? Staff will look at what they said.");
        const int tapped = chips(dl, s, reportReasons(), -1);
        // The index is bounds-checked before it is used, so a negative "nothing tapped" value
        // sends nothing.
        if (tapped >= 0 && tapped < static_cast<int>(reportReasons().size())) {
            townSend(reportMessage(id, reportReasons()[static_cast<size_t>(tapped)], line));
            // The sheet closes right after sending, so one tap sends one report.
            closeSheet();
        }
    }, std::move(options));
}

// ---------------------------------------------------------------------------------------------
// Citizens online and watching
// ---------------------------------------------------------------------------------------------

bool whoFlag(const json::Value& v) {
    // Only a JSON true or a non-zero number count: 1 gives true, while the string "1", null or a
    // missing key give false.
    if (v.kind == json::KindBool) return v.flag(false);
    if (v.kind == json::KindNumber) return v.num(0) != 0;
    return false;
}

std::string whoSubtitle(const json::Value& citizen) {
    std::vector<std::string> parts;
    const std::string_view as = ui::shown(citizen.get("as").str());
    if (!as.empty()) parts.push_back("as " + std::string(as));
    const std::string_view place = ui::shown(citizen.get("place").str());
    if (!place.empty()) parts.emplace_back(place);
    if (whoFlag(citizen.get("ghost"))) parts.emplace_back("unseen");
    std::string out;
    // Parts are joined with a middle dot, so "as Guard", "Park" and the ghost flag give "as Guard
    // · Park · unseen".
    for (const std::string& p : parts) out += (out.empty() ? "" : " \u00b7 ") + p;
    return out;
}

void whoPanel(const json::Value& message) {
    SheetOptions options;
    options.closable = true;
    options.side = true;
    options.dim = false;
    options.width = 560;
    // The sheet keeps its own copy of the "who" message and redraws from that copy until it
    // closes.
    openSheet("who", [m = message](ImDrawList* dl, Sheet& s) {
        const json::Value& n = m.get("n");
        // A missing or non-numeric "n" shows as 0.
        const int64_t count = n.kind == json::KindNumber ? wholeNumber(n.num(0)) : 0;
        sheetTitle(dl, s, "Citizens online: " + thousands(count));
        sheetBody(dl, s, "Go to someone, or watch them unseen: you go along wherever they go.");
        const json::Value& people = m.get("people");
        if (people.kind != json::KindArray || people.size() == 0) {
            sheetNote(dl, s, "Nobody else is in town right now.");
            return;
        }
        // Only the rows in view are laid out: every row is one line high, so the first one in
        // view follows from the scroll position.
        const size_t rows = std::min(people.size(), kMaxWhoRows);
        const std::vector<Choice> probe{{"Watch", 0, true}, {"Go to", 1, true}};
        const float step = listRowHeight(s, probe, false, true) + ui::u(6);
        const RowSpan span = rowsInView(s, rows, step);
        const float end = s.y;
        for (size_t i = span.first; i < span.last; ++i) {
            const json::Value& p = people.at(i);
            const ui::IdScope citizen(p.get("id").asInt(0));  // its buttons act on this citizen
            const bool visitable = whoFlag(p.get("visitable"));
            // Each row is placed by its index from the list's top, and s.y goes back to what
            // rowsInView left, so drawing only some rows leaves the rest of the sheet's layout
            // unchanged.
            s.y = span.top + step * static_cast<float>(i);
            const int tapped = listRow(dl, s, p.get("name").str(), whoSubtitle(p),
                                       {{"Watch", 0, visitable}, {"Go to", 1, visitable}}, {},
                                       false, false, true);
            s.y = end;
            if (tapped == 0 || tapped == 1) {
                const int32_t id = p.get("id").asInt(0);
                // The sheet closes before the message goes out, and the loop stops because no more
                // rows should be drawn.
                closeSheet();
                townSend(idMessage(tapped == 0 ? "watch" : "goto", id));
                return;
            }
        }
    }, std::move(options));
}

void askWho() { townSend(R"({"t":"who"})"); }
void stopWatching() { townSend(R"({"t":"watch","id":null})"); }
void toggleGhost() {
    // Asks for the opposite of state.unseen; state.unseen itself is not changed here.
    townSend(state.unseen ? R"({"t":"ghost","on":false})" : R"({"t":"ghost","on":true})");
}

// ---------------------------------------------------------------------------------------------
// Staff notices and staff pages
// ---------------------------------------------------------------------------------------------

NoticeKind noticeKind(const std::string& kind) {
    // Mail, chat and cinema notices share the reports inbox; any other kind, including an empty
    // one, falls through to "newReport".
    if (kind == "mail") return {"newMail", "#/inbox/reports"};
    if (kind == "chat") return {"newChat", "#/inbox/reports"};
    if (kind == "cinema") return {"newCinema", "#/inbox/reports"};
    if (kind == "club") return {"newClub", "#/inbox/clubs"};
    if (kind == "shop") return {"newShop", "#/inbox/shops"};
    return {"newReport", "#/inbox/reports"};
}

std::string noticeText(const json::Value& notice) {
    const NoticeKind k = noticeKind(notice.get("kind").str());
    const json::Value& by = notice.get("by");
    const json::Value& about = notice.get("about");
    // The text key is "staffDesk." plus the suffix. A "by" or "about" that is not a string becomes
    // "Someone" or "someone".
    std::string t = fill(text(("staffDesk." + std::string(k.suffix)).c_str()),
                         {{"by", by.kind == json::KindString ? by.str() : "Someone"},
                          {"about", about.kind == json::KindString ? about.str() : "someone"}});
    const std::string reason = notice.get("reason").str();
    // A non-empty reason is appended in brackets, for example " (Scamming)".
    if (!reason.empty()) t += " (" + reason + ")";
    return t;
}

void onStaffNotice(const json::Value& notice) {
    // A notice that is not an object is dropped without a toast and without changing the link or
    // time.
    if (notice.kind != json::KindObject) return;
    inboxLink = noticeKind(notice.get("kind").str()).link;
    // Toast kind 2 is the staff-notice toast, shown for 8000 ms.
    toast(noticeText(notice), 2, 8000);
    setStaffNoticeAction(staffToastTapped);
    noticeAt = state.now;
}

std::string lastInboxLink() { return inboxLink; }
double lastStaffNotice() { return noticeAt; }

void staffToastTapped() {
    // Before any notice has arrived, a tap opens the reports inbox.
    staffPage(text("staffDesk.title"), inboxLink.empty() ? "#/inbox/reports" : inboxLink);
}

void staffPage(const std::string& title, const std::string& path) {
    // A citizen without the staff flag gets no page.
    if (!state.staff) return;
    // "#/inbox/clubs" becomes "/staff/#/inbox/clubs", and the "/staff" prefix makes webpage::open
    // set the session cookie first.
    webpage::open("/staff/" + path, title);
}

// An empty path opens "/staff/" itself.
void openStaffDesk() { staffPage(text("staffDesk.title"), ""); }

void forgetStaff() {
    inboxLink.clear();
    noticeAt = 0;
}

// True from the first notice until forgetStaff clears both values.
bool staffHoldsCitizen() { return !inboxLink.empty() || noticeAt != 0; }

}  // namespace game
