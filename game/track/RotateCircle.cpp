/*
 * Scales the turn by frame time, so the rate holds at any frame rate: a 0.02 s frame turns -1.2
 * degrees.
 */
#include "game/track/RotateCircle.h"

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"

void RotateCircle::Start() {
    if (!_rect) _rect = GetComponent<RectTransform>();
}

void RotateCircle::Update() {
    if (RectTransform* r = _rect.get()) r->transform()->Rotate(Vector3(0.f, 0.f, kDegreesPerSecond * Time::deltaTime));
}
