// The HTTP layer: worker pool, completions, API calls and downloads.
#pragma once

namespace net {

void init();      // starts the workers; once, after the window exists
void shutdown();  // stops the real-time session and the pool
bool busy();      // a request is outstanding

}  // namespace net
