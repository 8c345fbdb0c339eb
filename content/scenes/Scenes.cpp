#include "content/scenes/Scenes.h"

#include "content/scenes/EndlessScene.h"
#include "content/scenes/LevelsScene.h"
#include "content/scenes/MainMenuScene.h"
#include "content/scenes/MissionScene.h"
#include "content/scenes/PlayerSelectionScene.h"
#include "content/scenes/ShowcaseScene.h"
#include "engine/core/SceneManager.h"
#include "game/core/ConstantVariables.h"

void RegisterScenes() {
    SceneManager::AddToBuild(std::string(ConstantVariables::MainScene_Name), BuildMainMenuScene);
    SceneManager::AddToBuild(std::string(ConstantVariables::LevelScene_Name), BuildLevelsScene);
    SceneManager::AddToBuild(std::string(ConstantVariables::EndlessScene_Name), BuildEndlessScene);
    RegisterMissionScenes();
    SceneManager::AddToBuild(std::string(ConstantVariables::PlayerSelectionScene_Name), BuildPlayerSelectionScene);
    SceneManager::AddToBuild("Showcase", BuildShowcaseScene);
}

std::string FirstScene() { return std::string(ConstantVariables::MainScene_Name); }
