/*
 * Tests readOptions, which turns an argument list into plat::Options and hands each --script path
 * to a loader callback whose result decides whether the scan goes on. The cases cover the
 * defaults, how each option takes its value, which value wins when one repeats, and what an
 * unreadable script does to the arguments after it.
 */
#include "platform/options.h"

#include <gtest/gtest.h>

namespace {

// Records each script path the parser hands over in scripts, when given, and answers with
// scriptsLoad, so a test can make every script load or fail.
plat::Options read(std::vector<std::string> args, std::vector<std::string>* scripts = nullptr,
                   bool scriptsLoad = true) {
    return plat::readOptions(args, [&](const std::string& path) {
        if (scripts) scripts->push_back(path);
        return scriptsLoad;
    });
}

TEST(Options, DefaultsWithNoArguments) {
    const plat::Options o = read({});
    EXPECT_EQ(o.width, 1280);
    EXPECT_EQ(o.height, 800);
    EXPECT_EQ(o.after, 6);
    EXPECT_FALSE(o.hidden);
    EXPECT_TRUE(o.server.empty());
    EXPECT_TRUE(o.shot.empty());
}

// An option always takes the next argument as its value, even one that looks like an option. When
// no value is left, --size keeps the defaults while --after becomes 0, and an unknown or wrongly
// cased name is skipped.
TEST(Options, ValuesAreTheNextArgumentWhateverItIs) {
    struct Case {
        std::vector<std::string> args;
        int width, height;
        double after;
        bool hidden;
        std::string server;
    } cases[] = {
        {{"--size", "1024"}, 1024, 800, 6, false, ""},          // no "x": only the width
        {{"--size", "640x480"}, 640, 480, 6, false, ""},
        {{"--size", "junk"}, 1280, 800, 6, false, ""},
        {{"--size"}, 1280, 800, 6, false, ""},                  // last argument: defaults stay
        {{"--after"}, 1280, 800, 0, false, ""},                 // last argument: 0
        {{"--after", "--hidden"}, 1280, 800, 0, false, ""},     // "--hidden" is the value
        {{"--after", "2.5", "--hidden"}, 1280, 800, 2.5, true, ""},
        {{"--server", "a", "--server", "b"}, 1280, 800, 6, false, "b"},  // later one wins
        {{"--server"}, 1280, 800, 6, false, ""},
        {{"--SERVER", "x", "other"}, 1280, 800, 6, false, ""},  // names are case-sensitive
    };
    // The trace prints the argument list, so a failing case can be told apart from the others.
    for (const Case& c : cases) {
        const plat::Options o = read(c.args);
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(o.width, c.width);
        EXPECT_EQ(o.height, c.height);
        EXPECT_EQ(o.after, c.after);
        EXPECT_EQ(o.hidden, c.hidden);
        EXPECT_EQ(o.server, c.server);
    }
}

// Scripts load in argument order. The first one the loader refuses sets scriptUnreadable and ends
// parsing there.
TEST(Options, ScriptsLoadInOrderAndAnUnreadableOneStopsTheScan) {
    std::vector<std::string> scripts;
    plat::Options o = read({"--script", "a.txt", "--script", "b.txt", "--hidden"}, &scripts);
    EXPECT_EQ(scripts, (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_FALSE(o.scriptUnreadable);
    EXPECT_TRUE(o.hidden);

    scripts.clear();
    o = read({"--script", "missing.txt", "--hidden"}, &scripts, false);
    EXPECT_TRUE(o.scriptUnreadable);
    EXPECT_FALSE(o.hidden);  // the remaining arguments are not looked at

    scripts.clear();
    // With no path after it, --script calls no loader, and the options before it still apply.
    o = read({"--data", "d", "--script"}, &scripts);  // a trailing "--script" is ignored
    EXPECT_TRUE(scripts.empty());
    EXPECT_EQ(o.data, "d");
}

}  // namespace
