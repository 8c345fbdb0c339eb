// Side steering on straights (arrow keys here; tilt on a phone) and the car's two volumes.
#include <gtest/gtest.h>

#include <cmath>

#include "content/track/TrackPrefabs.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "game/audio/SoundManager.h"
#include "game/track/PowerScoreHolder.h"
#include "game/vehicle/LeftRightSteer.h"
#include "game/vehicle/PlayerCube.h"
#include "platform/headless/HeadlessAudioDevice.h"
#include "tests/game/vehicle/VehicleScene.h"

using namespace vt;

namespace {

// Feeds arrow keys to a car in a small scene and measures how far it moves across its road, then
// drives it into cones, a cube and a fallen container to see what its two volumes report. The
// steering tests build the scene first, then add LeftRightSteer and run a frame before they
// measure. A key fed as down stays down over the frames that follow, until it is fed as up. The
// smoothed inputX also sets the music's pan, and it stands still while the car drifts.
LeftRightSteer* AddSteer(VehicleScene& w) {
    auto* steer = w.car->gameObject()->AddComponent<LeftRightSteer>();
    steer->playerCar = w.car->transform();
    w.Step();
    return steer;
}

// The car's place across its road: positive to its own right.
float Across(const VehicleScene& w, Vector3 from) {
    // Swapping x and z and negating the new z turns the heading a quarter to the right: forward
    // (0,0,1) gives (1,0,0), and right (1,0,0) gives (0,0,-1). The distance driven along the road
    // drops out of the dot product.
    const Vector3 h = w.car->currDirection;
    return glm::dot(w.pos() - from, Vector3(h.z, 0.f, -h.x));
}

void HoldRight(bool down) { Input::FeedKey(KeyCode::RightArrow, down); }
void HoldLeft(bool down) { Input::FeedKey(KeyCode::LeftArrow, down); }

}  // namespace

TEST(SideSteer, TheRightArrowMovesTheCarToItsOwnRightOnEveryHeading) {
    for (const Vector3 heading : {Vec3::forward, Vec3::back, Vec3::left, Vec3::right}) {
        SCOPED_TRACE(testing::Message() << heading.x << "," << heading.z);
        VehicleScene w;
        SceneOptions o;
        o.headings = {heading};
        w.Build(o);
        AddSteer(w);
        const Vector3 start = w.pos();
        HoldRight(true);
        w.StepSeconds(0.15f);
        EXPECT_GT(Across(w, start), 0.5f);
        HoldRight(false);
        HoldLeft(true);
        // Held longer than the right arrow was, because the car must first win back the half metre
        // or more it moved right and then go as far again past the start.
        w.StepSeconds(0.4f);
        EXPECT_LT(Across(w, start), -0.5f);
        HoldLeft(false);
        EXPECT_NEAR(w.pos().y, start.y, 1e-4f) << "at its own height, not pulled under the road";
    }
}

TEST(SideSteer, TheMusicLeansTheWayTheCarIsSteered) {
    HeadlessAudioDevice device;
    // The device is a local that AudioSource only points to. It is set before the scene exists,
    // and the inner block ends the scene before the pointer is cleared, so no source of this scene
    // outlives the device.
    AudioSource::SetDevice(&device);
    {
        VehicleScene w;
        SceneOptions o;
        o.headings = {Vec3::forward};
        w.Build(o);
        GameObject::Create("SoundManager")->AddComponent<SoundManager>();
        LeftRightSteer* steer = AddSteer(w);
        AudioSource* music = SoundManager::instance->musicAudio.get();
        ASSERT_NE(music, nullptr);
        HoldRight(true);
        w.Step(10);
        // With the pan at half the input, 0.2 means the smoothed input has passed 0.4.
        EXPECT_GT(music->panStereo, 0.2f);
        EXPECT_FLOAT_EQ(music->panStereo, steer->inputX * 0.5f) << "half the steering input";
        HoldRight(false);
        HoldLeft(true);
        // Three times the frames of the first hold: the smoothed input starts on the right and has
        // to come back through zero before the pan can turn left.
        w.Step(30);
        HoldLeft(false);
        EXPECT_LT(music->panStereo, -0.2f);
    }
    AudioSource::SetDevice(nullptr);
}

TEST(SideSteer, BeforeTheFirstCornerTheCarStaysWithinTheRoad) {
    VehicleScene w;
    SceneOptions o;
    o.headings = {Vec3::forward};
    w.Build(o);
    LeftRightSteer* steer = AddSteer(w);
    HoldRight(true);
    float widest = 0.f;
    // Each position is sampled before the step that follows it, so the start counts too. Keeping
    // the largest value catches a single frame beyond the edge, which a look at the final position
    // alone would miss.
    for (int i = 0; i < 90; ++i, w.Step()) widest = std::max(widest, w.pos().x);
    EXPECT_FLOAT_EQ(widest, 3.6f) << "at the edge and never past it";
    EXPECT_FLOAT_EQ(steer->rightBoundary, 3.6f);
    HoldRight(false);
    HoldLeft(true);
    float least = 0.f;
    for (int i = 0; i < 90; ++i, w.Step()) least = std::min(least, w.pos().x);
    EXPECT_FLOAT_EQ(least, -3.6f);
    EXPECT_EQ(w.probe->Count("Wall"), 0);
}

// The step's limit was written per frame at 60 frames a second: the same hold moves the car as
// far at 30 or 144 frames a second.
TEST(SideSteer, TheSameHoldMovesTheCarAsFarAtAnyFrameRate) {
    // Reference distance, filled in by the first pass. 60 must stay first in the list, or the
    // other rates would be compared with 0.
    float at60 = 0.f;
    for (const float fps : {60.f, 30.f, 144.f}) {
        SCOPED_TRACE(fps);
        VehicleScene w;
        SceneOptions o;
        o.headings = {Vec3::forward};
        w.Build(o);
        AddSteer(w);
        HoldRight(true);
        // 0.2 s is 12 frames at 60 fps and 6 at 30, but 28.8 at 144, so the holds cannot match
        // exactly; the 8 percent tolerance below leaves room for that.
        w.StepSeconds(0.2f, 1.f / fps);
        HoldRight(false);
        w.StepSeconds(0.5f, 1.f / fps);  // the axis falls back and the car comes to rest across the road
        const float moved = w.pos().x;
        if (fps == 60.f) at60 = moved;
        EXPECT_GT(moved, 1.f);
        EXPECT_NEAR(moved, at60, 0.08f * at60);
    }
}

TEST(SideSteer, NothingMovesInADriftACornerBeforeTheNextStraightOrOnAStoppedCar) {
    VehicleScene w;
    w.Build();  // forward, then right at the corner
    PlaceCorner(CornerTemplate(), {0, 0, 40.f}, Vec3::forward, Vec3::right);
    LeftRightSteer* steer = AddSteer(w);
    // Valid only while the car heads forward, where x is the direction across the road. The extra
    // step after the release lets a late sideways move show up in the result as well.
    auto lateralWhileHeld = [&](int frames) {
        const float x0 = w.pos().x;
        HoldLeft(true);
        w.Step(frames);
        HoldLeft(false);
        w.Step();
        return w.pos().x - x0;
    };

    ASSERT_TRUE(w.DriveUntilAlong({0, 0, 40.f}, Vec3::forward, -9.f));
    w.Press();
    w.Step(12);
    ASSERT_EQ(w.car->state, CarState::Drifting);
    // Compared exactly afterwards: in a drift the input may neither build up from the held key nor
    // fall back towards zero.
    const float inputBefore = steer->inputX;
    EXPECT_EQ(lateralWhileHeld(6), 0.f) << "drifting";
    EXPECT_EQ(steer->inputX, inputBefore) << "the smoothed input waits for the straight";
    // The car may already have entered the corner during the drift frames; only if it has not does
    // it drive on to 4 m before the centre.
    ASSERT_TRUE(w.car->insideCorner || w.DriveUntilAlong({0, 0, 40.f}, Vec3::forward, -4.f));
    // Let go just short of the centre, so that the car leaves close to the middle line of the
    // outgoing road.
    ASSERT_TRUE(w.DriveUntilAlong({0, 0, 40.f}, Vec3::forward, -0.2f));
    w.Release();
    w.Step();
    ASSERT_EQ(w.car->currDirection, Vec3::right);
    // On the outgoing road, before its exit volume: the turn is not over yet.
    ASSERT_FALSE(w.car->cornerPassed);
    // The car now heads along +x, so z has become the direction across its road and any steering
    // would show there.
    const float zTurned = w.pos().z;
    HoldLeft(true);
    w.Step(10);
    HoldLeft(false);
    EXPECT_FLOAT_EQ(w.pos().z, zTurned) << "not before the corner is passed";
    // The same key and the same 10 frames are tried again once the corner is passed, so
    // cornerPassed is what makes the difference.
    ASSERT_TRUE(w.StepUntil([&] { return w.car->cornerPassed; }, 200));
    HoldLeft(true);
    w.Step(10);
    HoldLeft(false);
    EXPECT_GT(w.pos().z, zTurned + 0.5f) << "on the next straight it steers again (left of +x is +z)";

    if (w.manager) w.manager->isPaused = true;
    w.car->state = CarState::none;
    const Vector3 stopped = w.pos();
    HoldLeft(true);
    w.Step(20);
    HoldLeft(false);
    // The whole position is compared, so neither forward drive nor steering may move the car by
    // even a rounding error.
    EXPECT_EQ(w.pos(), stopped) << "a stopped, paused car stays where it is";
}

// ---------------------------------------------------------------------------------------------
// The car's two volumes

TEST(CarVolumes, TheCentreSensorRidesOnItsOwnBodyAndEveryConeCountsOnce) {
    VehicleScene w;
    SceneOptions o;
    o.headings = {Vec3::forward};
    o.withDisplay = true;
    w.Build(o);
    GameObject* sensor = PlayerCube::Find(*w.car->gameObject());
    ASSERT_NE(sensor, nullptr);
    EXPECT_EQ(sensor->tag, "PlayerCube");
    Rigidbody* own = sensor->GetComponent<Rigidbody>();
    ASSERT_NE(own, nullptr) << "a body of its own, so the controller is not told what it meets";
    EXPECT_TRUE(own->isKinematic);
    EXPECT_NE(own, w.car->GetComponent<Rigidbody>());

    // A static counter that outlives the scene, so it is zeroed before the cube is collected.
    GameStatistics::Collect_PowerCube_X_Times = 0;
    Obstacle("RoadBlocker", {0, 0, 20.f});
    GameObject* cube = Obstacle("Untagged", {0, 0, 40.f}, Vector3(1.f));
    cube->layer = PlayerCube::kTargetLayer;  // as the track's cubes are
    cube->AddComponent<PowerScoreHolder>()->Addscore = 10;
    // The cone stands at 20 and the cube at 40, so by 50 both of the car's volumes have gone past
    // both of them.
    ASSERT_TRUE(w.DriveUntilAlong({}, Vec3::forward, 50.f));
    EXPECT_EQ(GameStatistics::Hit_Cones_X_Times, 1);
    EXPECT_EQ(w.car->totalHitCount, 1);
    EXPECT_EQ(w.probe->Count("RoadBlocker"), 1) << "the controller heard of the cone once";
    EXPECT_EQ(w.LivesShown(), 2);
    EXPECT_EQ(GameStatistics::Collect_PowerCube_X_Times, 1) << "the sensor collected the cube once";
    EXPECT_EQ(w.manager->awards, 1);
}

// The shipped corner whose container hangs over the cell's far side, driven straight through
// without a turn: the car lets it fall on the way in and then meets it on the road.
TEST(CarVolumes, AFallenContainerWrecksTheCarAndKeepsOneBody) {
    VehicleScene w;
    SceneOptions o;
    o.headings = {Vec3::forward};
    w.Build(o);
    const std::vector<Prefab> styles = CornerStylePrefabs();
    // Index 31 is used below, so the list needs at least 32 styles.
    ASSERT_GT(styles.size(), 31u);
    GameObject* corner = PlaceCorner(styles[31], {0, 0, 42.f}, Vec3::forward, Vec3::left);
    Transform* container = corner->transform()->FindDeep("FallingContainer");
    ASSERT_NE(container, nullptr);
    // Read before the car moves; the container's height is checked again at the crash to show that
    // it really came down.
    const float hung = container->position().y;
    EXPECT_GT(hung, 2.f) << "it hangs over the road, clear of the car";
    // No button is pressed, so the car keeps its heading. At 20 it is still 22 m short of the
    // corner's centre, yet the container must already have its body.
    ASSERT_TRUE(w.DriveUntilAlong({}, Vec3::forward, 20.f));
    EXPECT_EQ(container->gameObject()->GetComponents<Rigidbody>().size(), 1u) << "let go as the car passed the strip";
    ASSERT_TRUE(w.StepUntil([&] { return w.car->die_Checker; }, 200));
    EXPECT_LT(container->position().y, 0.3f) << "it was down on the road when the car met it";
    EXPECT_EQ(GameStatistics::Hit_Container_X_Times, 1);
    w.StepSeconds(3.f);
    // Counted again after the crash and three more seconds: neither the impact nor the time since
    // may have added a second body.
    EXPECT_EQ(container->gameObject()->GetComponents<Rigidbody>().size(), 1u);
}
