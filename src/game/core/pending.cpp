// Holding a spending press until its answer (core/pending.h).
#include "game/core/pending.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>

#include "game/core/toasts.h"
#include "game/state.h"
#include "network/net.h"

namespace game {

namespace {

// The tickets of the holds that are on, so that a send whose fate turns unknown is told at once,
// even while its sheet is closed and nothing asks whether its button is held. A ticket leaves
// when its hold lets go or once its citizen has been told.
std::set<uint64_t> gWatched;
constexpr size_t kMaxWatched = 64;

// Tells the citizen about a send of unknown fate, once: whoever takes it from the watch tells.
void tellOnce(uint64_t ticket) {
    if (gWatched.erase(ticket) > 0) tellMaybeLost();
}

}  // namespace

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
    gWatched.insert(ticket);
    while (gWatched.size() > kMaxWatched) gWatched.erase(gWatched.begin());
}

bool held(Pending& p, bool answer) {
    if (!p.on) return false;
    const net::Fate fate = answer ? net::Fate::Taken : net::rtFate(p.ticket);
    if (fate == net::Fate::Unknown) tellOnce(p.ticket);
    if (answer || fate == net::Fate::Refused || fate == net::Fate::Unknown) {
        gWatched.erase(p.ticket);
        p = Pending{};
    }
    return p.on;
}

bool held(Pending& p, const Mark& now) {
    if (!held(p, p.on && answered(p.mark, now))) return false;
    // Money that came meanwhile raises the mark, so that the price paid then shows as a fall
    // from there.
    p.mark.coins = std::max(p.mark.coins, now.coins);
    p.mark.tb = std::max(p.mark.tb, now.tb);
    return true;
}

Mark countMark(int64_t count) { return walletMark(std::to_string(count)); }

bool held(Pending& p, int64_t count, bool raises) {
    if (!p.on) return false;
    const int64_t was = std::strtoll(p.mark.record.c_str(), nullptr, 10);
    if (raises ? count > was : count < was) return held(p, true);
    if (count != was) p.mark.record = std::to_string(count);
    return held(p, walletMark(p.mark.record));
}

bool held(Pendings& all, const std::string& key, const Mark& now) {
    const auto it = all.find(key);
    if (it == all.end()) return false;
    if (held(it->second, now)) return true;
    all.erase(it);
    return false;
}

void watchHeld() {
    for (auto it = gWatched.begin(); it != gWatched.end();) {
        const uint64_t ticket = *it++;
        const net::Fate fate = net::rtFate(ticket);
        if (fate == net::Fate::Unknown) tellOnce(ticket);
        if (fate == net::Fate::Refused) gWatched.erase(ticket);
    }
}

void forgetHeld() { gWatched.clear(); }

bool holdsWatched() { return !gWatched.empty(); }

void tellMaybeLost() { toast(kMaybeLost, 0, 6000); }

}  // namespace game
