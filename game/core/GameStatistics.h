#pragma once
#include "engine/core/Component.h"

// Lifetime statistic counters. Loaded once from the store by the first instance, written back
// by every instance that is destroyed (and when the application pauses or quits).
class GameStatistics : public Component {
public:
    static int Fall_X_times_in_Water;
    static int Hit_Container_X_Times;
    static int Hit_Cones_X_Times;
    static int Blast_Barrels_X_Times;
    static int Break_Crates_X_Times;
    static int Perfect_Drifts_X_Times;
    static int Reach_X5_Speed_X_Times;
    static int Reach_X10_Speed_X_Times;
    static int Complete_X_Challenge;
    static int Press_Key_X_Times;
    static int Hit_Gates_X_Times;
    static int Smash_Barricade_X_Times;
    static int Collect_PowerCube_X_Times;
    static int endlessHighestScore;

    static Ref<GameStatistics> instance;

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // Writes the twelve stored counters (never below 0).
    static void SaveCounters();
    // Every counter back to -1, as at application start (tests).
    static void ResetStatics();

private:
    bool duplicate_ = false;
};
