// Police: the officer's menu that books a citizen, the ticket and jail sheets (panel kinds 10
// to 12), the jail chip of the HUD, the countdown text, and the darkening before jail with the
// wake-up after it. The server decides every booking and sentence. UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/json.h"
#include "interface/field.h"
#include "interface/layers.h"

struct ImDrawList;

namespace game {

struct Sheet;
struct Fade;

// The officer's menu, reset by each policeMenu (declared at the end of this header).
struct OfficerMenu {
    int32_t rule = 0, fine = 0, minutes = 0;
    bool arrest = false;
    ui::Field note;
    int32_t id = 0;
    std::string name;
};
OfficerMenu& officerMenu();
void pickRule(int32_t index);                    // rule, and its fine and minutes
std::vector<int32_t> amounts(bool arrest);       // "police.minutes" or "police.fines"
std::string bookingMessage(const OfficerMenu& m);  // {"t":"police",...}, both amounts

// Ticket and jail.
struct PaperLine {
    std::string text;
    bool bold = false;
};
std::vector<PaperLine> ticketLines();            // from the stored ticket
std::vector<PaperLine> jailLines(double serverNow);  // empty without a sentence
std::string timeLeftText(double ms);             // "m:ss" or "h:mm:ss", seconds rounded up

void drawPolice(ImDrawList* dl, float frameSeconds);  // panel kind 12
void policeBody(ImDrawList* dl, Sheet& s);            // its content; the send button ends it
void drawTicket(ImDrawList* dl, float frameSeconds);  // panel kind 10
void drawJail(ImDrawList* dl, float frameSeconds);    // panel kind 11
// The paper card's rectangle and its lines' rectangles, from the sheet's cursor.
struct PaperLayout {
    ui::Rect card;
    std::vector<ui::Rect> lines;
};
PaperLayout paperLayout(const Sheet& s, const std::vector<PaperLine>& lines);
void paperCard(ImDrawList* dl, Sheet& s, const std::vector<PaperLine>& lines);
void officerCard(ImDrawList* dl, Sheet& s, const std::string& npcId);

// The darkening and the wake-up. The frame driver runs policeFrame before drawing the town
// and policeWake first in the top layer, so its block covers everything drawn after it.
void policeFrame();                   // starts the darkening, opens the jail sheet when due
void policeBlock();                   // first in the top layer: no tap reaches anything while dark
void policeWake(ImDrawList* dl);      // last in the top layer: the darkening over every sheet
float fadeAlpha(const Fade& f, double now);  // the darkness, 0 when nothing is drawn
float wakeTextAlpha(const Fade& f, double now);  // the "police.wake" line, 0 when not shown
inline constexpr double kJailMapWait = 10000;  // no jail place this long after jailAt: wake up
void forgetPolice();  // sign-out: no deadline, no darkening, no sentence


void onTicket(const json::Value& m);  // a police ticket
bool jailChip(ImDrawList* dl, float x, float y);  // the jail chip; true when tapped
void policeMenu(int32_t id, const std::string& name);  // the staff's police menu for a citizen

}  // namespace game
