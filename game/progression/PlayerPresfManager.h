#pragma once
#include <string>
#include <vector>

// Unlock state of one vehicle, stored under "PlayerStats_" + its number.
struct PlayerStatsEnum {
    enum PlayerStats {
        locked = -1,
        unlockedFromPlayerSelection = 0,
        unlockedFromGamePlay = 1,
        displayedUnlockedAlert = 2,
        playedWithNewCharcter = 3,
    };
};

// The stored chosen vehicle, vehicle states, streak length and claimed reward day.
class PlayerPresfManager {
public:
    static const std::string selectedPlayer;   // "selectedPlayer"
    static const std::string key_PlayerStats;  // "PlayerStats_"
    static int selectedPlayerNum;
    static int consecutiveDay;
    static int receivedRewardDayNum;
    static std::vector<int> playersStatsValue;  // entry n for vehicle n; empty until Init

    static void Init(int numberOfPlayers);
    static int Prefs_Selected_Player_Num();
    static void SetPrefs_Selected_Player_Num(int n);
    static int Prefs_ConsecutiveDay();
    static void SetPrefs_ConsecutiveDay(int days);
    static int Prefs_ReceivedRewardDayNum();
    static void SetPrefs_ReceivedRewardDayNum(int day);
    static void Prefs_SetPlayerStats(int i, int stats);
    static std::string StatsKey(int n);

    // The cached state of vehicle n; outside the cache (no Init yet, or no such vehicle) the
    // state a new installation has: 2 for vehicle 1, locked for the others.
    static int StatsOf(int n);
    // The stored choice if it names one of `vehicleCount` vehicles, else vehicle 1 (stored back,
    // so a damaged value is mended once).
    static int SelectedVehicle(int vehicleCount);
    static bool IsKnownState(int stats);

    static void ResetStatics();
};
