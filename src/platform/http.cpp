// Blocking HTTPS requests (libcurl).
#include "platform/platform.h"

namespace plat {

Response request(const std::string&, const std::string&, const std::vector<std::string>&,
                 const std::string&, int) {
    return {};
}
void httpInit() {}
void httpShutdown() {}

}  // namespace plat
