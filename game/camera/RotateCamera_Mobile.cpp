#include "game/camera/RotateCamera_Mobile.h"

#include "engine/core/Engine.h"

void RotateCamera_Mobile::Update() {
    if (Input::touchCount() < 1) return;
    touch = Input::GetTouch(0);
    // Turns in place, about the world's vertical axis through the object.
    if (touch.phase == TouchPhase::Moved) transform()->Rotate(Vec3::up, touch.deltaPosition.x * speed, Space::World);
}
