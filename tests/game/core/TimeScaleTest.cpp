/*
 * Checks the rules for Time::timeScale on two levels. Decide is tried without a scene, as a
 * function from state and request to the next state; then Ask is tried with a TimeScale on an
 * object, where timers and frame ends come in. A state is the scale plus two flags: stepping,
 * while the scale climbs back by 0.05 at a time, and ending, while full speed is renewed at each
 * frame's end.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "game/core/TimeScale.h"
#include "tests/support/TestWorld.h"

namespace {
using R = TimeRequest;

constexpr TimeScaleState At(float scale) { return {scale, false, false}; }
constexpr TimeScaleState Stepping(float scale) { return {scale, true, false}; }
constexpr TimeScaleState Ending(float scale, bool stepping = false) { return {scale, stepping, true}; }

// A scene with the owner on an object, as the car carries it.
struct OwnerWorld : TestWorld {
    TimeScale* owner = nullptr;
    OwnerWorld() {
        Time::timeScale = 1.f;
        owner = GameObject::Create("Car")->AddComponent<TimeScale>();
        // NewRun clears both flags, so a test starts from plain full speed. It follows
        // AddComponent so that the new owner is there to receive it.
        TimeScale::Ask(R::NewRun);
    }
};
}  // namespace

TEST(TimeScaleDecide, EachRequestFromEachState) {
    struct Case {
        const char* what;
        TimeScaleState before;
        R request;
        TimeScaleState after;
        // Cases that leave this out get 0.5 from a drift start; one passes 0.3 to show that
        // DriftStart takes its scale from the caller.
        float drift = TimeScale::kDrift;
    };
    // A step looks at the scale first and adds 0.05 after: 0.98 becomes 1.03 with stepping still
    // on, and the next step finds it past 1, sets exactly 1 and stops. GateKeyOver turns 0.5 into
    // 1 but leaves 0.1 alone, so it does not undo a change made during its second.
    const Case cases[] = {
        {"a new run clears everything", Ending(0.1f, true), R::NewRun, At(1.f)},
        {"full speed leaves a step back to end itself", Stepping(0.7f), R::Normal, Stepping(1.f)},
        {"the help slows down", At(1.f), R::HelpSlowMotion, At(0.1f)},
        {"a drift start stops a step back", Stepping(0.75f), R::DriftStart, At(0.5f)},
        {"the car's own drift scale", At(1.f), R::DriftStart, At(0.3f), 0.3f},
        {"the drift hold puts back what another asked", At(0.1f), R::DriftHold, At(0.5f)},
        {"the drift hold does not stop a step back", Stepping(0.55f), R::DriftHold, Stepping(0.5f)},
        {"the step back steps at once", At(0.5f), R::StepBack, Stepping(0.55f)},
        {"from the help's slow motion too", At(0.1f), R::StepBack, Stepping(0.15f)},
        {"at full speed there is nothing to step", At(1.f), R::StepBack, At(1.f)},
        {"a step", Stepping(0.6f), R::StepTick, Stepping(0.65f)},
        {"a step may overshoot", Stepping(0.98f), R::StepTick, Stepping(1.03f)},
        {"the step at or past full speed ends on exactly 1", Stepping(1.03f), R::StepTick, At(1.f)},
        {"no step when none is under way", At(0.1f), R::StepTick, At(0.1f)},
        {"the run's end", Stepping(0.5f), R::RunEnding, Ending(1.f, true)},
        {"a request during the end is taken", Ending(1.f), R::DriftHold, Ending(0.5f)},
        {"and undone at the frame's end", Ending(0.5f), R::FrameEnd, Ending(1.f)},
        {"a frame's end means nothing before the end", At(0.1f), R::FrameEnd, At(0.1f)},
        {"a gate key", At(1.f), R::GateKey, At(0.5f)},
        {"its second over", At(0.5f), R::GateKeyOver, At(1.f)},
        {"its second over after another change", At(0.1f), R::GateKeyOver, At(0.1f)},
    };
    for (const Case& c : cases) {
        const TimeScaleState got = TimeScale::Decide(c.before, c.request, c.drift);
        EXPECT_NEAR(got.scale, c.after.scale, 1e-5f) << c.what;
        EXPECT_EQ(got.stepping, c.after.stepping) << c.what;
        EXPECT_EQ(got.ending, c.after.ending) << c.what;
    }
}

TEST(TimeScaleDecide, FromTheDriftTheStepBackTakesTenStepsAndEndsOnExactlyOne) {
    TimeScaleState s = TimeScale::Decide(At(0.5f), R::StepBack);
    // StepBack already makes the first step, so the list starts at 0.55; nine ticks reach about
    // 1.0 and a tenth ends the climb.
    std::vector<float> seen{s.scale};
    while (s.stepping) {
        s = TimeScale::Decide(s, R::StepTick);
        seen.push_back(s.scale);
    }
    ASSERT_EQ(seen.size(), 11u) << "ten steps, then the one that finds full speed";
    for (int i = 0; i < 10; ++i) EXPECT_NEAR(seen[i], 0.55f + 0.05f * static_cast<float>(i), 1e-4f) << i;
    EXPECT_EQ(seen.back(), 1.f);
}

// The owner in a scene: its timers and what happens without one.
TEST(TimeScaleOwner, StepsEveryHundredthOfAScaledSecondAndARestartWaitsAfresh) {
    OwnerWorld w;
    Time::timeScale = 0.5f;
    TimeScale::Ask(R::StepBack);
    EXPECT_NEAR(Time::timeScale, 0.55f, 1e-5f) << "the first step at once";
    // Dividing by the current scale turns a wanted scaled time into the frame length to pass:
    // 0.005 / 0.55 advances scaled time by 0.005. The next frame brings the sum to 0.011, past the
    // wait of 0.01.
    w.Step(1, 0.005f / 0.55f);  // half the wait in scaled time
    EXPECT_NEAR(Time::timeScale, 0.55f, 1e-5f);
    w.Step(1, 0.006f / 0.55f);
    EXPECT_NEAR(Time::timeScale, 0.6f, 1e-5f) << "a hundredth of a scaled second later";
    w.Step(1, 0.008f / 0.6f);
    TimeScale::Ask(R::StepBack);
    EXPECT_NEAR(Time::timeScale, 0.65f, 1e-5f);
    // Without the restart, 0.008 + 0.005 = 0.013 would be past the wait and the scale would have
    // gone up to 0.7.
    w.Step(1, 0.005f / 0.65f);
    EXPECT_NEAR(Time::timeScale, 0.65f, 1e-5f) << "the restarted step waits its whole hundredth";
    EXPECT_TRUE(w.StepUntil([] { return Time::timeScale == 1.f; }, 60));
    w.Step(5);
    EXPECT_EQ(Time::timeScale, 1.f);
}

TEST(TimeScaleOwner, ADriftStartStopsTheStepBackAndTheHoldFightsIt) {
    OwnerWorld w;
    Time::timeScale = 0.5f;
    TimeScale::Ask(R::StepBack);
    // DriftStart clears the stepping flag, whereas DriftHold further down sets the scale alone;
    // hence ten still frames here and a renewed climb there.
    TimeScale::Ask(R::DriftStart);
    w.Step(10);
    EXPECT_EQ(Time::timeScale, 0.5f) << "stopped";

    TimeScale::Ask(R::StepBack);
    w.Step(3);
    TimeScale::Ask(R::DriftHold);
    EXPECT_EQ(Time::timeScale, 0.5f);
    w.Step(3);
    EXPECT_GT(Time::timeScale, 0.5f) << "a hold alone leaves the step back going";
}

TEST(TimeScaleOwner, TheRunsEndRenewsFullSpeedEachFrameUntilANewRun) {
    OwnerWorld w;
    TimeScale::Ask(R::RunEnding);
    for (float asked : {0.5f, 0.1f}) {
        // Picks the request by the scale it is expected to give.
        TimeScale::Ask(asked == 0.1f ? R::HelpSlowMotion : R::DriftHold);
        EXPECT_EQ(Time::timeScale, asked) << "in force for the rest of the frame";
        w.Step();
        EXPECT_EQ(Time::timeScale, 1.f) << "full speed again at the frame's end";
    }
    Time::timeScale = 0.3f;  // even a write from outside
    w.Step();
    EXPECT_EQ(Time::timeScale, 1.f);

    TimeScale::Ask(R::NewRun);
    TimeScale::Ask(R::HelpSlowMotion);
    w.Step(3);
    EXPECT_FLOAT_EQ(Time::timeScale, 0.1f) << "a new run holds nothing";
}

TEST(TimeScaleOwner, TheOwnerGoesWithItsSceneAndWithoutOneARequestActsOnce) {
    OwnerWorld w;
    TimeScale::Ask(R::RunEnding);
    Object::Destroy(w.owner->gameObject());
    // The owner is gone once this step is over. Later requests still change the scale, but no
    // timer or frame end follows them up.
    w.Step();
    EXPECT_FALSE(TimeScale::instance);
    TimeScale::Ask(R::HelpSlowMotion);
    w.Step(3);
    EXPECT_FLOAT_EQ(Time::timeScale, 0.1f) << "the end-of-run hold went with the scene";
    Time::timeScale = 0.5f;
    TimeScale::Ask(R::StepBack);
    w.Step(10);
    EXPECT_NEAR(Time::timeScale, 0.55f, 1e-5f) << "one step, no timer";
    TimeScale::Ask(R::Normal);
    EXPECT_EQ(Time::timeScale, 1.f);
}
