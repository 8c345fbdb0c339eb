/*
 * Calls the new-character check, then loads the shared gameplay scene additively, so the run scene
 * itself stays loaded.
 */
#include "game/ui/Load_GamePlayEssentials.h"

#include "engine/core/SceneManager.h"
#include "game/core/ConstantVariables.h"
#include "game/progression/PlayerSelectionManager.h"

void Load_GamePlayEssentials::Awake() {
    PlayerSelectionManager::CheckPlayingWithNewCharacter();
    SceneManager::LoadScene(ConstantVariables::Gameplay_Essentials_Scene_Name, LoadSceneMode::Additive);
}
