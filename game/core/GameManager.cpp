/*
 * Registers the run manager for the rest of the game at Awake and withdraws it at destruction.
 */
#include "game/core/GameManager.h"

#include "engine/core/Debug.h"

Ref<GameManager> GameManager::instance;

void GameManager::ResetStatics() { instance.reset(); }

void GameManager::Awake() {
    // Runs before instance is set, so an override cannot reach itself through instance yet.
    OnAwake();
    instance = this;
    if (!cam) Debug::Log("Please attach ChaseCamera to GameManager");
    if (!crashEffect) Debug::Log("Crash Effect particle is not assigned to GameManager");
    corners = 0;
}

// Another manager may have registered before this one is destroyed; the test keeps its
// registration intact.
void GameManager::OnDestroy() {
    if (instance.get() == this) instance.reset();
}
