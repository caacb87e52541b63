/*
 * Checks that safePathName accepts only a single plain name: letters (including non-ASCII ones),
 * digits, dots and dashes. Empty names, "..", path separators, query or fragment marks, percent
 * escapes, control bytes and NUL are all refused.
 */
#include <gtest/gtest.h>

#include <string>

#include "data/names.h"

TEST(SafePathName, PlainNamesOnly) {
    const std::pair<std::string, bool> cases[] = {
        {"central", true},           {"central-0-1.png", true},   {"café.v2", true},
        {"a.b.c", true},             {"", false},                  {"..", false},
        {"../../shared/looks", false}, {"a..b", false},            {"/etc/passwd", false},
        {"maps/central", false},     {"a\\b", false},              {"C:\\x", false},
        {"a?v=1", false},            {"a#frag", false},            {"%2e%2e%2fx", false},
        {std::string("a\0b", 3), false}, {"a\nb", false},          {"a\x7f", false},
        {"http://elsewhere", false},
    };
    for (const auto& [name, ok] : cases) EXPECT_EQ(data::safePathName(name), ok) << name;
}
