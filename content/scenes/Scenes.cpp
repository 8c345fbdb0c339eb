#include "content/scenes/Scenes.h"

#include "content/scenes/ShowcaseScene.h"
#include "engine/core/SceneManager.h"

void RegisterScenes() {
    SceneManager::AddToBuild("Showcase", BuildShowcaseScene);
}

std::string FirstScene() { return "Showcase"; }
