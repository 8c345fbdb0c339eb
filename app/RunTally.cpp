#include "app/RunTally.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "game/core/ConstantVariables.h"
#include "game/core/GameManager.h"
#include "game/missions/GameManager_Missions.h"
#include "game/missions/LevelStatusManager.h"
#include "game/missions/MissionValueHolder.h"
#include "game/services/VessaBridge.h"
#include "game/vehicle/CarController.h"

void RunTally::OnSceneLoaded(const Scene& scene, LoadSceneMode mode) {
    if (std::find(scenesVisited.begin(), scenesVisited.end(), scene.name) == scenesVisited.end())
        scenesVisited.push_back(scene.name);
    ++sceneLoads[scene.name];
    if (mode != LoadSceneMode::Single) return;
    if (scene.name == ConstantVariables::EndlessScene_Name && lastSingle_ != scene.name) ++endlessRuns;
    lastSingle_ = scene.name;
}

// Each scene load makes a new car and run manager whose counters start again at zero.
void RunTally::AfterLateUpdate() {
    const GameManager* gm = GameManager::instance.get();
    // The help's lessons are not runs: their corners, drifts and wrecks stay out of the figures.
    if (gm && gm->sceneType == SceneType::Tutorial) {
        car_ = nullptr;
        manager_ = nullptr;
        lastCrashState_ = VessaBridge::isCrashed;
        gap_ = 0.f;
        return;
    }
    const bool wasCrashed = crashed;
    const CarController* car = CarController::instance.get();
    if (car != car_) {
        car_ = car;
        lastFlag_ = 0;
        lastHits_ = 0;
    }
    if (car) {
        if (car->PerfectlaneFlag != 0 && lastFlag_ == 0) ++perfectDrifts;
        lastFlag_ = car->PerfectlaneFlag;
        if (car->totalHitCount > lastHits_) livesLost += car->totalHitCount - lastHits_;
        lastHits_ = car->totalHitCount;
        if (car->crashed || car->die_Checker) crashed = true;
    }
    if (VessaBridge::isCrashed != 0) crashed = true;
    if (VessaBridge::isCrashed != 0 && lastCrashState_ == 0) ++crashes;
    lastCrashState_ = VessaBridge::isCrashed;

    if (gm != manager_) {
        manager_ = gm;
        lastCorners_ = 0;
    }
    if (gm) {
        if (gm->corners > lastCorners_) {
            corners += gm->corners - lastCorners_;
            gap_ = 0.f;
        }
        lastCorners_ = gm->corners;
    }
    // Only while the car drives by itself: not wrecked, not stopped, not held by the help or a window.
    const bool driving = car && gm && !car->crashed && !car->die_Checker && car->state != CarState::none &&
                         car->stopFlag == 0 && !gm->isPaused && !CarController::levelCompleted_Flag &&
                         VessaBridge::isCrashed == 0;
    if (driving) {
        gap_ += Time::deltaTime;
        longestGapSeconds = std::max(longestGapSeconds, gap_);
    } else {
        gap_ = 0.f;
    }
    if (crashed && !wasCrashed) cornersBeforeCrash = corners;
    WatchMission(car);
    ++frames_;
}

void RunTally::WatchMission(const CarController* car) {
    const auto* run = dynamic_cast<const GameManager_Missions*>(GameManager::instance.get());
    if (!run || mission.frame >= 0) return;
    mission.level = LevelStatusManager::selectedLevelIndex + 1;
    if (const MissionValueHolder* values = MissionValueHolder::instance.get()) {
        mission.hits = values->coneHitScore;
        mission.goal = values->TotalCones;
    }
    using Outcome = GameManager_Missions::Outcome;
    const Outcome outcome = run->outcome();
    // A wreck the run is left with is its end as much as a game over is.
    const bool wrecked = car && car->Wrecked();
    if (outcome == Outcome::None && !wrecked) return;
    mission.result = outcome == Outcome::Won ? "won" : outcome == Outcome::Lost ? "lost" : "crashed";
    mission.frame = frames_;
}
