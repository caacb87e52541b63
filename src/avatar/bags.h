#pragma once
// The bag styles the bag painters know (avatar layer only).

#include <span>
#include <string_view>

namespace avatar {

std::span<const std::string_view> bagStyleNames();  // the listed bags, then the named bags

}  // namespace avatar
