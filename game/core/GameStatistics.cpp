#include "game/core/GameStatistics.h"

#include <algorithm>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/missions/LevelStatusManager.h"

int GameStatistics::Fall_X_times_in_Water = -1;
int GameStatistics::Hit_Container_X_Times = -1;
int GameStatistics::Hit_Cones_X_Times = -1;
int GameStatistics::Blast_Barrels_X_Times = -1;
int GameStatistics::Break_Crates_X_Times = -1;
int GameStatistics::Perfect_Drifts_X_Times = -1;
int GameStatistics::Reach_X5_Speed_X_Times = -1;
int GameStatistics::Reach_X10_Speed_X_Times = -1;
int GameStatistics::Complete_X_Challenge = -1;
int GameStatistics::Press_Key_X_Times = -1;
int GameStatistics::Hit_Gates_X_Times = -1;
int GameStatistics::Smash_Barricade_X_Times = -1;
int GameStatistics::Collect_PowerCube_X_Times = -1;
int GameStatistics::endlessHighestScore = -1;
Ref<GameStatistics> GameStatistics::instance;

namespace {
// Counters load clamped to this, so the ++ of a whole session can never overflow them.
constexpr int kCounterMax = 1'000'000'000;

// The twelve counters that have a key, each stored under its own name.
const std::pair<const char*, int*> kStored[] = {
    {"Fall_X_times_in_Water", &GameStatistics::Fall_X_times_in_Water},
    {"Hit_Container_X_Times", &GameStatistics::Hit_Container_X_Times},
    {"Hit_Cones_X_Times", &GameStatistics::Hit_Cones_X_Times},
    {"Blast_Barrels_X_Times", &GameStatistics::Blast_Barrels_X_Times},
    {"Break_Crates_X_Times", &GameStatistics::Break_Crates_X_Times},
    {"Perfect_Drifts_X_Times", &GameStatistics::Perfect_Drifts_X_Times},
    {"Reach_X5_Speed_X_Times", &GameStatistics::Reach_X5_Speed_X_Times},
    {"Reach_X10_Speed_X_Times", &GameStatistics::Reach_X10_Speed_X_Times},
    {"Press_Key_X_Times", &GameStatistics::Press_Key_X_Times},
    {"Hit_Gates_X_Times", &GameStatistics::Hit_Gates_X_Times},
    {"Smash_Barricade_X_Times", &GameStatistics::Smash_Barricade_X_Times},
    {"Collect_PowerCube_X_Times", &GameStatistics::Collect_PowerCube_X_Times},
};
}  // namespace

void GameStatistics::Awake() {
    if (instance && instance.get() != this) {
        // A scene that carries its own copy was loaded again: the live one stays.
        duplicate_ = true;
        Object::Destroy(gameObject());
        return;
    }
    instance = this;
    Object::DontDestroyOnLoad(gameObject());
    if (Fall_X_times_in_Water == -1)
        for (const auto& [key, counter] : kStored) *counter = std::clamp(PlayerPrefs::GetInt(key, 0), 0, kCounterMax);
    if (endlessHighestScore == -1) endlessHighestScore = std::max(0, PlayerPrefs::GetInt("EndlessHighestScore", 0));
    LevelStatusManager::fillLevelUnlockStatusArray();
}

void GameStatistics::SaveCounters() {
    for (const auto& [key, counter] : kStored) PlayerPrefs::SetInt(key, std::clamp(*counter, 0, kCounterMax));
}

void GameStatistics::OnDestroy() {
    SaveCounters();
    if (!duplicate_ && instance.get() == this) instance.reset();
}

// A phone may kill a game in the background, and a desktop may never close it cleanly: progress
// must not wait for the destruction of this component.
void GameStatistics::OnApplicationPause(bool paused) {
    if (!paused) return;
    SaveCounters();
    PlayerPrefs::Checkpoint();
}

void GameStatistics::OnApplicationQuit() { SaveCounters(); }

void GameStatistics::ResetStatics() {
    for (const auto& [key, counter] : kStored) *counter = -1;
    Complete_X_Challenge = -1;
    endlessHighestScore = -1;
    instance.reset();
}
