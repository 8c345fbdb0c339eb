#include "content/scenes/EntryScene.h"

#include "content/audio/SoundManagerBuilder.h"
#include "content/ui/UiKit.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "game/core/GameStatistics.h"
#include "game/ui/LoadingHelper.h"

void BuildEntryScene() {
    BuildSoundManager();
    // The counters are loaded before any scene reads them.
    GameObject::Create("GameStatistics")->AddComponent<GameStatistics>();

    // Its one frame: the name on the main screen's colour, so the change of scene is calm.
    GameObject* camObj = GameObject::Create("Main Camera");
    camObj->tag = "MainCamera";
    camObj->AddComponent<Camera>()->backgroundColor = Color::Bytes(34, 44, 86);
    Canvas* canvas = UiKit::MakeCanvas("Loading");
    UiKit::Label("Title", canvas->transform(), "CORNERLINE", 150, {0.5f, 0.5f}, {0, 760}, {1060, 220},
                 TextAnchor::MiddleCenter, Color::Bytes(255, 214, 70));

    GameObject::Create("LoadingHelper")->AddComponent<LoadingHelper>();
}
