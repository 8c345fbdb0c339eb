#include "game/progression/UnlockDiscription.h"

std::string UnlockDiscription::targetStr;

namespace {
const std::string& Build(const char* before, int xTimes, bool isLocked, const char* locked, const char* unlocked) {
    UnlockDiscription::targetStr = before + std::to_string(xTimes) + (isLocked ? locked : unlocked);
    return UnlockDiscription::targetStr;
}
}  // namespace

// Every number stands apart from the word after it ("10 Perfect Drifts", "Press Key 5 Times").
std::string UnlockDiscription::Fall_X_times_in_Water(bool l, int x) {
    return Build("Fall ", x, l, " times in Water\n\nTo Unlock", " times in Water ");
}
std::string UnlockDiscription::Hit_Container_X_Times(bool l, int x) {
    return Build("Hit ", x, l, " Containers\n\nTo Unlock", " Container ");
}
std::string UnlockDiscription::Hit_Cones_X_Times(bool l, int x) {
    return Build("Hit ", x, l, " Cones \n\nTo Unlock", " Cones ");
}
std::string UnlockDiscription::Blast_Barrels_X_Times(bool l, int x) {
    return Build("Blast ", x, l, " Barrels \n\nTo Unlock", " Barrels ");
}
std::string UnlockDiscription::Break_Crates_X_Times(bool l, int x) {
    return Build("Collect ", x, l, " Power Cubes\n\nTo Unlock", " Power Cubes");
}
std::string UnlockDiscription::Perfect_Drifts_X_Times(bool l, int x) {
    return Build("", x, l, " Perfect Drifts \n\nTo Unlock", " Perfect Drifts ");
}
std::string UnlockDiscription::Reach_X5_Speed_X_Times(bool l, int x) {
    return Build("Reach X5 Speed ", x, l, " Times\n\nTo Unlock", " Times");
}
std::string UnlockDiscription::Reach_X10_Speed_X_Times(bool l, int x) {
    return Build("Reach X10 Speed ", x, l, " Times\n\nTo Unlock", " Times");
}
std::string UnlockDiscription::Complete_X_Challenge(bool l, int x) {
    return Build("Complete ", x, l, " Challenges\n\nTo Unlock", " Challenges");
}
std::string UnlockDiscription::Press_Key_X_Times(bool l, int x) {
    return Build("Press Key ", x, l, " Times\n\nTo Unlock", " Times");
}
std::string UnlockDiscription::Hit_Gates_X_Times(bool l, int x) {
    return Build("Hit Gates ", x, l, " Times\n\nTo Unlock", " Times");
}
std::string UnlockDiscription::Smash_Barricade_X_Times(bool l, int x) {
    return Build("Smash ", x, l, " Barricade\n\nTo Unlock", " Barricade");
}
std::string UnlockDiscription::Unlock_with_X_consecutive_days(bool l, int x) {
    return Build("Play ", x, l, " consecutive days\n\nTo Unlock", " consecutive days");
}

std::string UnlockDiscription::GetUnlockDis(bool isLocked, PlayerData::UnlockType unlockType, int xTimes) {
    switch (unlockType) {
        case PlayerData::Fall_X_times_in_Water:
            return Fall_X_times_in_Water(isLocked, xTimes);
        case PlayerData::Hit_Container_X_Times:
            return Hit_Container_X_Times(isLocked, xTimes);
        case PlayerData::Hit_Cones_X_Times:
            return Hit_Cones_X_Times(isLocked, xTimes);
        case PlayerData::Blast_Barrels_X_Times:
            return Blast_Barrels_X_Times(isLocked, xTimes);
        case PlayerData::Break_Crates_X_Times:
            return Break_Crates_X_Times(isLocked, xTimes);
        case PlayerData::Perfect_Drifts_X_Times:
            return Perfect_Drifts_X_Times(isLocked, xTimes);
        case PlayerData::Reach_X5_Speed_X_Times:
            return Reach_X5_Speed_X_Times(isLocked, xTimes);
        case PlayerData::Reach_X10_Speed_X_Times:
            return Reach_X10_Speed_X_Times(isLocked, xTimes);
        case PlayerData::Complete_X_Challenge:
            return Complete_X_Challenge(isLocked, xTimes);
        case PlayerData::Press_Key_X_Times:
            return Press_Key_X_Times(isLocked, xTimes);
        case PlayerData::Hit_Gates_X_Times:
            return Hit_Gates_X_Times(isLocked, xTimes);
        case PlayerData::Smash_Barricade_X_Times:
            return Smash_Barricade_X_Times(isLocked, xTimes);
        case PlayerData::Unlock_with_X_consecutive_days:
            return Unlock_with_X_consecutive_days(isLocked, xTimes);
    }
    return targetStr;
}

void UnlockDiscription::ResetStatics() { targetStr.clear(); }
