#include "game/core/later.h"

#include "game/core/helpers.h"
#include "game/hud/later.h"
#include "game/state.h"
#include "world/map.h"

// Placeholders take the arguments their features will use.
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace game {

std::function<void(const std::string& item)> boughtHook;

namespace business {
void buildLots() {}
void pics(Pics& pics, double t, double now) {}
}
namespace gear {
void onHand(const json::Value&) {} void onHandFx(const json::Value&) {} void enter() {}
void draw(ImDrawList*, render::Renderer&, render::Scene&) {}
}
namespace trade {
void onAsked(const json::Value&) {} void onTrade(const json::Value&) {}
void onDone(const json::Value&) {} void onClosed(const json::Value&) {}
}
namespace pocket {
void onPocket(const json::Value&) {} void onGoods(const json::Value& materials) {}
void musicTick() {}
}
namespace arcade {
void setTickets(int32_t count) { state.tickets = count; }
}

}
