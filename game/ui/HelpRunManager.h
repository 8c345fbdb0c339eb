#pragma once
#include "engine/core/Routine.h"
#include "game/core/GameManager.h"

class GameObject;
class Text;

// The run manager of a help scene: a short finite track with a finish. Reaching the finish ends
// the lesson and shows its window; a wreck shows the try-again window. Perfect drifts are counted
// for the lesson's caption; nothing here touches the endless score or the best score.
class HelpRunManager : public GameManager {
public:
    static constexpr float kWindowDelay = 0.9f;  // seconds after the finish before the window
    static constexpr float kWreckDelay = 1.6f;   // seconds after a wreck before the try-again window

    Ref<GameObject> lessonCompleteWindow;
    Ref<GameObject> crashWindow;
    Ref<Text> perfectDriftText;  // "GREEN LANE  N"
    // The first lesson teaches the first-run help again, whatever the player has done before.
    bool teachesHoldAndRelease = true;
    int perfectDrifts = 0;
    bool lessonOver = false;

    void OnAwake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void AddScore(int scoreToAdd, std::string scoreString) override;
    void UpdateScoreMultiplier(int) override {}
    void GameOver() override {}
    void GameWin() override { EndLesson(); }
    void GameLoose() override { EndLesson(); }
    void LevelCompleted() override {}
    void WatchVideoAlert() override {}
    void SetActiveBestScore() override {}

    // The finish was reached.
    void EndLesson();

private:
    Routine ShowAfter(Ref<GameObject> window, float seconds, bool stopCar);
    bool helpWasDone_ = false;
    bool wreckSeen_ = false;
};
