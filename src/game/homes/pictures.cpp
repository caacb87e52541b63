// Furniture pictures: the sprite description of the sheet "furniture", its picture pages
// fetched on first use and kept for the run, and the drawing routines every furniture panel
// shares (an item icon, a grid of item tiles, a material chip).
#include <algorithm>
#include <cmath>
#include <map>

#include "data/names.h"
#include "game/core/feature.h"
#include "game/core/helpers.h"
#include "game/homes/homes.h"
#include "game/homes/room.h"
#include "game/state.h"
#include "imgui.h"
#include "interface/colours.h"
#include "interface/fonts.h"
#include "interface/sheet_widgets.h"
#include "interface/steady.h"
#include "interface/widgets.h"
#include "world/loader.h"
#include "world/textures.h"

namespace game::homes {

namespace {

// Draws furniture pictures from the shared furniture sheet: item icons, the tile grid used by
// furniture panels, and material chips. Page 0 is the sheet's own image; every other page is
// fetched once on first use, kept in gPages for the run, and triggers rebuild() when it lands.
// pageOf() returns an empty Page while a page is loading, so drawIcon and everything built on it
// simply draw nothing until the texture exists. Names, icons and shop themes come from
// composition() hooks when set, with plain fallbacks otherwise. releasePictures() frees every page
// and the page-0 mirror.
std::map<int32_t, SpritePage> gPages;

// Page 0 is the sheet's own picture; its pixels are mirrored once per loaded sheet so that
// props can blend with them like any other page.
struct SheetMirror {
    std::weak_ptr<world::SheetFile> sheet;  // weak: a new sheet at a freed one's address is new
    world::Picture picture;
};
SheetMirror gPage0;

const std::map<std::string, uint32_t>& materialColours() {
    static const std::map<std::string, uint32_t> table = {
        {"wood", 0xC08850},  {"nails", 0x8A9096}, {"cloth", 0xD98A96}, {"stuffing", 0xEFE9DC},
        {"paint", 0x2F5FA8}, {"glass", 0xBFE0EA}, {"metal", 0x6E7880}, {"bulb", 0xF2E6C4}};
    return table;
}

ui::Colour packed(uint32_t rgb) {
    // Moves the 0xRRGGBB table value into ImGui's byte order with full alpha. Example: 0x112233
    // becomes 0xFF332211.
    return 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

std::string lowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The rectangle [x, y, w, h] of a JSON array.
bool rectOf(const json::Value& v, float out[4]) {
    if (v.kind != json::KindArray) return false;
    // Missing entries read as 0; any array counts, even a short one.
    for (int i = 0; i < 4; ++i) out[i] = static_cast<float>(v.at(i).num(0));
    return true;
}

}  // namespace

ui::Colour materialColour(const std::string& id) {
    const auto& table = materialColours();
    const auto it = table.find(id);
    return packed(it != table.end() ? it->second : 0xCCCCCC);
}

// Null when no sheet is loaded or the sheet has no entry for the item.
const json::Value* spriteDef(const std::string& itemId) {
    if (!state.furnitureSheet) return nullptr;
    const json::Value& e = state.furnitureSheet->doc.get("items").get(itemId);
    return e.kind == json::KindNull ? nullptr : &e;
}

Page pageOf(const json::Value& spriteEntry) {
    const std::shared_ptr<world::SheetFile> sheet = state.furnitureSheet;
    if (!sheet) return {};
    const int32_t number = spriteEntry.get("page").asInt(0);
    if (number == 0) {
        // Re-mirrored only when a different sheet is loaded, since the weak pointer no longer
        // locks to the current one.
        if (gPage0.sheet.lock() != sheet) {
            gPage0.sheet = sheet;
            gPage0.picture = {sheet->imageWidth, sheet->imageHeight, sheet->imagePixels};
        }
        return sheet->image ? Page{&sheet->image, &gPage0.picture} : Page{};
    }
    SpritePage& page = gPages[number];
    if (page.tex) return {&page.tex, &page.picture};
    // A fetch is already in flight; the caller gets nothing until it lands.
    if (page.requested) return {};
    const std::string file = sheet->doc.get("pages").at(number).str();
    if (!data::safeAssetPath(file)) return {};
    page.requested = true;
    net::picture("/assets/" + file, sheet->doc.get("version").str(), [number](bool ok, net::Pixels& px) {
        SpritePage& p = gPages[number];
        // Cleared before the checks, so a failed fetch is tried again on the next call.
        p.requested = false;
        if (!ok || px.width <= 0 || px.height <= 0) return;
        // Frees any previous texture before replacing it.
        world::freeTexture(p.tex);
        p.tex = world::makeTexture(px.rgba.data(), px.width, px.height);
        p.picture = {px.width, px.height, std::move(px.rgba)};
        // Panels and props built with an empty page are redrawn now that it exists.
        rebuild();
    });
    return {};
}

void releasePictures() {
    // Textures are freed before the map is cleared, since clearing alone would drop the handles.
    for (auto& [n, page] : gPages) world::freeTexture(page.tex);
    gPages.clear();
    gPage0 = {};
    releaseShell();
}

void drawIcon(ImDrawList* dl, const std::string& itemId, const std::string& finishId,
              const ui::Rect& r) {
    const json::Value* def = spriteDef(itemId);
    if (!def) return;
    const json::Value& icons = def->get("icons");
    float src[4];
    // Uses the finish's icon rectangle, falling back to the first icon in the object; with
    // neither, nothing is drawn.
    if (!rectOf(icons.get(finishId), src) &&
        !(icons.kind == json::KindObject && icons.size() > 0 && rectOf(icons.members()[0].second, src)))
        return;
    if (src[2] <= 0 || src[3] <= 0) return;  // a zero-sized icon has nothing to draw
    const Page page = pageOf(*def);
    if (!page.tex) return;
    // Keeps the aspect ratio and centres the icon. Example: a 32×16 icon in a 64×64 rect scales by
    // 2 to 64×32, 16 pixels down.
    const float scale = std::min(r.h() / src[3], r.w() / src[2]);
    const float w = src[2] * scale, h = src[3] * scale;
    const float x = r.x0 + (r.w() - w) / 2, y = r.y0 + (r.h() - h) / 2;
    ui::pixelated(dl, true);
    ui::sprite(dl, *page.tex, src[0], src[1], src[2], src[3], ui::rect(x, y, w, h), ui::white);
    ui::pixelated(dl, false);
}

int drawTiles(ImDrawList* dl, Sheet& sheet, const std::vector<Tile>& tiles) {
    const float s = ui::u(1);
    const float width = sheet.right - sheet.left;
    // Tiles are at least 138 units apart including the 8-unit gap. Example: 600 units gives
    // floor(608 / 138) = 4 tiles of (600 - 24) / 4 = 144 units.
    const int n = std::max(1, static_cast<int>(std::floor((width / s + 8) / 138)));
    const float tileW = n == 1 ? width : (width - 8 * s * static_cast<float>(n - 1)) / static_cast<float>(n);
    const float tileH = 150 * s, pitch = 158 * s;
    int tapped = -1;
    for (size_t i = 0; i < tiles.size(); ++i) {
        const Tile& t = tiles[i];
        const float x = sheet.left + static_cast<float>(i % n) * (tileW + 8 * s);
        const float y = sheet.y + static_cast<float>(i / n) * pitch;
        const ui::Rect r = ui::rect(x, y, tileW, tileH);
        if (!inView(sheet, r.y0, r.y1)) continue;  // scrolled away: not drawn, takes no tap
        ui::fill(dl, r, t.picked ? ui::cream : ui::white, 12 * s);
        ui::outline(dl, r, ui::pressedIn(r) ? ui::green : ui::border, 1.5f * s, 12 * s);
        drawIcon(dl, t.item, t.finish, ui::rect(x + (tileW - 64 * s) / 2, y + 8 * s, 64 * s, 64 * s));
        ui::label(dl, ui::Medium, 13 * s, ImVec2(x + tileW / 2, y + 86 * s), ui::ink,
                  ui::fit(ui::Medium, 13 * s, tileW - 10 * s, t.label));
        if (!t.note.empty())
            ui::wrapped(dl, ui::Regular, 11 * s, ImVec2(x + 6 * s, y + 100 * s), tileW - 12 * s,
                        t.picked ? 0xFF1F26A3 : ui::grey, t.note);
        // A tile is known by the piece and finish it offers, and an owned one by its own id:
        // twins keep their names when a row of them scrolls out of view.
        const ui::IdScope piece(t.item);
        const ui::IdScope own(t.id);
        // Returns the last tapped tile's index, or -1 when none was tapped.
        if (ui::tapped(r, t.finish)) tapped = static_cast<int>(i);
    }
    // Advances by the full grid height, including rows skipped as out of view, so the sheet's
    // scroll length stays the same.
    sheet.y += std::ceil(static_cast<float>(tiles.size()) / static_cast<float>(n)) * pitch + 6 * s;
    return tapped;
}

void materialChip(ImDrawList* dl, Sheet& sheet, float& x, const std::string& itemId,
                  int32_t count, bool shortOf) {
    const float s = ui::u(1);
    const json::Value* material = decor::findMaterial(itemId);
    const std::string name = lowerAscii(material ? material->get("name").str() : thingName(itemId));
    const std::string label = std::to_string(count) + " " + name;
    const float w = ui::textWidth(ui::Medium, 13 * s, label) + 34 * s, h = 28 * s;
    // Wraps to a new line when the chip would pass the right edge, unless it already starts at the
    // left edge, so an over-wide chip still gets a line of its own.
    if (x + w > sheet.right && x != sheet.left) {
        x = sheet.left;
        sheet.y += 34 * s;
    }
    const ui::Rect r = ui::rect(x, sheet.y, w, h);
    ui::fill(dl, r, shortOf ? 0xFFE8E8FD : ui::cream, 14 * s);
    const float mid = sheet.y + h / 2;
    if (material) {
        const auto& table = materialColours();
        const auto it = table.find(itemId);
        // The dot's colour is looked up by item id, with the same grey fallback as materialColour.
        dl->AddCircleFilled(ImVec2(x + 14 * s, mid), 7 * s, packed(it != table.end() ? it->second : 0xCCCCCC), 16);
    } else {
        thingIcon(dl, itemId, ui::rect(x + 5 * s, mid - 9 * s, 18 * s, 18 * s));
    }
    ui::text(dl, ui::Medium, 13 * s, ImVec2(x + 26 * s, mid - 8 * s), shortOf ? 0xFF1F26A3 : ui::dark, label);
    x += w + 6 * s;
}

// Looks up the key under the "home." prefix.
std::string text(const std::string& key) { return game::text(("home." + key).c_str()); }

std::string thingName(const std::string& id) {
    const auto name = composition().itemName;
    return name ? name(id) : id;
}

void thingIcon(ImDrawList* dl, const std::string& id, const ui::Rect& r) {
    if (const auto icon = composition().itemIcon) icon(dl, id, r);
}

const json::Value& shopThemes() {
    // Returned when no shop-themes hook is set, so callers always get a valid null value.
    static const json::Value none;
    const auto themes = composition().shopThemes;
    return themes ? themes() : none;
}

}  // namespace game::homes
