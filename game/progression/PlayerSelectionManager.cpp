#include "game/progression/PlayerSelectionManager.h"

#include "game/progression/PlayerPresfManager.h"
#include "game/progression/PlayerSelectionData.h"

void PlayerSelectionManager::CheckPlayingWithNewCharacter() {
    const int n = PlayerSelectionData::targetNumber;
    auto& cache = PlayerPresfManager::playersStatsValue;
    if (n < 1 || static_cast<std::size_t>(n) >= cache.size()) return;
    if (cache[n] == PlayerStatsEnum::displayedUnlockedAlert)
        PlayerPresfManager::Prefs_SetPlayerStats(n, PlayerStatsEnum::playedWithNewCharcter);
}
