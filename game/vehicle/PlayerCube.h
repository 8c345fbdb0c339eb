#pragma once
// The car's second volume, tagged "PlayerCube": a small box at the car's centre that collects
// power cubes, presses gate keys and lights lane markers. It sits on a kinematic body of its own,
// so what it touches is not told to the car's controller (the car's "Player" box handles the
// contact table, and every cone or wall counts once).
#include "engine/core/MathTypes.h"

class GameObject;

namespace PlayerCube {
inline constexpr const char* kTag = "PlayerCube";
inline constexpr const char* kName = "PlayerCube";
inline const Vector3 kSize{1.2f, 1.2f, 1.2f};
inline const Vector3 kCentre{0.f, 0.8f, 0.f};  // clear of the road's slab under it
// A layer of its own that does not meet the car's: the two volumes always overlap, and each
// physics step would otherwise sweep one through the other.
inline constexpr int kLayer = 12;

// The car's sensor, made when the car has none (a scene may give it its own).
GameObject* Ensure(GameObject& car);
// The car's sensor, or null.
GameObject* Find(const GameObject& car);
}  // namespace PlayerCube
