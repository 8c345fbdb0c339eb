// The scripted pieces of the track: the power cube's blast, the perfect lane's highlight and the
// gate key with its sinking doors.
#include <map>
#include <utility>

#include "content/models/Models.h"
#include "content/prefabs/ModelObject.h"
#include "content/textures/ProceduralTextures.h"
#include "content/track/TrackHazards.h"
#include "content/track/TrackKit.h"
#include "content/track/TrackPrefabs.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/track/DestroyAfterSecond.h"
#include "game/track/Highlight_Lane.h"
#include "game/track/OpenDoorMission.h"
#include "game/vehicle/PlayerCube.h"

using namespace TrackKit;

namespace {

const std::shared_ptr<Material>& SparkMaterial() {
    static const std::shared_ptr<Material> m = [] {
        auto mat = std::make_shared<Material>("TriggerSpark", Color::White());
        mat->mainTexture = ProceduralTextures::SmokePuff(64, 57);
        mat->shading = Shading::Unlit;
        mat->blend = BlendMode::Additive;
        mat->useVertexColor = true;
        return mat;
    }();
    return m;
}

// One burst of glowing sparks, all gone within DestroyAfterSecond's half second.
void AddSparks(GameObject& root, int count, float speed, float size, const Color& from, const Color& to) {
    auto* ps = root.AddComponent<ParticleSystem>();
    ps->looping = false;
    ps->duration = 0.3f;
    ps->rateOverTime = 0.f;
    ps->bursts = {{0.f, count}};
    ps->maxParticles = count;
    ps->shape = ParticleShape::Sphere;
    ps->shapeRadius = 0.35f;
    ps->simulationSpace = ParticleSpace::World;
    ps->startSpeed = speed;
    ps->startSpeedRandom = speed * 0.6f;
    ps->startSize = size;
    ps->startSizeRandom = size * 0.5f;
    ps->endSizeMultiplier = 0.2f;
    ps->startLifetime = 0.3f;
    ps->startLifetimeRandom = 0.15f;
    ps->startColor = from;
    ps->startColorAlt = to;
    ps->endColor = Color(to.r, to.g, to.b, 0.f);
    ps->drag = 2.5f;
    ps->material = SparkMaterial();
    root.AddComponent<DestroyAfterSecond>();
}

// The bright overlay of a lit perfect lane, a little above the strip; one mesh per lane size.
std::shared_ptr<Mesh> LaneLitMesh(float width, float length, float aboveRoad) {
    static std::map<std::pair<int, int>, std::shared_ptr<Mesh>> cache;
    const std::pair<int, int> key(static_cast<int>(width * 100.f + 0.5f), static_cast<int>(length * 100.f + 0.5f));
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    auto m = std::make_shared<Mesh>("PerfectLaneLit");
    MeshBuilder::Add(*m, *MeshBuilder::Box({length, 0.02f, width + 0.2f}, Color::Bytes(210, 255, 200)),
                     MeshBuilder::TRS({0.f, 0.06f - aboveRoad, 0.f}));
    m->RecalculateBounds();
    return cache.emplace(key, std::move(m)).first->second;
}

}  // namespace

Prefab PowerCubeBlastPrefab() {
    return Prefab("AddScoreBlast_Effect", [](GameObject& root) {
        AddSparks(root, 48, 8.f, 1.1f, Color(0.75f, 1.f, 1.f, 1.f), Color(0.15f, 0.85f, 1.f, 1.f));
    });
}

Prefab KeyPressEffectPrefab() {
    return Prefab("openDoorKey_Effect", [](GameObject& root) {
        AddSparks(root, 24, 5.f, 0.5f, Color(1.f, 0.95f, 0.5f, 1.f), Color(1.f, 0.7f, 0.1f, 1.f));
    });
}

namespace TrackKit {

void PrepareSparks() { SparkMaterial(); }

void AddLaneHighlight(GameObject& perfectLane, float laneWidth, float length) {
    // The lane's own volume: the strip lights while the car's centre sensor is on it, a volume
    // fewer for every pass to sweep. Its object sits at the volume's centre, above the road.
    const float aboveRoad = perfectLane.transform()->localPosition().y;
    AttachMesh(&perfectLane, LaneLitMesh(laneWidth, length, aboveRoad), Glow());
    perfectLane.GetComponent<MeshRenderer>()->SetEnabled(false);  // dark until the car is on it
    perfectLane.AddComponent<Highlight_Lane>();
    perfectLane.layer = PlayerCube::kTargetLayer;  // read by the car's centre sensor
}

}  // namespace TrackKit

Prefab GateKeyPrefab(float doorsAhead) {
    PrepareSparks();
    const Prefab effect = KeyPressEffectPrefab();
    return Prefab("GateKey", [doorsAhead, effect](GameObject& root) {
        Transform* t = root.transform();
        GameObject* key = Child(t, "Key");
        SpawnModel("Key", key->transform());
        key->layer = PlayerCube::kTargetLayer;  // pressed by the car's centre sensor
        AddBox(key, {0.f, 1.f, 0.f}, {2.4f, 2.f, 2.f}, true);
        // A ring on the road round the key that lights once it is pressed.
        GameObject* ring =
            MeshChild(key->transform(), "KeyLamp", MeshBuilder::Box({2.2f, 0.04f, 2.2f}, Color::Bytes(255, 214, 60)),
                      Glow(), {0.f, 0.03f, 0.f});
        ring->GetComponent<MeshRenderer>()->SetEnabled(false);

        GameObject* doors = Child(t, "Doors", {0.f, 0.f, doorsAhead});
        doors->tag = "OpeningGate";
        SpawnModel("Gate", doors->transform());
        AddBox(doors, {0.f, 1.3f, 0.f}, {kRoadHalfWidth * 2.f, 2.6f, 0.8f}, true);

        auto* open = key->AddComponent<OpenDoorMission>();
        open->openable_doors.emplace_back(doors->transform());
        open->button_Cube.emplace_back(ring->transform());
        open->openDoorKey_Effect = effect;
    });
}
