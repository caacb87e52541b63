// Pool tables drawn: the two ball atlases painted once per run, the balls as pictures of the
// town scene and the cue over a table there, clicks on a table in the town, and the flat table
// view of the watch page (rails, felt, pockets, balls, the cue, the aim guide, the power meter).
//
//   [SECTION] Ball atlases
//   [SECTION] The town
//   [SECTION] The table view
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <future>
#include <string>

#include "game/core/feature.h"
#include "game/core/helpers.h"
#include "game/pool/pool.h"
#include "game/state.h"
#include "game/town/walk.h"
#include "imgui.h"
#include "interface/fonts.h"
#include "interface/input.h"
#include "interface/widgets.h"
#include "network/net.h"
#include "render/render.h"
#include "world/person.h"

namespace game::pool {

namespace {

// ---------------------------------------------------------------------------------------------
// [SECTION] Ball atlases
// ---------------------------------------------------------------------------------------------

struct Rgb {
    // Channels are kept as doubles in the 0 to 1 range, so the atlas painter can mix, lighten and
    // darken them before toByte turns them into bytes.
    double r, g, b;
};
// Maps 0 to 255 channels into the 0 to 1 range used here; for example, 255 becomes 1.0 and 51
// becomes 0.2.
constexpr Rgb rgb8(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }
constexpr Rgb ivory = rgb8(246, 243, 234);
constexpr Rgb darkInk = rgb8(22, 21, 28);
constexpr Rgb ballColours[8] = {ivory,           rgb8(242, 196, 48), rgb8(47, 95, 208),
                                rgb8(217, 52, 43), rgb8(106, 58, 184), rgb8(239, 122, 26),
                                rgb8(31, 138, 70), rgb8(138, 36, 48)};

// Ball 8 is dark ink and ball 0 is ivory. Balls 9 to 15 take the same colour as n % 8, so 11
// shares the colour of 3; renderAtlas then paints the ivory bands that make them striped.
Rgb colourOf(int n) { return n == 8 ? darkInk : ballColours[n % 8 == 0 ? 0 : n % 8]; }

// 3 x 5 digits, rows from the top, bit 2 the left column.
constexpr uint8_t font[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};

// Values above 1 saturate at 255; for example, 0.5 gives round(127.5) = 128.
uint8_t toByte(double v) {
    return static_cast<uint8_t>(std::round(std::min(v, 1.0) * 255));
}

// The small atlas feeds the town sprites and the large one feeds drawBall on the page. The flags
// are set before painting, so each atlas is attempted once per run.
plat::Tex smallTex, largeTex;
bool smallBaked = false, largeBaked = false;
// The page's large balls, painted on a worker from the first frame a table shows in the town:
// the page opens on a tap some time later and finds them painted.
std::future<std::vector<uint8_t>> largePainting;
// The draw list passed to the latest drawTable call, handed out by barList; it stays null until
// the first call.
ImDrawList* keptList = nullptr;

}  // namespace

// Paints balls 0 to 15 side by side into one RGBA row, 16 * cell pixels wide and cell pixels tall.
// Each pixel averages ss * ss samples, and both colour and alpha come from how many samples the
// ball covered.
std::vector<uint8_t> renderAtlas(int cell, bool outline, bool digits) {
    cell = std::clamp(cell, 2, 256);
    // Small cells get 16 samples per pixel and large ones 4; cell 28 uses ss 4 and cell 96 uses ss
    // 2.
    const int ss = cell < 48 ? 4 : 2;
    const int width = 16 * cell;
    // Per output pixel, this holds the colour sums weighted by coverage plus a coverage count in
    // slot 3, divided out after every sample is in.
    std::vector<double> sum(static_cast<size_t>(width) * cell * 4, 0.0);
    for (int i = 0; i < 16; ++i) {
        // Work happens in sample units. For cell 28 with ss 4, ball 0 has its centre at (56, 56)
        // and ro = 13 * 4 = 52.
        const double cx = (i * cell + cell / 2) * ss, cy = (cell / 2) * ss;
        const double ro = (cell / 2 - 1) * ss;
        // With an outline, the coloured disc shrinks by 14% of ro, but by at least one output
        // pixel, to leave a dark ring. For ro = 52, 0.14 * 52 = 7.28 > 4, so R = 44.72.
        const double R = outline ? ro - std::max(0.14 * ro, static_cast<double>(ss)) : ro;
        const Rgb base = colourOf(i);
        const std::string label = std::to_string(i);
        // g is one digit-font cell. Each digit takes 3 cells plus a 1-cell gap, and the last gap
        // is dropped, so "12" is 7 cells wide. left and top centre the 5-row text just below the
        // ball's centre.
        const double g = 0.09 * R;
        const double textW = 4.0 * label.size() - 1;
        const double left = cx - textW * g / 2, top = cy + 0.04 * R - 2.5 * g;
        // The shading gradient's two circles.
        const double c0x = cx - 0.35 * R, c0y = cy - 0.35 * R, r0 = 0.1 * R;
        // The gradient runs from the inner circle (centre c0, radius r0) to a circle on the ball's
        // centre with radius 1.05R. fx and fy are the centre shift and dr the growth in radius,
        // and qa, the quadratic's t² coefficient, is fixed per ball.
        const double fx = cx - c0x, fy = cy - c0y, dr = 1.05 * R - r0;
        const double qa = fx * fx + fy * fy - dr * dr;
        for (int row = 0; row < cell * ss; ++row) {
            // Only this ball's columns are scanned, in sample units, so neighbouring cells never
            // mix.
            for (int col = i * cell * ss; col < (i + 1) * cell * ss; ++col) {
                const double sx = col + 0.5, sy = row + 0.5;
                const double d2 = (sx - cx) * (sx - cx) + (sy - cy) * (sy - cy);
                Rgb c{0, 0, 0};
                double cover = 0;
                // Everything inside ro starts dark; the inner disc then overwrites all but the
                // ring.
                if (outline && d2 <= ro * ro) c = darkInk, cover = 1;
                if (d2 <= R * R) {
                    // Balls 9 to 15 are ivory more than 0.52R above or below the centre, leaving a
                    // coloured band across the middle.
                    c = i >= 9 && std::fabs(sy - cy) > 0.52 * R ? ivory : base;
                    // Every numbered ball gets an ivory disc of radius 0.46R; the cue ball gets
                    // none.
                    if (i >= 1 && d2 <= (0.46 * R) * (0.46 * R)) {
                        c = ivory;
                        if (digits) {
                            const double fc = std::floor((sx - left) / g);
                            const double fr = std::floor((sy - top) / g);
                            // fc and fr index the label's cell grid. Columns with ci % 4 == 3 are
                            // gaps between digits, and the shift 2 - ci % 4 picks the font bit for
                            // columns 0 to 2.
                            if (fc >= 0 && fc < textW && fr >= 0 && fr <= 4) {
                                const int ci = static_cast<int>(fc), ri = static_cast<int>(fr);
                                const int digit = label[ci / 4] - '0';
                                if (ci % 4 != 3 && (font[digit][ri] >> (2 - ci % 4)) & 1)
                                    c = darkInk;
                            }
                        }
                    }
                    // The radial gradient: t with |p - c(t)| = r(t), the larger root unless
                    // its radius is negative.
                    const double ex = sx - c0x, ey = sy - c0y;
                    // These expand |e - t*f| = r0 + t*dr into qa*t² + qb*t + qc = 0.
                    const double qb = -2 * (ex * fx + ey * fy + r0 * dr);
                    const double qc = ex * ex + ey * ey - r0 * r0;
                    const double disc = qb * qb - 4 * qa * qc;
                    // With no real root, or qa at zero, the sample keeps its unshaded colour.
                    if (disc >= 0 && qa != 0) {
                        const double s = std::sqrt(disc);
                        double t1 = (-qb + s) / (2 * qa), t2 = (-qb - s) / (2 * qa);
                        if (t1 < t2) std::swap(t1, t2);
                        // A negative radius at the larger root falls back to the smaller one,
                        // which is then clamped into 0 to 1.
                        double t = r0 + t1 * dr < 0 ? t2 : t1;
                        t = std::clamp(t, 0.0, 1.0);
                        // For t up to 0.45 the colour is lightened toward white, by up to 35% at t
                        // = 0; beyond that it is darkened, by up to 38% at t = 1. For example, t =
                        // 0.225 lightens by 17.5%.
                        if (t <= 0.45) {
                            const double k = (1 - t / 0.45) * 0.35;
                            c = {c.r * (1 - k) + k, c.g * (1 - k) + k, c.b * (1 - k) + k};
                        } else {
                            const double k = (t - 0.45) * 0.38 / 0.55;
                            c = {c.r * (1 - k), c.g * (1 - k), c.b * (1 - k)};
                        }
                    }
                    // Samples inside R count as fully covered. Those between R and ro got their
                    // coverage from the ring, and all others stay at zero.
                    cover = 1;
                }
                if (cover == 0) continue;
                // Integer division folds samples into their pixel; with ss 4, sample rows 0 to 3
                // all land in pixel row 0.
                double* px = &sum[(static_cast<size_t>(row / ss) * width + col / ss) * 4];
                px[0] += c.r * cover;
                px[1] += c.g * cover;
                px[2] += c.b * cover;
                px[3] += cover;
            }
        }
    }
    // Pixels that no sample covered stay all zero, which is transparent.
    std::vector<uint8_t> out(sum.size(), 0);
    for (size_t p = 0; p < sum.size(); p += 4) {
        const double cover = sum[p + 3];
        if (cover == 0) continue;
        // Colour is the coverage-weighted mean, and alpha is the share of samples covered; 8 of 16
        // samples gives alpha 128.
        for (int ch = 0; ch < 3; ++ch) out[p + ch] = toByte(sum[p + ch] / cover);
        out[p + 3] = toByte(cover / (ss * ss));
    }
    return out;
}

// Each atlas is painted once: the town's small balls by the first frame that draws them, the
// page's large ones ahead on a worker (or by the page, when it comes first), so no frame pays
// for both. A texture that cannot be made is not painted again every frame.
void bakeSmall() {
    if (smallBaked) return;
    smallBaked = true;
    // Cells of 28 with outline and painted digits, giving a 448 by 28 texture.
    const std::vector<uint8_t> pixels = renderAtlas(28, true, true);
    smallTex = plat::makeTex(pixels.data(), 16 * 28, 28);
}

void paintLargeAhead() {
    // At most one worker is started: valid() stays true until bakeLarge calls get(), and by then
    // largeBaked blocks a restart.
    if (largeBaked || largePainting.valid()) return;
    // std::launch::async runs the painting on its own thread, so it overlaps the town frames
    // instead of waiting for get().
    largePainting = std::async(std::launch::async, [] { return renderAtlas(96, false, false); });
}

void bakeLarge() {
    if (largeBaked) return;
    largeBaked = true;
    const std::vector<uint8_t> pixels =
        largePainting.valid() ? largePainting.get() : renderAtlas(96, false, false);
    largeTex = plat::makeTex(pixels.data(), 16 * 96, 96);
}

void drawBall(ImDrawList* dl, ImVec2 centre, float r, int32_t n) {
    if (n < 0 || n > 15) return;  // no picture for other numbers
    // A 96-pixel cell holds a disc of radius 47 (cell / 2 - 1), so the quad is stretched by 48/47
    // to make the painted disc match r. For r = 47, h = 48 and the quad is 96 wide.
    const float h = r * 48 / 47;
    ui::sprite(dl, largeTex, 96.0f * n, 0, 96, 96,
               {centre.x - h, centre.y - h, centre.x + h, centre.y + h}, 0xFFFFFFFF);
    // The large atlas has no painted digits, so numbers are drawn as text at 0.66r, but at least
    // 5. The cue ball gets no label.
    if (n > 0)
        ui::label(dl, 1, std::max(std::round(0.66f * r), 5.0f), {centre.x, centre.y + 0.04f * r},
                  IM_COL32(22, 21, 28, 255), std::to_string(n));
}

// ---------------------------------------------------------------------------------------------
// [SECTION] The town
// ---------------------------------------------------------------------------------------------

void addBallSprites(Pics& pics, double t, double now) {
    // Until some table exists, neither atlas is painted.
    if (tables.empty()) return;
    bakeSmall();
    paintLargeAhead();
    for (const MapTable& table : tables) {
        // Balls with numbers outside 0 to 15 have no cell in the atlas and are skipped.
        for (const BallPos& b : ballsAt(table.id, now)) {
            if (b.n < 0 || b.n > 15) continue;
            render::Pic p;
            p.tex = &smallTex;
            // src steps 7 per ball, and 7 times the scale of 4 gives the 28 that bakeSmall passed
            // as the cell size.
            p.src[0] = 7 * b.n;
            p.src[1] = 0;
            p.src[2] = 7;
            p.src[3] = 7;
            p.scale = 4;
            p.anchor[0] = 3;
            p.anchor[1] = 6;
            // Places the ball at the table's felt origin plus its position, raised to the table's
            // height.
            p.u = table.feltX + toFloat(b.x);
            p.v = table.feltY + toFloat(b.y);
            p.height = table.z;
            // fp is a 2.4-unit square centred on the ball.
            p.fp[0] = p.u - 1.2f;
            p.fp[1] = p.v - 1.2f;
            p.fp[2] = 2.4f;
            p.fp[3] = 2.4f;
            p.alpha = 1;
            pics.push_back(p);
        }
    }
}

void draw(ImDrawList* dl, render::Renderer& r, render::Scene& scene) {
    for (const MapTable& table : tables) {
        const json::Value* record = stateOf(table.id);
        // Tables with no record, or with a shot animation running, get no cue.
        if (!record || anims.count(table.id)) continue;
        const std::string& phase = record->get("phase").str();
        if (phase != "play" && phase != "practice") continue;
        const Ball* cue = nullptr;
        // cue points into this local copy, so it is valid only inside this loop pass.
        const std::vector<Ball> balls = parseBalls(record->get("balls"));
        for (const Ball& b : balls)
            if (b.n == 0 && !b.in) {
                cue = &b;
                break;
            }
        double dx = 0, dy = 0, p = 0;
        if (!cue || !aimFor(table.id, *record, dx, dy, p)) continue;
        // The gap behind the cue ball grows with power; p = 0.5 gives 1.8 + 2 = 3.8.
        const double h = p * 4 + 1.8;
        // at(d) is the screen point d units behind the cue ball along the aim. It rises 0.15 per
        // unit, so the butt sits higher than the tip.
        const auto at = [&](double d) {
            return r.toScreen(table.feltX + toFloat(cue->x - dx * d),
                              table.feltY + toFloat(cue->y - dy * d),
                              table.z + toFloat(d * 0.15 + 1.2));
        };
        struct Stroke {
            double from, to;
            ImU32 colour;
            float factor;
        };
        // Drawn in order: a wide dark outline first, then the light shaft, the dark butt, and last
        // the short blue tip on top.
        const Stroke strokes[] = {{h, h + 17, IM_COL32(22, 21, 28, 255), 1.1f},
                                  {h, h + 10, IM_COL32(232, 200, 138, 255), 0.55f},
                                  {h + 10, h + 17, IM_COL32(58, 30, 16, 255), 0.75f},
                                  {h, h + 0.4, IM_COL32(63, 124, 196, 255), 0.55f}};
        for (const Stroke& s : strokes)
            dl->AddLine(at(s.from), at(s.to), s.colour,
                        std::max(static_cast<float>(r.zoom) * s.factor, 1.0f));
    }
    // While power is charging, ui::wake keeps frames coming.
    if (aim.charging) ui::wake();
}

// Scans every walkable cell whose centre lies in the half-open zone rectangle and keeps the one
// with the smallest Manhattan distance to (col, row); on ties the first in row-major order wins.
// The outputs are untouched when it returns false.
bool nearestZoneCell(const MapTable& t, int32_t col, int32_t row, int32_t& outCol,
                     int32_t& outRow) {
    const world::Map* map = state.map.get();
    if (!map) return false;
    bool found = false;
    int64_t best = 0;
    for (int32_t r = 0; r < map->rows; ++r) {
        for (int32_t c = 0; c < map->cols; ++c) {
            if (!map->walk.walkable(c, r)) continue;
            const float u = map->u0 + c * map->cellSize + map->cellSize / 2;
            const float v = map->v0 + r * map->cellSize + map->cellSize / 2;
            if (!(t.zone[0] <= u && u < t.zone[2] && t.zone[1] <= v && v < t.zone[3])) continue;
            // Widened to 64 bits before subtracting, so the distances cannot overflow.
            const int64_t d = std::llabs(static_cast<int64_t>(c) - col) +
                              std::llabs(static_cast<int64_t>(r) - row);
            if (!found || d < best) found = true, best = d, outCol = c, outRow = r;
        }
    }
    return found;
}

bool clickWorld(float px, float py) {
    const world::Map* map = state.map.get();
    if (!map || tables.empty()) return false;
    for (const MapTable& t : tables) {
        // Undoes the map projection at the table's height, turning the pointer into table-local u
        // and v.
        const float a = (px - map->originX) * 0.5f;
        const float c = py - map->originY + t.z * 2;
        const float u = (c + a) * 0.5f - t.feltX;
        const float v = (c - a) * 0.5f - t.feltY;
        // The hit box is the 48 by 24 felt plus 4.6 units of margin on each side.
        if (!(-4.6f <= u && u <= 52.6f && -4.6f <= v && v <= 28.6f)) continue;
        // Seated here means watch. Standing at the table means watch if it has more than one seat
        // entry, otherwise sit. Anywhere else means walk to the nearest zone cell.
        const json::Value* mine = seatedTable();
        if (mine && mine->get("id").str() == t.id) {
            watch(t.id);
        } else if (tableAt(me()) == &t) {
            const json::Value* record = stateOf(t.id);
            if (record && record->get("seats").items().size() > 1)
                watch(t.id);
            else
                sit(t.id);
        } else if (world::Person* self = me()) {
            const world::Cell here = self->cellAt(net::serverNow());
            int32_t col = 0, row = 0;
            if (nearestZoneCell(t, here.col, here.row, col, row)) walkTo({col, row}, false);
        }
        // The first table hit takes the click, even when no walk target was found, so the click
        // does not reach anything beneath.
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] The table view
// ---------------------------------------------------------------------------------------------

View layout(const ui::Rect& area, float uiScale) {
    View v;
    // m is a 28-unit margin scaled with the interface.
    const float m = 28 * uiScale;
    const float w = area.w(), h = area.h();
    // The table is turned when the area is more than 10% taller than wide, so its long side runs
    // down the screen.
    v.rotated = h > w * 1.1f;
    // Table plus rails spans 55.2 by 31.2 units. For an 800 by 500 area at scale 1, this gives
    // min(772/55.2, 472/31.2) ≈ 13.99.
    v.scale = v.rotated ? std::min((h - m) / 55.2f, (w - m) / 31.2f)
                        : std::min((w - m) / 55.2f, (h - m) / 31.2f);
    v.scale = std::max(v.scale, 0.01f);  // a tiny area still maps both ways
    v.cx = (area.x0 + area.x1) / 2;
    v.cy = (area.y0 + area.y1) / 2;
    return v;
}

ImVec2 toView(const View& v, double x, double y) {
    // The table centre (24, 12) lands on the view centre. When rotated, y runs right to left along
    // screen x and x runs down screen y, so (48, 12) lands 24 * scale below the centre.
    if (v.rotated) return {toFloat(v.cx + (12 - y) * v.scale), toFloat(v.cy + (x - 24) * v.scale)};
    return {toFloat(v.cx + (x - 24) * v.scale), toFloat(v.cy + (y - 12) * v.scale)};
}

std::pair<double, double> fromView(const View& v, float px, float py) {
    // This is toView's exact inverse; when rotated, a = 12 - y and b = x - 24.
    const double a = (static_cast<double>(px) - v.cx) / v.scale;
    const double b = (static_cast<double>(py) - v.cy) / v.scale;
    if (v.rotated) return {b + 24, 12 - a};
    return {a + 24, b + 12};
}

ImDrawList* barList() { return keptList; }

namespace {

// A point in centred table units (X = x - 24, Y = y - 12).
ImVec2 centred(const View& v, double X, double Y) { return toView(v, X + 24, Y + 12); }

// The screen rectangle two centred corners span.
ui::Rect span(const View& v, double X0, double Y0, double X1, double Y1) {
    // Taking the min and max keeps the rectangle ordered when rotation swaps or flips the axes.
    const ImVec2 a = centred(v, X0, Y0), b = centred(v, X1, Y1);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

void rectFill(ImDrawList* dl, const ui::Rect& r, ImU32 c, float rounding = 0) {
    dl->AddRectFilled({r.x0, r.y0}, {r.x1, r.y1}, c, rounding);
}

// Dashes from a towards b, only over the part of the line inside the draw list's clip
// rectangle: a cue ball the server placed far away gives a line of millions of dashes, of which
// at most the screen's worth is drawn. Counted with an integer, so the loop always ends.
void dashedLine(ImDrawList* dl, ImVec2 a, ImVec2 b, float dash, float gap, ImU32 c, float th) {
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double len = std::sqrt(dx * dx + dy * dy);
    // Zero, NaN or infinite lengths, a non-positive or NaN dash, and a negative gap all draw
    // nothing.
    if (!std::isfinite(len) || len < 0.5 || !(dash > 0) || !(gap >= 0)) return;
    // The part [t0, t1] of the line (t in units of length from a) inside the clip rectangle,
    // widened by the thickness so end caps are kept.
    const ImVec2 lo = dl->GetClipRectMin(), hi = dl->GetClipRectMax();
    double t0 = 0, t1 = len;
    // Each clip side is p*t/len <= q. When p is zero the line is parallel, and it is inside only
    // if q >= 0; a negative p raises t0, and a positive p lowers t1.
    const auto clip = [&](double p, double q) {  // the line's part where p * t / len <= q
        if (p == 0) return q >= 0;
        const double r = q / p * len;
        if (p < 0) t0 = std::max(t0, r);
        else t1 = std::min(t1, r);
        return true;
    };
    // Widens the clip by the line's thickness plus a pixel.
    const double pad = double(th) + 1;
    if (!clip(-dx, a.x - (lo.x - pad)) || !clip(dx, (hi.x + pad) - a.x) ||
        !clip(-dy, a.y - (lo.y - pad)) || !clip(dy, (hi.y + pad) - a.y) || t0 >= t1)
        return;
    const double step = double(dash) + gap, ux = dx / len, uy = dy / len;
    // The dash indices span only [t0, t1]; with step 1.5, t0 = 100 and t1 = 200, k runs from 66 to
    // 133.
    const int64_t first = static_cast<int64_t>(std::floor(t0 / step));
    const int64_t last = static_cast<int64_t>(std::ceil(t1 / step));
    for (int64_t k = first; k < last; ++k) {
        // The last dash is cut at the line's end; a dash that starts past the end stops the loop.
        const double t = double(k) * step, e = std::min(t + dash, len);
        if (e <= t) break;
        dl->AddLine({float(a.x + ux * t), float(a.y + uy * t)}, {float(a.x + ux * e), float(a.y + uy * e)},
                    c, th);
    }
}

// Holds the View by reference, so a Cue must not outlive the view it draws on.
struct Cue {
    const View& v;
    double x, y, dx, dy;

    void quad(double nearD, double farD, double wNear, double wFar, ImVec2 off, ImVec2 out[4]) {
        // n and f are the screen points nearD and farD units behind the ball along the aim.
        const ImVec2 n = toView(v, x - dx * nearD, y - dy * nearD);
        const ImVec2 f = toView(v, x - dx * farD, y - dy * farD);
        float len = std::sqrt((f.x - n.x) * (f.x - n.x) + (f.y - n.y) * (f.y - n.y));
        // A zero length would divide by zero; using 1 gives a degenerate quad instead.
        if (len == 0) len = 1;
        // The unit normal of the screen segment. Widths are given in table units and scaled to
        // pixels, and the corners go round in order so the convex fill works.
        const float nx = -(f.y - n.y) / len, ny = (f.x - n.x) / len;
        const float s = v.scale, a = static_cast<float>(wNear) * s, b = static_cast<float>(wFar) * s;
        out[0] = {n.x + nx * a + off.x, n.y + ny * a + off.y};
        out[1] = {f.x + nx * b + off.x, f.y + ny * b + off.y};
        out[2] = {f.x - nx * b + off.x, f.y - ny * b + off.y};
        out[3] = {n.x - nx * a + off.x, n.y - ny * a + off.y};
    }
};

void drawGuide(ImDrawList* dl, const View& v, const std::vector<Ball>& balls, const Ball& cue,
               double dx, double dy) {
    // Nothing is drawn when predict finds no hit for this aim.
    const Prediction p = predict(balls, dx, dy);
    if (!p.found) return;
    const float s = v.scale;
    const ImU32 white = IM_COL32(255, 255, 255, 204);
    const float th = std::max(0.16f * s, 1.0f);
    const ImVec2 ghost = toView(v, p.x, p.y);
    // A dashed path runs from the cue ball to where it would stop, drawn as a ring the size of a
    // ball.
    dashedLine(dl, toView(v, cue.x, cue.y), ghost, 0.8f * s, 0.7f * s, white, th);
    dl->AddCircle(ghost, 1.2f * s, white, 32, th);
    // Without a target ball, only the ghost and its path are shown.
    if (p.target == -1) return;
    const Ball* target = nullptr;
    for (const Ball& b : balls)
        if (b.n == p.target) target = &b;
    if (!target) return;
    // The target's line runs 9 units along the prediction's normal.
    dl->AddLine(toView(v, target->x, target->y),
                toView(v, target->x + p.nx * 9, target->y + p.ny * 9),
                IM_COL32(255, 236, 140, 242), std::max(0.22f * s, 1.5f));
    // r is the aim with its part along the normal removed. On a straight hit, aim along the normal
    // leaves r ≈ 0, so no deflection line is drawn.
    const double q = p.nx * dx + p.ny * dy;
    const double rx = dx - p.nx * q, ry = dy - p.ny * q;
    if (std::sqrt(rx * rx + ry * ry) > 0.05)
        dashedLine(dl, ghost, toView(v, p.x + rx * 6, p.y + ry * 6), 0.5f * s, 0.6f * s,
                   IM_COL32(255, 255, 255, 115), th);
}

void drawFelt(ImDrawList* dl, const View& v) {
    // The disc's radius of 29.76 exceeds the half-diagonal √(25² + 13²) ≈ 28.18, so clipping to
    // the felt leaves the whole rectangle filled.
    const ui::Rect clip = span(v, -25, -13, 25, 13);
    dl->PushClipRect({clip.x0, clip.y0}, {clip.x1, clip.y1}, true);
    const ImVec2 c = centred(v, 0, 0);
    const float r = 29.76f * v.scale;
    const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
    const ImU32 mid = IM_COL32(47, 162, 102, 255), rim = IM_COL32(26, 106, 64, 255);
    // 64 triangles of 3 vertices and 3 indices; the reserved counts must equal what the loop
    // writes.
    dl->PrimReserve(64 * 3, 64 * 3);
    for (int j = 0; j < 64; ++j) {
        const float a0 = 2 * 3.14159265f * j / 64, a1 = 2 * 3.14159265f * (j + 1) / 64;
        // The vertex index before this triangle's writes, which the indices refer to.
        const ImDrawIdx base = static_cast<ImDrawIdx>(dl->_VtxCurrentIdx);
        dl->PrimWriteVtx(c, uv, mid);
        dl->PrimWriteVtx({c.x + std::cos(a0) * r, c.y + std::sin(a0) * r}, uv, rim);
        dl->PrimWriteVtx({c.x + std::cos(a1) * r, c.y + std::sin(a1) * r}, uv, rim);
        dl->PrimWriteIdx(base);
        dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + 1));
        dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + 2));
    }
    dl->PopClipRect();
}

void drawPowerMeter(ImDrawList* dl, const ui::Rect& rect, float k) {
    // The meter is 260 units tall, but never more than 60% of the rectangle.
    const float H = std::min(260 * k, 0.6f * rect.h());
    const float x0 = rect.x1 - 28 * k, T = rect.y0 + (rect.h() - H) / 2;
    dl->AddRectFilled({x0 - 4 * k, T - 4 * k}, {x0 + 18 * k, T + H + 4 * k},
                      IM_COL32(22, 21, 28, 217), 10 * k);
    // L is the fill's top edge; power 1 fills from T, and power 0 leaves it empty. The clip shows
    // only the gradient below L.
    const float L = T + static_cast<float>(1 - power()) * H;
    dl->PushClipRect({x0, L}, {x0 + 14 * k, T + H}, true);
    const ImU32 yellow = IM_COL32(242, 201, 76, 255);
    // Green at the bottom runs to yellow 40% from the top, then to red at the top.
    dl->AddRectFilledMultiColor({x0, T + 0.4f * H}, {x0 + 14 * k, T + H}, yellow, yellow,
                                IM_COL32(23, 181, 102, 255), IM_COL32(23, 181, 102, 255));
    dl->AddRectFilledMultiColor({x0, T}, {x0 + 14 * k, T + 0.4f * H}, IM_COL32(224, 74, 58, 255),
                                IM_COL32(224, 74, 58, 255), yellow, yellow);
    dl->PopClipRect();
    dl->AddRectFilled({x0 - 3 * k, L - 2 * k}, {x0 + 17 * k, L + 2 * k}, IM_COL32(255, 255, 255, 255));
    ui::wake();
}

}  // namespace

void drawTable(ImDrawList* dl, const ui::Rect& rect, double now) {
    // Stored before the early return, so barList has this frame's list even when there is nothing
    // to show.
    keptList = dl;
    tick();
    const json::Value* record = stateOf(watched);
    if (!record) return;
    // The first page frame waits for the worker here, or paints the atlas itself.
    bakeLarge();
    const float k = ui::u(1);
    // tablePanel returns the y where the table area begins.
    const float top = tablePanel(dl, rect, *record);
    const View v = layout({rect.x0, top, rect.x1, rect.y1}, k);
    const std::vector<Ball> balls = parseBalls(record->get("balls"));
    const Ball* cue = nullptr;
    for (const Ball& b : balls)
        if (b.n == 0 && !b.in) {
            cue = &b;
            break;
        }

    // Pressing and dragging on the table aims the cue at the pointer.
    if (ui::input.down && rect.contains(ui::input.press[0], ui::input.press[1]) &&
        !ui::blocked() && myTable() && cue) {
        // The press must have started inside the rectangle. Pointer positions closer than √0.3 ≈
        // 0.55 units to the cue ball leave the aim unchanged.
        const auto [x, y] = fromView(v, ui::input.pointer[0], ui::input.pointer[1]);
        const double dx = x - cue->x, dy = y - cue->y;
        if (dx * dx + dy * dy >= 0.3) setAim(dx, dy);
    }

    const float s = v.scale;
    // A translucent shadow, reaching further below the table than above it.
    rectFill(dl, span(v, -28, -15, 28.8, 17), IM_COL32(0, 0, 0, 89));
    const ui::Rect rails = span(v, -27.6, -15.6, 27.6, 15.6);
    // The rails are rounded, then shaded from light at the top to dark at the bottom, inset by the
    // rounding radius so the corners stay round.
    rectFill(dl, rails, IM_COL32(90, 46, 26, 255), 2.52f * s);
    const float midY = (rails.y0 + rails.y1) / 2;
    const ImU32 railMid = IM_COL32(90, 46, 26, 255);
    dl->AddRectFilledMultiColor({rails.x0 + 2.52f * s, rails.y0}, {rails.x1 - 2.52f * s, midY},
                                IM_COL32(122, 68, 40, 255), IM_COL32(122, 68, 40, 255), railMid,
                                railMid);
    dl->AddRectFilledMultiColor({rails.x0 + 2.52f * s, midY}, {rails.x1 - 2.52f * s, rails.y1},
                                railMid, railMid, IM_COL32(74, 36, 20, 255),
                                IM_COL32(74, 36, 20, 255));
    const ui::Rect frame = span(v, -27, -15, 27, 15);
    dl->AddRect({frame.x0, frame.y0}, {frame.x1, frame.y1}, IM_COL32(255, 220, 170, 64),
                1.8f * s, 0, std::max(0.25f * s, 1.0f));
    drawFelt(dl, v);
    const ImU32 cushion = IM_COL32(8, 40, 22, 115);
    // One-unit cushion strips along each inner edge of the felt.
    rectFill(dl, span(v, -25, -13, 25, -12), cushion);
    rectFill(dl, span(v, -25, 12, 25, 13), cushion);
    rectFill(dl, span(v, -25, -13, -24, 13), cushion);
    rectFill(dl, span(v, 24, -13, 25, 13), cushion);
    const float dia = std::max(0.38f * s, 1.5f);
    const auto sight = [&](double X, double Y) {
        const ImVec2 c = centred(v, X, Y);
        dl->AddQuadFilled({c.x, c.y - dia}, {c.x + dia, c.y}, {c.x, c.y + dia}, {c.x - dia, c.y},
                          IM_COL32(242, 236, 216, 255));
    };
    // Diamond sights sit on the rails: six along each long rail and three on each short one.
    for (double X : {-18, -12, -6, 6, 12, 18}) sight(X, -14.2), sight(X, 14.2);
    for (double Y : {-6, 0, 6}) sight(-26.2, Y), sight(26.2, Y);
    // A faint line crosses the felt at X = -12, and two spots mark x = 12 and x = 36 on the centre
    // line.
    dl->AddLine(centred(v, -12, -12), centred(v, -12, 12), IM_COL32(255, 255, 255, 41),
                std::max(0.12f * s, 1.0f));
    for (double x : {12.0, 36.0})
        dl->AddCircleFilled(toView(v, x, 12), std::max(0.25f * s, 1.2f),
                            IM_COL32(255, 255, 255, 128), 12);
    // Corner and middle pockets, with the middle two nudged 0.5 units outward.
    const double pocketAt[6][2] = {{0, 0}, {24, -0.5}, {48, 0}, {0, 24}, {24, 24.5}, {48, 24}};
    for (const auto& p : pocketAt) {
        dl->AddCircleFilled(toView(v, p[0], p[1]), 2.1f * s, IM_COL32(42, 26, 16, 255), 24);
        dl->AddCircleFilled(toView(v, p[0], p[1]), 1.75f * s, IM_COL32(6, 5, 8, 255), 24);
    }
    // Every shadow is drawn before any ball, so no shadow lies over a neighbouring ball.
    const std::vector<BallPos> shown = ballsAt(watched, now);
    for (const BallPos& b : shown) {
        const ImVec2 c = toView(v, b.x, b.y);
        dl->AddEllipseFilled({c.x + 0.35f * s, c.y + 0.45f * s}, {1.2f * s, 1.08f * s},
                             IM_COL32(0, 0, 0, 77));
    }
    for (const BallPos& b : shown) drawBall(dl, toView(v, b.x, b.y), 1.2f * s, b.n);

    // The cue, while nobody's shot is rolling.
    const std::string& phase = record->get("phase").str();
    double dx = 0, dy = 0, p = 0;
    if ((phase == "play" || phase == "practice") && !anims.count(watched) && cue &&
        aimFor(watched, *record, dx, dy, p)) {
        const json::Value* mine = myTable();
        // Only a viewer seated at this table sees the aim guide.
        if (mine && mine->get("id").str() == watched) drawGuide(dl, v, balls, *cue, dx, dy);
        // Power pulls the cue back 6 units per unit of p.
        const double b = p * 6 + 1.8;
        Cue q{v, cue->x, cue->y, dx, dy};
        ImVec2 pts[4];
        // The shadow is offset down and to the right of the cue.
        q.quad(b, b + 29, 0.2, 0.42, {0.6f * s, 0.8f * s}, pts);
        dl->AddConvexPolyFilled(pts, 4, IM_COL32(0, 0, 0, 71));
        struct Segment {
            double from, to;
            ImU32 colour;
        };
        // Segments are measured along the 29-unit cue, whose width tapers as 0.18 + 0.24 * d / 29;
        // at d = 18 that is about 0.329.
        const Segment segments[] = {{0, 0.35, IM_COL32(63, 124, 196, 255)},
                                    {0.35, 1.1, IM_COL32(246, 243, 234, 255)},
                                    {1.1, 18, IM_COL32(232, 200, 138, 255)},
                                    {18, 19.6, IM_COL32(217, 180, 74, 255)},
                                    {19.6, 26, IM_COL32(42, 22, 16, 255)},
                                    {26, 29, IM_COL32(58, 30, 16, 255)}};
        for (const Segment& g : segments) {
            q.quad(b + g.from, b + g.to, g.from / 29 * 0.24 + 0.18, g.to / 29 * 0.24 + 0.18,
                   {0, 0}, pts);
            dl->AddConvexPolyFilled(pts, 4, g.colour);
        }
        q.quad(b, b + 29, 0.18, 0.42, {0, 0}, pts);
        dl->AddPolyline(pts, 4, IM_COL32(0, 0, 0, 140), ImDrawFlags_Closed,
                        std::max(0.06f * s, 1.0f));
    }
    // The power meter shows only while a shot is charging.
    if (aim.charging) drawPowerMeter(dl, rect, k);
}

}  // namespace game::pool
