/*
 * Copies local values, not world ones, so the two objects coincide only when their parents are
 * placed alike; scale is left alone.
 */
#include "game/camera/FollowTarget.h"

#include "engine/core/Engine.h"

void FollowTarget::Update() {
    if (!target) return;
    Transform* t = transform();
    t->SetLocalPosition(target->localPosition());
    t->SetLocalEulerAngles(target->localEulerAngles());
}
