#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "content/track/TrackPrefabs.h"
#include "content/vehicle/VehicleContent.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/camera/SmoothLookAt.h"
#include "game/vehicle/BreakVehicle.h"
#include "game/vehicle/GroundTriggerChecker.h"
#include "tests/game/vehicle/VehicleScene.h"

using namespace vt;

namespace {
// Road to stand on, as the track's ground boxes: its top is at y = -0.05.
void Ground() {
    GameObject* g = GameObject::Create("Ground");
    g->transform()->SetPosition({0, -0.65f, 60});
    g->AddComponent<BoxCollider>()->size = {40.f, 1.2f, 200.f};
}

std::set<const Mesh*> MeshesUnder(GameObject* go) {
    std::set<const Mesh*> out;
    for (MeshFilter* mf : go->GetComponentsInChildren<MeshFilter>(true))
        if (mf->mesh) out.insert(mf->mesh.get());
    return out;
}

std::vector<Rigidbody*> Pieces(BreakVehicle* wreck) {
    std::vector<Rigidbody*> out = wreck->GetComponentsInChildren<Rigidbody>(true);
    for (Rigidbody* rb : wreck->ragdoll->gameObject()->GetComponentsInChildren<Rigidbody>(true)) out.push_back(rb);
    return out;
}

// The vehicle's own scene: its body and wheels on the car, its crash model as the car's crash
// template, a wall ahead on the road.
struct CrashRun : VehicleScene {
    explicit CrashRun(int vehicle) {
        SceneOptions o;
        o.headings = {Vec3::forward};
        o.withModel = false;
        info->carBody = VehiclePrefab(vehicle);
        info->wheelPrefab = WheelPrefab(vehicle);
        Build(o);
        car->crashBike = CrashModelPrefab(VehicleModelName(vehicle));
        Ground();
        Obstacle("Wall", {0, 0, 30}, {11.f, 2.5f, 1.9f});
    }
};

struct VehicleCrash {
    const char* model;
    std::vector<std::string> panels;  // what swings open and tears off
};
const VehicleCrash kCrashes[] = {
    {"SportsCar", {"Bonnet", "LeftDoor", "RightDoor"}},
    {"MuscleCar", {"Bonnet", "LeftDoor", "RightDoor"}},
    {"Pickup", {"Bonnet", "LeftDoor", "RightDoor"}},
    {"Buggy", {"Bonnet"}},
    {"Bike", {}},
    {"Van", {"LeftDoor", "RightDoor", "Tailgate"}},
    {"Taxi", {"Bonnet", "LeftDoor", "RightDoor"}},
};
}  // namespace

// A wall wrecks the car: the model gives way to the crash model of the same vehicle, made of
// the very meshes the car drove with. The car's wheels fly off at once and its doors and bonnet
// swing open and tear off a moment later; the bike loses its forks and wheels at once. The
// driver (the bike's rider) is thrown out as a ragdoll that the crash camera watches, and
// everything comes to rest on the road near the wall.
TEST(CrashScene, EveryVehicleComesApartAndItsDriverIsThrownOut) {
    ASSERT_EQ(std::size(kCrashes), static_cast<std::size_t>(VehicleCount()));
    for (int n = 1; n <= VehicleCount(); ++n) {
        const VehicleCrash& expected = kCrashes[n - 1];
        SCOPED_TRACE(expected.model);
        ASSERT_EQ(VehicleModelName(n), expected.model);
        CrashRun w(n);
        const std::set<const Mesh*> driven = MeshesUnder(CarController::car.get());
        ASSERT_TRUE(w.StepUntil([&] { return VessaBridge::isCrashed == 1; }));
        EXPECT_FALSE(CarController::car->activeSelf()) << "the car model is put away";

        BreakVehicle* wreck = FindObjectOfType<BreakVehicle>();
        ASSERT_NE(wreck, nullptr);
        ASSERT_TRUE(wreck->ragdoll && wreck->hips && wreck->body);
        const Vector3 crashAt = wreck->transform()->position();
        EXPECT_EQ(wreck->transform()->parent(), nullptr) << "the wreck leaves the car";
        EXPECT_EQ(wreck->ragdoll->parent(), nullptr) << "and the driver leaves the wreck";
        std::set<const Mesh*> wrecked = MeshesUnder(wreck->gameObject());
        for (const Mesh* m : MeshesUnder(wreck->ragdoll->gameObject())) wrecked.insert(m);
        EXPECT_EQ(wrecked, driven) << "the wreck looks exactly like the car";

        const std::vector<Rigidbody*> limbs = wreck->ragdoll->gameObject()->GetComponentsInChildren<Rigidbody>(true);
        EXPECT_EQ(limbs.size(), 11u);
        for (Rigidbody* limb : limbs) EXPECT_EQ(limb->gameObject()->layer, Layers::Ragdoll) << limb->gameObject()->name;
        EXPECT_EQ(wreck->body->gameObject()->layer, Layers::Vehicle);
        EXPECT_EQ(SmoothLookAt::target.get(), wreck->hips.get()) << "the crash camera looks at the driver";
        EXPECT_TRUE(Physics::GetIgnoreLayerCollision(Layers::Ragdoll, Layers::Vehicle));
        EXPECT_EQ(wreck->body->constraints, RigidbodyConstraints::None);

        const bool bike = expected.panels.empty();
        std::vector<std::string> panels;
        for (Transform* p : wreck->panels) panels.push_back(p->gameObject()->name);
        EXPECT_EQ(panels, expected.panels);
        EXPECT_EQ(wreck->wheels.size(), bike ? 0u : 4u);
        EXPECT_EQ(wreck->frontFork && wreck->rearFork && wreck->frontWheel && wreck->rearWheel, bike);

        std::vector<Joint*> vehicleJoints = wreck->GetComponentsInChildren<Joint>(true);
        ASSERT_EQ(vehicleJoints.size(), bike ? 4u : 4u + expected.panels.size());
        w.Step(3);
        for (Joint* j : vehicleJoints) {
            const bool panel = j->GetComponent<HingeJoint>() && !bike;
            EXPECT_EQ(j->IsBroken(), !panel) << j->gameObject()->name << ": wheels and forks let go at once";
        }
        w.StepSeconds(0.25f);
        for (Transform* p : wreck->panels) {
            auto* hinge = p->GetComponent<HingeJoint>();
            EXPECT_FALSE(hinge->IsBroken()) << p->gameObject()->name;
            EXPECT_GT(std::abs(hinge->angle()), 40.f) << p->gameObject()->name << " swings open on its hinge";
        }
        w.StepSeconds(BreakVehicle::kPanelTearTime);
        for (Joint* j : vehicleJoints) EXPECT_TRUE(j->IsBroken()) << j->gameObject()->name << " tears off";

        w.StepSeconds(BreakVehicle::kSeparationTime - BreakVehicle::kPanelTearTime);
        EXPECT_FALSE(Physics::GetIgnoreLayerCollision(Layers::Ragdoll, Layers::Vehicle)) << "back on after 1 s";
        EXPECT_TRUE(TestWorld::LogContains("Crash"));

        // At rest on the road within a few metres of where the car met the wall, the driver
        // beside the wreck and still in one piece. Rest is measured as ground covered in a
        // second: a limb lying still may tremble a little on the spot.
        const std::vector<Rigidbody*> pieces = Pieces(wreck);
        w.StepSeconds(6.f);  // a panel may lean on a wheel, the driver on a panel, before it slides off
        std::vector<Vector3> settled;
        for (Rigidbody* rb : pieces) settled.push_back(rb->position());
        w.StepSeconds(1.f);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            Rigidbody* rb = pieces[i];
            const std::string& name = rb->gameObject()->name;
            const bool limb = rb->gameObject()->layer == Layers::Ragdoll;
            EXPECT_LT(Vec3::Distance(rb->position(), settled[i]), limb ? 0.1f : 0.02f) << name << " has come to rest";
            EXPECT_GT(rb->position().y, -0.05f) << name << " lies on the road, not in it";
            EXPECT_LT(rb->position().y, 1.5f) << name << " is not left hanging";
            const Vector3 off = rb->position() - crashAt;
            EXPECT_LT(off.z, 4.5f) << name << " stays short of the road's end behind a wall";
            EXPECT_LT(std::abs(off.x), 4.5f) << name;
        }
        for (Joint* j : wreck->ragdoll->gameObject()->GetComponentsInChildren<Joint>(true))
            EXPECT_FALSE(j->IsBroken()) << j->gameObject()->name;
        const Vector3 hips = wreck->hips->position(), body = wreck->body->position();
        EXPECT_GT(Vec3::Distance(Vector3(hips.x, 0, hips.z), Vector3(body.x, 0, body.z)), 1.5f)
            << "the driver is out of the vehicle";
    }
}

TEST(CrashScene, TheCrashSceneIsMadeOncePerCar) {
    VehicleScene w;
    SceneOptions o;
    o.headings = {Vec3::forward};
    w.Build(o);
    AttachCarEffects(*w.car);
    w.car->crashBike = CrashModelPrefab("SportsCar");
    w.car->CrashEffect();
    w.car->CrashEffect();
    w.Step();
    EXPECT_EQ(FindObjectsOfType<BreakVehicle>().size(), 1u);
    EXPECT_EQ(VessaBridge::isCrashed, 1);
}

TEST(CrashScene, ConesThatFallIntoTheWaterSplashAndGo) {
    VehicleScene w;
    SceneOptions o;
    o.headings = {Vec3::forward};
    w.Build(o);
    w.manager->crashEffect = Prefab("Splash", [](GameObject&) {});
    GameObject* water = GameObject::Create("Water");
    water->transform()->SetPosition({0, -1.6f, 0});
    AttachWaterVolume(water->transform());
    Ref<GameObject> cone = Obstacle("RoadBlocker", {0, 0, 20});
    ASSERT_TRUE(w.StepUntil([&] { return cone->GetComponent<Rigidbody>() != nullptr; }));
    ASSERT_TRUE(w.StepUntil([&] { return !cone || !cone->activeSelf(); }, 300)) << "no road: it falls in";
    ASSERT_TRUE(cone) << "put away, not destroyed";
    GameObject* splash = GameObject::Find("Splash");
    ASSERT_NE(splash, nullptr);
    EXPECT_LT(splash->transform()->position().y, -1.f);
    EXPECT_EQ(FindObjectOfType<GroundTriggerChecker>()->gameObject()->layer, Layers::IgnoreRaycast);
}
