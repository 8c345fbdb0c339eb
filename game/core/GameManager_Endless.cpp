/*
 * Runs an endless stage: EndlessStart takes over the stored score and fills the texts, AddScore
 * raises it and sets off pop-ups and wheelies, and GameOver saves a new best and stops the car.
 * These steps share the static perfectDriftScore. The start waits one frame before loading it, so
 * points added earlier than that are overwritten by the stored score.
 */
#include "game/core/GameManager_Endless.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/Mathf.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/camera/CameraMove.h"
#include "game/core/GameStatistics.h"
#include "game/missions/MissionValueHolder.h"
#include "game/progression/PlayerSelectionManager.h"
#include "game/services/LocalGameCenterManager.h"
#include "game/services/VessaBridge.h"
#include "game/themes/ThemeManager.h"
#include "game/themes/UpgradeScore_Manager.h"
#include "game/ui/GamePlayScreenButtons.h"
#include "game/ui/ScorePopUps.h"
#include "game/vehicle/CarController.h"

int GameManager_Endless::perfectDriftScore = 0;
bool GameManager_Endless::showBestScore = false;

namespace {
// A scene may leave a text unassigned; the value is then dropped quietly.
void SetText(const Ref<Text>& t, std::string value) {
    if (t) t->text = std::move(value);
}
void SetScoreText(int score) {
    if (auto* d = GamePlayScreenButtons::instance.get(); d && d->ScoreText) d->ScoreText->text = std::to_string(score);
}
// Stage 2 with multiplier 3 reads "2 X 3".
std::string MultiplierText(int multiplier) {
    return std::to_string(UpgradeScore_Manager::stage_Index) + " X " + std::to_string(multiplier);
}
}  // namespace

void GameManager_Endless::OnAwake() {
    if (lowHealthAlert) lowHealthAlert->gameObject()->SetActive(false);
    CarController::OnContinueAfterRewarded.Add(this, &GameManager_Endless::OnContinueAfterRewarded);
}

// The event is static and outlives this object, so the handler has to be removed here or a later
// continue would call into a destroyed manager.
void GameManager_Endless::OnDestroy() {
    CarController::OnContinueAfterRewarded.Remove(this, &GameManager_Endless::OnContinueAfterRewarded);
    GameManager::OnDestroy();
}

void GameManager_Endless::OnContinueAfterRewarded() { isGameContinueAfterRewarded = true; }

void GameManager_Endless::Start() { StartCoroutine(EndlessStart()); }

Routine GameManager_Endless::EndlessStart() {
    Debug::Log("GameAnalytics LevelStart = Level" + std::to_string(UpgradeScore_Manager::stage_Index));
    showBestScore = false;
    // A continue event raised during this frame can still set isGameContinueAfterRewarded before
    // it is tested below.
    co_await NextFrame{};
    if (isGameContinueAfterRewarded)
        if (auto* car = CarController::instance.get()) car->totalHitCount = 0;
    // The score comes from the stored value and not from zero, which is how it carries on from
    // stage to stage.
    perfectDriftScore = UpgradeScore_Manager::upgrade_CurrentScore;
    SetScoreText(perfectDriftScore);
    VessaBridge::ShowBannerAd();
    popUpList.clear();
    PlayerSelectionManager::CheckPlayingWithNewCharacter();
    if (newBestText_Prefab) newBestText_Prefab->SetActive(false);
    SetText(GamePlay_BestScoreText, "Best:" + std::to_string(GameStatistics::endlessHighestScore));
    SetText(GameOver_BestScoreText, "Best : " + std::to_string(GameStatistics::endlessHighestScore));
    if (auto* d = GamePlayScreenButtons::instance.get(); d && MissionValueHolder::instance)
        d->setScoreUnitIconTexture(MissionValueHolder::instance->score_Unit_Icon);
    // currentTheme counts from 0, so the first theme shows a multiplier of 1.
    SetText(scoreMultiplier_Text, MultiplierText(ThemeManager::currentTheme + 1));
}

// Points are multiplied by the stage, so 50 in stage 3 adds 150. The product and the sum both
// saturate, so a very large score stops at the limit instead of wrapping to a negative one. Text
// containing "Power Cube" scores the same way but does not advance the car's count toward a
// wheelie.
void GameManager_Endless::AddScore(int scoreToAdd, std::string scoreString) {
    CarController* car = CarController::instance.get();
    const bool powerCube = scoreString.find("Power Cube") != std::string::npos;
    if (!powerCube && car) ++car->perfectDriftCount;
    const int points = Mathf::SaturatingMul(scoreToAdd, UpgradeScore_Manager::stage_Index);
    ++GameStatistics::Perfect_Drifts_X_Times;

    // With no pop-up to be had, the points below still count.
    if (Transform* popUp = ScorePopUps::Take(popUpList, Score_Pop_Up)) {
        // The callback runs after the flight, when the manager or the pop-up may already be
        // destroyed, so it captures Refs and tests both rather than keeping raw pointers.
        Ref<Transform> target = popUp;
        Ref<GameManager_Endless> self = this;
        ScorePopUps::Fly(popUp, scoreString, points, 0.75f, [self, target] {
            if (self && target) self->DeActiveSelf(target.get());
        });
    }

    perfectDriftScore = Mathf::SaturatingAdd(perfectDriftScore, points);
    const int count = car ? car->perfectDriftCount : 0;
    char line[64];  // formatted in place: a drift is no reason to allocate
    std::snprintf(line, sizeof line, "perfectDriftScore %d :_Count%d", perfectDriftScore, count);
    Debug::Log(line);
    SetScoreText(perfectDriftScore);
    // Counted drifts go 1, 2, 3 and then back to 0. The count is spent even if DoWheelie declines
    // because the camera is still tweening.
    if (car && count == 3) {
        Debug::Log(" WHEELIE");
        car->perfectDriftCount = 0;
        // Searched for at the first wheelie and kept; the search repeats only while the reference
        // is empty.
        if (!cameraMove && CarController::car)
            cameraMove = CarController::car->GetComponentInChildren<CameraMove>(true);
        if (cameraMove) cameraMove->DoWheelie();
    }
}

void GameManager_Endless::DeActiveSelf(Transform* target) {
    if (target) target->gameObject()->SetActive(false);
}

void GameManager_Endless::UpdateScoreMultiplier(int multiplier) {
    SetText(scoreMultiplier_Text, MultiplierText(multiplier));
}

// Only a strictly higher score is a new best: 500 against a best of 500 returns at once, with
// nothing saved, reported or flagged.
void GameManager_Endless::SaveHighscore() {
    if (GameStatistics::endlessHighestScore >= perfectDriftScore) return;
    GameStatistics::endlessHighestScore = perfectDriftScore;
    PlayerPrefs::SetInt("EndlessHighestScore", std::max(0, perfectDriftScore));
    SetText(GamePlay_BestScoreText, "Best:" + std::to_string(perfectDriftScore));
    SetText(GameOver_BestScoreText, "Best : " + std::to_string(perfectDriftScore));
    if (LocalGameCenterManager::agent)
        LocalGameCenterManager::agent->ReportScore(perfectDriftScore, LocalGameCenterManager::LEADERBOARD_ID);
    showBestScore = true;
}

// The best score is settled first, so showBestScore and the best-score texts are already right
// when the final score appears. The car is marked crashed only 0.3 s later.
void GameManager_Endless::GameOver() {
    SaveHighscore();
    SetText(ScoreOnGameOver, std::to_string(perfectDriftScore));
    Debug::Log("GameAnalytics Level Crash = Level" + std::to_string(UpgradeScore_Manager::stage_Index));
    Debug::Log("GameAnalytics game complete Score=" + std::to_string(perfectDriftScore));
    StartCoroutine(StopCarAfterCrash());
}

Routine GameManager_Endless::StopCarAfterCrash() {
    co_await WaitForSeconds{0.3f};
    // Looked up after the wait, because the car may have gone in the meantime.
    if (auto* car = CarController::instance.get()) car->crashed = true;
}

void GameManager_Endless::LevelCompleted() {
    Debug::Log("GameAnalytics LevelComplete = Level" + std::to_string(UpgradeScore_Manager::stage_Index));
    if (LevelComplete_Text) LevelComplete_Text->SetActive(true);
    if (levelCompleteWin_Particals) {
        levelCompleteWin_Particals->SetActive(true);
        StartCoroutine(HideLevelComplete());
    }
}

// Both references are tested again after the five seconds, since the objects can be destroyed
// while the routine waits.
Routine GameManager_Endless::HideLevelComplete() {
    co_await WaitForSeconds{5.f};
    if (levelCompleteWin_Particals) levelCompleteWin_Particals->SetActive(false);
    if (LevelComplete_Text) LevelComplete_Text->SetActive(false);
}

void GameManager_Endless::SetActiveBestScore() {
    if (!newBestText_Prefab) return;
    newBestText_Prefab->SetActive(true);
    // The child text is scaled when there is one, otherwise the whole object. It starts at double
    // size and shrinks to 1 in 0.25 s, and the ease dips slightly below 1 before settling.
    GameObject* textObject = newBestText_Prefab.get();
    if (Text* t = newBestText_Prefab->GetComponentInChildren<Text>(true)) textObject = t->gameObject();
    textObject->transform()->SetLocalScale(Vector3(2.f));
    Tween::Scale(textObject, Vector3(1.f), 0.25f).SetEase(Ease::OutBack);
}

// Covers only the statics declared by this class; instance belongs to the base and is cleared by
// GameManager::ResetStatics.
void GameManager_Endless::ResetStatics() {
    perfectDriftScore = 0;
    showBestScore = false;
}
