// The web views' browser as the client holds it: a stand-in that loads the WebKitGTK module
// when the environment first starts, so start-up does not load WebKitGTK and GTK. Until then,
// and for good where the module cannot be loaded, it is a browser that does nothing.
#include "platform/webkit_browser.h"

#include <chrono>
#include <cstdio>
#include <future>

#include "platform/modules.h"

namespace plat {
namespace {

class ModuleBrowser final : public WebBrowser {
public:
    ModuleBrowser(std::string profile, std::string module)
        : profile_(std::move(profile)), module_(std::move(module)) {}

    void startEnvironment(std::function<void(bool)> done) override {
        if (!tried_) {
            tried_ = true;
            auto make = reinterpret_cast<MakeWebBrowser>(moduleEntry(module_, "tcMakeWebBrowser"));
            if (make) engine_.reset(make(kModuleVersion, profile_.c_str()));
        }
        // Logged once: without the engine no video screen or web page can show.
        done = [done = std::move(done), this](bool ok) {
            if (!ok && !warned_) {
                warned_ = true;
                std::fprintf(stderr, "web views: the web engine cannot start; video screens are "
                                     "unavailable\n");
            }
            done(ok);
        };
        if (!engine_) {
            done(false);
            return;
        }
        engine_->startEnvironment(std::move(done));
    }

    void releaseEnvironment() override {
        if (engine_) engine_->releaseEnvironment();
    }

    Handle makeHost() override { return engine_ ? engine_->makeHost() : 0; }

    void placeHost(Handle host, const WebRect& rect, bool visible) override {
        if (engine_) engine_->placeHost(host, rect, visible);
    }

    void shapeHost(Handle host, const std::vector<int>& polygon) override {
        if (engine_) engine_->shapeHost(host, polygon);
    }

    void destroyHost(Handle host) override {
        if (engine_) engine_->destroyHost(host);
    }

    void makePage(Handle host, std::function<void(const std::string&)> message,
                  std::function<void(Handle)> done) override {
        if (!engine_) {
            done(0);
            return;
        }
        engine_->makePage(host, std::move(message), std::move(done));
    }

    void navigate(Handle page, const std::string& address) override {
        if (engine_) engine_->navigate(page, address);
    }

    void keepOrigin(Handle page) override {
        if (engine_) engine_->keepOrigin(page);
    }

    void runScript(Handle page, const std::string& script) override {
        if (engine_) engine_->runScript(page, script);
    }

    void closePage(Handle page) override {
        if (engine_) engine_->closePage(page);
    }

    bool loaded(Handle page) override { return !engine_ || engine_->loaded(page); }

    void pump() override {
        if (engine_) engine_->pump();
    }

    void forgetCookie(const std::string& address, const std::string& name,
                      std::function<void()> done) override {
        if (!engine_) {
            done();
            return;
        }
        engine_->forgetCookie(address, name, std::move(done));
    }

    // The module's libraries (WebKitGTK, GTK and theirs) take most of a second to load and
    // bind: a worker thread loads them, and startEnvironment then finds them loaded.
    bool prepared() override {
        if (tried_) return true;
        if (!loader_.valid()) {
            loader_ = std::async(std::launch::async, [module = module_] {
                moduleEntry(module, "tcMakeWebBrowser");
            });
        }
        return loader_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }

private:
    std::string profile_;
    std::string module_;
    bool tried_ = false;
    bool warned_ = false;
    std::unique_ptr<WebBrowser> engine_;  // made by the module, which stays loaded
    std::future<void> loader_;            // the module loading in the background
};

}  // namespace

std::shared_ptr<WebBrowser> makeWebkitBrowser(const std::string& profileFolder,
                                              const std::string& module) {
    return std::make_shared<ModuleBrowser>(profileFolder, module);
}

}  // namespace plat
