#pragma once
#include <string>

#include "game/progression/PlayerData.h"

// The goal texts of the vehicles: the locked form for the selection screen's goal dialog, the
// unlocked form for the in-run notification and the unlock card. Each builder keeps its text in
// targetStr, which a type outside the known ones returns unchanged.
class UnlockDiscription {
public:
    static std::string targetStr;

    // The text is built in targetStr (its room kept), so announcing a goal in a run allocates nothing.
    static const std::string& GetUnlockDis(bool isLocked, PlayerData::UnlockType unlockType, int xTimes);

    static const std::string& Fall_X_times_in_Water(bool isLocked, int xTimes);
    static const std::string& Hit_Container_X_Times(bool isLocked, int xTimes);
    static const std::string& Hit_Cones_X_Times(bool isLocked, int xTimes);
    static const std::string& Blast_Barrels_X_Times(bool isLocked, int xTimes);
    static const std::string& Break_Crates_X_Times(bool isLocked, int xTimes);
    static const std::string& Perfect_Drifts_X_Times(bool isLocked, int xTimes);
    static const std::string& Reach_X5_Speed_X_Times(bool isLocked, int xTimes);
    static const std::string& Reach_X10_Speed_X_Times(bool isLocked, int xTimes);
    static const std::string& Complete_X_Challenge(bool isLocked, int xTimes);
    static const std::string& Press_Key_X_Times(bool isLocked, int xTimes);
    static const std::string& Hit_Gates_X_Times(bool isLocked, int xTimes);
    static const std::string& Smash_Barricade_X_Times(bool isLocked, int xTimes);
    static const std::string& Unlock_with_X_consecutive_days(bool isLocked, int xTimes);

    static void ResetStatics();
};
