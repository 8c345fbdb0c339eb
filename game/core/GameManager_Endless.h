/*
 * Declares the endless form of the run manager, which other code drives through the base's virtual
 * operations. The score and the best-score flag are static, so they outlast the manager when
 * scenes change, while the references and the continue flag belong to one object. GameWin,
 * GameLoose and WatchVideoAlert are deliberately empty here and may be called without effect.
 */
#pragma once
#include <string>
#include <vector>

#include "game/core/GameManager.h"

class Text;
class CameraMove;
class GameObject;

// The endless run: one score carried from stage to stage, pop-ups, best score, game over.
class GameManager_Endless : public GameManager {
public:
    static int perfectDriftScore;
    // Raised by SaveHighscore when the best is beaten and lowered again when the next stage
    // starts.
    static bool showBestScore;
    static int GetPerfectDriftScore() { return perfectDriftScore; }

    Ref<Text> scoreMultiplier_Text;
    Ref<GameObject> newBestText_Prefab;
    Ref<Text> GamePlay_BestScoreText;
    Ref<Text> GameOver_BestScoreText;
    Ref<Text> ScoreOnGameOver;
    std::vector<Ref<Transform>> popUpList;
    Ref<GameObject> LevelComplete_Text;
    Ref<GameObject> levelCompleteWin_Particals;
    // Set by the continue event; EndlessStart reads it once, a frame after Start, to clear the
    // car's hit count.
    bool isGameContinueAfterRewarded = false;
    Ref<CameraMove> cameraMove;

    void OnAwake() override;
    void Start() override;
    void OnDestroy() override;
    void AddScore(int scoreToAdd, std::string scoreString) override;
    void UpdateScoreMultiplier(int multiplier) override;
    void GameOver() override;
    void GameWin() override {}
    void GameLoose() override {}
    void LevelCompleted() override;
    void WatchVideoAlert() override {}
    void SetActiveBestScore() override;
    void OnContinueAfterRewarded();
    void DeActiveSelf(Transform* target);

    static void ResetStatics();

private:
    Routine EndlessStart();
    Routine HideLevelComplete();
    Routine StopCarAfterCrash();
    void SaveHighscore();
};
