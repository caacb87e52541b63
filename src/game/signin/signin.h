// The shell's start: the server address, boot loading of the shared documents, maps and sprite
// sheets, the sign-in and registration form, session restore and sign-out, the password and
// privacy-notice gates, the account screen and the web page view.
//
//   [SECTION] Boot           server address, boot runs and their outcome, the boot screen
//   [SECTION] Sign-in        the form, its answers, entering and ending a session
//   [SECTION] Gates          password and privacy-notice gates, the privacy link row
//   [SECTION] Account        the "Privacy & account" sheet
//   [SECTION] Web pages      a page of the game's site in a web view or the system browser
//   [SECTION] Seams          the network calls, replaceable by tests
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/json.h"
#include "network/net.h"

struct ImDrawList;

namespace game {

struct Sheet;

// ---------------------------------------------------------------------------------------------
// [SECTION] Boot
// ---------------------------------------------------------------------------------------------

extern std::string bootError;   // shown instead of the loading line; empty when none
extern std::string bootDetail;  // host part, " · ", what failed
std::string serverFile();       // data folder + "server"
std::string sessionFile();      // data folder + "session"
void writeText(const std::string& path, const std::string& text);  // bytes as they are

namespace signin {

extern const std::vector<std::string> sharedDocs;  // the 22 documents fetched at boot

bool isDevHost(const std::string& address);  // the development host or a subdomain of it
std::string savedServerLine(const std::string& fileText);  // first line, whitespace trimmed
std::string hostPart(const std::string& base);              // the text after the first "//"
void setServer(const std::string& option);  // "--server", else the "server" file
void boot();                                // starts (or restarts) boot loading
void bootFailed(const std::string& detail);
void bootUnreadable(const std::string& path);  // a document arrived but could not be read
uint64_t bootRun();                         // the current run; older completions are dropped
void useDefaultServer();                    // the boot screen's default-server button
void drawBootScreen(ImDrawList* dl, bool translucent);  // stages 0 and 3

// ---------------------------------------------------------------------------------------------
// [SECTION] Sign-in
// ---------------------------------------------------------------------------------------------

// The form's state, kept for the run.
struct Form {
    bool signingIn = false;
    bool olderThan13 = false;
    bool acceptsNotice = false;
    bool waiting = false;
    bool serverOpen = false;
};
Form& form();
void setFormText(const std::string& name, const std::string& password);  // tests
std::string passwordText();

void drawAuth(ImDrawList* dl);
void submit();
void onAuthAnswer(int status, const json::Value& answer);
void restoreSession(const std::string& token, int status, const json::Value& answer);
void enter(const json::Value& user, const std::string& token, bool restored);
void applyServer(const std::string& address);  // the form's server box
std::string refusedReason();  // why the address may not carry a password; "" when it may

}  // namespace signin

extern std::string authError;  // the red line on the form
void signOut();                          // "/api/logout", then endSession("")
void endSession(const std::string& reason);  // back to the form, session state reset

// ---------------------------------------------------------------------------------------------
// [SECTION] Gates and account
// ---------------------------------------------------------------------------------------------

namespace privacy {
void gate(const json::Value& user, std::function<void()> then);  // password, then notice
void open();  // the "Privacy & account" sheet
void gateVeil(ImDrawList* dl);  // stage 2, under the open sheet
}  // namespace privacy

// ---------------------------------------------------------------------------------------------
// [SECTION] Web pages
// ---------------------------------------------------------------------------------------------

namespace webpage {
void open(const std::string& path, const std::string& title);
void cookieScript();  // every frame, after the drawing
std::string cookieScriptText(const std::string& token, const std::string& path);
// The session cookie that script set leaves the web views' store, so no later page of the site
// is signed in as that citizen (sign-out, and a start at the form).
void forgetSessionCookie();
float viewHeight(float screenH);  // the sheet's view height in pixels
}  // namespace webpage

// ---------------------------------------------------------------------------------------------
// [SECTION] Seams
// ---------------------------------------------------------------------------------------------

namespace signin {
struct Services {
    std::function<void(const std::string& method, const std::string& path,
                       const std::string& body, net::ApiCallback)> api;
    std::function<void(const std::string& path, const std::string& version,
                       net::FetchCallback)> fetch;
    std::function<void(uint64_t run)> loadAssets;  // backdrop, cars and sprite sheets
    std::function<void()> rtStart;
};
Services& services();  // the network layer's calls unless a test replaced them
}  // namespace signin

}  // namespace game
