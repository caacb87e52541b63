// The tc_media module: one audio stream at a time on GStreamer's playbin, started by address
// with autoplay at a volume. The client makes the player ahead on a worker thread, or for the
// first stream it plays (see platform/media.cpp, which also refuses addresses other than
// http(s)); the player's calls are the UI thread's only.
//
// No main loop runs the pipeline's bus, so a sync handler drops each message as it is posted;
// hours of stream metadata (tags, buffering) would otherwise queue up on the bus.
#include <gst/gst.h>

#include <cstdlib>
#include <string>

#include "platform/modules.h"

namespace plat {
namespace {

// playbin's flags: audio and software volume; no video or subtitles, so no window opens.
constexpr guint kPlayAudio = 0x2;
constexpr guint kPlaySoftVolume = 0x10;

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

class GstPlayer final : public MediaPlayer {
public:
    void play(const std::string& address, float volume) override {
        stop();
        GstElement* pipeline = gst_element_factory_make("playbin", nullptr);
        if (!pipeline) return;
        if (GstElement* sink = audioSink()) g_object_set(pipeline, "audio-sink", sink, nullptr);
        g_object_set(pipeline, "uri", address.c_str(), "flags", kPlayAudio | kPlaySoftVolume,
                     "volume", double(volume), nullptr);
        GstBus* bus = gst_element_get_bus(pipeline);
        gst_bus_set_sync_handler(bus, dropMessage, nullptr, nullptr);
        gst_object_unref(bus);
        if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
            gst_element_set_state(pipeline, GST_STATE_NULL);
            gst_object_unref(pipeline);
            return;
        }
        pipeline_ = pipeline;
        address_ = address;
    }

    void setVolume(float volume) override {
        if (pipeline_) g_object_set(pipeline_, "volume", double(volume), nullptr);
    }

    void stop() override {
        if (!pipeline_) return;
        gst_element_set_state(pipeline_, GST_STATE_NULL);
        gst_object_unref(pipeline_);
        pipeline_ = nullptr;
        address_.clear();
    }

    MediaState state() const override {
        MediaState s;
        if (!pipeline_) return s;
        s.open = true;
        s.address = address_;
        double v = 0;
        g_object_get(pipeline_, "volume", &v, nullptr);
        s.volume = float(v);
        GstState current = GST_STATE_NULL;
        gst_element_get_state(pipeline_, &current, nullptr, 0);
        s.playing = current == GST_STATE_PLAYING;
        return s;
    }

private:
    GstElement* pipeline_ = nullptr;
    std::string address_;
};

}  // namespace
}  // namespace plat

extern "C" plat::MediaPlayer* tcMakeMediaPlayer(int version) {
    if (version != plat::kModuleVersion || !gst_init_check(nullptr, nullptr, nullptr))
        return nullptr;
    // playbin's plugin loads here, on the maker's thread, rather than in the first play.
    if (GstPluginFeature* playbin = gst_registry_lookup_feature(gst_registry_get(), "playbin")) {
        if (GstPluginFeature* loaded = gst_plugin_feature_load(playbin)) gst_object_unref(loaded);
        gst_object_unref(playbin);
    }
    return new plat::GstPlayer();
}
