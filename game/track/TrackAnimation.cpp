/*
 * Finds an object's Animation component and starts a named clip on it, tolerating a null object or
 * component.
 */
#include "game/track/TrackAnimation.h"

#include "engine/animation/Animation.h"
#include "engine/core/GameObject.h"

namespace TrackAnimation {

bool Play(Animation* animation, std::string_view clip, float speed) {
    if (!animation) return false;
    animation->SetEnabled(true);
    AnimationState* state = animation->GetState(clip);
    if (!state) return animation->Play(clip);  // logs the unknown name
    // Set before Play, so the clip runs at this speed from the outset.
    state->speed = speed;
    return animation->Play(clip);
}

void Find(GameObject* go, Ref<Animation>& out) { out = go ? go->GetComponent<Animation>() : nullptr; }

}  // namespace TrackAnimation
