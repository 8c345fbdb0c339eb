#pragma once
// The shipped scenes as the game registers them, started from a player's stored progress and
// driven as a player drives: the pointer pressed and released, buttons tapped where they are
// drawn, frames stepped. Header-only; tests that use it link cl_content_scenes and
// cl_content_autodrive.
#include "content/scenes/Scenes.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/ConstantVariables.h"
#include "game/core/GameStatistics.h"
#include "game/track/TrackGenerator.h"
#include "game/ui/GamePlayScreenButtons.h"
#include "game/ui/MainScreen.h"
#include "game/vehicle/CarController.h"
#include "tests/support/GameTestWorld.h"
#include "tests/support/ScriptedFinger.h"

class ShippedRun : public GameTestWorld {
public:
    ShippedRun() { RegisterScenes(); }

    // A player who has reached `stage` with a score that draws the corner styles from the stage's
    // list, and who went through the first-run help earlier in this session.
    static void ReturningPlayer(int stage) {
        PlayerPrefs::SetInt("stage_Index", stage);
        PlayerPrefs::SetInt("upgrade_CurrentScore", 100);
        PlayerPrefs::SetInt("EndlessHighestScore", 100);
        MainScreen::isHelpShowOnce = true;
    }

    // Loads the endless run and lets the generator lay its first rows.
    void StartEndless() {
        LoadScene(ConstantVariables::EndlessScene_Name);
        Step();
    }

    static CarController* Car() { return CarController::instance.get(); }
    static TrackGenerator* Track() { return dynamic_cast<TrackGenerator*>(CarController::track.get()); }
    static GamePlayScreenButtons* Display() { return GamePlayScreenButtons::instance.get(); }
    // The centre of the stage's k-th corner cell (0: the first), while the generator still holds it.
    static Vector3 CornerCell(std::size_t k) {
        const TrackGenerator* gen = Track();
        if (!gen || k + 1 >= gen->rows.size() || !gen->rows[k + 1].cornerPart) return Vector3(0.f);
        return gen->rows[k + 1].cornerPart->transform()->position();
    }
    static bool UpgradeScreenShown() {
        const GamePlayScreenButtons* d = Display();
        return d && d->GameUpgradeScreen && d->GameUpgradeScreen->activeInHierarchy();
    }
};

// The perfect drifts scored since it was made. The statistic counts every award of the endless
// run, power cubes too; a cube collected before the stage end awards once, one in the run-on
// after it awards nothing. Call Frame() after every stepped frame.
struct PerfectDriftTally {
    int statBefore = GameStatistics::Perfect_Drifts_X_Times;
    int cubesSeen = GameStatistics::Collect_PowerCube_X_Times;
    int cubeAwards = 0;
    void Frame() {
        const int cubes = GameStatistics::Collect_PowerCube_X_Times;
        if (!CarController::levelCompleted_Flag) cubeAwards += cubes - cubesSeen;
        cubesSeen = cubes;
    }
    int Perfect() const { return GameStatistics::Perfect_Drifts_X_Times - statBefore - cubeAwards; }
};
