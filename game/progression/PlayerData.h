#pragma once
#include <string>

#include "engine/core/Component.h"

// What a vehicle template declares: its name and the goal that unlocks it. A copy of the
// template (a card's model, a notification's) carries the same values.
class PlayerData : public Component {
public:
    enum UnlockType {
        Fall_X_times_in_Water = 0,
        Hit_Container_X_Times = 1,
        Hit_Cones_X_Times = 2,
        Blast_Barrels_X_Times = 3,
        Break_Crates_X_Times = 4,
        Perfect_Drifts_X_Times = 5,
        Reach_X5_Speed_X_Times = 6,
        Reach_X10_Speed_X_Times = 7,
        Complete_X_Challenge = 8,
        Press_Key_X_Times = 9,
        Hit_Gates_X_Times = 10,
        Smash_Barricade_X_Times = 11,
        Unlock_with_X_consecutive_days = 12,
    };
    static constexpr int kUnlockTypeCount = 13;

    UnlockType _unlockType = Hit_Cones_X_Times;
    std::string playerName;
    int valueToUnlock = 0;

    // The goal progress of vehicle `vehicleNumber` (1-based) with this goal: the statistic the
    // goal counts, or for a consecutive-day goal the stored streak while the vehicle is still
    // below state 1 and the goal itself after.
    int Progress(int vehicleNumber) const;
    bool IsReached(int vehicleNumber) const { return Progress(vehicleNumber) >= valueToUnlock; }
    // The counter a goal type reads (-1 for the consecutive-day type and unknown types).
    static int Statistic(UnlockType type);
};
