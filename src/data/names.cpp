#include "data/names.h"

namespace data {

bool safePathName(std::string_view name) {
    if (name.empty() || name.find("..") != std::string_view::npos) return false;
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        // "%" too: a server that decodes escapes before it looks the file up would otherwise
        // read "%2e%2e%2f" as "../".
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == '?' || c == '#' || c == '%')
            return false;
    }
    return true;
}

}  // namespace data
