/*
 * Checks how a car sets itself up and how it starts, stops and goes away. Build creates the scene
 * and the car, which reads static state such as the theme, the carried score and the continue flag
 * while it starts; tests that care about these therefore set them before Build. The later tests
 * drive the car through static events, which it must stop listening to when it is destroyed.
 */
#include <gtest/gtest.h>

#include "engine/physics/Rigidbody.h"
#include "tests/game/vehicle/VehicleScene.h"

using namespace vt;

namespace {
// Counts the smoke entries whose parent is the given mount and skips empty ones. Whether they emit
// plays no part.
int ActiveSmokeMounts(CarController* car, Transform* mount) {
    int n = 0;
    for (auto& s : car->smoke)
        if (s && s->transform()->parent() == mount) ++n;
    return n;
}
}  // namespace

TEST(CarCreation, BuildsModelWheelsSkidsAndPhysicsBeforeTheFirstFrame) {
    VehicleScene w;
    w.Build();
    CarController* car = w.car;
    ASSERT_TRUE(CarController::car);
    EXPECT_EQ(CarController::car->transform()->parent(), car->transform()) << "the model rides inside the car";
    EXPECT_EQ(CarController::instance.get(), car);
    ASSERT_TRUE(car->FLWheel && car->FRWheel && car->RLWheel && car->RRWheel);

    // Follows the index order of visualWheels: the left side front to rear, then the right side.
    // Sorting it by axle would pair wheels with the wrong mounts.
    Transform* mounts[4] = {car->FLWheel, car->RLWheel, car->FRWheel, car->RRWheel};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(car->visualWheels[i]) << i;
        EXPECT_EQ(car->visualWheels[i]->parent(), mounts[i]) << "wheel " << i << " sits on its mount";
        EXPECT_LT(Vec3::Distance(car->visualWheels[i]->position(), mounts[i]->position()), 1e-4f);
        EXPECT_NEAR(car->visualWheels[i]->localScale().x, 1.03f, 1e-5f) << "every wheel copies wheel 0's scale";
    }
    EXPECT_EQ(car->skids.size(), 2u);

    auto* body = car->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    // Kinematic body and trigger box belong together: the car is moved by its own code and is told
    // of overlaps, where a solid box would collide.
    EXPECT_TRUE(body->isKinematic);
    auto* box = car->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger);
    EXPECT_EQ(box->size, Vector3(1.6f, 1.2f, 3.8f));
    EXPECT_EQ(car->gameObject()->tag, "Player");
    EXPECT_EQ(car->gameObject()->layer, Layers::Vehicle);

    EXPECT_FALSE(Debug::Contains("wheel holders")) << "a complete model logs nothing";
    EXPECT_FALSE(Debug::Contains("TrackGenerator"));
    EXPECT_EQ(car->currDirection, Vec3::forward);
    // The heading after the first corner is known at once, and the turn side follows from the
    // pair: forward then right gives 1.
    EXPECT_EQ(car->nextDirection, Vec3::right);
    EXPECT_EQ(CarController::direction, 1) << "the first corner turns right";
    EXPECT_FLOAT_EQ(car->carInfo->acceleration, 30.f);
}

TEST(CarCreation, SmokeGoesOnTheDrivenWheelsAndStartsOff) {
    struct Case {
        Drivetrain drivetrain;
        // Smoke expected on each wheel of that axle. The total is 2 x (front + rear), so all-wheel
        // drive gives 2 x (1 + 1) = 4.
        int front, rear;
    } cases[] = {{Drivetrain::RearWheel, 0, 1}, {Drivetrain::FrontWheel, 1, 0}, {Drivetrain::AllWheel, 1, 1}};
    for (const Case& c : cases) {
        VehicleScene w;
        SceneOptions o;
        o.drivetrain = c.drivetrain;
        w.Build(o);
        CarController* car = w.car;
        SCOPED_TRACE(static_cast<int>(c.drivetrain));
        EXPECT_EQ(car->smoke.size(), static_cast<size_t>(2 * (c.front + c.rear)));
        EXPECT_EQ(ActiveSmokeMounts(car, car->FLWheel), c.front);
        EXPECT_EQ(ActiveSmokeMounts(car, car->FRWheel), c.front);
        EXPECT_EQ(ActiveSmokeMounts(car, car->RLWheel), c.rear);
        EXPECT_EQ(ActiveSmokeMounts(car, car->RRWheel), c.rear);
        for (auto& s : car->smoke) EXPECT_FALSE(s->emissionEnabled);
    }
}

TEST(CarCreation, MissingPiecesAreLoggedAndTheCarStillDrives) {
    VehicleScene w;
    SceneOptions o;
    o.withModel = false;
    o.withManager = false;
    w.Build(o);
    EXPECT_TRUE(Debug::Contains("Some of wheel holders cannot be found!"));
    EXPECT_TRUE(Debug::Contains("Car body prefab is not assigned"));
    EXPECT_FALSE(Debug::Contains("Tail_Particals_Refrence")) << "the themed tail particles are optional";

    // Another car without a track.
    World::Get().Reset();
    // Resetting the world does not touch statics, so what the first car left in them is cleared
    // separately; otherwise the second car would not start as a fresh one.
    FreshStatics();
    auto* go = GameObject::Create("Car");
    auto* car = go->AddComponent<CarController>();
    w.Step();
    EXPECT_TRUE(Debug::Contains("TrackGenerator script is not assigned to CarController"));
    w.StepSeconds(1.f);
    // One second at 30 gives 30 units. A frame is worth 0.5, so the tolerance of 0.6 allows for
    // one step more or less.
    EXPECT_NEAR(car->transform()->position().z, 30.f, 0.6f) << "it runs along its last heading at 30";
}

TEST(CarCreation, FreshRunNextStageAndContinueStartDifferently) {
    // A fresh run resets theme, carried score and the stage's corner count.
    {
        VehicleScene w;
        // Leftovers of an earlier run, all different from 0, so that the checks below can tell a
        // reset from an untouched value.
        ThemeManager::currentTheme = 4;
        UpgradeScore_Manager::upgrade_CurrentScore = 50;
        CarController::totalTurns = 3;
        w.Build();
        EXPECT_EQ(ThemeManager::currentTheme, 0);
        EXPECT_EQ(UpgradeScore_Manager::upgrade_CurrentScore, 0);
        EXPECT_EQ(CarController::totalTurns, 0);
        EXPECT_FLOAT_EQ(w.info->acceleration, 30.f);
        EXPECT_EQ(VessaBridge::isCrashed, 0);
    }
    // The next endless stage keeps theme and score and sets the uncapped theme speed.
    {
        VehicleScene w;
        ThemeManager::currentTheme = 16;
        UpgradeScore_Manager::upgrade_CurrentScore = 50;
        // This flag is what tells the next stage from a fresh run. The car clears it while
        // starting, so it works for one start.
        CarController::levelCompleted_Flag = true;
        w.Build();
        EXPECT_EQ(ThemeManager::currentTheme, 16);
        EXPECT_EQ(UpgradeScore_Manager::upgrade_CurrentScore, 50);
        EXPECT_FALSE(CarController::levelCompleted_Flag) << "cleared before the first frame";
        // 30 + 5 x 16 = 110. The cap of 100 is applied later in the endless run, not at the start.
        EXPECT_FLOAT_EQ(w.info->acceleration, 110.f);
    }
    // A continue raises its event and goes on with the run's score.
    {
        VehicleScene w;
        int raised = 0;
        // Added before Build because the event is raised while the car starts; a later listener
        // would miss it.
        CarController::OnContinueAfterRewarded.Add([&raised] { ++raised; });
        CarController::isContinue = true;
        CarController::totalTurns = 3;
        GameManager_Endless::perfectDriftScore = 77;
        VessaBridge::isCrashed = 2;
        w.Build();
        EXPECT_EQ(raised, 1);
        // The carried score is taken from the run's perfectDriftScore of 77. The corner count of 3
        // stays, while the continue and crash flags are cleared.
        EXPECT_EQ(UpgradeScore_Manager::upgrade_CurrentScore, 77);
        EXPECT_EQ(CarController::totalTurns, 3);
        EXPECT_FALSE(CarController::isContinue);
        EXPECT_EQ(VessaBridge::isCrashed, 0);
    }
}

TEST(CarCreation, PauseStopsAndResumeRestartsUntilTheCarIsGone) {
    VehicleScene w;
    w.Build();
    w.Step(5);
    // The position is read right after the event, before any step, so even a single frame of
    // further movement would fail the comparison.
    GamePlayScreenButtons::OnGamePaused.Invoke();
    const Vector3 paused = w.pos();
    w.Step(30);
    EXPECT_EQ(w.car->state, CarState::none);
    EXPECT_EQ(w.pos(), paused);
    GamePlayScreenButtons::OnGameResumed.Invoke();
    w.Step(2);
    EXPECT_EQ(w.car->state, CarState::MoveForward);
    EXPECT_GT(w.pos().z, paused.z);

    // The events are static and outlive the car. A handler left behind would be called for a
    // destroyed object, so all counts must be back to 0 after the step that completes the
    // destruction.
    Object::Destroy(w.car->gameObject());
    w.Step();
    EXPECT_EQ(GamePlayScreenButtons::OnGamePaused.Count(), 0);
    EXPECT_EQ(GamePlayScreenButtons::OnGameResumed.Count(), 0);
    EXPECT_EQ(TapHelper::OnHold.Count(), 0);
    EXPECT_FALSE(CarController::instance);
}

TEST(CarCreation, StopFlagFreezesTheCarUntilTheHelpRaisesOnHold) {
    VehicleScene w;
    w.Build();
    w.car->stopFlag = 1;
    const Vector3 held = w.pos();
    w.Step(20);
    EXPECT_EQ(w.pos(), held);
    TapHelper::OnHold.Invoke();
    // Cleared inside the event call itself, before another frame runs; the steps after it only
    // show that the car moves again.
    EXPECT_EQ(w.car->stopFlag, 0);
    w.Step(2);
    EXPECT_GT(w.pos().z, held.z);
}
