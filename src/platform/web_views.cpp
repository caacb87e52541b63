// Embedded web views.
#include "platform/platform.h"

namespace plat {

void webOpen(int, const std::string&) {}
void webPlace(int, float, float, float, float, bool) {}
void webShape(int, const std::vector<float>&) {}
void webScript(int, const std::string&) {}
bool webPoll(int&, std::string&) { return false; }
void webClose(int) {}
void webCloseAll() {}
void webPump() {}

}  // namespace plat
