/*
 * Holds the three screen slots between frames and brings the web views in line with them.
 * setScreen stores one request per slot, and a later call in the same frame replaces it. update
 * runs once per frame. It first reads every pending page message into its slot's info. Then, slot
 * by slot, it either closes a view that got no request or uses up the request: it reloads the
 * player page when the video changed, and otherwise only places and clips the view and sends
 * volume or mute changes as scripts. closeAll and reset clear slots, and screenState and slot read
 * them.
 */
#include "game/screens/screens.h"

#include <cmath>
#include <cstdio>

#include "data/json.h"
#include "interface/fonts.h"

namespace game {
namespace {

// Indexed by slot number, which is also the id of the slot's web view.
ScreenSlot slots[kScreenSlots];
// Returned for out-of-range slots so callers always get a reference, holding the default values.
const ScreenInfo noInfo;

void resetSlot(ScreenSlot& s) { s = ScreenSlot{}; }

bool startsWithNoCase(const std::string& text, const char* prefix) {
    size_t i = 0;
    for (; prefix[i]; ++i) {
        if (i >= text.size()) return false;
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// The start second: the whole part of max(start, 0), saturated.
long long startSecond(double start) {
    // Every comparison with NaN is false, so NaN also lands here.
    if (!(start > 0)) return 0;  // negative and NaN
    // Caps large values so the cast stays defined: 1e20 gives 9000000000000000000, and 12.9 gives
    // 12.
    if (start >= 9.0e18) return 9000000000000000000LL;
    return static_cast<long long>(start);
}

// Non-object messages and unknown kinds are ignored. "info" fields change only when present as
// numbers, and the duration only when positive, so a partial message keeps earlier values. redraw
// is only ever set, never cleared, so it gathers across all polled messages.
void readMessage(const std::string& text, ScreenInfo& info, bool& redraw) {
    const json::Value m = json::parse(text);
    if (m.kind != json::KindObject) return;
    const std::string& kind = m.get("kind").str();
    if (kind == "ready") {
        info.ready = true;
    } else if (kind == "info") {
        const double duration = m.get("duration").num(0);
        if (duration > 0) info.duration = duration;
        const json::Value& state = m.get("state");
        // Falls back to the current state when the number does not convert.
        if (state.kind == json::KindNumber) info.state = state.asInt(info.state);
        const json::Value& time = m.get("time");
        if (time.kind == json::KindNumber) info.time = time.number;
        redraw = true;
    }
}

}  // namespace

void setScreen(int slot, const std::string& video, double start, const ui::Rect& rect, bool visible,
               bool mute, bool controls, const std::vector<float>& shape) {
    // Out-of-range slots and empty videos leave the slot's request as it was.
    if (slot < 0 || slot >= kScreenSlots || video.empty()) return;
    // The id is cut like every server text: a request is made, compared and kept every frame.
    slots[slot].request =
        ScreenRequest{std::string(ui::shown(video)), start, rect, visible, mute, controls, shape};
}

const ScreenInfo& screenState(int slot) {
    if (slot < 0 || slot >= kScreenSlots) return noInfo;
    return slots[slot].info;
}

// Keeps letters, digits and "-._~" and turns every other byte, including each UTF-8 byte, into
// uppercase %XX: "a b" becomes "a%20b". reserve covers the worst case of three bytes per input
// byte.
std::string urlEncode(const std::string& text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '.' || c == '_' || c == '~';
        if (keep) {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            // Four bytes hold "%", two hex digits and the terminator.
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

namespace screens {

std::string playerAddress(const std::string& base, const ScreenRequest& r, int volume) {
    // Only the server's own http(s) origin: a base of another scheme opens nothing.
    if (!startsWithNoCase(base, "http://") && !startsWithNoCase(base, "https://")) return {};
    return base + "/player.html?v=" + urlEncode(r.video) + "&t=" + std::to_string(startSecond(r.start)) +
           "&vol=" + std::to_string(volume) + "&mute=" + (r.mute ? "1" : "0") +
           "&controls=" + (r.controls ? "1" : "0");
}

bool update(Views& views, const Frame& frame) {
    bool redraw = false;
    int id = 0;
    std::string text;
    // All messages are read before any slot is reconciled. A slot that closes below still drops
    // whatever info they set.
    while (views.poll(id, text)) {
        if (id < 0 || id >= kScreenSlots) continue;  // other views' messages are not ours
        readMessage(text, slots[id].info, redraw);
    }
    for (int n = 0; n < kScreenSlots; ++n) {
        ScreenSlot& s = slots[n];
        // A slot with no request this frame is closed and reset, so screenState falls back to
        // defaults until it opens again.
        if (!s.request) {
            if (s.open) {
                views.close(n);
                resetSlot(s);
            }
            continue;
        }
        // The request is used up, so a feature must call setScreen again every frame to keep its
        // screen.
        const ScreenRequest r = std::move(*s.request);
        s.request.reset();
        const int level = frame.volume[n];
        // The slot counts as open even when an empty address opened no view, and it is not tried
        // again until the video changes.
        if (!s.open || s.video != r.video) {
            const std::string address = playerAddress(frame.base, r, level);
            if (!address.empty()) views.open(n, address);
            s.open = true;
            s.video = r.video;
            // The old page's reports are dropped. The volume and mute just written into the
            // address are recorded, so no script follows this frame.
            s.info = ScreenInfo{};
            s.volume = level;
            s.mute = r.mute ? 1 : 0;
        }
        const float w = r.rect.w(), h = r.rect.h();
        // Shown only when requested, not hidden, and larger than 2 pixels in both directions.
        views.place(n, r.rect.x0, r.rect.y0, w, h, r.visible && !frame.hidden && w > 2 && h > 2);
        views.shape(n, r.shape);
        // Scripts go out only on a change. The "window.tc &&" guard makes the call do nothing on a
        // page that has not defined tc.
        if (level != s.volume) {
            s.volume = level;
            views.script(n, "window.tc && tc.volume(" + std::to_string(level) + ")");
        }
        const int mute = r.mute ? 1 : 0;
        if (mute != s.mute) {
            s.mute = mute;
            views.script(n, std::string("window.tc && tc.mute(") + (mute ? "true" : "false") + ")");
        }
    }
    return redraw;
}

void closeAll(Views& views) {
    for (int n = 0; n < kScreenSlots; ++n) {
        if (!slots[n].open) continue;
        views.close(n);
        resetSlot(slots[n]);
    }
}

// Out-of-range numbers read slot 0.
const ScreenSlot& slot(int n) { return slots[n < 0 || n >= kScreenSlots ? 0 : n]; }

// No view is closed, so open web views are not told.
void reset() {
    for (ScreenSlot& s : slots) resetSlot(s);
}

}  // namespace screens
}  // namespace game
