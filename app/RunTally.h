#pragma once
// Counts what happened in the runs of this process, for the headless summary and the bot's soak.
// The help's lessons are left out; the scenes visited count every scene.
#include <map>
#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/core/World.h"

class CarController;
class GameManager;

class RunTally : public EngineSystem {
public:
    RunTally() { order = 100; }
    void AfterLateUpdate() override;

    int perfectDrifts = 0;
    int corners = 0;
    int livesLost = 0;
    bool crashed = false;
    int cornersBeforeCrash = -1;  // -1 while no crash has happened
    int CornersSurvived() const { return cornersBeforeCrash >= 0 ? cornersBeforeCrash : corners; }

    // Scenes: each one's first visit in order, how often each was loaded, and the endless runs
    // begun (the run scene loaded from another scene; a new stage or a continue is the same run).
    std::vector<std::string> scenesVisited;
    std::map<std::string, int> sceneLoads;
    int endlessRuns = 0;
    void OnSceneLoaded(const Scene& scene, LoadSceneMode mode);

    int crashes = 0;  // runs of this process that ended in a crash
    // The longest stretch of scaled time a car drove on without passing a corner: a few seconds on
    // a sound track; a car that left the road without a crash makes it grow without end.
    float longestGapSeconds = 0.f;

    // The first mission run of this process: its level (0 while none), how it ended ("won",
    // "lost" at the finish, "crashed", or "none" yet), the challenge's count and goal at that
    // moment, and the frame (from 0) on which it ended.
    struct Mission {
        int level = 0;
        std::string result = "none";
        int hits = 0;
        int goal = 0;
        int frame = -1;
    };
    Mission mission;

private:
    const CarController* car_ = nullptr;
    const GameManager* manager_ = nullptr;
    int lastFlag_ = 0, lastHits_ = 0, lastCorners_ = 0;
    std::string lastSingle_;
    int lastCrashState_ = 0;
    float gap_ = 0.f;
    int frames_ = 0;
    void WatchMission(const CarController* car);
};
