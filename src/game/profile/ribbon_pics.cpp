// Ribbon pictures: the 21 two-colour icons, the rarity styles, the ribbon built on a 72 x 24
// canvas (bar, stripes, medal, icon and pips), kept per ribbon and state, and the two ways to
// draw ribbons: one into a rectangle and a wrapping row at a sheet's cursor.
#include <cmath>

#include "game/profile/profile.h"
#include "interface/sheet_widgets.h"
#include "interface/widgets.h"

namespace game::profile {

namespace {

using ui::u;

// Each icon is 12 rows of 12 characters: "." empty, "#" the first colour, "+" the second.
const RibbonIcon kIcons[kRibbonIcons] = {
    {"v",
     "............", ".###....###.", "..###..###..",
     "..###..###..", "...###.##...", "...######...",
     "....####....", "....####....", ".....##.....",
     ".....##.....", "............", "............",
    },
    {"bow",
     "............", ".####..####.", "######.#####",
     "#####+.+####", "######+#####", "..###.####..",
     "...######...", "..###..###..", ".###....###.",
     ".##......##.", "............", "............",
    },
    {"clock",
     "....####....", "..##++++##..", ".#++++#+++#.",
     ".#+++#++++#.", "#++++#++++##", "#++++###++##",
     "#+++++++++##", ".#+++++++#..", ".#+++++++#..",
     "..##+++##...", "....####....", "............",
    },
    {"foot",
     "....##......", "...####..#..", "...####.###.",
     "....##..###.", "....##...#..", "...####.....",
     "..######....", "..######....", "..######....",
     "...####.....", "............", "............",
    },
    {"broom",
     "........##..", ".......##...", "......##....",
     ".....##.....", "....####....", "...######...",
     "..########..", ".##########.", ".#+#+#+#+#..",
     ".#+#+#+#+#..", "..#.#.#.#...", "............",
    },
    {"mail",
     "............", "############", "##++++++++##",
     "#+#++++++#+#", "#++#++++#++#", "#+++#++#+++#",
     "#++++##++++#", "#++++++++++#", "#++++++++++#",
     "############", "............", "............",
    },
    {"hands",
     "............", ".##......##.", "####....####",
     "#####..#####", ".####..####.", "..#######...",
     "...#####....", "...#####....", "....###.....",
     "....###.....", "............", "............",
    },
    {"banner",
     ".#..........", ".######.....", ".#++++##....",
     ".#+++++###..", ".#++++##....", ".#++####....",
     ".#..........", ".#..........", ".#..........",
     ".#..........", "###.........", "............",
    },
    {"key",
     "..####......", ".#++++#.....", "#++##++#....",
     "#+#..#+#....", "#++##++#....", ".#++++#.....",
     "..####......", "....###.....", "....#.......",
     "....###.....", "....#.......", "....###.....",
    },
    {"awning",
     "............", "############", "#+#+#+#+#+#+",
     "#+#+#+#+#+#+", "############", ".##########.",
     ".#........#.", ".#........#.", ".#..####..#.",
     ".#..#++#..#.", ".#..#++#..#.", "############",
    },
    {"paw",
     "............", ".##..##..##.", "####.##.####",
     ".##..##..##.", "............", "....####....",
     "..########..", ".##########.", ".#####.####.",
     ".####...###.", "..###...##..", "............",
    },
    {"fish",
     "............", ".....###....", "...#######..",
     "..####+####.", ".###########", "####+#######",
     ".###########", "..##########", "...#######..",
     ".....###....", "............", "............",
    },
    {"stick",
     ".....##.....", "....####....", "....####....",
     ".....##.....", ".....##.....", ".....##.....",
     "..########..", ".##########.", ".#++#++#++#.",
     ".#++#++#++#.", ".##########.", "............",
    },
    {"sun",
     "..#..#..#...", "...#.#.#....", ".....##.....",
     "#..######..#", "..########..", "#.########.#",
     "..########..", "...######...", "..#.####.#..",
     "....#..#....", "............", "............",
    },
    {"train",
     "..##........", "..##........", "###########.",
     "#+#######+##", "#+########+#", "#+########+#",
     "############", "############", ".##.####.##.",
     ".##.####.##.", "..#......#..", "............",
    },
    {"lantern",
     "....####....", "...#....#...", "..########..",
     "..#++++++#..", "..#+++##+#..", "..#++####+..",
     "..#+++##+#..", "..#++++++#..", "..########..",
     "...######...", "............", "............",
    },
    {"shovel",
     ".......###..", "......###...", ".....###....",
     "....###.....", "...###......", "..##.#......",
     ".####.......", "######......", "#####.......",
     ".###........", "............", "............",
    },
    {"badge",
     "....####....", "..########..", ".##########.",
     ".####++####.", ".###++++###.", ".##+++++++#.",
     ".##########.", "..########..", "...######...",
     "....####....", ".....##.....", "............",
    },
    {"star",
     ".....##.....", ".....##.....", "....####....",
     "############", ".##########.", "..########..",
     "..########..", ".####..####.", ".###....###.",
     ".#........#.", "............", "............",
    },
    {"laurel",
     ".#...##...#.", "##...##...##", "#+#.####.#+#",
     "#+#.####.#+#", "#++#.##.#++#", "#++########+",
     ".#+########.", "..#+######..", "...#+####...",
     "....######..", "............", "............",
    },
    {"question",
     "....####....", "..########..", ".###....###.",
     ".###....###.", "......###...", ".....###....",
     "....###.....", "....##......", "............",
     "....##......", "....##......", "............",
    },
};

// Written over the pictures exactly as it stands, so its bytes are already in the order packed()
// produces, not 0xRRGGBB.
constexpr uint32_t kGold = 0xff4ad8ff;

// One picture per key that drawRibbon builds, kept for the program's life. Nothing in this file
// erases an entry, so a reference handed out earlier stays valid as more are added.
std::map<std::string, RibbonPic>& cache() {
    static std::map<std::string, RibbonPic> c;
    return c;
}

// A linear search of the 21 icons, where the first name that matches wins. An emblem that matches
// none gets the "star" icon.
const RibbonIcon& icon(const std::string& name) {
    for (const RibbonIcon& i : kIcons)
        if (name == i.name) return i;
    return kIcons[18];  // "star"
}

}  // namespace

// Points at the whole table of kRibbonIcons entries, in the order written above.
const RibbonIcon* ribbonIcons() { return kIcons; }

// Any word other than the five listed gets the last style, and that includes "common".
RarityStyle rarityStyle(const std::string& word) {
    if (word == "uncommon") return {0x6e7a88, 0xeef2f6, 0xb8c2cf, 1};
    if (word == "rare") return {0xa97b12, 0xfff0b8, 0xe0b23c, 2};
    if (word == "legendary") return {0x8a5d00, 0xffe27a, 0xd9a521, 3};
    if (word == "founder") return {0xa97b12, 0xffffff, 0xe0b23c, 3};
    if (word == "secret") return {0x4f3a78, 0xe6dcf6, 0x9d86cf, 0};
    return {0x7b6f55, 0xf6edd0, 0xc8b98c, 0};
}

int32_t hexColour(const std::string& text) { return rgbOf(text); }

// Swaps the red and blue bytes and sets the top byte. For example, 0x123456 becomes 0xff563412.
uint32_t packed(int32_t rgb) {
    return 0xff000000u | (static_cast<uint32_t>(rgb & 0xff) << 16) |
           (static_cast<uint32_t>(rgb & 0xff00)) | (static_cast<uint32_t>(rgb >> 16) & 0xff);
}

// Scales each channel by factor, clamps it to 0..255 and packs it in the same byte order as
// packed(). For example, shade(0x808080, 0.5f) gives 0xff404040.
uint32_t shade(int32_t rgb, float factor) {
    auto ch = [&](int shift) {
        const float v = static_cast<float>((rgb >> shift) & 0xff) * factor;
        return static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v);
    };
    return 0xff000000u | (ch(0) << 16) | (ch(8) << 8) | ch(16);
}

// Builds the ribbon as flat rectangles on the 72 x 24 canvas, painted in the order they are added,
// so later ones cover earlier ones. The result is cached under "<dimmed><hidden>:<id>" (for
// example "10:walker"), or "<dimmed><hidden>?" when there is no definition.
const RibbonPic& drawRibbon(const json::Value* def, bool dimmed, bool hidden) {
    // The two flags lead at fixed places, so no id can spell another ribbon's flags.
    const std::string key = std::string{dimmed ? '1' : '0', hidden ? '1' : '0'} +
                            (def ? ":" + def->get("id").str() : std::string("?"));
    auto& c = cache();
    // A hit returns before any definition is read. A definition that changes under the same id and
    // flags keeps its first picture.
    if (auto it = c.find(key); it != c.end()) return it->second;
    // This comes after the key is made, so a missing definition is drawn dimmed under whichever
    // flags it was asked for.
    if (!def) dimmed = true;
    const json::Value* cat = def ? findCategory(def->get("category").str()) : nullptr;
    const bool secret = def && def->get("secret").flag();
    // A secret ribbon takes the secret style whatever its rarity. A missing definition asks for
    // "common", which falls to the default style.
    const std::string word = !def ? "common" : secret ? "secret" : def->get("rarity").str();
    const RarityStyle style = rarityStyle(word);

    int32_t fill, stripes;
    if (dimmed) {
        fill = 0xcfcac0;
        stripes = 0xe6e2d8;
    } else if (cat) {
        fill = hexColour(cat->get("colours").at(0).str());
        stripes = hexColour(cat->get("colours").at(1).str());
    } else {
        fill = 0x999999;
        stripes = 0xdddddd;
    }
    const int32_t border = dimmed ? 0xa9a496 : style.border;

    RibbonPic pic;
    auto add = [&](float x, float y, float w, float h, uint32_t col) {
        pic.push_back({x, y, w, h, col});
    };
    // The four border edges stop one pixel short of each corner, so the corners stay empty.
    add(1, 0, 70, 1, packed(border));
    add(1, 23, 70, 1, packed(border));
    add(0, 1, 1, 22, packed(border));
    add(71, 1, 1, 22, packed(border));
    add(1, 1, 70, 22, packed(fill));
    // Stripe k covers x = k..k+2 and its twin covers 69-k..71-k. Both sides mirror about x = 36,
    // so k = 2 pairs 2..4 with 67..69.
    for (int k : {2, 8, 14, 20}) {
        add(static_cast<float>(k), 1, 3, 22, packed(stripes));
        add(static_cast<float>(69 - k), 1, 3, 22, packed(stripes));
    }
    // A darker band, x 24..47, runs behind the medal. It is derived from the fill, so a dimmed
    // ribbon gets a dimmed band.
    add(24, 1, 24, 22, shade(fill, 0.82f));
    // Each row i from -radius to radius adds one 1-pixel-high run centred on (36, 12). For radius
    // 10 and i = 6, half is round(sqrt(64)) = 8, giving x 28..43.
    auto disc = [&](int radius, int32_t colour) {
        for (int i = -radius; i <= radius; ++i) {
            const int half = static_cast<int>(std::floor(std::sqrt(radius * radius - i * i) + 0.5));
            add(static_cast<float>(36 - half), static_cast<float>(12 + i),
                static_cast<float>(2 * half), 1, packed(colour));
        }
    };
    // The inner disc is painted over the outer one, leaving a ring about one pixel wide in the
    // outer colour.
    disc(10, dimmed ? 0xcfcac0 : style.outer);
    disc(9, dimmed ? 0xefece4 : style.inner);

    // The question icon is used for a hidden ribbon, a missing definition, or a dimmed secret, so
    // an unearned secret shows no emblem.
    const bool question = hidden || !def || (dimmed && secret);
    const RibbonIcon& ic =
        question ? kIcons[20] : icon(cat ? cat->get("emblem").str() : std::string("star"));
    // "#" cells take the darker colour and "+" cells the lighter one. With a category, these are
    // its first colour shaded to 0.55 and that colour itself.
    uint32_t hash, plus;
    if (dimmed) {
        hash = packed(0xa9a496);
        plus = packed(0xcfcac0);
    } else if (cat) {
        const int32_t base = hexColour(cat->get("colours").at(0).str());
        hash = shade(base, 0.55f);
        plus = packed(base);
    } else {
        hash = packed(0x333333);
        plus = packed(0x777777);
    }
    // Placing the 12 x 12 icon at x 30..41 and y 6..17 puts its centre on the disc's centre (36,
    // 12).
    for (int r = 0; r < 12; ++r)
        for (int k = 0; k < 12; ++k) {
            const char ch = ic.rows[r][k];
            if (ch == '#' || ch == '+')
                add(static_cast<float>(30 + k), static_cast<float>(6 + r), 1, 1,
                    ch == '#' ? hash : plus);
        }

    // Pips are drawn only on undimmed ribbons, so a dimmed one shows no rarity marks.
    if (!dimmed && style.pips > 0) {
        for (int p = 0; p < style.pips; ++p) {
            // Pip centres are spaced 6 apart and centred on y = 12: one pip sits at 12, two at 9
            // and 15, three at 6, 12 and 18. Each is a plus shape spanning q-2..q+2, with one at x
            // 6..10 and its mirror at x 61..65.
            const float q = static_cast<float>(12 - 3 * (style.pips - 1) + 6 * p);
            add(8, q - 2, 1, 5, kGold);
            add(6, q, 5, 1, kGold);
            add(7, q - 1, 3, 3, kGold);
            add(63, q - 2, 1, 5, kGold);
            add(61, q, 5, 1, kGold);
            add(62, q - 1, 3, 3, kGold);
        }
    }
    // The returned reference points into the cache's map.
    return c.emplace(key, std::move(pic)).first->second;
}

// The picture is hidden only when the ribbon is dimmed and its definition is secret. An unknown id
// still draws, dimmed, as a question mark.
void drawRibbonAt(ImDrawList* dl, const std::string& id, const ui::Rect& r, bool dimmed) {
    const json::Value* def = findRibbon(id);
    const bool hidden = def && dimmed && def->get("secret").flag();
    drawRects(dl, drawRibbon(def, dimmed, hidden), r, 72, 24);
}

// Lays the ribbons left to right from the sheet's cursor and wraps to a new line when one would
// pass s.right. Afterwards the cursor sits below the last line.
void ribbonRow(ImDrawList* dl, Sheet& s, const std::vector<std::string>& ids, bool large,
               const std::function<void(const std::string&)>& tap) {
    // Both sizes keep the canvas's 3:1 shape, so the 72 x 24 picture is not stretched.
    const float w = u(large ? 216 : 144), h = u(large ? 72 : 48), gap = u(8);
    float x = s.left, y = s.y;
    for (const std::string& id : ids) {
        // A ribbon at the start of a line never wraps, so one wider than the sheet takes a line of
        // its own instead of leaving empty lines.
        if (x + w > s.right && x != s.left) {
            y += gap + h;
            x = s.left;
        }
        const ui::Rect r{x, y, x + w, y + h};
        drawRects(dl, drawRibbon(findRibbon(id), false, false), r, 72, 24);
        // The callback runs only when one was given, and the tap is checked with the id.
        if (ui::tapped(r, id) && tap) tap(id);
        x += gap + w;
    }
    // The height of one line is added even when ids is empty.
    s.y = y + u(10) + h;
}

}  // namespace game::profile
