#include "game/ui/HelpMenu.h"

#include "engine/core/SceneManager.h"
#include "game/core/ConstantVariables.h"
#include "game/missions/LevelStatusManager.h"
#include "game/ui/MainScreen.h"

void HelpMenu::SceneHelp2() { SceneManager::LoadScene(ConstantVariables::HelpScene2_Name); }

void HelpMenu::GoToMainMenu() {
    MainScreen::helpType = MainScreen::HelpType::fromMainMenu;
    SceneManager::LoadScene(ConstantVariables::MainScene_Name);
}

void HelpMenu::FinishHelp() {
    // A new player sent here by a level button would otherwise go round level, help, main screen,
    // level, help again.
    if (MainScreen::helpType == MainScreen::HelpType::fromChallenges) {
        MainScreen::helpType = MainScreen::HelpType::fromMainMenu;
        if (!LevelStatusManager::SetLevelAfterHelpScenes()) SceneManager::LoadScene(ConstantVariables::LevelScene_Name);
        return;
    }
    SceneManager::LoadScene(ConstantVariables::MainScene_Name);
}
