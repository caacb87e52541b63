// The data folder, the executable's folder, the Downloads folder and text conversions.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>

#include "platform/folders.h"
#include "platform/platform.h"

namespace plat {
namespace {

// Read only inside dataDir's one-time set-up, so setDataOverride must run before the first dataDir
// call to have any effect.
std::string gOverride;
std::string gDataDir;
std::once_flag gDataOnce;

// A variable that is set but empty counts as unset and yields the fallback.
std::string envOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}

std::string home() { return envOr("HOME", ""); }

// Relative paths are taken against the current working directory; if getcwd fails, the path comes
// back unchanged and still relative.
std::string absolute(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return path;
    return joinPath(cwd, path);
}

// mkdir -p; folders it creates are owner-only.
void makeFolders(const std::string& path) {
    // Each prefix ending before a '/' is made, then the whole path: "/a/b" makes "/a" and then
    // "/a/b". Starting at 1 skips the empty prefix of an absolute path. The first failure other
    // than EEXIST stops the walk.
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            const std::string part = path.substr(0, i);
            if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return;
        }
    }
}

bool isFolder(const std::string& path) {
    struct stat st{};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A missing or unreadable file gives an empty string, which downloadFolderFor treats as having no
// entry.
std::string userDirsText() {
    const std::string config = envOr("XDG_CONFIG_HOME", home() + "/.config");
    std::ifstream in(config + "/user-dirs.dirs");
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// ("a","b") and ("a/","b") both give "a/b"; an absolute name wins outright, so ("a","/c") gives
// "/c"; an empty folder gives the name alone.
std::string joinPath(const std::string& folder, const std::string& name) {
    if (!name.empty() && name[0] == '/') return name;
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

void setDataOverride(std::string folder) { gOverride = std::move(folder); }

// XDG_DATA_HOME counts only when absolute. Trailing slashes are trimmed and exactly one is added
// back: override "saves/" with cwd /home/x becomes "/home/x/saves/".
std::string dataFolderFor(const std::string& override, const std::string& xdgDataHome,
                          const std::string& homeDir, const std::string& exe) {
    std::string dir;
    if (!override.empty()) {
        dir = absolute(override);
    } else if (!xdgDataHome.empty() && xdgDataHome[0] == '/') {
        dir = joinPath(xdgDataHome, "TamberCity");
    } else if (!homeDir.empty()) {
        dir = joinPath(homeDir, ".local/share/TamberCity");
    } else {
        dir = joinPath(exe, "TamberCity-data");
    }
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir + "/";
}

const std::string& dataDir() {
    std::call_once(gDataOnce, [] {
        gDataDir = dataFolderFor(gOverride, envOr("XDG_DATA_HOME", ""), home(), exeDir());
        // The trailing slash is dropped before the folders are made. A failure to create them is
        // silent, and the path is returned regardless.
        makeFolders(gDataDir.substr(0, gDataDir.size() - 1));
    });
    return gDataDir;
}

std::string exeDir() {
    char buf[PATH_MAX];
    // readlink does not terminate the buffer, so only n bytes are used. An unreadable link gives
    // ".", and an executable in the root gives "/".
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    std::string path(buf, static_cast<size_t>(n));
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

std::string downloadFolderFor(const std::string& xdgEnv, const std::string& userDirs,
                              const std::string& homeDir, const std::string& data,
                              const std::function<bool(const std::string&)>& isFolder) {
    std::string xdg = xdgEnv;
    if (xdg.empty()) {
        // user-dirs.dirs lines read XDG_DOWNLOAD_DIR="$HOME/Downloads".
        const std::string key = "XDG_DOWNLOAD_DIR=";
        size_t at = 0;
        // Every XDG_DOWNLOAD_DIR= line overwrites xdg, so the last one in the file wins. A line
        // must start exactly with the key. Surrounding quotes are removed only as a pair, and a
        // leading $HOME becomes homeDir: "$HOME/Downloads" with home /home/x gives
        // /home/x/Downloads.
        while (at < userDirs.size()) {
            size_t end = userDirs.find('\n', at);
            if (end == std::string::npos) end = userDirs.size();
            std::string line = userDirs.substr(at, end - at);
            at = end + 1;
            if (line.rfind(key, 0) != 0) continue;
            xdg = line.substr(key.size());
            if (xdg.size() >= 2 && xdg.front() == '"' && xdg.back() == '"') {
                xdg = xdg.substr(1, xdg.size() - 2);
            }
            if (xdg.rfind("$HOME", 0) == 0) xdg = homeDir + xdg.substr(5);
        }
    }
    // A relative or non-existent candidate falls through. Unlike dataDir, the data-folder fallback
    // is returned without its trailing slash.
    if (!xdg.empty() && xdg[0] == '/' && isFolder(xdg)) return xdg;
    if (!homeDir.empty() && isFolder(homeDir + "/Downloads")) return homeDir + "/Downloads";
    std::string folder = data;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

// The environment and user-dirs.dirs are read again on every call. Calling dataDir may create the
// data folder.
std::string downloadsDir() {
    return downloadFolderFor(envOr("XDG_DOWNLOAD_DIR", ""), userDirsText(), home(), dataDir(),
                             isFolder);
}

std::string saveDownload(const std::string& name, const std::vector<uint8_t>& bytes) {
    // Only a bare file name is accepted, so the file always lands directly in the downloads
    // folder. An existing file of that name is overwritten.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
        return "";
    }
    const std::string path = joinPath(downloadsDir(), name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return "";
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // The stream is checked after close so that write or flush errors also yield "" rather than
    // the path.
    return out ? path : "";
}

float inset() { return 0.0f; }

std::string toUtf8(const std::wstring& wide) {
    std::string out;
    for (wchar_t wc : wide) {
        uint32_t c = static_cast<uint32_t>(wc);
        // Each wchar_t is taken as a whole code point; surrogate halves and values above 0x10FFFF
        // become U+FFFD. U+00E9 encodes as 0xC0|3 = 0xC3 followed by 0x80|0x29 = 0xA9.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::wstring toWide(const std::string& utf8) {
    std::wstring out;
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t n = utf8.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char b = s[i];
        // The lead byte fixes the length; a stray continuation byte or an invalid lead gives 0, so
        // that byte is rejected. A truncated "\xE2\x82" yields two U+FFFD, one per byte, because a
        // failure consumes only the lead.
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        uint32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        bool ok = len > 0 && i + len <= n;
        for (int k = 1; ok && k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) ok = false;
            c = (c << 6) | (s[i + k] & 0x3F);
        }
        // Indexed by length to reject overlong forms: "\xC0\x80" decodes to 0, which is below
        // 0x80, so it becomes U+FFFD followed by another U+FFFD for the 0x80.
        static const uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (ok && (c < kMin[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) ok = false;
        if (!ok) {
            out += static_cast<wchar_t>(0xFFFD);
            ++i;
            continue;
        }
        out += static_cast<wchar_t>(c);
        i += static_cast<size_t>(len);
    }
    return out;
}

}  // namespace plat
