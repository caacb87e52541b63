#pragma once
// The facial-hair styles the facial-hair painter knows (avatar layer only).

#include <span>
#include <string_view>

namespace avatar {

std::span<const std::string_view> facialStyleNames();  // "stubble", "beard", "moustache", "goatee"

}  // namespace avatar
