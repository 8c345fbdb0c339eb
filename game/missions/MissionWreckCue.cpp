#include "game/missions/MissionWreckCue.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "game/core/GameManager.h"
#include "game/missions/GameManager_Missions.h"
#include "game/ui/DefaultButton.h"
#include "game/ui/GamePlayScreenButtons.h"
#include "game/ui/WobbleEffect.h"
#include "game/vehicle/CarController.h"

namespace {
// Wrecked, and the run left to the player: not a falling container or a gate, whose game-over
// routine ends the run by itself, and not after the finish.
bool LeftToThePlayer() {
    const CarController* car = CarController::instance.get();
    const auto* mission = dynamic_cast<const GameManager_Missions*>(GameManager::instance.get());
    return car && mission && car->Wrecked() && !car->gameOver && !mission->Finished();
}

bool Shown(const Ref<GameObject>& go) { return go && go->activeInHierarchy(); }
}  // namespace

void MissionWreckCue::Start() {
    if (caption) caption->SetActive(false);
    if (glow) glow->SetActive(false);
    if (arrow) arrow->SetActive(false);
}

void MissionWreckCue::Update() {
    if (!seen_ && LeftToThePlayer()) {
        seen_ = true;
        StartCoroutine(Cue());
    }
    if (!cued_) return;
    // The display's own keys do not pause a wrecked run; here they do, so the keyboard can leave it.
    GamePlayScreenButtons* d = GamePlayScreenButtons::instance.get();
    if (!d || Shown(d->PauseWindow)) return;
    if (Input::GetKeyDown(KeyCode::Escape) || Input::GetKeyDown(KeyCode::P)) d->PauseLevel();
}

Routine MissionWreckCue::Cue() {
    co_await WaitForSeconds{kDelay};
    if (!LeftToThePlayer()) co_return;
    cued_ = true;
    if (CarController* car = CarController::instance.get()) car->CrashEffect();
    if (caption) caption->SetActive(true);
    if (glow) glow->SetActive(true);
    if (arrow) arrow->SetActive(true);
    if (resumeButton) resumeButton->SetActive(false);
    if (restartButton && !restartButton->GetComponent<DefaultButton>()) restartButton->AddComponent<DefaultButton>();
    if (pauseButton && !pauseButton->GetComponent<WobbleEffect>()) {
        auto* pulse = pauseButton->AddComponent<WobbleEffect>();
        pulse->dur = 0.35f;
        pulse->wobbleAmount = 1.18f;
    }
}
