// A returning player who starts the game again at a later stage: the track lays that stage's
// corners, none of which can teach the first-run help, so the help counts as done. No hint
// stays on the screen, a short tap does not slow the game down and an early release is an
// ordinary early turn, not the help's alert.
#include <gtest/gtest.h>

#include "game/vehicle/TapHelper.h"
#include "tests/support/ShippedRun.h"

namespace {
struct LaterStageRun {
    ShippedRun w;
    ScriptedFinger finger;
    CarController* car = nullptr;
    TapHelper* help = nullptr;
    bool markSeen = false;

    explicit LaterStageRun(int stage) {
        ShippedRun::ReturningPlayer(stage);
        MainScreen::isHelpShowOnce = false;  // a new start of the game: the session flag is gone
        w.StartEndless();
        car = ShippedRun::Car();
        help = FindObjectOfType<TapHelper>();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            w.Step();
            for (Transform* m : {help->holdHelp_LeftCorner.get(), help->holdHelp_RightCorner.get(),
                                 help->releaseHelp_LeftCorner.get(), help->releaseHelp_RightCorner.get()})
                markSeen = markSeen || (m && m->gameObject()->activeInHierarchy());
        }
    }
    // Drives corners as a good player does until `count` more are behind the car and it may
    // drift again (past the last corner's CornerPassed volume).
    bool DriveCorners(int count) {
        int released = 0;
        for (int frame = 0; frame < 6000 && released < count; ++frame) {
            released += finger.Feed() ? 1 : 0;
            Step();
        }
        for (int frame = 0; frame < 600 && !car->cornerPassed; ++frame) Step();
        return released == count && car->cornerPassed && car->state == CarState::MoveForward;
    }
};
}  // namespace

class ReturningPlayerAtStage : public ::testing::TestWithParam<int> {};

TEST_P(ReturningPlayerAtStage, AShortTapDoesNotSlowTheGameDown) {
    LaterStageRun r(GetParam());
    ASSERT_TRUE(r.car && r.help);
    ASSERT_TRUE(r.DriveCorners(3));
    EXPECT_FLOAT_EQ(Time::timeScale, 1.f);

    // A tap on the straight cancels the drift and the game runs on at full speed.
    r.w.Press(0.5f, 0.2f);
    r.Step(3);
    r.w.Release();
    r.Step(30);
    EXPECT_EQ(r.car->state, CarState::MoveForward);
    EXPECT_FLOAT_EQ(Time::timeScale, 1.f) << "a tap does not slow the game";
    EXPECT_FALSE(r.markSeen) << "no hint mark on a later stage";
}

TEST_P(ReturningPlayerAtStage, AnEarlyReleaseRaisesNoAlert) {
    LaterStageRun r(GetParam());
    ASSERT_TRUE(r.car && r.help);
    GameObject* alert = r.car->gamePlayAlert ? r.car->gamePlayAlert->gameObject() : nullptr;
    ASSERT_NE(alert, nullptr);
    ASSERT_TRUE(r.DriveCorners(3));

    // Held well past a tap and let go long before the corner: an early turn, not the help's stop.
    r.w.Press(0.5f, 0.2f);
    r.Step(20);
    ASSERT_EQ(r.car->state, CarState::Drifting);
    const std::optional<CornerDriver::Corner> next = CornerDriver::NextCorner(*r.car);
    ASSERT_TRUE(next.has_value());
    ASSERT_LT(next->along, -10.f) << "outside the corner area";
    r.w.Release();
    r.Step();
    EXPECT_FALSE(alert->activeInHierarchy()) << "no early-release alert";
    EXPECT_NE(r.car->state, CarState::none);
    EXPECT_FALSE(r.markSeen) << "no hint mark on a later stage";
}

INSTANTIATE_TEST_SUITE_P(Stages, ReturningPlayerAtStage, ::testing::Values(2, 5),
                         [](const ::testing::TestParamInfo<int>& p) { return "Stage" + std::to_string(p.param); });
