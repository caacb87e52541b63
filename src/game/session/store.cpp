#include "game/session/store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "data/json.h"
#include "data/json_write.h"
#include "network/net.h"
#include "platform/modules.h"

namespace game::session {

namespace {

bool keyringWanted = true;

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string trimmed(const std::string& s) {
    const char* ws = " \t\r\n\v\f";
    const size_t a = s.find_first_not_of(ws);
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(ws) - a + 1);
}

// Owner-only from the moment it exists: created 0600, written through a temporary file and a
// rename so a reader never sees half a file.
bool writeOwnerOnly(const std::string& path, const std::string& bytes) {
    const std::string tmp = path + ".part";
    ::unlink(tmp.c_str());
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    const bool ok = ::close(fd) == 0 && done == bytes.size();
    if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

// The keyring module is loaded only with a session bus that is already there: asking without
// one would start a bus daemon. Null: the token goes to the owner-only file.
plat::Keyring* reachableKeyring() {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return keyringWanted && bus && *bus ? plat::keyring() : nullptr;
}

bool keyringStore(const std::string& path, const std::string& server, const std::string& token) {
    plat::Keyring* ring = reachableKeyring();
    return ring && ring->store(path, server, token);
}

std::string keyringLookup(const std::string& path, const std::string& server) {
    plat::Keyring* ring = reachableKeyring();
    return ring ? ring->lookup(path, server) : std::string();
}

void keyringClear(const std::string& path) {
    if (plat::Keyring* ring = reachableKeyring()) ring->clear(path);
}

}  // namespace

bool validToken(const std::string& token) {
    if (token.empty() || token.size() > 4096) return false;
    for (char c : token) {
        if (c < 0x21 || c > 0x7E) return false;
    }
    return true;
}

Saved read(const std::string& path, const std::string& server) {
    const std::string text = trimmed(readAll(path));
    if (text.empty()) return {};
    const json::Value v = json::parse(text);
    if (v.kind != json::KindObject || v.get("server").kind != json::KindString) {
        // Not our record: a bare token from an earlier client. It names no server, so it goes
        // only where any token may go, and only when it is one whole token.
        if (!validToken(text) || !net::secretsAllowed(server)) return {};
        return {text, true};
    }
    if (v.get("server").str() != server) return {};
    std::string token = v.get("keyring").flag() ? keyringLookup(path, server) : v.get("token").str();
    if (!validToken(token)) return {};
    return {std::move(token), false};
}

void write(const std::string& path, const std::string& server, const std::string& token) {
    std::string m;
    json::addString(m, "server", server);
    if (keyringStore(path, server, token)) {
        json::addRaw(m, "keyring", "true");
    } else {
        json::addString(m, "token", token);
    }
    writeOwnerOnly(path, json::wrapObject(m));
}

void remove(const std::string& path) {
    keyringClear(path);
    ::unlink(path.c_str());
}

void useKeyring(bool on) { keyringWanted = on; }

}  // namespace game::session
