// Services built as shared modules and loaded the first time they are used, so the client
// starts without loading their libraries (WebKitGTK, GStreamer, libsecret). Each module exports
// one C entry point that makes the service's C++ interface; where a module cannot be loaded the
// service is absent and its caller behaves as a build without the library.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace plat {

class WebBrowser;

// Passed to every entry point; a module from another build answers null instead of handing out
// an interface whose layout may differ.
constexpr int kModuleVersion = 3;

// Entry points, by module:  tc_webkit  tcMakeWebBrowser(version, profile folder)
//                           tc_media   tcMakeMediaPlayer(version)
//                           tc_keyring tcMakeKeyring(version)
using MakeWebBrowser = WebBrowser* (*)(int version, const char* profileFolder);

// One audio stream on the media framework; UI thread only.
class MediaPlayer {
public:
    virtual ~MediaPlayer() = default;
    virtual void play(const std::string& address, float volume) = 0;  // replaces any stream
    virtual void setVolume(float volume) = 0;                         // 0..1, the current stream
    virtual void stop() = 0;
    virtual MediaState state() const = 0;
};

// The desktop keyring, holding one secret per (file, server); blocking calls.
class Keyring {
public:
    virtual ~Keyring() = default;
    virtual bool store(const std::string& file, const std::string& server,
                       const std::string& secret) = 0;  // false: not stored
    virtual std::string lookup(const std::string& file, const std::string& server) = 0;
    virtual void clear(const std::string& file) = 0;  // every server's secret for the file
};

std::vector<std::string> moduleFolders();  // beside the executable, then the build's modules
void* moduleEntry(const std::string& module, const char* symbol);  // loads once; null: missing
// Held while a module's library opens, while the media player is made and while it starts a
// stream: GStreamer opens plugins through GLib, which some libraries' start-up code (libsoup's,
// run inside the web engine's load) also does, so two threads doing these at once can each
// wait for the lock the other holds. Recursive: making the player opens its module.
std::recursive_mutex& libraryLock();
MediaPlayer* mediaPlayer();  // tc_media's player, made on first call and kept; null without it
Keyring* keyring();          // tc_keyring's keyring, likewise

}  // namespace plat
