// Pictures as lists of coloured rectangles (scaled into any rectangle), the generated banners,
// the portrait frame, the card's facts and the card itself, drawn at a sheet's cursor.
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

#include "data/json_write.h"
#include "data/look.h"
#include "game/pets/pets.h"
#include "game/profile/profile.h"
#include "game/state.h"
#include "imgui.h"
#include "interface/fonts.h"
#include "interface/look_textures.h"
#include "interface/sheet_widgets.h"
#include "interface/widgets.h"

namespace game::profile {

namespace {

using ui::u;

constexpr uint32_t kInk = 0xff1c1516, kGrey = 0xff626a6d, kDark = 0xff42393a,
                   kBorder = 0xffc6dce6, kPanel = 0xfff8fdff, kWhite = 0xffffffff,
                   kGreen = 0xff66b517;

// A function-local static keyed by the requested banner id, including unknown ids that got the
// fallback picture. Nothing in this file removes entries, so a replaced cards document does not
// change banners already built.
std::map<std::string, BannerPic>& bannerCache() {
    static std::map<std::string, BannerPic> cache;
    return cache;
}

// Extracts one byte of a 0xRRGGBB value. For example, channel(0x3366cc, 16) is 0x33.
int channel(int32_t rgb, int shift) { return (rgb >> shift) & 0xff; }

// Puts red in the low byte and blue at bit 16, with full alpha on top: packRgb(0x33, 0x66, 0xcc)
// is 0xffcc6633. Each channel is masked to 0–255, so 300 wraps to 44.
uint32_t packRgb(int r, int g, int b) {
    return 0xff000000u | (static_cast<uint32_t>(b & 0xff) << 16) |
           (static_cast<uint32_t>(g & 0xff) << 8) | static_cast<uint32_t>(r & 0xff);
}

// Each channel times f plus add, truncated.
uint32_t scaled(int32_t rgb, float f, float add) {
    // With 0.65 and 89.25, channel 0 maps to 89 and channel 255 to exactly 255, so these constants
    // never wrap.
    return packRgb(static_cast<int>(static_cast<float>(channel(rgb, 16)) * f + add),
                   static_cast<int>(static_cast<float>(channel(rgb, 8)) * f + add),
                   static_cast<int>(static_cast<float>(channel(rgb, 0)) * f + add));
}

int roundInt(float v) { return static_cast<int>(std::round(v)); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Pictures
// ---------------------------------------------------------------------------------------------

std::vector<ui::Rect> screenRects(const Picture& pic, const ui::Rect& into, float canvasW,
                                  float canvasH) {
    // Scales canvas units into the target rectangle and extends each far edge by half a unit so
    // neighbouring rectangles meet. For example, on a 96-wide canvas drawn 192 wide, a one-unit
    // rect at x 10 spans 20 to 22.5 past x0.
    std::vector<ui::Rect> out;
    out.reserve(pic.size());
    const float sx = (into.x1 - into.x0) / canvasW, sy = (into.y1 - into.y0) / canvasH;
    for (const PicRect& r : pic)
        out.push_back({r.x * sx + into.x0, r.y * sy + into.y0, (r.x + r.w) * sx + into.x0 + 0.5f,
                       (r.y + r.h) * sy + into.y0 + 0.5f});
    return out;
}

// Uses the same mapping as screenRects but fills each rectangle at once, in list order, with no
// rounding of corners.
void drawRects(ImDrawList* dl, const Picture& pic, const ui::Rect& into, float canvasW,
               float canvasH) {
    const float sx = (into.x1 - into.x0) / canvasW, sy = (into.y1 - into.y0) / canvasH;
    for (const PicRect& r : pic)
        ui::fill(dl, {r.x * sx + into.x0, r.y * sy + into.y0, (r.x + r.w) * sx + into.x0 + 0.5f,
                      (r.y + r.h) * sy + into.y0 + 0.5f},
                 r.colour, 0);
}

// Returns the first element whose "id" text equals id, or null when none matches.
const json::Value* findById(const json::Value& array, const std::string& id) {
    for (const json::Value& e : array.items())
        if (e.get("id").str() == id) return &e;
    return nullptr;
}

// Reads up to six hex digits after the first character and stops at the first non-hex one.
// "#3366cc" gives 0x3366cc, and "#33zz00" gives 0x33. Texts shorter than seven characters give
// 0x888888.
int32_t rgbOf(const std::string& text) {
    if (text.size() < 7) return 0x888888;
    int32_t v = 0;
    for (size_t i = 1; i < text.size() && i < 7; ++i) {
        const char c = text[i];
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else break;
        v = v * 16 + d;
    }
    return v;
}

// Turns "#3366cc" into the packed 0xffcc6633 that drawing calls take.
uint32_t packedColour(const std::string& text) {
    const int32_t rgb = rgbOf(text);
    return packRgb(channel(rgb, 16), channel(rgb, 8), channel(rgb, 0));
}

// Unknown ids fall back to the first banner. With no banners at all, both colours come from empty
// text and are therefore 0x888888. The base is 32 one-unit rows on a 96×32 canvas; the pattern is
// drawn over it in colour c.
const BannerPic& drawBanner(const std::string& bannerId) {
    auto& cache = bannerCache();
    if (auto it = cache.find(bannerId); it != cache.end()) return it->second;
    const json::Value& banners = cardsDoc().get("banners");
    const json::Value* def = findById(banners, bannerId);
    if (!def && banners.size() > 0 && banners.kind == json::KindArray) def = &banners.at(0);
    const json::Value& d = def ? *def : json::Value::null();
    const int32_t a = rgbOf(d.get("a").str()), b = rgbOf(d.get("b").str());
    BannerPic pic;
    for (int i = 0; i < 32; ++i) {
        // t runs from 0 on row 0 (pure a) to 1 on row 31 (pure b).
        const float t = static_cast<float>(i) / 31.0f;
        auto mixc = [&](int shift) {
            return static_cast<int>(static_cast<float>(channel(a, shift)) * (1 - t) +
                                    static_cast<float>(channel(b, shift)) * t);
        };
        pic.push_back({0, static_cast<float>(i), 96, 1, packRgb(mixc(16), mixc(8), mixc(0))});
    }
    const uint32_t c = scaled(a, 0.65f, 89.25f);
    const std::string pattern = d.get("pattern").str();
    auto add = [&](float x, float y, float w, float h, uint32_t col) {
        pic.push_back({x, y, w, h, col});
    };
    if (pattern == "stripes") {
        // Eight stripes 5 wide, at x 0, 12 and so on up to 84.
        for (int x = 0; x <= 84; x += 12) add(static_cast<float>(x), 0, 5, 32, c);
    } else if (pattern == "dots") {
        // Rows at y 3, 11, 19 and 27. Because y & 8 alternates, rows start at x 7, 3, 7, 3 so the
        // dots stagger.
        for (int y = 3; y <= 27; y += 8)
            for (int x = (y & 8) ? 3 : 7; x < 96; x += 8)
                add(static_cast<float>(x), static_cast<float>(y), 2, 2, c);
    } else if (pattern == "checks") {
        // Rows every 4 units. y & 4 shifts every other row by 4, which makes 4×4 squares alternate
        // like a chessboard.
        for (int y = 0; y <= 28; y += 4)
            for (int x = y & 4; x < 96; x += 8)
                add(static_cast<float>(x), static_cast<float>(y), 4, 4, c);
    } else if (pattern == "waves") {
        // Three waves around y 6, 15 and 24. Each column is offset by round(2·sin(x/5 + r)), so a
        // wave stays within 2 units of its row.
        for (int r : {6, 15, 24})
            for (int x = 0; x < 96; ++x)
                add(static_cast<float>(x),
                    static_cast<float>(
                        r + roundInt(2.0f * std::sin(static_cast<float>(x) / 5.0f +
                                                     static_cast<float>(r)))),
                    1, 2, c);
    } else if (pattern == "sunburst") {
        // Fourteen rays with angles from -π up to -π/14, each dotted from radius 4 to 69 around
        // (48, 32). Horizontal distances are stretched by 1.6 and vertical ones squeezed by 0.7.
        for (int j = 0; j < 14; ++j) {
            const float ang = static_cast<float>(j) / 14.0f * 3.14159f - 3.14159f;
            for (int k = 4; k <= 69; ++k)
                add(static_cast<float>(
                        roundInt(std::cos(ang) * static_cast<float>(k) * 1.6f + 48.0f)),
                    static_cast<float>(
                        roundInt(std::sin(ang) * static_cast<float>(k) * 0.7f + 32.0f)),
                    1, 1, c);
        }
    } else if (pattern == "stars") {
        // 26 stars are scattered by stepping 37 across and 53 down, modulo the canvas size; j 5,
        // for example, lands at (89, 9). Every fifth one also gets a plus shape.
        for (int j = 0; j <= 25; ++j) {
            const float x = static_cast<float>((j * 37) % 96), y = static_cast<float>((j * 53) % 32);
            add(x, y, 1, 1, kWhite);
            if (j % 5 == 0) {
                add(x - 1, y, 3, 1, kWhite);
                add(x, y - 1, 1, 3, kWhite);
            }
        }
    } else if (pattern == "ties") {
        // Two bands in a darker b at y 10 and 22, crossed by twelve bars of c from x 2 to 90.
        const uint32_t dcol = scaled(b, 0.8f, 0);
        add(0, 10, 96, 2, dcol);
        add(0, 22, 96, 2, dcol);
        for (int x = 2; x <= 90; x += 8) add(static_cast<float>(x), 6, 3, 22, c);
    }
    // The reference stays valid while the cache grows, because std::map never moves its elements.
    return cache.emplace(bannerId, std::move(pic)).first->second;
}

// The four named frames have fixed colours. Every other frame takes the card's accent.
uint32_t frameColour(const std::string& frame, uint32_t accent) {
    if (frame == "leaf") return 0xff4ab858;
    if (frame == "snow") return 0xfff2d49b;
    if (frame == "paw") return 0xff2b8aee;
    if (frame == "gold") return 0xff21a5d9;
    return accent;
}

// A missing or non-text frame counts as "round": a circle. "tag" uses 14-unit corners and any
// other frame 8. The head sprite is drawn 5 units inside the box with pixelated sampling switched
// on only for that call.
void drawFrame(ImDrawList* dl, const json::Value& c, const ui::Rect& box, uint32_t accent) {
    const json::Value& f = c.get("frame");
    const std::string frame = f.kind == json::KindString ? f.str() : "round";
    const float side = box.w();
    const float rounding = frame == "round" ? side / 2 : frame == "tag" ? u(14) : u(8);
    ui::fill(dl, box, kPanel, rounding);
    const plat::Tex tex = headTexture(data::lookFromJson(c.get("look")));
    ui::pixelated(dl, true);
    ui::sprite(dl, tex, 0, 0, 72, 72, {box.x0 + u(5), box.y0 + u(5), box.x1 - u(5), box.y1 - u(5)},
               kWhite);
    ui::pixelated(dl, false);
    ui::outline(dl, box, frameColour(frame, accent), u(3), rounding);
    const json::Value& club = c.get("club");
    // The club badge appears only with the "club" frame and a club present. It overhangs the
    // bottom-right corner by 8 units.
    if (frame == "club" && club.kind != json::KindNull) {
        const ui::Rect badge = ui::rect(box.x1 - u(14), box.y1 - u(14), u(22), u(22));
        drawRects(dl, drawEmblem(club.get("emblem").str(), club.get("back").str()), badge, 20, 20);
    }
}

// ---------------------------------------------------------------------------------------------
// Texts and facts
// ---------------------------------------------------------------------------------------------

std::string dateText(double ms) {
    // Gives "<Month> <day>, <year>" in the local time zone. The month index is clamped to 0 if the
    // library returns one outside 0–11.
    static const char* kMonths[] = {"January", "February", "March",     "April",
                                    "May",     "June",     "July",      "August",
                                    "September", "October", "November", "December"};
    double secs = std::trunc(ms / 1000.0);
    // Times outside what the clock type holds (and NaN) read as time 0.
    constexpr double kLimit = 9.2e18;
    // NaN fails both comparisons, so it also lands on time 0.
    if (!(secs > -kLimit && secs < kLimit)) secs = 0;
    time_t t = static_cast<time_t>(secs);
    std::tm tm{};
    if (!localtime_r(&t, &tm)) {
        // If even time 0 cannot be converted, the result is an empty text.
        t = 0;
        if (!localtime_r(&t, &tm)) return {};
    }
    const int month = tm.tm_mon >= 0 && tm.tm_mon < 12 ? tm.tm_mon : 0;
    return std::string(kMonths[month]) + " " + std::to_string(tm.tm_mday) + ", " +
           std::to_string(static_cast<long long>(tm.tm_year) + 1900);
}

std::string fillText(std::string t, const TextMap& values) { return fill(std::move(t), values); }

// A bool is used as it stands and a number counts when non-zero. Any other kind, including a
// missing entry, counts as shown, so a card without "show" shows every section.
bool shown(const json::Value& show, const char* section) {
    const json::Value& v = show.get(section);
    if (v.kind == json::KindBool) return v.boolean;
    if (v.kind == json::KindNumber) return !(v.number == 0);
    return true;
}

// Parts are joined with a spaced middle dot; nothing is added before the first part.
void addFact(std::string& line, const std::string& part) {
    if (!line.empty()) line += "  \u00b7  ";
    line += part;
}

// Up to four parts in a fixed order: since, friends, mutual friends, presence. Mutual is shown
// only on other citizens' cards and only when above zero. A non-numeric "since" gives the date of
// time 0.
std::string factsLine(const json::Value& c, bool own) {
    std::string line;
    const json::Value& show = c.get("show");
    const json::Value& since = c.get("since");
    if (&since != &json::Value::null() && shown(show, "since"))
        addFact(line, fillText(text("since"),
                               {{"date", dateText(since.kind == json::KindNumber ? since.number : 0)}}));
    const json::Value& friendsCount = c.get("friendsCount");
    if (friendsCount.kind == json::KindNumber && shown(show, "friends"))
        addFact(line, fillText(text("friendsCount"), {{"n", json::intText(friendsCount.asInt())}}));
    const json::Value& mutual = c.get("mutual");
    if (!own && mutual.kind == json::KindNumber && mutual.asInt() > 0)
        addFact(line, fillText(text("mutual"), {{"n", json::intText(mutual.asInt())}}));
    const json::Value& presence = c.get("presence");
    if (presence.kind != json::KindNull)
        addFact(line, presence.get("online").flag() ? text("online") : text("offline"));
    return line;
}

// A missing accent counts as "green". If the cards document has no such accent, kGreen is used.
uint32_t accentColour(const json::Value& c) {
    const json::Value& a = c.get("accent");
    const std::string id = a.kind == json::KindString ? a.str() : "green";
    const json::Value* def = findById(cardsDoc().get("accents"), id);
    return def ? packedColour(def->get("colour").str()) : kGreen;
}

// Drops the last two characters of the "aboutMe" text, whole UTF-8 sequences included, then adds
// "them". "About me" becomes "About them".
std::string aboutThemHeading() {
    std::string t = text("aboutMe");
    for (int n = 0; n < 2 && !t.empty(); ++n) {
        size_t end = t.size() - 1;
        // Step back over continuation bytes to the start of the last character.
        while (end > 0 && (static_cast<unsigned char>(t[end]) & 0xc0) == 0x80) --end;
        t.erase(end);
    }
    return t + "them";
}

// ---------------------------------------------------------------------------------------------
// The card
// ---------------------------------------------------------------------------------------------

namespace {
// Where drawCard read its card: the caller's record itself, since a copy would copy every text
// of it each frame.
const json::Value* drawnFrom = nullptr;
}  // namespace

// Returns the record drawCard last read, or null before any card has been drawn.
const json::Value* drawnCard() { return drawnFrom; }

// Lays the card out top to bottom, advancing s.y: banner, portrait and name plate, status, about
// text, facts, club chip, ribbons, companions. A card with a non-empty "character" is an NPC and
// is never own.
void drawCard(ImDrawList* dl, Sheet& s, const json::Value& c, bool preview) {
    drawnFrom = &c;
    const float L = s.left, R = s.right;
    const bool npc = !c.get("character").str().empty();
    const json::Value& idValue = c.get("id");
    const bool own = !npc && idValue.kind == json::KindNumber && idValue.asInt() == state.myId;
    const uint32_t accent = accentColour(c);
    const std::string layout = c.get("layout").str();

    // Banner.
    const float bannerH = layout == "wide" ? u(120) : layout == "showcase" ? u(56) : u(96);
    // The banner is 120 units tall for "wide", 56 for "showcase" and 96 otherwise. A missing
    // banner id uses "meadow".
    const ui::Rect banner{L, s.y, R, s.y + bannerH};
    const json::Value& bannerId = c.get("banner");
    drawRects(dl, drawBanner(bannerId.kind == json::KindString ? bannerId.str() : "meadow"), banner,
              96, 32);
    ui::outline(dl, {banner.x0 - 1, banner.y0 - 1, banner.x1 + 1, banner.y1 + 1}, accent, u(2), 0);

    // Portrait and name plate.
    s.y = banner.y1 - u(34);
    // The portrait starts 34 units above the banner's bottom edge, so it overlaps the banner.
    const ui::Rect box{L + u(10), s.y, L + u(90), s.y + u(80)};
    drawFrame(dl, c, box, accent);
    const float x = box.x1 + u(12), W = R - x - u(4), nameTop = s.y + u(30);
    const std::string_view title = ui::shown(c.get("title").str());
    // The plate is 34 units plus this second line. That is 42 for an NPC (group and role), 22 for
    // a titled citizen, and otherwise 0; a titled citizen's plate is thus 56 tall.
    const float second = npc ? u(42) : title.empty() ? 0 : u(22);
    const ui::Rect plate = ui::rect(x - u(8), nameTop - u(6), W + u(8), u(20) + second + u(14));
    ui::fill(dl, plate, kPanel, u(12));
    ui::outline(dl, plate, accent, u(2), u(12));
    std::string nameLine(ui::shown(c.get("name").str()));
    const std::string_view pronouns = ui::shown(c.get("pronouns").str());
    if (!pronouns.empty()) nameLine.append("  ").append(pronouns);
    ui::text(dl, ui::Medium, u(20), ImVec2(x, nameTop), kInk,
             ui::fit(ui::Medium, u(20), W - u(8), nameLine));
    const float y2 = nameTop + u(26);
    if (npc) {
        ui::text(dl, ui::Medium, u(12), ImVec2(x, y2), accent, ui::shown(c.get("group").str()));
        ui::text(dl, ui::Medium, u(13), ImVec2(x, y2 + u(18)), kDark,
                 ui::fit(ui::Medium, u(13), W - u(8), ui::shown(c.get("role").str())));
    } else if (!title.empty()) {
        ui::text(dl, ui::Medium, u(12), ImVec2(x, y2), accent, title);
    }
    // The cursor continues below whichever ends lower, the plate or the portrait.
    s.y = std::max(plate.y1, box.y1) + u(10);

    // Status.
    const std::string_view status = ui::shown(c.get("status").str());
    // wrapped returns the height it drew, so the cursor moves past every wrapped line of the
    // status.
    if (!status.empty())
        s.y += ui::wrapped(dl, ui::Regular, u(13), ImVec2(L + u(4), s.y), R - L - u(8), kGrey,
                           status) + u(6);

    const json::Value& show = c.get("show");
    if (npc) {
        sheetHeading(dl, s, aboutThemHeading());
        sheetText(dl, s, c.get("bio").str(), kInk, 15);
        const std::string_view where = ui::shown(c.get("where").str());
        if (!where.empty()) sheetText(dl, s, text("where") + ": " + std::string(where), kDark, 14);
    } else {
        const std::string& bio = c.get("bio").str();
        if (!bio.empty()) {
            sheetHeading(dl, s, text("aboutMe"));
            sheetText(dl, s, bio, kInk, 15);
        }
        const std::string facts = factsLine(c, own);
        if (!facts.empty()) sheetNote(dl, s, facts);
        const json::Value& club = c.get("club");
        // The club chip is at most 320 wide. Tapping it opens the clubs sheet on My club, except
        // in preview.
        if (club.kind != json::KindNull && shown(show, "club")) {
            const ui::Rect chip = ui::rect(L, s.y, std::min(u(320), R - L), u(56));
            ui::fill(dl, chip, kWhite, u(12));
            ui::outline(dl, chip, kBorder, u(2), u(12));
            drawRects(dl, drawEmblem(club.get("emblem").str(), club.get("back").str()),
                      ui::rect(chip.x0 + u(6), chip.y0 + u(6), u(44), u(44)), 20, 20);
            ui::text(dl, ui::Medium, u(15), ImVec2(chip.x0 + u(58), chip.y0 + u(10)), kInk,
                     ui::fit(ui::Medium, u(15), chip.w() - u(66), ui::shown(club.get("name").str())));
            ui::text(dl, ui::Regular, u(12), ImVec2(chip.x0 + u(58), chip.y0 + u(32)), kGrey,
                     clubsDoc().get("roles").get(club.get("role").str()).str());
            if (!preview && ui::tapped(chip, "club")) clubs(0);
            s.y += u(66);
        }
    }

    const std::vector<std::string> ids = knownRibbons(c);
    if (!ids.empty() && shown(show, "ribbons")) {
        sheetHeading(dl, s, text("ribbons"));
        // The "showcase" layout passes true to ribbonRow. Tapping a ribbon opens its detail
        // without a time, so the earned time comes from the own ribbons answer.
        ribbonRow(dl, s, ids, layout == "showcase", [](const std::string& id) { detail(id, 0); });
        // The "x of total" line is only for citizens, since it reads their "count" and "total".
        if (!npc)
            sheetNote(dl, s, fillText(text("ribbonsCount"),
                                      {{"n", json::intText(c.get("count").asInt())},
                                       {"total", json::intText(c.get("total").asInt())}}));
    }

    const json::Value& pets = c.get("pets");
    // Companions are laid in a single row of 96-wide tiles spaced 104 apart. The 84-unit step
    // covers each 64-tall tile plus the name under it.
    if ((pets.kind == json::KindArray || pets.kind == json::KindObject) && pets.size() > 0 &&
        shown(show, "companions")) {
        sheetHeading(dl, s, text("companions"));
        float px = L;
        for (const json::Value& pet : pets.items()) {
            const ui::Rect tile = ui::rect(px, s.y, u(96), u(64));
            ui::fill(dl, tile, kWhite, u(8));
            pets::drawPic(dl, pet.get("species").str(), pet.get("variant").str(),
                          {tile.x0 + u(4), tile.y0 + u(4), tile.x1 - u(4), tile.y1 - u(4)});
            ui::label(dl, ui::Medium, u(12), ImVec2((tile.x0 + tile.x1) / 2, tile.y1 + u(10)), kDark,
                      ui::fit(ui::Medium, u(12), u(96), pet.get("name").str()));
            px += u(104);
        }
        s.y += u(84);
    }
}

}  // namespace game::profile
