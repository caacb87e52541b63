// The shops on the town's lots: each frame in town the map's props are copied with every shop's
// chosen wall and awning pictures in place of the lot's own front, and a sign prop added that
// paints the shop's name board and an OPEN or CLOSED pane onto the front's wall. The copy is
// rebuilt only when the lots state changes or a front picture arrives; the pictures are fetched
// once per file and kept for the run.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <map>
#include <string_view>
#include <unordered_map>

#include "data/names.h"
#include "game/business/business.h"
#include "game/state.h"
#include "imgui.h"
#include "interface/colours.h"
#include "interface/fonts.h"
#include "interface/widgets.h"
#include "network/net.h"
#include "render/render.h"
#include "world/map.h"
#include "world/textures.h"

namespace game::business {

namespace {

std::map<std::string, FrontPic> gFrontPics;  // by file, for the run
std::vector<world::Prop> gLotProps;
int gFrontsLoaded = 0;
// The built list stands for the lots generation it was built at (moved on at each lots
// message and place entered), the list it read (a sign-out empties it without either) and the
// front pictures loaded by then.
uint64_t gLotsGeneration = 1, gBuiltGeneration = 0;
const json::Value* gBuiltList = nullptr;
int gBuiltFronts = -1;

// The props a lot adds after its own prop in the map's list.
struct Added {
    size_t after;
    std::vector<world::Prop> props;
};

float number(const json::Value& v) {
    const double d = v.num(0);
    return std::isfinite(d) ? static_cast<float>(d) : 0.0f;
}

int32_t saturated32(int64_t x) {
    return static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX));
}

int32_t floorInt(float x) {
    const double f = std::floor(static_cast<double>(x));
    if (!std::isfinite(f)) return 0;
    return static_cast<int32_t>(std::clamp(f, -1073741824.0, 1073741824.0));
}

int32_t ceilInt(float x) {
    const double f = std::ceil(static_cast<double>(x));
    if (!std::isfinite(f)) return 0;
    return static_cast<int32_t>(std::clamp(f, -1073741824.0, 1073741824.0));
}

// The screen point of a wall point: along the front and up, projected, zoomed and moved.
ImVec2 wallPoint(const SignValues& v, const world::Map* map, float along, float h, float k,
                 float ox, float oy) {
    const float u = v.faceU ? v.rectU1 : v.rectU0 + along;
    const float w = v.faceU ? v.rectV1 - along : v.rectV1;
    const auto [x, y] = world::toScreen(map, u, w, h);
    return {x * k + ox, y * k + oy};
}

// A copy of the lot's prop showing a front picture at the corner its choice gives.
world::Prop withPicture(const world::Prop& base, const FrontChoice& choice) {
    const FrontPic& pic = *choice.pic;
    world::Prop p = base;
    p.page = &pic.tex;
    p.pagePicture = &pic.pixels;
    p.src[0] = p.src[1] = 0;
    p.src[2] = pic.tex.w;
    p.src[3] = pic.tex.h;
    p.at[0] = choice.atX;
    p.at[1] = choice.atY;
    return p;
}

}  // namespace

PictureLoader& frontLoader() {
    static PictureLoader loader = net::picture;
    return loader;
}

void forgetLots(bool props) {
    ++gLotsGeneration;
    if (props) gLotProps.clear();
}

std::vector<world::Prop>& lotProps() { return gLotProps; }

FrontChoice frontPic(const json::Value& entry, const std::string& kind,
                     const std::string& choice) {
    const json::Value& record = entry.get(kind).get(choice);
    if (record.kind == json::KindNull) return {};
    const std::string file = record.get("file").str();
    FrontPic& pic = gFrontPics[file];
    // The corner belongs to the choice: a wall and an awning may share one file.
    FrontChoice out{&pic, saturated32(whole(record.get("at").at(0))),
                    saturated32(whole(record.get("at").at(1)))};
    // Names from the map document become paths: an unsafe one stays a picture that never
    // arrives, and the lot keeps its own front.
    if (!pic.ready && !pic.loading && state.map && data::safeAssetPath(file)) {
        pic.loading = true;
        frontLoader()("/assets/maps/" + file, state.map->version,
                      [file](bool ok, net::Pixels& pixels) {
                          FrontPic& p = gFrontPics[file];
                          p.loading = false;
                          if (!ok || pixels.width <= 0 || pixels.height <= 0) return;
                          p.tex = world::makeTexture(pixels.rgba.data(), pixels.width,
                                                     pixels.height);
                          if (!p.tex) return;  // no texture: asked for again at a rebuild
                          p.pixels.width = pixels.width;
                          p.pixels.height = pixels.height;
                          p.pixels.rgba = std::move(pixels.rgba);
                          ++gFrontsLoaded;
                          p.ready = true;
                      });
    }
    return out;
}

void buildLots() {
    const std::shared_ptr<world::Map>& map = state.map;
    if (!map || map->doc.get("lots").kind == json::KindNull) return;
    render::Renderer& r = state.renderer;
    if (r.map != map.get()) return;  // the renderer shows another place for now
    const std::vector<json::Value>& shops = shopLots().items();
    if (gBuiltGeneration == gLotsGeneration && gBuiltList == shops.data() &&
        gBuiltFronts == gFrontsLoaded && r.overrideProps == &gLotProps)
        return;
    gBuiltGeneration = gLotsGeneration;
    gBuiltList = shops.data();
    gBuiltFronts = gFrontsLoaded;
    gLotProps = map->props;

    // The last shop of each lot, and the first prop of each name.
    if (shops.size() > kMaxShopLots)
        std::fprintf(stderr, "business: %zu shops on lots; the first %zu are shown\n", shops.size(),
                     kMaxShopLots);
    std::unordered_map<std::string_view, const json::Value*> shopOf;
    for (size_t i = 0; i < shops.size() && i < kMaxShopLots; ++i) shopOf[shops[i].get("lot").str()] = &shops[i];
    std::unordered_map<std::string_view, size_t> propOf;
    for (size_t i = 0; i < map->props.size(); ++i) propOf.try_emplace(map->props[i].name, i);

    std::vector<Added> adds;
    for (const json::Value& lot : map->doc.get("lots").items()) {
        const std::string& id = lot.get("id").str();
        const auto found = shopOf.find(id);
        if (found == shopOf.end()) continue;
        const json::Value* shop = found->second;
        const auto at = propOf.find(id);
        if (at == propOf.end()) continue;
        world::Prop* const base = &gLotProps[at->second];
        const world::Prop original = *base;
        std::vector<world::Prop> added;

        const json::Value& front = shop->get("front");
        const json::Value& entry = map->doc.get("fronts").get(id);
        if (front.kind != json::KindNull && entry.kind != json::KindNull &&
            !(front.get("wall").str() == "own" && front.get("awning").str() == "own")) {
            const FrontChoice wall = frontPic(entry, "walls", front.get("wall").str());
            const FrontChoice awning = front.get("awning").str() == "none"
                                           ? FrontChoice{}
                                           : frontPic(entry, "awnings", front.get("awning").str());
            if (wall.pic && wall.pic->ready && (!awning.pic || awning.pic->ready)) {
                *base = withPicture(original, wall);
                if (awning.pic) {
                    world::Prop a = withPicture(original, awning);
                    a.name = "awning-" + id;
                    added.push_back(std::move(a));
                }
            }
        }
        added.push_back(signProp(map, lot, *shop, *base));
        adds.push_back({at->second, std::move(added)});
    }
    // Each prop, then what its lots add, the last lot's first (as each went in right after
    // the prop).
    std::reverse(adds.begin(), adds.end());
    std::stable_sort(adds.begin(), adds.end(), [](const Added& a, const Added& b) { return a.after < b.after; });
    std::vector<world::Prop> props;
    props.reserve(gLotProps.size() + 3 * adds.size());
    auto next = adds.begin();
    for (size_t i = 0; i < gLotProps.size(); ++i) {
        props.push_back(std::move(gLotProps[i]));
        for (; next != adds.end() && next->after == i; ++next)
            props.insert(props.end(), std::make_move_iterator(next->props.begin()),
                         std::make_move_iterator(next->props.end()));
    }
    gLotProps = std::move(props);
    r.overrideProps = &gLotProps;
    // The same list at the same size with a new sign (OPEN to CLOSED): the renderer sorts its
    // drawing list again when the map's prop generation moves on.
    ++map->placedVersion;
}

// ---------------------------------------------------------------------------------------------
// The sign
// ---------------------------------------------------------------------------------------------

SignValues signValues(const json::Value& lot, const json::Value& shop) {
    SignValues v;
    v.faceU = lot.get("front").str() == "u";
    const json::Value& rect = lot.get("rect");
    v.rectU0 = number(rect.at(0));
    v.rectU1 = number(rect.at(2));
    v.rectV1 = number(rect.at(3));
    v.width = number(lot.get("width"));
    v.s0 = number(lot.get("sign").at(0));
    v.s1 = number(lot.get("sign").at(1));
    const json::Value& win = lot.get("window");
    v.w0 = number(win.at(0));
    v.w1 = number(win.at(1));
    v.w2 = number(win.at(2));
    v.w3 = number(win.at(3));
    v.name = shop.get("name").str();
    for (char& c : v.name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    v.open = shop.get("open").flag();
    const std::string& board = shop.get("board").str();
    v.board = ui::hexColour(board.empty() ? lot.get("board").str() : board, 1);
    v.slant = v.faceU ? -0.5f : 0.5f;
    return v;
}

world::Prop signProp(const std::shared_ptr<world::Map>& map, const json::Value& lot,
                     const json::Value& shop, const world::Prop& base) {
    SignValues v = signValues(lot, shop);
    const float pts[8][2] = {{2, v.s0},          {v.width - 2, v.s0}, {v.width - 2, v.s1},
                             {2, v.s1},          {v.w0, v.w1},        {v.w2, v.w1},
                             {v.w2, v.w3},       {v.w0, v.w3}};
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const auto& p : pts) {
        const ImVec2 s = wallPoint(v, map.get(), p[0], p[1], 1, 0, 0);
        x0 = std::min(x0, s.x);
        y0 = std::min(y0, s.y);
        x1 = std::max(x1, s.x);
        y1 = std::max(y1, s.y);
    }
    world::Prop prop;
    prop.at[0] = floorInt(x0) - 2;
    prop.at[1] = floorInt(y0) - 2;
    prop.src[2] = ceilInt(x1) - floorInt(x0) + 4;
    prop.src[3] = ceilInt(y1) - floorInt(y0) + 4;
    prop.name = "sign-" + lot.get("id").str();
    std::copy(std::begin(base.fp), std::end(base.fp), std::begin(prop.fp));
    prop.z = base.z;
    prop.xray = base.xray;
    prop.alpha = 1;
    std::weak_ptr<world::Map> weak = map;
    prop.draw = [v = std::move(v), weak](ImDrawList* dl, float k, float ox, float oy, float a) {
        if (const std::shared_ptr<world::Map> m = weak.lock()) drawSign(v, m.get(), dl, k, ox, oy, a);
    };
    return prop;
}

void drawSign(const SignValues& v, const world::Map* map, ImDrawList* dl, float k, float ox,
              float oy, float alpha) {
    const auto point = [&](float along, float h) { return wallPoint(v, map, along, h, k, ox, oy); };
    const auto quad = [&](float a, float b, float c, float d, ui::Colour col) {
        const ImVec2 pts[4] = {point(a, b), point(c, b), point(c, d), point(a, d)};
        dl->AddConvexPolyFilled(pts, 4, ui::fade(col, alpha));
    };
    const auto label = [&](const std::string& text, float x0, float x1, float h0, float h1) {
        const float m = (h0 + h1) / 2;
        const ImVec2 p = point(x0, m), q = point(x1, m);
        const float height = std::fabs(point(x0, h1).y - point(x0, h0).y);
        slantText(dl, text, p, std::fabs(q.x - p.x), height, v.slant, ui::fade(0xffeaf1f4, alpha));
    };
    ui::pixelated(dl, false);
    quad(2, v.s0, v.width - 2, v.s1, v.board);
    quad(2, v.s0, v.width - 2, v.s0 + 1, 0x2effffff);
    label(v.name, 2, v.width - 2, v.s0, v.s1);
    quad(v.w0, v.w1, v.w2, v.w3, 0xff483e2f);
    quad(v.w0 + 4, v.w1 + 3, v.w2 - 4, v.w3 - 3, v.open ? 0xff66b517 : 0xff2a2a8a);
    label(v.open ? "OPEN" : "CLOSED", v.w0 + 4, v.w2 - 4, v.w1 + 3, v.w3 - 3);
}

float slantText(ImDrawList* dl, const std::string& whole, ImVec2 at, float width, float height,
                float slant, ui::Colour colour) {
    // A shop name comes from the server: only its shown part is measured and drawn.
    const std::string_view text = ui::shown(whole);
    // A box from a broken lot record may be absurdly tall: stepping down one unit at a time
    // from there would never end, and no sign needs text taller than this.
    float size = std::min(0.72f * height, 1024.0f);
    // Widths grow about in proportion to the size: jump close to the answer, keeping whole
    // steps from the start, then step down the rest of the way.
    if (size > 6) {
        const float w = ui::textWidth(1, size, text);
        if (w > 0.92f * width) {
            const float guess = size * 0.92f * width / w;
            const float steps = std::floor(size - std::max(guess, 6.0f)) - 2;
            if (steps > 0) size -= steps;
        }
    }
    while (size > 6 && ui::textWidth(1, size, text) > 0.92f * width) size -= 1;
    if (!(size > 0)) return size;  // a box of no height writes nothing
    const float w = ui::textWidth(1, size, text);
    const ImVec2 corner{at.x + (width - w) / 2, at.y - 0.55f * size};
    const float k = std::max(size / 14, 1.0f);
    const int first = dl->VtxBuffer.Size;
    const ImVec2 offsets[4] = {{-k, 0}, {k, 0}, {0, -k}, {0, k}};
    for (const ImVec2& o : offsets)
        ui::text(dl, 1, size, {corner.x + o.x, corner.y + o.y},
                 ui::fade(0xe61c1516, static_cast<float>(colour >> 24) / 255), text);
    ui::text(dl, 1, size, corner, colour, text);
    for (int i = first; i < dl->VtxBuffer.Size; ++i)
        dl->VtxBuffer[i].pos.y += (dl->VtxBuffer[i].pos.x - at.x) * slant;
    return size;
}

}  // namespace game::business
