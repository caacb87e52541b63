// A page of the game's site: in a town, in the embedded web view over the sheet "webpage"
// (staff pages first get the session cookie); before the town, in the system browser.
#include <algorithm>

#include "game/core/helpers.h"
#include "game/signin/signin.h"
#include "game/state.h"
#include "game/talk/talk.h"
#include "interface/panels.h"
#include "interface/popup_menu.h"
#include "interface/sheet_widgets.h"
#include "interface/widgets.h"
#include "network/base_address.h"
#include "platform/platform.h"

namespace game {

namespace webpage {

namespace {

// Every plat::web call here passes this same number, so opening, scripting, placing and closing
// all address one embedded view.
constexpr int kView = 3;
std::string pagePath, pageTitle;
// Set by open; cleared by whichever of the sheet's onClose and cookieScript closes the view first,
// so the view is closed only once.
bool viewOpen = false;
// Written by drawPage each frame and read by cookieScript to place the view.
ui::Rect viewRect;
// Frame time in ms when the cookie script should run; 0 means none is pending.
double scriptDue = 0;

// Returns s as a single-quoted JavaScript literal: a'b becomes 'a\'b'. Control characters other
// than \n and \r are dropped.
std::string jsString(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\'': out += "\\'"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) break;  // no other control characters
            out += c;
        }
    }
    // U+2028 and U+2029 end a line inside a JavaScript string literal.
    const std::pair<const char*, const char*> separators[] = {{"\u2028", "\\u2028"},
                                                              {"\u2029", "\\u2029"}};
    for (const auto& [sep, escaped] : separators) {
        // The 6-byte escape replaces a 3-byte UTF-8 character, so the next search starts after the
        // inserted escape.
        for (size_t at = out.find(sep); at != std::string::npos; at = out.find(sep, at + 6))
            out.replace(at, 3, escaped);
    }
    return out + "'";
}

void drawPage(ImDrawList* dl, Sheet& s) {
    sheetTitle(dl, s, pageTitle);
    const float h = viewHeight(state.screenH);
    viewRect = {s.left, s.y, s.right, s.y + h};
    ui::fill(dl, viewRect, 0xffd4e7ef, ui::u(10));
    s.y += h + ui::u(8);
}

}  // namespace

// With ui::u(1) = 1, a 1000-pixel screen gives 860 - 150 = 710, and any screen under about 453
// pixels gets the 240 floor.
float viewHeight(float screenH) { return std::max(0.86f * screenH - ui::u(150), ui::u(240)); }

std::string cookieScriptText(const std::string& token, const std::string& path) {
    std::string safe;
    // Only letters, digits, '-', '.' and '_' are kept from the token, so it cannot end the cookie
    // string early.
    for (char c : token)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '.' || c == '_')
            safe += c;
    // The cookie lasts 7200 s on path "/". The path is then loaded in the same view.
    return "document.cookie='tc_session=" + safe + "; path=/; max-age=7200';location.href=" +
           jsString(path) + ";";
}

void forgetSessionCookie() { plat::webForgetCookie(net::baseUrl() + "/", "tc_session"); }

void open(const std::string& path, const std::string& title) {
    // Outside a town the page opens in the system browser, and no sheet or view state changes.
    if (state.clientStage != stageTown) {
        plat::openUrl(net::baseUrl() + path);
        return;
    }
    pagePath = path;
    pageTitle = title;
    // A staff page first loads a page of the same site, so document.cookie sets the cookie for
    // that site before the staff path loads.
    const bool staff = path.compare(0, 6, "/staff") == 0;
    plat::webOpen(kView, net::baseUrl() + (staff ? "/privacy" : path));
    viewOpen = true;
    // An empty rect keeps the view hidden until drawPage has laid out the sheet.
    viewRect = {};
    // The script waits 900 ms on the frame clock; other pages get no script.
    scriptDue = staff ? state.now + 900 : 0;
    SheetOptions o;
    o.width = 900;
    o.onClose = [] {
        if (!viewOpen) return;
        plat::webClose(kView);
        viewOpen = false;
    };
    openSheet("webpage", drawPage, o);
}

void cookieScript() {
    if (!viewOpen) return;
    // scriptDue is reset before the script is sent, so it runs only once per open.
    if (scriptDue > 0 && scriptDue <= state.now) {
        scriptDue = 0;
        plat::webScript(kView, cookieScriptText(net::token(), pagePath));
    }
    // If the sheet has gone without its onClose closing the view, the view is closed here.
    if (!isSheetOpen("webpage")) {
        plat::webClose(kView);
        viewOpen = false;
        return;
    }
    // The view is hidden outside a town, under a popup or the talk box, and while the rect is 2
    // pixels or less, as it is right after open.
    const bool hidden = state.clientStage != stageTown || popupOpen() || talking();
    plat::webPlace(kView, viewRect.x0, viewRect.y0, viewRect.w(), viewRect.h(),
                   !hidden && viewRect.w() > 2 && viewRect.h() > 2);
}

}  // namespace webpage
}  // namespace game
