// The video screens over the platform's web views and the client's own state.
#include "game/screens/screens.h"
#include "game/state.h"
#include "game/talk/talk.h"
#include "interface/input.h"
#include "interface/panels.h"
#include "interface/popup_menu.h"
#include "interface/volumes.h"
#include "network/base_address.h"
#include "platform/platform.h"

namespace game {
namespace {

// Each method passes its arguments unchanged to the plat::web* call of the same name. The class
// holds no state, so drawScreens and closeScreens each make a fresh one.
class PlatformViews final : public screens::Views {
public:
    void open(int id, const std::string& address) override { plat::webOpen(id, address); }
    void place(int id, float x, float y, float w, float h, bool visible) override {
        plat::webPlace(id, x, y, w, h, visible);
    }
    void shape(int id, const std::vector<float>& polygon) override { plat::webShape(id, polygon); }
    void script(int id, const std::string& script) override { plat::webScript(id, script); }
    bool poll(int& id, std::string& text) override { return plat::webPoll(id, text); }
    void close(int id) override { plat::webClose(id); }
};

// The volume level each slot follows: the theater "volume.cinema", the others "volume".
constexpr int kVolumeOf[kScreenSlots] = {2, 0, 0};

}  // namespace

void drawScreens() {
    PlatformViews views;
    screens::Frame frame;
    // With hidden set, the update still places every requested view but passes visible as false.
    // That happens outside the town stage and while a panel, popup or talk box is open.
    frame.hidden = state.clientStage != stageTown || panelOpen() || popupOpen() || talking();
    for (int n = 0; n < kScreenSlots; ++n) frame.volume[n] = getVolume(kVolumeOf[n]);
    frame.base = net::baseUrl();
    // update returns true only after an "info" page message; ui::wake is then called so the new
    // position or duration is drawn.
    if (screens::update(views, frame)) ui::wake();
}

void closeScreens() {
    PlatformViews views;
    // Only slots whose view is open are closed and reset; the others are left as they are.
    screens::closeAll(views);
}

}  // namespace game
