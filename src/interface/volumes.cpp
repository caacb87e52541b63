/*
 * Keeps three volume levels and the radio choice for the game's pages. Levels live in gLevels,
 * where -1 means "not read yet": getVolume loads a slot from its file on first use, and volumeBar
 * draws the track and knob. A press on the bar goes through setLevel, which clamps the level,
 * rewrites the file and, for slot 0 only, passes the new level to the media player. The streams
 * set by setRadioStream are acted on only in applyRadio, which hands the platform player a stream
 * only when the chosen one changes.
 */
#include "interface/volumes.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "imgui.h"
#include "interface/fonts.h"
#include "interface/input.h"
#include "interface/pages.h"
#include "interface/widgets.h"
#include "platform/platform.h"

namespace game {
namespace {

constexpr int kMissing = 70;
constexpr std::array<const char*, 3> kFiles = {"volume", "volume.tv", "volume.cinema"};
constexpr ui::Colour kChip = 0x24FFFFFF;  // white at alpha 36

std::array<int, 3> gLevels = {-1, -1, -1};

std::string gStreams[2];  // 0 home music (preferred), 1 the pocket device
std::string gPlaying;     // what the media player was last handed; empty when stopped

// Out-of-range slots fold to 0, so -1 or 5 read and write slot 0's file.
int slotOf(int slot) { return slot >= 0 && slot <= 2 ? slot : 0; }

// The first integer of the file's text, like "%d"; false when there is none.
bool readLevel(const std::string& path, long& value) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    std::ostringstream text;
    text << f.rdbuf();
    const std::string s = text.str();
    const char* begin = s.c_str();
    char* end = nullptr;
    errno = 0;
    value = std::strtol(begin, &end, 10);
    return end != begin;  // an overflow still reads, as the extreme value, and clamps
}

// Replaces the file's content through a temporary file, so a failed write keeps the old level.
void writeLevel(const std::string& path, int level) {
    // The level is written to path plus ".part" and renamed over the real file; if printing,
    // closing or renaming fails, the part file is deleted.
    const std::string part = path + ".part";
    std::FILE* f = std::fopen(part.c_str(), "wb");
    if (!f) return;
    const bool ok = std::fprintf(f, "%d", level) > 0;
    if (std::fclose(f) != 0 || !ok || std::rename(part.c_str(), path.c_str()) != 0)
        std::remove(part.c_str());
}

void setLevel(int slot, int level) {
    // The cached level changes even when the write fails, so this run keeps the new value until
    // forgetVolumes.
    gLevels[slot] = std::clamp(level, 0, 100);
    writeLevel(volumeFile(slot), gLevels[slot]);
    if (slot == 0) plat::mediaVolume(float(gLevels[slot]) / 100);
}

}  // namespace

std::string volumeFile(int slot) { return plat::dataDir() + kFiles[slotOf(slot)]; }

int getVolume(int slot) {
    slot = slotOf(slot);
    // The fallback is stored before the read, so an unreadable file gives 70 and is not tried
    // again until forgetVolumes.
    if (gLevels[slot] < 0) {
        gLevels[slot] = kMissing;
        long value = 0;
        if (readLevel(volumeFile(slot), value)) gLevels[slot] = int(std::clamp(value, 0L, 100L));
    }
    return gLevels[slot];
}

void forgetVolumes() { gLevels = {-1, -1, -1}; }

void volumeBar(ImDrawList* dl, const ui::Rect& r, std::string_view label, int slot,
               ui::Colour labelColour) {
    using ui::u;
    slot = slotOf(slot);
    const float m = (r.y0 + r.y1) / 2;
    ui::text(dl, ui::Medium, u(13), ImVec2(r.x0, m - u(8)), labelColour ? labelColour : ui::dark,
             label);
    // The track starts 18u after the label's width and ends 8u short of the right edge.
    const float tx0 = r.x0 + ui::textWidth(ui::Medium, u(13), label) + u(18);
    const float tx1 = r.x1 - u(8);
    const float v = float(getVolume(slot)) / 100;
    const float knob = tx0 + (tx1 - tx0) * v;
    ui::fill(dl, {tx0, m - u(3), tx1, m + u(3)}, ui::cream, u(3));
    ui::fill(dl, {tx0, m - u(3), knob, m + u(3)}, ui::green, u(3));
    dl->AddCircleFilled(ImVec2(knob, m), u(9), ui::white, 20);
    dl->AddCircle(ImVec2(knob, m), u(9), ui::green, 20, u(2));

    // The tx1 > tx0 test keeps the division below off a zero or negative width. The hit area
    // reaches 10u past each end so 0 and 100 are easy to reach.
    if (tx1 > tx0 && ui::pressedIn({tx0 - u(10), r.y0, tx1 + u(10), r.y1})) {
        const float f = std::clamp((ui::input.pointer[0] - tx0) / (tx1 - tx0), 0.0f, 1.0f);
        // The fraction is snapped to twentieths: for example f = 0.62 gives 12.4, which rounds to
        // 12, so the level is 60.
        const int level = 5 * int(std::lround(f * 20));
        // Only a changed level is written, so a knob held still does not rewrite the file every
        // frame.
        if (level != gLevels[slot]) setLevel(slot, level);
    }
}

void volumeSlider(std::string_view label, int slot) {
    using ui::u;
    ui::Rect chip;
    // The chip is the label's width plus 200u; with no draw list from toolbarItem, nothing is
    // drawn.
    ImDrawList* dl = toolbarItem(ui::textWidth(ui::Medium, u(13), label) + u(200), chip);
    if (!dl) return;
    ui::fill(dl, chip, kChip, u(23));
    volumeBar(dl, {chip.x0 + u(16), chip.y0, chip.x1 - u(6), chip.y1}, label, slot, ui::white);
}

void setRadioStream(int which, std::string address) {
    gStreams[which == 0 ? 0 : 1] = std::move(address);
}

void applyRadio() {
    // The home music stream wins whenever it is non-empty.
    const std::string& wanted = gStreams[0].empty() ? gStreams[1] : gStreams[0];
    // The volume is read only when a new stream starts; later changes reach the player through
    // setLevel.
    if (wanted == gPlaying) return;
    gPlaying = wanted;
    if (wanted.empty()) {
        plat::mediaStop();
    } else {
        plat::mediaPlay(wanted, float(getVolume(0)) / 100);
    }
}

}  // namespace game
