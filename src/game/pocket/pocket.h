// The pocket music device: shop goods whose "plays" names what they play (a video link, radio
// stations by name or genre, or a style picked from the radio directory). The panel sends the
// player's choice; the server's "pocket" answer starts a video on video screen slot 2 or a
// radio stream in the pocket's stream slot, and a HUD card shows it with Stop and a volume bar.
// UI thread only; the state lives for the run and survives place entries.
//
// The shell's entry points (onPocket, onGoods, musicTick, playerBar, turnOff) are declared at
// the end of this header, and game/features.cpp plugs them in.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "data/json.h"
#include "interface/field.h"
#include "interface/layers.h"

struct ImDrawList;

namespace game::pocket {

// The device now playing (the good's id without "good:"), empty when off.
extern std::string device;
extern json::Value music;      // the last "pocket" message's "music"; null when off
extern double startedAt;       // server clock ms of that message
extern bool hidden;            // the card's Hide
extern ui::Rect screenRect;    // where the card shows the video; zero when none

// One opening of the panel; directory answers still out hold it too.
struct St {
    ui::Field search{"", false, 0, 40};
    ui::Field link{"", false, 0, 200};
    json::Value stations;   // the last list answer's "stations"
    std::string status;     // "…", an error, the empty-answer text, or ""
    uint64_t asked = 0;     // number of the latest directory request; older answers are dropped
};

const json::Value* deviceGood(const std::string& itemId);  // a "good:" id whose "plays" is text
void open(const std::string& goodId);
void sendDevice(const std::string& dev, const std::string& kind, const std::string& key,
                const std::string& valueJson);
void askRadio(const std::shared_ptr<St>& st, const std::string& goodId, const std::string& query,
              bool pick);
void onRadio(const std::shared_ptr<St>& st, uint64_t ask, bool pick, const std::string& goodId,
             int status, const json::Value& body);
bool isWebLink(const std::string& text);  // starts with "http://" or "https://"
std::mt19937& picker();  // seeded once from std::random_device on first use
std::string subtitle(const json::Value& station);  // tags joined by ", ", then " · " country


// Entry points composed in game/features.cpp and called by other features.
void onPocket(const json::Value&);
void onGoods(const json::Value& materials);
void musicTick();  // the pocket player's tick, every frame
void turnOff();    // the device off locally (Stop, a lost good, sign-out)
void playerBar(ImDrawList* dl);

}  // namespace game::pocket
