/*
 * Keeps the number of the corner style to use next. Awake picks the first style from the stored
 * stage; after that, each call to setCurrentBuildingBlockNumber may replace it, judging by
 * cornersCreatedCount and the two show flags. The stage flag wins over the random one, and with
 * neither set the styles follow in turn.
 */
#include "game/track/BuildingBlocksManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/themes/UpgradeScore_Manager.h"
#include "game/track/TrackGenerator.h"

// Twelve stages have a list; stage 13 and later draw from all styles but 0. A repeated number
// weighs in the draw, and no list may be empty, since position 0 is read without a check.
BuildingBlocksManager::BuildingBlocksManager()
    : blocksIndex_BasedonStage{
          {0, 1, 2, 3, 0, 1, 2, 3},         {4, 5, 6, 7, 4, 5, 6, 7},         {8, 9, 10, 11, 12, 8, 9, 10, 11, 12},
          {13, 14, 15, 16, 13, 14, 15, 16}, {17, 18, 19, 20, 17, 18, 19, 20}, {21, 22, 23, 24, 21, 23, 24},
          {25, 26, 27, 28, 25, 26, 27, 28}, {29, 30, 31, 32, 29, 30, 31, 32}, {33, 34, 35, 36, 33, 34, 35, 36},
          {37, 38, 39, 37, 38, 39},         {40, 41, 42, 43, 40, 41, 42, 43}, {44, 45, 46, 47, 44, 45, 46, 47},
      } {}

void BuildingBlocksManager::Awake() {
    // The generator writes the style count when it wakes; if it has not woken yet, read it here
    // so a random first style covers every style whatever the component order.
    if (leftCornerArrayLength <= 0)
        if (auto* generator = GetComponent<TrackGenerator>())
            leftCornerArrayLength = static_cast<int>(generator->leftCornerArray.size());
    // Needs the style count from above: a stage past the lists draws up to leftCornerArrayLength.
    ChooseInitialStyle();
    cornersCreatedCount = 0;
}

void BuildingBlocksManager::ChooseInitialStyle() {
    // The stored stage may be anything; below 1 it is stage 1.
    const int index = std::max(PlayerPrefs::GetInt("stage_Index", 1), 1) - 1;
    if (index < static_cast<int>(blocksIndex_BasedonStage.size())) {
        const std::vector<int>& styles = blocksIndex_BasedonStage[index];
        const bool seasoned =
            PlayerPrefs::GetInt("EndlessHighestScore", 0) > 5 || UpgradeScore_Manager::upgrade_CurrentScore > 5;
        // A newcomer gets the stage's first entry, style 0 on stage 1 or 4 on stage 2. An unloaded
        // score of -1 simply does not count as seasoned.
        const int position = seasoned ? Random::Range(0, static_cast<int>(styles.size())) : 0;
        currentBuildingBlockNumber = styles[position];
    } else {
        currentBuildingBlockNumber = RandomStyle();
    }
}

void BuildingBlocksManager::setCurrentBuildingBlockNumber() {
    // With one corner made no branch applies, so the second corner repeats the first style; draws
    // begin with the third.
    if (showStageBlocks && cornersCreatedCount >= 2) {
        const int index = std::max(UpgradeScore_Manager::stage_Index - 1, 0);
        if (index < static_cast<int>(blocksIndex_BasedonStage.size())) {
            const std::vector<int>& styles = blocksIndex_BasedonStage[index];
            currentBuildingBlockNumber = styles[Random::Range(0, static_cast<int>(styles.size()))];
        } else {
            currentBuildingBlockNumber = RandomStyle();
        }
    } else if (showRandomBlocks && cornersCreatedCount >= 2) {
        currentBuildingBlockNumber = RandomStyle();
    } else if (cornersCreatedCount % 3 == 0 && cornersCreatedCount != flag_StopEntry) {
        // Remembers the count so that a second call at the same count does not step again. Corners
        // 1 to 3 share a style, the call at count 3 moves on for 4 to 6, and past the last style
        // it returns to nextTimeStartNumber.
        flag_StopEntry = cornersCreatedCount;
        ++currentBuildingBlockNumber;
        if (currentBuildingBlockNumber >= leftCornerArrayLength) currentBuildingBlockNumber = nextTimeStartNumber;
    }
}

// Style 0 is the first-run corner; a random draw never gives it.
int BuildingBlocksManager::RandomStyle() const { return Random::Range(1, leftCornerArrayLength); }
