/*
 * Drives a car down a straight road and checks what each thing it meets costs: a life, the run,
 * the theme or the mission. Each case starts with a new VehicleScene, puts tagged obstacles at
 * known z positions, steps until a condition holds and then reads the car, the manager and the
 * static counters and flags. Many results live in statics, so a case must build its own scene
 * before it reads them. Distances stand for times through the speed of 30: obstacles 6 units apart
 * are met 0.2 s apart, and 40 units take 1.33 s.
 */
#include <gtest/gtest.h>

#include "engine/physics/Rigidbody.h"
#include "tests/game/vehicle/VehicleScene.h"

using namespace vt;

namespace {
// Units per second. The throw test measures the push back against it, so it must match the speed
// the car really drives at.
constexpr float kSpeed = 30.f;  // theme 0

// With forward as the sole heading, the car stays on x = 0 and meets whatever a test places along
// z.
SceneOptions Straight(SceneType type = SceneType::Endless, bool display = true) {
    SceneOptions o;
    o.headings = {Vec3::forward};
    o.sceneType = type;
    o.withDisplay = display;
    return o;
}

// The builder adds nothing to the object; the name is enough for GameObject::Find to prove that
// the car made an instance.
Prefab Marker(const char* name) {
    return Prefab(name, [](GameObject&) {});
}

// Registers the scene by name so that the load at the end of a run has a target. Call it before
// the run can end.
void AddMainScreen() {
    SceneManager::AddToBuild("MainScreen", [] { GameObject::Create("MainScreenMarker"); });
}
bool OnMainScreen() { return SceneManager::GetActiveScene().name == "MainScreen"; }
}  // namespace

// Lives and statistics part ways here: the second cone falls within the second of protection, so
// it raises the cone counter but not totalHitCount.
TEST(CarLives, TwoConesWithinASecondCostOneLifeAndBothAreKnockedAway) {
    VehicleScene w;
    w.Build(Straight());
    // 6 units apart: 0.2 s at 30; the third comes 1.7 s after the first.
    Ref<GameObject> a = Obstacle("RoadBlocker", {0, 0, 20});
    Ref<GameObject> b = Obstacle("RoadBlocker", {0, 0, 26});
    Ref<GameObject> c = Obstacle("RoadBlocker", {0, 0, 70});
    // At z = 30 the cones at 20 and 26 are behind the car and the one at 70 is still far ahead.
    ASSERT_TRUE(w.DriveUntilAlong({}, Vec3::forward, 30.f));
    EXPECT_EQ(w.car->totalHitCount, 1);
    EXPECT_EQ(GameStatistics::Hit_Cones_X_Times, 2);
    EXPECT_EQ(w.LivesShown(), 2);
    EXPECT_FALSE(w.lowHealth->gameObject()->activeSelf());
    // A cone starts without a Rigidbody and as a trigger; the kick gives it a body and makes its
    // collider solid, and the protected hit must do so too.
    for (GameObject* cone : {a.get(), b.get()}) {
        ASSERT_NE(cone->GetComponent<Rigidbody>(), nullptr);
        EXPECT_FALSE(cone->GetComponent<BoxCollider>()->isTrigger);
    }
    const Vector3 aAt = a->transform()->position();
    w.StepSeconds(0.3f);
    EXPECT_GT(Vec3::Distance(a->transform()->position(), aAt), 3.f) << "the cone flies away";

    // Two units past the third cone's centre, so its contact has been handled. The protection from
    // the first cone has run out by then, and a second life goes.
    ASSERT_TRUE(w.DriveUntilAlong({}, Vec3::forward, 72.f));
    EXPECT_EQ(w.car->totalHitCount, 2);
    EXPECT_EQ(GameStatistics::Hit_Cones_X_Times, 3);
    EXPECT_EQ(w.LivesShown(), 1);
    EXPECT_TRUE(w.lowHealth->gameObject()->activeSelf()) << "two lives lost: the low-health alert";
    int on = 0, off = 0;
    // Samples the alert once per frame for 40 frames, about 0.67 s, and sorts each frame into
    // shown or hidden. Asking for more than 5 of both rules out an alert that is steadily on or
    // off, without fixing the blink rate.
    for (int i = 0; i < 40; ++i, w.Step()) (w.lowHealth->enabled() ? on : off)++;
    EXPECT_GT(on, 5);
    EXPECT_GT(off, 5) << "it blinks";

    // The third cone was kicked last, before the 40 sampled frames, so another 4 s covers the
    // delay of all three. A Ref turns false once its object is destroyed.
    w.StepSeconds(4.f);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_FALSE(c) << "kicked cones go 4 s later";
}

TEST(CarLives, TheThirdLifeThrowsTheCarAndLeavesItsConeAlone) {
    VehicleScene w;
    w.Build(Straight());
    // The road's slab, as under every track piece: the cone that is not kicked stands on it.
    GameObject* ground = GameObject::Create("Ground");
    // The slab is 1.2 thick, so its top lies at -0.65 + 0.6 = -0.05, just under the road level.
    // Its length of 200 around z = 60 covers -40 to 160, well past the last cone.
    ground->transform()->SetPosition({0, -0.65f, 60});
    ground->AddComponent<BoxCollider>()->size = {14.f, 1.2f, 200.f};
    // The cones stand 40 units apart, 1.33 s at 30, so each one is met after the protection of the
    // one before has ended and takes a life of its own.
    for (float z : {20.f, 60.f}) Obstacle("RoadBlocker", {0, 0, z});
    Ref<GameObject> last = Obstacle("RoadBlocker", {0, 0, 100});
    const Vector3 lastAt = last->transform()->position();
    ASSERT_TRUE(w.StepUntil([&] { return w.car->totalHitCount == 3; }));
    const Vector3 hitAt = w.pos();
    EXPECT_EQ(w.LivesShown(), 0);
    EXPECT_EQ(TapHelper::holdFlag, HoldState::RunEnding);
    EXPECT_TRUE(w.car->die_Checker);
    EXPECT_TRUE(w.car->no_LifeDead);
    EXPECT_EQ(VessaBridge::isCrashed, 1) << "the crash scene starts at once in the endless run";
    // The last life lets the kinematic body go: from here physics moves the car, and the mass of 5
    // takes part in the throw.
    auto* body = w.car->GetComponent<Rigidbody>();
    EXPECT_FALSE(body->isKinematic);
    EXPECT_FLOAT_EQ(body->mass, 5.f);
    w.Step(2);
    // A kinematic body that was driven keeps its speed when it lets go; the throw takes 8 off it.
    EXPECT_LT(body->velocity().z, kSpeed - 7.f) << "pushed back";
    EXPECT_GT(body->velocity().y, 3.f) << "and up";
    w.StepSeconds(0.3f);
    EXPECT_GT(w.pos().y, hitAt.y + 0.3f) << "thrown up";

    // Longer than the 4 s after which a kicked cone is removed, so a cone that is still there was
    // never due for removal.
    w.StepSeconds(5.f);
    ASSERT_TRUE(last) << "the cone of the last life is not destroyed";
    EXPECT_LT(Vec3::Distance(last->transform()->position(), lastAt), 0.5f) << "nor kicked, nor floating off";
    EXPECT_TRUE(last->GetComponent<Rigidbody>()->useGravity) << "it falls like any cone";
    EXPECT_EQ(GameStatistics::Hit_Cones_X_Times, 3);
}

// In the endless run a wall, a container or the last life ends the run 2 s later; in a mission
// only a falling container or an opening gate does.
TEST(CarRunEnd, WrecksEndTheRunTwoSecondsLater) {
    struct Case {
        const char* tag;
        Vector3 size;
        SceneType type;
        // False means that the crash is still reported, but no game over follows.
        bool ends;
    };
    const Vector3 box{6.f, 2.6f, 2.4f}, wall{11.f, 2.5f, 1.9f};
    const Case cases[] = {
        {"Wall", wall, SceneType::Endless, true},
        {"Container", box, SceneType::Endless, true},
        {"StaticContainer", box, SceneType::Endless, true},
        {"FallingContainer", box, SceneType::Endless, true},
        {"OpeningGate", box, SceneType::Endless, true},
        {"ThirdLife", {}, SceneType::Endless, true},
        {"FallingContainer", box, SceneType::Mission, true},
        {"OpeningGate", box, SceneType::Mission, true},
        {"Wall", wall, SceneType::Mission, false},
        {"Container", box, SceneType::Mission, false},
        {"ThirdLife", {}, SceneType::Mission, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.tag) + (k.type == SceneType::Mission ? " in a mission" : " endless"));
        VehicleScene w;
        AddMainScreen();
        w.Build(Straight(k.type));
        // "ThirdLife" is no obstacle tag; it stands for three cones spaced widely enough to take
        // one life each.
        if (std::string(k.tag) == "ThirdLife") {
            for (float z : {20.f, 60.f, 100.f}) Obstacle("RoadBlocker", {0, 0, z});
        } else {
            Obstacle(k.tag, {0, 0, 30}, k.size);
        }
        // Waits for any value but 0, since the flag becomes 1 or -1 depending on the case. The 2 s
        // are counted from this moment.
        ASSERT_TRUE(w.StepUntil([&] { return VessaBridge::isCrashed != 0; }));
        const float crashAt = Time::time;
        if (!k.ends) {
            EXPECT_EQ(VessaBridge::isCrashed, -1) << "handed over, but nothing ends the run";
            // One second more than the delay of an ending run, so a game over that was merely late
            // would show up here.
            w.StepSeconds(3.f);
            EXPECT_EQ(w.manager->gameOvers, 0);
            EXPECT_FALSE(OnMainScreen());
            continue;
        }
        ASSERT_TRUE(w.StepUntil([&] { return Time::time - crashAt >= 1.9f; }));
        EXPECT_EQ(w.manager->gameOvers, 0) << "not before 2 s";
        EXPECT_FALSE(OnMainScreen());
        // The static count is used from here on, because it can be read without going through
        // w.manager when the main screen replaces the run's scene.
        ASSERT_TRUE(w.StepUntil([&] { return TestRunManager::sceneGameOvers > 0; }, 30));
        EXPECT_EQ(TestRunManager::sceneGameOvers, 1);
        EXPECT_NEAR(TestRunManager::gameOverAt - crashAt, 2.f, 0.05f);
        EXPECT_EQ(TapHelper::holdFlag, HoldState::RunEnding);
        w.Step(2);
        EXPECT_TRUE(OnMainScreen()) << "the game-over step loads the main screen";
    }
}

// A wall met in mid-drift: the drift would hold half speed, but nothing may slow the ending down,
// so the game over comes 2 s of real time later.
TEST(CarRunEnd, AWreckInMidDriftEndsAtFullSpeed) {
    VehicleScene w;
    AddMainScreen();
    w.Build(Straight());
    Obstacle("Wall", {0, 0, 30}, {11.f, 2.5f, 1.9f});
    // The pointer goes down at the start and is never released, so the car is still drifting when
    // it reaches the wall.
    w.Press();
    ASSERT_TRUE(w.StepUntil([&] { return VessaBridge::isCrashed != 0; }));
    ASSERT_EQ(w.car->state, CarState::Drifting) << "the finger is still down";
    // Measured in unscaled time on purpose. If the drift kept its time scale of 0.5, 2 s of game
    // time would last 4 s here, while a check on Time::time would still pass.
    const float crashAt = Time::unscaledTime;
    ASSERT_TRUE(w.StepUntil([&] { return TestRunManager::sceneGameOvers > 0; }, 400));
    EXPECT_NEAR(Time::unscaledTime - crashAt, 2.f, 0.05f);
    EXPECT_EQ(Time::timeScale, 1.f);
}

// Even while the second of protection after a cone keeps the life, a barrel or a barricade throws
// the theme back and is counted, blown up and put away.
TEST(CarContacts, BarrelsAndBarricadesResetTheThemeDuringTheProtection) {
    struct Case {
        const char* tag;
        PopupMessageType fault;
        int* counter;
        // Seconds of game time from the contact until the object is switched off.
        float goneAfter;
    };
    const Case cases[] = {
        {"OilBarrel", PopupMessageType::BarrelHit, &GameStatistics::Blast_Barrels_X_Times, 0.2f},
        {"Barricade", PopupMessageType::BarricadeHit, &GameStatistics::Smash_Barricade_X_Times, 0.1f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.tag);
        VehicleScene w;
        w.Build(Straight());
        w.car->barrel_BlastEffect = Marker("BarrelBlast");
        w.car->barricade_Explosion = Marker("BarricadeBlast");
        // The cone comes first and starts the protection; the barrel or barricade 6 units behind
        // it is met about 0.2 s later, well inside that second.
        Obstacle("RoadBlocker", {0, 0, 20});
        Ref<GameObject> thing = Obstacle(k.tag, {0, 0, 26}, {2.4f, 1.2f, 0.7f});
        // Turned by 30 degrees so that the check for an unrotated explosion means something: one
        // that copied the barricade's rotation would fail it.
        thing->transform()->SetRotation(Quat::Euler(0, 30.f, 0));
        // Losing its tag marks the contact, and the time until the object disappears is measured
        // from here.
        ASSERT_TRUE(w.StepUntil([&] { return thing->tag == "Untagged"; }, 200));
        const float hitAt = Time::time;
        EXPECT_EQ(w.car->totalHitCount, 1) << "the cone took the life";
        EXPECT_EQ(*k.counter, 1);
        EXPECT_EQ(w.themes->Faults(k.fault), 1);
        EXPECT_EQ(w.LivesShown(), 2);
        ASSERT_TRUE(w.StepUntil([&] { return !thing->activeSelf(); }, 60));
        EXPECT_NEAR(Time::time - hitAt, k.goneAfter, 0.04f);
        GameObject* fx = GameObject::Find(k.fault == PopupMessageType::BarrelHit ? "BarrelBlast" : "BarricadeBlast");
        ASSERT_NE(fx, nullptr) << "the explosion is made";
        if (k.fault == PopupMessageType::BarricadeHit) {
            EXPECT_LT(Vec3::Distance(fx->transform()->position(), {0, 0, 26}), 1e-3f) << "where it stood";
            EXPECT_LT(Quat::Angle(fx->transform()->rotation(), Quat::identity), 1e-3f) << "with no rotation";
        }
        // Half a second more, with the car driving on, would reveal a second count or a second
        // fault.
        w.Step(30);
        EXPECT_EQ(*k.counter, 1) << "it acts once";
        EXPECT_EQ(w.themes->Faults(k.fault), 1);
    }
}

// The seventh corner of an endless stage: the car runs 2.2 s more and stops; nothing it meets then
// counts, not even a perfect lane; the upgrade routine raises the stage and carries the score.
TEST(CarStageEnd, AfterTheSeventhCornerTheCarRunsOnThenStops) {
    VehicleScene w;
    w.Build(Straight());
    GameManager_Endless::perfectDriftScore = 55;
    GameObject* road = GameObject::Create("Road");
    // The centres run from z = 20 to 20 + 6 x 20 = 140. Each volume is 10.5 deep, which leaves
    // gaps of 9.5, so the car's box of 3.8 is clear of one corner before it enters the next and
    // all seven are counted.
    for (int k = 0; k < 7; ++k)
        Volume(road->transform(), "Corner", {0, 1.25f, 20.f + 20.f * static_cast<float>(k)}, {10.5f, 2.5f, 10.5f});
    // The run-on starts near z = 147 and covers 2.2 x 30 = 66 units, to about 213. The cone at
    // 175, the lane at 185 and the wall at 200 therefore all lie within it.
    Ref<GameObject> cone = Obstacle("RoadBlocker", {0, 0, 175});
    Obstacle("Wall", {0, 0, 200}, {11.f, 2.5f, 1.9f});
    Volume(road->transform(), "Perfectlane", {0, 0.25f, 185.f}, {0.8f, 0.5f, 6.4f});

    ASSERT_TRUE(w.StepUntil([&] { return CarController::levelCompleted_Flag; }));
    const float endAt = Time::time;
    EXPECT_EQ(w.manager->GetCorners(), 7);
    EXPECT_EQ(w.manager->levelsCompleted, 1);
    EXPECT_EQ(CarController::totalTurns, 0);
    EXPECT_NEAR(w.pos().z, 140.f + 5.25f + 1.9f, 1.f) << "on leaving the seventh corner";

    // The stage has just ended, so this press must be ignored although the car is still moving.
    w.Press();
    w.Step(5);
    EXPECT_NE(w.car->state, CarState::Drifting) << "no drift after the stage";
    w.Release();

    ASSERT_TRUE(w.StepUntil([&] { return w.car->state == CarState::none; }));
    EXPECT_NEAR(Time::time - endAt, 2.2f, 0.05f);
    EXPECT_GT(w.pos().z, 200.f) << "it ran through the cone and the wall";
    const Vector3 stoppedAt = w.pos();
    w.StepSeconds(1.f);
    EXPECT_EQ(w.pos(), stoppedAt);

    EXPECT_EQ(w.car->totalHitCount, 0);
    EXPECT_EQ(GameStatistics::Hit_Cones_X_Times, 0);
    ASSERT_TRUE(cone);
    EXPECT_EQ(cone->GetComponent<Rigidbody>(), nullptr);
    EXPECT_EQ(VessaBridge::isCrashed, 0);
    EXPECT_FALSE(w.car->crashed);
    // The probe did see the lane, which shows that the car crossed it and that the missing award
    // is the car's own decision.
    EXPECT_EQ(w.probe->Count("Perfectlane"), 1);
    EXPECT_EQ(w.manager->awards, 0) << "a lane of the run-on scores nothing";

    EXPECT_EQ(UpgradeScore_Manager::stage_Index, 2);
    EXPECT_EQ(UpgradeScore_Manager::upgrade_CurrentScore, 55);
    EXPECT_EQ(w.car->gameObject()->tag, "Untagged");
    EXPECT_EQ(TapHelper::holdFlag, HoldState::RunEnding);
    EXPECT_TRUE(TestWorld::LogContains("****************UPGRADE****************"));
    // Beyond the 2 s delay of a wreck, so the wall in the run-on has not scheduled a game over
    // either.
    w.StepSeconds(3.f);
    EXPECT_EQ(w.manager->gameOvers, 0);
}

TEST(CarContacts, FinishDecidesTheMission) {
    for (bool accomplished : {true, false}) {
        VehicleScene w;
        w.Build(Straight(SceneType::Mission));
        // Set after the build, so nothing done while building can overwrite it before the car
        // reaches the finish.
        CarController::mission_Accomplished = accomplished;
        Obstacle("FinishTrigger", {0, 0, 20}, {7.2f, 2.5f, 1.f});
        ASSERT_TRUE(w.DriveUntilAlong({}, Vec3::forward, 25.f));
        EXPECT_EQ(w.manager->wins, accomplished ? 1 : 0);
        EXPECT_EQ(w.manager->losses, accomplished ? 0 : 1);
    }
}
