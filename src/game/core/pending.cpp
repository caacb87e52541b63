// Holding a spending press until its answer (core/pending.h).
#include "game/core/pending.h"

#include <utility>

#include "game/core/toasts.h"
#include "game/state.h"
#include "network/net.h"

namespace game {

Mark walletMark(std::string record) {
    return Mark{state.coins, state.tb, state.notices, std::move(record)};
}

bool answered(const Mark& then, const Mark& now) {
    return now.coins < then.coins || now.tb < then.tb || now.notices != then.notices ||
           now.record != then.record;
}

void hold(Pending& p, uint64_t ticket, Mark mark) {
    p.ticket = ticket;
    p.on = true;
    p.mark = std::move(mark);
}

bool held(Pending& p, bool answer) {
    if (!p.on) return false;
    const net::Fate fate = answer ? net::Fate::Taken : net::rtFate(p.ticket);
    if (fate == net::Fate::Unknown) tellMaybeLost();
    if (answer || fate == net::Fate::Refused || fate == net::Fate::Unknown) p = Pending{};
    return p.on;
}

bool held(Pending& p, const Mark& now) { return held(p, p.on && answered(p.mark, now)); }

bool held(Pendings& all, const std::string& key, const Mark& now) {
    const auto it = all.find(key);
    if (it == all.end()) return false;
    if (held(it->second, now)) return true;
    all.erase(it);
    return false;
}

void tellMaybeLost() { toast(kMaybeLost, 0, 6000); }

}  // namespace game
