// The messages the shell applies itself: rows of the dispatch table that src/game/features.cpp
// places among the features' rows. Each reads its members totally (missing ones give 0 or "").
#pragma once

#include "data/json.h"

namespace game::rows {

void onWelcome(const json::Value& m);
void onMap(const json::Value& m);  // loads the place, holding what comes after it, then enters
void onJoin(const json::Value& m);
void onPet(const json::Value& m);
void onDogs(const json::Value& m);
void onBankBalances(const json::Value& m);
void onTraffic(const json::Value& m);
void onRideOn(const json::Value& m);
void onReports(const json::Value& m);
void onJail(const json::Value& m);
void onLeave(const json::Value& m);
void onPath(const json::Value& m);
void onChat(const json::Value& m);
void onAct(const json::Value& m);
void onAngels(const json::Value& m);
void onLook(const json::Value& m);
void onWallet(const json::Value& m);
void onOwned(const json::Value& m);
void onBought(const json::Value& m);
void onStage(const json::Value& m);
void onSky(const json::Value& m);
void onMailCount(const json::Value& m);
void onOnline(const json::Value& m);
void onGhost(const json::Value& m);
void onUnseen(const json::Value& m);
void onWatching(const json::Value& m);
void onMailPrefs(const json::Value& m);
void onNotice(const json::Value& m);
void onKicked(const json::Value& m);

}  // namespace game::rows
