// Reading assets: embedded in the executable first, else from an "assets" folder beside the
// executable or up to three folders above it.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

#include "platform/embedded.h"
#include "platform/platform.h"

namespace plat {

// Converts a path to the embedded table's name form: ASCII letters and digits are upper-cased and
// every other byte becomes '_', so "fonts/ui.ttf" becomes "FONTS_UI_TTF".
std::string resourceName(std::string_view assetPath) {
    std::string name(assetPath);
    for (char& c : name) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 128 && std::isalnum(u)) {
            c = static_cast<char>(std::toupper(u));
        } else {
            c = '_';
        }
    }
    return name;
}

std::vector<uint8_t> readAsset(std::string_view path) {
    const std::string name = resourceName(path);
    if (&kEmbeddedAssetCount != nullptr) {
        for (int i = 0; i < kEmbeddedAssetCount; ++i) {
            const EmbeddedAsset& a = kEmbeddedAssets[i];
            // A linear scan in which the first matching name wins; the asset's bytes are copied
            // into the result.
            if (name == a.name) return std::vector<uint8_t>(a.begin, a.end);
        }
    }
    std::string folder = exeDir();
    // Searches the executable's folder and then at most three parents, four folders in all, and
    // stops early once the path has no '/'.
    for (int up = 0; up <= 3; ++up) {
        std::ifstream in(joinPath(joinPath(folder, "assets"), std::string(path)), std::ios::binary);
        if (in) return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
        const size_t slash = folder.find_last_of('/');
        if (slash == std::string::npos) break;
        // Cutting at the last slash climbs one level; at "/" the slash is at index 0, so the root
        // is tried again.
        folder = slash == 0 ? "/" : folder.substr(0, slash);
    }
    // An empty result means the asset was not found; an empty file also reads as empty.
    return {};
}

std::string_view mapSystemFile(const std::string& path) {
    static std::mutex mutex;
    static std::map<std::string, std::string_view> maps;  // never unmapped: fonts keep pointers
    std::lock_guard<std::mutex> lock(mutex);
    // Each path is opened and mapped once per process, and any later call returns the cached view,
    // even an empty one.
    if (const auto it = maps.find(path); it != maps.end()) return it->second;
    std::string_view view;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st{};
    // A missing, non-regular or empty file leaves the view empty, and that empty view is cached as
    // well.
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        void* p = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (p != MAP_FAILED) view = {static_cast<const char*>(p), static_cast<size_t>(st.st_size)};
    }
    // The mapping stays valid after its descriptor is closed.
    if (fd >= 0) ::close(fd);
    maps[path] = view;
    return view;
}

}  // namespace plat
