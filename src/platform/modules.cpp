#include "platform/modules.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>

namespace plat {

namespace {

std::string executableFolder() {
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    const std::string exe(path, static_cast<size_t>(n));
    const size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

// The first folder whose copy loads wins. A module that is there but does not load (a library
// it needs is missing) is reported once, and the service stays absent.
void* load(const std::string& module) {
    std::lock_guard<std::recursive_mutex> lock(libraryLock());
    const std::string file = module + ".so";
    for (const std::string& folder : moduleFolders()) {
        const std::string path = folder + "/" + file;
        if (::access(path.c_str(), F_OK) != 0) continue;
        if (void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
        std::fprintf(stderr, "module %s: %s\n", path.c_str(), ::dlerror());
    }
    return nullptr;
}

template <class T>
T* make(const char* module, const char* entry) {
    using Make = T* (*)(int);
    auto fn = reinterpret_cast<Make>(moduleEntry(module, entry));
    return fn ? fn(kModuleVersion) : nullptr;
}

}  // namespace

std::vector<std::string> moduleFolders() {
    std::vector<std::string> folders;
    if (std::string beside = executableFolder(); !beside.empty()) folders.push_back(beside);
#ifdef TC_MODULE_DIR
    if (folders.empty() || folders.front() != TC_MODULE_DIR) folders.push_back(TC_MODULE_DIR);
#endif
    return folders;
}

void* moduleEntry(const std::string& module, const char* symbol) {
    static std::mutex mutex;
    static std::map<std::string, void*> loaded;  // failures too, so a missing module is sought once
    static std::map<std::string, std::shared_ptr<std::once_flag>> loading;
    std::shared_ptr<std::once_flag> once;
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto& slot = loading[module];
        if (!slot) slot = std::make_shared<std::once_flag>();
        once = slot;
    }
    // One module's load (the web engine's, on a worker thread) does not hold up another's.
    std::call_once(*once, [&] {
        void* handle = load(module);
        std::lock_guard<std::mutex> lock(mutex);
        loaded[module] = handle;
    });
    void* handle = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex);
        handle = loaded[module];
    }
    return handle ? ::dlsym(handle, symbol) : nullptr;
}

// Kept for the run and never unloaded: their libraries start threads and register types that
// cannot be torn down safely.
std::recursive_mutex& libraryLock() {
    static std::recursive_mutex lock;
    return lock;
}

MediaPlayer* mediaPlayer() {
    static MediaPlayer* player = [] {
        std::lock_guard<std::recursive_mutex> lock(libraryLock());
        return make<MediaPlayer>("tc_media", "tcMakeMediaPlayer");
    }();
    return player;
}

Keyring* keyring() {
    static Keyring* ring = make<Keyring>("tc_keyring", "tcMakeKeyring");
    return ring;
}

}  // namespace plat
