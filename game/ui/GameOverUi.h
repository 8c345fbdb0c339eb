#pragma once
#include "engine/core/Component.h"
#include "engine/core/SceneManager.h"

class GameObject;

// The endless game-over panel, carried across the load of the main screen: it stays over the main
// screen (without its background) until another scene is loaded. The newest overlay wins.
class GameOverUi : public Component {
public:
    static Ref<GameOverUi> instance;

    Ref<GameObject> alert;  // the panel carried to the main screen
    Ref<GameObject> bg;     // the panel's background, dropped on the main screen
    Ref<GameObject> title;

    void Awake() override;
    void OnDestroy() override;

    static void ResetStatics();

private:
    void OnSceneLoaded(Scene scene, LoadSceneMode mode);
};
