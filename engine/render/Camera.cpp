/*
 * Builds view and projection matrices from a camera's transform and fields, and uses them to
 * convert points between world, viewport and pixel space. The matrices are worked out afresh on
 * each call, so changes to the transform, fields or screen size take effect at once. Cameras join
 * a shared registry on construction and leave it on destruction, and main() picks from that list.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Screen.h"

#include "engine/core/InstanceList.h"

namespace {
InstanceList<Camera>& Registry() {
    static InstanceList<Camera> cams;
    return cams;
}
}  // namespace

Camera::Camera() { Registry().Add(this); }
Camera::~Camera() { Registry().Remove(this); }

const std::vector<Camera*>& Camera::All() { return Registry().All(); }

Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* c : Registry().All()) {
        // A camera awaiting destruction stays registered until its destructor runs, so it has to
        // be skipped here.
        if (!c->isActiveAndEnabled() || c->gameObject()->IsDestroyPending()) continue;
        if (c->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

float Camera::aspect() const {
    const float w = Screen::width * rect.width, h = Screen::height * rect.height;
    return h > 0 ? w / h : 1.f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    const Vector3 p = t->position();
    return glm::lookAtLH(p, p + t->forward(), t->up());
}

Matrix4x4 Camera::projectionMatrix() const {
    return glm::perspectiveLH_NO(fieldOfView * Mathf::Deg2Rad, aspect(), nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector4 view = worldToCameraMatrix() * Vector4(world, 1.f);
    const Vector4 clip = projectionMatrix() * view;
    // In the camera's own plane w is zero and the divide has no answer, so the viewport centre is
    // returned.
    if (std::fabs(clip.w) < 1e-6f) return {0.5f, 0.5f, view.z};
    const Vector3 ndc = Vector3(clip) / clip.w;
    // NDC runs from -1 to 1: with rect.x and rect.width both 0.5, ndc.x = 0 gives 0.5 + 0.5 * 0.5
    // = 0.75.
    return {rect.x + (ndc.x * 0.5f + 0.5f) * rect.width, rect.y + (ndc.y * 0.5f + 0.5f) * rect.height, view.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector3 v = WorldToViewportPoint(world);
    return {v.x * Screen::width, v.y * Screen::height, v.z};
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
    const float vx = (screen.x / std::max(1, Screen::width) - rect.x) / rect.width;
    const float vy = (screen.y / std::max(1, Screen::height) - rect.y) / rect.height;
    const Matrix4x4 inv = glm::inverse(projectionMatrix() * worldToCameraMatrix());
    // Depths -1 and 1 are the near and far planes, so the ray starts on the near plane, not at the
    // camera.
    Vector4 nearP = inv * Vector4(vx * 2 - 1, vy * 2 - 1, -1, 1);
    Vector4 farP = inv * Vector4(vx * 2 - 1, vy * 2 - 1, 1, 1);
    const Vector3 a = Vector3(nearP) / nearP.w, b = Vector3(farP) / farP.w;
    return {a, Vec3::Normalized(b - a)};
}
