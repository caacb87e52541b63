// The tc_webkit module: WebKitGTK 4.1 behind the web views' browser interface, on X11. The
// client loads it when the first view's environment starts (see platform/webkit_browser.cpp).
//
// Each host is a GTK pop-up window (override-redirect, so no window manager touches it) whose
// X11 window is reparented into the main window, so it moves with it and sits at client
// coordinates. A host stays mapped for its whole life: hiding it and clipping it are both done
// with the X Shape extension (an empty shape hides), so a hidden page keeps playing and its
// timers are not throttled. The pages share one web context whose profile keeps cookies.
//
//   [SECTION] Start-up
//   [SECTION] Hosts
//   [SECTION] Pages
//   [SECTION] Pump
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/glx.h>
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <sys/stat.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <deque>
#include <future>
#include <map>
#include <utility>
#include <vector>

#include "platform/modules.h"
#include "platform/web_view_records.h"

namespace plat {
namespace {

// Pages post their messages the way they do in the desktop client on Windows
// (window.chrome.webview.postMessage); this routes them to the view's message handler. Only
// strings are taken (the handler drops anything else).
constexpr const char* kBridge =
    "(function(){"
    "var h=window.webkit&&window.webkit.messageHandlers&&window.webkit.messageHandlers.tc;"
    "if(!h)return;"
    "window.chrome=window.chrome||{};"
    "window.chrome.webview={postMessage:function(m){h.postMessage(m);}};"
    "})();";

// Each pump runs at most this many GLib dispatches, so a busy page cannot starve the frame.
constexpr int kMaxDispatches = 200;

// X11 errors from the calls in scope (a window that is not viewable yet, say) are ignored
// instead of ending the program through GDK's error handler.
struct XErrorTrap {
    XErrorTrap() { gdk_x11_display_error_trap_push(gdk_display_get_default()); }
    ~XErrorTrap() { gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default()); }
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;
};

class WebkitBrowser final : public WebBrowser {
public:
    explicit WebkitBrowser(std::string profile) : profile_(std::move(profile)) {}

    // -----------------------------------------------------------------------------------------
    // [SECTION] Start-up
    // -----------------------------------------------------------------------------------------

    // The engine starts over several pumps, one step each (GTK, GTK's theme, GTK's file
    // portal, the website data, the web context and settings), so no frame carries the whole
    // start; `done(true)` runs from the pump after the last step, `done(false)` as soon as a
    // step fails.
    void startEnvironment(std::function<void(bool)> done) override {
        if (stage_ == Stage::Attach && !attach()) stage_ = Stage::Failed;
        if (stage_ == Stage::Failed) {
            done(false);
        } else if (stage_ == Stage::Ready) {
            deferred_.push_back([done = std::move(done)] { done(true); });
        } else {
            starting_.push_back(std::move(done));
        }
    }

    void releaseEnvironment() override {
        // Released, the environment does not start again; a start on its way stops here.
        if (stage_ != Stage::Attach) stage_ = Stage::Failed;
        for (auto& done : std::exchange(starting_, {}))
            deferred_.push_back([done = std::move(done)] { done(false); });
        // As closePage: no handler of a view may reach its record once the record is freed.
        for (auto& [handle, page] : pages_) {
            g_signal_handlers_disconnect_by_data(page->content, page.get());
            g_signal_handlers_disconnect_by_data(page->view, page.get());
            gtk_widget_destroy(GTK_WIDGET(page->view));
        }
        pages_.clear();
        for (auto& [handle, host] : hosts_) gtk_widget_destroy(host.window);
        hosts_.clear();
        if (data_) g_object_unref(data_);
        if (context_) g_object_unref(context_);
        if (settings_) g_object_unref(settings_);
        data_ = nullptr;
        context_ = nullptr;
        settings_ = nullptr;
        flush();
    }

    // -----------------------------------------------------------------------------------------
    // [SECTION] Hosts
    // -----------------------------------------------------------------------------------------

    Handle makeHost() override {
        XErrorTrap trap;
        if (!context_) return 0;
        GtkWidget* window = gtk_window_new(GTK_WINDOW_POPUP);
        // Big enough for a blank page's margins: a page that overflows its window shows
        // scroll bars, whose fading out takes the page process seconds of frames.
        gtk_window_set_default_size(GTK_WINDOW(window), 64, 64);
        gtk_widget_realize(window);
        const Window xid = gdk_x11_window_get_xid(gtk_widget_get_window(window));
        hide(xid);
        XReparentWindow(xdisplay_, xid, parent_, 0, 0);
        g_signal_connect(window, "button-press-event", G_CALLBACK(onHostPress), this);
        g_signal_connect(window, "leave-notify-event", G_CALLBACK(onHostLeave), this);
        gtk_widget_show(window);
        flush();
        const Handle handle = next_++;
        hosts_[handle] = Host{window, xid, {}, false};
        return handle;
    }

    void placeHost(Handle handle, const WebRect& rect, bool visible) override {
        const auto it = hosts_.find(handle);
        if (it == hosts_.end()) return;
        Host& host = it->second;
        XErrorTrap trap;
        const int w = std::max(1, rect.right - rect.left);
        const int h = std::max(1, rect.bottom - rect.top);
        gtk_window_move(GTK_WINDOW(host.window), rect.left, rect.top);
        gtk_window_resize(GTK_WINDOW(host.window), w, h);
        // GTK applies geometry at its next layout pass; the X11 window goes there now so the
        // page and the frame around it move together.
        XMoveResizeWindow(xdisplay_, host.xid, rect.left, rect.top, static_cast<unsigned>(w),
                          static_cast<unsigned>(h));
        host.visible = visible;
        applyShape(host);
        flush();
    }

    void shapeHost(Handle handle, const std::vector<int>& polygon) override {
        const auto it = hosts_.find(handle);
        if (it == hosts_.end()) return;
        Host& host = it->second;
        XErrorTrap trap;
        host.polygon.clear();
        for (size_t i = 0; i + 1 < polygon.size(); i += 2) {
            host.polygon.push_back(XPoint{static_cast<short>(polygon[i]),
                                          static_cast<short>(polygon[i + 1])});
        }
        applyShape(host);
        flush();
    }

    void destroyHost(Handle handle) override {
        const auto it = hosts_.find(handle);
        if (it == hosts_.end()) return;
        // Pages inside go with their window.
        for (auto p = pages_.begin(); p != pages_.end();) {
            if (p->second->host == handle) {
                // The view outlives its record until the window goes: none of its handlers
                // may reach the freed record meanwhile.
                g_signal_handlers_disconnect_by_data(p->second->content, p->second.get());
                g_signal_handlers_disconnect_by_data(p->second->view, p->second.get());
                p = pages_.erase(p);
            } else {
                ++p;
            }
        }
        gtk_widget_destroy(it->second.window);
        hosts_.erase(it);
        flush();
    }

    // -----------------------------------------------------------------------------------------
    // [SECTION] Pages
    // -----------------------------------------------------------------------------------------

    void makePage(Handle hostHandle, std::function<void(const std::string&)> message,
                  std::function<void(Handle)> done) override {
        const auto it = hosts_.find(hostHandle);
        if (it == hosts_.end() || !context_) {
            deferred_.push_back([done = std::move(done)] { done(0); });
            return;
        }
        auto page = std::make_unique<Page>();
        page->host = hostHandle;
        page->message = std::move(message);
        page->content = webkit_user_content_manager_new();
        WebKitUserScript* bridge = webkit_user_script_new(
            kBridge, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
            WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
        webkit_user_content_manager_add_script(page->content, bridge);
        webkit_user_script_unref(bridge);
        webkit_user_content_manager_register_script_message_handler(page->content, "tc");
        g_signal_connect(page->content, "script-message-received::tc",
                         G_CALLBACK(onScriptMessage), page.get());

        WebKitWebsitePolicies* policies =
            webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);
        page->view = WEBKIT_WEB_VIEW(g_object_new(
            WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "settings", settings_,
            "user-content-manager", page->content, "website-policies", policies, nullptr));
        g_object_unref(policies);
        g_object_unref(page->content);  // the view holds it
        const GdkRGBA black{0, 0, 0, 1};
        webkit_web_view_set_background_color(page->view, &black);
        g_signal_connect(page->view, "context-menu", G_CALLBACK(onContextMenu), nullptr);
        g_signal_connect(page->view, "create", G_CALLBACK(onCreate), nullptr);
        g_signal_connect(page->view, "decide-policy", G_CALLBACK(onDecide), page.get());
        g_signal_connect(page->view, "load-changed", G_CALLBACK(onLoadChanged), page.get());
        gtk_container_add(GTK_CONTAINER(it->second.window), GTK_WIDGET(page->view));
        gtk_widget_show(GTK_WIDGET(page->view));

        const Handle handle = next_++;
        pages_[handle] = std::move(page);
        deferred_.push_back([done = std::move(done), handle] { done(handle); });
    }

    void keepOrigin(Handle handle) override {
        if (Page* page = find(handle)) page->keep = true;
    }

    void navigate(Handle handle, const std::string& address) override {
        if (Page* page = find(handle)) {
            if (page->keep) page->origin = originOf(address);
            page->loads += 1;
            webkit_web_view_load_uri(page->view, address.c_str());
        }
    }

    void runScript(Handle handle, const std::string& script) override {
        Page* page = find(handle);
        if (!page) return;
        if (page->loads == 0) {
            evaluate(*page, script);
        } else if (page->waiting.size() < 16) {
            page->waiting.push_back(script);
        }
    }

    bool loaded(Handle handle) override {
        const Page* page = find(handle);
        return !page || page->loads == 0;
    }

    void closePage(Handle handle) override {
        const auto it = pages_.find(handle);
        if (it == pages_.end()) return;
        Page& page = *it->second;
        g_signal_handlers_disconnect_by_data(page.content, &page);
        g_signal_handlers_disconnect_by_data(page.view, &page);  // "decide-policy", "load-changed"
        gtk_widget_destroy(GTK_WIDGET(page.view));
        pages_.erase(it);
        flush();
    }

    // -----------------------------------------------------------------------------------------
    // [SECTION] Cookies
    // -----------------------------------------------------------------------------------------

    // Asks the store for the cookies a request to the address carries, then deletes each one of
    // that name; `done` runs once the last deletion is through (from a pump).
    void forgetCookie(const std::string& address, const std::string& name,
                      std::function<void()> done) override {
        if (!context_) {
            deferred_.push_back(std::move(done));
            return;
        }
        WebKitCookieManager* manager = webkit_website_data_manager_get_cookie_manager(
            webkit_web_context_get_website_data_manager(context_));
        auto* removal = new CookieRemoval{
            WEBKIT_COOKIE_MANAGER(g_object_ref(manager)), name, std::move(done), 0};
        webkit_cookie_manager_get_cookies(manager, address.c_str(), nullptr, onCookiesListed,
                                          removal);
    }

    // -----------------------------------------------------------------------------------------
    // [SECTION] Pump
    // -----------------------------------------------------------------------------------------

    void pump() override {
        // Completions first: they may close pages or hosts, whose work the loop then runs.
        // Only those queued before this pump: one asked for by a completion (the page of a
        // view made once the environment arrives) arrives from the next, in its own frame.
        // A pump that ran completions leaves the loop to the next: what they ask for (the
        // first page's navigation starts the page processes) is a frame's share of its own.
        const bool completed = !deferred_.empty();
        for (auto& next : std::exchange(deferred_, {})) next();
        if (!starting_.empty()) {
            advance();
            return;  // one step of the start is this frame's share
        }
        if (!xdisplay_ || completed) return;
        GMainContext* main = g_main_context_default();
        for (int i = 0; i < kMaxDispatches && g_main_context_iteration(main, FALSE); ++i) {
        }
    }

private:
    // The start's steps, in order; Ready and Failed are where it ends.
    enum class Stage { Attach, Gtk, Theme, Portal, Data, Context, Ready, Failed };

    struct Host {
        GtkWidget* window = nullptr;
        Window xid = 0;
        std::vector<XPoint> polygon;  // fewer than three points: no clip
        bool visible = false;
    };
    struct Page {
        WebKitWebView* view = nullptr;
        WebKitUserContentManager* content = nullptr;
        Handle host = 0;
        std::function<void(const std::string&)> message;
        bool keep = false;   // the top frame stays on `origin`
        std::string origin;  // of the address last navigated to; "" refuses every load
        // A script asked while the page loads runs in the loaded document, not the one it
        // leaves (where a cookie would be set for the wrong origin); at most 16 wait. `loads`
        // counts the loads asked for that have not finished: the spare's blank page can finish
        // after the view's own address was asked for, and must not let the scripts run in it.
        int loads = 0;
        std::vector<std::string> waiting;
    };

    // One forgetCookie on its way; owns a reference to the manager, so the engine's answers
    // find it whatever was released meanwhile.
    struct CookieRemoval {
        WebKitCookieManager* manager;
        std::string name;
        std::function<void()> done;
        int deleting;  // deletions asked for and not yet answered
    };

    static void finish(CookieRemoval* removal) {
        g_object_unref(removal->manager);
        removal->done();
        delete removal;
    }

    // A store that cannot be read leaves nothing to delete: the removal still ends.
    static void onCookiesListed(GObject* source, GAsyncResult* result, gpointer data) {
        auto* removal = static_cast<CookieRemoval*>(data);
        GList* cookies = webkit_cookie_manager_get_cookies_finish(WEBKIT_COOKIE_MANAGER(source),
                                                                  result, nullptr);
        for (GList* it = cookies; it; it = it->next) {
            auto* cookie = static_cast<SoupCookie*>(it->data);
            if (removal->name != soup_cookie_get_name(cookie)) continue;
            removal->deleting += 1;
            webkit_cookie_manager_delete_cookie(removal->manager, cookie, nullptr,
                                                onCookieDeleted, removal);
        }
        g_list_free_full(cookies, reinterpret_cast<GDestroyNotify>(soup_cookie_free));
        if (removal->deleting == 0) finish(removal);
    }

    static void onCookieDeleted(GObject* source, GAsyncResult* result, gpointer data) {
        auto* removal = static_cast<CookieRemoval*>(data);
        webkit_cookie_manager_delete_cookie_finish(WEBKIT_COOKIE_MANAGER(source), result,
                                                   nullptr);
        if (--removal->deleting == 0) finish(removal);
    }

    // "scheme://host[:port]" in lower case for http and https addresses, else "".
    static std::string originOf(const std::string& address) {
        const size_t colon = address.find("://");
        if (colon == std::string::npos) return {};
        std::string scheme = address.substr(0, colon);
        for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (scheme != "http" && scheme != "https") return {};
        const size_t start = colon + 3;
        const size_t end = address.find_first_of("/?#", start);
        std::string authority = address.substr(start, end == std::string::npos ? end : end - start);
        if (const size_t at = authority.rfind('@'); at != std::string::npos)
            authority = authority.substr(at + 1);
        for (char& c : authority) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (authority.empty()) return {};
        return scheme + "://" + authority;
    }

    static void evaluate(Page& page, const std::string& script) {
        webkit_web_view_evaluate_javascript(page.view, script.data(),
                                            static_cast<gssize>(script.size()), nullptr, nullptr,
                                            nullptr, nullptr, nullptr);
    }

    // Every load asked for finishes once: a failed one, and one a later load cancels, too. The
    // last of them runs the scripts that waited; loads the page starts itself count for none.
    static void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
        auto* page = static_cast<Page*>(data);
        if (event != WEBKIT_LOAD_FINISHED) return;
        if (page->loads > 0) page->loads -= 1;
        if (page->loads > 0) return;
        for (const std::string& script : std::exchange(page->waiting, {})) evaluate(*page, script);
    }

    // A page that keeps its origin refuses a top-frame load of another scheme or origin (a
    // local file, a foreign site); its frames inside (a video player's) are its own business.
    static gboolean onDecide(WebKitWebView*, WebKitPolicyDecision* decision,
                             WebKitPolicyDecisionType type, gpointer data) {
        auto* page = static_cast<Page*>(data);
        if (!page->keep || type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
        auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
        if (!webkit_response_policy_decision_is_main_frame_main_resource(response)) return FALSE;
        const char* uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
        const std::string origin = originOf(uri ? uri : "");
        if (!origin.empty() && origin == page->origin) return FALSE;
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }

    // The main window as the hosts' parent; X11 only. Cheap, and it needs the window's GL
    // context current, so it runs in the call that asks for the environment.
    bool attach() {
        SDL_Window* window = SDL_GL_GetCurrentWindow();
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
            return false;
        }
        parent_ = info.info.x11.window;
        stage_ = Stage::Gtk;
        return true;
    }

    // Runs the next step of the start; the last one, or a failed one, answers the callers.
    void advance() {
        const Stage next = step();
        stage_ = next;
        if (next != Stage::Ready && next != Stage::Failed) return;
        const bool ok = next == Stage::Ready;
        for (auto& done : std::exchange(starting_, {}))
            deferred_.push_back([done = std::move(done), ok] { done(ok); });
    }

    // One step of the start; returns the stage that follows it.
    Stage step() {
        switch (stage_) {
        case Stage::Gtk: {
            // GTK on the main window's X11 display.
            gdk_set_allowed_backends("x11");
            if (!gtk_init_check(nullptr, nullptr)) return Stage::Failed;
            GdkDisplay* display = gdk_display_get_default();
            if (!display || !GDK_IS_X11_DISPLAY(display)) return Stage::Failed;
            Display* xdisplay = gdk_x11_display_get_xdisplay(display);
            int event = 0, error = 0;
            if (!XShapeQueryExtension(xdisplay, &event, &error)) return Stage::Failed;
            xdisplay_ = xdisplay;
            // Most of the web context's own start is the GL driver's: the engine opens EGL on
            // GTK's X11 connection and without a surface, and has GDK try GLX there. A worker
            // starts the driver on those displays meanwhile (EGL hands the engine the same
            // displays, already initialised), and the context's step waits for it. Xlib runs
            // with its thread locks on in this program (libX11 turns them on as it loads).
            driver_ = std::async(std::launch::async, [xdisplay] {
                const EGLDisplay x11 =
                    eglGetPlatformDisplay(EGL_PLATFORM_X11_KHR, xdisplay, nullptr);
                if (x11 != EGL_NO_DISPLAY) eglInitialize(x11, nullptr, nullptr);
                const EGLDisplay bare = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA,
                                                              EGL_DEFAULT_DISPLAY, nullptr);
                if (bare != EGL_NO_DISPLAY) eglInitialize(bare, nullptr, nullptr);
                glXQueryServerString(xdisplay, DefaultScreen(xdisplay), GLX_VERSION);
            });
            return Stage::Theme;
        }
        case Stage::Theme:
            // GTK's settings, which parse the theme's style sheets when first asked for.
            gtk_settings_get_default();
            return Stage::Portal;
        case Stage::Portal: {
            // GTK asks the desktop once whether files can be dragged through its portal, the
            // first time a widget takes dropped files, as each web view does; without a
            // session bus the asking starts a process. Asked here, the first view does not.
            GtkTargetList* targets = gtk_target_list_new(nullptr, 0);
            gtk_target_list_add_uri_targets(targets, 0);
            gtk_target_list_unref(targets);
            return Stage::Data;
        }
        case Stage::Data: {
            // The website data. The profile holds the staff pages' session cookie: owner-only.
            ::mkdir(profile_.c_str(), 0700);
            ::chmod(profile_.c_str(), 0700);
            const std::string cache = profile_ + "/cache";
            data_ = webkit_website_data_manager_new("base-data-directory", profile_.c_str(),
                                                    "base-cache-directory", cache.c_str(),
                                                    nullptr);
            webkit_cookie_manager_set_persistent_storage(
                webkit_website_data_manager_get_cookie_manager(data_),
                (profile_ + "/cookies.sqlite").c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
            return Stage::Context;
        }
        case Stage::Context:
            // After the driver's start (see Stage::Gtk); until then the pumps pass.
            if (driver_.valid() &&
                driver_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
                return Stage::Context;
            }
            // The pages' shared context, which keeps the data manager, and their settings.
            context_ = webkit_web_context_new_with_website_data_manager(data_);
            g_object_unref(data_);
            data_ = nullptr;
            settings_ = webkit_settings_new();
            webkit_settings_set_enable_developer_extras(settings_, FALSE);
            webkit_settings_set_media_playback_requires_user_gesture(settings_, FALSE);
            webkit_settings_set_javascript_can_open_windows_automatically(settings_, FALSE);
            webkit_settings_set_enable_back_forward_navigation_gestures(settings_, FALSE);
            return Stage::Ready;
        default:
            return stage_;
        }
    }

    Page* find(Handle handle) {
        const auto it = pages_.find(handle);
        return it == pages_.end() ? nullptr : it->second.get();
    }

    void hide(Window xid) {
        XShapeCombineRectangles(xdisplay_, xid, ShapeBounding, 0, 0, nullptr, 0, ShapeSet,
                                Unsorted);
    }

    // Hidden: an empty shape. Shown: the polygon, or the whole window without one. Input
    // follows the bounding shape, so clicks outside the polygon reach the game.
    void applyShape(const Host& host) {
        if (!host.visible) {
            hide(host.xid);
        } else if (host.polygon.size() >= 3) {
            Region region = XPolygonRegion(const_cast<XPoint*>(host.polygon.data()),
                                           static_cast<int>(host.polygon.size()), WindingRule);
            XShapeCombineRegion(xdisplay_, host.xid, ShapeBounding, 0, 0, region, ShapeSet);
            XDestroyRegion(region);
        } else {
            XShapeCombineMask(xdisplay_, host.xid, ShapeBounding, 0, 0, 0, ShapeSet);
        }
    }

    void flush() {
        if (xdisplay_) XFlush(xdisplay_);
    }

    static void onScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result,
                                gpointer data) {
        auto* page = static_cast<Page*>(data);
        JSCValue* value = webkit_javascript_result_get_js_value(result);
        if (!value || !jsc_value_is_string(value)) return;  // objects are not messages
        char* text = jsc_value_to_string(value);
        if (text && page->message) page->message(text);
        g_free(text);
    }

    // A click in a page gives it the keyboard; the main window's own clicks do not take it
    // back, so the focus returns when the pointer leaves the page (see onHostLeave).
    static gboolean onHostPress(GtkWidget* window, GdkEventButton*, gpointer self) {
        auto* browser = static_cast<WebkitBrowser*>(self);
        XErrorTrap trap;
        const Window xid = gdk_x11_window_get_xid(gtk_widget_get_window(window));
        XSetInputFocus(browser->xdisplay_, xid, RevertToParent, CurrentTime);
        return FALSE;
    }

    static gboolean onHostLeave(GtkWidget* window, GdkEventCrossing* event, gpointer self) {
        auto* browser = static_cast<WebkitBrowser*>(self);
        XErrorTrap trap;
        if (event->detail == GDK_NOTIFY_INFERIOR) return FALSE;  // into the page's own windows
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(browser->xdisplay_, &focus, &revert);
        if (focus == gdk_x11_window_get_xid(gtk_widget_get_window(window))) {
            XSetInputFocus(browser->xdisplay_, browser->parent_, RevertToParent, CurrentTime);
        }
        return FALSE;
    }

    static gboolean onContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*,
                                  WebKitHitTestResult*, gpointer) {
        return TRUE;  // no menu
    }

    // New-window requests are swallowed: no pop-up, and the link goes nowhere.
    static GtkWidget* onCreate(WebKitWebView*, WebKitNavigationAction*, gpointer) {
        return nullptr;
    }

    std::string profile_;
    Stage stage_ = Stage::Attach;
    std::vector<std::function<void(bool)>> starting_;  // callers waiting for the start
    WebKitWebsiteDataManager* data_ = nullptr;         // made, until the context takes it
    std::future<void> driver_;                         // the GL driver starting on a worker
    Display* xdisplay_ = nullptr;
    Window parent_ = 0;
    WebKitWebContext* context_ = nullptr;
    WebKitSettings* settings_ = nullptr;
    std::map<Handle, Host> hosts_;
    std::map<Handle, std::unique_ptr<Page>> pages_;
    std::deque<std::function<void()>> deferred_;
    Handle next_ = 1;
};

}  // namespace

}  // namespace plat

extern "C" plat::WebBrowser* tcMakeWebBrowser(int version, const char* profileFolder) {
    if (version != plat::kModuleVersion || !profileFolder) return nullptr;
    return new plat::WebkitBrowser(profileFolder);
}
