// The service modules: the build's modules are found from a program elsewhere in the build
// tree and make their services once; a missing module, entry point or version leaves the
// service absent, and the web browser without its module does nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/modules.h"
#include "platform/webkit_browser.h"

namespace {

bool built(const std::string& module) {
    return std::filesystem::exists(std::string(TC_BINARY_DIR) + "/modules/" + module + ".so");
}

TEST(Modules, BuildModulesLoadFromTheModuleFolder) {
    const auto folders = plat::moduleFolders();
    ASSERT_FALSE(folders.empty());
    EXPECT_EQ(folders.back(), std::string(TC_BINARY_DIR) + "/modules");
    struct Case {
        const char* module;
        const char* entry;
    };
    for (const Case& c : {Case{"tc_webkit", "tcMakeWebBrowser"}, Case{"tc_media", "tcMakeMediaPlayer"},
                          Case{"tc_keyring", "tcMakeKeyring"}}) {
        if (!built(c.module)) continue;  // a build without the library has no module
        EXPECT_NE(plat::moduleEntry(c.module, c.entry), nullptr) << c.module;
    }
    if (built("tc_media")) {
        ASSERT_NE(plat::mediaPlayer(), nullptr);
        EXPECT_EQ(plat::mediaPlayer(), plat::mediaPlayer());  // one player for the run
        using Make = plat::MediaPlayer* (*)(int);
        auto make = reinterpret_cast<Make>(plat::moduleEntry("tc_media", "tcMakeMediaPlayer"));
        EXPECT_EQ(make(plat::kModuleVersion + 1), nullptr);  // a module of another build
    }
}

TEST(Modules, MissingModuleOrEntryIsNull) {
    EXPECT_EQ(plat::moduleEntry("tc_not_built", "tcMake"), nullptr);
    EXPECT_EQ(plat::moduleEntry("tc_not_built", "tcMake"), nullptr);  // asked again
    EXPECT_EQ(plat::moduleEntry("tc_media", "tcNoSuchEntry"), nullptr);
}

TEST(Modules, BrowserWithoutItsModuleDoesNothing) {
    auto browser = plat::makeWebkitBrowser("/nonexistent/webview", "tc_not_built");
    int answers = 0;
    bool ok = true;
    browser->startEnvironment([&](bool r) { ++answers, ok = r; });
    browser->startEnvironment([&](bool r) { ++answers, ok = ok || r; });
    EXPECT_EQ(answers, 2);
    EXPECT_FALSE(ok);
    EXPECT_EQ(browser->makeHost(), 0u);
    plat::WebBrowser::Handle page = 99;
    browser->makePage(1, nullptr, [&](plat::WebBrowser::Handle h) { page = h; });
    EXPECT_EQ(page, 0u);
    browser->navigate(1, "http://127.0.0.1/");
    browser->runScript(1, "1");
    browser->placeHost(1, {}, true);
    browser->closePage(1);
    browser->destroyHost(1);
    browser->pump();
    browser->releaseEnvironment();
}

}  // namespace
