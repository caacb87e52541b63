// The gates at stage 2 (a new password when staff set a temporary one, then the privacy notice)
// and the "Privacy & account" sheet.
#include <memory>

#include "data/json_write.h"
#include "game/core/helpers.h"
#include "game/core/toasts.h"
#include "game/signin/signin.h"
#include "game/state.h"
#include "interface/field.h"
#include "interface/fonts.h"
#include "interface/panels.h"
#include "interface/sheet_widgets.h"
#include "interface/widgets.h"

namespace game::privacy {

namespace {

constexpr ui::Colour kRed = 0xff1f26a3;
const char* kUnreachable = "The server couldn't be reached.";

// Gate sheets cannot be closed and dim the town behind them, so the citizen leaves only through
// one of the sheet's choices.
SheetOptions gateOptions() {
    SheetOptions o;
    o.closable = false;
    o.side = false;
    o.dim = true;
    o.width = 560;
    return o;
}

// Closes a gate's sheet without running its close callback.
void closeGate() {
    // The callback is cleared before closeSheet. Clearing it afterwards would be too late to stop
    // it.
    state.panelClose = nullptr;
    closeSheet();
}

std::string refusal(int status, const json::Value& answer, const char* otherwise) {
    // Status 0 means no answer arrived. Otherwise the server's "error" text is used, or the given
    // fallback when there is none.
    if (status == 0) return kUnreachable;
    return answer.get("error").str(otherwise);
}

void privacyLink(ImDrawList* dl, Sheet& s, const std::string& first, const std::string& second) {
    sheetNote(dl, s, first);
    const char* link = "Read the Privacy Notice";
    // The link sits just under the first note, and s.y then moves down by the link's height so the
    // second note does not overlap it.
    const float y = s.y - ui::u(6);
    ui::text(dl, ui::Medium, ui::u(14), {s.left, y}, ui::green, link);
    // The tap area is exactly as wide as the link text.
    if (ui::tapped(ui::rect(s.left, y, ui::textWidth(ui::Medium, ui::u(14), link), ui::u(24)), link))
        webpage::open("/privacy", "Privacy Notice");
    s.y += ui::u(26);
    if (!second.empty()) sheetNote(dl, s, second);
}

void noticeGate(std::function<void()> then);

// The policy could not be fetched: the citizen is not let in unacknowledged, but may try again.
void noticeUnavailable(std::function<void()> then) {
    // The sheet uses the same "notice" name as the real notice. "Try again" closes it and fetches
    // the policy again from the start.
    openSheet("notice", [then](ImDrawList* dl, Sheet& s) {
        sheetTitle(dl, s, "Our Privacy Notice");
        sheetText(dl, s, "The Privacy Notice couldn't be loaded. Check the connection and try "
                         "again.", kRed, 14);
        const int tap = choiceRow(dl, s, {{"Try again", 0, true}, {"Sign out", 1, true}});
        if (tap == 0) {
            closeGate();
            noticeGate(then);
        } else if (tap == 1) {
            closeGate();
            signOut();
        }
    }, gateOptions());
}

void noticeGate(std::function<void()> then) {
    signin::services().api("GET", "/api/privacy/policy", "", [then](int status,
                                                                     const json::Value& answer) {
        if (state.clientStage != stageGates) return;  // signed out meanwhile
        // Any status other than 200, including 0 (no answer), leads to the retry sheet and never
        // lets the citizen in.
        if (status != 200) return noticeUnavailable(then);
        const json::Value& v = answer.get("version");
        // The version is sent back in the form the server gave it: a non-empty string is quoted
        // again, and anything else goes back as raw JSON text. For example, the number 3 gives
        // {"version":3} and "v2" gives {"version":"v2"}.
        const bool isText = v.kind == json::KindString && !v.text.empty();
        const std::string version = isText ? v.text : toText(v);
        // Shared by the sheet and the acknowledgement callback, so a refusal shows in red from the
        // next frame on.
        auto error = std::make_shared<std::string>();
        openSheet("notice", [then, version, isText, error](ImDrawList* dl, Sheet& s) {
            sheetTitle(dl, s, "Our Privacy Notice");
            privacyLink(dl, s,
                        "Please read the Privacy Notice (it opens in your browser) before you "
                        "come into town.",
                        "It says what the city keeps about you, why, and for how long, and how "
                        "to see it or delete it.");
            if (!error->empty()) sheetText(dl, s, *error, kRed, 14);
            const int tap = choiceRow(dl, s, {{"I have read it and I agree", 0, true},
                                              {"Sign out", 1, true}});
            if (tap == 1) {
                closeGate();
                signOut();
            } else if (tap == 0) {
                std::string m;
                json::addRaw(m, "version", isText ? json::quote(version) : version);
                signin::services().api("POST", "/api/me/ack", json::wrapObject(m),
                                       [then, error](int status, const json::Value& answer) {
                    // A sign-out while the acknowledgement was in flight leaves stageGates, and
                    // the late answer is then dropped.
                    if (state.clientStage != stageGates) return;
                    if (status == 200) {
                        closeGate();
                        then();
                    } else {
                        *error = answer.get("error").str("That didn't work.");
                    }
                });
            }
        }, gateOptions());
    });
}

void passwordGate(std::function<void()> then) {
    // The state is shared by the sheet, which is redrawn every frame, and the request callback, so
    // typed text and the last error survive between frames.
    struct St {
        ui::Field temporary{"", false, 2, 128};
        ui::Field fresh{"", false, 2, 128};
        std::string error;
    };
    auto st = std::make_shared<St>();
    openSheet("password", [st, then](ImDrawList* dl, Sheet& s) {
        sheetTitle(dl, s, "Choose your own password");
        sheetNote(dl, s, "Staff gave you a temporary password. Pick one only you know.");
        textField(dl, s, "The temporary password staff gave you", st->temporary, "");
        textField(dl, s, "Your new password (8 or more characters)", st->fresh, "");
        if (!st->error.empty()) sheetText(dl, s, st->error, kRed, 14);
        // choiceRow returns 0 only on the frame the button is tapped; every other frame stops
        // here.
        if (choiceRow(dl, s, {{"Save and come in", 0, true}}) != 0) return;
        std::string m;
        json::addString(m, "old", st->temporary.text);
        json::addString(m, "new", st->fresh.text);
        // This is the same endpoint the account sheet uses. On success the gate closes and the
        // next gate or entry runs.
        signin::services().api("POST", "/api/me/password", json::wrapObject(m),
                               [st, then](int status, const json::Value& answer) {
            if (state.clientStage != stageGates) return;
            if (status == 200) {
                closeGate();
                then();
            } else {
                st->error = answer.get("error").str("That didn't work.");
            }
        });
    }, gateOptions());
}

// ---------------------------------------------------------------------------------------------
// The account sheet
// ---------------------------------------------------------------------------------------------

struct Account {
    // Each action has its own password field, so text typed for one section never feeds another.
    ui::Field exportPassword{"", false, 2, 128};
    ui::Field current{"", false, 2, 128};
    ui::Field fresh{"", false, 2, 128};
    ui::Field deletePassword{"", false, 2, 128};
    // The delete button is enabled only when this field holds exactly "DELETE".
    ui::Field confirm{"", false, 0, 6};
    bool deleteNow = false;
    // One flag for all three actions, so only one account request is in flight at a time.
    bool busy = false;
    std::string exportMessage, passwordMessage, deleteMessage;
    // Filled by open()'s request; the list is drawn only when it is a non-empty array.
    json::Value requests;
};

void drawAccount(ImDrawList* dl, Sheet& s, const std::shared_ptr<Account>& st) {
    sheetTitle(dl, s, "Privacy & account");
    privacyLink(dl, s,
                "To see what the city keeps and for how long, read the Privacy Notice. "
                "Questions, or a parent writing in: use the form there.",
                "");

    sheetHeading(dl, s, "Download my data");
    sheetNote(dl, s, "Everything the city holds about you, as a file you can keep. It does not "
                     "include your password.");
    textField(dl, s, "Your password", st->exportPassword, "");
    if (!st->exportMessage.empty()) sheetText(dl, s, st->exportMessage, kRed, 14);
    // Enabled only when no request is running and a password has been typed.
    if (choiceRow(dl, s, {{"Download my data", 0, !st->busy && !st->exportPassword.text.empty()}}) ==
        0) {
        st->busy = true;
        st->exportMessage.clear();
        std::string m;
        json::addString(m, "password", st->exportPassword.text);
        signin::services().api("POST", "/api/me/export", json::wrapObject(m),
                               [st](int status, const json::Value& answer) {
            st->busy = false;
            if (status == 200) {
                // The whole answer is written as JSON text to a download file. An empty path means
                // saving failed.
                const std::string text = toText(answer);
                const std::string path = plat::saveDownload(
                    "my-tambercity-data.json", std::vector<uint8_t>(text.begin(), text.end()));
                // The password is cleared only after the server has accepted it.
                st->exportPassword.text.clear();
                if (path.empty()) {
                    st->exportMessage = "The file couldn't be saved.";
                } else {
                    toast("Your data is downloaded: " + path, 0, 6000);
                }
            } else {
                st->exportMessage = refusal(status, answer, "That didn't work.");
            }
        });
    }

    sheetHeading(dl, s, "Change my password");
    sheetNote(dl, s, "This signs you out everywhere else.");
    textField(dl, s, "Your password", st->current, "");
    textField(dl, s, "New password (8 or more characters)", st->fresh, "");
    if (!st->passwordMessage.empty()) sheetText(dl, s, st->passwordMessage, kRed, 14);
    const bool canChange = !st->busy && !st->current.text.empty() && !st->fresh.text.empty();
    if (choiceRow(dl, s, {{"Change password", 0, canChange}}) == 0) {
        st->busy = true;
        st->passwordMessage.clear();
        std::string m;
        json::addString(m, "old", st->current.text);
        json::addString(m, "new", st->fresh.text);
        signin::services().api("POST", "/api/me/password", json::wrapObject(m),
                               [st](int status, const json::Value& answer) {
            st->busy = false;
            if (status == 200) {
                st->current.text.clear();
                st->fresh.text.clear();
                toast("Your password is changed.", 0, 3200);
            } else {
                st->passwordMessage = refusal(status, answer, "That didn't work.");
            }
        });
    }

    sheetHeading(dl, s, "Delete my account");
    sheetNote(dl, s, "This removes your citizen, your home, your pets, your shop, your mail and "
                     "everything you own. It can't be undone once it has run.");
    textField(dl, s, "Your password", st->deletePassword, "");
    textField(dl, s, "Type DELETE to confirm", st->confirm, "");
    checkLine(dl, s, &st->deleteNow,
              "Delete it right now (otherwise you have a few days to change your mind: just "
              "sign in again)");
    if (!st->deleteMessage.empty()) sheetText(dl, s, st->deleteMessage, kRed, 14);
    const bool canDelete =
        !st->busy && !st->deletePassword.text.empty() && st->confirm.text == "DELETE";
    if (choiceRow(dl, s, {{"Delete my account", 1, canDelete}}) == 0) {
        st->busy = true;
        st->deleteMessage.clear();
        std::string m;
        json::addString(m, "password", st->deletePassword.text);
        json::addString(m, "confirm", st->confirm.text);
        appendBool(m, "immediate", st->deleteNow);
        signin::services().api("POST", "/api/me/delete", json::wrapObject(m),
                               [st](int status, const json::Value& answer) {
            st->busy = false;
            // On a refusal the sheet stays open and shows the reason under the delete section.
            if (status != 200) {
                st->deleteMessage = refusal(status, answer, "That didn't work.");
                return;
            }
            closeSheet();
            // When "erased" is true the account is already gone. Otherwise graceDays is rounded to
            // a whole number, so 7 gives "deleted in 7 days", followed by the reference.
            const std::string message =
                answer.get("erased").flag()
                    ? "Your account has been deleted. Goodbye."
                    : "Your account will be deleted in " +
                          std::to_string(wholeNumber(answer.get("graceDays").num(0))) +
                          " days. Sign in again before then if you change your mind. Your "
                          "reference is " + answer.get("ref").str() + ".";
            // The sheet is closed and the session ended before the farewell toast is shown.
            signOut();
            toast(message, 0, 9000);
        });
    }

    if (st->requests.kind == json::KindArray && st->requests.size() > 0) {
        sheetHeading(dl, s, "Your requests");
        for (const json::Value& r : st->requests.items())
            sheetNote(dl, s, r.get("ref").str() + ": " + r.get("type").str() + ", " +
                                 r.get("status").str());
    }
}

}  // namespace

void gate(const json::Value& user, std::function<void()> then) {
    // When both flags are set, the password gate runs first, then the notice gate, then then().
    // With neither flag set, then() runs at once.
    const bool needsPolicy = user.get("needsPolicy").flag();
    const bool mustChange = user.get("mustChange").flag();
    if (mustChange) {
        passwordGate([needsPolicy, then] {
            if (needsPolicy) {
                noticeGate(then);
            } else {
                then();
            }
        });
    } else if (needsPolicy) {
        noticeGate(then);
    } else {
        then();
    }
}

void gateVeil(ImDrawList* dl) {
    // The spinner shows only while no sheet is open, for example while a gate's request is still
    // pending.
    ui::fill(dl, {0, 0, state.screenW, state.screenH}, 0x461e2816, 0);
    if (!panelOpen())
        ui::spinner(dl, {state.screenW / 2, state.screenH / 2}, ui::u(18), ui::white);
}

void open() {
    auto st = std::make_shared<Account>();
    // The sheet opens right away, and the request list appears once this answer arrives. A failed
    // request just leaves the list out.
    signin::services().api("GET", "/api/me/privacy", "", [st](int status,
                                                              const json::Value& answer) {
        if (status == 200) st->requests = answer.get("requests");
    });
    SheetOptions o;
    // Unlike the gates, this sheet keeps the default options apart from its width, so the player
    // can close it.
    o.width = 600;
    openSheet("privacy", [st](ImDrawList* dl, Sheet& s) { drawAccount(dl, s, st); }, o);
}

}  // namespace game::privacy
