// Native text input: the one edited text of the focused field. Typed characters arrive as SDL
// text-input events through the GUI library's input queue; Backspace, Ctrl+V (SDL's clipboard)
// and Enter are read from the library's key state once per frame.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "imgui.h"
#include "platform/platform.h"

namespace plat {
namespace {

constexpr int kPassword = 2;
// A paste keeps at most this many bytes: a clipboard of megabytes must not stall a frame nor
// grow a field past anything a person could type.
constexpr size_t kMaxPaste = 16 * 1024;

std::mutex gLock;
bool gActive = false;
uint64_t gTurn = 0;  // of the latest begin
int gKind = 0;
std::string gText;
bool gChanged = false;
bool gSubmitted = false;

// Overwrites the bytes before letting the string go, so an ended password does not linger in
// freed memory.
void wipe(std::string& s) {
    volatile char* p = s.data();
    for (size_t i = 0; i < s.size(); ++i) p[i] = 0;
    s.clear();
    s.shrink_to_fit();
}

// One typed character in UTF-8. The input queue holds whole 32-bit characters; a value that
// is no Unicode scalar (a lone surrogate half, or past U+10FFFF) has no UTF-8 form and is
// dropped rather than written as bytes no reader accepts.
bool appendUtf8(std::string& s, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    s += toUtf8(std::wstring(1, static_cast<wchar_t>(c)));
    return true;
}

// At most `limit` bytes of s, cut before a character that would be split.
size_t utf8Prefix(const char* s, size_t len, size_t limit) {
    if (len <= limit) return len;
    size_t n = limit;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    return n;
}

// The IME composes nothing for a password: text input is stopped (which resets the IME and
// drops its focus), and only committed characters are let through.
void imeForKind(int kind) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (kind == kPassword) {
        SDL_StopTextInput();
        SDL_EventState(SDL_TEXTINPUT, SDL_ENABLE);
    } else {
        SDL_StartTextInput();
    }
}

}  // namespace

uint64_t textBegin(const std::string& text, int kind) {
    std::lock_guard<std::mutex> hold(gLock);
    // A password's text is wiped whoever takes the input from it.
    if (gKind == kPassword) wipe(gText);
    gActive = true;
    gKind = kind;
    gText = text;
    gChanged = false;
    gSubmitted = false;
    imeForKind(kind);
    return ++gTurn;
}

void textEnd(uint64_t turn) {
    std::lock_guard<std::mutex> hold(gLock);
    if (!gActive || turn != gTurn) return;  // another field has begun the input since
    gActive = false;
    gChanged = false;
    gSubmitted = false;
    if (gKind == kPassword) {
        wipe(gText);
        gKind = 0;
        imeForKind(0);
    }
}

bool textOwned(uint64_t turn) {
    std::lock_guard<std::mutex> hold(gLock);
    return gActive && turn == gTurn;
}

bool textPoll(std::string& text, bool& submitted) {
    std::lock_guard<std::mutex> hold(gLock);
    if (!gChanged) {
        submitted = false;
        return false;
    }
    text = gText;
    submitted = gSubmitted;
    gChanged = false;
    gSubmitted = false;
    return true;
}

void pumpText() {
    if (!gActive) return;
    ImGuiIO& io = ImGui::GetIO();
    bool changed = false;

    for (ImWchar c : io.InputQueueCharacters) {
        if (c < 32 || c == 127) continue;
        if (appendUtf8(gText, c)) changed = true;
    }
    if (ImGui::IsKeyPressed(ImGuiKey_Backspace, true) && !gText.empty()) {
        size_t n = gText.size() - 1;
        while (n > 0 && (static_cast<unsigned char>(gText[n]) & 0xC0) == 0x80) --n;
        gText.resize(n);
        changed = true;
    }
    if (io.KeyCtrl && ImGui::IsKeyPressed(ImGuiKey_V, false) && SDL_WasInit(SDL_INIT_VIDEO)) {
        if (char* clip = SDL_GetClipboardText()) {
            const size_t len = utf8Prefix(clip, std::strlen(clip), kMaxPaste);
            std::string pasted(clip, len);
            SDL_free(clip);
            std::replace_if(pasted.begin(), pasted.end(),
                            [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
            // The clipboard's owner may offer any bytes: what is not UTF-8 becomes U+FFFD, so
            // the field only ever holds text that can be drawn and sent.
            gText += toUtf8(toWide(pasted));
            changed = true;
        }
    }
    const bool enter = ImGui::IsKeyPressed(ImGuiKey_Enter, false) ||
                       ImGui::IsKeyPressed(ImGuiKey_KeypadEnter, false);

    std::lock_guard<std::mutex> hold(gLock);
    gChanged = gChanged || enter || changed;
    gSubmitted = gSubmitted || enter;
}

void textEvent(const void*) {}

void textCaret(float x, float y, float height) {
    if (!gActive || !SDL_WasInit(SDL_INIT_VIDEO)) return;
    // Only moves are passed on: the IME is told over a bus, not every frame.
    static SDL_Rect last{-1, -1, 0, 0};
    SDL_Rect r{static_cast<int>(x), static_cast<int>(y), 1, static_cast<int>(height)};
    if (r.x == last.x && r.y == last.y && r.h == last.h) return;
    last = r;
    SDL_SetTextInputRect(&r);
}

}  // namespace plat
