// The track's scripted triggers, on the shipped templates where there are some: what sets each one
// off, what it does, and the faults of their first design (a second rigid body, a slow motion
// that outlives its key, a lane flag that outlives the scene).
#include <gtest/gtest.h>

#include "content/track/TrackPrefabs.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tween.h"
#include "game/camera/CameraShakes.h"
#include "game/core/TimeScale.h"
#include "game/track/DroppingCubeTrigger.h"
#include "game/track/Highlight_Lane.h"
#include "game/track/OpenDoorMission.h"
#include "game/track/PowerScoreHolder.h"
#include "game/track/TriggerEvent.h"
#include "game/vehicle/CarController.h"
#include "tests/game/track/TriggersTestKit.h"

using tk::Mover;

namespace {

// Checks the track's triggers by moving tagged kinematic boxes through them and stepping a small
// world. A test builds a trigger box with its script, or instantiates the shipped prefab, and
// steps once so the components start. It then places a Mover inside or outside and reads the
// result from activity flags, the time scale, tweens, counters and played sounds. The Mover's tag
// decides whether a trigger answers, so tests often send a wrong tag first and expect nothing.
// Some results live in static fields that outlast a world, so tests that count from them set them
// by hand first.
constexpr Vector3 kAway{0.f, 0.f, -40.f};

// The centre is raised by half the height, so the box stands on `at` instead of being sunk
// halfway: a height of 2.5 spans y 0 to 2.5. Mover boxes are built the same way, so placing one at
// the same point overlaps it.
GameObject* TriggerBox(const char* name, Vector3 at, Vector3 size) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(at);
    auto* box = go->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = size;
    box->center = {0.f, size.y * 0.5f, 0.f};
    return go;
}

// Passes `m` into the box at the origin and out again, with the frames of a car's pass.
void PassThrough(TestWorld& w, Mover& m) {
    // Entries and exits are noticed while the world steps, so both placements need frames after
    // them. The mover ends parked at kAway, ready for a fresh entry.
    m.Place({0.f, 0.f, 0.f});
    w.Step(3);
    m.Place(kAway);
    w.Step(3);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TriggerEvent

TEST(TriggerEvent, FiresOnceOnThePlayerVolumeAndNeverOnTheCentreSensor) {
    GameTestWorld w;
    GameObject* cam = tk::MakeMainCamera();
    GameObject* sign = GameObject::Create("Sign");
    GameObject* sparks = GameObject::Create("Sparks");
    // Starts hidden, so finding it active later proves that the trigger switched it on.
    sparks->SetActive(false);
    GameObject* strip = TriggerBox("Strip", {0, 0, 0}, {7.2f, 2.5f, 1.f});
    auto* trigger = strip->AddComponent<TriggerEvent>();
    trigger->selectFeature = TriggerEvent::SelectFeature::HideGameObject;
    trigger->target = sign->transform();
    // The three delays differ (particles 0.2 s, shake 0.3 s, hiding 0.5 s), so the checks below
    // can tell the effects apart by time.
    trigger->_hideObject.hide_delay = 0.5f;
    trigger->_particleEffect.particelEffect = sparks;
    trigger->_particleEffect.particleDelay = 0.2f;
    trigger->cameraShake = true;
    trigger->shakedelay = 0.3f;
    w.Step();

    Mover sensor("PlayerCube", kAway);
    PassThrough(w, sensor);
    // One second outlasts the longest delay of 0.5 s, so a wrongly started effect would have shown
    // by now.
    w.StepSeconds(1.f);
    EXPECT_FALSE(trigger->flag) << "the centre sensor never sets it off";
    EXPECT_TRUE(sign->activeSelf());
    EXPECT_FALSE(sparks->activeSelf());
    EXPECT_FALSE(Tween::IsTweening(cam));

    Mover player("Player", kAway);
    player.Place({0, 0, 0});
    w.Step();
    EXPECT_TRUE(trigger->flag);
    // Time since the entry frame adds up over the next waits: 0.15 s is before the particles, 0.25
    // s after them, 0.35 s after the shake begins and 0.55 s after the sign is hidden.
    w.StepSeconds(0.15f);
    EXPECT_FALSE(sparks->activeSelf()) << "the particles wait their delay";
    w.StepSeconds(0.1f);
    EXPECT_TRUE(sparks->activeSelf());
    EXPECT_FALSE(Tween::IsTweening(cam)) << "the shake waits its delay";
    w.StepSeconds(0.1f);
    EXPECT_TRUE(Tween::IsTweening(cam)) << "the rumble";
    EXPECT_TRUE(sign->activeSelf());
    w.StepSeconds(0.2f);
    EXPECT_FALSE(sign->activeSelf()) << "hidden after its delay";

    // A second pass finds it spent.
    player.Place(kAway);
    // The player has stood in the strip since the first entry, so it must leave before another
    // entry can happen. The wait also lets the first shake run out, which the last tween check
    // relies on.
    w.StepSeconds(1.f);
    // Both objects are put back by hand to their state before the trigger fired. Otherwise a
    // second firing would change nothing visible.
    sign->SetActive(true);
    sparks->SetActive(false);
    PassThrough(w, player);
    w.StepSeconds(1.f);
    EXPECT_TRUE(sign->activeSelf()) << "fires once per life";
    EXPECT_FALSE(sparks->activeSelf());
    EXPECT_FALSE(Tween::IsTweening(cam));
}

// The objects of a physics trigger fall with one body each, whatever body they had already.
TEST(TriggerEvent, PhysicsObjectsFallWithOneBodyEach) {
    GameTestWorld w;
    GameObject* ground = GameObject::Create("Ground");
    ground->transform()->SetPosition({0, -0.5f, 10.f});
    // One unit thick with its centre at y -0.5, so the top face lies at y 0 and a fallen crate's
    // height can be read directly.
    ground->AddComponent<BoxCollider>()->size = {20.f, 1.f, 30.f};
    auto crate = [](const char* name, float x) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition({x, 3.f, 10.f});
        go->AddComponent<BoxCollider>()->size = Vector3(1.f);
        return go;
    };
    GameObject* bare = crate("Bare", -3.f);
    GameObject* held = crate("Held", 3.f);  // already on a kinematic body, as a hit container is
    // The pointer is kept to show at the end that this same body was released, not replaced by a
    // new one.
    auto* heldBody = held->AddComponent<Rigidbody>();
    heldBody->isKinematic = true;

    GameObject* strip = TriggerBox("Strip", {0, 0, 0}, {7.2f, 2.5f, 1.f});
    auto* trigger = strip->AddComponent<TriggerEvent>();
    trigger->selectFeature = TriggerEvent::SelectFeature::addPhysics;
    trigger->_applyPhysics.physicsObjects = {bare, held, held};  // listed twice: still one body
    trigger->_applyPhysics.physicsDelay = 0.1f;
    w.Step();

    Mover player("Player", kAway);
    PassThrough(w, player);
    // Covers the 0.1 s delay and the drop. A crate of edge 1 comes to rest with its centre at 0.5,
    // which is 2.5 below its start.
    w.StepSeconds(2.f);
    for (GameObject* go : {bare, held}) {
        SCOPED_TRACE(go->name);
        ASSERT_EQ(go->GetComponents<Rigidbody>().size(), 1u);
        EXPECT_FALSE(go->GetComponent<Rigidbody>()->isKinematic);
        EXPECT_NEAR(go->transform()->position().y, 0.5f, 0.1f) << "fallen onto the ground";
    }
    EXPECT_EQ(held->GetComponent<Rigidbody>(), heldBody);
}

// ---------------------------------------------------------------------------------------------
// Dropping lanes (the shipped tile)

TEST(DroppingLane, SinksOnEveryEntryOfAnyVolumeAtTheTilesFarEnd) {
    GameTestWorld w;
    GameObject* tile = Object::Instantiate(DroppingLanePrefab(6), Vector3(0.f), Quat::identity);
    auto* drop = tile->GetComponent<DroppingCubeTrigger>();
    ASSERT_NE(drop, nullptr);
    Transform* lane = drop->droppingParentCube.get();
    Transform* marks = drop->droppingChildCube.get();
    // The two parts sink separately, with their own delay and depth, so both are needed for the
    // timings below.
    ASSERT_TRUE(lane && marks);
    w.Step();

    // Across the middle of the tile nothing happens: the car's nose meets the far end first.
    Mover cone("Untagged", {0, 0, -1.f}, {0.5f, 0.8f, 0.5f});
    // Longer than the lane's 0.2 s wait, so a lane set off by the cone would already have moved.
    w.StepSeconds(0.5f);
    EXPECT_EQ(lane->localPosition().y, 0.f);

    for (const char* tag : {"Untagged", "PlayerCube", "Player"}) {
        SCOPED_TRACE(tag);
        // The previous tag left both parts sunk. Back at zero, the same tile has to drop again for
        // the next tag, which shows that it is not spent after one use.
        lane->SetLocalPosition(Vector3(0.f));
        marks->SetLocalPosition(Vector3(0.f));
        // Starts beyond the far end and is given two frames there, so the move to z 4.6 is a real
        // entry and not a box created inside the trigger.
        Mover m(tag, {0, 0, 8.f});
        w.Step(2);
        m.Place({0, 0, 4.6f});  // into the far end of the tile
        w.Step();
        // At 0.15 s the marks are moving and the lane is still waiting. The next 0.2 s bring the
        // total to 0.35 s, so the lane has then been sinking for about 0.15 s.
        w.StepSeconds(0.15f);
        EXPECT_LT(marks->localPosition().y, -0.3f) << "the marks sink first";
        EXPECT_EQ(lane->localPosition().y, 0.f) << "the lane waits 0.2 s";
        w.StepSeconds(0.2f);
        EXPECT_LT(lane->localPosition().y, -0.5f) << "then the lane goes";
        // Long enough for both drops to finish, so the end depths can be compared almost exactly.
        w.StepSeconds(2.f);
        EXPECT_FLOAT_EQ(lane->localPosition().y, -30.f);
        EXPECT_FLOAT_EQ(marks->localPosition().y, -1.5f);
        // Parked clear of the tile, so the next tag makes its entry alone.
        m.Place(kAway);
        w.Step(2);
    }
}

// ---------------------------------------------------------------------------------------------
// Gate key (the shipped key and doors)

namespace {
// A world with the shipped gate piece, a main camera to shake and a time owner, stepped once so
// they have started. The sensor is a member, so it is created after the base world and before the
// constructor body.
struct GateWorld : GameTestWorld {
    GameObject* cam = nullptr;
    GameObject* piece = nullptr;
    OpenDoorMission* key = nullptr;
    Transform* doors = nullptr;
    Mover sensor{"PlayerCube", kAway};
    GateWorld() {
        // The run's time owner rides on the car; here on an object of its own.
        GameObject::Create("TimeOwner")->AddComponent<TimeScale>();
        cam = tk::MakeMainCamera();
        piece = Object::Instantiate(GateKeyPrefab(), Vector3(0.f), Quat::identity);
        key = piece->GetComponentInChildren<OpenDoorMission>();
        doors = piece->transform()->FindDeep("Doors");
        // The counter is static and keeps its value from one test to the next, so the presses are
        // counted from zero here.
        GameStatistics::Press_Key_X_Times = 0;
        Step();
    }
    void Press() {
        // One frame inside is enough to press the key. The move away is not stepped here: the
        // caller sees the state of the press frame itself, and the exit comes with its next step.
        sensor.Place({0, 0, 0});
        Step();
        sensor.Place(kAway);
    }
    // Scaled seconds, at whatever the time scale is.
    void StepScaled(float seconds) {
        // Time::time advances by scaled time, so at half speed 0.5 s here take a full second of
        // frames. The small margin keeps rounding in the sum from costing one more frame.
        const float end = Time::time + seconds;
        StepUntil([&] { return Time::time >= end - 1e-4f; }, 2000);
    }
};
}  // namespace

TEST(GateKey, PressedItSinksTheDoorsAndSlowsTheGameForASecond) {
    GateWorld w;
    ASSERT_TRUE(w.key && w.doors);
    auto* lamp = w.piece->transform()->FindDeep("KeyLamp")->gameObject()->GetComponent<MeshRenderer>();
    EXPECT_FALSE(lamp->enabled());
    // Taken before the press, so the last check can show that the lurch leaves no lasting tilt.
    const Vector3 rest = w.cam->transform()->localEulerAngles();

    // The car's "Player" box does not press it.
    Mover player("Player", kAway);
    player.Place({0, 0, 0});
    w.Step(3);
    player.Place(kAway);
    EXPECT_EQ(Time::timeScale, 1.f);

    w.Press();
    EXPECT_EQ(Time::timeScale, 0.5f);
    EXPECT_EQ(GameStatistics::Press_Key_X_Times, 1);
    EXPECT_TRUE(lamp->enabled()) << "the key lights";
    GameObject* sparks = GameObject::Find("openDoorKey_Effect");
    ASSERT_NE(sparks, nullptr);
    EXPECT_NEAR(sparks->transform()->position().y, 2.f, 1e-4f);

    // The waits add up to 0.12 s, 1.02 s and 1.12 s of game time after the press. They bracket the
    // start of the lurch at 0.1 s and the return to full speed at 1.1 s.
    w.StepScaled(0.12f);
    EXPECT_TRUE(CameraShakes::IsMainCameraTweening()) << "the gate lurch after 0.1 s";
    w.StepScaled(0.9f);
    EXPECT_EQ(Time::timeScale, 0.5f);
    EXPECT_LT(w.doors->position().y, -3.9f) << "the doors have sunk";
    w.StepScaled(0.1f);
    EXPECT_EQ(Time::timeScale, 1.f) << "full speed 1.1 s after the press";
    EXPECT_FALSE(CameraShakes::IsMainCameraTweening());
    EXPECT_LT(Vec3::Distance(w.cam->transform()->localEulerAngles(), rest), 1e-3f) << "the camera at rest";
}

TEST(GateKey, ItsSlowMotionEndsWhenTheKeyGoesWithinTheSecond) {
    // Destroying the row and switching it off are separate ways for the key to go, and both must
    // give the speed back.
    for (const bool destroyed : {true, false}) {
        SCOPED_TRACE(destroyed ? "its row destroyed" : "its row switched off");
        GateWorld w;
        w.Press();
        // In the middle of the slow motion, so the key still has its own ending ahead of it when
        // it goes.
        w.StepScaled(0.5f);
        ASSERT_EQ(Time::timeScale, 0.5f);
        if (destroyed)
            Object::Destroy(w.piece);
        else
            w.piece->SetActive(false);
        w.Step();
        EXPECT_EQ(Time::timeScale, 1.f);
        // Runs well past the moment the slow motion would have ended by itself, to show that
        // nothing changes the speed afterwards.
        w.StepSeconds(2.f);
        EXPECT_EQ(Time::timeScale, 1.f);
    }
}

TEST(GateKey, ASecondPressWithinTheSecondSkipsItsLurch) {
    GateWorld w;
    w.Press();
    // The first lurch began at 0.1 s and is still running at 0.3 s, which the count of one tween
    // confirms.
    w.StepScaled(0.3f);
    ASSERT_EQ(Tween::CountOf(w.cam), 1);
    w.Press();
    // A second lurch would start 0.1 s after the second press, so at 0.15 s it would show as a
    // second tween. The press itself still counts.
    w.StepScaled(0.15f);
    EXPECT_EQ(Tween::CountOf(w.cam), 1) << "one lurch at a time";
    EXPECT_EQ(GameStatistics::Press_Key_X_Times, 2);
    w.StepScaled(2.f);
    EXPECT_EQ(Time::timeScale, 1.f);
}

// ---------------------------------------------------------------------------------------------
// Power cubes

TEST(PowerCube, ScoresOnlyInTheEndlessRunBeforeTheStageEnd) {
    // Only the score and its sound depend on the case. The counter, the hit sound, the blast and
    // the hiding are expected in all three.
    const struct {
        const char* name;
        SceneType type;
        bool stageComplete;
        bool awards;
    } cases[] = {
        {"endless run", SceneType::Endless, false, true},
        {"mission", SceneType::Mission, false, false},
        {"endless run-on after the seventh corner", SceneType::Endless, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameTestWorld w;
        tk::Sounds sounds{SoundManager::SOUND_POWERCUBE_HIT, SoundManager::SOUND_POWERCUBE_COLLECTED};
        tk::AwardLog* run = tk::MakeRunManager(c.type);
        // A static flag, so it is set on every pass and not left over from the case before.
        CarController::levelCompleted_Flag = c.stageComplete;
        GameStatistics::Collect_PowerCube_X_Times = 0;
        GameObject* cube = TriggerBox("PowerCube", {0, 0, 0}, Vector3(1.f));
        auto* holder = cube->AddComponent<PowerScoreHolder>();
        holder->Addscore = 10;
        holder->AddScoreBlast_Effect = PowerCubeBlastPrefab();
        w.Step();

        Mover player("Player", kAway);
        player.Place({0, 0, 0});
        // The car's box stays inside the cube from here on, so the entries counted below come from
        // the sensor alone.
        w.Step(2);
        EXPECT_EQ(GameStatistics::Collect_PowerCube_X_Times, 0) << "the car's box does not collect it";

        Mover sensor("PlayerCube", kAway);
        sensor.Place({0, 0, 0});
        w.Step();
        EXPECT_EQ(GameStatistics::Collect_PowerCube_X_Times, 1);
        EXPECT_EQ(sounds.Played(SoundManager::SOUND_POWERCUBE_HIT), 1);
        ASSERT_NE(GameObject::Find("AddScoreBlast_Effect"), nullptr) << "the blast";
        // In again before it hides: a second entry counts (and scores) again.
        sensor.Place(kAway);
        // One frame outside gives the exit, without which the next placement would be no new
        // entry. Both frames fit within the 0.1 s before the cube hides.
        w.Step();
        sensor.Place({0, 0, 0});
        w.Step();
        EXPECT_EQ(GameStatistics::Collect_PowerCube_X_Times, 2);
        w.StepSeconds(0.12f);
        EXPECT_FALSE(cube->activeSelf()) << "gone 0.1 s after the touch";

        if (c.awards) {
            // Two entries, so two awards of 10 points.
            ASSERT_EQ(run->awards.size(), 2u);
            EXPECT_EQ(run->awards[0].points, 10);
            EXPECT_EQ(run->awards[0].what, "Power Cube");
            EXPECT_EQ(sounds.Played(SoundManager::SOUND_POWERCUBE_COLLECTED), 2);
        } else {
            EXPECT_TRUE(run->awards.empty());
            EXPECT_EQ(sounds.Played(SoundManager::SOUND_POWERCUBE_COLLECTED), 0);
        }
        w.StepSeconds(0.6f);
        EXPECT_EQ(GameObject::Find("AddScoreBlast_Effect"), nullptr) << "the blast removes itself";
    }
}

// ---------------------------------------------------------------------------------------------
// Lane markers

namespace {
// The renderer starts switched off, so a marker is dark until its script lights it. The box is 4
// long, so it reaches 2 units either side of `at` along z.
GameObject* Marker(const char* name, Vector3 at) {
    GameObject* go = TriggerBox(name, at, {2.f, 1.5f, 4.f});
    go->AddComponent<MeshFilter>();
    go->AddComponent<MeshRenderer>()->SetEnabled(false);
    go->AddComponent<Highlight_Lane>();
    return go;
}
bool Lit(GameObject* marker) { return marker->GetComponent<MeshRenderer>()->enabled(); }
}  // namespace

TEST(LaneMarker, OneLightsAtATimeAndOnlyTheLitOneHandsTheFlagBack) {
    GameTestWorld w;
    // Two markers that overlap between z = 1 and 2, and a third further on.
    GameObject* a = Marker("A", {0, 0, 0});
    GameObject* b = Marker("B", {0, 0, 3.f});
    GameObject* c = Marker("C", {0, 0, 12.f});
    w.Step();
    // The sensor is 0.6 wide and covers z -1.3 to -0.7, inside A (-2 to 2) and short of B (1 to
    // 5). At z 1.5 it covers 1.2 to 1.8, which lies in both.
    Mover sensor("PlayerCube", {0, 0, -1.f}, {0.6f, 0.6f, 0.6f});
    Mover player("Player", {0, 0, 0});  // the car's box does not light them
    w.Step(3);
    EXPECT_TRUE(Lit(a));
    EXPECT_FALSE(Lit(b) || Lit(c));

    sensor.Place({0, 0, 1.5f});  // in both
    w.Step(3);
    EXPECT_TRUE(Lit(a));
    EXPECT_FALSE(Lit(b)) << "stays dark while another is lit";
    sensor.Place({0, 0, 0.f});  // out of B only: A stays the lit one
    // Leaving B, which is dark, must neither darken A nor free the flag that A holds.
    w.Step(3);
    sensor.Place({0, 0, 12.f});  // out of A, into C
    w.Step(3);
    EXPECT_FALSE(Lit(a));
    EXPECT_TRUE(Lit(c));
    EXPECT_FALSE(Lit(b));
    sensor.Place({0, 0, 30.f});
    w.Step(3);
    EXPECT_FALSE(Lit(a) || Lit(b) || Lit(c));
    // True means that no marker is lit and the next one may light.
    EXPECT_TRUE(Highlight_Lane::only_Once_Time);
}

TEST(LaneMarker, AReloadOrTheLitMarkersEndLetsAMarkerLightAgain) {
    GameTestWorld w;
    SceneManager::AddToBuild("Run", [] {
        Marker("Lane", {0, 0, 0});
        Marker("Next", {0, 0, 10.f});
    });
    // The first pass leaves its scene with a marker lit and the static flag taken. The second load
    // shows that the flag does not block the new scene's markers.
    for (int reload = 0; reload < 2; ++reload) {
        SCOPED_TRACE(reload);
        w.LoadScene("Run");
        // Made after the load, so that it belongs to the new scene.
        Mover sensor("PlayerCube", {0, 0, 0}, {0.6f, 0.6f, 0.6f});
        w.Step(3);
        GameObject* lane = GameObject::Find("Lane");
        ASSERT_TRUE(Lit(lane)) << "a marker lights in the new scene";
        EXPECT_FALSE(Highlight_Lane::only_Once_Time);
        // The scene goes while the marker is lit.
    }
    // The lit marker destroyed while the sensor is on it (its row dropped behind the car).
    Mover sensor("PlayerCube", {0, 0, 0}, {0.6f, 0.6f, 0.6f});
    w.Step(3);
    // The sensor has not moved off, so the marker gets no ordinary exit and has to free the flag
    // as it is destroyed.
    Object::Destroy(GameObject::Find("Lane"));
    // Lets the destruction take effect before the sensor reaches the next marker.
    w.Step();
    sensor.Place({0, 0, 10.f});
    w.Step(3);
    EXPECT_TRUE(Lit(GameObject::Find("Next")));
}
