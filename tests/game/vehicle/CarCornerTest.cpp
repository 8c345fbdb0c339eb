#include <gtest/gtest.h>

#include "tests/game/vehicle/VehicleScene.h"

using namespace vt;

namespace {
const Vector3 kCell{0.f, 0.f, 40.f};

// Holds the pointer from `pressAt` before the cell centre and lets go so that the car's centre
// crosses the old heading's line at `releaseAt` (0 = the cell centre). The car moves at most
// half a frame's step past the aimed point.
void DriftThroughCorner(VehicleScene& w, Vector3 cell, Vector3 in, float releaseAt, float pressAt = -8.f) {
    ASSERT_TRUE(w.DriveUntilAlong(cell, in, pressAt));
    w.Press();
    const float halfStep = 0.5f * w.car->carInfo->acceleration * TestWorld::kFrame * 0.5f;
    ASSERT_TRUE(w.DriveUntilAlong(cell, in, releaseAt - halfStep));
    w.Release();
    w.Step();
}
}  // namespace

TEST(CarCornerVolumes, ReleaseAtTheCellCentreLandsOnTheNewCentreLine) {
    for (float releaseAt : {0.f, -2.f, 2.5f}) {
        SCOPED_TRACE(releaseAt);
        VehicleScene w;
        w.Build();
        PlaceCorner(CornerTemplate(), kCell, Vec3::forward, Vec3::right);
        DriftThroughCorner(w, kCell, Vec3::forward, releaseAt);
        EXPECT_EQ(w.car->currDirection, Vec3::right);
        w.StepSeconds(1.f);
        EXPECT_GT(w.pos().x, 15.f) << "on the outgoing road";
        EXPECT_NEAR(w.pos().z - kCell.z, releaseAt, 0.3f) << "the release point is the lateral place";
        EXPECT_EQ(w.probe->Count("Wall"), 0);
    }
}

TEST(CarCornerVolumes, ReleaseFarTooLateRunsIntoTheWall) {
    VehicleScene w;
    w.Build();
    PlaceCorner(CornerTemplate(), kCell, Vec3::forward, Vec3::right);
    DriftThroughCorner(w, kCell, Vec3::forward, 4.5f);
    w.StepSeconds(1.f);
    EXPECT_GE(w.probe->Count("Wall"), 1);
}

TEST(CarCornerVolumes, EnterAndLeaveDriveTheCornerBookkeeping) {
    VehicleScene w;
    SceneOptions o;
    o.headings = {Vec3::forward, Vec3::left, Vec3::forward};
    o.sceneType = SceneType::Mission;
    w.Build(o);
    PlaceCorner(CornerTemplate(), kCell, Vec3::forward, Vec3::left);
    CarController* car = w.car;
    ASSERT_TRUE(w.DriveUntilAlong(kCell, Vec3::forward, -4.f));
    EXPECT_TRUE(car->insideCorner);
    EXPECT_TRUE(car->isTouch_Release);
    EXPECT_FLOAT_EQ(car->roadCenter, kCell.z) << "the outgoing road runs along x at the cell's z";

    DriftThroughCorner(w, kCell, Vec3::forward, 0.f, -4.f);
    ASSERT_TRUE(w.StepUntil([&] { return !car->insideCorner; }, 200));
    EXPECT_EQ(w.track->cornersPassed, 1);
    EXPECT_EQ(w.manager->GetCorners(), 1);
    EXPECT_EQ(car->currDirection, Vec3::left);
    EXPECT_EQ(car->nextDirection, Vec3::forward) << "headings asked again after the corner";
    EXPECT_EQ(CarController::totalTurns, 0) << "missions do not count stage corners";
    EXPECT_TRUE(car->isTouch_Release) << "still in the corner area until CornerPassed is left";

    w.Press();
    w.Step(3);
    EXPECT_EQ(car->state, CarState::MoveForward) << "no drift before CornerPassed is left";
    // The finger stays down: the next drift starts as soon as the CornerPassed volume is left.
    ASSERT_TRUE(w.StepUntil([&] { return car->state == CarState::Drifting; }, 200));
    EXPECT_FALSE(car->isTouch_Release);
    EXPECT_LT(w.pos().x, kCell.x - 17.f - 1.9f + 1.f) << "not before the car's box has left the volume";
    EXPECT_GT(w.pos().x, kCell.x - 17.f - 1.9f - 2.f) << "a physics step and the drift frame later at most";
}

TEST(CarCornerVolumes, EndlessCornersCountTowardTheStageAndHoldTheCarUntilTheBarTakesIt) {
    VehicleScene w;
    w.Build();
    PlaceCorner(CornerTemplate(), kCell, Vec3::forward, Vec3::right);
    DriftThroughCorner(w, kCell, Vec3::forward, 0.f);
    ASSERT_TRUE(w.StepUntil([&] { return !w.car->insideCorner; }, 200));
    EXPECT_EQ(CarController::totalTurns, 1);
    EXPECT_EQ(w.turnsBar->fills, 0) << "the bar takes the flag at the next physics step";
    EXPECT_TRUE(CarController::turnsFillBar);

    // While the flag is up the car holds still.
    w.turnsBar->SetEnabled(false);
    const Vector3 held = w.pos();
    w.Step(10);
    EXPECT_EQ(w.pos(), held);
    w.turnsBar->SetEnabled(true);
    w.Step(5);
    EXPECT_EQ(w.turnsBar->fills, 1);
    EXPECT_GT(w.pos().x, held.x);
}

// A corner's lane counts once, however the car's box comes and goes over it; leaving the corner's
// exit volume arms the next corner's lane, however soon it comes.
TEST(CarCornerVolumes, PerfectLaneCountsOncePerCorner) {
    VehicleScene w;
    w.Build();
    GameObject* road = GameObject::Create("Road");
    // Two lanes 3 units apart, the exit volume, and the next lane 0.6 s after the first at 30.
    for (float z : {20.f, 23.f}) Volume(road->transform(), "Perfectlane", {0, 0.25f, z}, {0.8f, 0.5f, 6.4f});
    Volume(road->transform(), "CornerPassed", {0, 1.25f, 35.f}, {10.f, 2.5f, 2.f});
    Volume(road->transform(), "Perfectlane", {0, 0.25f, 42.f}, {0.8f, 0.5f, 0.8f});
    ASSERT_TRUE(w.DriveUntilAlong({}, Vec3::forward, 30.f));
    EXPECT_EQ(w.probe->Count("Perfectlane"), 2);
    EXPECT_EQ(w.manager->awards, 1);
    EXPECT_EQ(w.car->PerfectlaneFlag, 1);
    ASSERT_TRUE(w.DriveUntilAlong({}, Vec3::forward, 38.5f));
    EXPECT_EQ(w.car->PerfectlaneFlag, 0) << "the exit volume is behind";
    ASSERT_TRUE(w.DriveUntilAlong({}, Vec3::forward, 45.f));
    EXPECT_EQ(w.probe->Count("Perfectlane"), 3);
    EXPECT_EQ(w.manager->awards, 2);
}

TEST(CarCornerVolumes, NothingIsHandledWhileTheTurnsBarFlagIsUp) {
    VehicleScene w;
    SceneOptions o;
    o.withManager = false;  // no bar takes the flag
    o.headings = {Vec3::forward, Vec3::forward, Vec3::forward};
    w.Build(o);
    GameObject* road = GameObject::Create("Road");
    Volume(road->transform(), "Corner", {0, 1.25f, 1.f}, {10.5f, 2.5f, 10.5f});
    CarController::turnsFillBar = true;
    w.Step(5);
    EXPECT_FALSE(w.car->isTouch_Release);
    CarController::turnsFillBar = false;
    w.Step(5);
    EXPECT_FALSE(w.car->isTouch_Release) << "an entry ignored then is not made up later";
    Volume(road->transform(), "Corner", {0, 1.25f, 30.f}, {10.5f, 2.5f, 10.5f});
    ASSERT_TRUE(w.DriveUntilAlong({}, Vec3::forward, 26.f));
    EXPECT_TRUE(w.car->isTouch_Release);
}

// Speed: 30 + 5 x theme at the start; the endless run recomputes it (capped at 100) after each
// CornerPassed volume; a mission keeps the start value; topSpeed caps the straight speed.
TEST(CarSpeed, ThemeStepsCapsAndTopSpeed) {
    struct Case {
        int startTheme;
        int laterTheme;
        SceneType scene;
        float topSpeed;
        float startAccel, afterAccel, straightSpeed;
    } cases[] = {
        {0, 0, SceneType::Endless, 100.f, 30.f, 30.f, 30.f},
        {3, 5, SceneType::Endless, 100.f, 45.f, 55.f, 55.f},
        {3, 5, SceneType::Mission, 100.f, 45.f, 45.f, 45.f},
        {14, 14, SceneType::Endless, 100.f, 100.f, 100.f, 100.f},
        {16, 16, SceneType::Endless, 100.f, 110.f, 100.f, 100.f},
        {16, 16, SceneType::Endless, 120.f, 110.f, 100.f, 100.f},
        {16, 16, SceneType::Mission, 120.f, 110.f, 110.f, 110.f},
        {4, 4, SceneType::Endless, 40.f, 50.f, 50.f, 40.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "theme " << c.startTheme << "->" << c.laterTheme << " scene "
                                        << static_cast<int>(c.scene) << " top " << c.topSpeed);
        VehicleScene w;
        ThemeManager::currentTheme = c.startTheme;
        CarController::levelCompleted_Flag = true;  // a later stage: the theme is kept
        w.info->topSpeed = c.topSpeed;
        SceneOptions o;
        o.sceneType = c.scene;
        w.Build(o);
        EXPECT_FLOAT_EQ(w.info->acceleration, c.startAccel);
        ThemeManager::currentTheme = c.laterTheme;
        Volume(GameObject::Create("Road")->transform(), "CornerPassed", {0, 1.25f, 20.f}, {10.f, 2.5f, 2.f});
        ASSERT_TRUE(w.StepUntil([&] { return w.pos().z > 30.f; }));
        EXPECT_FLOAT_EQ(w.info->acceleration, c.afterAccel);
        EXPECT_FLOAT_EQ(w.car->currentSpeed, c.straightSpeed);
        const float z = w.pos().z;
        w.Step();
        EXPECT_NEAR(w.pos().z - z, c.straightSpeed * TestWorld::kFrame, 1e-3f);
    }
}

TEST(CarSpeed, ADriftKeepsTheStraightSpeed) {
    VehicleScene w;
    ThemeManager::currentTheme = 2;
    CarController::levelCompleted_Flag = true;
    w.Build();
    w.Step(5);
    w.Press();
    w.Step(5);
    ThemeManager::currentTheme = 9;
    w.info->acceleration = 99.f;  // whatever happens to the asset meanwhile
    const float z = w.pos().z;
    w.Step();
    EXPECT_FLOAT_EQ(w.car->currentSpeed, 40.f);
    EXPECT_NEAR(w.pos().z - z, 40.f * TestWorld::kFrame * 0.5f, 1e-3f) << "at half time";
}
