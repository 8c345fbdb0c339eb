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
// The sensor's layer meets only the layer of what it reads (power cubes, gate keys, lane
// markers): every physics step sweeps it along the road, and through every wall, cell, cone and
// the car's own box that would cost as much again as the car itself. A volume meant for the
// sensor goes on kTargetLayer (the car's box meets that layer as it meets any other).
inline constexpr int kLayer = 12;
inline constexpr int kTargetLayer = 13;

// The car's sensor, made when the car has none (a scene may give it its own).
GameObject* Ensure(GameObject& car);
// The car's sensor, or null.
GameObject* Find(const GameObject& car);
}  // namespace PlayerCube
