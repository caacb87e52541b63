// Marks on the ground (the planned walk, target cells, the drag footprint, amber cells, the tap
// marker), name labels over townsfolk and the hovered person, speech bubbles and the arrow to
// the guide's target.
//
//   [SECTION] Cells
//   [SECTION] Ground marks
//   [SECTION] Labels
//   [SECTION] Speech
//   [SECTION] Guide arrow
#include <algorithm>
#include <cmath>
#include <numeric>

#include "interface/colours.h"
#include "interface/fonts.h"
#include "interface/input.h"
#include "interface/widgets.h"
#include "render/render.h"

namespace render {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr ImU32 kMarkGreen = IM_COL32(30, 214, 124, 255);

// Replaces the alpha byte with a 0..255 value, floored and clamped; a = 114.75 gives 114.
ImU32 withAlpha(ImU32 c, float a) {
    return (c & 0x00FFFFFFu) | (static_cast<ImU32>(std::clamp(static_cast<int>(std::floor(a)), 0, 255)) << 24);
}

// People without a tag are always labelled. A tagged person is labelled only while the local
// player stands inside an area of the zone named by the tag; with no player, no map or no such
// zone, the label is hidden.
bool labelAllowed(const Renderer& r, const Scene& scene, const world::Person& p) {
    if (p.tag.empty()) return true;
    if (!scene.me || !r.map) return false;
    const auto zone = r.map->zones.find(p.tag);
    if (zone == r.map->zones.end()) return false;
    const world::Pos pos = scene.me->posAt(scene.now);
    return std::any_of(zone->second.begin(), zone->second.end(),
                       [&](const world::Area& a) { return a.contains(pos.u, pos.v); });
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] Cells
// ---------------------------------------------------------------------------------------------

std::array<ImVec2, 4> cellQuad(const world::Map& map, const Renderer& r, int32_t col, int32_t row,
                               float inset) {
    // (a, b) is the cell's low corner in map units, col · cellSize plus the map origin, moved in
    // by inset. The side e loses the inset on both ends: cellSize 16 with inset 0.4 gives 15.2.
    const float a = static_cast<float>(col) * map.cellSize + map.u0 + inset;
    const float b = static_cast<float>(row) * map.cellSize + map.v0 + inset;
    const float e = map.cellSize - 2 * inset;
    // Each corner is lifted to the ground height at that corner, so the quad follows slopes.
    const auto at = [&](float u, float v) { return r.toScreen(u, v, world::Map::heightAt(&map, u, v)); };
    return {at(a, b), at(a + e, b), at(a + e, b + e), at(a, b + e)};
}

void Renderer::drawCells(ImDrawList* dl, const std::vector<world::Cell>& cells, ImU32 fill,
                         ImU32 outline) {
    // Outline width is 1.5 at UI scale 1, never thinner than 1.
    const float thick = std::max(1.5f * uiScale, 1.0f);
    for (const world::Cell& c : cells) {
        const auto q = cellQuad(*map, *this, c.col, c.row, 0.4f);
        // A zero colour skips the fill or the outline.
        if (fill) dl->AddConvexPolyFilled(q.data(), 4, fill);
        if (outline) dl->AddPolyline(q.data(), 4, outline, ImDrawFlags_Closed, thick);
    }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Ground marks
// ---------------------------------------------------------------------------------------------

void Renderer::drawMarks(ImDrawList* dl, Scene& scene) {
    const float s = uiScale;
    const double clock = scene.frameClock;
    // A path needs two cells, and its first cell is never marked.
    if (pathCells.size() >= 2) {
        const float inset = indoor ? 2.2f : 1.2f;
        for (size_t i = 1; i < pathCells.size(); ++i) {
            // Each cell's phase lags the previous one by 0.09 of an 1100 ms cycle, so a bright
            // wave runs along the path. fmod keeps the sign of its input, hence the +1.
            double p = std::fmod(clock / 1100 - 0.09 * static_cast<double>(i), 1.0);
            if (p < 0) p += 1;
            // Only the positive half of the sine lights the cell: fill alpha runs 0.45..0.9 and
            // outline 0.35..0.85, and each holds its floor half the time.
            const float w = std::max(static_cast<float>(std::sin(2 * kPi * p)), 0.0f);
            const auto q = cellQuad(*map, *this, pathCells[i].col, pathCells[i].row, inset);
            dl->AddConvexPolyFilled(q.data(), 4, withAlpha(kMarkGreen, (0.45f * w + 0.45f) * 255));
            dl->AddPolyline(q.data(), 4, withAlpha(ui::white, (0.5f * w + 0.35f) * 255),
                            ImDrawFlags_Closed, std::max(s, 1.0f));
        }
        ui::wake();
    }
    // Pulses between 0.1 and 1.0 with a period of 2π·260 ≈ 1.6 s, shared by the highlight and
    // amber cells.
    const float d = 0.55f + 0.45f * static_cast<float>(std::sin(clock / 260));
    for (const world::Cell& c : highlightCells) {
        const auto q = cellQuad(*map, *this, c.col, c.row, 0.6f);
        dl->AddConvexPolyFilled(q.data(), 4, withAlpha(kMarkGreen, (0.3f * d + 0.3f) * 255));
        dl->AddPolyline(q.data(), 4, withAlpha(ui::white, (0.35f * d + 0.65f) * 255),
                        ImDrawFlags_Closed, std::max(2 * s, 1.5f));
    }
    if (!highlightCells.empty()) ui::wake();
    if (dragOverlay && !dragOverlay->cells.empty()) {
        // A valid drop shows green and an invalid one red, both at fixed alphas.
        if (dragOverlay->valid)
            drawCells(dl, dragOverlay->cells, withAlpha(kMarkGreen, 89), withAlpha(ui::white, 204));
        else
            drawCells(dl, dragOverlay->cells, IM_COL32(224, 69, 80, 97), IM_COL32(255, 220, 220, 217));
    }
    if (!amberCells.empty()) {
        drawCells(dl, amberCells, withAlpha(IM_COL32(227, 179, 65, 255), (0.14f * d + 0.18f) * 255),
                  IM_COL32(255, 236, 170, 230));
        ui::wake();
    }
    if (tapMarker.on && tapMarker.until > clock) {
        const auto q = cellQuad(*map, *this, tapMarker.col, tapMarker.row, 1);
        // The marker fades over its last 700 ms: 350 ms left gives a = 0.5, an alpha of 127.
        const float a = std::min(static_cast<float>((tapMarker.until - clock) / 700), 1.0f);
        dl->AddPolyline(q.data(), 4, withAlpha(ui::white, a * 255), ImDrawFlags_Closed,
                        std::max(2 * s, 1.0f));
        ui::wake();
    }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Labels
// ---------------------------------------------------------------------------------------------

void stackLabel(const std::vector<Label>& placed, Label& label, float scale) {
    // Overlap is tested with this fixed height rather than the new label's own.
    const float lh = 20 * scale;
    // Each round searches the placed labels newest first and moves the label to just above the
    // first overlap, 2 · scale higher; with scale 1, a hit at y 100 moves it to 78. After six
    // rounds it may still overlap.
    for (int round = 0; round < 6; ++round) {
        const Label* hit = nullptr;
        for (auto it = placed.rbegin(); it != placed.rend(); ++it)
            if (label.x < it->x + it->width && label.x + label.width > it->x &&
                label.y < it->y + it->height && label.y + lh > it->y) {
                hit = &*it;
                break;
            }
        if (!hit) return;
        label.y = hit->y - lh - 2 * scale;
    }
}

void Renderer::drawLabelsAndSpeech(ImDrawList* dl, Scene& scene) {
    const float s = uiScale, z = static_cast<float>(zoom);
    // Front items first: people place their labels, and speakers take the frame's bubbles, in
    // this order.
    std::vector<int32_t> order(items_.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int32_t a, int32_t b) { return items_[a].key > items_[b].key; });
    // Maps an item index to its label's index in labels_, or -1.
    std::vector<int32_t> labelOf(items_.size(), -1);
    for (int32_t i : order) {
        const Item& it = items_[static_cast<size_t>(i)];
        if (it.kind != ItemPerson) continue;
        const world::Person& p = *it.person;
        // A person is labelled only when seen, either hovered or an NPC, and allowed by zone.
        if (p.unseen || !(it.person == scene.hovered || p.npc) || !labelAllowed(*this, scene, p))
            continue;
        Label l;
        l.item = i;
        const std::string_view name = ui::shown(p.name);
        l.text = p.title.empty() ? std::string(name)
                                 : std::string(name) + " \xC2\xB7 " + std::string(ui::shown(p.title));
        // Text width plus 14 of padding, plus 14 more to leave room for the crown.
        l.width = ui::textWidth(1, 12 * s, l.text) + 14 * s + (p.crown.empty() ? 0 : 14 * s);
        l.height = 20 * s;
        // Centred on the feet's x, and placed so its bottom sits 4 above a point 10 map pixels
        // below the item's top.
        l.x = z * it.anchor[0] + camX - l.width / 2;
        l.y = z * static_cast<float>(it.rect[1] + 10) + camY - 20 * s - 4 * s;
        // Front people are placed first, so the labels of people behind them are the ones pushed
        // up.
        stackLabel(labels_, l, s);
        // Taken before the push, so it is the new label's own index.
        labelOf[static_cast<size_t>(i)] = static_cast<int32_t>(labels_.size());
        labels_.push_back(std::move(l));
    }

    const double clock = scene.frameClock;
    // Speaking means a picture or person with a non-empty line whose end time is still ahead of
    // the frame clock.
    const auto speaking = [&](const Item& it) {
        if (it.kind == ItemPicture) {
            const Pic& pic = scene.pics[static_cast<size_t>(it.pic)];
            return !pic.speech.empty() && clock < pic.speechUntil;
        }
        return it.kind == ItemPerson && !it.person->speech.empty() && clock < it.person->speechUntil;
    };
    // At most kMaxBubbles bubbles: first to speakers in view, then to those outside it (a
    // bubble may rise into view from below).
    std::vector<char> bubble(items_.size(), 0);
    int bubbles = 0;
    // Two passes over the front-first order: speakers in view, then the others, until kMaxBubbles
    // are given. The in-view test decides which single pass picks an item, so none is counted
    // twice.
    for (const bool inView : {true, false})
        for (int32_t i : order) {
            const Item& it = items_[static_cast<size_t>(i)];
            if (bubbles < kMaxBubbles && speaking(it) &&
                viewOverlaps(static_cast<float>(it.rect[0]), static_cast<float>(it.rect[1]),
                             static_cast<float>(it.rect[2]), static_cast<float>(it.rect[3])) == inView) {
                bubble[static_cast<size_t>(i)] = 1;
                ++bubbles;
            }
        }

    // Labels and bubbles are drawn in items_ order, not the front-first order used above.
    for (size_t i = 0; i < items_.size(); ++i) {
        const Item& it = items_[i];
        const float ax = z * it.anchor[0] + camX;
        if (it.kind == ItemPicture) {
            const Pic& pic = scene.pics[static_cast<size_t>(it.pic)];
            // A picture's bubble hangs from 4 map pixels below its top.
            if (bubble[i])
                drawSpeech(dl, pic.speech, pic.speechUntil, ax,
                           z * static_cast<float>(it.rect[1] + 4) + camY, clock);
            continue;
        }
        if (it.kind != ItemPerson) continue;
        const world::Person& p = *it.person;
        const Label* l = labelOf[i] >= 0 ? &labels_[static_cast<size_t>(labelOf[i])] : nullptr;
        if (l) {
            const bool crown = !p.crown.empty();
            // A pill rounded by half its height: green for NPCs, dark for everyone else.
            dl->AddRectFilled(ImVec2(l->x, l->y), ImVec2(l->x + l->width, l->y + l->height),
                              p.npc ? IM_COL32(23, 181, 102, 235) : IM_COL32(22, 21, 28, 200),
                              l->height / 2);
            if (crown) {
                // An 11 by 8 crown shape sits in the left padding.
                const float cx = l->x + 7 * s, cy = l->y + l->height / 2 - 4 * s;
                const ImVec2 pts[7] = {{cx, cy + 8 * s},      {cx, cy + 1.5f * s},
                                       {cx + 3 * s, cy + 4.5f * s}, {cx + 5.5f * s, cy},
                                       {cx + 8 * s, cy + 4.5f * s}, {cx + 11 * s, cy + 1.5f * s},
                                       {cx + 11 * s, cy + 8 * s}};
                dl->AddConcavePolyFilled(pts, 7, IM_COL32(88, 101, 242, 255));
                dl->AddPolyline(pts, 7, IM_COL32(255, 255, 255, 217), ImDrawFlags_Closed, s);
            }
            const float crownW = crown ? 14 * s : 0;
            // Centring on width plus crownW shifts the text right by half the crown's 14.
            ui::label(dl, 1, 12 * s, ImVec2(l->x + (l->width + crownW) / 2, l->y + l->height / 2),
                      ui::white, l->text);
        }
        // The bubble rests on the label's top when there is a label; otherwise it rests where the
        // label would have been.
        if (bubble[i])
            drawSpeech(dl, p.speech, p.speechUntil, ax,
                       l ? l->y : z * static_cast<float>(it.rect[1] + 10) + camY, clock);
    }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Speech
// ---------------------------------------------------------------------------------------------

std::string speechShown(std::string_view said) {
    // A character takes four bytes at most, so stray tail bytes cannot stretch the head either.
    const std::string_view head = ui::shown(said, 4 * kSpeechChars);
    size_t chars = 0, cut = 0;
    // Counts every byte that is not a 10xxxxxx continuation byte as a character start and stops on
    // the start of character kSpeechChars + 1, so cut is the byte length of the first kSpeechChars
    // whole characters.
    for (; cut < head.size(); ++cut)
        if ((static_cast<unsigned char>(head[cut]) & 0xC0) != 0x80 && chars++ == kSpeechChars) break;
    // A line no longer than the limit comes back unchanged; otherwise the cut is followed by the
    // ending mark.
    if (cut == said.size()) return std::string(said);
    return std::string(head.substr(0, cut)) + "\xE2\x80\xA6";
}

void Renderer::drawSpeech(ImDrawList* dl, const std::string& said, double until, float x, float y,
                          double now) {
    const float s = uiScale;
    const std::string text = speechShown(said);
    // Text width is capped at the 220 wrap width, with 10 of padding on each side; the height is
    // the wrapped height plus 6 above and 6 below.
    const float w = 20 * s + std::min(ui::textWidth(0, 14 * s, text), 220 * s);
    const float h = ui::wrappedHeight(0, 14 * s, 220 * s, text) + 12 * s;
    // Rounded to whole pixels. The bottom sits 10 above y, so the tail's tip lands 3 above y.
    const float left = std::round(x - w / 2), top = std::round(y - h - 10 * s);
    // Fades over the last 400 ms: 100 ms left gives 0.25.
    const float a = std::clamp(static_cast<float>((until - now) / 400), 0.0f, 1.0f);
    // A shadow one pixel larger on every side, at up to 64 alpha.
    dl->AddRectFilled(ImVec2(left - 1, top - 1), ImVec2(left + w + 1, top + h + 1),
                      IM_COL32(22, 21, 28, static_cast<int>(std::floor(64 * a))), 12 * s);
    const ImU32 bubble = ui::fade(IM_COL32(255, 253, 248, 255), a);
    dl->AddRectFilled(ImVec2(left, top), ImVec2(left + w, top + h), bubble, 12 * s);
    dl->AddTriangleFilled(ImVec2(x - 6 * s, top + h - 1), ImVec2(x, top + h + 7 * s),
                          ImVec2(x + 6 * s, top + h - 1), bubble);
    ui::wrapped(dl, 0, 14 * s, ImVec2(left + 10 * s, top + 6 * s), 220 * s,
                ui::fade(IM_COL32(22, 21, 28, 255), a), text);
    ui::wake();
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Guide arrow
// ---------------------------------------------------------------------------------------------

void Renderer::drawGuideArrow(ImDrawList* dl, Scene& scene) {
    if (guideCells.empty()) return;
    const float s = uiScale, W = width, H = height;
    float mu = 0, mv = 0;
    // The target is the mean of the cell centres, raised to height 40.
    for (const world::Cell& c : guideCells) {
        const auto [u, v] = map->cellCenter(c.col, c.row);
        mu += u;
        mv += v;
    }
    const float n = static_cast<float>(guideCells.size());
    const ImVec2 t = toScreen(mu / n, mv / n, 40);
    float x = t.x, y = t.y;
    float bob = static_cast<float>(std::sin(scene.frameClock / 240)) * 6 * s;
    const float m = 46 * s;
    float angle = 0;
    // Inside the margins (doubled at the top) the arrow floats 40 above the target, pointing down
    // at it, with angle 0.
    if (m < x && x < W - m && 2 * m < y && y < H - m) {
        y -= 40 * s;
    } else {
        // Otherwise it is pushed from the viewport centre toward the target to distance D, the
        // nearer of the inset horizontal and vertical borders. It is turned so its tip points
        // outward, and its bob is damped to 60%.
        const float a = std::atan2(y - H / 2, x - W / 2);
        // The 1e-6 floor avoids dividing by zero on an exactly horizontal or vertical ray. For a
        // 1280 x 800 window at scale 1 with the target straight to the right, D = 640 - 46 = 594,
        // giving x 1234 and y 400.
        const float D = std::min((H / 2 - 1.6f * m) / std::max(std::fabs(std::sin(a)), 0.000001f),
                                 (W / 2 - m) / std::max(std::fabs(std::cos(a)), 0.000001f));
        x = W / 2 + D * std::cos(a);
        y = H / 2 + D * std::sin(a);
        angle = a - kPi / 2;
        bob *= 0.6f;
    }
    y += bob;
    const float b = 13 * s;
    // The local arrow points along +y: tip at (0, b), barbs at -0.1b, and a shaft 0.84b wide back
    // to -b.
    const float local[7][2] = {{0, b},         {-b, -0.1f * b},    {-0.42f * b, -0.1f * b},
                               {-0.42f * b, -b}, {0.42f * b, -b},   {0.42f * b, -0.1f * b},
                               {b, -0.1f * b}};
    ImVec2 pts[7];
    const float c = std::cos(angle), sn = std::sin(angle);
    // Rotates each local point by angle around (x, y).
    for (int i = 0; i < 7; ++i)
        pts[i] = ImVec2(x + local[i][0] * c - local[i][1] * sn, y + local[i][0] * sn + local[i][1] * c);
    // The outline is drawn first, so the green fills cover its inner half.
    dl->AddPolyline(pts, 7, ui::white, ImDrawFlags_Closed, 3 * s);
    // The outline polygon is concave, so it is filled as the head triangle (points 0, 1, 6) plus
    // the shaft quad (points 2 to 5).
    const ImVec2 headPts[3] = {pts[0], pts[1], pts[6]};
    dl->AddConvexPolyFilled(headPts, 3, IM_COL32(23, 181, 102, 255));
    dl->AddConvexPolyFilled(pts + 2, 4, IM_COL32(23, 181, 102, 255));
    ui::wake();
}

}  // namespace render
