#include "game/ui/HelpRunManager.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/core/TimeScale.h"
#include "game/ui/MainScreen.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/TapHelper.h"

namespace {
void Show(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
}  // namespace

void HelpRunManager::OnAwake() {
    sceneType = SceneType::Tutorial;
    helpWasDone_ = MainScreen::isHelpShowOnce;
    // Shown again from the start: its marks, its alert and its release rule, as on a first run.
    if (teachesHoldAndRelease) MainScreen::isHelpShowOnce = false;
}

void HelpRunManager::OnDestroy() {
    // Leaving a lesson half-way must not take back a help completed earlier.
    MainScreen::isHelpShowOnce = MainScreen::isHelpShowOnce || helpWasDone_;
    GameManager::OnDestroy();
}

void HelpRunManager::Start() {
    // A lesson has no challenge: the finish is always won.
    CarController::mission_Accomplished = true;
    perfectDrifts = 0;
    lessonOver = false;
    wreckSeen_ = false;
    Show(lessonCompleteWindow, false);
    Show(crashWindow, false);
    if (perfectDriftText) perfectDriftText->text = "GREEN LANE  0";
    // Without the first-run help in the scene every release completes the turn.
    if (!teachesHoldAndRelease) TapHelper::holdFlag = HoldState::HelpOver;
}

void HelpRunManager::Update() {
    if (lessonOver || wreckSeen_) return;
    const CarController* car = CarController::instance.get();
    if (!car || !car->Wrecked()) return;
    wreckSeen_ = true;
    TapHelper::holdFlag = HoldState::RunEnding;
    StartCoroutine(ShowAfter(crashWindow, kWreckDelay, false));
}

void HelpRunManager::AddScore(int /*scoreToAdd*/, std::string /*scoreString*/) {
    ++perfectDrifts;
    if (perfectDriftText) perfectDriftText->text = "GREEN LANE  " + std::to_string(perfectDrifts);
}

void HelpRunManager::EndLesson() {
    if (lessonOver || wreckSeen_) return;
    lessonOver = true;
    TapHelper::holdFlag = HoldState::RunEnding;
    TimeScale::Ask(TimeRequest::Normal);
    StartCoroutine(ShowAfter(lessonCompleteWindow, kWindowDelay, true));
}

Routine HelpRunManager::ShowAfter(Ref<GameObject> window, float seconds, bool stopCar) {
    co_await WaitForSeconds{seconds};
    if (stopCar)
        if (CarController* car = CarController::instance.get()) car->state = CarState::none;
    Show(window, true);
}
