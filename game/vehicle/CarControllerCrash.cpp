// The end of a run after a wreck or the last life: the hand-over, the game over, the crash scene
// (the car model gives way to the breakable crash model with its rider) and the continue after a
// rewarded video.
#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "game/audio/SoundManager.h"
#include "game/camera/CameraShakes.h"
#include "game/camera/SmoothLookAt.h"
#include "game/core/GameManager.h"
#include "game/core/TimeScale.h"
#include "game/services/LocalAdManager.h"
#include "game/services/VessaBridge.h"
#include "game/ui/GamePlayScreenButtons.h"
#include "game/vehicle/BreakVehicle.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/TapHelper.h"

bool CarController::Wrecked() const { return gameOver || die_Checker || VessaBridge::isCrashed != 0; }

void CarController::ContinueHandler() {
    // One hand-over per car. A second contact (the car slides on into another wall) would set the
    // crash state back under the crash view, which then stops following, and play the death again.
    if (VessaBridge::isCrashed != 0) return;
    // The continue offer (or the game over it leads to) owns the end of this run.
    if (videoOffered_) return;
    VessaBridge::isCrashed = -1;
    TapHelper::holdFlag = HoldState::RunEnding;  // the help's hints go with the wreck
    // Missions and the tutorial go on; the player leaves them through the pause window.
    if (!IsEndlessRun()) return;
    if (CanOfferContinue()) {
        videoOffered_ = true;
        continueOffered = true;
        StartCoroutine(WatchVideoAlert(false));
    } else {
        StartCoroutine(GameOverAfterDelay(false));
    }
    SoundManager::PlaySfx(SoundManager::SOUND_PlayerDead);
}

// Once per run, and only with a video ready to show: an offer that cannot be kept is not made.
bool CarController::CanOfferContinue() const {
    const GameManager* gm = GameManager::instance.get();
    return !continueOffered && !levelCompleted_Flag && !(gm && gm->isPaused) && LocalAdManager::RewardVideoReady();
}

Routine CarController::GameOverAfterDelay(bool /*shakeAfterDelay*/) {
    // A second wreck in the same run (a cone after a wall) must not end it twice.
    if (levelCompleted_Flag || gameOver) co_return;
    gameOver = true;
    CrashEffect();
    TimeScale::Ask(TimeRequest::RunEnding);  // nothing may slow the ending down
    SoundManager::stopDrift();
    co_await WaitForSeconds{2.f};
    TimeScale::Ask(TimeRequest::Normal);
    ShowGameOverScreen();
}

void CarController::ShowGameOverScreen() {
    if (gameOver) {
        if (GameManager* gm = GameManager::instance.get()) gm->GameOver();
        if (GamePlayScreenButtons* d = GamePlayScreenButtons::instance.get()) d->GameOverScreen();
        TapHelper::holdFlag = HoldState::RunEnding;
    }
    Debug::Log("SoundManager.stopDrift");
}

void CarController::CrashEffect() {
    if (VessaBridge::isCrashed > 0) return;
    VessaBridge::isCrashed = 1;
    CameraShakes::CrashShake();
    GameObject* model = car.get();
    if (!crashBike || !model) return;
    Transform* mt = model->transform();
    GameObject* wreck = Object::Instantiate(crashBike, mt->position(), mt->rotation(), transform());
    model->SetActive(false);
    BreakVehicle* breaker = wreck->GetComponentInChildren<BreakVehicle>(true);
    if (!breaker) return;
    if (breaker->ragdoll) breaker->ragdoll->SetParent(nullptr, true);
    SmoothLookAt::target = breaker->hips;
}

Routine CarController::WatchVideoAlert(bool /*shakeAfterDelay*/) {
    GameManager* gm = GameManager::instance.get();
    if (levelCompleted_Flag || (gm && gm->isPaused)) co_return;
    Debug::Log("Alert");
    CrashEffect();
    SoundManager::stopDrift();
    co_await WaitForSeconds{2.f};
    VessaBridge::isCrashed = 2;
    if ((gm = GameManager::instance.get())) gm->WatchVideoAlert();
    if (GamePlayScreenButtons* d = GamePlayScreenButtons::instance.get()) d->WatchVideo();
    TapHelper::holdFlag = HoldState::RunEnding;
}

void CarController::OnRewarded() {
    Debug::Log("Rewarded...");
    using Status = VessaBridge::RewardVideoStatus;
    GamePlayScreenButtons* d = GamePlayScreenButtons::instance.get();
    if (VessaBridge::rewardVideoStatus == Status::giveReward) {
        TapHelper::holdFlag = HoldState::Idle;
        if (GameObject* model = car.get())
            if (auto* rb = model->GetComponent<Rigidbody>()) Object::Destroy(rb);
        if (d && d->WatchVideoAlertMain) d->WatchVideoAlertMain->SetActive(false);
        isContinue = true;
        SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex);
    } else if (VessaBridge::rewardVideoStatus == Status::dontGiveReward) {
        StartCoroutine(GameOverAfterDelay(false));
        // The offer is over: it must not stay up over the run until the game-over window.
        if (d && d->WatchVideoAlertMain) d->WatchVideoAlertMain->SetActive(false);
        if (d && d->GameWindow) d->GameWindow->SetActive(true);
    }
    VessaBridge::rewardVideoStatus = Status::none;
}
