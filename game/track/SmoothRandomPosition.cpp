#include "game/track/SmoothRandomPosition.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "game/track/DecorativeRandom.h"

namespace {
// Spherical interpolation of two vectors: the direction turns along the arc while the length
// moves linearly, so a drift around the start keeps its distance smooth.
Vector3 Slerp(const Vector3& a, const Vector3& b, float t) {
    t = Mathf::Clamp01(t);
    const float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-6f || lb < 1e-6f) return Vec3::Lerp(a, b, t);
    const Vector3 na = a / la, nb = b / lb;
    const float cosAngle = Mathf::Clamp(glm::dot(na, nb), -1.f, 1.f);
    const float angle = std::acos(cosAngle);
    const float length = Mathf::Lerp(la, lb, t);
    if (angle < 1e-4f) return Vec3::Lerp(a, b, t);
    const float s = std::sin(angle);
    const Vector3 dir = na * (std::sin((1.f - t) * angle) / s) + nb * (std::sin(t * angle) / s);
    return dir * length;
}
}  // namespace

void SmoothRandomPosition::Start() {
    position = transform()->localPosition();
    target_ = position;
}

void SmoothRandomPosition::Update() {
    time -= Time::deltaTime;
    if (time <= 0.f) Draw();
    transform()->SetLocalPosition(Slerp(transform()->localPosition(), target_, Time::deltaTime * spd));
}

void SmoothRandomPosition::Draw() {
    offset = DecorativeRandom::insideUnitSphere() * range;
    target_ = position + offset;
    spd = glm::length(offset) * speed;
    time = spd > 1e-6f ? 1.f / spd : kRedrawWhenStill;
}
