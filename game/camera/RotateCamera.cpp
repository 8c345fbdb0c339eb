#include "game/camera/RotateCamera.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

namespace {
// About the vertical axis through the world origin, the view's centre.
void OrbitAboutWorldUp(Transform* t, float degrees) {
    const Quaternion q = Quat::AngleAxis(degrees, Vec3::up);
    t->SetPositionAndRotation(q * t->position(), q * t->rotation());
}
}  // namespace

void RotateCamera::Start() {
    trans = transform();
    lastPointerX_ = Input::mousePosition().x;
}

void RotateCamera::Update() {
    // The pointer's movement is measured from frame to frame whether or not it is held.
    const float x = Input::mousePosition().x;
    const float moved = Input::GetMouseButtonDown(0) ? 0.f : x - lastPointerX_;
    lastPointerX_ = x;
    if (freeze || !Input::GetMouseButton(0) || EventSystem::IsPointerOverGameObject()) return;
    angle += moved * speed;
    OrbitAboutWorldUp(trans ? trans.get() : transform(), angle);
    angle = 0.f;
}
