// Names from the server that become part of a file path on the server (map ids, chunk and atlas
// files, sprite sheets and their pictures, pages): checked before any request is made, so a
// name cannot climb out of its folder or change what the address asks for.
#pragma once

#include <string_view>

namespace data {

// False for an empty name and for one holding "..", "/", "\", "?", "#", "%" or a control byte
// (which also rules out absolute paths and full addresses).
bool safePathName(std::string_view name);

}  // namespace data
