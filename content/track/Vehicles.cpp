// The car body, its wheels, tyre smoke and the mission finish.
#include <array>

#include "content/models/Models.h"
#include "content/prefabs/ModelObject.h"
#include "content/textures/ProceduralTextures.h"
#include "content/track/TrackKit.h"
#include "content/track/TrackPrefabs.h"
#include "content/vehicle/DriverLean.h"
#include "engine/render/ParticleSystem.h"
#include "game/camera/CameraMove.h"

using namespace TrackKit;

namespace {

constexpr std::array<const char*, 7> kVehicleModels = {"SportsCar", "MuscleCar", "Pickup", "Buggy",
                                                       "Bike",      "Van",       "Taxi"};

const Model& VehicleModel(int vehicleNumber) { return GetModel(VehicleModelName(vehicleNumber)); }

// The model's parts straight under the root, so the mounts are the root's own children.
void SpawnFlat(const Model& model, GameObject& root) {
    GameObject* tmp = SpawnModel(model, root.transform());
    std::vector<Transform*> parts = tmp->transform()->Children();
    for (Transform* p : parts) p->SetParent(root.transform(), false);
    Object::Destroy(tmp);
}

}  // namespace

int VehicleCount() { return static_cast<int>(kVehicleModels.size()); }

std::string VehicleModelName(int vehicleNumber) {
    const int i = vehicleNumber >= 1 && vehicleNumber <= VehicleCount() ? vehicleNumber - 1 : 0;
    return kVehicleModels[static_cast<std::size_t>(i)];
}

Prefab VehiclePrefab(int vehicleNumber) {
    Model body = VehicleModel(vehicleNumber);
    body.wheelModel.clear();                    // the car puts its own wheel copies on the mounts
    std::string name = "Vehicle_" + body.name;  // before the move below: argument order is unspecified
    return Prefab(std::move(name), [body = std::move(body)](GameObject& root) {
        SpawnFlat(body, root);
        root.AddComponent<CameraMove>();  // the model's lean and wheelie
        AttachLean(root, body.name);      // the rider's lean, or the body's roll, in a drift
    });
}

Prefab WheelPrefab(int vehicleNumber) {
    const Model& body = VehicleModel(vehicleNumber);
    const std::string wheel = body.wheelModel.empty() ? "SportsCarWheel" : body.wheelModel;
    const Model& model = GetModel(wheel);
    return Prefab("Wheel_" + wheel, [&model](GameObject& root) { SpawnFlat(model, root); });
}

Prefab SmokeParticlePrefab() {
    static const std::shared_ptr<Material> material = [] {
        auto m = std::make_shared<Material>("TyreSmoke", Color(0.82f, 0.82f, 0.85f, 1.f));
        m->mainTexture = ProceduralTextures::SmokePuff(64, 23);
        m->shading = Shading::Unlit;
        m->blend = BlendMode::Transparent;
        m->useVertexColor = true;
        return m;
    }();
    return Prefab("TyreSmoke", [](GameObject& root) {
        auto* ps = root.AddComponent<ParticleSystem>();
        ps->simulationSpace = ParticleSpace::World;  // puffs stay where the tyre made them
        ps->looping = true;
        ps->playOnAwake = true;
        ps->startLifetime = 0.8f;
        ps->startLifetimeRandom = 0.5f;
        ps->startSpeed = 1.2f;
        ps->startSpeedRandom = 1.0f;
        ps->startSize = 0.7f;
        ps->startSizeRandom = 0.5f;
        ps->startColor = Color(0.92f, 0.92f, 0.94f, 0.85f);
        ps->startColorAlt = Color(0.72f, 0.72f, 0.76f, 0.7f);
        ps->endColor = Color(1.f, 1.f, 1.f, 0.f);
        ps->endSizeMultiplier = 3.2f;
        ps->gravityModifier = -0.04f;  // drifts up a little
        ps->drag = 1.5f;
        ps->rateOverTime = 36.f;
        ps->maxParticles = 120;
        ps->shape = ParticleShape::Sphere;
        ps->shapeRadius = 0.25f;
        ps->material = material;
    });
}

Prefab FinishTriggerPrefab() {
    GetModel("FinishArch");
    return Prefab("FinishTrigger", [](GameObject& root) {
        root.tag = "FinishTrigger";
        // Across the whole road and a little beyond, thick enough for a car at top speed.
        AddBox(&root, {0, 2.f, 0}, {2.f * kRoadHalfWidth + 1.6f, 4.f, 2.f}, true);
        SpawnModel("FinishArch", root.transform());
    });
}
