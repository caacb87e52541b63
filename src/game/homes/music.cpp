// Home music: the server's "music" state (a radio station or a video link that plays for
// everyone in the home), each player's own listen choice kept in the data folder's "listen",
// the music bar under the HUD's top edge with the home video, the music panel with the radio
// directory and the per-frame playback tick.
//
//   [SECTION] State     the music state, the listen choice, the stream and start rules
//   [SECTION] Panel     the music panel, the radio directory and its answer
//   [SECTION] Bar       the music bar and the playback tick
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>

#include "data/json_write.h"
#include "game/core/helpers.h"
#include "game/homes/living.h"
#include "game/screens/screens.h"
#include "game/state.h"
#include "game/town/walk.h"
#include "game/wardrobe/shop.h"
#include "imgui.h"
#include "interface/fonts.h"
#include "interface/sheet_widgets.h"
#include "interface/steady.h"
#include "interface/volumes.h"
#include "interface/widgets.h"
#include "network/net.h"
#include "platform/platform.h"
#include "game/homes/plug.h"

namespace game::homes {

// ---------------------------------------------------------------------------------------------
// [SECTION] State
// ---------------------------------------------------------------------------------------------

namespace {

// Keeps the home's music state from the server, each player's listen choice in a small file in the
// data folder, and the rectangle where the music bar last drew the video. onMusic() takes the
// server's state and starts or stops the radio stream from roomStream(). musicBar() draws the bar
// every frame and lets the player toggle listening, and musicTick() then places the video screen
// in the rectangle the bar drew and advances radio and room playback. The music panel sends
// "music" messages to the town server for a radio station, a video link or "off", and fills its
// station list from the radio directory API asynchronously. gMusic is null whenever nothing is
// playing.
json::Value gMusic;
int gListening = -1;  // -1 until first needed, then 1 or 0
// Reset to empty on each musicBar draw and set again only for a video while listening, so
// musicTick places no screen otherwise.
ui::Rect gVideoRect;  // where the music bar drew the home video last, window pixels

std::string listenPath() { return plat::joinPath(plat::dataDir(), "listen"); }

bool startsWithNoCase(const std::string& s, const char* prefix) {
    for (size_t i = 0; prefix[i]; ++i)
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

const json::Value& musicText(const char* key) { return dataAt("home.music").get(key); }

}  // namespace

const json::Value& musicState() { return gMusic; }

// Reads the file once and caches the result; a missing or unreadable file, or any first line other
// than exactly "off", means listening.
bool readListen() {
    if (gListening < 0) {
        std::ifstream f(listenPath(), std::ios::binary);
        std::string line;
        gListening = f && std::getline(f, line) && line == "off" ? 0 : 1;
    }
    return gListening == 1;
}

void writeListen(bool on) {
    // Set before the write, so the new choice holds for this run even if saving fails.
    gListening = on ? 1 : 0;
    // Through a temporary file, so a failed write leaves the old choice on disk.
    const std::string path = listenPath(), part = path + ".part";
    std::FILE* f = std::fopen(part.c_str(), "wb");
    if (!f) return;
    const bool ok = std::fputs(on ? "on" : "off", f) >= 0;
    // Any failed step removes the temporary file and keeps the previous file; only a fully written
    // one is renamed over it.
    if (std::fclose(f) != 0 || !ok || std::rename(part.c_str(), path.c_str()) != 0) std::remove(part.c_str());
}

// Makes the next readListen() read the file again.
void forgetListen() { gListening = -1; }

// Returns empty, so no stream plays, for no music, for a video, or when the player isn't
// listening.
std::string roomStream(const json::Value& music, bool listening) {
    if (music.kind == json::KindNull || music.get("kind").str() == "yt" || !listening) return {};
    const std::string& url = music.get("url").str();
    // Only a web stream: any other scheme (a file, a device) plays nothing.
    return startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://") ? url : std::string();
}

double videoStart(const json::Value& music, double serverMs) {
    const json::Value& at = music.get("at");
    // Without a start time above 0 the video starts at its beginning, not at the epoch.
    if (at.kind != json::KindNumber || !(at.num(0) > 0) || !std::isfinite(serverMs)) return 0;
    // Seconds since the server's start time, never negative. Example: at 10000 ms and server time
    // 70000 ms give 60.
    return std::max(0.0, (serverMs - at.num(0)) / 1000);
}

void onMusic(const json::Value& music) {
    // Anything but an object is nothing playing.
    gMusic = music.kind == json::KindObject ? music : json::Value();
    // The listen file is read only once some music asks for it.
    setRadioStream(0, gMusic.kind == json::KindNull ? std::string() : roomStream(gMusic, readListen()));
}

bool musicOn() { return gMusic.kind != json::KindNull; }

// True only for a visitor in someone else's home whose record doesn't set musicOpen; never with no
// home loaded or in the player's own home.
bool musicClosed() {
    const json::Value& home = current();
    return home.kind != json::KindNull && !isMine() && !home.get("musicOpen").flag(false);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Panel
// ---------------------------------------------------------------------------------------------

std::string stationSubtitle(const json::Value& station) {
    // Joins the string tags with ", ", then adds the country and "N kbps" after separators. Each
    // part is skipped when empty, and a bitrate of 0 or a non-number is left out.
    std::string out;
    for (const json::Value& tag : station.get("tags").items()) {
        if (tag.kind != json::KindString || tag.text.empty()) continue;
        if (!out.empty()) out += ", ";
        out += tag.text;
    }
    const std::string& country = station.get("country").str();
    if (!country.empty()) out += (out.empty() ? "" : " \xC2\xB7 ") + country;
    const json::Value& rate = station.get("bitrate");
    const int64_t kbps = rate.kind == json::KindNumber ? wholeNumber(rate.num(0)) : 0;
    if (kbps != 0) out += (out.empty() ? "" : " \xC2\xB7 ") + std::to_string(kbps) + " kbps";
    return out;
}

std::string stationMessage(const json::Value& station) {
    std::string m;
    json::addString(m, "t", "music");
    json::addString(m, "kind", "radio");
    json::addKey(m, "station");
    // The id is written as its JSON text rather than through addString, so it is not quoted again.
    m += toText(station.get("id"));
    return json::wrapObject(m);
}

std::string searchQuery(const std::string& text) { return "q=" + urlEncode(text); }
// Genre tags are lowercased before encoding.
std::string genreQuery(const std::string& genre) { return "tag=" + urlEncode(lowered(genre)); }

void radioQuery(const std::shared_ptr<MusicPanel>& panel, const std::string& query) {
    // Shows the progress mark and clears the old list at once, so the rows vanish until the answer
    // lands.
    panel->status = "\xE2\x80\xA6";
    panel->stations = json::Value();
    // The answer lands in this panel even when it was closed meanwhile; the last one wins.
    net::api("GET", "/api/radio?" + query, "",
             [panel](int status, const json::Value& answer) { onRadio(*panel, status, answer); });
}

void onRadio(MusicPanel& panel, int status, const json::Value& answer) {
    if (status == 200) {
        panel.stations = answer.get("stations");
        // "Nothing found" covers both an empty list and an answer whose stations are neither an
        // array nor an object.
        const bool any = (panel.stations.kind == json::KindArray || panel.stations.kind == json::KindObject) &&
                         panel.stations.size() > 0;
        panel.status = any ? std::string() : musicText("nothing").str();
        return;
    }
    const json::Value& error = answer.get("error");
    // Shows the server's error text when it gives one as a string, otherwise a fixed message.
    panel.status = error.kind == json::KindString ? error.text : "The radio directory isn't answering.";
}

namespace {

void sendMusic(const std::string& kind, const char* key, const std::string& value) {
    std::string m;
    json::addString(m, "t", "music");
    json::addString(m, "kind", kind);
    // A null key sends just the kind, as the "off" message does.
    if (key) json::addString(m, key, value);
    townSend(json::wrapObject(m));
}

void drawRadioTab(ImDrawList* dl, Sheet& s, const std::shared_ptr<MusicPanel>& p) {
    const bool submitted = textField(dl, s, "", p->search, musicText("search").str());
    const bool searched = choiceRow(dl, s, {{"Search", 0, !p->search.text.empty()}}) == 0;
    // Searches on Enter in the field or on the button, and never with empty text.
    if ((submitted || searched) && !p->search.text.empty()) radioQuery(p, searchQuery(p->search.text));
    const std::vector<std::string> genres = strings(musicText("genres"));
    // Genre chips are never shown as selected; a tap only starts a query.
    const int genre = chips(dl, s, genres, -1);
    if (genre >= 0 && genre < static_cast<int>(genres.size()))
        radioQuery(p, genreQuery(genres[static_cast<size_t>(genre)]));
    if (!p->status.empty()) sheetNote(dl, s, p->status);
    for (const json::Value& station : p->stations.items()) {
        const ui::IdScope item(toText(station.get("id")));  // the row tunes in to this station
        // A tapped row sends the station and closes the sheet; the return stops the loop over a
        // list the closed sheet no longer needs.
        if (listRow(dl, s, station.get("name").str(), stationSubtitle(station), {}, {}, true) == -2) {
            townSend(stationMessage(station));
            closeSheet();
            return;
        }
    }
    sheetNote(dl, s, musicText("note").str());
}

void drawVideoTab(ImDrawList* dl, Sheet& s, MusicPanel& p) {
    const bool submitted = textField(dl, s, "", p.link, musicText("link").str());
    const bool play = choiceRow(dl, s, {{musicText("play").str(), 0, !p.link.text.empty()}}) == 0;
    if ((submitted || play) && !p.link.text.empty()) {
        sendMusic("yt", "url", p.link.text);
        closeSheet();
    }
}

void drawMusic(ImDrawList* dl, Sheet& s, const std::shared_ptr<MusicPanel>& p) {
    sheetTitle(dl, s, musicText("title").str());
    sheetBody(dl, s, musicText("lead").str());
    const bool closed = musicClosed();
    if (gMusic.kind != json::KindNull) {
        const bool video = gMusic.get("kind").str() == "yt";
        sheetNote(dl, s, musicText("nowPlaying").str());
        sheetText(dl, s, gMusic.get(video ? "title" : "name").str(), ui::ink, 16);
        // Only someone allowed to change the music sees the stop button.
        if (!closed && choiceRow(dl, s, {{musicText("stop").str(), 1, true}}) == 0) {
            sendMusic("off", nullptr, "");
            closeSheet();
            return;
        }
    }
    // A visitor kept out of the music sees who owns it and no tabs.
    if (closed) {
        sheetNote(dl, s, fill(text("musicClosed"), {{"name", current().get("name").str()}}));
        return;
    }
    p->tab = pillTabs(dl, s, {musicText("radio").str(), musicText("youtube").str()}, p->tab);
    if (p->tab == 0) drawRadioTab(dl, s, p);
    else if (p->tab == 1) drawVideoTab(dl, s, *p);
}

}  // namespace

// Each opening gets a fresh panel; it is shared with the pending radio requests so their answers
// never reach a freed panel.
void openMusic() {
    auto panel = std::make_shared<MusicPanel>();
    SheetOptions o;
    o.closable = true;
    o.side = false;
    o.dim = true;
    o.width = 600;
    openSheet("music", [panel](ImDrawList* dl, Sheet& s) { drawMusic(dl, s, panel); }, o);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Bar
// ---------------------------------------------------------------------------------------------

float musicBarHeight(bool video, bool listening, float widthUnits) {
    // In units. Example: a listening video bar 300 units wide is 92 + (300 - 24) × 9 / 16 + 8 =
    // 255.25 tall. A muted bar is 56 whatever it plays.
    if (!listening) return 56;
    return video ? 92 + (widthUnits - 24) * 9 / 16 + 8 : 92;
}

void musicBar(ImDrawList* dl) {
    if (gMusic.kind == json::KindNull) return;
    const float u = ui::u(1);
    const bool video = gMusic.get("kind").str() == "yt";
    const std::string one = "\xE2\x99\xAB " + gMusic.get(video ? "title" : "name").str();
    std::string two;
    if (video) {
        const json::Value& author = gMusic.get("author");
        two = author.kind == json::KindString ? author.text : "YouTube";
    } else {
        two = musicText("radio").str();
    }
    const std::string& by = gMusic.get("by").str();
    if (!by.empty()) two += " \xC2\xB7 " + fill(musicText("by").str(), {{"name", by}});

    // The bar is at most 300 units wide and keeps 10 units of margin on each side of the window.
    const float w = std::min(state.screenW - 20 * u, 300 * u);
    const bool listening = readListen();
    const float h = musicBarHeight(video, listening, w / u) * u;
    const float top = 124 * u + plat::inset();
    const ui::Rect box = ui::rect(state.screenW - 10 * u - w, top, w, h);
    ui::shadow(dl, box, 14 * u, 6);
    ui::fill(dl, box, ui::fade(ui::panel, 0.96f), 14 * u);
    // Blocks input behind the bar, so taps on it don't reach the world.
    ui::block(box);
    ui::text(dl, ui::Medium, 14 * u, ImVec2(box.x0 + 12 * u, top + 9 * u), ui::ink,
             ui::fit(ui::Medium, 14 * u, w - 100 * u, one));
    ui::text(dl, ui::Regular, 12 * u, ImVec2(box.x0 + 12 * u, top + 30 * u), ui::grey,
             ui::fit(ui::Regular, 12 * u, w - 100 * u, two));
    const std::string label = musicText(listening ? "mute" : "listen").str();
    const float bw = ui::buttonWidth(label, 13);
    if (ui::button(dl, {box.x1 - 8 * u - bw, top + 8 * u, box.x1 - 8 * u, top + 44 * u}, label, 1)) {
        writeListen(!listening);
        // gMusic is passed as a copy because onMusic assigns gMusic from its argument.
        onMusic(json::Value(gMusic));  // the stream starts or stops at once
    }
    gVideoRect = {};
    if (!listening) return;
    volumeBar(dl, {box.x0 + 12 * u, top + 56 * u, box.x1 - 12 * u, top + 84 * u}, musicText("volume").str(), 0);
    if (video) {
        gVideoRect = ui::rect(box.x0 + 12 * u, top + 88 * u, w - 24 * u, (w - 24 * u) * 9 / 16);
        ui::fill(dl, gVideoRect, 0xFF000000, 6 * u);
    }
}

void musicTick() {
    // The screen is placed only when this frame's bar drew a video area wider than 4 pixels, so it
    // is skipped when muted or off-screen.
    if (gMusic.get("kind").str() == "yt" && readListen() && gVideoRect.w() > 4)
        setScreen(1, gMusic.get("id").str(), videoStart(gMusic, net::serverNow()), gVideoRect, true, false, false, {});
    // Radio and room playback advance every frame, whether or not music is set.
    applyRadio();
    catchUpRoom();
}

}  // namespace game::homes
