// The saved session: the token of the signed-in citizen together with the base address of the
// server that issued it, in the data folder's "session" file. Where a desktop keyring answers
// (the Secret Service) the token itself lives there and the file only names the server; where
// none does, the file holds the token too, readable by its owner alone. A token of one server is
// never handed out for another address.
#pragma once

#include <string>

namespace game::session {

struct Saved {
    std::string token;    // empty when none was saved for this server
    bool legacy = false;  // a bare token left by an earlier client: store it again
};

// Whether a text can be a session token: 1 to 4096 visible ASCII bytes, so no space, control
// byte or line break can ever reach a request header.
bool validToken(const std::string& token);

// The token for that server. A bare token of an earlier client is handed out only for an
// address that may carry it (net::secretsAllowed); it is bound to the server when written again.
Saved read(const std::string& path, const std::string& server);
void write(const std::string& path, const std::string& server, const std::string& token);
void remove(const std::string& path);  // the file and any keyring entry it points to
void useKeyring(bool on);              // tests: keep to the file even where a keyring answers

}  // namespace game::session
