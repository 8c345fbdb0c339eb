#pragma once
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "game/core/ConstantVariables.h"

class RawImage;
class Text;
class Texture2D;

// The status table of the mission levels (0 locked, 1 new, 2 completed, 3 tried), its rules, and
// the level screen that shows it and starts the levels.
class LevelStatusManager : public Component {
public:
    static constexpr int kLevels = ConstantVariables::totalLevels_Constant;
    static constexpr int kLocked = 0, kNew = 1, kCompleted = 2, kTried = 3;

    // The level played or last chosen (0-based).
    static int selectedLevelIndex;
    static std::array<int, kLevels> levelUnlockStatus;
    // A new player has been sent from here to the help in this session; the next tap plays.
    static bool helpShownFromLevels;

    // The level screen.
    std::vector<Ref<RawImage>> levelButtons;  // one per level, in level order
    std::shared_ptr<Texture2D> LockedButton, NewButton, CompletedButton, PlaneButton;
    Ref<Text> mission_Total_Stars;

    void Start() override;
    // A level button, with its 0-based index.
    void selected_Levels(int levelIndex);
    void GoToMainMenu();

    // Starts the remembered level unless it is locked (the help goes on to it); false when nothing
    // was loaded: a locked level, an index that is no level, or a scene the game does not have.
    static bool SetLevelAfterHelpScenes();
    // The completion rule for the selected level: it becomes completed, its neighbours unlock.
    static void increment_completedMission_Count();
    // The fail rule for the selected level: a new level becomes tried.
    static void updateMissionStatus_Fail();
    static std::string getLevelStatusString();
    // Reads "levelUnlockStatus" and recounts GameStatistics::Complete_X_Challenge.
    static void fillLevelUnlockStatusArray();
    // The tolerant parser behind the loader: a piece that is not a number, or missing, is 0.
    static void ParseInto(std::string_view text, std::array<int, kLevels>& out);

    static bool IsLevelIndex(int levelIndex) { return levelIndex >= 0 && levelIndex < kLevels; }
    // "Drift_Mission_" and the level number; empty for an index that is no level.
    static std::string SceneNameOf(int levelIndex);
    // The 0-based level of a mission scene's name, or -1 for any other name.
    static int LevelIndexOfScene(std::string_view sceneName);
    // Whether the new-player rule sends a tap on a level to the help first.
    static bool SendsToHelp();

    static void ResetStatics();

private:
    // An unlock opens a locked level; a level already open keeps what it has.
    static void Unlock(int levelIndex);
    static void Store();
    static bool LoadLevel(int levelIndex);
};
