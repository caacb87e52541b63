/*
 * Tests the platform's path and text helpers: asset names and reads, choosing the data and
 * download folders, joining paths, converting between UTF-8 and wide text, and which addresses the
 * URL opener accepts. The folder rules take every environment value as an argument, and the
 * download rule also takes a predicate for whether a path exists, so each case runs on fixed
 * inputs without touching the real environment.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <set>

#include "platform/folders.h"
#include "platform/platform.h"

namespace {

TEST(Assets, ResourceNameRule) {
    // Letters are upper-cased and every other byte, slash, dash or dot alike, becomes one
    // underscore each.
    EXPECT_EQ(plat::resourceName("fonts/Roboto-Medium.ttf"), "FONTS_ROBOTO_MEDIUM_TTF");
    EXPECT_EQ(plat::resourceName("ui/logo.png"), "UI_LOGO_PNG");
    EXPECT_EQ(plat::resourceName("a\xc3\xa9z"), "A__Z");  // each byte of "é" becomes "_"
    EXPECT_EQ(plat::resourceName(""), "");
}

TEST(Assets, ReadFromTheAssetsFolderAboveTheExecutable) {
    // Test programs embed nothing; the repo's assets folder lies a few folders above them.
    const std::vector<uint8_t> logo = plat::readAsset("ui/logo.png");
    // A PNG file's signature has 'P' as its second byte, so this checks that real file bytes were
    // read.
    ASSERT_GT(logo.size(), 8u);
    EXPECT_EQ(logo[1], 'P');
    // A missing asset yields an empty vector, not an error.
    EXPECT_TRUE(plat::readAsset("ui/no-such-file.png").empty());
}

// The precedence is: the override, then an absolute XDG data folder, then home's .local/share,
// then a folder next to the executable. Runs of trailing slashes end as one slash, and a relative
// override is made absolute against the current folder.
TEST(Folders, DataFolderRule) {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    const std::string here = cwd;
    struct Case {
        std::string override, xdg, home, exe, want;
    } cases[] = {
        {"/tmp/d", "/x", "/home/a", "/opt/tc", "/tmp/d/"},
        {"/tmp/d///", "", "", "", "/tmp/d/"},
        {"rel/d", "/x", "/home/a", "/opt/tc", here + "/rel/d/"},       // against the current folder
        {"", "/x/data", "/home/a", "/opt/tc", "/x/data/TamberCity/"},
        {"", "relative", "/home/a", "/opt/tc", "/home/a/.local/share/TamberCity/"},  // not absolute
        {"", "", "/home/a", "/opt/tc", "/home/a/.local/share/TamberCity/"},
        {"", "", "", "/opt/tc", "/opt/tc/TamberCity-data/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::dataFolderFor(c.override, c.xdg, c.home, c.exe), c.want) << c.want;
    }
}

TEST(Folders, DownloadFolderRule) {
    // Only these paths count as existing, so each case below shows which candidate the rule
    // settles on.
    const std::set<std::string> existing = {"/home/a/Dl", "/home/a/Downloads", "/env/dl"};
    auto exists = [&](const std::string& p) { return existing.count(p) > 0; };
    const std::string userDirs = "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                 "XDG_DOWNLOAD_DIR=\"$HOME/Dl\"\n";
    EXPECT_EQ(plat::downloadFolderFor("/env/dl", userDirs, "/home/a", "/d/", exists), "/env/dl");
    // With no override, the user-dirs text's download entry is used, with $HOME replaced by the
    // home argument.
    EXPECT_EQ(plat::downloadFolderFor("", userDirs, "/home/a", "/d/", exists), "/home/a/Dl");
    EXPECT_EQ(plat::downloadFolderFor("", "", "/home/a", "/d/", exists), "/home/a/Downloads");
    // "/gone" and "/home/b/Downloads" both fail the existence check, so the fallback is returned
    // without its trailing slash.
    EXPECT_EQ(plat::downloadFolderFor("/gone", "", "/home/b", "/d/", exists), "/d");
}

TEST(Folders, JoinPath) {
    EXPECT_EQ(plat::joinPath("/a", "b"), "/a/b");
    EXPECT_EQ(plat::joinPath("/a/", "b"), "/a/b");
    EXPECT_EQ(plat::joinPath("/a", "/abs"), "/abs");  // an absolute name replaces the folder
    // An empty folder leaves the name as it is, with no leading slash added.
    EXPECT_EQ(plat::joinPath("", "b"), "b");
}

TEST(Text, Utf8RoundTripAndInvalidBytes) {
    const std::string text = "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x90\xb1";  // a é € 🐱
    EXPECT_EQ(plat::toUtf8(plat::toWide(text)), text);
    EXPECT_EQ(plat::toWide("a\xff" "b"), (std::wstring{L'a', wchar_t(0xFFFD), L'b'}));
    // An overlong encoding is rejected byte by byte, giving one replacement character per byte.
    EXPECT_EQ(plat::toWide("\xc0\xaf"), (std::wstring{wchar_t(0xFFFD), wchar_t(0xFFFD)}));  // overlong
    EXPECT_TRUE(plat::toUtf8(L"").empty());
}

// Only http or https addresses with something after the scheme and no control characters are
// accepted; the scheme is matched without regard to case.
TEST(OpenUrl, OnlyWebAddressesAreOpened) {
    // A stand-in opener records nothing; only whether the address was accepted matters here.
    setenv("TC_URL_OPENER", "true", 1);
    struct Case {
        const char* address;
        bool opened;
    } cases[] = {
        {"https://example.invalid/privacy", true}, {"HTTP://example.invalid/", true},
        {"file:///etc/passwd", false},  {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false},      {"--help", false},
        {"https://", false},            {"https://a\nb", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(plat::openUrl(c.address), c.opened) << c.address;
}

}  // namespace
