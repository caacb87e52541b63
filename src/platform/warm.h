// Whether the warm-ups of the web engine and the media player (plat::webWarm, plat::mediaWarm)
// are done; the console's state reports it, so scripts and benchmarks can wait for it.
#pragma once

namespace plat {

bool webWarmed();    // true once webWarm has nothing more to do (always, without a window)
bool mediaWarmed();  // true once the player is made (or found missing)

}  // namespace plat
