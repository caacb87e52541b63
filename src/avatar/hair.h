#pragma once
// Head and hair helpers shared by the hair and hat painters (avatar layer only).

#include <span>
#include <string_view>

#include "avatar/figure.h"

namespace avatar {

// The 12 rows of the bare head template, front or back, painted from (0, 0).
std::span<const std::string_view> headTemplate(bool front);

// Every non-"." cell whose letter occurs in `from` takes the letter at the same position in `to`.
void recolour(Canvas& canvas, std::string_view from, std::string_view to);

// As paintRows, but "_" erases a cell to ".".
void stampRows(Canvas& canvas, int y, int x, std::initializer_list<std::string_view> rows);

}  // namespace avatar

namespace avatar {

// Every hair style the head painter knows, "short" (the bare head) first.
std::span<const std::string_view> hairStyleNames();

}  // namespace avatar
