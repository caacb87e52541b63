// Jobs: the job board (the town's jobs with season, pay and today's count; take and quit), the
// held job with its HUD chip, the work spots of the town centre (bins, café tables, leaves,
// snow, dumpsters and the tub) with their pictures and taps, the workers' bubbles, story time
// at the library and the librarian. The server decides every outcome; these files keep its last
// word and send the player's intents. UI thread only.
//
// The shell's entry points (handlers, reset, pics, click, arrived, openBoard, ruth, hud,
// atLibrarySeat, current, dogsOut, season, forget) are declared at the end
// of this header, and game/features.cpp plugs them in; the rest is what the job files share
// and what tests read.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/json.h"
#include "game/core/feature.h"
#include "world/map.h"

struct ImDrawList;

namespace game {
struct Sheet;
}

namespace game::jobs {

// ---------------------------------------------------------------------------------------------
// Board and the held job (board.cpp)
// ---------------------------------------------------------------------------------------------

struct CurrentJob {
    std::string name;  // the job's id
    int32_t today = 0;
    int32_t cap = 0;
};
std::optional<CurrentJob>& currentJob();  // held or empty
const json::Value& boardMessage();        // the last "jobBoard", whole
bool boardOpen();                         // the board sheet is open

const json::Value* findJob(const std::string& id);  // the "jobs" document's definition, or null
const json::Value& text(const std::string& key);    // "jobs." + key of the game text document
std::string textString(const std::string& key);     // its string, else ""
std::string displayName(const std::string& id);     // the definition's "name", else the id

// One row of the board's jobs tab, as drawn.
struct BoardRow {
    std::string id, title, detail;
    std::string button;
    int kind = 0;          // the button kind: 0 take, 1 quit
    bool enabled = false;
    bool mine = false;
};
std::vector<BoardRow> boardRows();
std::vector<std::string> tabLabels();  // jobs, business, shop work (with the offer count)
int openingTab();                      // 2 with shop-work offers pending, else 0
void pressRow(const BoardRow& row);    // take or quit

// ---------------------------------------------------------------------------------------------
// Work spots (spots.cpp)
// ---------------------------------------------------------------------------------------------

struct SpotKey {
    std::string kind;  // "bin", "table", "leaves", "snow", "dump", "tub"
    int32_t index = 0;
    bool operator==(const SpotKey&) const = default;
};
struct SpotTarget {
    SpotKey key;
    float u = 0, v = 0;
    float left = 0, top = 0, right = 0, bottom = 0;  // map-picture pixels
    float depth = 0;                                 // u + v
};
struct Pending {
    SpotTarget target;
    world::Cell cell;
};

inline constexpr double kNever = 1e300;       // a due time that never comes
inline constexpr int32_t kMaxSpotIndex = 4096;  // "jobSpot" indexes at or above are ignored

void setSeason(const std::string& season);            // "jobBoard" and "jobSpots"
std::map<std::string, std::vector<double>>& spots();  // due times by spot kind
bool due(const std::string& kind, size_t i, double t);
std::vector<SpotTarget>& targets();                   // of the last built frame
std::optional<Pending>& pending();
double dueValue(const json::Value& v);                // number; true 1, false 0; else never
std::string neededJob(const std::string& kind);       // "" when the kind needs none
void work(const SpotKey& key);
// Adds the work sheet's picture `name` at (u, v) and height z, with a tap target when a key is
// given; nothing (no target either) when the sheet or the picture is missing. Shop pictures use
// it too.
void addPic(Pics& pics, const std::string& name, float u, float v, float z,
            const SpotKey* key = nullptr);
void addTarget(const SpotKey& key, float u, float v, float z, float w, float h);
void spotPics(Pics& pics, double t);

// ---------------------------------------------------------------------------------------------
// Story time (story.cpp)
// ---------------------------------------------------------------------------------------------

struct StoryLine {
    double at = 0;
    std::string text;
};
struct Story {
    int32_t reader = 0;
    double end = 0;
    std::string cheer;
    std::vector<StoryLine> lines;
    size_t next = 0;
};
std::optional<Story>& story();
bool storyRunning(double t);
double lineMs();                          // the "jobs" document's "story"."lineMs", else 4200
double mouthMs(const std::string& line);  // min(500 + 45 per byte, 2600)
void paceStory(double t, double now);     // one line at most per frame
void storyPics(Pics& pics, double t, double now);


// Entry points composed in game/features.cpp and called by other features.
void onBoard(const json::Value&);
void onJob(const json::Value&);
void onSpots(const json::Value&);
void onSpot(const json::Value&);
void onPaid(const json::Value&);
void onWorking(const json::Value&);
void onStory(const json::Value&);
void onDogsOut(const json::Value& out);
void reset();
void pics(Pics& pics, double t, double now);
void paceStory(double t, double now);  // the story corner's next line when due
std::string current();  // the held job's id, "" when none (the pet store's dog walking)
bool dogsOut();         // the pets' simulation sends the dogs out
std::string season();   // the current season (the town ambience)
void forget();          // sign-out: no held job, no board for the next citizen
bool arrived(world::Cell cell);
bool click(float x, float y);
void openBoard(bool fromSpot, std::function<void()> closed);
void ruth();
void hud();
bool atLibrarySeat();

}  // namespace game::jobs
