// The media player: one audio stream at a time.
#include "platform/platform.h"

namespace plat {

void mediaPlay(const std::string&, float) {}
void mediaVolume(float) {}
void mediaStop() {}

}  // namespace plat
