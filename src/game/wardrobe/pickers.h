// The choice pickers with which a look is edited: a section label, chips bound to a text or a
// number, a step scale, colour swatches and a grid of style cards showing the citizen's head
// with each style. Each draws at the sheet's cursor between its edges, moves the cursor past
// itself and returns true when a choice was tapped this frame (also an already selected one).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/look.h"

struct ImDrawList;

namespace game {

struct Sheet;

void pickLabel(ImDrawList* dl, Sheet& s, std::string_view text);
bool pickChips(ImDrawList* dl, Sheet& s, const std::vector<data::Named>& list, std::string& value);
bool pickNum(ImDrawList* dl, Sheet& s, const std::vector<data::Named>& list, int& value);
bool pickSteps(ImDrawList* dl, Sheet& s, const std::vector<std::string>& list, int& value);
bool pickSwatch(ImDrawList* dl, Sheet& s, const std::vector<data::Named>& list, int& value);
// The style grid bound to the look's facial hair when facial, else to its hair.
bool swatchGrid(ImDrawList* dl, Sheet& s, const std::vector<data::Named>& list, data::Look& look,
                bool facial);
bool styleGrid(ImDrawList* dl, Sheet& s, const std::vector<data::Named>& list, data::Look& look,
               std::string data::Look::*field);
// Step labels: "Below average" -> "Below", "Above average" -> "Above", "Very heavy" ->
// "V. heavy"; only whole texts are shortened.
std::vector<std::string> shortLabels(const std::vector<std::string>& list);

}  // namespace game
