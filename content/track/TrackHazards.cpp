/*
 * Builds one obstacle of a corner from its table definition. AddObstacle creates a named and
 * tagged object, spawns the model under it and adds the box volumes that suit the kind. A falling
 * container also gets a cable and a trigger strip, which hang off the corner's root instead of the
 * obstacle so that they stay put when it drops. The strip's trigger stores pointers to the
 * container, so the container is created first. Gates are stretched to their passage width, and
 * power cubes get a layer and a score component.
 */
#include "content/track/TrackHazards.h"

#include "content/models/Models.h"
#include "content/prefabs/ModelObject.h"
#include "content/track/TrackKit.h"
#include "content/track/TrackPrefabs.h"
#include "engine/core/Mathf.h"
#include "engine/render/MeshBuilder.h"

#include "game/track/PowerScoreHolder.h"
#include "game/track/TriggerEvent.h"
#include "game/vehicle/PlayerCube.h"

namespace TrackKit {

using TrackTables::ObstacleDef;
using TrackTables::ObstacleKind;

// Tag, object name and default model are separate lookups because they differ: a cone is tagged
// "RoadBlocker", named "Cone" and drawn as "TrafficCone". The switch has no default, so a compiler
// can warn when a new kind is not handled; the last return covers values outside the enum.
const char* ObstacleTag(ObstacleKind kind) {
    switch (kind) {
        case ObstacleKind::Cone:
            return "RoadBlocker";
        case ObstacleKind::Barrel:
            return "OilBarrel";
        case ObstacleKind::Barricade:
            return "Barricade";
        case ObstacleKind::StaticContainer:
            return "StaticContainer";
        case ObstacleKind::Container:
            return "Container";
        case ObstacleKind::FallingContainer:
            return "FallingContainer";
        case ObstacleKind::Gate:
            return "OpeningGate";
        case ObstacleKind::PowerCube:
            return "Untagged";
    }
    return "Untagged";
}

namespace {

// Length, height and width. The collision boxes and the height of the cable's lower end both come
// from it, so they stay in step.
constexpr Vector3 kContainerSize{6.06f, 2.6f, 2.44f};

// Used only when the definition names no model.
const char* DefaultModel(ObstacleKind kind) {
    switch (kind) {
        case ObstacleKind::Cone:
            return "TrafficCone";
        case ObstacleKind::Barrel:
            return "OilBarrel";
        case ObstacleKind::Barricade:
            return "Barricade";
        case ObstacleKind::StaticContainer:
            return "Container";
        case ObstacleKind::Container:
            return "ContainerGreen";
        case ObstacleKind::FallingContainer:
            return "ContainerYellow";
        case ObstacleKind::Gate:
            return "Gate";
        case ObstacleKind::PowerCube:
            return "PowerCube";
    }
    return "TrafficCone";
}

const char* ObjectName(ObstacleKind kind) {
    switch (kind) {
        case ObstacleKind::Cone:
            return "Cone";
        case ObstacleKind::Barrel:
            return "OilBarrel";
        case ObstacleKind::Barricade:
            return "Barricade";
        case ObstacleKind::StaticContainer:
            return "StaticContainer";
        case ObstacleKind::Container:
            return "Container";
        case ObstacleKind::FallingContainer:
            return "FallingContainer";
        case ObstacleKind::Gate:
            return "OpeningGate";
        case ObstacleKind::PowerCube:
            return "PowerCube";
    }
    return "Obstacle";
}

// The crane cable a falling container hangs from; it stays when the container drops.
std::shared_ptr<Mesh> CableMesh() {
    // Modelled around the middle of the container's roof as its origin, and built once for all
    // cables.
    static const std::shared_ptr<Mesh> mesh = [] {
        auto m = std::make_shared<Mesh>("DropCable");
        const Color steel = Color::Bytes(62, 65, 72), hook = Color::Bytes(255, 206, 38);
        // 12 long and centred at 6.45, the cable starts at 0.45, which is the top of the hook: 0.3
        // high, centred at 0.3.
        MeshBuilder::Add(*m, *MeshBuilder::Box({0.08f, 12.f, 0.08f}, steel), MeshBuilder::TRS({0, 6.f + 0.45f, 0}));
        MeshBuilder::Add(*m, *MeshBuilder::Box({0.5f, 0.3f, 0.3f}, hook), MeshBuilder::TRS({0, 0.3f, 0}));
        for (float s : {-1.f, 1.f})
            MeshBuilder::Add(*m, *MeshBuilder::Box({0.05f, 0.05f, 2.9f}, steel),
                             MeshBuilder::TRS({s * 1.4f, 0.1f, 0}, {-10.f, s * 62.f, 0}));
        m->RecalculateBounds();
        return m;
    }();
    return mesh;
}

void OpenGatePanels(GameObject* model) {
    // The panels stand swung open along the road edges, so the passage is the gap between them.
    if (Transform* l = model->transform()->FindDeep("LeftPanel")) l->SetLocalRotation(Quat::Euler(0, -90.f, 0));
    if (Transform* r = model->transform()->FindDeep("RightPanel")) r->SetLocalRotation(Quat::Euler(0, 90.f, 0));
}

void ArmFallingContainer(GameObject* container, Transform* cornerRoot, const ObstacleDef& o) {
    // With hang = 6 the roof is at 6 + 2.6 = 8.6. The cable is placed under `cornerRoot` but the
    // container under AddObstacle's `parent`, so the two need the same origin for the cable to
    // meet the roof.
    const Vector3 top(o.at.x, o.hang + kContainerSize.y, o.at.y);
    MeshChild(cornerRoot, "DropCable", CableMesh(), Lit(), top);
    // The car crossing the strip on the incoming road lets the container go.
    GameObject* strip =
        Volume(cornerRoot, "DropTrigger", "Untagged", {-3.6f, 0.f, o.triggerZ - 0.5f}, {3.6f, 2.5f, o.triggerZ + 0.5f});
    auto* trigger = strip->AddComponent<TriggerEvent>();
    trigger->selectFeature = TriggerEvent::SelectFeature::addPhysics;
    trigger->target = container->transform();
    trigger->_applyPhysics.physicsObjects.emplace_back(container);
    trigger->_applyPhysics.physicsDelay = 0.f;
}

}  // namespace

void AddObstacle(Transform* parent, Transform* cornerRoot, const ObstacleDef& o) {
    // Other kinds stand on the road, whatever their `hang` says.
    const float y = o.kind == ObstacleKind::FallingContainer ? o.hang : 0.f;
    GameObject* go = Child(parent, ObjectName(o.kind), {o.at.x, y, o.at.y}, {0, o.yaw, 0});
    go->tag = ObstacleTag(o.kind);
    const std::string modelName = o.model.empty() ? DefaultModel(o.kind) : o.model;
    GameObject* model = SpawnModel(modelName, go->transform());
    switch (o.kind) {
        case ObstacleKind::Cone:
            // An object's origin is at its foot, so a box's centre is half its height: 0.4 for
            // 0.8. The barrel, barricade and container boxes follow the same rule.
            AddBox(go, {0, 0.4f, 0}, {0.5f, 0.8f, 0.5f}, true);
            break;
        case ObstacleKind::Barrel:
            AddBox(go, {0, 0.475f, 0}, {0.7f, 0.95f, 0.7f}, true);
            break;
        case ObstacleKind::Barricade:
            AddBox(go, {0, 0.625f, 0}, {2.4f, 1.25f, 0.7f}, true);
            break;
        case ObstacleKind::StaticContainer:
        case ObstacleKind::Container:
            AddBox(go, {0, kContainerSize.y * 0.5f, 0}, kContainerSize, true);
            break;
        case ObstacleKind::FallingContainer:
            AddBox(go, {0, kContainerSize.y * 0.5f, 0}, kContainerSize, true);
            // A solid core to land on the road with once it falls.
            AddBox(go, {0, kContainerSize.y * 0.5f, 0}, kContainerSize * 0.96f, false);
            ArmFallingContainer(go, cornerRoot, o);
            break;
        case ObstacleKind::Gate: {
            // A width of 7.2 leaves the model unscaled. Only x is stretched, so the gate keeps its
            // height and depth.
            const float s = o.width / 7.2f;
            // Without a model the gate still gets its volumes.
            if (model) {
                model->transform()->SetLocalScale({s, 1.f, 1.f});
                OpenGatePanels(model);
            }
            // Each side: the post and the open panel beside the passage.
            const float inner = o.width * 0.5f - 0.15f, outer = (3.95f + 0.25f) * s;
            // Width 7.2 gives inner = 3.45 and outer = 4.2, so each box is 0.75 wide and centred
            // at x = 3.825 or -3.825. The size, outer - inner, comes to width / 12 + 0.15, which
            // stays positive for any positive width.
            for (float side : {-1.f, 1.f})
                AddBox(go, {side * (inner + outer) * 0.5f, 1.3f, 1.65f}, {outer - inner, 2.6f, 3.8f}, true);
            break;
        }
        case ObstacleKind::PowerCube: {
            go->layer = PlayerCube::kTargetLayer;  // collected by the car's centre sensor
            AddBox(go, {0, 0.55f, 0}, {1.f, 1.f, 1.f}, true);
            auto* cube = go->AddComponent<PowerScoreHolder>();
            cube->Addscore = 10;
            // Made with the first power cube and reused by later ones.
            static const Prefab blast = PowerCubeBlastPrefab();
            cube->AddScoreBlast_Effect = blast;
            break;
        }
    }
}

}  // namespace TrackKit
