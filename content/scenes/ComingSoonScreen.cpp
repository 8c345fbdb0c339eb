/*
 * Builds a complete small screen in code: the sound manager and statistics, a camera with a plain
 * background, then a canvas with a title, a card of text and one button. The button plays its
 * sound and loads the main scene. BuildLevelsScene is the same screen with fixed texts.
 */
#include "content/scenes/ComingSoonScreen.h"

#include "content/audio/SoundManagerBuilder.h"
#include "content/scenes/ScreenEffects.h"
#include "content/ui/UiKit.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "game/audio/SoundManager.h"
#include "game/core/ConstantVariables.h"
#include "game/core/GameStatistics.h"
#include "game/ui/DefaultButton.h"

void BuildComingSoonScreen(const std::string& title, const std::string& line) {
    BuildSoundManager();
    GameObject::Create("GameStatistics")->AddComponent<GameStatistics>();

    GameObject* camObj = GameObject::Create("Main Camera");
    camObj->tag = "MainCamera";
    camObj->AddComponent<Camera>()->backgroundColor = Color::Bytes(34, 44, 86);

    Canvas* canvas = UiKit::MakeCanvas(title);
    Transform* root = canvas->transform();
    UiKit::Label("Title", root, title, 120, {0.5f, 0.5f}, {0, 560}, {1040, 200}, TextAnchor::MiddleCenter,
                 UiKit::kGold);
    Image* card = UiKit::Panel("Card", root, UiKit::kCard, {0.5f, 0.5f}, {0, 120}, {920, 420});
    // The card is only a backdrop, so it takes no part in finding what a touch hits.
    card->raycastTarget = false;
    Text* text = UiKit::Label("ComingSoon", card->transform(), line, 56, {0.5f, 0.5f}, {0, 0}, {840, 360});
    // The size may run from 36 to 60, so a longer line can shrink to stay inside the 840 by 360
    // box.
    text->resizeTextForBestFit = true;
    text->resizeTextMinSize = 36;
    text->resizeTextMaxSize = 60;
    Button* back =
        UiKit::PushButton("MainMenuButton", root, "MAIN MENU", {0.5f, 0.5f}, {0, -320}, {680, 170}, UiKit::kCalm, [] {
            SoundManager::PlaySfx(SoundManager::SOUND_BUTTON_PRESS);
            SceneManager::LoadScene(ConstantVariables::MainScene_Name);
        });
    back->gameObject()->AddComponent<DefaultButton>();
    AddScreenEffects(canvas->gameObject());
}

void BuildLevelsScene() { BuildComingSoonScreen("LEVELS", "Thirty mission levels are on their way.\nComing soon!"); }
