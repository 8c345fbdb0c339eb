/*
 * Puts the words of a goal around its number, in one form for a locked vehicle and another for an
 * unlocked one. GetUnlockDis picks the builder for a goal type, the builder supplies the phrases,
 * and Build joins them in the shared string targetStr. What comes back is a reference to that one
 * string, so the next text built overwrites it; a caller that needs two texts at once has to copy
 * the first.
 */
#include "game/progression/UnlockDiscription.h"

#include <cstdio>

std::string UnlockDiscription::targetStr;

namespace {
// For Fall_X_times_in_Water with 10, before is "Fall " and the result reads "Fall 10 times in
// Water", followed by a blank line and "To Unlock" when isLocked is true. The spaces around the
// number belong to the phrases, since nothing is added here.
const std::string& Build(const char* before, int xTimes, bool isLocked, const char* locked, const char* unlocked) {
    std::string& out = UnlockDiscription::targetStr;
    // With an 11-character number the longest text here is 44 characters, so 96 leaves room and
    // later builds reuse the same buffer.
    if (out.capacity() < 96) out.reserve(96);
    // A 32-bit int needs at most 11 characters, as in -2147483648, plus the terminator, so 16
    // never cuts it short.
    char digits[16];
    const int n = std::snprintf(digits, sizeof digits, "%d", xTimes);
    out.assign(before);
    // snprintf returns a negative value on failure; cast to size_t that would be a huge length, so
    // 0 characters are appended instead.
    out.append(digits, static_cast<std::size_t>(n > 0 ? n : 0));
    out.append(isLocked ? locked : unlocked);
    return out;
}
}  // namespace

// Every number stands apart from the word after it ("10 Perfect Drifts", "Press Key 5 Times").
const std::string& UnlockDiscription::Fall_X_times_in_Water(bool l, int x) {
    return Build("Fall ", x, l, " times in Water\n\nTo Unlock", " times in Water ");
}
const std::string& UnlockDiscription::Hit_Container_X_Times(bool l, int x) {
    return Build("Hit ", x, l, " Containers\n\nTo Unlock", " Container ");
}
const std::string& UnlockDiscription::Hit_Cones_X_Times(bool l, int x) {
    return Build("Hit ", x, l, " Cones \n\nTo Unlock", " Cones ");
}
const std::string& UnlockDiscription::Blast_Barrels_X_Times(bool l, int x) {
    return Build("Blast ", x, l, " Barrels \n\nTo Unlock", " Barrels ");
}
const std::string& UnlockDiscription::Break_Crates_X_Times(bool l, int x) {
    return Build("Collect ", x, l, " Power Cubes\n\nTo Unlock", " Power Cubes");
}
const std::string& UnlockDiscription::Perfect_Drifts_X_Times(bool l, int x) {
    return Build("", x, l, " Perfect Drifts \n\nTo Unlock", " Perfect Drifts ");
}
const std::string& UnlockDiscription::Reach_X5_Speed_X_Times(bool l, int x) {
    return Build("Reach X5 Speed ", x, l, " Times\n\nTo Unlock", " Times");
}
const std::string& UnlockDiscription::Reach_X10_Speed_X_Times(bool l, int x) {
    return Build("Reach X10 Speed ", x, l, " Times\n\nTo Unlock", " Times");
}
const std::string& UnlockDiscription::Complete_X_Challenge(bool l, int x) {
    return Build("Complete ", x, l, " Challenges\n\nTo Unlock", " Challenges");
}
const std::string& UnlockDiscription::Press_Key_X_Times(bool l, int x) {
    return Build("Press Key ", x, l, " Times\n\nTo Unlock", " Times");
}
const std::string& UnlockDiscription::Hit_Gates_X_Times(bool l, int x) {
    return Build("Hit Gates ", x, l, " Times\n\nTo Unlock", " Times");
}
const std::string& UnlockDiscription::Smash_Barricade_X_Times(bool l, int x) {
    return Build("Smash ", x, l, " Barricade\n\nTo Unlock", " Barricade");
}
const std::string& UnlockDiscription::Unlock_with_X_consecutive_days(bool l, int x) {
    return Build("Play ", x, l, " consecutive days\n\nTo Unlock", " consecutive days");
}

const std::string& UnlockDiscription::GetUnlockDis(bool isLocked, PlayerData::UnlockType unlockType, int xTimes) {
    // There is no default label, so a compiler that checks enum switches can point out a new goal
    // type that has no case yet.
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
