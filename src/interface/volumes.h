// Volumes and radio streams: three volume levels kept between runs, one small file each in the
// data folder, shown as bars with a knob; and the choice of the one radio stream the media
// player plays (the home music's stream wins over the pocket device's).
#pragma once

#include <string>
#include <string_view>

#include "interface/colours.h"
#include "interface/layers.h"

struct ImDrawList;

namespace game {

// Slots: 0 radio and music ("volume"), 1 the home TV ("volume.tv"), 2 the theater
// ("volume.cinema"); any other slot number is slot 0.
std::string volumeFile(int slot);  // the slot's file in the data folder
int getVolume(int slot);           // 0..100, read from its file on first use; 70 when unreadable
// A bar with a knob over r; a press on it sets the level in steps of 5 and rewrites the file.
void volumeBar(ImDrawList* dl, const ui::Rect& r, std::string_view label, int slot,
               ui::Colour labelColour = 0);
void volumeSlider(std::string_view label, int slot);  // a volume bar chip on a page's toolbar

void setRadioStream(int which, std::string address);  // 0 home music, else the pocket device
void applyRadio();  // the media player follows the streams; every frame

void forgetVolumes();  // levels are read from their files again on next use (tests)

}  // namespace game
