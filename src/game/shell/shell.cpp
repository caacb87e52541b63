// The game shell's entry points: start-up with the server address and boot loading, the frame
// driver, shutdown and the automation console.
#include "game/shell/shell.h"

#include "game/core/feature.h"
#include "game/core/frame.h"
#include "game/screens/screens.h"
#include "game/signin/signin.h"
#include "game/state.h"
#include "platform/platform.h"
#include "world/sheets.h"

namespace game {

void start(const std::string& server) {
    signin::setServer(server);
    signin::boot();
}

void frame(float width, float height, float dt) { runFrame(width, height, dt); }

// Every texture goes while the graphics context still exists: a map may outlive the state's
// pointer in a loader's cache, so its textures are released by name, not by dropping it.
void shutdown() {
    closeScreens();
    plat::mediaStop();
    state.renderer.releaseTextures();
    for (FrameTick release : composition().shutdown) release();
    world::clearSheetCache();
    if (state.map) state.map->releaseTextures();
    if (state.backdrop) state.backdrop->releaseTextures();
    state.map.reset();
    state.backdrop.reset();
}

std::string console(const std::string& command) { return consoleCommand(command); }

}  // namespace game
