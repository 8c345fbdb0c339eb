#pragma once
#include "engine/core/Prefab.h"

class GameManager_Endless;
class GameOverUi;
class GamePlayScreenButtons;

// The endless run's display: score, best score, multiplier, lives, turns bar, pause button, and
// every run window, laid out for a portrait phone (1080x1920 reference).
struct RunDisplay {
    GamePlayScreenButtons* buttons = nullptr;
    // The game-over overlay (also the display's GameOverWindow); it wakes when the run ends.
    GameOverUi* gameOver = nullptr;
};
RunDisplay BuildRunDisplay(GameManager_Endless& manager);
// A mission's run display: the challenge's count, lives, pause, and the windows of a mission run
// (pause, crash, win, challenge failed). The mission manager makes a copy when the run starts.
Prefab MissionRunDisplayPrefab();
// A pop-up: its own overlay canvas with one text that flies from the middle of the road up.
Prefab ScorePopUpPrefab();
