// The media player's services. The player itself is the tc_media module (GStreamer), loaded
// ahead on a worker thread by mediaWarm, else for the first stream played: until then, and
// for good without the module, nothing plays.
//
// Addresses come from the server (radio directory, home music), so only http and https streams
// are opened: playbin would otherwise read local files or any other scheme it has a source for.
#include <cctype>
#include <chrono>
#include <future>
#include <string>

#include "platform/modules.h"
#include "platform/platform.h"
#include "platform/warm.h"

namespace plat {

namespace {

MediaPlayer* gPlayer = nullptr;  // set by the first stream played
// The module and GStreamer's start-up (its plugin registry) take tens of milliseconds: made
// once on a worker thread, which the first stream waits for if it comes sooner.
std::future<MediaPlayer*> gMaking;
bool gMade = false;

MediaPlayer* player() {
    if (!gMade) {
        gPlayer = gMaking.valid() ? gMaking.get() : mediaPlayer();
        gMade = true;
    }
    return gPlayer;
}

bool streamAddress(const std::string& address) {
    auto startsWith = [&](const char* scheme) {
        const size_t n = std::char_traits<char>::length(scheme);
        if (address.size() <= n) return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(address[i])) != scheme[i]) return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

float clampVolume(float v) { return v < 0 ? 0 : v > 1 ? 1 : (v == v ? v : 0); }

}  // namespace

void mediaPlay(const std::string& address, float volume) {
    if (gPlayer) gPlayer->stop();  // a refused address still ends the current stream
    if (!streamAddress(address)) return;
    MediaPlayer* p = player();
    if (!p) return;
    std::lock_guard<std::recursive_mutex> lock(libraryLock());  // play opens plugins
    p->play(address, clampVolume(volume));
}

void mediaWarm() {
    if (gMade || gMaking.valid()) return;
    gMaking = std::async(std::launch::async, [] { return mediaPlayer(); });
}

bool mediaWarmed() {
    return gMade || (gMaking.valid() && gMaking.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
}

void mediaVolume(float volume) {
    if (gPlayer) gPlayer->setVolume(clampVolume(volume));
}

void mediaStop() {
    if (gPlayer) gPlayer->stop();
}

MediaState mediaState() { return gPlayer ? gPlayer->state() : MediaState{}; }

}  // namespace plat
