// The web views' state machine against a fake browser that logs every call and holds every
// completion until the test lets it arrive.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/web_view_records.h"

namespace plat {
namespace {

std::string join(const std::vector<int>& v) {
    std::string s;
    for (int x : v) s += (s.empty() ? "" : ",") + std::to_string(x);
    return s;
}

class FakeBrowser final : public WebBrowser {
public:
    std::vector<std::string> log;
    std::function<void(bool)> environment;
    std::map<Handle, std::function<void(Handle)>> pageRequests;  // by host
    std::map<Handle, std::function<void(const std::string&)>> messageSinks;  // by page
    int pumps = 0;
    Handle next = 1;

    void startEnvironment(std::function<void(bool)> done) override {
        log.push_back("env");
        environment = std::move(done);
    }
    void releaseEnvironment() override { log.push_back("release"); }
    Handle makeHost() override {
        log.push_back("host " + std::to_string(next));
        return next++;
    }
    void placeHost(Handle h, const WebRect& r, bool visible) override {
        log.push_back("place " + std::to_string(h) + " " + join({r.left, r.top, r.right, r.bottom}) +
                      (visible ? " shown" : " hidden"));
    }
    void shapeHost(Handle h, const std::vector<int>& polygon) override {
        log.push_back("shape " + std::to_string(h) + " [" + join(polygon) + "]");
    }
    void destroyHost(Handle h) override { log.push_back("destroy " + std::to_string(h)); }
    void makePage(Handle host, std::function<void(const std::string&)> message,
                  std::function<void(Handle)> done) override {
        log.push_back("page in " + std::to_string(host));
        pageRequests[host] = [this, message, done](Handle page) {
            if (page) messageSinks[page] = message;
            done(page);
        };
    }
    void navigate(Handle p, const std::string& a) override {
        log.push_back("go " + std::to_string(p) + " " + a);
    }
    void runScript(Handle p, const std::string& s) override {
        log.push_back("script " + std::to_string(p) + " " + s);
    }
    void closePage(Handle p) override { log.push_back("close " + std::to_string(p)); }
    bool loaded(Handle p) override { return !loading.count(p); }
    std::set<Handle> loading;  // pages whose loads have not all finished
    void pump() override { ++pumps; }
    bool prepared() override {
        log.push_back("prepared?");
        return isPrepared;
    }
    bool isPrepared = true;  // the engine's libraries are loaded
    void keepOrigin(Handle p) override { kept.push_back(p); }
    void forgetCookie(const std::string& a, const std::string& n,
                      std::function<void()> done) override {
        log.push_back("forget " + a + " " + n);
        forgets.push_back(std::move(done));
    }
    std::vector<std::function<void()>> forgets;  // removals on their way, oldest first
    std::vector<Handle> kept;  // pages held to their origin, apart from the log

    // Lets the page requested in `host` arrive as page `page` (0: the creation failed).
    void arrive(Handle host, Handle page) {
        auto done = std::move(pageRequests.at(host));
        pageRequests.erase(host);
        done(page);
    }
    std::vector<std::string> take() { return std::exchange(log, {}); }
};

struct WebViewsTest : ::testing::Test {
    std::shared_ptr<FakeBrowser> browser = std::make_shared<FakeBrowser>();
    WebViews views{browser};

    // Opens id with the environment already there and its page arrived as page 100 + id.
    void ready(int id, const std::string& address = "http://a/") {
        views.open(id, address);
        if (browser->environment) std::exchange(browser->environment, nullptr)(true);
        browser->arrive(views.find(id)->host, 100 + static_cast<WebBrowser::Handle>(id));
        browser->take();
    }
};

using Log = std::vector<std::string>;

// Warms until the spare's host is made and its page asked for (the page has not arrived).
void requestSpare(WebViews& records, FakeBrowser& fake) {
    records.warm();
    fake.environment(true);
    records.warm();
    records.warm();
}

TEST_F(WebViewsTest, OpeningTwiceBeforeTheBrowserIsReadyMakesOneViewAtTheSecondAddress) {
    views.open(0, "http://a/");
    views.open(0, "http://b/");
    EXPECT_EQ(browser->take(), Log{"env"});  // the environment is started once
    browser->environment(true);
    EXPECT_EQ(browser->take(), (Log{"host 1", "page in 1"}));
    browser->arrive(1, 50);
    EXPECT_EQ(browser->take(), (Log{"place 1 0,0,1,1 hidden", "go 50 http://b/"}));
    views.open(0, "http://c/");  // a ready view navigates
    EXPECT_EQ(browser->take(), Log{"go 50 http://c/"});
}

// Warming asks the browser each call until its libraries are loaded, then starts the
// environment once; a page opened later needs no start of its own and is made at once.
TEST_F(WebViewsTest, WarmingStartsTheEnvironmentOnceTheBrowserIsPrepared) {
    browser->isPrepared = false;
    views.warm();
    views.warm();
    EXPECT_EQ(browser->take(), (Log{"prepared?", "prepared?"}));
    browser->isPrepared = true;
    views.warm();
    EXPECT_EQ(browser->take(), (Log{"prepared?", "env"}));
    views.warm();
    EXPECT_EQ(browser->take(), Log{});  // started: nothing more to do
    browser->environment(true);
    EXPECT_EQ(browser->take(), Log{});  // no view waits yet
    views.open(3, "http://a/");
    EXPECT_EQ(browser->take(), (Log{"host 1", "page in 1"}));
}

// After the environment, each call makes one more piece of a spare: a host, then a page sent to
// a blank page; the warm-up is done once that page has loaded. The first view takes the spare
// whole and only navigates; later views make their own.
TEST_F(WebViewsTest, WarmingMakesASpareThatTheFirstViewTakes) {
    views.warm();
    browser->environment(true);
    browser->take();
    views.warm();
    EXPECT_EQ(browser->take(), Log{"host 1"});
    views.warm();
    EXPECT_EQ(browser->take(), Log{"page in 1"});
    views.warm();
    browser->loading.insert(50);
    browser->arrive(1, 50);
    EXPECT_EQ(browser->take(), Log{"go 50 about:blank"});
    EXPECT_FALSE(views.warmed());  // the page process is still starting with the blank page
    browser->loading.erase(50);
    EXPECT_TRUE(views.warmed());
    views.pump();
    EXPECT_EQ(browser->pumps, 1);  // the spare's page loads while no view exists

    views.open(3, "http://a/");
    EXPECT_EQ(browser->take(), (Log{"place 1 0,0,1,1 hidden", "go 50 http://a/"}));
    EXPECT_EQ(views.find(3)->page, 50u);
    browser->messageSinks.at(50)("hi");
    int id = -1;
    std::string text;
    ASSERT_TRUE(views.poll(id, text));
    EXPECT_EQ(id, 3);
    EXPECT_EQ(text, "hi");

    views.warm();
    views.open(0, "http://b/");
    EXPECT_EQ(browser->take(), (Log{"host 2", "page in 2"}));
}

// A view opened while the spare's page is on its way gets that page when it comes, as its
// own; closed before then, the page is closed on arrival.
TEST_F(WebViewsTest, ASparePageOnItsWayGoesToTheViewThatTookIt) {
    for (bool closed : {false, true}) {
        auto fake = std::make_shared<FakeBrowser>();
        WebViews records(fake);
        requestSpare(records, *fake);
        fake->take();
        records.open(0, "v");
        EXPECT_EQ(fake->take(), Log{});
        EXPECT_TRUE(records.find(0)->creating);
        if (closed) records.close(0);
        fake->arrive(1, 60);
        if (closed) {
            EXPECT_EQ(fake->take(), (Log{"destroy 1", "close 60"}));
        } else {
            EXPECT_EQ(fake->take(), (Log{"place 1 0,0,1,1 hidden", "go 60 v"}));
            EXPECT_EQ(fake->kept, std::vector<WebBrowser::Handle>{60});
        }
    }
}

TEST_F(WebViewsTest, ASpareThatFailsOrIsNeverTakenIsGivenBack) {
    // The spare's page cannot be made: its host goes, and the first view makes its own.
    requestSpare(views, *browser);
    browser->take();
    browser->arrive(1, 0);
    EXPECT_EQ(browser->take(), (Log{"destroy 1"}));
    views.warm();
    views.open(0, "a");
    EXPECT_EQ(browser->take(), (Log{"host 2", "page in 2"}));

    // Never taken: closing everything closes it, and a page still on its way is closed too.
    for (bool arrived : {true, false}) {
        auto fake = std::make_shared<FakeBrowser>();
        WebViews records(fake);
        requestSpare(records, *fake);
        if (arrived) fake->arrive(1, 70);
        fake->take();
        records.closeAll();
        EXPECT_EQ(fake->take(), arrived ? (Log{"close 70", "destroy 1", "release"})
                                        : (Log{"destroy 1", "release"}));
        if (!arrived) {
            fake->arrive(1, 71);
            EXPECT_EQ(fake->take(), Log{"close 71"});
        }
        records.warm();
        EXPECT_EQ(fake->take(), Log{});
    }
}

TEST_F(WebViewsTest, OnlyTheVideoScreensViewsKeepTheirOrigin) {
    for (int id : {0, 2, 3, 7}) ready(id);
    EXPECT_EQ(browser->kept, (std::vector<WebBrowser::Handle>{100, 102}));
}

TEST_F(WebViewsTest, EnvironmentArrivalMakesEveryWaitingViewInIdOrder) {
    views.open(2, "x");
    views.open(0, "y");
    browser->take();
    browser->environment(true);
    EXPECT_EQ(browser->take(), (Log{"host 1", "page in 1", "host 2", "page in 2"}));
    EXPECT_EQ(views.find(0)->host, 1u);
    EXPECT_EQ(views.find(2)->host, 2u);
}

TEST_F(WebViewsTest, FailedCreationIsRetriedByTheNextOpenInTheSameHost) {
    views.open(0, "a");
    browser->environment(true);
    browser->arrive(1, 0);
    EXPECT_FALSE(views.find(0)->creating);
    EXPECT_EQ(views.find(0)->page, 0u);
    browser->take();
    views.open(0, "b");
    EXPECT_EQ(browser->take(), Log{"page in 1"});
    browser->arrive(1, 7);
    EXPECT_EQ(views.find(0)->page, 7u);
}

TEST_F(WebViewsTest, LateCreationsCloseTheirPage) {
    // Closed while creating: the host goes at once, the page when it arrives.
    views.open(3, "a");
    browser->environment(true);
    views.close(3);
    EXPECT_EQ(browser->take(), (Log{"env", "host 1", "page in 1", "destroy 1"}));
    browser->arrive(1, 9);
    EXPECT_EQ(browser->take(), Log{"close 9"});
    EXPECT_EQ(views.find(3), nullptr);

    // Closed and opened again under the same id before the first page came: the first page
    // is not taken for the second view.
    views.open(4, "a");
    views.close(4);
    views.open(4, "b");
    EXPECT_EQ(browser->take(), (Log{"host 2", "page in 2", "destroy 2", "host 3", "page in 3"}));
    browser->arrive(2, 20);
    EXPECT_EQ(browser->take(), Log{"close 20"});
    EXPECT_TRUE(views.find(4)->creating);
    browser->arrive(3, 21);
    EXPECT_EQ(browser->take(), (Log{"place 3 0,0,1,1 hidden", "go 21 b"}));
}

TEST_F(WebViewsTest, PlacementReachesTheBrowserOnlyWhenItChanges) {
    struct Step {
        float x, y, w, h;
        bool visible;
        const char* call;  // "" when nothing may reach the browser
    };
    const Step steps[] = {
        {10, 20, 300, 200, true, "place 1 10,20,310,220 shown"},
        {10, 20, 300, 200, true, ""},
        {10.4f, 19.6f, 300, 200, true, ""},  // rounds to the same pixels
        {10, 20, 300, 200, false, "place 1 10,20,310,220 hidden"},
        {10.5f, -0.5f, 300, 200, false, "place 1 11,-1,311,200 hidden"},  // halves away from 0
        // Values that are not numbers or lie far off any screen are held, never undefined.
        {-1e30f, 0, 10, 4, false, "place 1 -1000000,0,-1000000,4 hidden"},
        {NAN, NAN, 10, 10, false, "place 1 0,0,0,0 hidden"},
    };
    ready(0);
    for (const Step& s : steps) {
        views.place(0, s.x, s.y, s.w, s.h, s.visible);
        const Log want = *s.call ? Log{s.call} : Log{};
        EXPECT_EQ(browser->take(), want) << s.x << "," << s.y << " " << s.visible;
    }
    views.place(5, 0, 0, 10, 10, true);  // no record: ignored
    EXPECT_TRUE(browser->take().empty());
    EXPECT_EQ(views.find(5), nullptr);
}

TEST_F(WebViewsTest, PlacementMadeWhileCreatingIsAppliedWhenThePageArrives) {
    views.open(0, "a");
    views.place(0, 5, 6, 100, 50, true);
    views.shape(0, {5, 6, 105, 6, 55, 56});  // no host yet: not kept either
    browser->environment(true);
    browser->take();
    views.place(0, 5, 6, 100, 50, true);  // unchanged: the host waits for its page
    EXPECT_TRUE(browser->take().empty());
    browser->arrive(1, 8);
    EXPECT_EQ(browser->take(), (Log{"place 1 5,6,105,56 shown", "go 8 a"}));
    views.shape(0, {5, 6, 105, 6, 55, 56});
    EXPECT_EQ(browser->take(), Log{"shape 1 [0,0,100,0,50,50]"});
}

TEST_F(WebViewsTest, ShapeIsTranslatedToTheHostAndAppliedOnlyWhenItChanges) {
    struct Step {
        std::vector<float> polygon;
        const char* call;
    };
    const std::vector<Step> steps = {
        {{10, 20, 110, 20, 60, 70}, "shape 1 [0,0,100,0,50,50]"},
        {{10, 20, 110, 20, 60, 70}, ""},
        {{10, 20, 110, 20, 60, 70, 99}, ""},  // a trailing odd value is ignored
        {{10, 20, 110.5f, 20, 60, 70}, "shape 1 [0,0,101,0,50,50]"},
        {{10, 20, 60, 70}, "shape 1 []"},  // two points clear the clip
        {{}, "shape 1 []"},
        {{}, ""},
    };
    ready(0);
    views.place(0, 10, 20, 200, 100, true);
    browser->take();
    for (const Step& s : steps) {
        views.shape(0, s.polygon);
        const Log want = *s.call ? Log{s.call} : Log{};
        EXPECT_EQ(browser->take(), want) << s.call;
    }
    // The same polygon relative to a moved view is the same host shape.
    views.shape(0, {10, 20, 110, 20, 60, 70});
    browser->take();
    views.place(0, 30, 40, 200, 100, true);
    views.shape(0, {30, 40, 130, 40, 80, 90});
    EXPECT_EQ(browser->take(), Log{"place 1 30,40,230,140 shown"});
}

TEST_F(WebViewsTest, MessagesComeOutInArrivalOrderAndOutliveTheirView) {
    ready(0);
    ready(1);
    browser->messageSinks[100]("a0");
    browser->messageSinks[101]("b0");
    browser->messageSinks[100]("a1");
    views.close(0);
    int id = -1;
    std::string text;
    const std::vector<std::pair<int, std::string>> want = {{0, "a0"}, {1, "b0"}, {0, "a1"}};
    for (const auto& [wantId, wantText] : want) {
        ASSERT_TRUE(views.poll(id, text));
        EXPECT_EQ(id, wantId);
        EXPECT_EQ(text, wantText);
    }
    EXPECT_FALSE(views.poll(id, text));
}

TEST_F(WebViewsTest, MessageQueueKeepsTheNewestThousand) {
    ready(0);
    const size_t posted = kMaxWebMessages + 500;
    for (size_t i = 0; i < posted; ++i) browser->messageSinks[100](std::to_string(i));
    int id = -1;
    std::string text;
    std::vector<std::string> out;
    while (views.poll(id, text)) out.push_back(text);
    ASSERT_EQ(out.size(), kMaxWebMessages);
    EXPECT_EQ(out.front(), "500");  // the oldest were dropped, the order kept
    EXPECT_EQ(out.back(), std::to_string(posted - 1));
}

// A script asked while the view's page is on its way runs once the page has its address (the
// browser runs it when that load is done); one for no view goes nowhere.
TEST_F(WebViewsTest, ScriptsAskedBeforeThePageRunOnceItIsNavigated) {
    views.open(0, "a");
    views.script(0, "x()");  // still creating
    views.script(9, "y()");  // no such view
    EXPECT_EQ(browser->take(), Log{"env"});
    browser->environment(true);
    browser->arrive(1, 4);
    EXPECT_EQ(browser->take(),
              (Log{"host 1", "page in 1", "place 1 0,0,1,1 hidden", "go 4 a", "script 4 x()"}));
    views.script(0, "z()");
    EXPECT_EQ(browser->take(), Log{"script 4 z()"});
    views.open(1, "b");
    for (size_t i = 0; i < kMaxWaitingScripts + 5; ++i) views.script(1, "w()");
    EXPECT_EQ(views.find(1)->scripts.size(), kMaxWaitingScripts);
}

TEST_F(WebViewsTest, CloseAllClosesEveryViewInIdOrderAndReleasesTheEnvironment) {
    ready(1);
    ready(0);
    views.open(2, "c");  // still creating: only its host exists
    browser->take();
    views.closeAll();
    EXPECT_EQ(browser->take(), (Log{"close 100", "destroy 2", "close 101", "destroy 1",
                                    "destroy 3", "release"}));
    EXPECT_TRUE(views.empty());
    browser->arrive(3, 30);  // the page of view 2 arrives after all
    EXPECT_EQ(browser->take(), Log{"close 30"});
}

TEST_F(WebViewsTest, WithoutABrowserTheRecordsKeepWorkingAndShowNothing) {
    views.open(0, "a");
    browser->environment(false);
    views.place(0, 1, 2, 30, 40, true);
    views.shape(0, {0, 0, 10, 0, 0, 10});
    views.script(0, "s()");
    views.open(0, "b");
    EXPECT_EQ(browser->take(), Log{"env"});
    const WebViewRecord* view = views.find(0);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->address, "b");
    EXPECT_EQ(view->rect, (WebRect{1, 2, 31, 42}));
    EXPECT_TRUE(view->visible);
}

// A removal asked before the engine goes as the engine starts (an identical one adds nothing),
// and no page navigates or runs a script until the last removal is through; without the engine
// nothing is asked.
TEST_F(WebViewsTest, ForgottenCookiesGoBeforeAnyPageNavigates) {
    views.forgetCookie("http://a/", "c");
    views.forgetCookie("http://a/", "c");
    EXPECT_EQ(browser->take(), Log{});
    views.open(3, "http://a/staff");
    views.script(3, "s()");
    browser->environment(true);
    EXPECT_EQ(browser->take(), (Log{"env", "forget http://a/ c", "host 1", "page in 1"}));
    browser->arrive(1, 7);
    views.script(3, "t()");
    EXPECT_EQ(browser->take(), Log{"place 1 0,0,1,1 hidden"});
    views.pump();
    EXPECT_EQ(browser->pumps, 1) << "pumped until the removal answers";
    std::exchange(browser->forgets, {})[0]();
    EXPECT_EQ(browser->take(), (Log{"place 1 0,0,1,1 hidden", "go 7 http://a/staff", "script 7 s()",
                                    "script 7 t()"}));

    // A view with its page waits too, for every removal on its way.
    views.forgetCookie("http://a/", "c");
    views.forgetCookie("http://b/", "c");
    views.open(3, "http://a/player");
    EXPECT_EQ(browser->take(), (Log{"forget http://a/ c", "forget http://b/ c"}));
    browser->forgets[0]();
    EXPECT_EQ(browser->take(), Log{});
    browser->forgets[1]();
    EXPECT_EQ(browser->take(), (Log{"place 1 0,0,1,1 hidden", "go 7 http://a/player"}));

    WebViews none{browser};
    none.forgetCookie("http://a/", "c");
    none.open(0, "http://a/");
    browser->environment(false);
    EXPECT_EQ(browser->take(), Log{"env"});
}

// With the engine warmed before the removal is asked (on the loading screen), the removal goes
// at once, and the first view, taking the spare whether its page is there or on its way, still
// waits for it; the spare's blank page carries no cookie.
TEST_F(WebViewsTest, AViewTakingTheSpareWaitsForARemovalAskedAfterTheWarmUp) {
    for (bool spareArrived : {true, false}) {
        auto fake = std::make_shared<FakeBrowser>();
        WebViews records(fake);
        requestSpare(records, *fake);
        if (spareArrived) fake->arrive(1, 60);
        fake->take();
        records.forgetCookie("http://a/", "c");
        EXPECT_EQ(fake->take(), Log{"forget http://a/ c"}) << spareArrived;
        records.open(0, "http://a/player");
        if (!spareArrived) fake->arrive(1, 60);
        EXPECT_EQ(fake->take(), Log{"place 1 0,0,1,1 hidden"}) << spareArrived;
        std::exchange(fake->forgets, {})[0]();
        EXPECT_EQ(fake->take(), (Log{"place 1 0,0,1,1 hidden", "go 60 http://a/player"}))
            << spareArrived;
    }
}

TEST_F(WebViewsTest, TheBrowserIsPumpedWhileViewsOrCompletionsExist) {
    views.pump();
    EXPECT_EQ(browser->pumps, 0);  // nothing opened: the browser is not even started
    views.open(0, "a");
    views.pump();
    EXPECT_EQ(browser->pumps, 1);
    browser->environment(true);
    views.close(0);  // its page is still on its way
    views.pump();
    EXPECT_EQ(browser->pumps, 2);
    browser->arrive(1, 5);
    views.pump();
    EXPECT_EQ(browser->pumps, 2);
}

}  // namespace
}  // namespace plat
