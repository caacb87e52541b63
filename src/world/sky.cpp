/*
 * Turns the server's sky message into a Sky record and derives from it the town's calendar time,
 * clock and date texts, a daylight level with a dawn-and-dusk glow, and a weather icon name. Only
 * parse writes a record. The other functions take a record and a server time in ms: civil shifts
 * the time by the record's UTC offset and the texts build on civil, while daylight and icon work
 * from the sunrise, sunset and fixed times.
 */
#include "world/sky.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/registry.h"

namespace sky {
namespace {

constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

double clamp01(double x) { return x < 0 ? 0 : x > 1 ? 1 : x; }

// Days since 1970-01-01 to the proleptic Gregorian date (eras of 400 years starting 1 March).
void fromDays(int64_t days, int32_t& year, int32_t& month, int32_t& day) {
    // Moves day 0 to 1 March of year 0; 146097 is the number of days in one 400-year era. Worked:
    // days 0 becomes 719468, era 4, doe 135080, yoe 369, doy 306, mp 10, giving month 1, day 1,
    // year 369 + 1600 + 1 = 1970.
    days += 719468;
    // Subtracting 146096 first makes the division floor for negative counts.
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t doe = days - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    // mp counts months from March, so mp 10 and 11 are January and February of the next year,
    // which is why those months add one to the year.
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<int32_t>(yoe + era * 400 + (m <= 2 ? 1 : 0));
    month = static_cast<int32_t>(m);
    day = static_cast<int32_t>(d);
}

// Any value that is not a string, including a number, gives the fallback.
std::string textOr(const json::Value& v, const char* fallback) {
    return v.kind == json::KindString ? v.text : std::string(fallback);
}

}  // namespace

Sky parse(const json::Value& m) {
    Sky sky;
    sky.place = textOr(m.get("place"), "Chicago, IL");
    sky.offset = m.get("offset").asInt(0);
    sky.sunrise = m.get("sunrise").num(0);
    sky.sunset = m.get("sunset").num(0);
    sky.fixed = m.get("fixed").num(0);
    sky.theme = m.get("theme").str();
    // Every theme with this id and a non-null tint writes all four values, so a later match
    // overrides an earlier one.
    if (!sky.theme.empty()) {
        for (const json::Value& t : data::doc("themes").get("themes").items()) {
            const json::Value& tint = t.get("decor").get("tint");
            if (t.get("id").str() != sky.theme || tint.kind == json::KindNull) continue;
            for (int i = 0; i < 4; ++i) sky.tint[i] = static_cast<float>(tint.at(i).num(0));
            sky.hasTint = true;
        }
    }
    const json::Value& w = m.get("weather");
    if (w.kind != json::KindNull) {
        sky.kind = textOr(w.get("kind"), "clear");
        sky.text = w.get("text").str();
        sky.strength = textOr(w.get("strength"), "moderate");
        sky.source = w.get("source").str();
        sky.tempF = w.get("tempF").asInt(0);
        sky.tempC = w.get("tempC").asInt(0);
        sky.windMph = w.get("windMph").asInt(0);
        sky.hasWeather = true;
    }
    const json::Value& g = m.get("ground");
    if (g.kind != json::KindNull) {
        sky.hasGround = true;
        sky.snow = static_cast<float>(g.get("snow").num(0));
        sky.wet = static_cast<float>(g.get("wet").num(0));
    }
    sky.valid = true;
    return sky;
}

Civil civil(const Sky& sky, double t) {
    Civil c;
    // Offset minutes become ms before the sum, and floor rounds toward earlier seconds, so t of -1
    // ms is second -1.
    const double seconds = std::floor((sky.offset * 60000.0 + t) / 1000);
    // Beyond about 290 million years either way the calendar arithmetic would overflow; such
    // a time only comes from a broken clock, so it shows as the epoch.
    if (!(std::fabs(seconds) < 9.0e15)) return c;
    const int64_t s = static_cast<int64_t>(seconds);
    // Floor division: s of -1 gives day -1 and r 86399, which is 23:59 on 31 December 1969.
    const int64_t days = (s >= 0 ? s : s - 86399) / 86400;
    fromDays(days, c.year, c.month, c.day);
    const int64_t r = s - days * 86400;
    c.hour = static_cast<int32_t>(r / 3600);
    c.minute = static_cast<int32_t>((r % 3600) / 60);
    return c;
}

std::string clockText(const Sky& sky, double t) {
    const Civil c = civil(sky, t);
    char buf[32];
    // Hour 0 shows as 12 AM and hour 13 as 1 PM.
    std::snprintf(buf, sizeof buf, "%d:%02d %s", c.hour % 12 == 0 ? 12 : c.hour % 12, c.minute,
                  c.hour < 12 ? "AM" : "PM");
    return buf;
}

std::string dateText(const Sky& sky, double t) {
    const Civil c = civil(sky, t);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s %d, %d", kMonths[(c.month - 1) % 12], c.day, c.year);
    return buf;
}

Daylight daylight(const Sky& sky, double t) {
    // With no parsed record or no sunrise, it is full day with no glow.
    if (!sky.valid || sky.sunrise == 0) return {1, 0};
    const double b = sky.fixed != 0 ? sky.fixed : t;
    // rise climbs from 0 at 35 minutes before sunrise to 1 at 25 minutes after it; set falls from
    // 1 at 25 minutes before sunset to 0 at 35 minutes after it.
    const double rise = clamp01((b - (sky.sunrise - 2100000)) / 3600000);
    const double set = 1 - clamp01((b - (sky.sunset - 1500000)) / 3600000);
    const double glow =
        std::max(0.0, 1 - std::min(std::fabs(b - sky.sunset), std::fabs(b - sky.sunrise)) / 3300000);
    return {static_cast<float>(std::min(rise, set)), static_cast<float>(glow)};
}

std::string icon(const Sky& sky, double t) {
    const std::string name = sky.hasWeather ? sky.kind : "clear";
    if ((name == "clear" || name == "partly") && daylight(sky, t).daylight < 0.5f)
        return name + "-night";
    return name;
}

}  // namespace sky
