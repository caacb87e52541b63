// The JSON text writer and the value makers.
#include "data/json_write.h"

#include <gtest/gtest.h>

#include <clocale>
#include <climits>
#include <limits>

namespace {

// Integral values inside the signed 64-bit range print as plain integers: -2^63 prints in full,
// while 2^63 falls to the general form. Other finite values use up to 17 significant digits, so
// 0.1 prints as 0.10000000000000001 and reads back exactly. NaN and both infinities print as null.
TEST(JsonWrite, NumberText) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double v;
        const char* text;
    } cases[] = {
        {1e15, "1000000000000000"},
        {1.5, "1.5"},
        {0.1, "0.10000000000000001"},
        {-0.0, "0"},
        {3.0, "3"},
        {-42, "-42"},
        {1e20, "1e+20"},
        {-9223372036854775808.0, "-9223372036854775808"},
        {9223372036854775808.0, "9.2233720368547758e+18"},  // just past the 64-bit range
        {1e-7, "9.9999999999999995e-08"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
        {inf, "null"},
        {-inf, "null"},
    };
    for (const Case& c : cases) EXPECT_EQ(json::numberText(c.v), c.text) << c.v;
}

TEST(JsonWrite, NumbersIgnoreTheProcessLocale) {
    // The desktop toolkit may switch the process to a locale with a decimal comma.
    const char* found = nullptr;
    // setlocale returns null when a locale is not installed, so the loop stops at the first one
    // that exists.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"})
        if ((found = std::setlocale(LC_NUMERIC, name))) break;
    // Skipped rather than failed when no such locale exists on the machine.
    if (!found) GTEST_SKIP() << "no locale with a decimal comma installed";
    EXPECT_EQ(json::numberText(2.5), "2.5");
    EXPECT_EQ(json::parse("2.5").number, 2.5);
    // Restores the "C" numeric locale so that later tests in the same process are unaffected.
    std::setlocale(LC_NUMERIC, "C");
}

TEST(JsonWrite, IntText) {
    // The extremes must come out in full, INT_MIN included.
    EXPECT_EQ(json::intText(0), "0");
    EXPECT_EQ(json::intText(-5), "-5");
    EXPECT_EQ(json::intText(INT_MAX), "2147483647");
    EXPECT_EQ(json::intText(INT_MIN), "-2147483648");
}

TEST(JsonWrite, Quote) {
    struct Case {
        std::string bytes;
        std::string literal;
    } cases[] = {
        {"", R"("")"},
        {"\x01\xC3\xA9", "\"\\u0001\xC3\xA9\""},
        {"\t\n\r\"\\", R"("\t\n\r\"\\")"},
        {"\x08\x0C\x1F", R"("\u0008\u000c\u001f")"},
        {std::string("a\0b", 3), R"("a\u0000b")"},
        {"/\x7F", "\"/\x7F\""},
    };
    for (const Case& c : cases) EXPECT_EQ(json::quote(c.bytes), c.literal);
}

// What is sent is UTF-8 whatever a string holds: well-formed characters are copied, and each
// ill-formed sequence (its longest well-formed start, else one byte) becomes one U+FFFD.
TEST(JsonWrite, QuoteReplacesWhatIsNotUtf8) {
    // R is the three-byte replacement that each ill-formed sequence turns into.
    const std::string R = "\xEF\xBF\xBD";  // U+FFFD
    struct Case {
        const char* what;
        std::string bytes;
        std::string inside;  // the literal without its quotes
    } cases[] = {
        {"every length kept", "A\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF",
         "A\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF"},
        {"edges kept", "\xC2\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF\xF0\x90\x80\x80",
         "\xC2\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF\xF0\x90\x80\x80"},
        {"two-byte cut at the end", "a\xC3", "a" + R},
        {"three-byte cut before a letter", "\xE4\xB8z", R + "z"},
        {"four-byte cut twice", "\xF0\x9F\x98\xF0\x9F", R + R},
        {"overlong two bytes", "\xC0\xAF", R + R},
        {"overlong three bytes", "\xE0\x80\xAF", R + R + R},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", R + R + R + R},
        {"high surrogate encoded", "\xED\xA0\x80", R + R + R},
        {"low surrogate encoded", "x\xED\xBF\xBFy", "x" + R + R + R + "y"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", R + R + R + R},
        {"lead bytes past F4", "\xF5\x80\xFF", R + R + R},
        {"stray continuation bytes", "\x80" "a\xBF\xBF", R + "a" + R + R},
        {"a quote after a cut character", "\xC3\"", R + "\\\""},
    };
    // The number of replacements shows how input is split. A cut four-byte character is one
    // sequence, so the two cuts give two. In the overlong "\xE0\x80\xAF", 0x80 cannot follow 0xE0,
    // so each of the three bytes stands alone and gives three.
    for (const Case& c : cases)
        EXPECT_EQ(json::quote(c.bytes), "\"" + c.inside + "\"") << c.what;
    // Keys and members go through the same path.
    std::string m;
    // addString writes both the key and the value through the same replacement path.
    json::addString(m, "k\xFF", "\xED\xA0\x80");
    EXPECT_EQ(m, "\"k" + R + "\":\"" + R + R + R + "\"");
}

// addKey writes a quoted key and a colon, with a comma before every key after the first. The
// caller appends the value text itself, and wrapObject adds the braces, giving "{}" when nothing
// was added.
TEST(JsonWrite, MembersAndObjects) {
    std::string m;
    EXPECT_EQ(json::wrapObject(m), "{}");
    json::addKey(m, "first");
    EXPECT_EQ(m, R"("first":)");
    m += "true";
    json::addKey(m, "q\"k");
    EXPECT_EQ(m, R"("first":true,"q\"k":)");

    std::string ghost;
    json::addString(ghost, "t", "ghost");
    json::addKey(ghost, "on");
    ghost += "false";
    EXPECT_EQ(json::wrapObject(ghost), R"({"t":"ghost","on":false})");

    std::string chained;
    // Each helper returns the string it appended to, so the calls nest innermost first. addRaw
    // inserts its text unquoted.
    json::addRaw(json::addNumber(json::addString(chained, "s", "a\nb"), "n", 0.5), "r", "[1,2]");
    EXPECT_EQ(json::wrapObject(chained), R"({"s":"a\nb","n":0.5,"r":[1,2]})");
}

TEST(JsonWrite, Makers) {
    std::string s = "moved";
    json::Value v = json::stringValue(std::move(s));
    // The test expects the moved-from source to be left empty.
    EXPECT_TRUE(s.empty());  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(v.kind, json::KindString);
    EXPECT_EQ(v.text, "moved");
    EXPECT_EQ(json::numberValue(0).kind, json::KindNumber);
    EXPECT_EQ(json::objectValue().kind, json::KindObject);
    EXPECT_EQ(json::objectValue().size(), 0u);
}

}  // namespace
