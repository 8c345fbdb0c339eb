#pragma once
// A run scene with the real run display, the main screen and a level list, plus a player's
// pointer on the display's buttons and an audio device that writes down the effects played.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/scenes/RunDisplay.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/ui/UI.h"
#include "game/audio/SoundManager.h"
#include "game/core/GameManager_Endless.h"
#include "game/core/GameStatistics.h"
#include "game/missions/MissionValueHolder.h"
#include "game/services/VessaBridge.h"
#include "game/themes/ThemeManager.h"
#include "game/themes/UpgradeScore_Manager.h"
#include "game/ui/GameOverUi.h"
#include "game/ui/GamePlayScreenButtons.h"
#include "game/vehicle/CarController.h"
#include "tests/support/EffectLog.h"
#include "tests/support/GameTestWorld.h"

namespace displaytest {

// Counts the raises of the display's three events.
struct EventCounts {
    int paused = 0, resumed = 0, over = 0;
    EventCounts() {
        GamePlayScreenButtons::OnGamePaused.Add([this] { ++paused; }, this);
        GamePlayScreenButtons::OnGameResumed.Add([this] { ++resumed; }, this);
        GamePlayScreenButtons::OnGameOver.Add([this] { ++over; }, this);
    }
    ~EventCounts() {
        GamePlayScreenButtons::OnGamePaused.Remove(this);
        GamePlayScreenButtons::OnGameResumed.Remove(this);
        GamePlayScreenButtons::OnGameOver.Remove(this);
    }
};

// The scene type the next run scene is built with, and whether its car comes back from a video.
inline SceneType nextSceneType = SceneType::Endless;
inline bool nextRunIsContinue = false;

inline void BuildRunScene() {
    GameObject::Create("GameStatistics")->AddComponent<GameStatistics>();
    GameObject* soundObject = GameObject::Create("SoundManager");
    auto* sound = soundObject->AddComponent<SoundManager>();
    for (std::string_view name : {SoundManager::SOUND_BUTTON_PRESS, SoundManager::SOUND_UPGRADE_BAR})
        sound->clips[std::string(name)] =
            std::make_shared<AudioClip>(std::string(name), 8000, 1, std::vector<int16_t>(80));

    GameObject* go = GameObject::Create("GameManager");
    go->SetActive(false);
    go->AddComponent<UpgradeScore_Manager>();
    go->AddComponent<MissionValueHolder>();
    auto* manager = go->AddComponent<GameManager_Endless>();
    manager->sceneType = nextSceneType;
    BuildRunDisplay(*manager);
    go->SetActive(true);
    // The car of a continued run announces itself while it is created.
    if (nextRunIsContinue) CarController::OnContinueAfterRewarded.Invoke();
}

inline void BuildMainScreen() {
    GameObject* cam = GameObject::Create("MainScreenCamera");
    cam->layer = Layers::MainScreen;
    cam->AddComponent<Camera>();
}

struct DisplayWorld : GameTestWorld {
    EffectLog effects;

    DisplayWorld() {
        Time::timeScale = 1.f;
        nextSceneType = SceneType::Endless;
        nextRunIsContinue = false;
        AudioSource::SetDevice(&effects);
        SceneManager::AddToBuild("Drift_Endless_2", BuildRunScene);
        SceneManager::AddToBuild("Drift_Mission_4", BuildRunScene);
        SceneManager::AddToBuild("MainScreen", BuildMainScreen);
        SceneManager::AddToBuild("Levels", [] {});
        SceneManager::AddToBuild("PlayerSelection", [] {});
    }
    ~DisplayWorld() {
        World::Get().Reset();
        AudioSource::SetDevice(nullptr);
    }

    // Loads a run scene with the stage as stored and lets its components start.
    GamePlayScreenButtons* StartRun(std::string_view scene = "Drift_Endless_2", int stage = 1) {
        UpgradeScore_Manager::stage_Index = stage;
        LoadScene(scene);
        Step();
        return GamePlayScreenButtons::instance.get();
    }

    void TapPause(GamePlayScreenButtons* d) {
        GameObject* pause = nullptr;
        for (Button* b : d->GameWindow->GetComponentsInChildren<Button>(true))
            if (b->gameObject()->name == "PauseButton") pause = b->gameObject();
        ASSERT_NE(pause, nullptr);
        Tap(pause->GetComponent<Button>());
    }
};

inline GameManager* Manager() { return GameManager::instance.get(); }

inline bool Shown(const Ref<GameObject>& w) { return w && w->activeInHierarchy(); }

}  // namespace displaytest
