// The map model: one place of the world (the outdoor town or an interior), read from the
// server's map document, and the look-ups the rest of the client asks of it.
//
//   [SECTION] Cells, grids and areas
//   [SECTION] Map records          props, doors, spots, seats, fades, lights, townsperson places
//   [SECTION] Traffic records      loops, bays, server snapshots, cars to draw
//   [SECTION] Tracks               keyframe tracks of scripted figures
//   [SECTION] Map                  the model, its parser, queries and traffic
//   [SECTION] Helpers              projection and text replacement
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "data/json.h"
#include "platform/platform.h"

namespace world {

// ---------------------------------------------------------------------------------------------
// [SECTION] Cells, grids and areas
// ---------------------------------------------------------------------------------------------

struct Cell {
    int32_t col = 0;
    int32_t row = 0;
    bool operator==(const Cell&) const = default;
};

// A walk or ride mask: one byte per cell, row by row, 1 open.
struct Grid {
    int32_t w = 0;
    int32_t h = 0;
    std::vector<uint8_t> cells;
    bool walkable(int32_t col, int32_t row) const;  // inside and open
};

// A rectangle in map units; a point is inside when u0 <= u < u1 and v0 <= v < v1.
struct Area {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    bool contains(float u, float v) const { return u0 <= u && u < u1 && v0 <= v && v < v1; }
};

// ---------------------------------------------------------------------------------------------
// [SECTION] Map records
// ---------------------------------------------------------------------------------------------

// A decoded picture kept beside a texture (width, height, RGBA rows from the top).
struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgba;
};

// A sprite placed in the world: cut from the atlas, or from a page of its own, or drawn by a
// function of the subsystem that made it.
struct Prop {
    int32_t index = 0;
    int32_t src[4] = {0, 0, 0, 0};
    const plat::Tex* page = nullptr;          // not owned; none for props of the map document
    const Picture* pagePicture = nullptr;     // not owned; none when page is none
    int32_t at[2] = {0, 0};
    float fp[4] = {0, 0, 0, 0};
    float z = 0;
    std::string group;
    std::string name;
    bool xray = false;
    float alpha = 1.0f;
    std::function<void(ImDrawList*, float, float, float, float)> draw;
    int32_t owner = 0;  // the placed furniture piece it shows; 0 for the map's own props
};

struct Door {
    std::string id, to, spawn, label;
    std::vector<Cell> cells;
};

struct Spot {
    std::string id, label;
    std::vector<Cell> cells;
};

struct Seat {
    int32_t col = 0;
    int32_t row = 0;
    std::string dir;
    float at[2] = {0, 0};
    std::string kind;
    std::string extra;
};

struct Fade {
    Area region;
    std::vector<std::string> groups;
};

struct Light {
    float u = 0, v = 0, h = 0, radius = 0;
};

struct NpcSpot {
    std::string id, dir;
    int32_t col = 0;
    int32_t row = 0;
    std::string zone;
};

struct HeightField {
    float u0 = 0, v0 = 0, step = 8, top = 0;
    int32_t cols = 0;
    int32_t rows = 0;
    std::vector<float> z;
};

// One chunk picture of the map, placed with its top-left corner at (x, y) in map pixels.
struct Chunk {
    int32_t x = 0;
    int32_t y = 0;
    plat::Tex tex;
    int32_t width = 0;     // the pixel copy, kept on "town" maps only (snow cover)
    int32_t height = 0;
    std::vector<uint8_t> pixels;
    plat::Tex snow;        // made by the renderer when first needed
};

// ---------------------------------------------------------------------------------------------
// [SECTION] Traffic records
// ---------------------------------------------------------------------------------------------

struct Segment {
    double fromU = 0, fromV = 0, toU = 0, toV = 0;
    double length = 0;
    std::string dir;  // "+u", "-u", "+v" or "-v"
};

struct LocalCar {
    double offset = 0;  // map units along the loop at time 0
    std::string kind;
};

struct Loop {
    std::vector<Segment> segments;
    double length = 0;
    double speed = 0;  // map units per second
    std::vector<LocalCar> cars;
};

struct Bay {
    float u = 0, v = 0;
    std::string facing;
};

// Car j of every snapshot is roster entry j.
struct TrafficCar {
    int32_t loop = 0;
    std::string kind;
};

struct BayState {
    int32_t car = 0;
    int32_t bay = 0;
    int32_t state = 0;  // 1 pulling in, 2 parked, 3 pulling out
    double time = 0;    // when the move began, ms
};

struct TrafficSnap {
    double at = 0;
    std::vector<double> s;      // distance of each roster car along its loop
    std::vector<BayState> p;
};

// A car to draw.
struct Car {
    float u = 0, v = 0;
    std::string facing;
    std::string kind;
    float alpha = 1.0f;
};

// ---------------------------------------------------------------------------------------------
// [SECTION] Tracks
// ---------------------------------------------------------------------------------------------

struct TrackKey {
    double t = 0;  // server ms
    float u = 0, v = 0, h = 0;
    std::string facing;  // may be empty
};

struct TrackPose {
    float u = 0, v = 0, h = 0;
    std::string facing;
    bool moving = false;
    float du = 0, dv = 0;  // change across the current pair of keys
};

// ---------------------------------------------------------------------------------------------
// [SECTION] Map
// ---------------------------------------------------------------------------------------------

struct Map {
    std::string name;      // the name it was requested by
    std::string docName;   // the document's own "name"
    std::string kind;      // "town" outdoors, anything else an interior
    std::string version;
    json::Value doc;

    int32_t cols = 0, rows = 0;
    float u0 = 0, v0 = 0;
    float cellSize = 8.0f;
    Grid walk;
    std::map<std::string, Grid> purposeGrids;
    std::vector<uint8_t> ride;
    Grid walkOrRide;

    int32_t originX = 0, originY = 0;
    int32_t pictureWidth = 0, pictureHeight = 0;
    float bounds[4] = {0, 0, 0, 0};

    std::vector<Chunk> chunks;
    plat::Tex atlas;
    int32_t atlasWidth = 0, atlasHeight = 0;
    std::vector<uint8_t> atlasPixels;

    std::vector<Prop> props;
    std::vector<Prop> placedProps;
    int32_t placedVersion = 0;
    std::vector<Door> doors;
    std::vector<Spot> spots;
    std::vector<Seat> seats;
    std::vector<Fade> fades;
    std::vector<Light> lights;
    std::vector<NpcSpot> npcs;
    std::map<std::string, std::vector<Area>> zones;

    std::vector<Loop> loops;
    std::vector<std::string> carKinds;
    Area trafficTown;
    bool hasTrafficTown = false;
    float trafficFadeDistance = 40.0f;  // "traffic"."fade"
    std::vector<Bay> bays;
    std::vector<TrafficCar> roster;
    std::deque<TrafficSnap> snapshots;
    double trafficDelay = 0;
    bool serverDriven = false;

    std::optional<HeightField> heightField;
    std::unordered_set<int32_t> ice;
    std::unordered_map<int32_t, Seat> extraSeats;
    std::optional<Grid> walkOverride;
    std::function<void(const Seat&, double, float&, float&, float&)> seatMotion;
    std::unordered_map<int32_t, int32_t> doorIndex;
    std::unordered_map<int32_t, int32_t> spotIndex;
    std::unordered_map<int32_t, int32_t> seatIndex;

    // Why the document cannot be used (sizes out of range, a height field shorter than it
    // says); empty for a sound document. The loader refuses a map that has one.
    std::string problem;

    Map() = default;
    Map(const Map&) = delete;
    Map& operator=(const Map&) = delete;
    ~Map();

    void parse(const json::Value& document);  // once, on a new map; never fails
    void releaseTextures();                   // chunk, snow and atlas textures

    // Queries
    std::pair<float, float> cellCenter(int32_t col, int32_t row) const;
    const Grid& walkGrid(const std::string& purpose, bool withRide);  // kept by the map
    static float heightAt(const Map* map, float u, float v);          // 0 off the field
    bool isOutdoors(float u, float v) const;
    Cell screenToCell(float x, float y) const;          // may lie outside the grid
    const Seat* cellInfo(Cell cell) const;              // run-time seats first
    const Spot* spotAt(Cell cell) const;
    const Door* door(const std::string& id) const;
    std::vector<Cell> interactCells(const std::string& id) const;
    bool isIce(float u, float v) const;                 // the cell under the point is ice

    // Street traffic
    std::vector<Car> carsAt(double t) const;            // server cars once server-driven
    void setTraffic(const json::Value& state);          // roster and first snapshot
    void onTraffic(const json::Value& message);         // one more snapshot
    float trafficFade(float u, float v) const;          // alpha of a car at a point
};

// ---------------------------------------------------------------------------------------------
// [SECTION] Helpers
// ---------------------------------------------------------------------------------------------

// Map coordinates (u, v, height) to map pixels.
std::pair<float, float> toScreen(const Map* map, float u, float v, float h);

// Every occurrence of from (not empty) replaced left to right; inserted text is not searched.
std::string replaceAll(const std::string& s, const std::string& from, const std::string& to);

// A keyframe track sampled at t (ms); keys sorted by time.
TrackPose sampleTrack(const std::vector<TrackKey>& track, double t);
// Rows [time, u, v, height, facing], at most `most` of them.
std::vector<TrackKey> readTrack(const json::Value& rows, size_t most = SIZE_MAX);

// Traffic look-ups shared with the renderer and tests.
TrafficSnap readSnapshot(const json::Value& object);
std::optional<Car> loopPoint(const Loop& loop, double distance);
std::optional<Car> bayPoint(const Loop& loop, double distance, const BayState& state,
                            const Bay& bay, double time);
uint32_t fnv1a(const std::string& text);

}  // namespace world
