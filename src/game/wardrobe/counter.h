// The post-office counter (the clerk's four mail errands), "How to play" and the town rules
// sheet. Here is what they share, and game::counter, game::howTo and game::openRules, which
// open them.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct ImDrawList;

namespace game {

struct Sheet;

void closeThen(std::function<void()> fn);      // closes the open sheet, then runs fn once
std::vector<std::string> mailExplanation();    // the clerk's lines for "How does the mail work?"
std::string counterGreeting();                 // the first line at tutorial.post.counter, filled
const std::vector<std::string>& howToTips();   // the seventeen tips of "How to play"
// The rules sheet's content; true when the citizen signed (only when signing, once agreed).
bool rulesBody(ImDrawList* dl, Sheet& s, bool* agreed, bool signing);


void counter();              // the post-office counter
void howTo();                // how to play
void openRules(bool tour);   // the town rules

}  // namespace game
