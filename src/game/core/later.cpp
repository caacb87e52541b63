#include "game/core/later.h"

namespace game {

namespace decor {
bool setCatalogue(std::string_view) { return false; }
}
void chatClear() {}
void closeScreens() {}
void drawScreens() {}
void backdropLoaded() {}
bool talking() { return false; }
namespace pocket {
void musicTick() {}
}

}  // namespace game
