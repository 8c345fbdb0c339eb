/*
 * Checks the drift from press to release: when it may start, what it does to time, body, skids and
 * smoke, and which releases turn the car. A held pointer puts the car into Drifting at half time
 * scale while it slides on along the old heading. The release then cancels a short tap, completes
 * the turn, keeps the drift going or, during the help, stops the car. The outcome depends on the
 * stage, the help flags and the corner area, which are set through statics, so each case needs its
 * own VehicleScene.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/input/Input.h"
#include "tests/game/vehicle/VehicleScene.h"

using namespace vt;

namespace {
// Presses low on the screen and holds long enough for a real drift (not a tap).
void PressAndHold(VehicleScene& w, int frames = 20) {
    // A height of 0.25 is well below the 0.7 line above which a press starts no drift.
    w.Press(0.5f, 0.25f);
    w.Step(frames);
}

// Degrees from +z toward +x: forward gives 0, right gives 90 and left gives -90.
float YawOf(const Vector3& v) { return std::atan2(v.x, v.z) * Mathf::Rad2Deg; }

// A right-hand corner ahead of the start, its corner area 5.25 either side of the cell centre.
const Vector3 kCell{0.f, 0.f, 40.f};
constexpr float kBeforeTheCornerArea = -12.f;  // the car's box is still clear of it

void PlaceTheCorner() { PlaceCorner(CornerTemplate(), kCell, Vec3::forward, Vec3::right); }

// Puts the finger down on the approach, far from the corner area.
void PressOnTheApproach(VehicleScene& w) {
    // Ten units before the early release point. At half time the car covers 15 units per real
    // second, so the finger stays down for about 0.67 s and the release is no short tap.
    ASSERT_TRUE(w.DriveUntilAlong(kCell, Vec3::forward, -22.f));
    w.Press();
}

// Lets go once the car's centre is `along` from the cell centre on the old heading; it moves at
// most half a frame's step past that point.
void ReleaseAt(VehicleScene& w, float along) {
    // At speed 30 and time scale 0.5 a frame moves the car 0.25, so the aim is 0.125 short.
    // Stopping at the first frame past it leaves the car within 0.125 of the wanted point on
    // either side.
    const float halfStep = 0.5f * w.car->currentSpeed * TestWorld::kFrame * Time::timeScale;
    ASSERT_TRUE(w.DriveUntilAlong(kCell, Vec3::forward, along - halfStep));
    w.Release();
    // The car reacts to the release in this frame; callers can check the result at once.
    w.Step();
}
}  // namespace

TEST(CarDrift, StartsOnAHeldPointerAndSlidesAlongTheOldHeading) {
    VehicleScene w;
    w.Build();
    w.Step(10);
    // The body yaws during the drift, so x is what shows that the path itself does not bend.
    const float x0 = w.pos().x;
    PressAndHold(w, 40);
    CarController* car = w.car;
    EXPECT_EQ(car->state, CarState::Drifting);
    EXPECT_TRUE(car->isDrifting);
    EXPECT_FALSE(car->cornerPassed);
    EXPECT_TRUE(car->hold_NotJustTap);
    EXPECT_FLOAT_EQ(Time::timeScale, 0.5f);
    EXPECT_EQ(car->currDirection, Vec3::forward) << "the heading only changes at the release";
    EXPECT_FLOAT_EQ(w.pos().x, x0) << "it slides straight on";
    for (auto& s : car->skids) EXPECT_TRUE(s->emit);
    for (auto& s : car->smoke) EXPECT_TRUE(s->emissionEnabled);
    // The alpha is the speed over 100, so 30 gives 0.3.
    for (auto& s : car->smoke) EXPECT_NEAR(s->startColor.a, 30.f / 100.f, 1e-5f) << "smoke thickens with speed";
}

// Before the help has been completed a release turns only inside the corner area: one on the
// approach keeps the drift, the one at the cell centre lands the car on the new centre line.
TEST(CarDrift, HeadingChangesOnlyOnACompletingRelease) {
    VehicleScene w;
    // Needed for this test: with the help done and stage 1 or later, the release on the approach
    // would already turn the car.
    MainScreen::isHelpShowOnce = false;
    w.Build();
    PlaceTheCorner();
    CarController* car = w.car;
    PressOnTheApproach(w);
    ReleaseAt(w, kBeforeTheCornerArea);
    w.Step(10);
    EXPECT_EQ(car->state, CarState::Drifting) << "a release before the corner area keeps the drift";
    EXPECT_EQ(car->currDirection, Vec3::forward);
    EXPECT_FLOAT_EQ(w.pos().x, 0.f) << "still sliding along the old heading";
    EXPECT_GT(w.pos().z - kCell.z, kBeforeTheCornerArea);

    // The drift has gone on without a finger, and only another release can end it, so the pointer
    // must go down again first.
    w.Press();
    ReleaseAt(w, 0.f);
    EXPECT_EQ(car->state, CarState::MoveForward);
    EXPECT_EQ(car->currDirection, Vec3::right);
    EXPECT_FALSE(car->cornerPassed) << "no new drift before the next CornerPassed volume";
    EXPECT_FALSE(car->isDrifting);
    for (auto& s : car->skids) EXPECT_FALSE(s->emit);

    w.StepSeconds(1.f);
    EXPECT_GT(w.pos().x, 15.f) << "out along the new heading";
    EXPECT_NEAR(w.pos().z, kCell.z, 0.3f) << "on the new centre line, where the finger came up";
    EXPECT_NEAR(YawOf(car->transform()->forward()), 90.f, 0.5f) << "the body straightened along it";
    EXPECT_EQ(w.probe->Count("Wall"), 0);
}

// Inside the corner area each release in the table turns. Outside it, one of two things is needed:
// the help done and a stage of at least 1, or a holdFlag of WaitForPress, AtReleasePoint or
// HelpOver. So stage 0 with the help done fails on the approach, while stage 1 without it passes
// with HelpOver.
TEST(CarDrift, WhichReleasesCompleteTheTurn) {
    struct Case {
        int stage;
        bool helpDone;
        bool inCorner;  // released at the cell centre, else on the approach
        int holdFlag;
        bool turns;
    } cases[] = {
        {1, true, false, HoldState::Idle, true},
        {2, true, false, HoldState::Idle, true},
        {0, true, false, HoldState::Idle, false},
        {1, false, false, HoldState::Idle, false},
        {1, false, true, HoldState::Idle, true},
        {1, false, false, HoldState::WaitForPress, true},
        {1, false, false, HoldState::AtReleasePoint, true},
        {1, false, false, HoldState::HelpOver, true},
        {1, false, false, HoldState::RunEnding, false},
        {0, false, true, HoldState::Idle, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stage " << c.stage << " help " << c.helpDone << " corner " << c.inCorner
                                        << " holdFlag " << c.holdFlag);
        VehicleScene w;
        UpgradeScore_Manager::stage_Index = c.stage;
        MainScreen::isHelpShowOnce = c.helpDone;
        w.Build();
        PlaceTheCorner();
        // Set after the build so that the value under test stands, whatever the start of the scene
        // writes to it.
        TapHelper::holdFlag = c.holdFlag;
        PressOnTheApproach(w);
        ReleaseAt(w, c.inCorner ? 0.f : kBeforeTheCornerArea);
        EXPECT_EQ(w.car->currDirection == Vec3::right, c.turns);
        EXPECT_EQ(w.car->state, c.turns ? CarState::MoveForward : CarState::Drifting);
    }
}

TEST(CarDrift, ShortTapCancelsAndTheCarMayDriftAgainAtOnce) {
    VehicleScene w;
    w.Build();
    w.Press();
    w.Step(3);  // 0.05 s real, 0.025 s of half-speed time
    EXPECT_EQ(w.car->state, CarState::Drifting);
    w.Release();
    w.Step();
    CarController* car = w.car;
    EXPECT_EQ(car->state, CarState::MoveForward);
    EXPECT_EQ(car->currDirection, Vec3::forward) << "a tap never turns";
    // A completed turn leaves this false until the next CornerPassed volume; a tap sets it back to
    // true, which is what allows the next drift at once.
    EXPECT_TRUE(car->cornerPassed);
    EXPECT_FALSE(car->isDrifting);
    for (auto& s : car->skids) EXPECT_FALSE(s->emit);
    for (auto& s : car->smoke) EXPECT_FALSE(s->emissionEnabled);
    // Half a second is enough for both the stepped return of the time scale and the body's swing
    // back.
    w.Step(30);
    EXPECT_FLOAT_EQ(Time::timeScale, 1.f) << "full speed again";
    EXPECT_NEAR(YawOf(car->transform()->forward()), 0.f, 0.5f) << "the body swung back";

    PressAndHold(w, 2);
    EXPECT_EQ(car->state, CarState::Drifting);
}

TEST(CarDrift, ShortTapBeforeStageOneIsNotACancel) {
    VehicleScene w;
    // The same three frames as the tap above. At stage 0 they are not treated as a cancel, so with
    // no corner around the car keeps drifting.
    UpgradeScore_Manager::stage_Index = 0;
    MainScreen::isHelpShowOnce = false;
    w.Build();
    w.Press();
    w.Step(3);
    w.Release();
    w.Step();
    EXPECT_EQ(w.car->state, CarState::Drifting) << "falls to the turn rule, which does not turn outside the corner";
}

TEST(CarDrift, TapDuringTheHelpKeepsSlowMotion) {
    VehicleScene w;
    MainScreen::isHelpShowOnce = false;
    w.Build();
    // With a help step already shown, the tap still ends the drift, but time goes to 0.1 and stays
    // there for the 30 frames instead of climbing back to 1.
    TapHelper::countHelpShown = 1;
    w.Press();
    w.Step(2);
    w.Release();
    w.Step(30);
    EXPECT_EQ(w.car->state, CarState::MoveForward);
    EXPECT_FLOAT_EQ(Time::timeScale, 0.1f);
}

TEST(CarDrift, NoStartInTheTopOfTheScreenUntilThePointerSlidesDown) {
    VehicleScene w;
    w.Build();
    w.Press(0.5f, 0.75f);
    w.Step(10);
    EXPECT_EQ(w.car->state, CarState::MoveForward);
    // Pointer heights count from the bottom. On a screen 960 high the line is at 672; exactly on
    // it there is no start, and 0.69 x 960 = 662.4 is the first tested point below.
    Input::FeedPointerMove({270.f, 0.7f * 960.f});  // the boundary still counts as the top
    w.Step(3);
    EXPECT_EQ(w.car->state, CarState::MoveForward);
    // No new press is made: the car looks at the held pointer each frame, so sliding down is
    // enough.
    Input::FeedPointerMove({270.f, 0.69f * 960.f});
    w.Step();
    EXPECT_EQ(w.car->state, CarState::Drifting);
}

TEST(CarDrift, NoStartWhilePausedOrAfterTheStage) {
    VehicleScene w;
    w.Build();
    w.manager->isPaused = true;
    PressAndHold(w, 5);
    EXPECT_EQ(w.car->state, CarState::MoveForward);
    w.manager->isPaused = false;
    // The finger has been down since the pause. Each block is lifted in turn, and the drift begins
    // in the first frame with none left.
    CarController::levelCompleted_Flag = true;
    w.Step(5);
    EXPECT_EQ(w.car->state, CarState::MoveForward);
    CarController::levelCompleted_Flag = false;
    w.Step();
    EXPECT_EQ(w.car->state, CarState::Drifting);
}

TEST(CarDrift, TimeScaleIsHeldWhileDriftingAndSteppedBackAfterTheTurn) {
    VehicleScene w;
    w.Build();
    PressAndHold(w, 5);
    // Values written from elsewhere, above and below 0.5, must be overwritten within one frame
    // while the drift lasts.
    for (float intruder : {1.f, 0.8f, 0.2f}) {
        Time::timeScale = intruder;
        w.Step();
        EXPECT_FLOAT_EQ(Time::timeScale, 0.5f);
    }
    w.Release();
    std::vector<float> seen;  // each new value, rounding aside
    for (int i = 0; i < 60; ++i) {
        w.Step();
        // Keeps a value only when it differs from the last one, so the list shows the steps
        // whatever number of frames each lasts.
        if (seen.empty() || std::fabs(Time::timeScale - seen.back()) > 1e-3f) seen.push_back(Time::timeScale);
    }
    ASSERT_EQ(seen.size(), 10u) << "ten steps from 0.5";
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], 0.55f + 0.05f * static_cast<float>(i), 1e-4f);
    // Compared exactly, since ten additions of 0.05 could end slightly beside 1 and leave time a
    // little off for good.
    EXPECT_EQ(Time::timeScale, 1.f) << "exactly 1 at the end";
}

TEST(CarDrift, ANewDriftStopsTheStepBackToFullSpeed) {
    VehicleScene w;
    w.Build();
    w.Press();
    w.Step(2);
    w.Release();
    w.Step();
    // Makes sure that the return to full speed has begun; without that the loop below would prove
    // nothing.
    ASSERT_GT(Time::timeScale, 0.5f);
    w.Press();
    for (int i = 0; i < 20; ++i) {
        w.Step();
        EXPECT_FLOAT_EQ(Time::timeScale, 0.5f) << "frame " << i;
    }
}

TEST(CarDrift, TurnSideIsPublishedWhileDriftingAndClearedOnTheStraight) {
    struct Case {
        // The side is 1 when the outgoing heading lies to the right of the incoming one as the
        // driver sees it. Going back (-z), the right hand points to -x, so back then left gives 1.
        Vector3 in, out;
        int side;
    } cases[] = {{Vec3::forward, Vec3::right, 1},  {Vec3::forward, Vec3::left, -1}, {Vec3::right, Vec3::back, 1},
                 {Vec3::right, Vec3::forward, -1}, {Vec3::back, Vec3::left, 1},     {Vec3::left, Vec3::forward, 1},
                 {Vec3::left, Vec3::back, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "in " << c.in.x << "," << c.in.z << " out " << c.out.x << "," << c.out.z);
        VehicleScene w;
        SceneOptions o;
        o.headings = {c.in, c.out};
        w.Build(o);
        EXPECT_EQ(Monitor::direction, 0);
        PressAndHold(w, 3);
        EXPECT_EQ(Monitor::direction, c.side);
        EXPECT_EQ(CarController::direction, c.side);
        w.Release();
        w.Step(2);
        EXPECT_EQ(Monitor::direction, 0);
    }
}

// The body aims along the new heading with half of the old one taken away, or added for
// front-wheel drive. From forward to right that is (1, -0.5), a yaw of 90 + 26.565 = 116.565, or
// (1, 0.5), a yaw of 63.435.
TEST(CarDrift, BodySwingsPastTheNewHeadingUnlessFrontWheelDriven) {
    struct Case {
        Drivetrain drivetrain;
        float yaw;
    } cases[] = {
        {Drivetrain::RearWheel, 116.565f}, {Drivetrain::AllWheel, 116.565f}, {Drivetrain::FrontWheel, 63.435f}};
    for (const Case& c : cases) {
        VehicleScene w;
        SceneOptions o;
        o.drivetrain = c.drivetrain;
        w.Build(o);
        // Two real seconds, one at half time, let the swing settle to within the 0.1 degree
        // allowed.
        PressAndHold(w, 120);
        EXPECT_NEAR(YawOf(w.car->transform()->forward()), c.yaw, 0.1f) << static_cast<int>(c.drivetrain);
        EXPECT_NEAR(YawOf(w.car->FLWheel->forward()), 90.f, 0.1f) << "front-left mount looks along the new heading";
        EXPECT_NEAR(YawOf(w.car->FRWheel->forward()), -90.f, 0.1f) << "front-right mount looks the other way";
        w.Release();
        w.Step(60);
        EXPECT_NEAR(YawOf(w.car->transform()->forward()), 90.f, 0.1f) << "straightened along the new heading";
    }
}

TEST(CarDrift, EarlyReleaseDuringTheHelpStopsTheCarAndShowsTheAlert) {
    VehicleScene w;
    MainScreen::isHelpShowOnce = false;
    GameObject* alert = GameObject::Create("Alert");
    w.Build();
    // The alert is given to the car after the build and switched off by the test, so finding it
    // active later means that the release showed it.
    w.car->gamePlayAlert = alert->transform();
    alert->SetActive(false);
    TapHelper::holdFlag = HoldState::Holding;
    // The default 20 frames make this a real hold; a shorter press could count as a tap and take
    // the cancelling path.
    PressAndHold(w);
    w.Release();
    w.Step();
    EXPECT_EQ(w.car->state, CarState::none);
    EXPECT_TRUE(alert->activeSelf());
    const Vector3 stopped = w.pos();
    w.Step(10);
    EXPECT_EQ(w.pos(), stopped);
}
