#pragma once
// Internal to the track templates: shared materials, road meshes per look, and helpers that make
// child objects, tagged volumes and ground colliders.
#include <memory>
#include <string>
#include <string_view>

#include "content/models/RoadMeshes.h"
#include "content/track/TrackTables.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

class BoxCollider;

namespace TrackKit {

inline constexpr float kHalfCell = kRoadTileLength * 0.5f;

// Walls, measured across a road from its centre line. The car's 1.6 x 3.8 box swings with the body
// while it drifts and straightens after a release, so at any angle it reaches at most its
// half-diagonal from its centre: a car whose centre is on the road never touches a wall, a car
// driving off across the road always meets one.
inline constexpr float kCarHalfDiagonal = 2.06f;
inline constexpr float kWallInner = kRoadHalfWidth + kCarHalfDiagonal + 0.04f;
inline constexpr float kWallOuter = 7.5f;  // past the slab's edge (7.0)
inline constexpr float kWallTop = 2.5f;
inline constexpr Color kPerfectGreen = Color::Bytes(60, 255, 90);

// Vertex colours over a fine concrete grain (the road, verges and slabs).
std::shared_ptr<Material> RoadMaterial();
std::shared_ptr<Material> Lit();
std::shared_ptr<Material> Glow();

RoadStyle StyleFor(const TrackTables::RoadLook& look);

// Meshes of one look, built once per look name.
struct LookMeshes {
    std::shared_ptr<Mesh> tile;
    std::shared_ptr<Mesh> corner;
    std::shared_ptr<Mesh> detail;      // lit roadside detail of the straight tile, may be null
    std::shared_ptr<Mesh> detailGlow;  // glowing detail, may be null
};
const LookMeshes& MeshesFor(const TrackTables::RoadLook& look);

GameObject* Child(Transform* parent, std::string_view name, const Vector3& localPos = Vector3(0.f),
                  const Vector3& euler = Vector3(0.f));
GameObject* MeshChild(Transform* parent, std::string_view name, std::shared_ptr<Mesh> mesh,
                      std::shared_ptr<Material> material, const Vector3& localPos = Vector3(0.f),
                      const Vector3& euler = Vector3(0.f));
// A static box collider on `go`, in its local space.
BoxCollider* AddBox(GameObject* go, const Vector3& centre, const Vector3& size, bool trigger);
// A child object carrying a tagged trigger box spanning min..max in the parent's space.
GameObject* Volume(Transform* parent, std::string_view name, std::string_view tag, const Vector3& min,
                   const Vector3& max);
// "Wall" volumes along both sides of a straight stretch from z0 to z1 of the parent's space.
void EdgeWalls(Transform* parent, float z0, float z1);
// The solid slab under a road piece (for ray casts and for things that fall on it).
GameObject* Ground(Transform* parent, float x0, float x1, float z0, float z1);
// Builds the shared look of the pieces' spark bursts (its texture is slow to make) ahead of use.
void PrepareSparks();

}  // namespace TrackKit
