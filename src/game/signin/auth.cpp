// The sign-in and registration form at stage 1, its answers, session restore, entering a
// signed-in citizen and ending a session.
#include <algorithm>

#include "data/json_write.h"
#include "game/chatlog/chatlog.h"
#include "game/core/feature.h"
#include "game/core/frame.h"
#include "game/core/helpers.h"
#include "game/core/toasts.h"
#include "game/screens/screens.h"
#include "game/session/store.h"
#include "game/signin/signin.h"
#include "game/state.h"
#include "game/talk/talk.h"
#include "game/town/town.h"
#include "game/town/walk.h"
#include "imgui.h"
#include "interface/field.h"
#include "interface/fonts.h"
#include "interface/input.h"
#include "interface/pages.h"
#include "interface/popup_menu.h"
#include "interface/volumes.h"
#include "interface/widgets.h"
#include "network/base_address.h"
#include "platform/platform.h"

namespace game {

// Shown under the form. It is cleared by submit and applyServer, set from failed answers, and set
// to endSession's reason.
std::string authError;

namespace signin {

namespace {

// Used for status 0 only when the address itself passes refusedReason.
const char* kUnreachable = "TamberCity's server couldn't be reached.";

Form formState;
ui::Field nameField{"", false, 1, 16};
ui::Field passwordField{"", false, 2, 128};
ui::Field serverField{"", false, 0, 120};

// requested is set before the fetch, so the picture is asked for once per run, even if it fails.
// width stays 0 until a texture exists, and the layout uses width > 0 to choose the banner or the
// text title.
struct Banner {
    plat::Tex tex;
    int width = 0, height = 0;
    bool requested = false;
} banner;

// Each entry has a number; a gate answer that comes after a sign-out belongs to no entry.
uint64_t entryRun = 0;

// Hands the token to the network layer, the state and the session file, bound to the current base
// address.
void saveSession(const std::string& token) {
    net::setToken(token);
    state.token = token;
    session::write(sessionFile(), net::baseUrl(), token);
}

}  // namespace

Form& form() { return formState; }

void setFormText(const std::string& name, const std::string& password) {
    nameField.text = name;
    passwordField.text = password;
}

std::string passwordText() { return passwordField.text; }

// Empty when net::secretsAllowed accepts the current base; both submit and failed answers use it.
std::string refusedReason() {
    if (net::secretsAllowed(net::baseUrl())) return {};
    return "This server address isn't safe for signing in: it must start with https://.";
}

// Checks run in this order: the registration boxes, then the address. Only after both pass is
// anything sent.
void submit() {
    authError.clear();
    if (!formState.signingIn) {
        if (!formState.olderThan13) {
            authError = "You need to be 13 or older to join TamberCity.";
            return;
        }
        if (!formState.acceptsNotice) {
            authError = "Please read and accept the Privacy Notice to join.";
            return;
        }
    }
    const std::string refused = refusedReason();
    if (!refused.empty()) {  // the password would travel in the clear: nothing is sent
        authError = refused;
        return;
    }
    ui::unfocus(nameField);
    ui::unfocus(passwordField);
    // While waiting, drawAuth shows a spinner in place of the button, so neither a tap nor Enter
    // submits again until onAuthAnswer clears it.
    formState.waiting = true;
    std::string m;
    json::addString(m, "name", nameField.text);
    json::addString(m, "password", passwordField.text);
    if (!formState.signingIn) {
        appendBool(m, "age13", true);
        appendBool(m, "agree", true);
    }
    json::addString(m, "client", "pc");
    // The login or register request goes out with no earlier citizen's token.
    net::setToken("");
    services().api("POST", formState.signingIn ? "/api/login" : "/api/register",
                   json::wrapObject(m), onAuthAnswer);
}

// Success needs both status 200 and a token that passes validToken. Status 0 counts as no answer.
// Other statuses show the server's "error" text or a fallback. The password is cleared only on
// success.
void onAuthAnswer(int status, const json::Value& answer) {
    formState.waiting = false;
    const std::string& token = answer.get("token").str();
    if (status == 200 && session::validToken(token)) {
        passwordField.text.clear();
        enter(answer.get("user"), token, answer.get("restored").flag());
    } else if (status == 0) {
        authError = refusedReason().empty() ? kUnreachable : refusedReason();
    } else {
        authError = answer.get("error").str("Something went wrong. Try again.");
    }
}

// 200 enters without the welcome-back toast. Only 401 deletes the saved session and cookie, so
// other failures keep the file for a later try. Every failure returns to the sign-in stage with no
// token.
void restoreSession(const std::string& token, int status, const json::Value& answer) {
    if (status == 200) {
        enter(answer.get("user"), token, false);
        return;
    }
    if (status == 401) {
        session::remove(sessionFile());
        webpage::forgetSessionCookie();
    }
    net::setToken("");
    state.clientStage = stageSignIn;
    if (status == 0) authError = refusedReason().empty() ? kUnreachable : refusedReason();
}

// The entry number is taken before the gate starts. endSession increments entryRun, so a gate
// answer that arrives after it finds a different number and does nothing. The client waits at
// stageGates, and only the gate's continuation saves again, moves to stageConnect and starts the
// realtime link.
void enter(const json::Value& user, const std::string& token, bool restored) {
    const uint64_t entry = ++entryRun;
    saveSession(token);
    if (restored) toast("Welcome back. Your account will not be deleted.", 0, 6000);
    state.owned.clear();
    for (const std::string& id : json::stringList(user.get("owned"))) state.owned.insert(id);
    // A missing stage reads as "create".
    state.tourStage = user.get("stage").str("create");
    state.clientStage = stageGates;
    privacy::gate(user, [entry, token] {
        if (entry != entryRun) return;  // signed out meanwhile
        saveSession(token);
        state.clientStage = stageConnect;
        services().rtStart();
    });
}

// The server file gets net::baseUrl(), meaning whatever setBase made of the typed text. boot then
// starts again against the new address.
void applyServer(const std::string& address) {
    net::setBase(address);
    writeText(serverFile(), net::baseUrl());
    formState.serverOpen = false;
    authError.clear();
    boot();
}

// ---------------------------------------------------------------------------------------------
// The form
// ---------------------------------------------------------------------------------------------

void drawAuth(ImDrawList* dl) {
    const float W = state.screenW, H = state.screenH;
    auto u = ui::u;
    if (!banner.requested) {
        banner.requested = true;
        // A failed or empty picture leaves the banner absent for the whole run, because requested
        // stays true.
        net::picture("/icons/banner-top.png", "1", [](bool ok, net::Pixels& px) {
            if (!ok || px.width <= 0) return;
            banner.tex = plat::makeTex(px.rgba.data(), px.width, px.height);
            if (banner.tex) {
                banner.width = px.width;
                banner.height = px.height;
            }
        });
    }
    const float w = std::min(W - u(32), u(420));
    // Keeps the banner's aspect: a 600 by 150 picture on a card 420 pixels wide is 105 pixels
    // high. With no banner, 40 units are used.
    const float b = banner.width > 0 ? w * banner.height / banner.width : u(40);
    // The base heights include 40 units for the title, which are swapped for b. An error line adds
    // 26 units and the open server field 56.
    float h = u(formState.signingIn ? 400 : 520) - u(40) + b;
    if (!authError.empty()) h += u(26);
    if (formState.serverOpen) h += u(56);
    const float x0 = (W - w) / 2;
    // Centred, but never higher than the inset plus 20 units.
    const float y0 = std::max((H - h) / 2, plat::inset() + u(20));
    const ui::Rect card{x0, y0, x0 + w, y0 + h};

    ui::fill(dl, {0, 0, W, H}, 0x461e2816, 0);
    ui::shadow(dl, card, u(18), 10);
    ui::fill(dl, card, ui::panel, u(18));
    ui::block(card);

    float y;
    if (banner.width > 0) {
        ui::sprite(dl, banner.tex, 0, 0, static_cast<float>(banner.width),
                   static_cast<float>(banner.height), {x0, y0, x0 + w, y0 + b}, ui::white);
        y = y0 + b + u(8);
    } else {
        ui::label(dl, ui::Medium, u(28), {W / 2, y0 + u(36)}, ui::green, "TamberCity");
        y = y0 + u(62);
    }
    ui::label(dl, ui::Regular, u(15), {W / 2, y + u(8)}, ui::grey,
              "A little town, and everyone in it.");

    const float cx = x0 + u(22), cw = w - u(44);
    const ui::Rect bar = ui::rect(cx, y + u(30), cw, u(44));
    ui::fill(dl, bar, 0xffd6e9f1, u(22));
    const float tabW = (cw - u(8)) / 2;
    const char* tabs[2] = {"New citizen", "Sign in"};
    for (int i = 0; i < 2; ++i) {
        const ui::Rect tab = ui::rect(bar.x0 + u(4) + i * tabW, bar.y0 + u(4), tabW, u(36));
        // Tab 0 registers and tab 1 signs in; a tap sets the mode directly.
        const bool chosen = formState.signingIn == (i == 1);
        if (chosen) ui::fill(dl, tab, ui::panel, u(18));
        ui::label(dl, ui::Medium, u(15), {(tab.x0 + tab.x1) / 2, (tab.y0 + tab.y1) / 2},
                  chosen ? ui::ink : ui::grey, tabs[i]);
        if (ui::tapped(tab)) formState.signingIn = i == 1;
    }

    float row = bar.y0 + u(58);
    ui::text(dl, ui::Medium, u(14), {cx, row}, ui::ink, "Name");
    const float nameTop = row + u(20);
    ui::field(dl, ui::rect(cx, nameTop, cw, u(46)), nameField, "Your citizen's name");
    ui::text(dl, ui::Medium, u(14), {cx, nameTop + u(56)}, ui::ink, "Password");
    const float passwordTop = nameTop + u(76);
    const bool enterPressed =
        ui::field(dl, ui::rect(cx, passwordTop, cw, u(46)), passwordField,
                  formState.signingIn ? "Your password" : "8 characters or more");
    row = passwordTop + u(58);
    if (!formState.signingIn) {
        ui::check(dl, ui::rect(cx, row, cw, u(30)), &formState.olderThan13, "I'm 13 or older");
        ui::check(dl, ui::rect(cx, row + u(38), cw, u(30)), &formState.acceptsNotice,
                  "I've read and accept the Privacy Notice");
        const float linkY = row + u(38) + u(32);
        const char* link = "Read the Privacy Notice";
        ui::text(dl, ui::Medium, u(13), {cx + u(36), linkY}, ui::green, link);
        if (ui::tapped(ui::rect(cx + u(36), linkY, ui::textWidth(ui::Medium, u(13), link), u(22))))
            webpage::open("/privacy", "Privacy Notice");
        const float noteY = linkY + u(30);
        row = noteY + ui::wrapped(dl, ui::Regular, u(13), {cx, noteY}, cw, ui::grey,
                                  "Names are 3 to 16 letters, numbers or underscores. Pick a "
                                  "password you don't use anywhere else.") +
              u(10);
    }
    if (!authError.empty())
        row += ui::wrapped(dl, ui::Medium, u(14), {cx, row}, cw, 0xff1f26a3, authError) + u(8);
    // Enter in the password field submits just as the button does, but not while waiting.
    if (formState.waiting) {
        ui::spinner(dl, {cx + cw / 2, row + u(23)}, u(14), ui::green);
    } else if (ui::button(dl, ui::rect(cx, row, cw, u(46)),
                          formState.signingIn ? "Sign in" : "Become a citizen", 0) ||
               enterPressed) {
        submit();
    }

    const float lineY = row + u(58);
    // A tap on this line opens or closes the server field and fills it with the current base
    // address.
    const std::string line = ui::fit(ui::Regular, u(12), cw,
                                     "A TeamTamber game \u00b7 " + hostPart(net::baseUrl()));
    ui::label(dl, ui::Regular, u(12), {W / 2, lineY + u(10)}, ui::grey, line);
    if (ui::tapped(ui::rect(cx, lineY, cw, u(20)))) {
        formState.serverOpen = !formState.serverOpen;
        serverField.text = net::baseUrl();
    }
    if (formState.serverOpen) {
        const bool entered =
            ui::field(dl, ui::rect(cx, lineY + u(26), cw, u(42)), serverField, "https://\u2026");
        // Applied on Enter, or once the field loses focus holding a non-empty address that differs
        // from the current one. applyServer also closes the field.
        if (entered || (!serverField.focused && !serverField.text.empty() &&
                        serverField.text != net::baseUrl()))
            applyServer(serverField.text);
    }
}

}  // namespace signin

// ---------------------------------------------------------------------------------------------
// Ending a session
// ---------------------------------------------------------------------------------------------

void signOut() {
    // The logout answer is ignored, and endSession runs at once without waiting for it.
    signin::services().api("POST", "/api/logout", "{}", [](int, const json::Value&) {});
    endSession("");
}

void endSession(const std::string& reason) {
    // Incremented first, so a gate answer still pending for the ended entry is dropped.
    ++signin::entryRun;
    forgetLoad();
    net::rtStop();
    // Realtime stops before the token is cleared.
    net::setToken("");
    session::remove(sessionFile());
    webpage::forgetSessionCookie();
    authError = reason;
    state.clientStage = stageSignIn;
    // Every feature forgets the citizen, before the map goes: the room layers point into it.
    for (const Feature& f : composition().features)
        if (f.forget) f.forget();
    state.map.reset();
    state.people.clear();
    state.npcs.clear();
    state.extras.clear();
    state.guide.reset();
    forgetWalk();
    state.panel = panelNone;
    state.panelClose = nullptr;
    state.myId = 0;
    state.watchingId = 0;
    state.online.reset();
    state.token.clear();
    state.staff = state.admin = state.pmod = false;
    forgetWallet();
    state.bankCoins = state.bankTb = 0;  // the money card's bank row is this citizen's
    boughtHook = nullptr;  // a stale hook would swallow the next citizen's purchase toast
    closePage();
    closePopups();
    chatClear();
    resetTalk();  // its continuation does not run
    closeScreens();
    setRadioStream(0, "");
    setRadioStream(1, "");
    forgetToasts();  // the form and the next citizen see none; a staff notice's tap opens nothing
    if (state.backdrop) backdropLoaded();
}

}  // namespace game
