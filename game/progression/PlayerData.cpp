/*
 * Translates a vehicle's goal into one number that can be compared with valueToUnlock. Counter
 * goals read GameStatistics, while the consecutive-day goal reads the stored streak and the
 * vehicle's unlock state.
 */
#include "game/progression/PlayerData.h"

#include "game/core/GameStatistics.h"
#include "game/progression/PlayerPresfManager.h"

int PlayerData::Statistic(UnlockType type) {
    switch (type) {
        case Fall_X_times_in_Water:
            return GameStatistics::Fall_X_times_in_Water;
        case Hit_Container_X_Times:
            return GameStatistics::Hit_Container_X_Times;
        case Hit_Cones_X_Times:
            return GameStatistics::Hit_Cones_X_Times;
        case Blast_Barrels_X_Times:
            return GameStatistics::Blast_Barrels_X_Times;
        case Break_Crates_X_Times:
            return GameStatistics::Collect_PowerCube_X_Times;  // the goal counts power cubes
        case Perfect_Drifts_X_Times:
            return GameStatistics::Perfect_Drifts_X_Times;
        case Reach_X5_Speed_X_Times:
            return GameStatistics::Reach_X5_Speed_X_Times;
        case Reach_X10_Speed_X_Times:
            return GameStatistics::Reach_X10_Speed_X_Times;
        case Complete_X_Challenge:
            return GameStatistics::Complete_X_Challenge;
        case Press_Key_X_Times:
            return GameStatistics::Press_Key_X_Times;
        case Hit_Gates_X_Times:
            return GameStatistics::Hit_Gates_X_Times;
        case Smash_Barricade_X_Times:
            return GameStatistics::Smash_Barricade_X_Times;
        case Unlock_with_X_consecutive_days:
            break;
    }
    // The day type and values outside the enum end up here; -1 stays below a goal of zero or more.
    return -1;
}

int PlayerData::Progress(int vehicleNumber) const {
    if (_unlockType != Unlock_with_X_consecutive_days) return Statistic(_unlockType);
    // With a goal of 5 and a streak of 3, states -1 and 0 give 3. From state 1 on the result is 5,
    // so a streak that later falls back cannot undo the unlock.
    if (PlayerPresfManager::StatsOf(vehicleNumber) < PlayerStatsEnum::unlockedFromGamePlay)
        return PlayerPresfManager::Prefs_ConsecutiveDay();
    return valueToUnlock;
}
