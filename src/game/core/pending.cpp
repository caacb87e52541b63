// Holding a spending press until its answer (core/pending.h).
#include "game/core/pending.h"

#include <utility>

#include "game/state.h"
#include "network/net.h"

namespace game {

void hold(Pending& p, uint64_t ticket, std::string mark) {
    p.ticket = ticket;
    p.on = true;
    p.mark = std::move(mark);
}

bool held(Pending& p, const std::string& markNow) {
    if (p.on && (markNow != p.mark || net::rtFate(p.ticket) == net::Fate::Refused)) p = Pending{};
    return p.on;
}

bool held(Pendings& all, const std::string& key, const std::string& markNow) {
    const auto it = all.find(key);
    if (it == all.end()) return false;
    if (held(it->second, markNow)) return true;
    all.erase(it);
    return false;
}

std::string walletMark() {
    return std::to_string(state.coins) + "/" + std::to_string(state.tb) + "/" +
           std::to_string(state.notices);
}

}  // namespace game
