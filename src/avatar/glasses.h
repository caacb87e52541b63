#pragma once
// The eyewear styles the glasses painters know (avatar layer only).

#include <span>
#include <string_view>

namespace avatar {

std::span<const std::string_view> glassesStyleNames();  // "glasses", "sunglasses", then the rest

}  // namespace avatar
