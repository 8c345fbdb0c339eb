/*
 * Chooses the first scene by the stored best score: 4 leads to the help, 5 to the main screen, and
 * no stored score counts as 0.
 */
#include "game/ui/LoadingHelper.h"

#include "engine/core/SceneManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/ConstantVariables.h"
#include "game/ui/MainScreen.h"

void LoadingHelper::Awake() {
    score = 5;
    if (PlayerPrefs::GetInt("EndlessHighestScore", 0) < score) {
        MainScreen::helpType = MainScreen::HelpType::fromMainMenu;
        SceneManager::LoadScene(ConstantVariables::HelpScene1_Name);
    } else {
        SceneManager::LoadScene(ConstantVariables::MainScene_Name);
    }
}
