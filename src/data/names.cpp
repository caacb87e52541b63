#include "data/names.h"

namespace data {

namespace {

bool safe(std::string_view name, bool slashes) {
    if (name.empty() || name.front() == '/' || name.find("..") != std::string_view::npos) return false;
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        // "%" too: a server that decodes escapes before it looks the file up would otherwise
        // read "%2e%2e%2f" as "../".
        if (c < 0x20 || c == 0x7f || (c == '/' && !slashes) || c == '\\' || c == '?' || c == '#' ||
            c == '%')
            return false;
    }
    return true;
}

}  // namespace

bool safePathName(std::string_view name) { return safe(name, false); }
bool safeAssetPath(std::string_view path) { return safe(path, true); }

}  // namespace data
