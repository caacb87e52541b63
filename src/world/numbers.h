// Number conversions shared by the world's files: server numbers become integers without
// undefined behaviour, whatever they hold.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace world {

// floor(x) as int32, saturated at the type's limits; NaN gives 0.
inline int32_t floorToInt(double x) {
    if (std::isnan(x)) return 0;
    const double f = std::floor(x);
    if (f <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (f >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(f);
}

// The per-cell index c + r * cols; false when it does not fit an int32 (then no cell has it).
inline bool cellIndex(int32_t c, int32_t r, int32_t cols, int32_t& index) {
    const int64_t k = static_cast<int64_t>(c) + static_cast<int64_t>(r) * cols;
    if (k < std::numeric_limits<int32_t>::min() || k > std::numeric_limits<int32_t>::max())
        return false;
    index = static_cast<int32_t>(k);
    return true;
}

}  // namespace world
