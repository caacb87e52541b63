// The server base address every request path is appended to. Set on the UI thread, read on
// any thread: readers get a copy of the whole address, never a half-replaced one.
#pragma once

#include <string>

namespace net {

std::string baseUrl();                     // the current address (a copy)
void setBase(const std::string& address);  // stores it with every trailing "/" removed
const char* defaultBase();                 // the built-in default address (a build setting)

}  // namespace net
