#include "game/missions/GameManager_Missions.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundManager.h"
#include "game/camera/CameraShakes.h"
#include "game/camera/ChaseCamera.h"
#include "game/core/GameStatistics.h"
#include "game/core/TimeScale.h"
#include "game/missions/LevelStatusManager.h"
#include "game/missions/MissionValueHolder.h"
#include "game/services/VessaBridge.h"
#include "game/themes/EnvironmentHandler.h"
#include "game/themes/ThemeManager.h"
#include "game/ui/GamePlayScreenButtons.h"
#include "game/ui/ScorePopUps.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/TapHelper.h"

namespace {
constexpr float kPopUpTime = 0.75f;
const Color kGoalMet = Color::Bytes(120, 255, 140);

MissionValueHolder* Values() { return MissionValueHolder::instance.get(); }

GamePlayScreenButtons* Display(const GameManager& gm) {
    return gm.gpScreenButtons ? gm.gpScreenButtons.get() : GamePlayScreenButtons::instance.get();
}
}  // namespace

void GameManager_Missions::OnAwake() {
    sceneType = SceneType::Mission;
    CarController::OnContinueAfterRewarded.Add(this, &GameManager_Missions::OnContinueAfterRewarded);
}

void GameManager_Missions::OnDestroy() {
    CarController::OnContinueAfterRewarded.Remove(this, &GameManager_Missions::OnContinueAfterRewarded);
    GameManager::OnDestroy();
}

void GameManager_Missions::OnContinueAfterRewarded() { isGameContinueAfterRewarded = true; }

void GameManager_Missions::Start() {
    // The level is the one this scene is, however it was started (the list, --scene, a replay,
    // the help going on to it), so its result is credited to the right level.
    const int level = LevelStatusManager::LevelIndexOfScene(SceneManager::GetActiveScene().name);
    if (level >= 0) LevelStatusManager::selectedLevelIndex = level;
    // A mission teaches nothing: every release completes the turn, and a cancelled tap does not
    // slow the game down for a help that is not there, whatever an earlier scene left.
    TapHelper::holdFlag = HoldState::HelpOver;
    TapHelper::countHelpShown = 2;
    outcome_ = Outcome::None;

    popUpList.clear();
    VessaBridge::ShowBannerAd();
    // The car waits for the display's "3 2 1", so the level's goal can be read before it sets off.
    GamePlayScreenButtons::getReadyOnStart = true;
    if (GameplayUIPrefab) {
        GameObject* ui = Object::Instantiate(GameplayUIPrefab, transform()->position(), Quat::identity);
        if (auto* display = ui->GetComponentInChildren<GamePlayScreenButtons>(true)) gpScreenButtons = display;
    }
    const MissionValueHolder* values = Values();
    const bool challenge = !values || values->show_Score_Flag;
    ShowCount();
    if (GamePlayScreenButtons* d = Display(*this)) {
        d->show_Score_Flag = challenge;
        if (values) d->setScoreUnitIconTexture(values->score_Unit_Icon);
    }
    CarController::mission_Accomplished = !challenge;
    PinTheme();
    if (levelWin_Particals) levelWin_Particals->gameObject()->SetActive(false);
}

// A level with a pinned theme drives in it from the start: its look, its music and its speed
// (the car takes its speed from the theme when it starts, after this).
void GameManager_Missions::PinTheme() {
    const MissionValueHolder* values = Values();
    if (!values || !values->is_Static_Theme_Flag) return;
    ThemeManager::currentTheme = std::max(values->static_Theme_Number, 0);
    SoundManager::PlayMusicSpeedX(ThemeManager::currentTheme);
    if (ThemeManager* themes = ThemeManager::themeManager.get())
        if (EnvironmentHandler* env = themes->environmentHandler_ref.get())
            env->changeTheme(ThemeManager::currentTheme, -1);
}

void GameManager_Missions::ShowCount() {
    const MissionValueHolder* values = Values();
    GamePlayScreenButtons* d = Display(*this);
    if (!values || !d || !d->ScoreText) return;
    d->ScoreText->text = std::to_string(values->coneHitScore) + "/" + std::to_string(values->TotalCones);
    // The count turns green once the goal is met: from here on the finish wins.
    d->ScoreText->color = values->coneHitScore >= values->TotalCones ? kGoalMet : Color::White();
}

// ---------------------------------------------------------------------------------------------
// The count

void GameManager_Missions::AddScore(int scoreToAdd, std::string scoreString) {
    ++GameStatistics::Perfect_Drifts_X_Times;

    if (Transform* popUp = ScorePopUps::Take(popUpList, Score_Pop_Up)) {
        // It flies up its lane to the band below the car, so no pop-up covers the road ahead.
        Ref<Transform> target = popUp;
        Ref<GameManager_Missions> self = this;
        ScorePopUps::Fly(popUp, scoreString, scoreToAdd, kPopUpTime, [self, target] {
            if (self && target) self->DeActiveSelf(target.get());
        });
    }
    SoundManager::PlaySfx(SoundManager::SOUND_SCORETEXT_MOVEUP);

    if (MissionValueHolder* values = Values()) {
        values->coneHitScore = Mathf::SaturatingAdd(values->coneHitScore, scoreToAdd);
        CarController::mission_Accomplished = values->coneHitScore >= values->TotalCones;
    }
    ShowCount();
}

void GameManager_Missions::DeActiveSelf(Transform* target) {
    if (target) target->gameObject()->SetActive(false);
}

// ---------------------------------------------------------------------------------------------
// Ends of the run

void GameManager_Missions::GameOver() {
    if (outcome_ == Outcome::None) outcome_ = Outcome::Crashed;
    StartCoroutine(GameOverAfterDelay());
    LevelStatusManager::updateMissionStatus_Fail();
    Debug::Log("GameAnalytics game complete Challenge CRASH ");
}

Routine GameManager_Missions::GameOverAfterDelay() {
    if (Camera* main = Camera::main()) main->cullingMask = 1u << Layers::UI;
    VessaBridge::LaunchAdInterstitial();
    co_await WaitForSeconds{0.3f};
    if (CarController* car = CarController::instance.get()) car->crashed = true;
}

void GameManager_Missions::GameWin() {
    if (Finished()) return;  // one end per run
    outcome_ = Outcome::Won;
    LevelStatusManager::increment_completedMission_Count();
    if (levelWin_Particals) levelWin_Particals->gameObject()->SetActive(true);
    if (ChaseCamera* chase = cam.get()) {
        chase->StartCoroutine(chase->ShakeEffect(1.f, 0.6f));
        chase->chase = true;
    }
    CameraShakes::TriggerShake();
    TimeScale::Ask(TimeRequest::Normal);
    if (GamePlayScreenButtons* d = Display(*this)) d->GameWinScreen(2.f);
    TapHelper::holdFlag = HoldState::RunEnding;
    StartCoroutine(WinAfterDelay());
    StartCoroutine(StopCar(kStopAfterWin));
}

Routine GameManager_Missions::WinAfterDelay() {
    co_await WaitForSeconds{2.f};
    VessaBridge::LaunchAdInterstitial();
    if (levelWin_Particals) levelWin_Particals->gameObject()->SetActive(false);
    Debug::Log("GameAnalytics game complete Challenge Win");
}

void GameManager_Missions::GameLoose() {
    if (Finished()) return;
    outcome_ = Outcome::Lost;
    if (GamePlayScreenButtons* d = Display(*this)) d->MissionFailScreen();
    LevelStatusManager::updateMissionStatus_Fail();
    Debug::Log("GameAnalytics game complete Challenge Fail");
    TapHelper::holdFlag = HoldState::RunEnding;
    StartCoroutine(StopCar(kStopAfterLoss));
}

// Past the finish the track only runs out into the water: the car brakes to a stop by the time
// its window is up, and no drift can start any more.
Routine GameManager_Missions::StopCar(float seconds) {
    Ref<CarController> car = CarController::instance.get();
    if (!car) co_return;
    car->cornerPassed = false;
    const float from = car->carInfo->acceleration;
    for (float t = 0.f; t < seconds && car; t += Time::deltaTime) {
        car->carInfo->acceleration = from * (1.f - t / seconds);
        co_await NextFrame{};
    }
    if (!car) co_return;
    car->carInfo->acceleration = 0.f;
    car->Skidmarks(false);
    car->TurnSmoke(false);
    if (car->state == CarState::MoveForward) car->state = CarState::none;
}
