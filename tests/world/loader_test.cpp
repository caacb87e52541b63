/*
 * Tests the map loader: the document step turns map text into a world::Map plus the chunk picture
 * names to fetch, and refuses malformed, oversized or path-climbing documents with a reason and an
 * empty name list. A real town centre made by the fixture script is mutated hundreds of times to
 * check that what the step accepts survives the map queries. The car catalogue parser's merging
 * and defaults are checked, and a last test loads maps, cars and sheets from a local town server,
 * counting the fake textures of the world fixtures so that every one made is freed.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "fixtures.h"
#include "network/base_address.h"
#include "network/net.h"
#include "support/town.h"
#include "world/loader.h"
#include "world/path.h"

namespace {

// The document step takes raw bytes; this copies the text's chars unchanged.
std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

// Generated once per process into a pid-named folder, read, and the folder deleted; a failing
// script yields an empty string, which the size check in MutatedMapsNeverCrash catches.
std::string centralDocument() {
    // The fixture script writes the town centre; read the copy the town server serves.
    static const std::string text = [] {
        const std::string folder = "/tmp/tc-world-fixture-" + std::to_string(getpid());
        const std::string cmd = "python3 " TC_SOURCE_DIR "/tests/server/fixtures/make_maps.py " + folder;
        if (std::system(cmd.c_str()) != 0) return std::string();
        std::ifstream f(folder + "/assets/maps/central.json");
        std::stringstream s;
        s << f.rdbuf();
        std::system(("rm -rf " + folder).c_str());
        return s.str();
    }();
    return text;
}

}  // namespace

TEST(MapDocument, ChunkLayout) {
    std::vector<std::string> files;
    // Every {r} and {c} in the file pattern is replaced: row 0, column 1 gives town-0-1-1.png, and
    // the names come out in chunk order.
    auto m = world::mapFromDocument("central", "12", bytesOf(R"({"kind":"town","grid":{"cols":2},
        "chunks":{"cols":2,"rows":1,"file":"town-{r}-{c}-{c}.png"}})"), files);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->name, "central");
    EXPECT_EQ(m->version, "12");
    EXPECT_EQ(files, (std::vector<std::string>{"town-0-0-0.png", "town-0-1-1.png"}));
    ASSERT_EQ(m->chunks.size(), 2u);
    // With no size in the document, the second chunk sits 512 to the right of the first.
    EXPECT_EQ(m->chunks[1].x, 512);
    EXPECT_EQ(m->chunks[1].y, 0);

    // Each is refused: empty or not JSON, no column count, negative counts, a chunk grid of 10^10
    // cells, a negative chunk size, and a height grid of 16 cells given one height.
    const char* refused[] = {
        "", "<html>", R"({"grid":{"rows":3}})",
        R"({"grid":{"cols":-1,"rows":3}})",
        R"({"grid":{"cols":2},"chunks":{"cols":-2,"rows":1}})",
        R"({"grid":{"cols":2},"chunks":{"cols":100000,"rows":100000}})",
        R"({"grid":{"cols":2},"chunks":{"cols":1,"rows":1,"size":-512}})",
        R"({"grid":{"cols":2,"rows":2},"height":{"cols":4,"rows":4,"z":[1]}})",
    };
    for (const char* text : refused) {
        EXPECT_EQ(world::mapFromDocument("x", "", bytesOf(text), files), nullptr) << text;
        // The list still held two names from the accepted document above; a refusal leaves it
        // empty.
        EXPECT_TRUE(files.empty());
    }
}

// Documents of a few MB that would each ask for gigabytes: refused, with the reason, before
// anything of that size is allocated.
TEST(MapDocument, HostileFewMegabyteMapsAreRefusedWithTheirReason) {
    // n copies of item joined by commas, with room reserved for all of them at once.
    const auto repeat = [](const std::string& item, size_t n) {
        std::string out;
        out.reserve(n * (item.size() + 1));
        for (size_t i = 0; i < n; ++i) out += (i ? "," : "") + item;
        return out;
    };
    const std::string grid = R"("grid":{"cols":4,"rows":4})";
    const struct {
        std::string doc;
        const char* reason;
    } cases[] = {
        // 250,000 loops of 4,000 cars: a billion cars.
        {"{" + grid + R"(,"traffic":{"loops":[)" + repeat(R"({"corners":[[0,0],[9,0]],"cars":4000})", 250000) + "]}}",
         "the traffic has too many loops"},
        // Few loops, but together more cars than a town has.
        {"{" + grid + R"(,"traffic":{"loops":[)" + repeat(R"({"corners":[[0,0],[9,0]],"cars":4000})", 100) + "]}}",
         "the traffic loops have too many cars"},
        {"{" + grid + R"(,"zones":{"a":[)" + repeat("[0,0,1,1]", 200000) + "]}}", "the zones have too many rectangles"},
        // 100,000 overlapping props: the renderer's depth order would hold billions of pairs.
        {"{" + grid + R"(,"props":[)" + repeat(R"({"src":[0,0,9,9],"fp":[0,0,1,1]})", 100000) + "]}", "the map has too many props"},
        {"{" + grid + R"(,"doors":[)" + repeat("{}", 1000000) + "]}", "the map has too many doors"},
        {"{" + grid + R"(,"chunks":{"cols":64,"rows":64,"size":16384,"file":"c-{c}-{r}.png"}})",
         "the chunk pictures would be too large"},
        {"{" + grid + R"(,"chunks":{"cols":1,"rows":1,"file":"../../shared/looks.json"}})", "a chunk file name is not allowed"},
        {"{" + grid + R"(,"chunks":{"cols":2,"rows":2,"file":")" + std::string(4096, 'x') + R"("}})",
         "the chunk file name is too long"},
        {"{" + grid + R"(,"atlas":"/etc/passwd"})", "the atlas file name is not allowed"},
    };
    // Each refusal gives its exact reason through the optional problem argument and names no chunk
    // file.
    for (const auto& c : cases) {
        std::vector<std::string> files;
        std::string problem;
        EXPECT_EQ(world::mapFromDocument("x", "", bytesOf(c.doc), files, &problem), nullptr) << c.reason;
        EXPECT_EQ(problem, c.reason);
        EXPECT_TRUE(files.empty());
    }
    // The limits leave room for a real town: the fixture centre loads.
    std::vector<std::string> files;
    std::string problem;
    // The same limits accept the real centre, and problem stays empty on success.
    EXPECT_NE(world::mapFromDocument("central", "1", bytesOf(centralDocument()), files, &problem), nullptr);
    EXPECT_EQ(problem, "");
}

// A few hundred maps made from the town centre by cutting, byte flips and hostile numbers:
// none may crash the document step or the queries run on what it accepts (run under
// AddressSanitizer with -DTC_SANITIZE=ON).
TEST(MapDocument, MutatedMapsNeverCrash) {
    // A fixed seed of 7 makes the 400 mutated documents the same on every run.
    const std::string base = centralDocument();
    ASSERT_GT(base.size(), 1000u);
    const char* hostile[] = {"-1", "-2147483648", "2147483647", "1e300", "-1e300", "0", "null",
                             "\"\"", "[]", "{}", "1e9", "4294967296", "NaN"};
    std::mt19937 rng(7);
    int accepted = 0;
    for (int i = 0; i < 400; ++i) {
        std::string doc = base;
        // One to four edits per document, each at a random byte position.
        const int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits; ++e) {
            const size_t at = rng() % doc.size();
            switch (rng() % 4) {
            case 0: doc.resize(at); break;                                   // cut short
            case 1: doc[at] = static_cast<char>(rng() % 256); break;         // flip a byte
            case 2: {                                                        // a hostile number
                size_t d = doc.find_first_of("0123456789", at);
                if (d == std::string::npos) break;
                // The number ends at the first char that is not a digit, point, minus or e; with
                // none, npos makes the replacement run to the end of the text.
                size_t end = doc.find_first_not_of("0123456789.-e", d);
                doc.replace(d, end - d, hostile[rng() % std::size(hostile)]);
                break;
            }
            default: doc.erase(at, rng() % 64); break;                       // drop a stretch
            }
        }
        std::vector<std::string> files;
        auto m = world::mapFromDocument("central", "1", bytesOf(doc), files);
        // Refused documents are expected; only what the step accepts is queried.
        if (!m) continue;
        ++accepted;
        // An accepted map names exactly one picture file per chunk.
        EXPECT_EQ(files.size(), m->chunks.size());
        // The queries use cells and points that a cut-down map may not contain, so each one's
        // bounds handling is exercised.
        const world::Grid& g = m->walkGrid("walk", true);
        world::findPath(g, {1, 1}, {m->cols - 1, m->rows - 1}, 4000);
        world::nearestWalkable(g, m->cols / 2, m->rows / 2, 6);
        m->screenToCell(100, 100);
        world::Map::heightAt(m.get(), 30, 30);
        m->carsAt(12345);
        m->cellInfo({1, 1});
        m->spotAt({1, 1});
        m->isOutdoors(10, 10);
    }
    // At least 20 of the 400 must be accepted, so the queries above really run.
    EXPECT_GT(accepted, 20);
}

TEST(CarCatalogue, FramesAndSizes) {
    auto cars = world::carsFromDocument(json::parse(R"({"frames":{"van":{"+u":[1,2,3,4,5],"-u":[9]},
        "van":{"+u":[6,6,6,6,6,6]}},"emergency":{"fire":{"width":14},"odd":3}})"));
    // Of the duplicate "van" keys, the later "+u" replaces the earlier one, while "-u", present
    // only in the first, survives.
    EXPECT_EQ(cars->frames["van"]["+u"].x, 6);  // a later pair replaces the earlier one
    EXPECT_EQ(cars->frames["van"]["-u"].x, 9);
    // -u gave a single number; the fields it lacks read 0.
    EXPECT_EQ(cars->frames["van"]["-u"].ay, 0);
    EXPECT_EQ(cars->sizes["fire"].length, 28);
    EXPECT_EQ(cars->sizes["fire"].width, 14);
    // A size entry that is not an object still creates the kind, with width 12.
    EXPECT_EQ(cars->sizes["odd"].width, 12);
    // Only kinds listed in the document get sizes.
    EXPECT_EQ(cars->sizes.count("police"), 0u);
    // A catalogue parsed from a document alone is not ready; the one loaded from the server below
    // is.
    EXPECT_FALSE(cars->ready);
}

// Against the town server: the fixture town loads whole, and a map with a missing chunk fails
// once, after every answer, leaving no texture behind.
TEST(MapLoading, FromTheTownServer) {
    // The network starts before the town exists and stops after its scope closes, so no request
    // outlives the server.
    testing_town::startNet();
    {
        testing_town::Town town;
        net::setBase(town.url());
        const int before = worldtest::liveTextures();

        std::shared_ptr<world::Map> central;
        int calls = 0;
        // The callback is counted to prove it runs once per load.
        world::loadMap("central", [&](std::shared_ptr<world::Map> m) { central = m; ++calls; });
        ASSERT_TRUE(testing_town::pumpUntil([&] { return calls > 0; }, 20000));
        ASSERT_TRUE(central);
        EXPECT_EQ(central->version, "1");
        EXPECT_EQ(central->chunks.size(), 18u);
        for (const world::Chunk& c : central->chunks) {
            EXPECT_TRUE(c.tex);
            EXPECT_EQ(c.width, 512);
            EXPECT_EQ(c.pixels.size(), 512u * 512 * 4);
        }
        EXPECT_TRUE(central->atlas);
        EXPECT_EQ(central->atlasPixels.size(), size_t(central->atlasWidth) * central->atlasHeight * 4);
        // 19 new textures: one per chunk, 18, plus the atlas.
        EXPECT_EQ(worldtest::liveTextures() - before, 19);
        EXPECT_FALSE(central->carsAt(0).empty());
        const auto chunkRequests = town.requests("/assets/maps/central-0-1.png");
        ASSERT_EQ(chunkRequests.size(), 1u);
        // The chunk was fetched once, with the map version in its query.
        EXPECT_EQ(chunkRequests.at(0).get("query").str(), "v=1");

        std::shared_ptr<world::Map> cafe;
        calls = 0;
        world::loadMap("cafe", [&](std::shared_ptr<world::Map> m) { cafe = m; ++calls; });
        ASSERT_TRUE(testing_town::pumpUntil([&] { return calls > 0; }, 20000));
        ASSERT_TRUE(cafe);
        EXPECT_TRUE(cafe->chunks[0].tex);
        EXPECT_TRUE(cafe->chunks[0].pixels.empty());  // pixel copies only on the town
        EXPECT_FALSE(cafe->atlas);

        // Set non-null first so that a failed load is seen to replace it with null.
        std::shared_ptr<world::Map> broken = std::make_shared<world::Map>();
        calls = 0;
        world::loadMap("test-missing-chunk", [&](std::shared_ptr<world::Map> m) { broken = m; ++calls; });
        ASSERT_TRUE(testing_town::pumpUntil([&] { return calls > 0; }, 20000));
        // 200 ms more of pumping gives a stray second callback time to arrive.
        testing_town::pumpUntil([] { return false; }, 200);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(broken, nullptr);

        calls = 0;
        world::loadMap("nowhere", [&](std::shared_ptr<world::Map> m) { broken = m; ++calls; });
        ASSERT_TRUE(testing_town::pumpUntil([&] { return calls > 0; }, 20000));
        EXPECT_EQ(broken, nullptr);

        // Names that would climb out of the maps folder fail like a missing map, later, and
        // without any request.
        const size_t requestsBefore = town.requests("/shared/looks.json").size();
        for (const char* name : {"../../shared/looks", "", "/shared/looks", "a\\b", "a?b", "a#b", "%2e%2e%2fx", "a\nb"}) {
            calls = 0;
            broken = std::make_shared<world::Map>();
            world::loadMap(name, [&](std::shared_ptr<world::Map> m) { broken = m; ++calls; });
            // Right after loadMap no callback has run: the failure is reported later, during a
            // pump.
            EXPECT_EQ(calls, 0) << name;
            ASSERT_TRUE(testing_town::pumpUntil([&] { return calls > 0; }, 20000)) << name;
            EXPECT_EQ(broken, nullptr) << name;
        }
        // Sheet names are checked the same way: no request reaches the shared file.
        std::shared_ptr<world::SheetFile> badSheet = std::make_shared<world::SheetFile>();
        calls = 0;
        world::loadSheetFile("../shared/looks", [&](std::shared_ptr<world::SheetFile> s) { badSheet = s; ++calls; });
        ASSERT_TRUE(testing_town::pumpUntil([&] { return calls > 0; }, 20000));
        EXPECT_EQ(badSheet, nullptr);
        EXPECT_EQ(town.requests("/shared/looks.json").size(), requestsBefore);
        EXPECT_EQ(town.requests("/assets/maps/index.json").size(), 4u);  // central, cafe, missing chunk, nowhere

        std::shared_ptr<world::Cars> cars;
        std::shared_ptr<world::SheetFile> mail;
        world::loadCars([&](std::shared_ptr<world::Cars> c) { cars = c; });
        world::loadSheetFile("mail", [&](std::shared_ptr<world::SheetFile> s) { mail = s; });
        ASSERT_TRUE(testing_town::pumpUntil([&] { return cars && mail; }, 20000));
        // Cars loaded through the server are ready and carry the real catalogue's sizes.
        EXPECT_TRUE(cars->ready);
        EXPECT_EQ(cars->sizes["ambulance"].length, 34);
        ASSERT_GT(mail->imageWidth, 0);  // the sheet's picture came with it
        EXPECT_EQ(mail->imagePixels.size(), static_cast<size_t>(mail->imageWidth) * mail->imageHeight * 4);

        // Textures are given back before the maps are dropped; the count then returns to where it
        // was.
        central->releaseTextures();
        cafe->releaseTextures();
        central.reset();
        cafe.reset();
        cars.reset();
        mail.reset();
        EXPECT_EQ(worldtest::liveTextures(), before);
    }
    // Reached after the town's scope has closed and its server has ended.
    testing_town::stopNet();
}
