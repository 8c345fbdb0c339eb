#include "game/ui/TweenEffect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/tween/Tween.h"

void TweenEffect::Awake() {
    startPos_ = transform()->localPosition();
    targetPos = startPos_ + targetPos;
}

// Shown again while a float is under way: start over from the rest place, so two floats never
// pull at the object together and the swing keeps its size.
void TweenEffect::OnBecameVisible() {
    Tween::CancelOwned(this);
    transform()->SetLocalPosition(startPos_);
    TweenHandle move = Tween::MoveLocal(gameObject(), targetPos, _time)
                           .SetEase(effect)
                           .SetDelay(Random::Range(kMinPause, kMaxPause))
                           .SetOwner(this);
    if (pingPongEffect) move.SetLoop(LoopType::PingPong);
}

void TweenEffect::OnDestroy() { Tween::CancelOwned(this); }
