// Opening web addresses in the desktop's browser through xdg-open, started without a shell.
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <thread>

#include "platform/platform.h"

extern char** environ;

namespace plat {
namespace {

bool startsWithNoCase(const std::string& s, const char* prefix) {
    for (size_t i = 0; prefix[i]; ++i) {
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    }
    return true;
}

bool isWebAddress(const std::string& address) {
    const bool http = startsWithNoCase(address, "http://");
    const bool https = startsWithNoCase(address, "https://");
    if (!http && !https) return false;
    if (address.size() <= (https ? 8u : 7u)) return false;
    for (unsigned char c : address) {
        if (c < 0x20 || c == 0x7F) return false;
    }
    return true;
}

}  // namespace

bool openUrl(const std::string& address) {
    if (!isWebAddress(address)) return false;
    // TC_URL_OPENER lets tests stand in for the desktop's opener.
    const char* opener = std::getenv("TC_URL_OPENER");
    std::string program = opener && *opener ? opener : "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(address.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    // Reap the opener when it ends so no zombie is left behind.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

}  // namespace plat
