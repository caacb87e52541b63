// The web views' browser as the client holds it: a stand-in that loads the WebKitGTK module
// when the environment first starts, so start-up does not load WebKitGTK and GTK. Until then,
// and for good where the module cannot be loaded, it is a browser that does nothing.
#include "platform/webkit_browser.h"

#include <cstdio>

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

    void pump() override {
        if (engine_) engine_->pump();
    }

private:
    std::string profile_;
    std::string module_;
    bool tried_ = false;
    bool warned_ = false;
    std::unique_ptr<WebBrowser> engine_;  // made by the module, which stays loaded
};

}  // namespace

std::shared_ptr<WebBrowser> makeWebkitBrowser(const std::string& profileFolder,
                                              const std::string& module) {
    return std::make_shared<ModuleBrowser>(profileFolder, module);
}

}  // namespace plat
