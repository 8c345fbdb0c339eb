#pragma once
#include "engine/core/Prefab.h"

class GameManager_Endless;
class GamePlayScreenButtons;

// The run display: score, best score, multiplier, and the template of a score pop-up.
struct RunDisplay {
    GamePlayScreenButtons* buttons = nullptr;
};
RunDisplay BuildRunDisplay(GameManager_Endless& manager);
// A pop-up: its own overlay canvas with one text that flies from the middle of the road up.
Prefab ScorePopUpPrefab();
