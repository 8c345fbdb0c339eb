// The end of an endless stage: seven corners, then the car runs on a little and stops.
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundManager.h"
#include "game/camera/AbstractTargetFollower.h"
#include "game/core/GameManager.h"
#include "game/core/GameManager_Endless.h"
#include "game/core/TimeScale.h"
#include "game/themes/UpgradeScore_Manager.h"
#include "game/ui/GamePlayScreenButtons.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/TapHelper.h"

void CarController::CompleteStage() {
    if (GamePlayScreenButtons* d = GamePlayScreenButtons::instance.get(); d && d->Complement_PopupText)
        d->Complement_PopupText->gameObject()->SetActive(false);
    levelCompleted_Flag = true;
    if (GameManager* gm = GameManager::instance.get()) gm->LevelCompleted();
    TimeScale::Ask(TimeRequest::RunEnding);
    StartCoroutine(UpgradeRoutine());
    StartCoroutine(StopAfterStage());
    totalTurns = 0;
}

Routine CarController::UpgradeRoutine() {
    SoundManager::stopDrift();
    co_await WaitForSeconds{1.5f};
    // The camera rig would find the car again by its tag.
    gameObject()->tag = "Untagged";
    if (Camera* cam = Camera::main())
        if (auto* rig = cam->transform()->root()->gameObject()->GetComponent<AbstractTargetFollower>())
            rig->SetTarget(nullptr);
    co_await WaitForSeconds{0.3f};
    UpgradeScore_Manager::RaiseStage();
    UpgradeScore_Manager::upgrade_CurrentScore = GameManager_Endless::perfectDriftScore;
    char line[48];  // formatted in place: the stage's end is no reason to allocate
    std::snprintf(line, sizeof line, "upgrade_CurrentScore %d", UpgradeScore_Manager::upgrade_CurrentScore);
    Debug::Log(line);
    if (GamePlayScreenButtons* d = GamePlayScreenButtons::instance.get()) d->GameUpgradeMainScreen();
    TapHelper::holdFlag = HoldState::RunEnding;
    Debug::Log("****************UPGRADE****************");
}

Routine CarController::StopAfterStage() {
    co_await WaitForSeconds{2.2f};
    state = CarState::none;
}
