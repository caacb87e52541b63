// Facial hair and vitiligo patches: both recolour skin cells the templates have placed, so they
// never cover hair, eyes, mouth or clothes.

#include <mutex>

#include "avatar/figure.h"
#include "avatar/skin.h"

namespace avatar {

namespace {

// Both letters the painters use for skin, one for each side of the light.
bool isSkin(char c) { return c == 's' || c == 'S'; }

// Stubble and the full beard share their cells: the jaw line from ear to ear around the mouth.
constexpr std::pair<int, int> kJaw[] = {{3, 8},  {3, 9},  {4, 9},  {5, 9},  {6, 9},  {7, 9},
                                        {10, 9}, {11, 9}, {3, 10}, {4, 10}, {5, 10}, {6, 10},
                                        {7, 10}, {8, 10}, {9, 10}, {10, 10}};
constexpr std::pair<int, int> kMoustache[] = {{7, 8}, {8, 8}, {9, 8}, {10, 8}};
constexpr std::pair<int, int> kGoatee[] = {{8, 8}, {9, 8}, {7, 10}, {8, 10}, {9, 10}, {10, 10}};

template <size_t N>
void growOnSkin(Canvas& head, const std::pair<int, int> (&cells)[N], char letter) {
  // A cell that is not skin when this runs is skipped, so the result depends on what was already
  // painted on the head.
  for (auto [x, y] : cells)
    if (isSkin(cellAt(head, x, y))) setCell(head, x, y, letter);
}

// Patch lists by facing group (0 front, 1 back) and level 1 to 4: head points, then body points.
struct PatchTable {
  // Filled once by patchTable; vitiligoPatches returns a level's pair by value, so callers get
  // their own copy.
  std::pair<Patch, Patch> level[2][4];
};

const PatchTable& patchTable() {
  static const PatchTable table = [] {
    PatchTable t;
    t.level[0][0] = {{{6, 5}, {7, 5}, {8, 5}, {9, 5}, {11, 5}, {6, 6}, {8, 6}, {9, 6}, {11, 6}, {6, 7}, {8, 7}, {11, 7}},
                     {{11, 15}, {11, 16}, {11, 17}, {11, 18}, {4, 24}, {5, 24}}};
    t.level[0][1] = {{{7, 9}, {10, 9}, {11, 9}, {10, 8}, {11, 8}, {5, 10}, {6, 10}, {7, 10}, {8, 10}, {9, 10},
                      {10, 10}, {6, 11}, {7, 11}},
                     {{2, 17}, {8, 25}, {9, 25}}};
    t.level[0][2] = {{{4, 5}, {5, 5}, {4, 6}, {5, 6}, {6, 6}, {4, 7}, {5, 7}, {3, 8}, {4, 8}, {5, 8}, {6, 8}, {2, 9},
                      {3, 9}, {4, 9}, {5, 9}, {3, 10}, {4, 10}, {5, 10}, {5, 11}},
                     {{2, 15}, {2, 16}, {2, 17}, {2, 18}, {4, 23}, {4, 24}, {5, 25}, {4, 26}}};
    t.level[0][3] = {{{5, 5}, {6, 5}, {9, 8}, {10, 8}, {4, 9}, {5, 9}, {9, 10}, {10, 10}, {6, 11}},
                     {{11, 16}, {11, 18}, {2, 17}, {9, 23}, {5, 25}}};
    t.level[1][0] = {{{10, 6}, {10, 7}}, {{12, 17}, {12, 18}, {11, 15}, {11, 16}, {4, 24}, {5, 24}}};
    t.level[1][1] = {{{5, 10}, {6, 10}, {7, 10}, {6, 11}}, {{2, 17}, {8, 25}, {9, 25}}};
    t.level[1][2] = {{{4, 10}, {5, 10}, {5, 11}},
                     {{2, 15}, {2, 16}, {2, 17}, {2, 18}, {4, 23}, {4, 24}, {5, 25}, {4, 26}}};
    t.level[1][3] = {{{8, 10}, {6, 11}}, {{12, 18}, {2, 17}, {11, 16}, {9, 23}, {5, 25}}};
    return t;
  }();
  return table;
}

}  // namespace

// The array is static, so the returned span stays valid after the call.
std::span<const std::string_view> facialStyleNames() {
  static constexpr std::string_view kNames[] = {"stubble", "beard", "moustache", "goatee"};
  return kNames;
}

void paintFacialHair(Canvas& head, std::string_view facial) {
  // Stubble and beard cover the same jaw cells and differ only in letter; an unknown or empty name
  // paints nothing.
  if (facial == "stubble") growOnSkin(head, kJaw, 'z');
  else if (facial == "beard") growOnSkin(head, kJaw, 'h');
  else if (facial == "moustache") growOnSkin(head, kMoustache, 'h');
  else if (facial == "goatee") growOnSkin(head, kGoatee, 'h');
}

std::pair<Patch, Patch> vitiligoPatches(bool front, int level) {
  // Levels outside 1 to 4, including 0, give a default-constructed pair.
  if (level < 1 || level > 4) return {};
  // Level 1 reads index 0; a back facing reads group 1.
  return patchTable().level[front ? 0 : 1][level - 1];
}

void paintPatches(Canvas& canvas, const Patch& points) {
  for (auto [x, y] : points) {
    const char c = cellAt(canvas, x, y);
    // Each shade keeps its own patch letter, 's' to 'v' and 'S' to 'V'; points that are not skin,
    // such as clothing, are left as they are.
    if (c == 's') setCell(canvas, x, y, 'v');
    else if (c == 'S') setCell(canvas, x, y, 'V');
  }
}

}  // namespace avatar
