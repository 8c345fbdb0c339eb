// The 48 corner styles: the road of the cell, its tagged volumes and the obstacles of the style.
#include <cstdio>
#include <map>

#include "content/models/Models.h"
#include "content/prefabs/ModelObject.h"
#include "content/track/TrackHazards.h"
#include "content/track/TrackKit.h"
#include "content/track/TrackPrefabs.h"
#include "engine/core/Debug.h"
#include "engine/render/MeshBuilder.h"
#include "game/track/StraightLanePrefabHolder.h"

namespace MB = MeshBuilder;
using namespace TrackKit;
using TrackTables::CornerStyle;
using TrackTables::RoadLook;

std::string CornerStyleName(int style) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "Corner_Style%02d", style);
    return buf;
}

namespace {
constexpr float kReleaseFace = 1.9f - 0.22f * 30.f;

constexpr float kVolumeTop = 2.5f;

struct CornerMeshes {
    std::shared_ptr<Mesh> laneBase;
    std::shared_ptr<Mesh> laneGlow;
};

// The strip is raised a few centimetres over a darker border so it reads from the chase camera.
const CornerMeshes& LaneMeshes(float width) {
    static std::map<int, CornerMeshes> cache;
    const int key = static_cast<int>(width * 100.f + 0.5f);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    CornerMeshes m;
    const float length = 12.f - 5.6f;
    m.laneBase = MB::Box({width + 0.3f, 0.03f, length + 0.3f}, Color::Bytes(20, 110, 40));
    m.laneBase->name = "PerfectLaneBase";
    m.laneGlow = PerfectLaneStripMesh(length, width, kPerfectGreen);
    return cache.emplace(key, std::move(m)).first->second;
}

// Yellow chevron boards behind the outer edge, pointing the way the road turns (-x).
std::shared_ptr<Mesh> SignsMesh() {
    static const std::shared_ptr<Mesh> mesh = [] {
        auto m = std::make_shared<Mesh>("TurnSigns");
        const Color post = Color::Bytes(62, 65, 72), board = Color::Bytes(255, 206, 38),
                    mark = Color::Bytes(36, 38, 44);
        for (float x : {-3.2f, 0.f, 3.2f}) {
            MB::Add(*m, *MB::Box({0.12f, 1.1f, 0.12f}, post), MB::TRS({x, 0.55f, 0.1f}));
            MB::Add(*m, *MB::Box({1.8f, 1.0f, 0.08f}, board), MB::TRS({x, 1.5f, 0}));
            for (float s : {-1.f, 1.f})
                MB::Add(*m, *MB::Box({0.62f, 0.16f, 0.03f}, mark),
                        MB::TRS({x, 1.5f + s * 0.19f, -0.05f}, {0, 0, s * 35.f}));
        }
        m->RecalculateBounds();
        return m;
    }();
    return mesh;
}

void AddVolumes(GameObject& root, const CornerStyle& style) {
    Transform* t = root.transform();
    const float h = kHalfCell;
    Volume(t, "Corner", "Corner", {-h, 0, -h}, {h, kVolumeTop, h});
    const float w = style.perfectLaneWidth * 0.5f;
    GameObject* lane = Volume(t, "Perfectlane", "Perfectlane", {-12.f, 0, -w}, {-5.6f, 1.5f, w});
    AddLaneHighlight(*lane, style.perfectLaneWidth, 12.f - 5.6f);
    Volume(t, "CornerPassed", "CornerPassed", {-17.f, 0, -5.f}, {-15.f, kVolumeTop, 5.f});
    // The cell's two closed sides: the outer wall stops a car that never lets go, the far wall
    // carries the incoming road's outer edge wall on past the cell. The roads in and out carry
    // their own edge walls on every tile.
    Volume(t, "Wall", "Wall", {-h, 0, kWallInner}, {kWallOuter, kWallTop, kWallOuter});
    Volume(t, "Wall", "Wall", {kWallInner, 0, -h}, {kWallOuter, kWallTop, kWallInner});
    if (style.help) {
        Volume(t, "Hold", "Hold", {-5.f, 0, -16.f}, {5.f, kVolumeTop, -8.f});
        // The help freezes the car 0.22 s of scaled time after it enters, at the drift's 0.5 time
        // scale: the car slides 0.22 x 30 = 6.6 more. With its box reaching 1.9 ahead of its
        // centre, a near face at 1.9 - 6.6 stops a new player's car with its centre at z = 0.
        Volume(t, "Release", "Release", {-4.f, 0, kReleaseFace}, {4.f, kVolumeTop, kReleaseFace + 0.4f});
    }
}

void AddRoad(GameObject& root, const RoadLook& look, const CornerStyle& style) {
    Transform* t = root.transform();
    MeshChild(t, "Road", MeshesFor(look).corner, RoadMaterial());
    Ground(t, -kHalfCell, 7.f, -kHalfCell, 7.f);  // the cell's slab reaches out under the outer verge
    const CornerMeshes& lane = LaneMeshes(style.perfectLaneWidth);
    const Vector3 laneCentre((-12.f - 5.6f) * 0.5f, 0.f, 0.f);
    MeshChild(t, "PerfectLaneBase", lane.laneBase, Lit(), laneCentre + Vector3(0, 0.015f, 0), {0, 90, 0});
    // Chevrons point along the strip's +z; a yaw of -90 turns them toward -x, the way out.
    MeshChild(t, "PerfectLaneStrip", lane.laneGlow, Glow(), laneCentre + Vector3(0, 0.03f, 0), {0, -90, 0});
    if (style.signs) MeshChild(t, "TurnSigns", SignsMesh(), Lit(), {0, 0, 8.3f});
}

const RoadLook& LookForStage(const TrackTables::StraightTileTable& tiles, int stage) {
    const int i = (stage - 1) % static_cast<int>(tiles.looks.size());
    return tiles.looks[static_cast<std::size_t>(i)];
}

}  // namespace

Prefab CornerStylePrefab(const CornerStyle& style, const RoadLook& look, int lookStage, std::string name) {
    MeshesFor(look);  // build the shared meshes now, not inside the first copy
    PrepareSparks();  // and the sparks its pieces give off, not at the first blast
    const Prefab dropping = style.droppingLane ? DroppingLanePrefab(lookStage) : Prefab();
    return Prefab(std::move(name), [style, look, dropping](GameObject& root) {
        AddRoad(root, look, style);
        AddVolumes(root, style);
        GameObject* obstacles = Child(root.transform(), "Obstacles");
        for (const auto& o : style.obstacles) AddObstacle(obstacles->transform(), root.transform(), o);
        if (dropping) {
            root.tag = "DroppingLaneCorner";
            root.AddComponent<StraightLanePrefabHolder>()->droppingLane = dropping;
        }
    });
}

std::vector<Prefab> CornerStylePrefabs() {
    const auto& styles = TrackTables::CornerStyles();
    const auto& tiles = TrackTables::StraightTiles();
    if (!styles || !tiles) return {};
    std::vector<Prefab> out;
    out.reserve(styles->styles.size());
    for (const CornerStyle& style : styles->styles)
        out.push_back(
            CornerStylePrefab(style, LookForStage(*tiles, style.stage), style.stage, CornerStyleName(style.id)));
    return out;
}
