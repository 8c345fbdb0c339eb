#include "content/scenes/EndlessScene.h"

#include <cmath>

#include "content/models/Models.h"
#include "content/models/RoadMeshes.h"
#include "content/prefabs/ModelObject.h"
#include "content/progression/VehicleRoster.h"
#include "content/scenes/RunDisplay.h"
#include "content/scenes/ServiceObjects.h"
#include "content/themes/ThemeContent.h"
#include "content/track/TrackPrefabs.h"
#include "content/vehicle/VehicleContent.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "game/audio/EngineSound.h"
#include "game/camera/AutoCam.h"
#include "game/camera/CameraValues.h"
#include "game/camera/ChaseCamera.h"
#include "game/camera/SmoothLookAt.h"
#include "game/core/ConstantVariables.h"
#include "game/core/GameManager_Endless.h"
#include "game/missions/MissionValueHolder.h"
#include "game/progression/PlayerPresfManager.h"
#include "game/services/LocalGameCenterManager.h"
#include "game/themes/ThemeManager.h"
#include "game/themes/UpgradeScore_Manager.h"
#include "game/track/BuildingBlocksManager.h"
#include "game/track/ENV_Upgrade_Manager.h"
#include "game/track/TrackGenerator.h"
#include "game/ui/Load_GamePlayEssentials.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/LeftRightSteer.h"
#include "game/vehicle/Skidmark.h"

namespace EndlessParts {
void BuildWorld() {
    RenderSettings::ambientSkyColor = Color::Bytes(175, 208, 255);
    RenderSettings::ambientEquatorColor = Color::Bytes(150, 158, 170);
    RenderSettings::ambientGroundColor = Color::Bytes(70, 80, 70);
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogColor = Color::Bytes(186, 214, 246);
    // The far end of the laid track sits in the fog: nothing pops into view.
    RenderSettings::fogStartDistance = 45.f;
    RenderSettings::fogEndDistance = 135.f;

    GameObject* sun = GameObject::Create("Sun");
    auto* light = sun->AddComponent<Light>();
    light->intensity = 1.05f;
    light->color = Color::Bytes(255, 244, 226);
    sun->transform()->SetRotation(Quat::Euler(52.f, -35.f, 0.f));
}

// Scene objects are configured while inactive and then switched on, so their components wake
// with the scene's values in place (as a scene file would give them).
GameManager_Endless* BuildRunManager(ChaseCamera* chase) {
    GameObject* go = GameObject::Create("GameManager");
    go->SetActive(false);
    go->AddComponent<UpgradeScore_Manager>();
    go->AddComponent<MissionValueHolder>();
    go->AddComponent<ThemeManager>();
    AttachThemeContent(go);
    go->AddComponent<LocalGameCenterManager>()->leaderBoardId = ServiceSettings::kLeaderboardId;
    auto* manager = go->AddComponent<GameManager_Endless>();
    manager->sceneType = SceneType::Endless;
    manager->Score_Pop_Up = ScorePopUpPrefab();
    manager->cam = chase;
    manager->crashEffect = WaterSplashPrefab();
    BuildRunDisplay(*manager);
    go->SetActive(true);
    return manager;
}

void BuildTrack() {
    GameObject* go = GameObject::Create("Track");
    go->SetActive(false);
    // Each stage draws its corners from its own styles (and later stages from all of them).
    go->AddComponent<BuildingBlocksManager>()->showStageBlocks = true;
    auto* env = go->AddComponent<ENV_Upgrade_Manager>();
    env->ENV_Upgrade_Array = DecorationPrefabs();
    // The generator reads the style count and finds its companions when it wakes: make it last.
    auto* gen = go->AddComponent<TrackGenerator>();
    gen->rowsToSpawn = 5;
    gen->minRowLength = 3;
    gen->maxRowLength = 7;
    gen->straightArray = StraightTilePrefabs();
    gen->defaultStraight = DefaultStraightPrefab();
    gen->leftCornerArray = CornerStylePrefabs();
    gen->sets = BuildingSetPrefabs();
    gen->finishTrigger = FinishTriggerPrefab();
    go->SetActive(true);
}

CarController* BuildCar(bool withHoldHelp) {
    if (withHoldHelp) BuildHoldHelp();  // before the car, so a release unfreezes it before the car reads that release
    GameObject* go = GameObject::Create("Car");
    go->SetActive(false);
    go->tag = "Player";
    go->layer = Layers::Vehicle;
    for (float x : {-0.78f, 0.78f}) {
        GameObject* skid = GameObject::Create("Skidmark");
        skid->transform()->SetParent(go->transform(), false);
        skid->transform()->SetLocalPosition({x, 0.02f, -1.25f});
        skid->AddComponent<Skidmark>();
    }
    auto* car = go->AddComponent<CarController>();
    // The chosen vehicle: its body builds the chosen run model (Player_Enable), its wheels, its
    // drivetrain and its crash model go with it.
    const int chosen = PlayerPresfManager::SelectedVehicle(VehicleRoster::Count());
    const VehicleRoster::Vehicle& vehicle = VehicleRoster::At(chosen);
    car->carInfo->carBody = RunCarBodyPrefab();
    car->carInfo->wheelPrefab = WheelPrefab(VehicleRoster::LibraryNumber(chosen));
    car->carInfo->drivetrain = vehicle.drivetrain;
    car->crashBike = CrashModelPrefab(vehicle.model);  // the same vehicle, coming apart
    car->smokeParticle = SmokeParticlePrefab();
    AttachCarEffects(*car);
    AttachEarlyReleaseAlert(*car);
    go->AddComponent<EngineSound>();
    // After the controller, so it nudges the car the controller has just moved on.
    go->AddComponent<LeftRightSteer>()->playerCar = go->transform();
    go->SetActive(true);
    return car;
}

// What the camera rig follows: the car's place and its heading, not its swinging body, so the
// view turns once per corner instead of chasing every swing of a drift.
class HeadingMarker : public Component {
public:
    void LateUpdate() override {
        CarController* car = CarController::instance.get();
        if (!car) return;
        transform()->SetPosition(car->transform()->position());
        transform()->SetRotation(Quat::LookRotation(car->currDirection));
    }
};

ChaseCamera* BuildCameraRig() {
    // Made before the rig, so it has moved when the rig follows it after the frame's updates.
    GameObject* marker = GameObject::Create("CameraTarget");
    marker->AddComponent<HeadingMarker>();
    GameObject* rig = GameObject::Create("CameraRig");
    GameObject* pivot = GameObject::Create("Pivot");
    pivot->transform()->SetParent(rig->transform(), false);
    pivot->transform()->SetLocalPosition({0.f, 7.5f, 0.f});
    GameObject* camObj = GameObject::Create("Main Camera");
    camObj->tag = "MainCamera";
    camObj->transform()->SetParent(pivot->transform(), false);
    camObj->transform()->SetLocalPosition({0.f, 0.f, -12.5f});
    camObj->transform()->SetLocalEulerAngles({24.f, 0.f, 0.f});
    auto* cam = camObj->AddComponent<Camera>();
    cam->fieldOfView = 55.f;
    cam->farClipPlane = 220.f;
    cam->backgroundColor = RenderSettings::fogColor;
    camObj->AddComponent<CameraValues>();
    // The rig places the camera; the chase script is the run manager's camera reference.
    auto* chase = camObj->AddComponent<ChaseCamera>();
    auto* autoCam = rig->AddComponent<AutoCam>();
    autoCam->m_AutoTargetPlayer = false;
    autoCam->SetTarget(marker->transform());
    // The marker's heading turns in one step per corner: no spin to wait out, a quick follow.
    autoCam->m_SpinTurnLimit = 0.f;
    autoCam->m_MoveSpeed = 8.f;
    autoCam->m_TurnSpeed = 3.5f;
    autoCam->m_UpdateType = AbstractTargetFollower::UpdateType::LateUpdate;
    // The rig stands still during a crash; this carries it over to the wreck and the rider.
    rig->AddComponent<SmoothLookAt>()->pivot = rig->transform();
    return chase;
}

// Keeps the water under the car, jumping whole texture periods so its ripples stay put.
class WaterUnderCar : public Component {
public:
    Ref<Transform> car;
    float period = 50.f;
    void LateUpdate() override {
        if (!car) return;
        const Vector3 p = car->position();
        transform()->SetPosition(
            {std::round(p.x / period) * period, transform()->position().y, std::round(p.z / period) * period});
    }
};

void BuildWater(Transform* car) {
    GameObject* water = GameObject::Create("Water");
    AttachMesh(water, WaterPlaneMesh(), ModelMaterial("Water"));
    water->transform()->SetPosition({0.f, -1.6f, 0.f});
    water->AddComponent<WaterUnderCar>()->car = car;
    AttachWaterVolume(water->transform());
}

void BuildEssentialsLoader() { GameObject::Create("Load_GamePlayEssentials")->AddComponent<Load_GamePlayEssentials>(); }
}  // namespace EndlessParts

void BuildEndlessScene() {
    using namespace EndlessParts;
    // The sound manager, the statistics and the ad manager come with the essentials beside it.
    BuildEssentialsLoader();
    BuildWorld();
    ChaseCamera* chase = BuildCameraRig();
    BuildRunManager(chase);
    BuildTrack();
    CarController* car = BuildCar(true);
    BuildWater(car->transform());
}
