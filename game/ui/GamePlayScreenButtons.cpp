#include "game/ui/GamePlayScreenButtons.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RawImage.h"

Ref<GamePlayScreenButtons> GamePlayScreenButtons::instance;
Event<> GamePlayScreenButtons::OnGamePaused;
Event<> GamePlayScreenButtons::OnGameResumed;
Event<> GamePlayScreenButtons::OnGameOver;

void GamePlayScreenButtons::Awake() { instance = this; }

void GamePlayScreenButtons::OnDestroy() {
    if (instance.get() == this) instance.reset();
}

void GamePlayScreenButtons::setScoreUnitIconTexture(const std::shared_ptr<Texture2D>& texture) {
    if (scoreUnitIcon && texture) scoreUnitIcon->texture = texture;
}
