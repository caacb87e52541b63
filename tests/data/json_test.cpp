// The forgiving parser and the total accessors.
#include "data/json.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "data/json_text.h"
#include "data/json_write.h"

namespace {

using json::test::show;

// Pairs the parsed value with the bytes the cursor left behind, so tests see both what was
// produced and where parsing stopped.
struct Read {
    json::Value value;
    size_t unread;  // bytes left after the cursor
};

Read read(const std::string& text) {
    // The cursor points into text's buffer without copying it, so text must outlive the parse. The
    // caller's string lives through the whole call.
    json::Cursor c{text.data(), text.data() + text.size()};
    json::Value v = json::parseValue(c);
    // The unread count is end minus the position where parseValue stopped. Trailing text after one
    // value is measured, not rejected.
    return {std::move(v), size_t(c.end - c.pos)};
}

// A value is read from the front and the rest is left: "42 words" leaves the 6 bytes of " words",
// and "truex" leaves "x". Cut or unknown literals such as "tru" or "nope" give null. A lone or
// doubled sign reads as 0. "1.2.3" shows 1.2 yet leaves nothing unread, while "0x10" stops at the
// x with 3 bytes left.
TEST(JsonParse, ScalarsAndWhatTheyLeaveUnread) {
    // A 1 followed by 69 zeros, far past the digits a double holds exactly, so the shown text
    // carries the rounding.
    const std::string digits70 = "1" + std::string(69, '0');
    struct Case {
        std::string text;
        std::string shown;
        size_t unread;
    } cases[] = {
        {"", "null", 0},
        {" \n\t\r ", "null", 0},
        {"42 words", "42", 6},
        {"-", "0", 0},
        {"+5", "5", 0},
        {"1e", "1", 0},
        {".5", "0.5", 0},
        {"5.", "5", 0},
        {"1.2.3", "1.2", 0},
        {"--1", "0", 0},
        {"+-1", "0", 0},
        {"0x10", "0", 3},
        {"-12.5e-1", "-1.25", 0},
        {"123456789012345678", "123456789012345680", 0},
        {digits70, "1.0000000000000001e+69", 0},
        {"1e400", "null", 0},   // infinity, which the writer shows as null
        {"1e-400", "0", 0},
        {"true", "true", 0},
        {"tru", "null", 0},
        {"truex", "true", 1},
        {"false,", "false", 1},
        {"fals", "null", 0},
        {"nul", "null", 0},
        {"nope", "null", 0},
        {"null]", "null", 1},
        {"]", "null", 0},
        {"x", "null", 0},
        {"{\"a\":1} {\"b\":2}", "{\"a\":1}", 8},
    };
    for (const Case& c : cases) {
        Read r = read(c.text);
        EXPECT_EQ(show(r.value), c.shown) << c.text;
        EXPECT_EQ(r.unread, c.unread) << c.text;
    }
}

// Negative zero keeps its sign bit. Overflow gives a signed infinity instead of null or a clamp.
// The largest finite double and the smallest subnormal come back exactly.
TEST(JsonParse, NumbersKeepSignAndRange) {
    EXPECT_TRUE(std::signbit(json::parse("-0").number));
    EXPECT_EQ(json::parse("1e400").number, std::numeric_limits<double>::infinity());
    EXPECT_EQ(json::parse("-1e400").number, -std::numeric_limits<double>::infinity());
    EXPECT_EQ(json::parse("0.1").number, 0.1);
    EXPECT_EQ(json::parse("1.7976931348623157e308").number, 1.7976931348623157e308);
    EXPECT_EQ(json::parse("4.9e-324").number, 4.9e-324);
    // A lone "-" still yields the Number kind (value 0), not null.
    EXPECT_EQ(json::parse("-").kind, json::KindNumber);
    EXPECT_TRUE(std::signbit(json::parse("-0.0").number));
    // Every conversion path agrees with the C library's, bit for bit.
    for (const char* text : {"0.3", "123.456", "-352.125", "999999999999999", "1234567890.12345",
                             "0.000000000000001", "12345678901234567", "9007199254740993",
                             "2.2250738585072011e-308", "1e23", "8.5e-5", "+0.1"}) {
        EXPECT_EQ(json::parse(text).number, std::strtod(text, nullptr)) << text;
    }
}

// A number of any length is read whole and correctly rounded, and what follows it is read too.
TEST(JsonParse, LongNumbersAreReadWholeAndParsingGoesOn) {
    // These three strings build numbers of 65 and more digits, so a number's whole length must be
    // consumed before the next token is read.
    const std::string zeros64(64, '0');
    const std::string digits65 = "9" + std::string(64, '1');
    const std::string digits73 = "4" + std::string(72, '7');
    struct Case {
        std::string text;
        std::string shown;
    } cases[] = {
        {"[1" + zeros64 + ", 5]", "[1e+64,5]"},
        {"{\"a\":" + digits65 + ",\"b\":2}", "{\"a\":9.1111111111111113e+64,\"b\":2}"},
        {"[{\"t\":\"online\",\"n\":" + digits73 + "},{\"t\":\"wallet\",\"coins\":777}]",
         "[{\"t\":\"online\",\"n\":4.777777777777778e+72},{\"t\":\"wallet\",\"coins\":777}]"},
        {"[0." + std::string(400, '0') + "1e400,3]", "[0.10000000000000001,3]"},
    };
    // Each case puts more input after the long number. The later elements or members showing up
    // proves parsing resumed at the right byte. In the last case, 400 zeros after the point then
    // "1e400" give 1e-401 times 1e400, which is 0.1.
    for (const Case& c : cases) EXPECT_EQ(show(json::parse(c.text)), c.shown) << c.text;

    // JSONTestSuite's y_number_double_close_to_zero.
    const json::Value close = json::parse(
        "[-0.000000000000000000000000000000000000000000000000000000000000000000000000000001]");
    // Seventy-eight digits after the point give -1e-78, with the sign kept.
    EXPECT_EQ(close.at(0).number, -1e-78);

    // Long texts round like the C library, bit for bit: 2^53 + 1 followed by many digits must
    // round up, which a conversion of a cut prefix gets wrong.
    for (const std::string& text :
         {"9007199254740993" + std::string(80, '0') + "1e-80", "0." + std::string(500, '0') + "1",
          "1" + std::string(400, '0'), "-" + digits73 + "e-300", "2.4703282292062327" +
          std::string(70, '0') + "1e-324"}) {
        const json::Value v = json::parse(text);
        EXPECT_EQ(v.number, std::strtod(text.c_str(), nullptr)) << text;
        // EXPECT_EQ on doubles treats -0 and +0 as equal, so the sign bits are compared
        // separately.
        EXPECT_EQ(std::signbit(v.number), std::signbit(std::strtod(text.c_str(), nullptr)));
    }
}

// Escapes decode to UTF-8. An unknown escape such as \q keeps its letter. A lone surrogate is
// written as its own three-byte form rather than replaced. An unterminated string keeps what was
// read. Raw control bytes and high bytes are copied as they are.
TEST(JsonParse, Strings) {
    struct Case {
        std::string text;
        std::string bytes;
    } cases[] = {
        {R"("plain")", "plain"},
        {R"("abc)", "abc"},                      // no closing quote
        {"\"ab\\", "ab\\"},                      // a lone backslash at the end
        {R"("\b\f\n\r\t\/\"\\\q")", "\b\f\n\r\t/\"\\q"},
        {R"("\u00e9")", "\xC3\xA9"},
        {R"("\u20AC")", "\xE2\x82\xAC"},
        {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
        {R"("\ud83d")", "\xED\xA0\xBD"},         // a lone surrogate
        {R"("\ud83dx")", "\xED\xA0\xBDx"},
        {R"("\uzzzz")", std::string(1, '\0')},   // no hex digits: code point 0
        {R"("\u0000a")", std::string("\0a", 2)},
        {R"("\u4")", "@"},                        // the closing quote is taken into the group
        {"\"raw \x01\xFF\"", "raw \x01\xFF"},
    };
    for (const Case& c : cases) {
        json::Value v = json::parse(c.text);
        // Every case, including the unterminated ones, still yields the String kind.
        EXPECT_EQ(v.kind, json::KindString) << c.text;
        EXPECT_EQ(v.text, c.bytes) << c.text;
    }
}

// On a bad element the parser stops and keeps what it had, and the enclosing containers are still
// returned. "[1,x,2]" gives [1,null], and "{"a":[1 2],"b":3}" loses "b". A trailing comma adds a
// null element in an array but nothing in an object. Duplicate keys are both kept in order, and an
// unquoted key ends the object empty.
TEST(JsonParse, ContainersDegradeAndKeepWhatWasRead) {
    const std::string digits70 = "1" + std::string(69, '0');
    struct Case {
        std::string text;
        std::string shown;
    } cases[] = {
        {"[]", "[]"},
        {" [ 1 , \"a\" , [ ] , { } ] ", R"([1,"a",[],{}])"},
        {"[1,]", "[1,null]"},
        {"[1 2]", "[1]"},
        {"[", "[]"},
        {"[1,2", "[1,2]"},
        {"[1,x,2]", "[1,null]"},
        {"[" + digits70 + ",2]", "[1.0000000000000001e+69,2]"},
        {R"({"a":1,"a":2})", R"({"a":1,"a":2})"},
        {R"({"a" 1})", R"({"a":1})"},
        {R"({"a":1,})", R"({"a":1})"},
        {"{a:1}", "{}"},
        {R"({"a":)", R"({"a":null})"},
        {R"({"a":[1 2],"b":3})", R"({"a":[1]})"},
        {R"([{"a":{"b":[true,false,null]}},"x"])", R"([{"a":{"b":[true,false,null]}},"x"])"},
    };
    for (const Case& c : cases) EXPECT_EQ(show(json::parse(c.text)), c.shown) << c.text;
}

TEST(JsonParse, DepthIsBounded) {
    // At the limit everything is read; one level deeper the innermost value is null and the
    // rest of the input is dropped; far deeper the stack still holds.
    auto nested = [](int depth, const char* inner) {
        // The trailing " 7" leaves 2 unread bytes when the whole nest is read, which tells a full
        // read from one that consumed everything.
        return std::string(size_t(depth), '[') + inner + std::string(size_t(depth), ']') + " 7";
    };
    auto depthOf = [](const json::Value* v) {
        int d = 0;
        // Follows the first element downward, counting arrays until the null or the number at the
        // bottom.
        for (; v->kind == json::KindArray; v = &v->at(0)) ++d;
        return d;
    };
    for (int depth : {json::maxDepth, json::maxDepth + 1, 200000}) {
        std::string text = nested(depth, "1");
        Read r = read(text);
        if (depth <= json::maxDepth) {
            EXPECT_EQ(depthOf(&r.value), depth);
            EXPECT_EQ(r.unread, 2u);
        } else {
            EXPECT_EQ(depthOf(&r.value), json::maxDepth) << depth;
            EXPECT_EQ(r.unread, 0u) << depth;
        }
    }
    std::string objects;
    // A hundred thousand unclosed object openings must still return an object: the same depth
    // bound holds for objects as for arrays.
    for (int i = 0; i < 100000; ++i) objects += "{\"a\":";
    EXPECT_EQ(json::parse(objects).kind, json::KindObject);
}

// Lookups on a wrong kind or a missing part never build new values. They return references to one
// shared null and its empty member and element lists, which the address comparisons check.
TEST(JsonAccess, SharedDefaultsForWrongKindsAndMissingParts) {
    const json::Value& null = json::Value::null();
    json::Value arr = json::parse("[1,2]");
    json::Value obj = json::parse(R"({"a":1,"b":"x"})");
    json::Value str = json::parse(R"("abc")");
    const json::Value* notObjects[] = {&null, &arr, &str};
    for (const json::Value* v : notObjects) {
        EXPECT_EQ(&v->get("a"), &null);
        EXPECT_EQ(&v->members(), &null.members());
        EXPECT_EQ(v->members().size(), 0u);
    }
    const json::Value* notArrays[] = {&null, &obj, &str};
    for (const json::Value* v : notArrays) {
        EXPECT_EQ(&v->at(0), &null);
        EXPECT_EQ(&v->items(), &null.items());
        EXPECT_EQ(v->items().size(), 0u);
    }
    // Both the signed and the unsigned overloads of at send -1 and one-past-the-end to the shared
    // null.
    EXPECT_EQ(&arr.at(-1), &null);
    EXPECT_EQ(&arr.at(2), &null);
    EXPECT_EQ(&arr.at(2u), &null);
    EXPECT_EQ(arr.at(size_t(1)).number, 2);
    EXPECT_EQ(&obj.get("c"), &null);
    EXPECT_EQ(&obj.get(""), &null);
    EXPECT_EQ(obj.get(std::string("a\0zz", 4)).number, 1);  // the key ends at its NUL byte
    // str() on a non-string hands back one shared empty string, the same object for every caller.
    EXPECT_EQ(&null.str(), &arr.str());
    EXPECT_EQ(null.str(), "");
    EXPECT_EQ(obj.get("b").str(), "x");
    // The fallback is returned because "a" holds a number, not a string.
    EXPECT_EQ(obj.get("a").str("fb"), "fb");
    // size counts only container children, so a string's length is not its size.
    EXPECT_EQ(str.size(), 0u);
    EXPECT_EQ(obj.size(), 2u);
    // With duplicate keys, get returns the first match.
    EXPECT_EQ(json::parse(R"({"k":1,"k":2})").get("k").number, 1);
}

// num gives numbers as they are, 1 or 0 for bools, and the fallback for anything else, so "5" is
// not converted. asInt cuts toward zero and clamps to the int range (1e10 gives INT_MAX), but
// returns the fallback for bools. flag is false for zero, including -0, keeps bools, and returns
// the fallback for other kinds.
TEST(JsonAccess, NumbersBoolsAndFallbacks) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        json::Value v;
        double num7;
        int asInt7;
        bool flagFalse, flagTrue;
    } cases[] = {
        {json::parse(R"("5")"), 7, 7, false, true},
        {json::parse(R"("yes")"), 7, 7, false, true},
        {json::parse("true"), 1, 7, true, true},
        {json::parse("false"), 0, 7, false, false},
        {json::parse("null"), 7, 7, false, true},
        {json::parse("[1]"), 7, 7, false, true},
        {json::parse("2.9"), 2.9, 2, true, true},
        {json::parse("-2.9"), -2.9, -2, true, true},
        {json::parse("0"), 0, 0, false, false},
        {json::parse("-0"), 0, 0, false, false},
        {json::parse("1e10"), 1e10, INT_MAX, true, true},
        {json::parse("-1e10"), -1e10, INT_MIN, true, true},
        {json::parse("2147483647.5"), 2147483647.5, INT_MAX, true, true},
        {json::parse("-2147483648.9"), -2147483648.9, INT_MIN, true, true},
        {json::numberValue(inf), inf, INT_MAX, true, true},
        {json::numberValue(-inf), -inf, INT_MIN, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(show(c.v));
        EXPECT_EQ(c.v.num(7), c.num7);
        EXPECT_EQ(c.v.asInt(7), c.asInt7);
        EXPECT_EQ(c.v.flag(false), c.flagFalse);
        EXPECT_EQ(c.v.flag(true), c.flagTrue);
    }
    // NaN is not a number asInt can convert, so it returns the fallback (7, or 0 by default). flag
    // counts NaN as true because NaN is not zero.
    json::Value n = json::numberValue(nan);
    EXPECT_EQ(n.asInt(7), 7);
    EXPECT_EQ(n.asInt(), 0);
    EXPECT_TRUE(n.flag(false));
}

// set turns any non-object into an empty object first, dropping the old content (the string's text
// is emptied). It replaces only the first matching key and appends new keys at the end.
TEST(JsonAccess, SetMakesAnObjectAndReplacesTheFirstMatch) {
    json::Value arr = json::parse("[1,2]");
    arr.set("k", json::numberValue(3));
    EXPECT_EQ(show(arr), R"({"k":3})");

    json::Value obj = json::parse(R"({"k":1,"j":0,"k":2})");
    obj.set("k", json::stringValue("x"));
    obj.set("new", json::objectValue());
    EXPECT_EQ(show(obj), R"({"k":"x","j":0,"k":2,"new":{}})");

    json::Value str = json::parse(R"("text")");
    str.set("a", json::Value{});
    EXPECT_EQ(str.text, "");
    EXPECT_EQ(show(str), R"({"a":null})");
}

// A moved-from value keeps its kind but its payload is emptied. A copy is deep, so editing the
// copy leaves the original unchanged.
TEST(JsonValue, MoveEmptiesTheSourcePayloads) {
    json::Value a = json::parse(R"(["x"])");
    json::Value b = std::move(a);
    EXPECT_EQ(a.kind, json::KindArray);  // NOLINT(bugprone-use-after-move)
    EXPECT_TRUE(a.elements.empty());
    EXPECT_EQ(show(b), R"(["x"])");
    json::Value c = b;  // deep copy
    c.elements[0].text = "y";
    EXPECT_EQ(show(b), R"(["x"])");
}

// stringList keeps positions, turning each non-string into an empty string, and gives nothing for
// a non-array.
TEST(JsonValue, StringList) {
    EXPECT_EQ(json::stringList(json::parse(R"(["a",1,null,"b"])")),
              (std::vector<std::string>{"a", "", "", "b"}));
    EXPECT_TRUE(json::stringList(json::parse(R"({"a":"b"})")).empty());
}

}  // namespace
