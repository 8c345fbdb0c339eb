/*
 * Keeps one panel alive across scene loads and reacts to each load by scene name: endless scenes
 * hide the alert, the main screen rebinds the canvas camera and hides the background, and other
 * scenes remove the panel.
 */
#include "game/ui/GameOverUi.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

Ref<GameOverUi> GameOverUi::instance;

void GameOverUi::Awake() {
    // The newcomer wins and the older panel goes.
    if (GameOverUi* old = instance.get(); old && old != this) Object::Destroy(old->gameObject());
    instance = this;
    Object::DontDestroyOnLoad(gameObject());
    SceneManager::sceneLoaded.Add(this, &GameOverUi::OnSceneLoaded);
}

void GameOverUi::OnDestroy() {
    SceneManager::sceneLoaded.Remove(this, &GameOverUi::OnSceneLoaded);
    // A replaced panel may be destroyed after its successor registered, so it must not clear that
    // one.
    if (instance.get() == this) instance.reset();
}

void GameOverUi::OnSceneLoaded(Scene scene, LoadSceneMode /*mode*/) {
    if (scene.name.find("Drift_Endless") != std::string::npos) {
        // A new endless run has begun.
        if (alert) alert->SetActive(false);
        return;
    }
    if (scene.name == "MainScreen") {
        const int layer = LayerMask::NameToLayer("MainScreen");
        Canvas* canvas = GetComponent<Canvas>();
        if (!canvas) canvas = GetComponentInChildren<Canvas>(true);
        for (Camera* cam : Camera::All())
            if (canvas && cam && cam->gameObject()->layer == layer) canvas->worldCamera = cam;
        if (bg) bg->SetActive(false);
        return;
    }
    Object::Destroy(gameObject(), 0.1f);
    // Destruction is delayed by 0.1 s, so the reference is dropped at once.
    if (instance.get() == this) instance.reset();
}

void GameOverUi::ResetStatics() { instance.reset(); }
