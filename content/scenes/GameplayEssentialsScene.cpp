/*
 * Fills the scene with the ad manager, then the statistics object and last the sound manager.
 */
#include "content/scenes/GameplayEssentialsScene.h"

#include "content/audio/SoundManagerBuilder.h"
#include "content/scenes/ServiceObjects.h"
#include "engine/core/Engine.h"
#include "game/core/GameStatistics.h"

void BuildGameplayEssentialsScene() {
    BuildAdManager();
    GameObject::Create("GameStatistics")->AddComponent<GameStatistics>();
    BuildSoundManager();
}
