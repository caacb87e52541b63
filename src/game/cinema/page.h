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
#include "interface/layers.h"

namespace world {
struct Person;
}

namespace game::cinema {

void hud();
bool click(float x, float y);
void rosa();

// Pure parts.
// Where the page's parts lie in its content rectangle R at interface scale s: the 16:9 video
// frame, the curtains' width at each side, and the outline of what shows of the video's web
// view (window pixels, x and y pairs): the frame without the curtains and the seat backs.
struct PageLayout {
    ui::Rect video;
    float curtain = 0;
    std::vector<float> shape;
};
PageLayout pageLayout(const ui::Rect& R, float s);
int seatsInRow(int n);                             // row 1 (back) 8, row 0 (front) 9
ui::Rect seatBack(const ui::Rect& R, int n, int i);  // seat i of row n
std::string subtitle(const json::Value& record);
std::string skipLabel(const json::Value& record, const std::string& myName, bool staff);
size_t queueCount(const json::Value& record);  // array elements or object members
// The seated people other than the player, in id order, at most seventeen.
std::vector<const world::Person*> audience(const std::map<int32_t, world::Person>& people,
                                           int32_t myId);

}  // namespace game::cinema
