// The crash report.
#include "platform/platform.h"

namespace plat {

void installCrashHandler() {}
void crashHandlerForThread() {}

}  // namespace plat
