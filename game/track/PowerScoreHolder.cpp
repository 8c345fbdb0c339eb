#include "game/track/PowerScoreHolder.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "game/audio/SoundManager.h"
#include "game/core/GameManager.h"
#include "game/core/GameStatistics.h"
#include "game/vehicle/CarController.h"

void PowerScoreHolder::OnTriggerEnter(Collider& other) {
    if (other.gameObject()->tag != "PlayerCube") return;
    const Vector3 at = transform()->position();
    if (AddScoreBlast_Effect) Object::Instantiate(AddScoreBlast_Effect, at, Quat::identity);
    ++GameStatistics::Collect_PowerCube_X_Times;
    SoundManager::PlaySfx(SoundManager::SOUND_POWERCUBE_HIT, at);
    StartCoroutine(HideAfter(kHideDelay));

    GameManager* gm = GameManager::instance.get();
    if (!gm || gm->sceneType != SceneType::Endless) return;
    // After the seventh corner nothing scores: the next stage starts from the score carried at the
    // stage end, so points of the run-on would be shown and then lost.
    if (CarController::levelCompleted_Flag) return;
    gm->AddScore(Addscore, "Power Cube");
    SoundManager::PlaySfx(SoundManager::SOUND_POWERCUBE_COLLECTED, at);
}

Routine PowerScoreHolder::HideAfter(float delay) {
    co_await WaitForSeconds{delay};
    gameObject()->SetActive(false);
}
