// A fake web browser for the video screens' tests: it logs navigations, scripts and closes and
// lets a test post page messages; and the screens' views over the platform's web view records.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/screens/screens.h"
#include "platform/web_view_records.h"

namespace screentest {

// Hosts and pages take their handles from one counter starting at 1; starting the environment and
// making pages are deferred into pending until pump runs, as with an asynchronous browser.
class FakeBrowser final : public plat::WebBrowser {
public:
    std::vector<std::string> log;  // "go <page> <address>", "run <page> <script>", "close <page>"
    // Each live page's message callback, called directly by tests to post page messages; closePage
    // removes the entry.
    std::map<Handle, std::function<void(const std::string&)>> sinks;
    std::vector<std::function<void()>> pending;
    Handle next = 1;

    void startEnvironment(std::function<void(bool)> done) override {
        pending.push_back([done] { done(true); });
    }
    void releaseEnvironment() override {}
    Handle makeHost() override { return next++; }
    void placeHost(Handle, const plat::WebRect&, bool) override {}
    void shapeHost(Handle, const std::vector<int>&) override {}
    void destroyHost(Handle) override {}
    void makePage(Handle, std::function<void(const std::string&)> message,
                  std::function<void(Handle)> done) override {
        // The handle is taken at the call, but the page joins sinks and is reported to done only
        // when pump runs the queued work.
        const Handle page = next++;
        pending.push_back([this, page, message, done] {
            sinks[page] = message;
            done(page);
        });
    }
    // The page handle is ignored here, so log entries carry only the address or script.
    void navigate(Handle p, const std::string& a) override { log.push_back("go " + a); }
    void runScript(Handle p, const std::string& s) override { log.push_back("run " + s); }
    void closePage(Handle p) override {
        sinks.erase(p);
        log.push_back("close");
    }
    // Work is moved out before it runs, so callbacks that queue more work (such as a done that
    // makes a page) add to a fresh list; the loop repeats until nothing is left.
    void pump() override {
        while (!pending.empty()) {
            auto work = std::move(pending);
            pending.clear();
            for (auto& w : work) w();
        }
    }
};

// Forwards each Views call unchanged to plat::WebViews, so the screens' update drives the real
// record layer over the fake browser.
class RecordViews final : public game::screens::Views {
public:
    explicit RecordViews(std::shared_ptr<plat::WebBrowser> b) : records(std::move(b)) {}
    plat::WebViews records;
    void open(int id, const std::string& a) override { records.open(id, a); }
    void place(int id, float x, float y, float w, float h, bool v) override {
        records.place(id, x, y, w, h, v);
    }
    void shape(int id, const std::vector<float>& p) override { records.shape(id, p); }
    void script(int id, const std::string& s) override { records.script(id, s); }
    bool poll(int& id, std::string& t) override { return records.poll(id, t); }
    void close(int id) override { records.close(id); }
};

}  // namespace screentest
