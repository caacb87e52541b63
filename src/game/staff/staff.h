// Staff tools and reports: the report sheet any citizen opens from a chat line or a card, the
// citizens-online sheet and watching, going unseen, the staff notices and the staff pages.
// The server decides every report and every staff action; the client shows staff controls only
// by the flags the server gave it. UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/json.h"

namespace game {

// Reporting (openReport is declared with the entry points below).
const std::vector<std::string>& reportReasons();  // the seven reasons, in order
std::string reportTitle(const std::string& name, const std::string& line);
// {"t":"report","id":id,"reason":reason} with "line" after "reason" when the line is not empty.
std::string reportMessage(int32_t id, const std::string& reason, const std::string& line);

// Citizens online and watching (whoPanel is declared with the entry points below).
bool whoFlag(const json::Value& v);               // true or a non-zero number
// "as X · place · unseen", empty parts skipped.
std::string whoSubtitle(const json::Value& citizen);
void askWho();        // {"t":"who"}
void stopWatching();  // {"t":"watch","id":null}
void toggleGhost();   // {"t":"ghost","on":...}, the opposite of the unseen flag

// Staff notices.
struct NoticeKind {
    const char* suffix;  // after "staffDesk."
    const char* link;    // the inbox page
};
NoticeKind noticeKind(const std::string& kind);
std::string noticeText(const json::Value& notice);  // the filled text, reason appended
std::string lastInboxLink();                        // "" before the first notice
void staffToastTapped();                            // opens the latest notice's inbox page
void forgetStaff();                                 // sign-out: no link, no notice time


// The report sheet for a citizen's chat line (empty line: from a card).
void openReport(int32_t id, const std::string& name, const std::string& line);
void whoPanel(const json::Value& message);  // "who": the citizens-online sheet
void onStaffNotice(const json::Value& about);
double lastStaffNotice();  // frame time of the last staff notice
void staffPage(const std::string& title, const std::string& path);
void openStaffDesk();      // the staff desk page

}  // namespace game
