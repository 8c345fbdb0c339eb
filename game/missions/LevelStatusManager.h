#pragma once
#include <array>
#include <string>
#include <string_view>

#include "game/core/ConstantVariables.h"

// Status of the mission levels: 0 locked, 1 new, 2 completed, 3 tried.
class LevelStatusManager {
public:
    static std::array<int, ConstantVariables::totalLevels_Constant> levelUnlockStatus;
    // The level last chosen in the level list (0-based).
    static int selectedLevelIndex;

    // Starts the remembered level unless it is locked (the help scenes go on to it); false when
    // nothing was loaded: a locked level, or one whose scene the game does not have.
    static bool SetLevelAfterHelpScenes();

    // Reads "levelUnlockStatus" and recounts GameStatistics::Complete_X_Challenge.
    static void fillLevelUnlockStatusArray();
    static std::string getLevelStatusString();
    static void ResetStatics();
    // The tolerant parser behind the loader: a piece that is not a number, or missing, is 0.
    static void ParseInto(std::string_view text, std::array<int, ConstantVariables::totalLevels_Constant>& out);
};
