// Club emblems: 16 x 16 palette pixels as 256 hexadecimal digits, the four back shapes, the
// emblem picture on a 20 x 20 canvas (kept per back and text) and the editor of the start form.
#include <algorithm>
#include <cmath>

#include "game/profile/profile.h"
#include "imgui.h"
#include "interface/claims.h"
#include "interface/input.h"
#include "interface/sheet_widgets.h"
#include "interface/widgets.h"

namespace game::profile {

namespace {

using ui::u;

std::map<std::string, EmblemPic>& cache() {
    static std::map<std::string, EmblemPic> c;
    return c;
}

int roundInt(float v) { return static_cast<int>(std::round(v)); }

// The emblem is a 16 x 16 grid. On the 20 x 20 canvas it sits at offset 2 in each direction, so
// pixel (k, j) lands on canvas cell (k + 2, j + 2).
constexpr size_t kEmblemChars = 256;  // 16 x 16 pixels, a hex digit each
// Once this many pictures are cached, drawEmblem clears the whole cache instead of evicting single
// entries.
constexpr size_t kEmblemCache = 1024;  // pictures kept

}  // namespace

std::string emblemHex(const std::vector<int>& pixels) {
    static const char* kDigits = "0123456789abcdef";
    // Missing pixels stay '0'. Each value keeps only its low four bits: 18 becomes '2' and -1
    // becomes 'f'.
    std::string out(256, '0');
    for (size_t i = 0; i < 256 && i < pixels.size(); ++i)
        out[i] = kDigits[static_cast<unsigned>(pixels[i]) & 15u];
    return out;
}

std::vector<int> emblemPixels(const std::string& text) {
    // Short text leaves trailing pixels at 0. Uppercase letters or any other character also read
    // as 0, so "A" and "0" draw the same.
    std::vector<int> px(256, 0);
    for (size_t i = 0; i < 256 && i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') px[i] = c - '0';
        else if (c >= 'a' && c <= 'f') px[i] = c - 'a' + 10;
    }
    return px;
}

// emblemBack builds a row-by-row n x n mask of the back shape. `inset` trims t cells on every
// side. Each shape gives one span per row as a left column `l` and a width `w`. For n = 20 and
// inset 0: round row 0 has d = -9.5 and o = √9.75 ≈ 3.12, which gives l = 7 and w = 6. The pennant
// runs 5 wide at the top row, 20 at row 10, and 7 at row 19.
std::vector<uint8_t> emblemBack(const std::string& back, int n, int inset) {
    n = std::clamp(n, 0, 256);
    std::vector<uint8_t> mask(static_cast<size_t>(n) * static_cast<size_t>(n), 0);
    const int t = inset;
    const float s = static_cast<float>(n - 2 * t), c = static_cast<float>(n) / 2.0f, r = s / 2.0f;
    // Rows outside the inset stay empty.
    for (int i = t; i <= n - t - 1; ++i) {
        const float fi = static_cast<float>(i);
        int l, w;
        if (back == "round") {
            const float d = fi + 0.5f - c;
            const float o = std::sqrt(std::max(r * r - d * d, 0.0f));
            l = roundInt(c - o);
            w = roundInt(2 * o);
        } else if (back == "pennant") {
            l = t;
            w = std::max(roundInt((1 - 1.5f * std::fabs((fi - static_cast<float>(t)) / s - 0.5f)) * s), 1);
        } else if (back == "shield") {
            // The shield keeps full width down to 55% of its height, then narrows quadratically.
            // At n = 20, row 19 has uu ≈ 0.89, o ≈ 2.49, l = 8 and w = 5.
            const float uu = std::max((fi - (0.55f * s + static_cast<float>(t))) / (0.45f * s), 0.0f);
            const float o = (1 - 0.95f * uu * uu) * r;
            l = roundInt(c - o);
            w = std::max(roundInt(2 * o), 1);
        } else {
            l = t;
            w = static_cast<int>(s);
        }
        // The span is clipped to 0..n, so a rounded span can never write outside the row.
        for (int x = std::max(l, 0); x < std::min(l + w, n); ++x)
            mask[static_cast<size_t>(i * n + x)] = 1;
    }
    return mask;
}

uint32_t paletteColour(int index) {
    const std::string entry = clubsDoc().get("emblem").get("palette").at(index).str();
    // An entry shorter than "#RRGGBB" draws grey.
    return entry.size() < 7 ? packed(0x888888) : packed(rgbOf(entry));
}

// Only the first 256 characters of an emblem are pixels, and every back but three draws square.
std::string_view emblemCut(std::string_view emblem) { return emblem.substr(0, kEmblemChars); }
std::string_view backShape(std::string_view back) {
    // emblemBack's final else branch treats any other name as a square too, so the cache key and
    // the drawn shape always agree.
    return back == "round" || back == "pennant" || back == "shield" ? back : "square";
}

const EmblemPic& drawEmblem(const std::string& emblem, const std::string& back) {
    // The key is the shape and the cut text, split by a byte no emblem text holds, so no two
    // pictures share one and a megabyte emblem keeps no megabyte key.
    std::string key(backShape(back));
    key.push_back('\0');
    key.append(emblemCut(emblem));
    auto& c = cache();
    if (auto it = c.find(key); it != c.end()) return it->second;
    // Distinct emblems are a server's to send: past a bound the pictures are made anew. The
    // references handed out are used at once (drawRects) and none is kept across calls.
    if (c.size() >= kEmblemCache) c.clear();
    // The ring between the outer mask and the inset-1 inner mask is drawn dark as the border. The
    // inner area is drawn light.
    const std::vector<uint8_t> outer = emblemBack(back, 20, 0), inner = emblemBack(back, 20, 1);
    auto in = [&](int x, int y) { return x >= 0 && y >= 0 && x < 20 && y < 20 && inner[y * 20 + x]; };
    EmblemPic pic;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            if (outer[y * 20 + x] && !inner[y * 20 + x])
                pic.push_back({static_cast<float>(x), static_cast<float>(y), 1, 1, 0xff1f2223});
            else if (inner[y * 20 + x])
                pic.push_back({static_cast<float>(x), static_cast<float>(y), 1, 1, 0xffd0edf6});
        }
    const std::vector<int> px = emblemPixels(emblem);
    uint32_t palette[16];
    // Palette index 0 is never filled, because zero pixels are skipped below.
    for (int i = 1; i < 16; ++i) palette[i] = paletteColour(i);
    for (int j = 0; j < 16; ++j)
        for (int k = 0; k < 16; ++k) {
            const int v = px[static_cast<size_t>(j * 16 + k)];
            const int x = k + 2, y = j + 2;
            // A pixel is drawn only when it and its four neighbours all lie inside the inner
            // shape. This keeps a clear one-cell margin inside the border, so pixels near a curved
            // edge are hidden.
            if (v != 0 && in(x, y) && in(x - 1, y) && in(x + 1, y) && in(x, y - 1) && in(x, y + 1))
                pic.push_back({static_cast<float>(x), static_cast<float>(y), 1, 1, palette[v]});
        }
    return c.emplace(key, std::move(pic)).first->second;
}

void drawEmblemAt(ImDrawList* dl, const std::string& emblem, const std::string& back,
                  const ui::Rect& r) {
    drawRects(dl, drawEmblem(emblem, back), r, 20, 20);
}

std::function<void(ImDrawList*, const ui::Rect&)> emblemIcon(const json::Value& club) {
    // The lambda captures its own copies of the cut emblem and the shape, so it stays usable after
    // the club's JSON record changes or goes away.
    return [emblem = std::string(emblemCut(club.get("emblem").str())),
            back = std::string(backShape(club.get("back").str()))](
               ImDrawList* dl, const ui::Rect& r) { drawEmblemAt(dl, emblem, back, r); };
}

// ---------------------------------------------------------------------------------------------
// The editor
// ---------------------------------------------------------------------------------------------

void floodFill(std::vector<int>& pixels, int column, int row, int colour) {
    // A grid that is not exactly 256 cells, or a start cell off the grid, is ignored.
    if (pixels.size() != 256 || column < 0 || column > 15 || row < 0 || row > 15) return;
    const int old = pixels[static_cast<size_t>(row * 16 + column)];
    // Without this return, filling with the same colour would repaint matching cells forever. Each
    // repainted cell would still match `old` and be pushed again.
    if (old == colour) return;
    // An explicit stack with four-way neighbours means a 256-cell fill cannot overflow the call
    // stack. Off-grid neighbours are dropped when popped.
    std::vector<std::pair<int, int>> stack{{column, row}};
    while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        if (x < 0 || x > 15 || y < 0 || y > 15) continue;
        int& p = pixels[static_cast<size_t>(y * 16 + x)];
        if (p != old) continue;
        p = colour;
        stack.push_back({x + 1, y});
        stack.push_back({x - 1, y});
        stack.push_back({x, y + 1});
        stack.push_back({x, y - 1});
    }
}

void paintCell(ClubForm& form, int column, int row, bool pressedNow) {
    if (column < 0 || column > 15 || row < 0 || row > 15 || form.pixels.size() != 256) return;
    // Fill acts only on the frame of the press. Holding the pointer on later frames would
    // otherwise trigger a fill again every frame.
    if (form.tool == 1) {
        if (pressedNow) floodFill(form.pixels, column, row, form.colour);
        return;
    }
    const int v = form.tool == 2 ? 0 : form.colour;
    form.pixels[static_cast<size_t>(row * 16 + column)] = v;
    // Mirroring writes the horizontally opposite cell as well: column 3 pairs with column 12, and
    // column 7 with column 8.
    if (form.mirror) form.pixels[static_cast<size_t>(row * 16 + 15 - column)] = v;
}

void toolChip(ClubForm& form, int chip) {
    if (chip >= 0 && chip <= 2) form.tool = chip;
    else if (chip == 3) form.mirror = !form.mirror;
    else if (chip == 4) std::fill(form.pixels.begin(), form.pixels.end(), 0);
}

void pickColour(ClubForm& form, int index) {
    form.colour = index;
    // Picking a colour while the Rubber is active switches back to the Pencil, so the next stroke
    // paints the chosen colour.
    if (form.tool == 2) form.tool = 0;
}

void emblemEditor(ImDrawList* dl, Sheet& s, ClubForm& form) {
    const float L = s.left, R = s.right, Y = s.y;
    // The cell size fits 16 cells into the sheet width less 8 units, but is never larger than 14
    // units.
    const float e = std::min((R - L - u(8)) / 16, u(14));
    const ui::Rect grid{L, Y, L + 16 * e, Y + 16 * e};
    ui::fill(dl, grid, 0xffffffff, u(4));
    for (int m = 0; m < 16; ++m)
        for (int i = 0; i < 16; ++i) {
            const ui::Rect cell = ui::rect(L + static_cast<float>(i) * e, Y + static_cast<float>(m) * e, e, e);
            ui::fill(dl, cell, (i + m) % 2 ? 0xffd8e9ef : 0xffe4f3f8, 0);
            const int v = form.pixels[static_cast<size_t>(m * 16 + i)];
            if (v != 0) ui::fill(dl, cell, paletteColour(v), 0);
        }
    ui::claimDrag(grid);  // a stroke in any direction paints; it never scrolls the sheet
    const float px = ui::input.pointer[0], py = ui::input.pointer[1];
    // Painting runs on every frame the pointer is down, so dragging paints one cell per frame.
    // block() then keeps other widgets from taking the same pointer.
    if ((ui::input.down || ui::input.pressed) && grid.contains(px, py) && !ui::blocked()) {
        // Any index outside 0..15 is discarded by paintCell's range check.
        const int column = static_cast<int>((px - L) / e), row = static_cast<int>((py - Y) / e);
        paintCell(form, column, row, ui::input.pressed);
        ui::block(grid);
    }
    // The previews draw from the hex text, so they pass through the same cache and inner-margin
    // rule as club emblems elsewhere.
    const std::string hex = emblemHex(form.pixels);
    const float px0 = L + 16 * e + u(14);
    drawEmblemAt(dl, hex, form.back, ui::rect(px0, Y, u(60), u(60)));
    drawEmblemAt(dl, hex, form.back, ui::rect(px0, Y + u(68), u(20), u(20)));
    s.y = Y + 16 * e + u(10);

    float x = L + u(14);
    // Swatches for indices 1 to 15 are laid out 32 units apart and wrap to a new row when the next
    // one would pass the right margin.
    for (int i = 1; i <= 15; ++i) {
        if (x > R - u(14)) {
            s.y += u(30);
            x = L + u(14);
        }
        if (ui::swatch(dl, ImVec2(x, s.y + u(14)), u(12), paletteColour(i), form.colour == i))
            pickColour(form, i);
        x += u(32);
    }
    s.y += u(34);

    const int t = chips(dl, s, {"Pencil", "Fill", "Rubber", form.mirror ? "Mirror: on" : "Mirror", "Clear"},
                        form.tool);
    if (t >= 0) toolChip(form, t);

    const json::Value& backs = clubsDoc().get("emblem").get("backs");
    std::vector<std::string> labels;
    int selected = 0;
    for (const json::Value& b : backs.items()) {
        // A form back that matches no listed back leaves the first chip selected, while
        // `form.back` keeps its value until a chip is tapped.
        if (b.get("id").str() == form.back) selected = static_cast<int>(labels.size());
        labels.push_back(b.get("name").str());
    }
    if (const int b = chips(dl, s, labels, selected); b >= 0) form.back = backs.at(b).get("id").str();
}

}  // namespace game::profile
