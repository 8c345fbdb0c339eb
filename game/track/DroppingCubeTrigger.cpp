/*
 * Starts the marks' tween on entry and leaves the lane's to a coroutine; a part that is not set is
 * skipped.
 */
#include "game/track/DroppingCubeTrigger.h"

#include "engine/core/Engine.h"
#include "engine/tween/Tween.h"

void DroppingCubeTrigger::OnTriggerEnter(Collider& /*other*/) {
    if (Transform* child = droppingChildCube.get())
        Tween::MoveLocalY(child->gameObject(), downRange_Child, child_fallingTime);
    StartCoroutine(DropParentAfter(kParentDelay));
}

Routine DroppingCubeTrigger::DropParentAfter(float delay) {
    co_await WaitForSeconds{delay};
    // Looked up after the wait, as the lane may have gone meanwhile.
    if (Transform* parent = droppingParentCube.get())
        Tween::MoveLocalY(parent->gameObject(), downRange_parent, fallingTime_parent);
}
