// The talk box: the modal speech dialog at the bottom of the window in which a townsperson, the
// guide or a scripted group of speakers says one line after another. Each line types out, waits
// for a tap, Enter or Space, goes into the chat log when it comes up, and after the last line
// the caller's continuation runs. While it is open the whole window below it takes no taps.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/look.h"

struct ImDrawList;

namespace world {
struct Person;
}

namespace game {

// One line of a scripted dialogue.
struct TalkLine {
    std::string name, title;          // title "You" marks the player's own line
    data::Look look;                  // whose head portrait shows
    world::Person* figure = nullptr;  // the speaker on the map, or null; not kept
    std::string text;
};

// A speaker as the talk box keeps it: the figure by id, looked up whenever it is needed, so a
// figure that leaves the place while it talks leaves nothing dangling.
struct Speaker {
    std::string name, title;
    data::Look look;
    std::optional<int32_t> figure;
};

struct Talk {
    bool open = false;
    Speaker speaker;                    // the default speaker
    std::vector<std::string> lines;
    size_t index = 0;                   // the line shown
    double lineStart = 0;               // frame clock, ms
    bool lineShown = false;             // typing skipped: the whole line shows
    std::vector<Speaker> speakers;      // one per line for a dialogue, else empty
    std::function<void()> done;         // the continuation
    bool nextAsked = false;             // the automation console asked to advance
};

const Talk& talkState();
void talk(const std::string& name, const std::string& title, const data::Look& look,
          const std::vector<std::string>& lines, world::Person* figure, std::function<void()> done);
void talkTo(world::Person* npc, const std::vector<std::string>& lines, std::function<void()> done);
void say(const std::vector<TalkLine>& lines, std::function<void()> done);
bool talking();        // the talk box is open
void finishTalk();     // closes it and runs the continuation once
void resetTalk();      // an empty, closed talk; the continuation does not run (sign-out)
void talkNext();       // the console's "next": advance once at the next box frame
void talkBox(ImDrawList* dl);  // draws the open box and advances it
void logTalkLine();    // the current line into the chat log
void advanceTalk();    // one advance, as a tap on the box does

// Typing: bytes of the line shown after `elapsed` ms, never cutting a UTF-8 character.
size_t typedLength(const std::string& line, double elapsed);
world::Person* figureById(int32_t id);  // citizens, townsfolk, extras and the guide

}  // namespace game
