#include "network/net.h"

namespace net {

void init() {}
void shutdown() {}
bool busy() { return false; }

}  // namespace net
