#include "game/ui/WobbleEffect.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"

// One endless there-and-back tween: the same sine curve each way, no tween started per swing.
void WobbleEffect::Start() {
    startScale_ = transform()->localScale();
    Tween::Scale(gameObject(), startScale_ * wobbleAmount, dur)
        .SetFrom(startScale_)
        .SetEase(Ease::InOutSine)
        .SetLoop(LoopType::PingPong)
        .SetOwner(this);
}

void WobbleEffect::OnDestroy() { Tween::CancelOwned(this); }
