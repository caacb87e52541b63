// Arcade pieces at home: which games a placed furniture piece offers (from the "arcade"
// document's "homePieces") and using one: its one cabinet at once, a pick sheet for several, or
// a toast when none plays here. Home cabinets are free play (place "home").
#pragma once

#include <string>
#include <vector>

struct ImDrawList;

namespace game {
struct Sheet;
}

namespace game::arcade {

// The piece's games: null when it is no arcade piece, an empty list for every game, else ids.
const std::vector<std::string>* gamesForPiece(const std::string& pieceId);
// The games offered for that answer, in the document's order, playable at home only.
std::vector<std::string> offeredAtHome(const std::vector<std::string>& games);
void pickAtHome(std::vector<std::string> games);
void pickPanel(const std::vector<std::string>& offered, ImDrawList* dl, Sheet& s);

}  // namespace game::arcade
