// Operations the shell calls on features that are built later (homes, the chat log, the video
// screens, the pocket player, the renderer's binding). Each does nothing until its feature
// exists; the feature then replaces its line in later.cpp with the real definition.
#pragma once

#include <string_view>

namespace game {

namespace decor {
bool setCatalogue(std::string_view homeDocument);  // the furniture catalogue ("home")
}
void chatClear();        // empties the chat log
void closeScreens();     // closes the three video screens
void drawScreens();      // places the video screens, every frame
void backdropLoaded();   // binds the renderer to the backdrop when no town map is shown
bool talking();         // the talk box is open
namespace pocket {
void musicTick();        // the pocket player's tick, every frame
}

}  // namespace game
