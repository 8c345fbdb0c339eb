#pragma once
// Road pieces. Every piece is centred on its cell (x = 0, z = 0), the road surface at y = 0, the
// car driving along +z. The straight tile covers z in [-5.25, 5.25]; the road is x in [-3.6, 3.6]
// with kerbs just outside it, then verges, all standing on a slab that drops to -slabDepth so a
// tile reads as solid ground over the water (and looks right when a dropping lane sinks).
//
// Meshes are vertex-coloured for the "Lit" material; texture coordinates run in world metres
// times uvPerMetre so a detail texture can tile across neighbouring pieces.
#include <memory>

#include "engine/core/MathTypes.h"
#include "engine/render/Mesh.h"

inline constexpr float kRoadTileLength = 10.5f;
inline constexpr float kRoadHalfWidth = 3.6f;

struct RoadStyle {
    Color asphalt = Color::Bytes(74, 78, 90);
    Color kerbA = Color::Bytes(232, 56, 64);
    Color kerbB = Color::Bytes(246, 246, 244);
    Color verge = Color::Bytes(110, 196, 84);
    Color edgeLine = Color::Bytes(246, 246, 240);
    Color centreLine = Color::Bytes(255, 214, 64);
    Color slab = Color::Bytes(150, 112, 78);
    float kerbWidth = 0.4f;
    float kerbHeight = 0.12f;
    float kerbPeriod = 1.05f;  // ten kerb blocks per tile, so the pattern runs on across tiles
    float vergeWidth = 3.0f;
    float slabDepth = 1.2f;
    bool laneMarks = true;
    float uvPerMetre = 0.25f;
};

// A straight 10.5 m tile.
std::shared_ptr<Mesh> RoadTileMesh(const RoadStyle& style = {});
std::shared_ptr<Mesh> RoadTileMesh(const Color& asphalt, const Color& kerb, const Color& verge);

// A 10.5 x 10.5 corner cell turning toward its own -x side: the car enters at z = -5.25 heading
// +z and leaves at x = -5.25 heading -x. Mirror it in x for a right turn.
std::shared_ptr<Mesh> CornerTileMesh(const RoadStyle& style = {});
std::shared_ptr<Mesh> CornerTileMesh(const Color& asphalt, const Color& kerb, const Color& verge);

// The bright green target strip, lying along z, centred, standing on y = 0 a few cm high with
// lighter chevrons pointing +z. Meant for the "Glow" material.
std::shared_ptr<Mesh> PerfectLaneStripMesh(float length = kRoadTileLength, float width = 1.0f,
                                           const Color& color = Color::Bytes(60, 255, 90));

// A flat water plane at y = 0 (place it below the road), for the "Water" material.
std::shared_ptr<Mesh> WaterPlaneMesh(float width = 400.f, float depth = 400.f, float uvPerMetre = 0.08f);
