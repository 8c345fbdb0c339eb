/*
 * Defines the operations through which other code reports run events, reached through the static
 * instance that Awake sets. The base keeps the corner count and shared references, and leaves
 * scoring and endings to the derived manager. A derived class does its early set-up in OnAwake,
 * and an override of Awake or OnDestroy has to call the base version or instance is not kept up to
 * date.
 */
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Prefab.h"

enum class SceneType { Endless = 0, Mission = 1, Tutorial = 2 };

class ChaseCamera;
class GamePlayScreenButtons;
class RawImage;
class Transform;

// The run manager of a run scene; the car, themes and track call only these operations.
class GameManager : public Component {
public:
    static Ref<GameManager> instance;

    SceneType sceneType = SceneType::Endless;
    Ref<ChaseCamera> cam;
    Prefab crashEffect;
    Ref<RawImage> lowHealthAlert;
    Prefab Score_Pop_Up;
    Ref<GamePlayScreenButtons> gpScreenButtons;
    bool isPaused = false;
    // Zeroed in Awake, so the count starts afresh with each manager.
    int corners = 0;

    virtual void AddScore(int scoreToAdd, std::string scoreString) = 0;
    virtual void UpdateScoreMultiplier(int multiplier) = 0;
    virtual void GameOver() = 0;
    virtual void GameWin() = 0;
    virtual void GameLoose() = 0;
    virtual void LevelCompleted() = 0;
    virtual void WatchVideoAlert() = 0;
    virtual void OnAwake() = 0;
    virtual void SetActiveBestScore() = 0;

    int GetCorners() const { return corners; }
    void CornerPassed() { ++corners; }

    void Awake() override;
    static void ResetStatics();
    void OnDestroy() override;
};
