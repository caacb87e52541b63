// The embedded web views' records: which views exist, where they sit, their clip shapes, their
// asynchronous creation and the queue of messages their pages post. The browser itself is
// reached through the small WebBrowser interface, so the whole state machine runs (and is
// tested) without one. UI thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace plat {

struct WebRect {
    int left = 0, top = 0, right = 1, bottom = 1;  // client pixels of the main window
    bool operator==(const WebRect&) const = default;
};

// What the records need of a browser engine. Hosts are child surfaces of the main window;
// pages are browser views inside a host. Handles are small integers, 0 meaning none.
class WebBrowser {
public:
    using Handle = uint64_t;
    virtual ~WebBrowser() = default;

    // Starts the engine; `done(ok)` runs once, now or from a later pump.
    virtual void startEnvironment(std::function<void(bool ok)> done) = 0;
    virtual void releaseEnvironment() = 0;

    // Hidden, at (0, 0) and of a small size a blank page fits in; 0 when it cannot be made.
    virtual Handle makeHost() = 0;
    virtual void placeHost(Handle host, const WebRect& rect, bool visible) = 0;
    // Polygon as x, y pairs in host pixels; fewer than three points remove the clip.
    virtual void shapeHost(Handle host, const std::vector<int>& polygon) = 0;
    virtual void destroyHost(Handle host) = 0;

    // Starts a page in the host; `done(page)` runs later (0 on failure). `message` receives
    // every string the page posts until the page is closed.
    virtual void makePage(Handle host, std::function<void(const std::string&)> message,
                          std::function<void(Handle page)> done) = 0;
    virtual void navigate(Handle page, const std::string& address) = 0;
    // From now on the page's top frame only loads http(s) addresses on the origin of the
    // address it is next navigated to (the video screens' player pages).
    virtual void keepOrigin(Handle page) {}
    virtual void runScript(Handle page, const std::string& script) = 0;
    virtual void closePage(Handle page) = 0;
    // True once every load asked of the page has finished, failed ones too.
    virtual bool loaded(Handle page) { return true; }

    // Runs the engine's pending work (completions, page events).
    virtual void pump() = 0;

    // Readies what startEnvironment needs without blocking the caller (loading the engine's
    // libraries in the background); true once startEnvironment would not wait on it.
    virtual bool prepared() { return true; }

    // Removes the stored cookies of that name which a request to `address` would carry, on
    // disk too; `done` runs once, now or from a later pump. Only after the environment.
    virtual void forgetCookie(const std::string& address, const std::string& name,
                              std::function<void()> done) {
        done();
    }
};

// One view as the records keep it.
struct WebViewRecord {
    WebBrowser::Handle host = 0;
    WebBrowser::Handle page = 0;
    std::vector<int> shape;  // last polygon applied, host pixels
    std::string address;     // last address opened
    WebRect rect;            // (0, 0, 1, 1) until placed
    bool visible = false;
    bool creating = false;   // a page creation is outstanding
    std::vector<std::string> scripts;  // asked before the page was made; run once it is
    bool held = false;       // its page waits to navigate until the cookies are forgotten
    uint32_t generation = 0; // of the latest page creation request, unique in the run
};

// Page messages kept for the frame loop; past this the oldest is dropped, so a page that posts
// faster than the frames take its messages cannot grow the queue without end.
inline constexpr size_t kMaxWebMessages = 1000;
// Scripts a view keeps while its page is being made; past this the newest is dropped.
inline constexpr size_t kMaxWaitingScripts = 16;

class WebViews {
public:
    explicit WebViews(std::shared_ptr<WebBrowser> browser);

    void open(int id, const std::string& address);  // creates the view, or navigates it
    // Readies the engine ahead of the first view, one step per call: nothing until the
    // browser is prepared, then the environment, then a spare host, then a spare page in it
    // (sent to "about:blank", so the browser's page process starts too). The first view made
    // afterwards takes the spare instead of making its own in the frame that opens it. Later
    // calls do nothing.
    void warm();
    // True once warm has nothing more to do: the spare page is made and has loaded its blank
    // page (the page process is up), is taken or cannot be made, or the engine did not start.
    bool warmed() const;
    void place(int id, float x, float y, float w, float h, bool visible);
    void shape(int id, const std::vector<float>& polygon);  // client pixels
    void script(int id, const std::string& script);  // kept until the view's page is made
    bool poll(int& id, std::string& text);                  // oldest page message
    void close(int id);
    void closeAll();  // every view, and the environment
    void pump();      // the browser's pending work, while views or completions exist
    // Removes the cookies of that name the site at `address` keeps; no view navigates until
    // that is done. Asked before the environment, it is done as soon as the environment is.
    void forgetCookie(const std::string& address, const std::string& name);

    const WebViewRecord* find(int id) const;  // for tests and diagnostics
    bool empty() const { return views_.empty(); }

private:
    void startEnvironment();
    void environmentArrived(bool ok);
    void make(int id);
    void pageArrived(int id, uint32_t generation, WebBrowser::Handle page);
    void destroy(WebViewRecord& view);
    void queueMessage(int id, const std::string& text);
    bool takeSpare(int id, WebViewRecord& view);
    void spareArrived(uint32_t generation, WebBrowser::Handle page);
    void ready(int id, WebViewRecord& view);
    void removeCookie(const std::string& address, const std::string& name);
    void cookieForgotten();

    // The host and page made ahead of the first view. `owner` is the id of the view that took
    // it (kNoOwner until then); its page's messages and completion go to that view.
    static constexpr int kNoOwner = INT32_MIN;
    struct Spare {
        WebBrowser::Handle host = 0;
        WebBrowser::Handle page = 0;
        bool requested = false;  // the page was asked for
        uint32_t generation = 0;
        std::shared_ptr<int> owner = std::make_shared<int>(kNoOwner);
    };

    std::shared_ptr<WebBrowser> browser_;
    std::map<int, WebViewRecord> views_;
    std::deque<std::pair<int, std::string>> messages_;
    size_t dropped_ = 0;  // messages dropped since the queue last had room; logged once a burst
    bool started_ = false;
    bool environment_ = false;
    int outstanding_ = 0;  // completions asked for and not yet arrived
    uint32_t lastGeneration_ = 0;
    Spare spare_;
    // Cookies to forget once the environment is there, and removals on their way.
    std::vector<std::pair<std::string, std::string>> cookiesToForget_;
    int forgetting_ = 0;
    bool spareDone_ = false;  // the spare was taken, or cannot be made: none is made again
    // Completions carry this token; a closeAll or the records' end invalidates older ones.
    std::shared_ptr<WebViews*> self_;
};

}  // namespace plat
