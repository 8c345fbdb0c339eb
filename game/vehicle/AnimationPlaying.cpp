#include "game/vehicle/AnimationPlaying.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animation.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/vehicle/Monitor.h"

void AnimationPlaying::Start() {
    animation_ = GetComponent<Animation>();
    mobile = Application::isMobilePlatform();
    Animation* anim = animation_.get();
    if (!anim) return;
    leanLeft = anim->GetState("LEFT");
    leanRight = anim->GetState("RIGHT");
    for (AnimationState* s : {leanLeft, leanRight}) {
        if (!s) continue;
        s->layer = kLeanLayer;
        s->blendMode = AnimationBlendMode::Additive;
        s->wrapMode = WrapMode::ClampForever;
        s->enabled = true;
        s->weight = 1.f;
        s->speed = 0.f;  // held where the lean puts it, never played on by itself
    }
}

void AnimationPlaying::Update() {
    if (!animation_ || !leanLeft || !leanRight) return;
    float target;
    float rate;
    if (Monitor::direction != 0) {
        target = static_cast<float>(Monitor::direction);
        rate = kDriftRate;
    } else {
        animValue = (mobile ? Input::acceleration().x : Input::GetAxis("Horizontal")) * 0.5f;
        target = animValue;
        rate = kTiltRate;
    }
    // The share of the way covered in this step, so that a 30 and a 144 frames-per-second run
    // lean alike; for short steps it is step × rate.
    const float share = 1.f - std::exp(-rate * Time::deltaTime);
    inputSteer = std::clamp(inputSteer + (target - inputSteer) * share, -1.f, 1.f);
    leanLeft->SetNormalizedTime(-inputSteer);
    leanRight->SetNormalizedTime(inputSteer);
}
