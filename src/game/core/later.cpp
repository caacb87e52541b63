#include "game/core/later.h"

#include "game/core/helpers.h"
#include "game/hud/later.h"
#include "game/state.h"
#include "world/map.h"

// Placeholders take the arguments their features will use.
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace game {

std::function<void(const std::string& item)> boughtHook;

namespace homes {
void onMusic(const json::Value& music) {}
void onUpstairs(const json::Value&) {}
}
namespace business {
void onBusiness(const json::Value&) {} void onShop(const json::Value&) {} void onLots(const json::Value&) {}
void onInstance(world::Map* map, const json::Value&) {} void buildLots() {}
void pics(Pics& pics, double t, double now) {} std::string shopType() { return {}; } void chair() {}
}
namespace bank { void onBank(const json::Value&) {} }
namespace places {
void onPlace(const json::Value&) {} void onQuiz(const json::Value&) {} void onBook(const json::Value&) {}
void enter(world::Map* map) {} void draw(ImDrawList*, render::Renderer&, render::Scene&) {}
}
namespace library {
void onLibrary(const json::Value&) {} void onBook(const json::Value&) {} void onResult(const json::Value&) {}
}
namespace fishing {
void onFishing(const json::Value&) {} void onBite(const json::Value&) {} void onCaught(const json::Value&) {}
void onStop(const json::Value&) {} void onSold(const json::Value&) {}
void enter(world::Map* map, const json::Value&) {}
void draw(ImDrawList*, render::Renderer&, render::Scene&) {}
}
namespace arcade {
void setTickets(int32_t count) { state.tickets = count; }
}
namespace park {
void onSled(const json::Value&) {} void enter(world::Map* map, const json::Value&) {}
void scene(Pics& pics, double t) {}
}
namespace train {
void onTrain(const json::Value& train) {} void onAnnounce(const json::Value&) {}
void onTicket(const json::Value&) {} void onEscort(const json::Value&) {}
void enter(world::Map* map, const json::Value&) {} void drawTrain(Pics& pics, double t) {}
void drawWindows(ImDrawList*, render::Renderer&, render::Scene&) {}
void drawSmoke(ImDrawList*, render::Renderer&, render::Scene&) {}
}
namespace trenton {
void onJournal(const json::Value&) {} void enter(world::Map* map, const json::Value&) {}
void tick(double now) {} void draw(ImDrawList*, render::Renderer&, render::Scene&) {}
}

}
