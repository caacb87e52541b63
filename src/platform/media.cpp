// The media player: one audio stream at a time on GStreamer's playbin, started by address with
// autoplay at a volume. Everything runs on the UI thread.
//
// Addresses come from the server (radio directory, home music), so only http and https streams
// are opened: playbin would otherwise read local files or any other scheme it has a source for.
// No main loop runs the pipeline's bus, so a sync handler drops each message as it is posted;
// hours of stream metadata (tags, buffering) would otherwise queue up on the bus.
#include <gst/gst.h>

#include <cctype>
#include <cstdlib>
#include <string>

#include "platform/platform.h"

namespace plat {

namespace {

struct Player {
    GstElement* pipeline = nullptr;
    std::string address;
    float volume = 0;
};

Player gPlayer;

// playbin's flags: audio and software volume; no video or subtitles, so no window opens.
constexpr guint kPlayAudio = 0x2;
constexpr guint kPlaySoftVolume = 0x10;

bool gstReady() {
    static const bool ready = gst_init_check(nullptr, nullptr, nullptr);
    return ready;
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

GstBusSyncReply dropMessage(GstBus*, GstMessage*, gpointer) { return GST_BUS_DROP; }

// TC_AUDIO_SINK names an element to play into (e.g. "fakesink" in tests); unset or unknown
// leaves playbin's own choice of the default output.
GstElement* audioSink() {
    const char* name = std::getenv("TC_AUDIO_SINK");
    if (!name || !*name) return nullptr;
    GstElement* sink = gst_element_factory_make(name, nullptr);
    // A test sink plays in real time like a sound card would, rather than racing to the end.
    if (sink && g_object_class_find_property(G_OBJECT_GET_CLASS(sink), "sync"))
        g_object_set(sink, "sync", TRUE, nullptr);
    return sink;
}

void discard() {
    if (!gPlayer.pipeline) return;
    gst_element_set_state(gPlayer.pipeline, GST_STATE_NULL);
    gst_object_unref(gPlayer.pipeline);
    gPlayer = {};
}

}  // namespace

void mediaPlay(const std::string& address, float volume) {
    discard();
    if (!streamAddress(address) || !gstReady()) return;
    GstElement* pipeline = gst_element_factory_make("playbin", nullptr);
    if (!pipeline) return;
    if (GstElement* sink = audioSink()) g_object_set(pipeline, "audio-sink", sink, nullptr);
    g_object_set(pipeline, "uri", address.c_str(), "flags", kPlayAudio | kPlaySoftVolume,
                 "volume", double(clampVolume(volume)), nullptr);
    GstBus* bus = gst_element_get_bus(pipeline);
    gst_bus_set_sync_handler(bus, dropMessage, nullptr, nullptr);
    gst_object_unref(bus);
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
        return;
    }
    gPlayer.pipeline = pipeline;
    gPlayer.address = address;
    gPlayer.volume = clampVolume(volume);
}

void mediaVolume(float volume) {
    if (!gPlayer.pipeline) return;
    gPlayer.volume = clampVolume(volume);
    g_object_set(gPlayer.pipeline, "volume", double(gPlayer.volume), nullptr);
}

void mediaStop() { discard(); }

MediaState mediaState() {
    MediaState s;
    if (!gPlayer.pipeline) return s;
    s.open = true;
    s.address = gPlayer.address;
    double v = 0;
    g_object_get(gPlayer.pipeline, "volume", &v, nullptr);
    s.volume = float(v);
    GstState current = GST_STATE_NULL;
    gst_element_get_state(gPlayer.pipeline, &current, nullptr, 0);
    s.playing = current == GST_STATE_PLAYING;
    return s;
}

}  // namespace plat
