// The theater page: the full-screen view of the theater with the video in a 16:9 frame, the
// curtains, the seated audience, a subtitle naming what plays and a bottom bar to queue a video,
// vote to skip, see what is up next, mute and set the volume; its two sheets "cinemaPut" and
// "cinemaQueue"; the HUD's open and close on sitting, the wall tap and Rosa. UI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data/json.h"

namespace world {
struct Person;
}

namespace game::cinema {

void hud();
bool click(float x, float y);
void rosa();

// Pure parts.
std::string subtitle(const json::Value& record);
std::string skipLabel(const json::Value& record, const std::string& myName, bool staff);
size_t queueCount(const json::Value& record);  // array elements or object members
// The seated people other than the player, in id order, at most seventeen.
std::vector<const world::Person*> audience(const std::map<int32_t, world::Person>& people,
                                           int32_t myId);

}  // namespace game::cinema
