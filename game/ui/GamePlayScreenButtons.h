#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"

class Text;
class RawImage;
class Texture2D;

// The run display: score, lives, the turns bar, the pause button and the run windows.
class GamePlayScreenButtons : public Component {
public:
    static Ref<GamePlayScreenButtons> instance;
    static Event<> OnGamePaused;
    static Event<> OnGameResumed;
    static Event<> OnGameOver;

    Ref<Text> ScoreText;
    Ref<RawImage> scoreUnitIcon;

    void setScoreUnitIconTexture(const std::shared_ptr<Texture2D>& texture);
    void Awake() override;
    void OnDestroy() override;
};
