/*
 * Ties scene names to the functions that build them, and names the scene to open first.
 * Registration has to happen before a scene is loaded by name. Names come from shared constants,
 * except the showcase's, which is written out here.
 */
#include "content/scenes/Scenes.h"

#include "content/scenes/EndlessScene.h"
#include "content/scenes/EntryScene.h"
#include "content/scenes/GameplayEssentialsScene.h"
#include "content/scenes/HelpScenes.h"
#include "content/scenes/LevelsScene.h"
#include "content/scenes/MainMenuScene.h"
#include "content/scenes/MissionScene.h"
#include "content/scenes/PlayerSelectionScene.h"
#include "content/scenes/ShowcaseScene.h"
#include "engine/core/SceneManager.h"
#include "game/core/ConstantVariables.h"

void RegisterScenes() {
    using C = ConstantVariables;
    SceneManager::AddToBuild(std::string(C::EntryScene_Name), BuildEntryScene);
    SceneManager::AddToBuild(std::string(C::MainScene_Name), BuildMainMenuScene);
    SceneManager::AddToBuild(std::string(C::LevelScene_Name), BuildLevelsScene);
    // The mission scenes take their place here in the build order, so moving this call shifts the
    // scenes after it.
    RegisterMissionScenes();
    SceneManager::AddToBuild(std::string(C::PlayerSelectionScene_Name), BuildPlayerSelectionScene);
    SceneManager::AddToBuild(std::string(C::EndlessScene_Name), BuildEndlessScene);
    SceneManager::AddToBuild(std::string(C::Gameplay_Essentials_Scene_Name), BuildGameplayEssentialsScene);
    SceneManager::AddToBuild(std::string(C::HelpScene1_Name), BuildHelp1Scene);
    SceneManager::AddToBuild(std::string(C::HelpScene2_Name), BuildHelp2Scene);
    SceneManager::AddToBuild("Showcase", BuildShowcaseScene);
}

// Uses the same constant as the first registration, so the two can't drift apart.
std::string FirstScene() { return std::string(ConstantVariables::EntryScene_Name); }
