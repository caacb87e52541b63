// The pocket music device: the panel that picks a video link, a radio station or a style, the
// radio directory requests behind it, the server's "pocket" answer that starts the music, the
// owning check on every inventory, the per-frame video screen and the HUD's player card.
#include <algorithm>

#include "data/json_write.h"
#include "game/business/goods.h"
#include "game/core/helpers.h"
#include "game/core/toasts.h"
#include "game/pocket/pocket.h"
#include "game/screens/screens.h"
#include "game/state.h"
#include "game/town/walk.h"
#include "game/wardrobe/shop.h"
#include "interface/colours.h"
#include "interface/fonts.h"
#include "interface/sheet_widgets.h"
#include "interface/steady.h"
#include "interface/volumes.h"
#include "interface/widgets.h"
#include "network/net.h"
#include "platform/platform.h"
#include "game/pocket/plug.h"

namespace game::pocket {

// device is the good id whose panel started the music, "" while off; music is the last "pocket"
// message's music record, null while off.
std::string device;
json::Value music;
// Server time in milliseconds at the last "pocket", so musicTick can seek a video to the shared
// position.
double startedAt = 0;
// The player card's hide toggle for the video; each new "pocket" shows it again.
bool hidden = false;
// Reset by playerBar each frame and set only while a video is visible; musicTick shows the screen
// only when it is wider than 4.
ui::Rect screenRect;

namespace {

// Shown when the directory fails without an error text of its own.
const char* kNoDirectory = "The radio directory isn't answering.";
const char* kNotALink = "A link starts with http:// or https://";

// Lookups of string entries in the "pocket" and "home.music" documents.
std::string p(const char* key) { return dataAt("pocket").get(key).str(); }
std::string h(const char* key) { return dataAt("home.music").get(key).str(); }

// The good's "plays" value picks the layout: "video" takes a link, "radio" searches or lists
// genres and shows stations, and anything else offers disc or tape styles that tune to a random
// station. The now-playing part appears only when this same good is the one playing.
void drawPanel(ImDrawList* dl, Sheet& s, const std::shared_ptr<St>& st, const json::Value& good,
               const std::string& goodId) {
    const std::string K = good.get("plays").str();
    sheetTitle(dl, s, good.get("name").str());
    if (music.kind != json::KindNull && device == goodId) {
        sheetNote(dl, s, p("nowPlaying"));
        const std::string title = music.get("title").str();
        sheetText(dl, s, title.empty() ? music.get("name").str() : title, 0xff1c1516, 16);
        // Stopping also closes the panel, and returning skips the rest of the closed panel.
        if (choiceRow(dl, s, {{p("stop"), 1, true}}) == 0) {
            turnOff();
            closeSheet();
            return;
        }
    }
    if (K == "video") {
        sheetBody(dl, s, p("videoLead"));
        const bool entered = textField(dl, s, "", st->link, h("link"));
        const bool tapped = choiceRow(dl, s, {{h("play"), 0, !st->link.text.empty()}}) == 0;
        // Either Enter or the button submits; text without a web prefix only shows the note and
        // sends nothing.
        if ((entered || tapped) && !st->link.text.empty()) {
            if (isWebLink(st->link.text)) {
                st->status.clear();
                // The value goes in raw, so the link is quoted into a JSON string here.
                sendDevice(goodId, "yt", "url", json::quote(st->link.text));
            } else {
                st->status = kNotALink;
            }
        }
    } else if (K == "radio") {
        sheetBody(dl, s, p("radioLead"));
        const bool entered = textField(dl, s, "", st->search, h("search"));
        const bool tapped = choiceRow(dl, s, {{"Search", 0, !st->search.text.empty()}}) == 0;
        if ((entered || tapped) && !st->search.text.empty())
            askRadio(st, goodId, "q=" + urlEncode(st->search.text), false);
        const std::vector<std::string> genres = strings(dataAt("home.music").get("genres"));
        if (const int g = chips(dl, s, genres, -1); g >= 0)
            askRadio(st, goodId, "tag=" + urlEncode(lowered(genres[size_t(g)])), false);
        for (const json::Value& station : st->stations.items()) {
            const ui::IdScope item(toText(station.get("id")));  // the row tunes in to this station
            if (listRow(dl, s, station.get("name").str(), subtitle(station), {}, {}, true) == -2)
                sendDevice(goodId, "radio", "station", toText(station.get("id")));
        }
    } else {
        const bool discs = K == "discs";
        sheetBody(dl, s, p(discs ? "discsLead" : "tapesLead"));
        // Styles search by tag with pick set, so the answer tunes straight to a random station
        // instead of listing.
        const std::vector<std::string> styles = strings(dataAt("pocket").get(discs ? "discs" : "tapes"));
        if (const int g = chips(dl, s, styles, -1); g >= 0)
            askRadio(st, goodId, "tag=" + urlEncode(lowered(styles[size_t(g)])), true);
    }
    // Shows "…" while waiting, an error, the link note or the empty-result text.
    if (!st->status.empty()) sheetNote(dl, s, st->status);
    sheetNote(dl, s, p("onlyYou"));
}

}  // namespace

bool isWebLink(const std::string& text) {
    return text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0;
}

// One engine for the whole feature, seeded on the first call.
std::mt19937& picker() {
    static std::mt19937 gen{std::random_device{}()};
    return gen;
}

// Tags joined by commas, then the country after a dot, e.g. "jazz, swing · France". Without tags
// only the country shows, and without a country only the tags.
std::string subtitle(const json::Value& station) {
    std::string out;
    const json::Value& tags = station.get("tags");
    for (size_t i = 0; i < tags.items().size(); ++i) {
        if (i) out += ", ";
        out += tags.items()[i].str();
    }
    const std::string& country = station.get("country").str();
    if (!country.empty()) out += (out.empty() ? "" : " \u00b7 ") + country;
    return out;
}

// Accepts only "good:<id>" items whose good has a string "plays".
const json::Value* deviceGood(const std::string& itemId) {
    if (itemId.size() < 5 || itemId.compare(0, 5, "good:") != 0) return nullptr;
    const json::Value* good = business::findGood(itemId.substr(5));
    return good && good->get("plays").kind == json::KindString ? good : nullptr;
}

// Goods without a string "plays" open nothing. A fresh state is made on each open, so reopening
// clears the link, search and station list. The lambda holds its own copy of the record.
void open(const std::string& goodId) {
    const json::Value* good = business::findGood(goodId);
    if (!good || good->get("plays").kind != json::KindString) return;
    auto st = std::make_shared<St>();
    SheetOptions o;
    o.closable = true;
    o.side = false;
    o.dim = true;
    o.width = 600;
    openSheet("pocket",
              [st, record = *good, goodId](ImDrawList* dl, Sheet& s) { drawPanel(dl, s, st, record, goodId); },
              std::move(o));
}

// valueJson is inserted raw, so callers pass JSON text: a quoted link, or a station id through
// toText.
void sendDevice(const std::string& dev, const std::string& kind, const std::string& key,
                const std::string& valueJson) {
    std::string m;
    json::addString(m, "t", "pocket");
    json::addString(m, "device", dev);
    json::addString(m, "kind", kind);
    json::addRaw(m, key.c_str(), valueJson);
    townSend(json::wrapObject(m));
}

// Each request bumps the counter, and the callback carries its own value. Example: a search (1)
// then a genre (2); if answer 1 arrives last, onRadio drops it.
void askRadio(const std::shared_ptr<St>& st, const std::string& goodId, const std::string& query,
              bool pick) {
    st->status = "\u2026";
    st->stations = json::Value();
    const uint64_t ask = ++st->asked;
    net::api("GET", "/api/radio?" + query, "", [st, ask, pick, goodId](int status, const json::Value& body) {
        onRadio(st, ask, pick, goodId, status, body);
    });
}

void onRadio(const std::shared_ptr<St>& st, uint64_t ask, bool pick, const std::string& goodId,
             int status, const json::Value& body) {
    if (ask != st->asked) return;  // a later request's answer decides what the panel shows
    const json::Value& stations = body.get("stations");
    // A non-200 answer shows the server's error string when it sent one.
    if (status != 200) {
        const json::Value& error = body.get("error");
        st->status = error.kind == json::KindString ? error.str() : kNoDirectory;
        return;
    }
    // Example: 8 stations limit the draw to the first 5, index 0 to 4.
    if (pick) {
        // Only array elements are stations to pick from.
        const size_t n = std::min<size_t>(stations.items().size(), 5);
        if (n == 0) {
            st->status = text("pocket.noStation");
            return;
        }
        st->status.clear();
        const size_t i = std::uniform_int_distribution<size_t>(0, n - 1)(picker());
        sendDevice(goodId, "radio", "station", toText(stations.items()[i].get("id")));
        return;
    }
    st->stations = stations;
    // An empty answer shows the "nothing" text instead of a blank list.
    st->status = stations.size() > 0 ? "" : text("home.music.nothing");
}

// Every "pocket" replaces the device and music, restarts the video clock and closes the sheet. A
// null music clears stream slot 1, because its url reads as "".
void onPocket(const json::Value& m) {
    device = m.get("device").str();
    music = m.get("music");
    hidden = false;
    startedAt = net::serverNow();
    closeSheet();
    const bool video = music.get("kind").str() == "yt";
    if (!video && music.kind != json::KindNull && !isWebLink(music.get("url").str())) {
        // A stream that is not a web address is never handed to the media player.
        turnOff();
        return;
    }
    // A video plays on the screen slot that musicTick drives, so the audio stream slot is emptied
    // for it.
    setRadioStream(1, video ? "" : music.get("url").str());
    // Only audio that starts gets a toast naming the device and the station.
    if (!video && music.kind != json::KindNull)
        if (const json::Value* good = business::findGood(device))
            toast(good->get("name").str() + ": " + music.get("name").str(), 0, 3200);
}

// Clearing screenRect as well stops the card's last area from being reused.
void turnOff() {
    device.clear();
    music = json::Value();
    screenRect = {};
    setRadioStream(1, "");
}

bool holdsCitizen() { return !device.empty() || music.kind != json::KindNull; }

// The music stops once the player owns no positive whole count of the device, e.g. after its last
// one was sold; a missing entry stops it too.
void onGoods(const json::Value& materials) {
    if (device.empty()) return;
    const json::Value& count = materials.get("good:" + device);
    if (!(count.kind == json::KindNumber && wholeNumber(count.number) > 0)) turnOff();
}

void musicTick() {
    // The media player follows the two stream slots; applying is idempotent, so the home music's
    // own tick applying them as well changes nothing.
    applyRadio();
    if (music.kind == json::KindNull || music.get("kind").str() != "yt") return;
    // Milliseconds become seconds since the start, clamped at 0, e.g. 90500 ms gives 90.5 s.
    const double start = std::max(0.0, (net::serverNow() - startedAt) / 1000);
    setScreen(2, music.get("id").str(), start, screenRect, !hidden && screenRect.w() > 4, false, false, {});
}

// The card is 92 units high, plus a 16:9 video area while the video shows. Example: a
// 400-unit-wide screen gives cw = min(380, 280) = 280, vh = 256·9/16 = 144 and ch = 92 + 152 =
// 244.
void playerBar(ImDrawList* dl) {
    if (music.kind == json::KindNull) return;
    using ui::u;
    const float s = u(1);
    const bool video = music.get("kind").str() == "yt";
    const float cw = std::min(state.screenW / s - 20, 280.0f);
    const float vh = (cw - 24) * 9 / 16;
    const float ch = 92 + (video && !hidden ? vh + 8 : 0);
    const float x = u(10), y = plat::inset() + u(150);
    const ui::Rect card = ui::rect(x, y, u(cw), u(ch));
    ui::shadow(dl, card, u(14), 6);
    ui::fill(dl, card, ui::fade(0xfff8fdff, 0.96f), u(14));
    ui::block(card);
    dl->AddCircleFilled({x + u(14), y + u(18)}, u(4), 0xff7cd61e, 12);
    const std::string title = music.get("title").str().empty() ? music.get("name").str() : music.get("title").str();
    const json::Value* good = business::findGood(device);
    std::string second = good ? good->get("name").str() : "";
    if (video) {
        const json::Value& author = music.get("author");
        second += " \u00b7 " + (author.kind == json::KindString ? author.str() : std::string("YouTube"));
    }
    const std::string stop = text("pocket.stop");
    const float sw = ui::buttonWidth(stop, 13);
    const ui::Rect stopR{card.x1 - u(8) - sw, y + u(8), card.x1 - u(8), y + u(44)};
    // After stopping, the card is not drawn further, since music is now null.
    if (ui::button(dl, stopR, stop, 1, true)) {
        turnOff();
        return;
    }
    float leftmost = stopR.x0;
    if (video) {
        const std::string label = text(hidden ? "pocket.show" : "pocket.hide");
        const float bw = ui::buttonWidth(label, 13);
        const ui::Rect r{stopR.x0 - u(6) - bw, stopR.y0, stopR.x0 - u(6), stopR.y1};
        if (ui::button(dl, r, label, 1, true)) hidden = !hidden;
        leftmost = r.x0;
    }
    // The title and second line are fitted into the space left of the leftmost button.
    const float tw = leftmost - x - u(30);
    ui::text(dl, ui::Medium, u(14), {x + u(24), y + u(9)}, 0xff1c1516, ui::fit(ui::Medium, u(14), tw, title));
    ui::text(dl, ui::Regular, u(12), {x + u(24), y + u(30)}, 0xff626a6d, ui::fit(ui::Regular, u(12), tw, second));
    volumeBar(dl, ui::rect(x + u(12), y + u(56), u(cw - 24), u(28)), text("home.music.volume"), 0);
    // Reset every frame, so a hidden video or a frame without the card leaves musicTick with no
    // screen to show.
    screenRect = {};
    if (video && !hidden) {
        screenRect = ui::rect(x + u(12), y + u(88), u(cw - 24), u(vh));
        ui::fill(dl, screenRect, 0xff000000, u(6));
    }
}

}  // namespace game::pocket
