// The character creator and the turnable figure preview it shares with the clothes shop.
// Here is what the creator and the shop share and what the tests reach, and game::openCreator.
#pragma once

#include <functional>
#include <random>
#include <string>

#include "avatar/avatar.h"
#include "data/look.h"
#include "interface/layers.h"
#include "platform/platform.h"

struct ImDrawList;

namespace game {

struct Sheet;

// One turnable preview: facing 0 "dr", 1 "dl", 2 "ul", 3 "ur"; a tap waves until waveUntil
// (frame clock ms); tex holds the last rendered frame, key its cache key.
// The texture goes with the preview: a sheet's draw function that holds one frees it when the
// sheet is replaced, so openings never pile up textures.
struct Preview {
    int facing = 0;
    double waveUntil = 0;
    plat::Tex tex;
    std::string key;

    Preview() = default;
    Preview(const Preview&) = delete;
    Preview& operator=(const Preview&) = delete;
    ~Preview() { plat::freeTex(tex); }
};

int previewPose(const Preview& p, double now);   // the avatar pose index at that moment
std::string previewKey(const data::Look& look, int facing, int pose);
int turned(int facing, bool right);              // "Turn ›" when right, else "‹ Turn"

// Draws the preview box at (x, y), width wide and 240 + extra units high; the box.
ui::Rect drawPreview(ImDrawList* dl, Preview& p, const data::Look& look, float x, float y,
                     float width, float extra);
// Places a preview at the sheet's cursor: a 130-unit column when the sheet is wider than 380
// units, else the full width (the cursor then moves below it). Stores the box; returns the left
// edge for the sheet's other content.
float placePreview(ImDrawList* dl, Sheet& s, Preview& p, const data::Look& look, float extra,
                   ui::Rect* box);
// A picture re-rendered only when its key changes, drawn point-sampled over r.
void drawKeyed(ImDrawList* dl, plat::Tex& tex, std::string& slotKey, const std::string& key,
               const std::function<avatar::Image()>& render, const ui::Rect& r);

// "Surprise me": a random look drawn from the catalogue's lists with gen; outfit, tights and
// streaks stay. A field whose list is empty keeps its value.
void rollLook(data::Look& look, std::mt19937& gen);
void surprise(data::Look& look);  // rollLook with the run's generator
// "Done": stores the edited look (in menu mode wearing the state's outfit), gives it to the
// figure, sends it and, from the tour, reports "created".
void creatorDone(const data::Look& edited, bool again);
// A changed look shown at once on the citizen's figure (in menu mode with the outfit worn now).
void showOnFigure(const data::Look& edited, bool again);


void openCreator(bool again);  // the character creator; again: from the menu

}  // namespace game
