// Holding a spending press until its answer (core/pending.h).
#include "game/core/pending.h"

#include <utility>
#include <vector>

#include "game/core/toasts.h"
#include "game/town/town.h"

namespace game {

namespace {

// A held send: what answers it and where it stands. The channel keeps its ticket's fate while
// it waits, however many sends follow.
struct Watch {
    uint64_t ticket = 0;
    Answer answer;
    bool rechecking = false;  // its fate turned unknown: the recheck's ticket is watched now
    bool done = false;        // answered, or decided and told: it lets go when its feature asks
};

// By watch number, so a feature's Pending names its watch however its ticket changes.
std::map<uint64_t, Watch> gWatches;
uint64_t gNextWatch = 1;

void finish(Watch& w) {
    w.done = true;
    net::rtRelease(w.ticket);
}

// Decides a watch by its ticket's fate: one the channel refused or lost is told at once, sheet
// open or not; one lost is rechecked first where its feature can ask for its record.
void settle(Watch& w) {
    if (w.done) return;
    const net::Fate fate = sendFate(w.ticket);
    if (fate == net::Fate::Pending || fate == net::Fate::Taken) return;
    if (fate == net::Fate::Refused && !w.rechecking) {
        finish(w);
        tellNotSent();
        return;
    }
    if (w.answer.recheck && !w.rechecking) {
        const uint64_t lost = w.ticket;
        w.rechecking = true;
        {
            // The town answers a record's request at once: its own wait is short, so the
            // button is back within the send's wait and this one, its record lost or not.
            const net::KeepSends keep(net::Awaits::Record);
            w.ticket = w.answer.recheck();
        }
        net::rtRelease(lost);
        return;
    }
    finish(w);  // the send, or its recheck, lost: what became of the send is not known
    tellMaybeLost();
}

// Lets go of every watch the test picks, without a word.
template <typename Pick>
void answerWhere(Pick pick) {
    for (auto& [number, w] : gWatches)
        if (!w.done && pick(w)) finish(w);
}

}  // namespace

Answer pricedAt(Price price, std::string what) {
    Answer a = answeredBy(std::move(what));
    a.price = price;
    return a;
}

Answer answeredBy(std::string what) {
    Answer a;
    a.what = std::move(what);
    return a;
}

Answer recheckedBy(std::string what, std::function<uint64_t()> recheck) {
    Answer a = answeredBy(std::move(what));
    a.recheck = std::move(recheck);
    return a;
}

void hold(Pending& p, const std::function<uint64_t()>& send, Answer answer) {
    if (p.on()) {
        if (const auto it = gWatches.find(p.watch); it != gWatches.end()) {
            if (!it->second.done) net::rtRelease(it->second.ticket);
            gWatches.erase(it);
        }
    }
    uint64_t ticket = 0;
    {
        const net::KeepSends keep;
        ticket = send();
    }
    p.watch = gNextWatch++;
    gWatches[p.watch] = Watch{ticket, std::move(answer)};
}

bool held(Pending& p) {
    if (!p.on()) return false;
    if (const auto it = gWatches.find(p.watch); it != gWatches.end()) {
        settle(it->second);
        if (!it->second.done) return true;
        gWatches.erase(it);
    }
    p = Pending{};
    return false;
}

bool held(Pendings& all, const std::string& key) {
    const auto it = all.find(key);
    if (it == all.end()) return false;
    if (held(it->second)) return true;
    all.erase(it);
    return false;
}

uint64_t heldTicket(const Pending& p) {
    const auto it = gWatches.find(p.watch);
    return it == gWatches.end() ? 0 : it->second.ticket;
}

void answer(const std::string& what) {
    if (what.empty()) return;
    answerWhere([&](const Watch& w) { return w.answer.what == what; });
}

void paid(Price fell) {
    const bool moved = fell.coins > 0 || fell.tb > 0;
    // Watches go in send order, so the first found are the oldest.
    std::vector<Watch*> priced;  // waiting holds with a price other than 0
    for (auto& [number, w] : gWatches) {
        if (w.done || !w.answer.price) continue;
        if (*w.answer.price == fell) {
            finish(w);
            return;
        }
        if (*w.answer.price != Price{}) priced.push_back(&w);
    }
    if (!moved || priced.empty()) return;
    // One wallet for several purchases the town handled together: a fall equal to the prices of
    // the oldest waiting ones, summed, answers each of them.
    Price sum;
    for (size_t n = 0; n < priced.size(); ++n) {
        sum.coins += priced[n]->answer.price->coins;
        sum.tb += priced[n]->answer.price->tb;
        if (sum == fell) {
            for (size_t i = 0; i <= n; ++i) finish(*priced[i]);
            return;
        }
    }
    finish(*priced.front());
}

void noticed() {
    answerWhere([](const Watch&) { return true; });
}

void recorded(const std::string& what) {
    for (auto& [number, w] : gWatches) {
        if (w.done || !w.rechecking || w.answer.what != what) continue;
        finish(w);  // the town's record, and the send's answer not in it
        tellMaybeLost();
    }
}

net::Fate sendFate(uint64_t ticket) {
    const net::Fate fate = net::rtFate(ticket);
    if (fate == net::Fate::Unknown && heldMessages() > 0) return net::Fate::Pending;
    return fate;
}

void watchHeld() {
    for (auto& [number, w] : gWatches) settle(w);
}

void forgetHeld() {
    for (auto& [number, w] : gWatches)
        if (!w.done) net::rtRelease(w.ticket);
    gWatches.clear();
}

bool holdsWatched() { return !gWatches.empty(); }

void tellMaybeLost() { toast(kMaybeLost, 0, 6000); }
void tellNotSent() { toast(kNotSent, 0, 6000); }

}  // namespace game
