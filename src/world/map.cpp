// The map document read into the model, the projection and text replacement.
//
//   [SECTION] Limits          sizes a document may state before it counts as broken
//   [SECTION] Reading rules   int, number, flag, text and cell lists
//   [SECTION] Parser          the document, key by key
//   [SECTION] Helpers         toScreen, replaceAll, textures
#include <cmath>

#include "world/map.h"
#include "world/numbers.h"
#include "world/textures.h"

namespace world {
namespace {

// ---------------------------------------------------------------------------------------------
// [SECTION] Limits
// ---------------------------------------------------------------------------------------------

// A map's sizes come from the server. Beyond these a document is taken as broken: the masks
// would need absurd allocations, or per-frame look-ups would loop for ever.
constexpr int64_t kMaxCells = int64_t(1) << 22;    // grid and height samples
// Checked before any loop is read; a document over this count gets no loops at all, and parse
// returns right there.
constexpr size_t kMaxLoops = 1024;
// One budget shared by all loops in document order, so a later loop can be refused its cars after
// earlier ones used them up.
constexpr int64_t kMaxCars = 4096;                 // local cars of all loops together
constexpr size_t kMaxCorners = 65536;              // corners of all loops together
constexpr size_t kMaxZoneAreas = 65536;            // rectangles of all zones together
constexpr size_t kMaxRecords = 65536;              // elements of any one list of records
constexpr size_t kMaxProps = 4096;                 // the renderer orders props pair by pair
// Tested as !(top <= kMaxTop), so a NaN top is refused along with one that is too large.
constexpr float kMaxTop = 4096.0f;                 // heights searched downward per look-up

// The elements of a list of records, or none (and a problem) when there are more than a map
// can have: each element becomes a record many times its size in the document.
const std::vector<json::Value>& records(const json::Value& list, const char* what,
                                        std::string& problem, size_t most = kMaxRecords) {
    // Static so that the returned reference outlives the call when the list is refused.
    static const std::vector<json::Value> kNone;
    const std::vector<json::Value>& items = list.items();
    if (items.size() <= most) return items;
    // Only the first reason is kept; a later refused list leaves an earlier problem in place.
    if (problem.empty()) problem = std::string("the map has too many ") + what;
    return kNone;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Reading rules
// ---------------------------------------------------------------------------------------------

int32_t readInt(const json::Value& v, int32_t def = 0) { return v.asInt(def); }
// The document's double is narrowed to float here, so very large values lose precision.
float readNum(const json::Value& v, double def = 0) { return static_cast<float>(v.num(def)); }

std::vector<Cell> readCells(const json::Value& list) {
    std::vector<Cell> cells;
    cells.reserve(list.items().size());
    for (const json::Value& e : list.items()) {
        // An element of any other kind still yields a cell, (0, 0), so the cells stay in step with
        // the list's elements.
        if (e.kind != 4) {
            cells.push_back({0, 0});
            continue;
        }
        cells.push_back({readInt(e.at(0)), readInt(e.at(1))});
    }
    return cells;
}

// One mask row: '.' is open; ride rows open only what walking leaves closed.
void readMaskRows(const json::Value& rows, int32_t cols, int32_t rowCount,
                  std::vector<uint8_t>& out, const std::vector<uint8_t>* walk) {
    // Counts rows written; rows past rowCount are ignored, and rows the document lacks stay as the
    // caller filled them (closed in parse).
    int32_t r = 0;
    for (const json::Value& row : rows.items()) {
        if (r >= rowCount) break;
        const std::string& text = row.str();
        // A shorter text leaves the rest of its row unchanged; a longer one is cut at cols.
        const size_t n = std::min(static_cast<size_t>(cols), text.size());
        for (size_t c = 0; c < n; ++c) {
            // Row-major index: with cols 10, row 2 and column 3 give 23.
            const size_t k = c + static_cast<size_t>(r) * cols;
            const bool open = text[c] == '.';
            // For a ride row, a '.' over a cell that walking already opens stays 0, so the ride
            // mask holds only the cells that riding adds.
            out[k] = walk ? (open && (*walk)[k] == 0) : open;
        }
        ++r;
    }
}

// Cells that cellIndex refuses are skipped; when two records share a cell, the later one's value
// wins.
void indexCells(std::unordered_map<int32_t, int32_t>& index, const std::vector<Cell>& cells,
                int32_t cols, int32_t value) {
    for (const Cell& c : cells) {
        int32_t k;
        if (cellIndex(c.col, c.row, cols, k)) index[k] = value;
    }
}

// The closed loop through the corners, its segments and its local cars. `carsLeft` and
// `cornersLeft` are what all loops together may still have.
Loop readLoop(const json::Value& e, const std::vector<std::string>& kinds, int64_t& carsLeft,
              size_t& cornersLeft, std::string& problem) {
    Loop loop;
    const std::vector<json::Value>& cornerList = e.get("corners").items();
    // The corner budget is checked before it is spent; a refused loop comes back empty but is
    // still added to loops.
    if (cornerList.size() > cornersLeft) {
        if (problem.empty()) problem = "the traffic loops have too many corners";
        return loop;
    }
    cornersLeft -= cornerList.size();
    std::vector<std::pair<double, double>> corners;
    corners.reserve(cornerList.size());
    // A corner with missing coordinates reads as 0, 0.
    for (const json::Value& c : cornerList) corners.emplace_back(c.at(0).num(0), c.at(1).num(0));
    const size_t n = corners.size();
    for (size_t i = 0; i < n; ++i) {
        const auto [fu, fv] = corners[i];
        // The modulo joins the last corner back to the first. Corners (0,0), (10,0), (10,5) give
        // lengths 10, 5 and 15 (the sum of |du| and |dv|), so the loop is 30 long.
        const auto [tu, tv] = corners[(i + 1) % n];
        Segment s{fu, fv, tu, tv, std::fabs(tv - fv) + std::fabs(tu - fu), ""};
        // A change in u decides first; a segment with no change at all is named "-v".
        s.dir = tu > fu ? "+u" : tu < fu ? "-u" : tv > fv ? "+v" : "-v";
        loop.length += s.length;
        loop.segments.push_back(std::move(s));
    }
    loop.speed = e.get("speed").num(0);
    const int32_t count = readInt(e.get("cars"));
    const std::string seed = e.get("seed").str();
    // The car count is weighed against the budget before the empty-loop test, so an empty loop
    // asking for too many cars still sets the problem.
    if (count > carsLeft) {
        if (problem.empty()) problem = "the traffic loops have too many cars";
        return loop;
    }
    // A loop without corners gets no cars and is not charged for them.
    if (n == 0) return loop;
    // A negative count is not charged and makes no cars.
    if (count > 0) carsLeft -= count;
    loop.cars.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t h = fnv1a(seed + "#" + std::to_string(i));
        LocalCar car;
        // Car i sits in its own share of the loop, pushed forward by less than 0.4 of a share.
        // With 4 cars, a length of 30, i = 1 and h % 1000 = 500: (0.2 + 1) / 4 * 30 = 9.
        car.offset = ((h % 1000) / 2500.0 + i) / count * loop.length;
        // A second hash with a different separator picks the kind, so it does not follow the
        // offset; with no kinds, the car's kind stays empty.
        if (!kinds.empty()) car.kind = kinds[fnv1a(seed + ":" + std::to_string(i)) % kinds.size()];
        loop.cars.push_back(std::move(car));
    }
    return loop;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] Parser
// ---------------------------------------------------------------------------------------------

Map::~Map() { releaseTextures(); }

// Reads the document section by section into the members, which start empty. A bad section leaves
// a reason in problem instead of stopping the parse, except for too many loops.
void Map::parse(const json::Value& document) {
    doc = document;
    docName = doc.get("name").str();
    kind = doc.get("kind").str();

    const json::Value& grid = doc.get("grid");
    cols = readInt(grid.get("cols"));
    rows = readInt(grid.get("rows"));
    u0 = readNum(grid.get("u0"));
    v0 = readNum(grid.get("v0"));
    cellSize = readNum(grid.get("cell"), 8);
    // The product is taken in 64 bits so that huge sizes cannot overflow. Out of range, both sizes
    // become 0, so the masks below are empty.
    if (cols < 0 || rows < 0 || int64_t(cols) * rows > kMaxCells) {
        problem = "the grid's size is out of range";
        cols = rows = 0;
    } else if (!(cellSize > 0) || !std::isfinite(cellSize)) {
        problem = "the grid's cell size is not positive";
    }
    walk.w = cols;
    walk.h = rows;
    // Every cell starts closed; only '.' characters in the rows open cells.
    walk.cells.assign(static_cast<size_t>(cols) * rows, 0);
    readMaskRows(grid.get("walk"), cols, rows, walk.cells, nullptr);
    const json::Value& rideRows = grid.get("ride");
    // A ride mask is built only when "ride" is present in any kind but 0; otherwise ride stays
    // empty.
    if (rideRows.kind != 0) {
        ride.assign(static_cast<size_t>(cols) * rows, 0);
        readMaskRows(rideRows, cols, rows, ride, &walk.cells);
    }

    originX = readInt(doc.get("origin").at(0));
    originY = readInt(doc.get("origin").at(1));
    pictureWidth = readInt(doc.get("size").at(0));
    pictureHeight = readInt(doc.get("size").at(1));
    for (int i = 0; i < 4; ++i) bounds[i] = readNum(doc.get("bounds").at(i));

    // Props are numbered in document order, and the number is kept in p.index.
    int32_t index = 0;
    // Over kMaxProps, the map gets no props at all, not the first kMaxProps.
    for (const json::Value& e : records(doc.get("props"), "props", problem, kMaxProps)) {
        Prop p;
        p.index = index++;
        for (int i = 0; i < 4; ++i) p.src[i] = readInt(e.get("src").at(i));
        for (int i = 0; i < 2; ++i) p.at[i] = readInt(e.get("at").at(i));
        for (int i = 0; i < 4; ++i) p.fp[i] = readNum(e.get("fp").at(i));
        p.z = readNum(e.get("z"));
        p.group = e.get("group").str();
        p.name = e.get("name").str();
        p.xray = e.get("xray").flag(false);
        props.push_back(std::move(p));
    }

    for (const json::Value& e : records(doc.get("doors"), "doors", problem)) {
        Door d{e.get("id").str(), e.get("to").str(), e.get("spawn").str(), e.get("label").str(),
               readCells(e.get("cells"))};
        // The value stored is the door's position in doors, taken before the push.
        indexCells(doorIndex, d.cells, cols, static_cast<int32_t>(doors.size()));
        doors.push_back(std::move(d));
    }
    for (const json::Value& e : records(doc.get("interact"), "interact spots", problem)) {
        Spot s{e.get("id").str(), e.get("label").str(), readCells(e.get("cells"))};
        indexCells(spotIndex, s.cells, cols, static_cast<int32_t>(spots.size()));
        spots.push_back(std::move(s));
    }
    for (const json::Value& e : records(doc.get("seats"), "seats", problem)) {
        Seat s;
        s.col = readInt(e.get("cell").at(0));
        s.row = readInt(e.get("cell").at(1));
        s.dir = e.get("dir").str();
        s.at[0] = readNum(e.get("at").at(0));
        s.at[1] = readNum(e.get("at").at(1));
        s.kind = e.get("kind").str();
        int32_t k;
        // Same indexing as indexCells, done inline because a seat has a single cell.
        if (cellIndex(s.col, s.row, cols, k)) seatIndex[k] = static_cast<int32_t>(seats.size());
        seats.push_back(std::move(s));
    }
    for (const json::Value& e : records(doc.get("fades"), "fade regions", problem)) {
        Fade f;
        const json::Value& r = e.get("region");
        f.region = {readNum(r.at(0)), readNum(r.at(1)), readNum(r.at(2)), readNum(r.at(3))};
        for (const json::Value& g : e.get("groups").items()) f.groups.push_back(g.str());
        fades.push_back(std::move(f));
    }
    // One rectangle budget for all zones. On overflow, the zones already read stay and the rest
    // are dropped.
    size_t zoneAreasLeft = kMaxZoneAreas;
    for (const auto& [zoneName, list] : doc.get("zones").members()) {
        if (list.items().size() > zoneAreasLeft) {
            if (problem.empty()) problem = "the zones have too many rectangles";
            break;
        }
        zoneAreasLeft -= list.items().size();
        // operator[] creates the zone's list on first use.
        std::vector<Area>& areas = zones[zoneName];
        for (const json::Value& r : list.items())
            areas.push_back({readNum(r.at(0)), readNum(r.at(1)), readNum(r.at(2)), readNum(r.at(3))});
    }
    for (const json::Value& e : records(doc.get("lights"), "lights", problem))
        lights.push_back({readNum(e.at(0)), readNum(e.at(1)), readNum(e.at(2)), readNum(e.at(3))});
    for (const json::Value& e : records(doc.get("npcs"), "townsperson places", problem)) {
        npcs.push_back({e.get("id").str(), e.get("dir").str(), readInt(e.get("cell").at(0)),
                        readInt(e.get("cell").at(1)), e.get("zone").str()});
    }

    const json::Value& traffic = doc.get("traffic");
    for (const json::Value& k : records(traffic.get("kinds"), "car kinds", problem))
        carKinds.push_back(k.str());
    const json::Value& town = traffic.get("town");
    if (town.kind != 0) {
        hasTrafficTown = true;
        trafficTown = {readNum(town.at(0)), readNum(town.at(1)), readNum(town.at(2)),
                       readNum(town.at(3))};
    }
    // The fade distance defaults to 40 when the document gives none.
    trafficFadeDistance = readNum(traffic.get("fade"), 40);
    for (const json::Value& b : records(traffic.get("bays"), "parking bays", problem))
        bays.push_back({readNum(b.at(0)), readNum(b.at(1)), b.at(2).str()});

    const json::Value& height = doc.get("height");
    if (height.kind != 0) {
        HeightField f;
        f.u0 = readNum(height.get("u0"));
        f.v0 = readNum(height.get("v0"));
        f.step = readNum(height.get("step"), 8);
        f.top = readNum(height.get("top"));
        f.cols = readInt(height.get("cols"));
        f.rows = readInt(height.get("rows"));
        for (const json::Value& z : height.get("z").items())
            f.z.push_back(readNum(z));
        // These assignments do not test problem first, so a height field fault replaces any
        // earlier reason.
        if (f.cols < 0 || f.rows < 0 || int64_t(f.cols) * f.rows > kMaxCells)
            problem = "the height field's size is out of range";
        else if (f.z.size() < static_cast<size_t>(f.cols) * f.rows)
            problem = "the height field holds fewer heights than its size";
        else if (!(f.step > 0) || !std::isfinite(f.step) || !(f.top <= kMaxTop))
            problem = "the height field's step or top is out of range";
        // The field is kept even when it was found faulty; the problem is what marks the map
        // unusable.
        heightField = std::move(f);
    }

    for (const json::Value& e : records(doc.get("ice"), "ice cells", problem)) {
        int32_t k;
        // Ice cells that cellIndex refuses are dropped.
        if (cellIndex(readInt(e.at(0)), readInt(e.at(1)), cols, k)) ice.insert(k);
    }
    // Loops come last, so the early return below skips nothing else.
    const std::vector<json::Value>& loopList = traffic.get("loops").items();
    if (loopList.size() > kMaxLoops) {
        if (problem.empty()) problem = "the traffic has too many loops";
        return;
    }
    // Both budgets are spent across all loops together by readLoop.
    int64_t carsLeft = kMaxCars;
    size_t cornersLeft = kMaxCorners;
    for (const json::Value& e : loopList)
        loops.push_back(readLoop(e, carKinds, carsLeft, cornersLeft, problem));
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Helpers
// ---------------------------------------------------------------------------------------------

void Map::releaseTextures() {
    // Each chunk's snow texture is freed along with its picture.
    for (Chunk& c : chunks) {
        freeTexture(c.tex);
        freeTexture(c.snow);
    }
    freeTexture(atlas);
}

// Isometric projection, two pixels per unit across. Height raises the point on screen, and a null
// map uses origin 0, 0. With u 10, v 4, h 1 and origin (100, 50): x = 6 * 2 + 100 = 112, y = 50 +
// 14 - 2 = 62.
std::pair<float, float> toScreen(const Map* map, float u, float v, float h) {
    const float ox = map ? static_cast<float>(map->originX) : 0.0f;
    const float oy = map ? static_cast<float>(map->originY) : 0.0f;
    return {(u - v) * 2 + ox, oy + (u + v) - h * 2};
}

std::string replaceAll(const std::string& s, const std::string& from, const std::string& to) {
    // An empty pattern would match at every position, so the text is returned unchanged.
    if (from.empty()) return s;
    std::string out;
    out.reserve(s.size());
    size_t pos = 0;
    // The search resumes after each match, so matches never overlap: "aaa" with "aa" replaced by
    // "b" gives "ba".
    for (size_t hit; (hit = s.find(from, pos)) != std::string::npos; pos = hit + from.size()) {
        out.append(s, pos, hit - pos);
        out += to;
    }
    out.append(s, pos, std::string::npos);
    return out;
}

// The 32-bit FNV-1a hash: the offset basis and the prime below are its standard constants.
uint32_t fnv1a(const std::string& text) {
    uint32_t h = 2166136261u;
    // Bytes are read as unsigned so that characters above 127 are not sign-extended before the
    // xor.
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

}  // namespace world
