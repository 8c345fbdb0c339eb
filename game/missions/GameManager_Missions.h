#pragma once
#include <string>
#include <vector>

#include "engine/core/Prefab.h"
#include "game/core/GameManager.h"

class Transform;

// The run manager of a mission level: counts the challenge's hits and perfect drifts, and ends
// the run at the finish (won or lost) or by a crash, applying the level table's rules.
class GameManager_Missions : public GameManager {
public:
    Prefab GameplayUIPrefab;  // the run display, made when the mission starts
    Ref<Transform> levelWin_Particals;
    std::vector<Ref<Transform>> popUpList;
    bool isGameContinueAfterRewarded = false;

    // After the finish the car rolls to a stop in this many seconds (less once a window is up).
    static constexpr float kStopAfterWin = 1.6f;
    static constexpr float kStopAfterLoss = 0.6f;

    void OnAwake() override;
    void Start() override;
    void OnDestroy() override;

    void AddScore(int scoreToAdd, std::string scoreString) override;
    void UpdateScoreMultiplier(int /*multiplier*/) override {}
    void GameOver() override;
    void GameWin() override;
    void GameLoose() override;
    void LevelCompleted() override {}
    void WatchVideoAlert() override {}
    void SetActiveBestScore() override {}
    void OnContinueAfterRewarded();
    void DeActiveSelf(Transform* target);

    // How the run ended: at the finish (won or lost), by a crash that ends it (a falling
    // container, a gate), or not yet. A wreck the player is left to leave is not an end here.
    enum class Outcome { None, Won, Lost, Crashed };
    Outcome outcome() const { return outcome_; }
    bool Finished() const { return outcome_ != Outcome::None; }

private:
    Routine GameOverAfterDelay();
    Routine WinAfterDelay();
    Routine StopCar(float seconds);
    void ShowCount();
    void PinTheme();
    Outcome outcome_ = Outcome::None;
};
