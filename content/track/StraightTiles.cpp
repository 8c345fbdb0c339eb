// Straight tiles: one look per upgrade stage, the ordinary tile, and the dropping-lane tile.
#include "content/track/TrackKit.h"
#include "content/track/TrackPrefabs.h"
#include "engine/render/MeshBuilder.h"

#include "game/track/DroppingCubeTrigger.h"

using namespace TrackKit;
using TrackTables::RoadLook;

namespace {

constexpr float kDropTriggerDepth = 2.f;

void AddTileSurface(Transform* parent, const RoadLook& look) {
    const LookMeshes& m = MeshesFor(look);
    MeshChild(parent, "Road", m.tile, RoadMaterial());
    if (m.detail) MeshChild(parent, "Detail", m.detail, Lit());
    if (m.detailGlow) MeshChild(parent, "DetailGlow", m.detailGlow, Glow());
    const float verge = kRoadHalfWidth + 0.4f + 3.0f;
    Ground(parent, -verge, verge, -kHalfCell, kHalfCell);
    // A release on a straight turns the car across the road: every tile ends that in a wall. The
    // walls stop short of the tile's ends by as much as they stand off the road, so the first tile
    // after a corner keeps clear of a car still coming up the road into the cell; the gaps they
    // leave at the joints are narrower than the car, which meets one of them whatever its angle.
    const float inset = kWallInner - kHalfCell;
    EdgeWalls(parent, -kHalfCell + inset, kHalfCell - inset);
}

Prefab TilePrefab(const RoadLook& look) {
    MeshesFor(look);
    return Prefab("Straight_" + look.name, [look](GameObject& root) { AddTileSurface(root.transform(), look); });
}

// Orange hazard marks along both kerbs: they sink first, then the whole lane follows.
std::shared_ptr<Mesh> WarningMesh() {
    static const std::shared_ptr<Mesh> mesh = [] {
        auto m = std::make_shared<Mesh>("DroppingLaneWarning");
        MeshBuilder::StripOptions o;
        o.width = 0.3f;
        o.height = 0.16f;
        o.colorA = Color::Bytes(255, 132, 24);
        o.colorB = Color::Bytes(36, 38, 44);
        o.period = 0.75f;
        for (float side : {-1.f, 1.f}) {
            const Vector3 line[] = {{side * 3.25f, 0.f, -kHalfCell}, {side * 3.25f, 0.f, kHalfCell}};
            MeshBuilder::AppendStrip(*m, line, o);
        }
        m->RecalculateBounds();
        return m;
    }();
    return mesh;
}

const TrackTables::StraightTileTable* Tiles() {
    const auto& t = TrackTables::StraightTiles();
    return t ? &*t : nullptr;
}

}  // namespace

std::vector<Prefab> StraightTilePrefabs() {
    std::vector<Prefab> out;
    if (const auto* t = Tiles())
        for (const RoadLook& look : t->looks) out.push_back(TilePrefab(look));
    return out;
}

Prefab DefaultStraightPrefab() {
    const auto* t = Tiles();
    return t ? TilePrefab(t->defaultLook) : Prefab();
}

Prefab DroppingLanePrefab(int stage) {
    const auto* t = Tiles();
    if (!t || t->looks.empty()) return {};
    const int n = static_cast<int>(t->looks.size());
    const RoadLook look = t->looks[static_cast<std::size_t>(((stage - 1) % n + n) % n)];
    MeshesFor(look);
    WarningMesh();
    return Prefab("Straight_Dropping_" + look.name, [look](GameObject& root) {
        GameObject* lane = Child(root.transform(), "DroppingLane");
        AddTileSurface(lane->transform(), look);
        GameObject* marks = MeshChild(lane->transform(), "DroppingMarks", WarningMesh(), Lit());
        // Across the far end of the tile, tall enough for any car: the lane lets go 0.2 s after the
        // car's nose reaches it, when the car has just left the tile at any speed, so the road
        // sinks behind the car and never under it.
        AddBox(&root, {0, 1.5f, kHalfCell - kDropTriggerDepth * 0.5f}, {kRoadHalfWidth * 2.f, 3.f, kDropTriggerDepth},
               true);
        auto* drop = root.AddComponent<DroppingCubeTrigger>();
        drop->droppingParentCube = lane->transform();
        drop->droppingChildCube = marks->transform();
        drop->downRange_Child = -1.5f;
        drop->child_fallingTime = 0.5f;
        drop->downRange_parent = -30.f;
        drop->fallingTime_parent = 2.0f;
    });
}
