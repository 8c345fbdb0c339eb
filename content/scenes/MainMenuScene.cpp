#include "content/scenes/MainMenuScene.h"

#include <string>

#include "content/audio/SoundManagerBuilder.h"
#include "content/ui/SettingsPanels.h"
#include "content/ui/UiKit.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "game/audio/SoundManager.h"
#include "game/core/ConstantVariables.h"
#include "game/core/GameStatistics.h"
#include "game/themes/UpgradeScore_Manager.h"
#include "game/ui/MainScreen.h"

namespace {
// What pressing play does on the main screen: a fresh run that starts from here.
void StartEndlessRun() {
    MainScreen::IsStartFromMainScreen = true;
    SceneManager::LoadScene(ConstantVariables::EndlessScene_Name);
}
}  // namespace

void BuildMainMenuScene() {
    // The game often opens here: the sound manager that every later scene keeps starts here too.
    BuildSoundManager();
    GameObject::Create("GameStatistics")->AddComponent<GameStatistics>();
    GameObject* managers = GameObject::Create("Managers");
    managers->AddComponent<UpgradeScore_Manager>();
    // Opening the main screen ends any carried score.
    UpgradeScore_Manager::upgrade_CurrentScore = 0;

    GameObject* camObj = GameObject::Create("Main Camera");
    camObj->tag = "MainCamera";
    auto* cam = camObj->AddComponent<Camera>();
    cam->backgroundColor = Color::Bytes(34, 44, 86);

    Canvas* canvas = UiKit::MakeCanvas("MainMenu");
    Transform* root = canvas->transform();
    // Settings and languages: toggles in the bottom corners; the language's picture is the title.
    BuildMainScreenPanels(canvas);
    UiKit::Label("Title", root, "CORNERLINE", 130, {0.5f, 1.f}, {0, -330}, {1040, 220}, TextAnchor::MiddleCenter,
                 Color::Bytes(255, 214, 70));
    UiKit::Label("Tagline", root, "Hold to drift. Release to turn.", 60, {0.5f, 1.f}, {0, -500}, {1040, 100});
    const int best = GameStatistics::endlessHighestScore < 0 ? 0 : GameStatistics::endlessHighestScore;
    UiKit::Label("Best", root, "Best : " + std::to_string(best), 72, {0.5f, 0.5f}, {0, 180}, {900, 110});
    UiKit::Label("Stage", root, "Stage " + std::to_string(UpgradeScore_Manager::stage_Index), 64, {0.5f, 0.5f}, {0, 70},
                 {900, 100}, TextAnchor::MiddleCenter, Color::Bytes(140, 255, 160));

    Image* face = UiKit::Panel("PlayButton", root, Color::Bytes(60, 200, 110), {0.5f, 0.f}, {0, 520}, {640, 220});
    UiKit::Label("PlayLabel", face->transform(), "PLAY", 110, {0.5f, 0.5f}, {0, 0}, {640, 220});
    auto* button = face->gameObject()->AddComponent<Button>();
    button->targetGraphic = face;
    button->onClick.Add([] {
        SoundManager::PlaySfx(SoundManager::SOUND_BUTTON_PRESS);
        StartEndlessRun();
    });
}
