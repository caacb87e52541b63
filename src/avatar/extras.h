#pragma once
// The extra styles the extra painters know (avatar layer only).

#include <span>
#include <string_view>

namespace avatar {

std::span<const std::string_view> extraStyleNames();  // head pieces, ear pieces, neckwear, back pieces

}  // namespace avatar
