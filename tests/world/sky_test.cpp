/*
 * Checks the sky functions against fixed expectations: clock and date text for a millisecond time
 * shifted by a town offset in minutes, a calendar sweep compared with gmtime_r, the daylight and
 * glow ramps around sunrise with the icons they lead to, and the reading of a sky message, whose
 * theme tint comes from the "themes" registry entry stored just before parsing.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "data/registry.h"
#include "world/sky.h"

namespace {

// A default Sky with only the town offset, in minutes, changed; the clock and calendar functions
// read it.
sky::Sky withOffset(int minutes) {
    sky::Sky s;
    s.offset = minutes;
    return s;
}

}  // namespace

TEST(Sky, ClockAndDateTexts) {
    // t is milliseconds since 1970 UTC. An offset of -360 at t 0 lands on 18:00 of the previous
    // day, and t -1 must round down into 11:59 PM of 1969 rather than toward zero.
    struct Case { int offset; double t; const char* clock; const char* date; } cases[] = {
        {0, 0, "12:00 AM", "Jan 1, 1970"},
        {-360, 0, "6:00 PM", "Dec 31, 1969"},
        {0, 5 * 60000.0, "12:05 AM", "Jan 1, 1970"},
        {0, 12 * 3600000.0, "12:00 PM", "Jan 1, 1970"},
        {0, 13 * 3600000.0 + 7 * 60000.0, "1:07 PM", "Jan 1, 1970"},
        {0, 951782400000.0, "12:00 AM", "Feb 29, 2000"},
        {0, -1.0, "11:59 PM", "Dec 31, 1969"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sky::clockText(withOffset(c.offset), c.t), c.clock) << c.t;
        EXPECT_EQ(sky::dateText(withOffset(c.offset), c.t), c.date) << c.t;
    }
}

// The calendar agrees with the C library's UTC conversion over four centuries, either side of
// 1970, at odd times of day and with town offsets.
TEST(Sky, CivilMatchesTheCLibrary) {
    const int offsets[] = {0, -360, 330, 765, -720};
    int n = 0;
    // The step is about 36.5 days plus 0 to 6 multiples of 13 days, so the times of day and days
    // of the month drift across the range of ±6311520000 seconds.
    for (int64_t s = -6311520000LL; s < 6311520000LL; s += 3155693 + (n++ % 7) * 86400 * 13) {
        const int offset = offsets[n % 5];
        const double t = static_cast<double>(s) * 1000 + 437;
        // gmtime_r of the instant moved by the offset gives the town's wall clock, the reference
        // the Civil fields must equal; the extra 437 ms in t must be dropped.
        const time_t local = static_cast<time_t>(s + offset * 60);
        std::tm tm{};
        ASSERT_NE(gmtime_r(&local, &tm), nullptr);
        const sky::Civil c = sky::civil(withOffset(offset), t);
        ASSERT_EQ(c.year, tm.tm_year + 1900) << s;
        ASSERT_EQ(c.month, tm.tm_mon + 1) << s;
        ASSERT_EQ(c.day, tm.tm_mday) << s;
        ASSERT_EQ(c.hour, tm.tm_hour) << s;
        ASSERT_EQ(c.minute, tm.tm_min) << s;
        char expect[16];
        std::strftime(expect, sizeof expect, "%I:%M %p", &tm);
        ASSERT_EQ(sky::clockText(withOffset(offset), t), expect[0] == '0' ? expect + 1 : expect);
    }
    EXPECT_GT(n, 1000);
}

TEST(Sky, DaylightGlowAndIcon) {
    const double S = 1.7e12;
    // Sunrise is S and sunset S + 40,000,000 ms. The expected daylight rises by 1/60 a minute,
    // from 0 at 35 minutes before sunrise to 1 at 25 after (S gives 35/60 ≈ 0.5833). Glow falls
    // from 1 at sunrise to 0 at 55 minutes either side (35 before gives 20/55 ≈ 0.3636).
    sky::Sky s = sky::parse(json::parse(R"({"sunrise":1.7e12,"sunset":1.70004e12})"));
    struct Case { double t; float daylight, glow; } cases[] = {
        {S - 35 * 60000.0, 0, 0.3636364f}, {S - 5 * 60000.0, 0.5f, 0.9090909f},
        {S + 25 * 60000.0, 1, 0.5454545f}, {S, 0.5833333f, 1}, {S + 55 * 60000.0, 1, 0}};
    for (const Case& c : cases) {
        const sky::Daylight d = sky::daylight(s, c.t);
        EXPECT_NEAR(d.daylight, c.daylight, 1e-5) << c.t - S;
        EXPECT_NEAR(d.glow, c.glow, 1e-5) << c.t - S;
    }
    EXPECT_EQ(sky::icon(s, S - 3600000), "clear-night");
    EXPECT_EQ(sky::icon(s, S + 3600000), "clear");

    sky::Sky before;  // no message yet: UTC, full daylight, clear
    EXPECT_EQ(sky::daylight(before, 0).daylight, 1);
    EXPECT_EQ(sky::icon(before, 0), "clear");

    sky::Sky night = sky::parse(json::parse(R"({"sunrise":1.7e12,"sunset":1.70004e12,"fixed":1.6e12,
        "weather":{"kind":"partly","strength":3}})"));
    EXPECT_EQ(sky::icon(night, S + 3600000), "partly-night");  // fixed time wins
    EXPECT_EQ(night.strength, "moderate");
    night.kind = "rain";
    // With the fixed time still before sunrise, rain gets no -night suffix, unlike partly.
    EXPECT_EQ(sky::icon(night, S), "rain");
}

TEST(Sky, ParseMessage) {
    // Two entries share the id fall; the expected tint is the first one's, whose third value is
    // 0.25.
    data::store("themes", R"({"themes":[{"id":"fall","decor":{"tint":[1,0.5,0.25,0.1,9]}},
        {"id":"fall","decor":{}},{"id":"snow","decor":{"tint":[1,1,1,1]}}]})");
    const sky::Sky s = sky::parse(json::parse(
        R"({"place":7,"offset":-300.9,"theme":"fall","ground":{"snow":0.8},"weather":null})"));
    EXPECT_EQ(s.place, "Chicago, IL");
    EXPECT_EQ(s.offset, -300);
    EXPECT_TRUE(s.hasTint);
    EXPECT_FLOAT_EQ(s.tint[2], 0.25f);
    EXPECT_TRUE(s.hasGround);
    EXPECT_FLOAT_EQ(s.snow, 0.8f);
    EXPECT_EQ(s.wet, 0);
    EXPECT_FALSE(s.hasWeather);
    EXPECT_TRUE(s.valid);
    // Clears the registry so later tests see no themes.
    data::store("themes", "{}");
}
