// Reading assets: embedded in the executable first, else from an "assets" folder beside the
// executable or up to three folders above it.
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/embedded.h"
#include "platform/platform.h"

namespace plat {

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
            if (name == a.name) return std::vector<uint8_t>(a.begin, a.end);
        }
    }
    std::string folder = exeDir();
    for (int up = 0; up <= 3; ++up) {
        std::ifstream in(joinPath(joinPath(folder, "assets"), std::string(path)), std::ios::binary);
        if (in) return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
        const size_t slash = folder.find_last_of('/');
        if (slash == std::string::npos) break;
        folder = slash == 0 ? "/" : folder.substr(0, slash);
    }
    return {};
}

}  // namespace plat
