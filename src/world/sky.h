// The town's sky record: local time and weather of the real city the town follows, as the
// server's "sky" message gives them, and what is derived from it (clock and date texts,
// daylight and the dawn-and-dusk glow, the weather icon). Times are server ms since 1970 UTC.
#pragma once

#include <cstdint>
#include <string>

#include "data/json.h"

namespace sky {

struct Sky {
    std::string place = "Chicago, IL";
    int32_t offset = 0;     // minutes from UTC
    double sunrise = 0;     // server ms
    double sunset = 0;
    double fixed = 0;       // when not 0, daylight and icon show this time
    std::string theme;
    float tint[4] = {0, 0, 0, 0};
    bool hasTint = false;
    std::string kind = "clear";
    std::string text;
    std::string strength = "moderate";
    std::string source;
    int32_t tempF = 0;
    int32_t tempC = 0;
    int32_t windMph = 0;
    bool hasWeather = false;
    bool hasGround = false;
    float snow = 0;
    float wet = 0;
    bool valid = false;     // a "sky" message has been read
};

struct Civil {
    int32_t year = 1970, month = 1, day = 1, hour = 0, minute = 0;
};

struct Daylight {
    float daylight = 1;  // 0 night to 1 day
    float glow = 0;      // 1 at sunrise or sunset, 0 from 55 minutes away
};

Sky parse(const json::Value& message);               // a new record from a "sky" message
Civil civil(const Sky& sky, double t);               // the town's calendar time at t
std::string clockText(const Sky& sky, double t);     // "6:00 PM"
std::string dateText(const Sky& sky, double t);      // "Dec 31, 1969"
Daylight daylight(const Sky& sky, double t);
std::string icon(const Sky& sky, double t);          // weather icon name, "-night" after dark

}  // namespace sky
