/*
 * Checks for the turn first, then starts a new tween from the current scale toward the current
 * goal.
 */
#include "game/track/Rotate.h"

#include "engine/core/Engine.h"

void Rotate::Update() {
    const float x = transform()->localScale().x;
    if (incre_Scale && x == kGrowTo) {
        Debug::Log("1");
        incre_Scale = false;
        decre_Scale = true;
    } else if (decre_Scale && x == kShrinkTo) {
        Debug::Log("2");
        decre_Scale = false;
        incre_Scale = true;
    }
    // With both flags cleared the pulse starts nothing new, and a tween already running is left to
    // finish.
    if (!incre_Scale && !decre_Scale) return;
    // Restarted, not stacked: one tween at a time drives the scale.
    if (tween_.IsValid()) Tween::Cancel(tween_.id());
    tween_ = Tween::Scale(gameObject(), Vector3(incre_Scale ? kGrowTo : kShrinkTo), dur).SetEase(Ease::Linear);
}

void Rotate::OnDisable() {
    // The tween runs outside this component and would otherwise go on scaling.
    if (tween_.IsValid()) Tween::Cancel(tween_.id());
}
