#include <gtest/gtest.h>

#include "content/vehicle/VehicleContent.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/camera/SmoothLookAt.h"
#include "game/vehicle/BreakVehicle.h"
#include "game/vehicle/GroundTriggerChecker.h"
#include "tests/game/vehicle/VehicleScene.h"


using namespace vt;

namespace {
// Road to stand on, as the track's ground boxes.
void Ground() {
    GameObject* g = GameObject::Create("Ground");
    g->transform()->SetPosition({0, -0.65f, 60});
    g->AddComponent<BoxCollider>()->size = {40.f, 1.2f, 200.f};
}
}  // namespace

// A wall wrecks the car: the model gives way to the crash model, which falls apart at once, and
// its rider tumbles away as a ragdoll that the crash camera watches.
TEST(CrashScene, WallCrashBreaksTheBikeAndThrowsTheRider) {
    VehicleScene w;
    SceneOptions o;
    o.headings = {Vec3::forward};
    w.Build(o);
    AttachCarEffects(*w.car);
    Ground();
    Obstacle("Wall", {0, 0, 30}, {11.f, 2.5f, 1.9f});
    ASSERT_TRUE(w.StepUntil([&] { return VessaBridge::isCrashed == 1; }));
    EXPECT_FALSE(CarController::car->activeSelf()) << "the car model is put away";

    BreakVehicle* wreck = FindObjectOfType<BreakVehicle>();
    ASSERT_NE(wreck, nullptr);
    EXPECT_EQ(wreck->transform()->parent(), nullptr) << "the wreck leaves the car";
    ASSERT_TRUE(wreck->ragdoll && wreck->hips && wreck->body);
    EXPECT_EQ(wreck->ragdoll->parent(), nullptr) << "and the rider leaves the wreck";
    EXPECT_EQ(wreck->hips->gameObject()->layer, Layers::Ragdoll);
    EXPECT_EQ(wreck->body->gameObject()->layer, Layers::Vehicle);
    EXPECT_EQ(SmoothLookAt::target.get(), wreck->hips.get()) << "the crash camera looks at the rider";
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(Layers::Ragdoll, Layers::Vehicle));
    EXPECT_EQ(wreck->body->constraints, RigidbodyConstraints::None);

    const Vector3 hipsAt = wreck->hips->position();
    w.Step(3);
    EXPECT_TRUE(wreck->rearFork->GetComponent<HingeJoint>()->IsBroken());
    for (Transform* t : {wreck->rearWheel.get(), wreck->frontWheel.get(), wreck->frontFork.get()})
        EXPECT_TRUE(t->GetComponent<ConfigurableJoint>()->IsBroken()) << t->name;

    w.StepSeconds(1.1f);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(Layers::Ragdoll, Layers::Vehicle)) << "back on after 1 s";
    EXPECT_TRUE(TestWorld::LogContains("Crash"));
    const Vector3 hipsNow = wreck->hips->position();
    EXPECT_GT(hipsNow.z, hipsAt.z + 2.f) << "thrown on along the road";
    EXPECT_LT(hipsNow.y, hipsAt.y) << "and down";
    EXPECT_GT(hipsNow.y, -0.2f) << "onto the road, not through it";
    EXPECT_GT(Vec3::Distance(wreck->frontWheel->position(), wreck->frontFork->position()), 0.05f)
        << "the wheel came off";
}

TEST(CrashScene, TheCrashSceneIsMadeOncePerCar) {
    VehicleScene w;
    SceneOptions o;
    o.headings = {Vec3::forward};
    w.Build(o);
    AttachCarEffects(*w.car);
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
