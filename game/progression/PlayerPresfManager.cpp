/*
 * Stores the vehicle choice, unlock states and day values in PlayerPrefs and keeps copies in
 * static fields. Init fills those copies for a given roster size and has to run before the state
 * cache is of use. After that, Prefs_SetPlayerStats writes store and cache together, while the
 * other setters write the store alone.
 */
#include "game/progression/PlayerPresfManager.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/prefs/PlayerPrefs.h"

const std::string PlayerPresfManager::selectedPlayer = "selectedPlayer";
const std::string PlayerPresfManager::key_PlayerStats = "PlayerStats_";
int PlayerPresfManager::selectedPlayerNum = 1;
int PlayerPresfManager::consecutiveDay = 1;
int PlayerPresfManager::receivedRewardDayNum = 0;
std::vector<int> PlayerPresfManager::playersStatsValue;

std::string PlayerPresfManager::StatsKey(int n) { return key_PlayerStats + std::to_string(n); }

namespace {
int DefaultStats(int n) { return n == 1 ? PlayerStatsEnum::displayedUnlockedAlert : PlayerStatsEnum::locked; }

// A stored state outside the five known ones (a damaged store) is put back to the state of a new
// installation, so no later step reads a state that no rule knows.
int ReadStats(int n) {
    // A missing key yields the default, which is a known state, so a new installation causes no
    // warning and no write.
    const int stored = PlayerPrefs::GetInt(PlayerPresfManager::StatsKey(n), DefaultStats(n));
    if (PlayerPresfManager::IsKnownState(stored)) return stored;
    Debug::LogWarning("PlayerStats_" + std::to_string(n) + " held " + std::to_string(stored) + "; reset");
    PlayerPrefs::SetInt(PlayerPresfManager::StatsKey(n), DefaultStats(n));
    return DefaultStats(n);
}
}  // namespace

bool PlayerPresfManager::IsKnownState(int stats) {
    return stats >= PlayerStatsEnum::locked && stats <= PlayerStatsEnum::playedWithNewCharcter;
}

void PlayerPresfManager::Init(int numberOfPlayers) {
    Debug::Log("Init");
    selectedPlayerNum = SelectedVehicle(numberOfPlayers);
    consecutiveDay = PlayerPrefs::GetInt("consecutiveDay", 1);
    // One extra entry lets the vehicle number be the index: 3 vehicles give 4 entries, and entry 0
    // is unused. A negative count is treated as 0.
    playersStatsValue.assign(static_cast<std::size_t>(std::max(0, numberOfPlayers)) + 1, 0);
    if (numberOfPlayers >= 1) playersStatsValue[1] = ReadStats(1);
    receivedRewardDayNum = PlayerPrefs::GetInt("receivedRewardDayNum", 0);
    for (int n = 2; n <= numberOfPlayers; ++n) playersStatsValue[n] = ReadStats(n);
}

int PlayerPresfManager::StatsOf(int n) {
    if (n >= 1 && static_cast<std::size_t>(n) < playersStatsValue.size()) return playersStatsValue[n];
    return DefaultStats(n);
}

int PlayerPresfManager::SelectedVehicle(int vehicleCount) {
    const int stored = PlayerPrefs::GetInt(selectedPlayer, 1);
    // With 5 vehicles a stored 7 fails this test, so 1 is written back and returned.
    if (stored >= 1 && stored <= vehicleCount) return stored;
    // With an empty roster the stored choice is left alone, since there is nothing to judge it by.
    if (vehicleCount >= 1) {
        Debug::LogWarning("selectedPlayer held " + std::to_string(stored) + "; vehicle 1 is chosen");
        PlayerPrefs::SetInt(selectedPlayer, 1);
    }
    return 1;
}

// Returns the stored number without a range check; SelectedVehicle is the checked way to read it.
int PlayerPresfManager::Prefs_Selected_Player_Num() { return PlayerPrefs::GetInt(selectedPlayer, 1); }
void PlayerPresfManager::SetPrefs_Selected_Player_Num(int n) { PlayerPrefs::SetInt(selectedPlayer, n); }
int PlayerPresfManager::Prefs_ConsecutiveDay() { return PlayerPrefs::GetInt("consecutiveDay", 1); }
// The consecutiveDay field keeps its value from the last Init; Prefs_ConsecutiveDay sees the new
// one at once.
void PlayerPresfManager::SetPrefs_ConsecutiveDay(int days) { PlayerPrefs::SetInt("consecutiveDay", days); }
int PlayerPresfManager::Prefs_ReceivedRewardDayNum() { return PlayerPrefs::GetInt("receivedRewardDayNum", 0); }
void PlayerPresfManager::SetPrefs_ReceivedRewardDayNum(int day) { PlayerPrefs::SetInt("receivedRewardDayNum", day); }

void PlayerPresfManager::Prefs_SetPlayerStats(int i, int stats) {
    if (i < 1) {
        // Vehicle numbers start at 1; a key with 0 would never be read.
        Debug::LogWarning("Prefs_SetPlayerStats: no vehicle " + std::to_string(i));
        return;
    }
    PlayerPrefs::SetInt(StatsKey(i), stats);
    // Before Init, or for a number beyond the roster, only the store changes, and a later Init
    // with enough vehicles reads it.
    if (static_cast<std::size_t>(i) < playersStatsValue.size())
        playersStatsValue[i] = PlayerPrefs::GetInt(StatsKey(i), stats);
}

// Clears the values in memory only; the stored preferences remain and come back with the next
// Init.
void PlayerPresfManager::ResetStatics() {
    selectedPlayerNum = 1;
    consecutiveDay = 1;
    receivedRewardDayNum = 0;
    playersStatsValue.clear();
}
