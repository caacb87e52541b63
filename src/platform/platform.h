// The platform seam: every service of the operating system, window and GPU that the rest of the
// client calls. The Linux files of this folder implement it on SDL2, OpenGL 3.3, libcurl,
// GStreamer, WebKitGTK and the XDG folders; no caller sees which.
//
//   [SECTION] Program          quit, interface scale, screenshots
//   [SECTION] Textures         RGBA8 textures, blend modes, sampler switches
//   [SECTION] Files            assets, data folder, downloads, opening addresses
//   [SECTION] HTTP             blocking requests
//   [SECTION] Text input       the edited text of the focused field
//   [SECTION] Web views        embedded pages over the window
//   [SECTION] Media            one audio stream
//   [SECTION] Crash report     crash.txt on a fatal signal
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "imgui.h"

namespace plat {

// ---------------------------------------------------------------------------------------------
// [SECTION] Program
// ---------------------------------------------------------------------------------------------

void quit();                          // ends the loop after the frame in progress
bool quitting();                      // the quit flag
float uiScale();                      // display DPI / 96, fixed for the run (TC_UI_SCALE overrides)
void requestScreenshot(std::string path);  // saved at the end of this frame
void wakeLoop();                      // any thread: ends the loop's idle wait at once
void keepFreedMemory();               // freed heap stays with the process (see program.cpp)

// ---------------------------------------------------------------------------------------------
// [SECTION] Textures
// ---------------------------------------------------------------------------------------------

// A GPU texture the GUI library can draw; empty (id 0) when creation failed. A plain value:
// copies share the texture, and exactly one owner frees it.
struct Tex {
    ImTextureID id = 0;
    int w = 0;
    int h = 0;
    explicit operator bool() const { return id != 0; }
};

Tex makeTex(const uint8_t* rgba, int w, int h);       // immutable, rows from the top
Tex makeDynamicTex(int w, int h);                     // starts transparent black
void updateTex(const Tex& t, const uint8_t* rgba);    // whole content, w x h RGBA
void freeTex(Tex& t);  // empties t; the texture is deleted at the start of the next frame

enum Blend { BlendNormal = 0, BlendMultiply = 1, BlendAdditive = 2 };
void setBlend(ImDrawList* dl, int mode);              // from this point of the list on
void setSampler(ImDrawList* dl, bool nearest);        // point or linear sampling from here on

// Saves the frame just rendered as a PNG (rows from the top, alpha 255). Silent on failure.
void screenshot(const std::string& path);

// Statistics of a long run: frames drawn and the worst frame's main-thread CPU and wall time
// since the last call, with the textures alive now (made and not yet deleted).
struct FrameStats {
    int64_t frames = 0;
    double worstCpuMs = 0, worstWallMs = 0;
    int64_t textures = 0;
};
FrameStats takeFrameStats();

// ---------------------------------------------------------------------------------------------
// [SECTION] Files
// ---------------------------------------------------------------------------------------------

std::vector<uint8_t> readAsset(std::string_view path);  // embedded, else an "assets" folder
// A file of the system (a font package's face) mapped read-only for the rest of the run: only
// the pages read come into memory. Empty when it cannot be mapped; the same view each call.
std::string_view mapSystemFile(const std::string& path);
std::string resourceName(std::string_view assetPath);   // "fonts/a-b.ttf" -> "FONTS_A_B_TTF"

void setDataOverride(std::string folder);  // "--data"; before the first dataDir call
const std::string& dataDir();              // absolute, ends with "/", created owner-only
std::string exeDir();                      // folder of the running executable, no trailing "/"
std::string downloadsDir();                // XDG download folder, else ~/Downloads, else dataDir
std::string joinPath(const std::string& folder, const std::string& name);

std::string toUtf8(const std::wstring& wide);
std::wstring toWide(const std::string& utf8);

// Opens an http or https address in the desktop's browser; anything else is refused (false).
bool openUrl(const std::string& address);
// Writes bytes to a file of that name in the Downloads folder; the full path, or "" on failure.
std::string saveDownload(const std::string& name, const std::vector<uint8_t>& bytes);
float inset();  // screen-edge inset that layouts keep free; 0 on this platform

// ---------------------------------------------------------------------------------------------
// [SECTION] HTTP
// ---------------------------------------------------------------------------------------------

struct Response {
    int32_t status = 0;          // 0 when no answer came
    std::vector<uint8_t> body;
    bool complete = false;       // the whole answer arrived (false: none, or its body was cut)
    bool sent = false;           // the request went out whole: even without an answer, the
                                 // server may have acted on it, so it is not to be repeated
    bool closedUnanswered = false;  // it went out and the peer closed the connection (or reset
                                    // it) before any byte of an answer came: no status, no body
};

// Blocking request on the calling thread. Header lines are "Name: value" without line ends.
// Redirects are followed, never from https to http; a request with an Authorization line or a
// body follows them only as secretMayFollow allows, else the redirect answer is the result.
// A request whose body went out is never sent again by itself; with `once`, neither is one that
// acts on the server without a body (a long poll takes what it answers with): once it went out,
// a connection that closes without an answer ends it without one (closedUnanswered), and the
// caller decides whether to ask again.
Response request(const std::string& method, const std::string& address,
                 const std::vector<std::string>& headers, const std::string& body,
                 int receiveTimeoutMs, bool once = false);
// An absolute http(s) address as libcurl itself reads it: the scheme in lower case, the host it
// will connect to (a numeric IPv4 host in its shorthand forms written out as four decimal parts,
// an IPv6 host in brackets, names as written) and the port, the scheme's default when none is
// given. False when libcurl would not take the address as it stands (no scheme included).
struct UrlParts {
    std::string scheme;
    std::string host;
    long port = 0;
};
bool parseUrl(const std::string& address, UrlParts& out);
// Whether a request carrying the bearer token or a body may follow a redirect from one address
// to another: the same host, and the same scheme and port or an upgrade from http to https.
bool secretMayFollow(const std::string& from, const std::string& to);

void httpInit();       // main thread, before any other thread starts; requests fail without it
void httpShutdown();   // requests in progress end within a second; later ones fail at once
inline constexpr size_t kMaxResponseBody = size_t{64} << 20;  // larger answers: status 0

// ---------------------------------------------------------------------------------------------
// [SECTION] Text input
// ---------------------------------------------------------------------------------------------

// There is one text input for the program. Each begin hands out a new turn, and the text input
// belongs to the latest: a field that began it ends it only while it is still its own, so a
// field drawn after the one just tapped cannot end the input that field began.
uint64_t textBegin(const std::string& text, int kind);  // kind 2 = password
void textEnd(uint64_t turn);     // ends the input when it is still that turn's
bool textOwned(uint64_t turn);   // the input is active and that turn's
bool textPoll(std::string& text, bool& submitted);
void pumpText();  // once per frame, after the GUI library's new frame
void textEvent(const void* sdlEvent);  // the loop hands each SDL event here first
void textCaret(float x, float y, float height);  // where the IME's candidate window opens

// ---------------------------------------------------------------------------------------------
// [SECTION] Web views
// ---------------------------------------------------------------------------------------------

void webOpen(int id, const std::string& address);
void webPlace(int id, float x, float y, float w, float h, bool visible);
void webShape(int id, const std::vector<float>& polygon);
void webScript(int id, const std::string& script);
bool webPoll(int& id, std::string& text);
void webClose(int id);
void webCloseAll();
void webPump();  // once per frame: runs the browser's pending work while views exist
// Once per frame where nobody waits on the frame (the loading screens, the town): readies the
// web engine ahead of the first page one step per call (its libraries loading on a worker
// thread, then GTK with the web context, then a spare host and page for the first view), so
// the first page does none of that in its frame. Does nothing once all is ready, or without a
// window.
void webWarm();
// Removes the cookie of that name which the site at `address` keeps in the views' store (kept
// on disk between runs). No view navigates until it is gone; asked before the web engine has
// started, it goes as the engine starts. Without the engine there is no store: nothing to do.
void webForgetCookie(const std::string& address, const std::string& name);

// ---------------------------------------------------------------------------------------------
// [SECTION] Media
// ---------------------------------------------------------------------------------------------

void mediaPlay(const std::string& address, float volume);  // http(s) only; volume 0..1
void mediaVolume(float volume);                            // the stream that plays now
void mediaStop();
// Where nobody waits on the frame (the loading screens, the town): starts loading the player
// on a worker thread, so the first stream does not. Does nothing after its first call.
void mediaWarm();

struct MediaState {
    bool open = false;     // a player exists
    bool playing = false;  // its pipeline has reached the playing state
    float volume = 0;
    std::string address;
};
MediaState mediaState();  // what the player does now (tests, diagnostics)

// ---------------------------------------------------------------------------------------------
// [SECTION] Crash report
// ---------------------------------------------------------------------------------------------

void installCrashHandler();        // process-wide, first thing at start
void crashHandlerForThread();      // every thread the program starts calls this first

}  // namespace plat
