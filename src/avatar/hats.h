#pragma once
// The hat styles the hat painters know (avatar layer only).

#include <span>
#include <string_view>

namespace avatar {

std::span<const std::string_view> hatStyleNames();  // snug hats, ornaments, then shaped hats

}  // namespace avatar
