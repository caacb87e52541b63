// The character creator: a side sheet that cannot be closed, a turnable preview beside or above
// nine pickers, "Surprise me" and "Done". Changes show at once on the citizen's figure; only
// "Done" stores the look and sends it.
#include "game/wardrobe/creator.h"

#include <algorithm>
#include <memory>

#include "data/catalogue.h"
#include "game/core/feature.h"
#include "game/core/helpers.h"
#include "game/state.h"
#include "game/town/walk.h"
#include "game/wardrobe/pickers.h"
#include "interface/input.h"
#include "interface/panels.h"
#include "interface/sheet_widgets.h"
#include "interface/widgets.h"
#include "world/person.h"

namespace game {

using ui::u;

// While waving, the pose switches between waveA and waveB every 220 ms: at now 660, step is 3,
// which is odd, so waveB. Otherwise the figure blinks for the first 140 ms of each 4000 ms: at now
// 8100 the remainder is 100, so it blinks. A negative clock never blinks. Any other moment gives
// pose 0.
int previewPose(const Preview& p, double now) {
    if (p.waveUntil > now) {
        const double step = std::floor(now / 220);
        const bool odd = std::fmod(step, 2.0) != 0;
        return avatar::poseIndex(odd ? "waveB" : "waveA");
    }
    return std::fmod(now, 4000.0) < 140 && now >= 0 ? avatar::poseIndex("blink") : 0;
}

// Joins the look, facing and pose with '#', so a change in any of the three gives a new key and
// drawKeyed renders again.
std::string previewKey(const data::Look& look, int facing, int pose) {
    return data::lookKey(look) + "#" + std::to_string(facing) + "#" + std::to_string(pose);
}

// First brings facing into 0..3, even when it is negative, then adds 1 for right or 3 (one step
// back) for left. Examples: 0 turned left gives 3; -1 turned right gives 0.
int turned(int facing, bool right) { return ((facing % 4 + 4) % 4 + (right ? 1 : 3)) % 4; }

// Renders only when the key differs from the stored one. The texture is remade only when it is
// missing or the size changed. An empty image skips the upload, but its key is still stored, so it
// is not rendered again until the key changes.
void drawKeyed(ImDrawList* dl, plat::Tex& tex, std::string& slotKey, const std::string& key,
               const std::function<avatar::Image()>& render, const ui::Rect& r) {
    if (slotKey != key) {
        const avatar::Image img = render();
        if (!tex.id || tex.w != img.width || tex.h != img.height) {
            plat::freeTex(tex);
            tex = plat::makeDynamicTex(img.width, img.height);
        }
        if (img.width > 0 && img.height > 0) plat::updateTex(tex, img.pixels.data());
        slotKey = key;
    }
    // Point sampling is switched on for this one sprite and off again afterwards, so later drawing
    // is not affected.
    ui::pixelated(dl, true);
    ui::sprite(dl, tex, 0, 0, static_cast<float>(tex.w), static_cast<float>(tex.h), r, 0xffffffff);
    ui::pixelated(dl, false);
}

ui::Rect drawPreview(ImDrawList* dl, Preview& p, const data::Look& look, float x, float y,
                     float width, float extra) {
    const ui::Rect box{x, y, x + width, y + u(240) + extra};
    ui::fill(dl, box, 0xffecf7e5, u(16));
    // The figure is a 104 by 176 unit box, centred horizontally 10 units below the top of the
    // preview.
    const ui::Rect fig = ui::rect(x + (width - u(104)) / 2, y + u(10), u(104), u(176));
    const double now = state.now;
    const int pose = previewPose(p, now);
    const int facing = p.facing;
    drawKeyed(dl, p.tex, p.key, previewKey(look, facing, pose),
              [&] { return avatar::frameImage(look, facing, pose); }, fig);
    // A tap on the figure starts 1600 ms of waving, which previewPose picks up on later frames.
    if (ui::tapped(fig, "figure")) p.waveUntil = now + 1600;
    ui::wake();
    // Each button is half of width less 28 units: a 10-unit margin at each side and 8 units
    // between them. The second button starts at 18 + bw, which is 10 + bw + 8.
    const float bw = (width - u(28)) / 2;
    const float by = fig.y1 + u(10);
    if (ui::button(dl, ui::rect(x + u(10), by, bw, u(38)), "\u2039 Turn", 1, true))
        p.facing = turned(p.facing, false);
    if (ui::button(dl, ui::rect(x + u(18) + bw, by, bw, u(38)), "Turn \u203a", 1, true))
        p.facing = turned(p.facing, true);
    return box;
}

float placePreview(ImDrawList* dl, Sheet& s, Preview& p, const data::Look& look, float extra,
                   ui::Rect* box) {
    // In column mode the sheet's cursor y is left where it was; the caller puts the other content
    // beside the box.
    const bool column = s.right - s.left > u(380);
    const ui::Rect r = drawPreview(dl, p, look, s.left, s.y, column ? u(130) : s.right - s.left, extra);
    if (box) *box = r;
    if (column) return s.left + u(130) + u(14);
    s.y = r.y1 + u(14);
    return s.left;
}

namespace {

// Uniform over 0 to n-1. Callers check that the list is not empty before calling.
size_t below(std::mt19937& gen, size_t n) {
    return std::uniform_int_distribution<size_t>(0, n - 1)(gen);
}
// A uniform double in [0, 1) built from 53 random bits.
double chance(std::mt19937& gen) { return std::generate_canonical<double, 53>(gen); }

std::mt19937& runGenerator() {
    // Seeded once from the device's randomness on first use; every "Surprise me" tap in the run
    // draws from this same generator.
    static std::mt19937 gen{std::random_device{}()};
    return gen;
}

// The look the creator starts from: the figure's, else the state's.
data::Look currentLook() {
    if (world::Person* figure = me()) return figure->look;
    return state.look;
}

}  // namespace

void rollLook(data::Look& look, std::mt19937& gen) {
    if (!data::sexes.empty()) look.sex = data::sexes[below(gen, data::sexes.size())].id;
    if (!data::heights.empty()) look.height = static_cast<int>(below(gen, data::heights.size()));
    if (!data::weights.empty()) look.weight = static_cast<int>(below(gen, data::weights.size()));
    if (!data::skins.empty()) look.skin = data::skins[below(gen, data::skins.size())].num;
    // About 15% of rolls get vitiligo, with a value from 1 to 4; the rest get 0.
    look.vitiligo = chance(gen) < 0.15 ? 1 + static_cast<int>(below(gen, 4)) : 0;
    if (!data::hairStyles.empty())
        look.hair = data::hairStyles[below(gen, data::hairStyles.size())].id;
    // About 80% of rolls take a value from 0 to 9 directly; the rest take a num from the hair
    // colour list.
    if (chance(gen) < 0.8) look.hairColour = static_cast<int>(below(gen, 10));
    else if (!data::hairColours.empty())
        look.hairColour = data::hairColours[below(gen, data::hairColours.size())].num;
    if (!data::eyes.empty()) look.eyes = data::eyes[below(gen, data::eyes.size())].num;
    // Facial hair is reset first, so only a male roll, about 40% of the time, gets any facial
    // hair.
    look.facial = "none";
    if (look.sex == "male" && chance(gen) < 0.4 && !data::facial.empty())
        look.facial = data::facial[below(gen, data::facial.size())].id;
}

void surprise(data::Look& look) { rollLook(look, runGenerator()); }

void showOnFigure(const data::Look& edited, bool again) {
    world::Person* figure = me();
    // Does nothing when the citizen has no figure. In menu mode the figure keeps the outfit it is
    // wearing now.
    if (!figure) return;
    data::Look copy = edited;
    if (again) copy.outfit = figure->look.outfit;
    figure->setLook(copy);
}

void creatorDone(const data::Look& edited, bool again) {
    data::Look copy = edited;
    world::Person* figure = me();
    // The outfit comes from the stored look only when there is a figure. The look is stored and
    // sent even when there is none.
    if (again && figure) copy.outfit = state.look.outfit;
    state.look = copy;
    if (figure) figure->setLook(copy);
    townSend(R"({"t":"look","look":)" + data::lookToJson(copy) + "}");
    if (!again) tourMark(&TourMarks::created);
}

void openCreator(bool again) {
    // The edited look and the preview are shared by the draw lambda, so they live as long as the
    // sheet's draw function does. The preview's destructor then frees its texture.
    auto edited = std::make_shared<data::Look>(currentLook());
    auto preview = std::make_shared<Preview>();
    SheetOptions options;
    options.closable = false;
    options.side = true;
    options.dim = false;
    options.width = 860;
    openSheet("creator", [edited, preview, again](ImDrawList* dl, Sheet& s) {
        sheetHeader(dl, s, text("tutorial.create.title"), text("tutorial.create.intro"));
        const float top = s.y;
        const float left = s.left;
        ui::Rect box;
        const float edge = placePreview(dl, s, *preview, *edited, 0, &box);
        // In column mode the cursor goes back to the top, so the pickers start beside the preview
        // rather than below it.
        if (edge != left) s.y = top;
        s.left = edge;
        data::Look& look = *edited;
        bool changed = false;
        pickLabel(dl, s, "Body");
        changed |= pickChips(dl, s, data::sexes, look.sex);
        pickLabel(dl, s, "Height");
        changed |= pickSteps(dl, s, data::heights, look.height);
        pickLabel(dl, s, "Build");
        changed |= pickSteps(dl, s, data::weights, look.weight);
        pickLabel(dl, s, "Skin");
        changed |= pickSwatch(dl, s, data::skins, look.skin);
        pickLabel(dl, s, "Vitiligo");
        changed |= pickNum(dl, s, data::vitiligo, look.vitiligo);
        pickLabel(dl, s, "Hair");
        changed |= styleGrid(dl, s, data::hairStyles, look, &data::Look::hair);
        pickLabel(dl, s, "Hair colour");
        changed |= pickSwatch(dl, s, data::hairColours, look.hairColour);
        pickLabel(dl, s, "Eyes");
        changed |= pickSwatch(dl, s, data::eyes, look.eyes);
        pickLabel(dl, s, "Facial hair");
        changed |= styleGrid(dl, s, data::facial, look, &data::Look::facial);
        // Returns the tapped choice's id: 0 for Done, 1 for Surprise me.
        const int tappedChoice = choiceRow(
            dl, s, {{text("tutorial.create.done"), 0, true}, {"Surprise me", 1, true}});
        if (tappedChoice == 1) {
            surprise(look);
            changed = true;
        }
        // The figure is updated only on frames where a picker or the roll changed something.
        if (changed) showOnFigure(look, again);
        // The cursor moves past whichever ends lower, the pickers or the preview box, and the left
        // edge is restored for the choice rows' successors and later frames.
        s.y = std::max(s.y, box.y1 + u(10));
        s.left = left;
        if (tappedChoice == 0) {
            const data::Look done = look;  // the sheet's state goes with the sheet
            creatorDone(done, again);
            state.panelClose = nullptr;
            closeSheet();
        }
    }, std::move(options));
}

}  // namespace game
