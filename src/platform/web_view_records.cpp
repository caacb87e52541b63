// The web views' state machine over the WebBrowser interface.
//
//   [SECTION] Helpers
//   [SECTION] Opening and creation
//   [SECTION] Placement and shape
//   [SECTION] Scripts, messages and closing
#include "platform/web_view_records.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace plat {

// ---------------------------------------------------------------------------------------------
// [SECTION] Helpers
// ---------------------------------------------------------------------------------------------

namespace {

// Nearest integer, halves away from zero; values that are not numbers or lie far outside any
// screen are held to a range where the arithmetic on them cannot overflow.
int roundPixel(float v) {
    if (std::isnan(v)) return 0;
    const float held = std::fmax(-1.0e6f, std::fmin(1.0e6f, v));
    return static_cast<int>(std::lround(held));
}

}  // namespace

WebViews::WebViews(std::shared_ptr<WebBrowser> browser)
    : browser_(std::move(browser)), self_(std::make_shared<WebViews*>(this)) {}

const WebViewRecord* WebViews::find(int id) const {
    const auto it = views_.find(id);
    return it == views_.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Opening and creation
// ---------------------------------------------------------------------------------------------

void WebViews::open(int id, const std::string& address) {
    WebViewRecord& view = views_[id];
    view.address = address;
    if (view.page) {
        if (forgetting_ > 0) {
            view.held = true;
        } else {
            browser_->navigate(view.page, address);
        }
        return;
    }
    startEnvironment();
    make(id);
}

void WebViews::warm() {
    if (!started_) {
        if (browser_->prepared()) startEnvironment();
        return;
    }
    if (!environment_ || spareDone_) return;
    if (!spare_.host) {
        spare_.host = browser_->makeHost();
        if (!spare_.host) spareDone_ = true;
        return;
    }
    if (spare_.requested) return;
    spare_.requested = true;
    spare_.generation = ++lastGeneration_;
    const uint32_t generation = spare_.generation;
    std::weak_ptr<WebViews*> token = self_;
    std::shared_ptr<int> owner = spare_.owner;
    browser_->makePage(
        spare_.host,
        [token, owner](const std::string& text) {
            auto self = token.lock();
            if (self && *owner != kNoOwner) (*self)->queueMessage(*owner, text);
        },
        [token, generation](WebBrowser::Handle page) {
            if (auto self = token.lock()) (*self)->spareArrived(generation, page);
        });
    outstanding_ += 1;
}

bool WebViews::warmed() const {
    return spareDone_ || (spare_.page != 0 && browser_->loaded(spare_.page)) ||
           (started_ && !environment_ && outstanding_ == 0);
}

// A spare taken by a view before its page came gives the view that page, as if the view had
// asked for it.
void WebViews::spareArrived(uint32_t generation, WebBrowser::Handle page) {
    if (*spare_.owner != kNoOwner && spare_.generation == generation) {
        const int id = *spare_.owner;
        spare_ = Spare{};
        pageArrived(id, generation, page);
        return;
    }
    outstanding_ -= 1;
    if (spare_.generation != generation || !spare_.host) {  // given up meanwhile
        if (page) browser_->closePage(page);
        return;
    }
    if (!page) {  // no spare after all: the first view makes its own
        browser_->destroyHost(spare_.host);
        spare_ = Spare{};
        spareDone_ = true;
        return;
    }
    spare_.page = page;
    browser_->navigate(page, "about:blank");
}

// Hands the spare (what there is of it) to a view that has no host yet; false when there is
// none to take.
bool WebViews::takeSpare(int id, WebViewRecord& view) {
    if (spareDone_ || !spare_.host || view.host) return false;
    spareDone_ = true;
    view.host = spare_.host;
    *spare_.owner = id;
    if (spare_.page) {
        view.page = spare_.page;
        spare_ = Spare{};
        ready(id, view);
    } else if (spare_.requested) {
        view.creating = true;
        view.generation = spare_.generation;  // its completion now arrives as this view's
    } else {
        spare_ = Spare{};
        return false;  // a bare host: the view makes its page in it
    }
    return true;
}

void WebViews::startEnvironment() {
    if (started_) return;
    started_ = true;
    outstanding_ += 1;
    std::weak_ptr<WebViews*> token = self_;
    browser_->startEnvironment([token](bool ok) {
        if (auto self = token.lock()) (*self)->environmentArrived(ok);
    });
}

// Every view opened while the engine was on its way is made now, in id order.
void WebViews::environmentArrived(bool ok) {
    outstanding_ -= 1;
    if (!ok) {
        cookiesToForget_.clear();  // no engine, no stored cookies to send
        return;
    }
    environment_ = true;
    for (const auto& [address, name] : std::exchange(cookiesToForget_, {}))
        removeCookie(address, name);
    std::vector<int> ids;
    for (const auto& [id, view] : views_) ids.push_back(id);
    for (int id : ids) make(id);
}

void WebViews::make(int id) {
    const auto it = views_.find(id);
    if (it == views_.end() || !environment_) return;
    WebViewRecord& view = it->second;
    if (view.creating || view.page) return;
    if (takeSpare(id, view)) return;
    if (!view.host) view.host = browser_->makeHost();
    if (!view.host) return;  // no surface for it: the next open tries again
    view.creating = true;
    // Generations come from one sequence for all records: a view closed and opened again
    // under the same id must not take the page made for its predecessor.
    view.generation = ++lastGeneration_;
    const uint32_t generation = view.generation;
    std::weak_ptr<WebViews*> token = self_;
    browser_->makePage(
        view.host,
        [token, id](const std::string& text) {
            if (auto self = token.lock()) (*self)->queueMessage(id, text);
        },
        [token, id, generation](WebBrowser::Handle page) {
            if (auto self = token.lock()) (*self)->pageArrived(id, generation, page);
        });
    outstanding_ += 1;
}

void WebViews::pageArrived(int id, uint32_t generation, WebBrowser::Handle page) {
    outstanding_ -= 1;
    const auto it = views_.find(id);
    if (it == views_.end() || it->second.generation != generation) {
        // Closed, or superseded by a newer request, while the page was being made.
        if (page) browser_->closePage(page);
        return;
    }
    WebViewRecord& view = it->second;
    view.creating = false;
    if (!page) return;  // stays without a page; the next open of the id tries again
    if (view.page && view.page != page) browser_->closePage(view.page);
    view.page = page;
    ready(id, view);
}

void WebViews::ready(int id, WebViewRecord& view) {
    const WebBrowser::Handle page = view.page;
    // Placements made while the page was on its way were stored but never reached the host.
    browser_->placeHost(view.host, view.rect, view.visible);
    // Views 0 to 2 are the video screens: their pages stay on the server's origin.
    if (id >= 0 && id <= 2) browser_->keepOrigin(page);
    if (forgetting_ > 0) {
        view.held = true;  // its scripts wait with it
        return;
    }
    browser_->navigate(page, view.address);
    for (const std::string& script : view.scripts) browser_->runScript(page, script);
    view.scripts.clear();
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Placement and shape
// ---------------------------------------------------------------------------------------------

void WebViews::place(int id, float x, float y, float w, float h, bool visible) {
    const auto it = views_.find(id);
    if (it == views_.end()) return;
    WebViewRecord& view = it->second;
    const WebRect rect{roundPixel(x), roundPixel(y), roundPixel(x + w), roundPixel(y + h)};
    const bool moved = rect != view.rect;
    const bool shown = visible != view.visible;
    view.rect = rect;
    view.visible = visible;
    if (view.host && (moved || shown)) browser_->placeHost(view.host, view.rect, view.visible);
}

void WebViews::shape(int id, const std::vector<float>& polygon) {
    const auto it = views_.find(id);
    if (it == views_.end()) return;
    WebViewRecord& view = it->second;
    std::vector<int> local;
    local.reserve(polygon.size());
    for (size_t i = 0; i + 1 < polygon.size(); i += 2) {
        local.push_back(roundPixel(polygon[i] - static_cast<float>(view.rect.left)));
        local.push_back(roundPixel(polygon[i + 1] - static_cast<float>(view.rect.top)));
    }
    if (local == view.shape || !view.host) return;
    view.shape = local;
    browser_->shapeHost(view.host, local.size() >= 6 ? local : std::vector<int>{});
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Scripts, messages and closing
// ---------------------------------------------------------------------------------------------

void WebViews::script(int id, const std::string& script) {
    const auto it = views_.find(id);
    if (it == views_.end()) return;
    WebViewRecord& view = it->second;
    if (view.page && !view.held) {
        browser_->runScript(view.page, script);
    } else if (view.scripts.size() < kMaxWaitingScripts) {
        view.scripts.push_back(script);  // the page is on its way: it runs them once navigated
    }
}

void WebViews::queueMessage(int id, const std::string& text) {
    messages_.emplace_back(id, text);
    if (messages_.size() <= kMaxWebMessages) return;
    messages_.pop_front();
    if (dropped_++ == 0) {
        std::fprintf(stderr, "webview: message queue full (%zu), dropping the oldest\n",
                     kMaxWebMessages);
    }
}

bool WebViews::poll(int& id, std::string& text) {
    dropped_ = 0;
    if (messages_.empty()) return false;
    id = messages_.front().first;
    text = std::move(messages_.front().second);
    messages_.pop_front();
    return true;
}

// Messages of the view still queued stay in the queue.
void WebViews::destroy(WebViewRecord& view) {
    if (view.page) browser_->closePage(view.page);
    if (view.host) browser_->destroyHost(view.host);
    view.page = 0;
    view.host = 0;
}

void WebViews::close(int id) {
    const auto it = views_.find(id);
    if (it == views_.end()) return;
    destroy(it->second);
    views_.erase(it);
}

void WebViews::closeAll() {
    for (auto& [id, view] : views_) destroy(view);
    views_.clear();
    if (spare_.page) browser_->closePage(spare_.page);
    if (spare_.host && *spare_.owner == kNoOwner) browser_->destroyHost(spare_.host);
    spare_ = Spare{};
    spareDone_ = true;
    if (environment_) browser_->releaseEnvironment();
    environment_ = false;
}

// A removal asked before the environment waits for it; one identical to a waiting one adds
// nothing.
void WebViews::forgetCookie(const std::string& address, const std::string& name) {
    if (environment_) {
        removeCookie(address, name);
        return;
    }
    const std::pair<std::string, std::string> cookie{address, name};
    if (std::find(cookiesToForget_.begin(), cookiesToForget_.end(), cookie) ==
        cookiesToForget_.end())
        cookiesToForget_.push_back(cookie);
}

void WebViews::removeCookie(const std::string& address, const std::string& name) {
    forgetting_ += 1;
    outstanding_ += 1;
    std::weak_ptr<WebViews*> token = self_;
    browser_->forgetCookie(address, name, [token] {
        if (auto self = token.lock()) (*self)->cookieForgotten();
    });
}

// The last removal lets the views that waited navigate, in id order.
void WebViews::cookieForgotten() {
    outstanding_ -= 1;
    forgetting_ -= 1;
    if (forgetting_ > 0) return;
    for (auto& [id, view] : views_) {
        if (!view.held) continue;
        view.held = false;
        ready(id, view);
    }
}

// Also while a completion is on its way, so a page made for a view closed meanwhile still
// arrives and is closed.
void WebViews::pump() {
    if (!views_.empty() || outstanding_ > 0 || spare_.host) browser_->pump();
}

}  // namespace plat
