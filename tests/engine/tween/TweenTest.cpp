/*
 * Drives the tween system through a TestWorld stepped in fixed 1/64 s frames and checks curves,
 * end values, timing, cancelling, lifetime and shakes. Tests create objects, start tweens on them,
 * step the world and then compare transforms, callback counters and the number of live tweens.
 * Tweens are counted globally and not per fixture, so the counts hold only if earlier tweens are
 * gone; tests that run several rounds build a new TestWorld for each. Final values are compared
 * exactly, values on the way usually with a tolerance.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/tween/Tween.h"
#include "tests/support/TestWorld.h"

namespace {
// Binary-exact frame length so elapsed times land on the values the tests name.
constexpr float kDt = 1.f / 64.f;

void ExpectVec(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

class TweenTest : public ::testing::Test {
protected:
    void StepSeconds(float s, float dt = kDt) { w.StepSeconds(s, dt); }
    TestWorld w;
};

// Starts a tween from its Update once, so tests can see when it first advances.
class StartsTweenInUpdate : public Component {
public:
    // Stays -1 until the setter first runs, so a tween that did not advance can be told from one
    // at 0.
    float seen = -1.f;
    void Update() override {
        if (started_) return;
        started_ = true;
        Tween::Value(gameObject(), 0.f, 1.f, 1.f, [this](float v) { seen = v; }).SetEase(Ease::Linear);
    }

private:
    bool started_ = false;
};
}  // namespace

// ---------------------------------------------------------------------------------------------
// Curves

TEST(TweenEase, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (Ease e : {Ease::Linear, Ease::InBack, Ease::OutBack, Ease::OutElastic, Ease::InOutSine, Ease::InQuad,
                   Ease::OutQuad, Ease::InOutQuad, Ease::Default}) {
        SCOPED_TRACE(static_cast<int>(e));
        // Compared exactly, because back and elastic formulas worked out in float can miss 0 or 1
        // by a rounding error.
        EXPECT_EQ(Easing::Evaluate(e, 0.f), 0.f);
        EXPECT_EQ(Easing::Evaluate(e, 1.f), 1.f);
        // Progress outside 0 to 1 is clamped, so a late frame does not run past the end.
        EXPECT_EQ(Easing::Evaluate(e, -0.5f), 0.f);
        EXPECT_EQ(Easing::Evaluate(e, 1.5f), 1.f);
    }
}

TEST(TweenEase, CurvesFollowTheStandardFormulas) {
    struct Case {
        Ease ease;
        float t, expected;
    };
    // Out curves mirror in curves as 1 - in(1 - t): InBack gives -0.0876975 at 0.5, so OutBack
    // gives 1.0876975. InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125, and its mirror at 0.75 is
    // 0.875.
    const Case cases[] = {
        {Ease::Linear, 0.5f, 0.5f},          {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},         {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},    {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InOutSine, 0.5f, 0.5f},       {Ease::InOutSine, 0.25f, 0.1464466f},
        {Ease::InBack, 0.5f, -0.0876975f},   {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::OutElastic, 0.5f, 1.015625f}, {Ease::Default, 0.5f, 0.75f},  // the default is OutQuad
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.ease) << " at " << c.t);
        EXPECT_NEAR(Easing::Evaluate(c.ease, c.t), c.expected, 1e-5f);
    }
}

TEST(TweenEase, BackAndElasticCurvesLeaveTheUnitRange) {
    // In-back dips below 0 early, out-back overshoots late.
    EXPECT_LT(Easing::Evaluate(Ease::InBack, 0.2f), 0.f);
    EXPECT_LT(Easing::Evaluate(Ease::InBack, 0.5f), 0.f);
    EXPECT_GT(Easing::Evaluate(Ease::InBack, 0.9f), 0.5f);
    EXPECT_GT(Easing::Evaluate(Ease::OutBack, 0.8f), 1.f);
    EXPECT_LT(Easing::Evaluate(Ease::OutBack, 0.1f), 0.5f);
    // Out-elastic swings above and below 1 several times and settles toward it.
    int crossings = 0;
    bool above = false;
    float lastSwing = 1.f;
    for (int i = 1; i < 100; ++i) {
        const float v = Easing::Evaluate(Ease::OutElastic, i / 100.f);
        // The first sample has no predecessor to compare with, so it can't count as a crossing.
        if (i > 1 && (v > 1.f) != above) ++crossings;
        above = v > 1.f;
        if (i > 50) {
            EXPECT_LE(std::abs(v - 1.f), lastSwing + 1e-6f);
            // The curve passes through 1 on its way, where the distance is 0, and must be free to
            // swing out again. The floor of 0.02 permits that, while larger swings may not grow.
            lastSwing = std::max(std::abs(v - 1.f), 0.02f);
        }
    }
    EXPECT_GE(crossings, 3);
}

// ---------------------------------------------------------------------------------------------
// End values and progress

TEST_F(TweenTest, TransformTweensLandExactlyOnTheirEndValues) {
    // Durations that are not whole frames, and overshooting curves, must still land exactly.
    auto* parent = GameObject::Create("parent");
    // The parent is moved and turned so that local and world values differ and a mix-up of the two
    // would show.
    parent->transform()->SetPosition({1, 2, 3});
    parent->transform()->SetEulerAngles({0, 30, 0});
    auto* mover = GameObject::Create("mover");
    auto* local = GameObject::Create("local");
    local->transform()->SetParent(parent->transform(), false);
    auto* scaler = GameObject::Create("scaler");
    auto* turner = GameObject::Create("turner");
    auto* localTurner = GameObject::Create("localTurner");
    localTurner->transform()->SetParent(parent->transform(), false);
    auto* lifter = GameObject::Create("lifter");
    // x and z are set so the test can see that MoveLocalY leaves them alone: (5, 0, 7) ends at (5,
    // -4.1, 7).
    lifter->transform()->SetLocalPosition({5, 0, 7});

    // 0.37 s is 23.68 frames, so the last step passes the end and the tween has to land on the
    // target itself and not on a curve value near it.
    Tween::Move(mover, {1.1f, -2.3f, 3.7f}, 0.37f).SetEase(Ease::OutBack);
    Tween::MoveLocal(local, {0.3f, 0.7f, -0.9f}, 0.51f).SetEase(Ease::OutElastic);
    Tween::Scale(scaler, {0.3f, 1.7f, 2.9f}, 0.29f).SetEase(Ease::InBack);
    Tween::Rotate(turner, {-20, 45, 10}, 0.43f).SetEase(Ease::OutBack);
    Tween::RotateLocal(localTurner, {10, -70, 5}, 0.33f);
    Tween::MoveLocalY(lifter, -4.1f, 0.41f);
    StepSeconds(0.6f);

    // The expected rotations are made with the same Euler setters, so rounding is alike and an
    // exact comparison works.
    auto* ref = GameObject::Create("ref")->transform();
    EXPECT_EQ(mover->transform()->position(), Vector3(1.1f, -2.3f, 3.7f));
    EXPECT_EQ(local->transform()->localPosition(), Vector3(0.3f, 0.7f, -0.9f));
    EXPECT_EQ(scaler->transform()->localScale(), Vector3(0.3f, 1.7f, 2.9f));
    ref->SetEulerAngles({-20, 45, 10});
    EXPECT_EQ(turner->transform()->rotation(), ref->rotation());
    ref->SetLocalEulerAngles({10, -70, 5});
    EXPECT_EQ(localTurner->transform()->localRotation(), ref->localRotation());
    EXPECT_EQ(lifter->transform()->localPosition(), Vector3(5, -4.1f, 7));
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, ValueTweensReportEveryStepAndEndExactly) {
    std::vector<float> floats;
    Vector3 vec{0.f};
    Color col;
    // A value tween may have no target and then runs until its own end. The callbacks capture
    // locals by reference, which must outlive the steps.
    Tween::Value(nullptr, 2.f, 7.3f, 0.3f, [&](float v) { floats.push_back(v); }).SetEase(Ease::Linear);
    Tween::Value(nullptr, Vector3(0.f), Vector3(1.3f, -2.7f, 0.1f), 0.3f, [&](Vector3 v) {
        vec = v;
    }).SetEase(Ease::OutElastic);
    Tween::Value(nullptr, Color::Black(), Color(0.3f, 0.6f, 0.9f, 0.2f), 0.3f, [&](Color c) { col = c; });
    StepSeconds(0.5f);
    ASSERT_GE(floats.size(), 19u);  // 0.3 s is 19.2 frames
    EXPECT_EQ(floats.size(), 20u);  // and nothing after the end
    for (std::size_t i = 1; i < floats.size(); ++i) EXPECT_GT(floats[i], floats[i - 1]);
    // One frame in, 2 + 5.3 * (1/64) / 0.3 is about 2.276, so the first report already holds a
    // frame of progress and is not the start value.
    EXPECT_NEAR(floats[0], 2.f + 5.3f * kDt / 0.3f, 1e-4f);
    EXPECT_EQ(floats.back(), 7.3f);
    EXPECT_EQ(vec, Vector3(1.3f, -2.7f, 0.1f));
    EXPECT_EQ(col, Color(0.3f, 0.6f, 0.9f, 0.2f));
}

TEST_F(TweenTest, LinearMoveIsHalfwayAtHalfTime) {
    auto* go = GameObject::Create("go");
    go->transform()->SetPosition({0, 0, 10});
    Tween::Move(go, {4, -2, 0}, 1.f).SetEase(Ease::Linear);
    StepSeconds(0.5f);
    ExpectVec(go->transform()->position(), {2, -1, 5});
    StepSeconds(0.25f);
    ExpectVec(go->transform()->position(), {3, -1.5f, 2.5f});
}

TEST_F(TweenTest, SetFromOverridesTheStartValue) {
    auto* go = GameObject::Create("go");
    go->transform()->SetLocalScale({5, 5, 5});
    // Halfway from 3 to 1 is 2. Starting from the object's own scale of 5 would give 3.
    Tween::Scale(go, {1, 1, 1}, 1.f).SetEase(Ease::Linear).SetFrom({3, 3, 3});
    StepSeconds(0.5f);
    ExpectVec(go->transform()->localScale(), {2, 2, 2});
}

TEST_F(TweenTest, ZeroDurationLandsOnTheFirstFrame) {
    auto* go = GameObject::Create("go");
    int done = 0;
    // With no duration there is nothing to divide elapsed time by, so this case must go straight
    // to the end value and still complete once.
    Tween::MoveLocal(go, {1, 2, 3}, 0.f).SetOnComplete([&] { ++done; });
    w.Step(1, kDt);
    EXPECT_EQ(go->transform()->localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, RotateAroundTurnsBeyondHalfACircle) {
    auto* go = GameObject::Create("go");
    // A blend between two rotations would see the same pose at 0 and 360 degrees and not move, so
    // the angle itself has to advance: 0.25 s gives 90 degrees.
    Tween::RotateAround(go, Vec3::up, 360.f, 1.f).SetEase(Ease::Linear);
    StepSeconds(0.25f);
    ExpectVec(go->transform()->forward(), Vec3::right);  // a yaw of +90 turns +z into +x
    StepSeconds(0.25f);
    ExpectVec(go->transform()->forward(), Vec3::back);
    StepSeconds(0.6f);
    ExpectVec(go->transform()->forward(), Vec3::forward);
    auto* ref = GameObject::Create("ref")->transform();
    // A full turn as a quaternion has w = cos(180°) = -1, so comparing with the identity would
    // fail although the pose is the same. The reference repeats the product instead.
    ref->SetLocalRotation(Quat::identity * Quat::AngleAxis(360.f, Vec3::up));
    EXPECT_EQ(go->transform()->localRotation(), ref->localRotation());
}

// ---------------------------------------------------------------------------------------------
// Timing: delay, loops, time scale, start frame

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadWhenItEnds) {
    auto* go = GameObject::Create("go");
    Tween::MoveLocal(go, {10, 0, 0}, 1.f).SetEase(Ease::Linear).SetDelay(0.5f);
    EXPECT_TRUE(Tween::IsTweening(go));  // a waiting tween counts
    StepSeconds(0.25f);
    EXPECT_EQ(go->transform()->localPosition(), Vector3(0.f));
    go->transform()->SetLocalPosition({2, 0, 0});  // moved by someone else during the delay
    StepSeconds(0.75f);                            // 0.5 s into the tween
    // From 2, halfway to 10 is 6. Reading the start before the delay would have given 5.
    ExpectVec(go->transform()->localPosition(), {6, 0, 0});
    StepSeconds(0.5f);
    EXPECT_EQ(go->transform()->localPosition(), Vector3(10, 0, 0));
}

TEST_F(TweenTest, LoopsRestartAndPingPong) {
    struct Case {
        LoopType loop;
        float at, expected;
    };
    // A run lasts 1 s. At 1.25 Restart is 0.25 into its second run, while PingPong is on its way
    // back at 1 - 0.25 = 0.75. At 2.25 PingPong is going up again.
    const Case cases[] = {
        {LoopType::Restart, 0.5f, 0.5f},    {LoopType::Restart, 1.25f, 0.25f},  {LoopType::Restart, 3.75f, 0.75f},
        {LoopType::PingPong, 0.5f, 0.5f},   {LoopType::PingPong, 1.25f, 0.75f}, {LoopType::PingPong, 1.75f, 0.25f},
        {LoopType::PingPong, 2.25f, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "loop " << static_cast<int>(c.loop) << " at " << c.at);
        // These loops have no count and do not end by themselves, so each case gets a new world. A
        // loop left over from the case before would push the count below past 1.
        TestWorld fresh;
        float v = -1.f;
        int done = 0;
        Tween::Value(nullptr, 0.f, 1.f, 1.f, [&](float x) { v = x; })
            .SetEase(Ease::Linear)
            .SetLoop(c.loop)
            .SetOnComplete([&] { ++done; });
        fresh.StepSeconds(c.at, kDt);
        EXPECT_NEAR(v, c.expected, 1e-4f);
        EXPECT_EQ(done, 0);
        EXPECT_EQ(Tween::ActiveCount(), 1);
    }
}

TEST_F(TweenTest, CountedLoopsEndOnTheirLastValueAndCompleteOnce) {
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b");
    int doneA = 0, doneB = 0;
    Tween::MoveLocal(a, {1, 0, 0}, 0.3f).SetLoop(LoopType::Restart, 2).SetOnComplete([&] { ++doneA; });
    // For a ping-pong one count is a round trip, so 2 means four legs of 0.3 s, against two for
    // Restart.
    Tween::MoveLocal(b, {1, 0, 0}, 0.3f).SetLoop(LoopType::PingPong, 2).SetOnComplete([&] { ++doneB; });
    StepSeconds(0.55f);
    EXPECT_EQ(doneA, 0);  // mid second run
    StepSeconds(0.1f);
    EXPECT_EQ(doneA, 1);
    EXPECT_EQ(a->transform()->localPosition(), Vector3(1, 0, 0));
    EXPECT_EQ(doneB, 0);
    StepSeconds(0.6f);  // two round trips take 1.2 s
    EXPECT_EQ(doneB, 1);
    EXPECT_EQ(b->transform()->localPosition(), Vector3(0.f));  // a ping-pong ends where it started
    StepSeconds(1.f);
    EXPECT_EQ(doneA, 1);
    EXPECT_EQ(doneB, 1);
}

TEST_F(TweenTest, TimeScaleSlowsScaledTweensOnly) {
    float scaled = 0.f, independent = 0.f;
    Tween::Value(nullptr, 0.f, 1.f, 1.f, [&](float v) { scaled = v; }).SetEase(Ease::Linear);
    Tween::Value(nullptr, 0.f, 1.f, 1.f, [&](float v) { independent = v; }).SetEase(Ease::Linear).SetIgnoreTimeScale();
    Time::timeScale = 0.5f;
    // StepSeconds counts unscaled time: 0.5 s at half speed is 0.25 s for the scaled tween and 0.5
    // s for the other.
    StepSeconds(0.5f);
    EXPECT_NEAR(scaled, 0.25f, 1e-4f);
    EXPECT_NEAR(independent, 0.5f, 1e-4f);
    Time::timeScale = 0.f;  // paused: scaled tweens hold still
    StepSeconds(0.25f);
    EXPECT_NEAR(scaled, 0.25f, 1e-4f);
    EXPECT_NEAR(independent, 0.75f, 1e-4f);
}

TEST_F(TweenTest, ATweenStartedInUpdateAdvancesThatFrame) {
    auto* go = GameObject::Create("go");
    auto* c = go->AddComponent<StartsTweenInUpdate>();
    w.Step(1, kDt);  // Start, then Update starts the tween, then tweens run
    // One frame of a 1 s linear tween from 0 to 1 is 1/64. Were tweens advanced before Update,
    // seen would still be -1.
    EXPECT_NEAR(c->seen, kDt, 1e-6f);
}

// ---------------------------------------------------------------------------------------------
// Completion, cancelling and lifetime

TEST_F(TweenTest, CompletionRunsOnceAfterTheEndValueAndMayStartOrCancelTweens) {
    auto* go = GameObject::Create("go");
    auto* other = GameObject::Create("other");
    int done = 0;
    Vector3 seenAtCompletion{-1.f};
    int countInsideCallback = -1;
    Tween::Move(other, {0, 100, 0}, 5.f);
    // The callback both cancels a tween and starts one while tweens are being advanced, so that
    // pass must cope with tweens coming and going under it.
    Tween::MoveLocal(go, {1, 1, 1}, 0.25f).SetOnComplete([&] {
        ++done;
        seenAtCompletion = go->transform()->localPosition();
        countInsideCallback = Tween::CountOf(go);
        Tween::Cancel(other);
        Tween::MoveLocal(go, {0, 0, 0}, 0.25f).SetEase(Ease::Linear);
    });
    StepSeconds(0.25f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(seenAtCompletion, Vector3(1, 1, 1));
    // The finished tween is already off the count when its callback runs, so a callback may ask
    // whether the object is idle.
    EXPECT_EQ(countInsideCallback, 0);
    EXPECT_EQ(Tween::CountOf(other), 0);
    EXPECT_EQ(Tween::CountOf(go), 1);
    // The chained tween starts from the next frame on.
    EXPECT_EQ(go->transform()->localPosition(), Vector3(1, 1, 1));
    const Vector3 otherStopped = other->transform()->position();
    StepSeconds(0.125f);
    ExpectVec(go->transform()->localPosition(), {0.5f, 0.5f, 0.5f});
    StepSeconds(0.5f);
    EXPECT_EQ(go->transform()->localPosition(), Vector3(0.f));
    EXPECT_EQ(other->transform()->position(), otherStopped);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, CancelStopsWithoutCallingCompletion) {
    auto* go = GameObject::Create("go");
    auto* keep = GameObject::Create("keep");
    int done = 0;
    Tween::MoveLocal(go, {1, 0, 0}, 1.f).SetOnComplete([&] { ++done; });
    Tween::Scale(go, {2, 2, 2}, 1.f).SetOnComplete([&] { ++done; });
    Tween::MoveLocal(keep, {1, 0, 0}, 1.f);
    EXPECT_EQ(Tween::CountOf(go), 2);
    StepSeconds(0.25f);
    const Vector3 p = go->transform()->localPosition();
    // Stops both tweens of go. The move stays where it was, neither put back nor finished.
    Tween::Cancel(go);
    EXPECT_FALSE(Tween::IsTweening(go));
    EXPECT_TRUE(Tween::IsTweening(keep));
    StepSeconds(1.f);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(go->transform()->localPosition(), p);
    EXPECT_EQ(keep->transform()->localPosition(), Vector3(1, 0, 0));
}

TEST_F(TweenTest, CancelByIdAndByNameStopOnlyThatTween) {
    auto* go = GameObject::Create("go");
    TweenHandle a = Tween::MoveLocalX(go, 1.f, 1.f);
    TweenHandle b = Tween::MoveLocalY(go, 1.f, 1.f).SetId("lift");
    Tween::MoveLocalZ(go, 1.f, 1.f);
    ASSERT_NE(a.id(), b.id());
    Tween::Cancel(a.id());
    EXPECT_FALSE(a.IsValid());
    EXPECT_TRUE(b.IsValid());
    Tween::CancelByName("lift");
    EXPECT_FALSE(b.IsValid());
    EXPECT_EQ(Tween::CountOf(go), 1);
    // A stale handle stays harmless after its slot is reused.
    Tween::MoveLocalX(go, 5.f, 0.1f);
    // If the stale handle reached the new tween, that one would wait 100 s and loop without end,
    // and both checks below would fail.
    a.SetDelay(100.f).SetLoop(LoopType::Restart);
    StepSeconds(1.f);
    // x comes from the new tween and z from the untouched one; y was cancelled before its first
    // frame.
    EXPECT_EQ(go->transform()->localPosition(), Vector3(5, 0, 1));
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

// Two effects on one object: each stops only what it started, whatever the target.
TEST_F(TweenTest, CancelOwnedStopsOnlyThatOwnersTweens) {
    auto* go = GameObject::Create("go");
    auto* press = GameObject::Create("press");
    auto* wobble = GameObject::Create("wobble");
    Tween::Scale(go, {2, 2, 2}, 1.f).SetLoop(LoopType::PingPong).SetOwner(wobble);
    Tween::MoveLocal(go, {1, 0, 0}, 1.f).SetOwner(press);
    // Ownership is separate from the target, so a tween without a target can be owned as well.
    Tween::Value(nullptr, 0.f, 1.f, 1.f, [](float) {}).SetOwner(press);
    Tween::MoveLocalY(go, 3.f, 1.f);  // nobody's
    EXPECT_EQ(Tween::CountOwned(press), 2);
    EXPECT_EQ(Tween::CountOwned(wobble), 1);
    // Null does not stand for unowned tweens: MoveLocalY above has no owner, yet the count is 0.
    EXPECT_EQ(Tween::CountOwned(nullptr), 0);
    StepSeconds(0.25f);
    Tween::CancelOwned(press);
    EXPECT_EQ(Tween::CountOwned(press), 0);
    EXPECT_EQ(Tween::CountOwned(wobble), 1);
    EXPECT_EQ(Tween::CountOf(go), 2);
    const float x = go->transform()->localPosition().x;
    const float scale = go->transform()->localScale().x;
    StepSeconds(0.25f);
    EXPECT_EQ(go->transform()->localPosition().x, x) << "the cancelled move stays put";
    EXPECT_NE(go->transform()->localScale().x, scale) << "the other owner's wobble goes on";
    EXPECT_GT(go->transform()->localPosition().y, 1.f);
}

TEST_F(TweenTest, ATweenWhoseOwnerIsDestroyedEndsSilently) {
    auto* go = GameObject::Create("go");
    auto* owner = GameObject::Create("owner");
    int done = 0;
    Tween::MoveLocal(go, {1, 0, 0}, 1.f).SetOwner(owner).SetOnComplete([&] { ++done; });
    StepSeconds(0.25f);
    Object::Destroy(owner);
    // Destroy takes effect at the end of a frame, so the position is read after this step and must
    // hold from there on.
    w.Step(1, kDt);
    const Vector3 p = go->transform()->localPosition();
    StepSeconds(1.f);
    EXPECT_EQ(go->transform()->localPosition(), p);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, ADestroyedTargetEndsSilently) {
    auto* go = GameObject::Create("go");
    int done = 0, updates = 0;
    Tween::MoveLocal(go, {1, 0, 0}, 1.f).SetOnComplete([&] { ++done; });
    Tween::Value(go, 0.f, 1.f, 1.f, [&](float) { ++updates; }).SetOnComplete([&] { ++done; });
    Tween::Value(nullptr, 0.f, 1.f, 0.5f, [](float) {});  // owned by nothing: keeps going
    StepSeconds(0.25f);
    Object::Destroy(go);
    w.Step(1, kDt);  // gone at the end of this frame
    // Read after the destroying frame, since the tween may still have advanced in it.
    const int updatesBefore = updates;
    w.Step(1, kDt);
    EXPECT_EQ(Tween::ActiveCount(), 1);
    StepSeconds(1.f);
    EXPECT_EQ(updates, updatesBefore);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, CompletionWithAnOwnerIsSkippedWhenTheOwnerIsGone) {
    auto* go = GameObject::Create("go");
    auto* listener = GameObject::Create("listener");
    int done = 0;
    // This owner belongs to the callback alone: its end drops the callback while the move runs on.
    // SetOwner, by contrast, ties the whole tween to its owner.
    Tween::MoveLocal(go, {1, 0, 0}, 0.5f).SetOnComplete(listener, [&] { ++done; });
    Object::Destroy(listener);
    StepSeconds(1.f);
    EXPECT_EQ(go->transform()->localPosition(), Vector3(1, 0, 0));
    EXPECT_EQ(done, 0);
}

TEST_F(TweenTest, AMissingTargetIsLoggedAndNamesNoTween) {
    // The returned handle is inert with id 0, so chained setters do nothing and callers can chain
    // without checking first.
    TweenHandle h = Tween::Move(nullptr, {1, 1, 1}, 1.f).SetEase(Ease::Linear).SetDelay(1.f);
    EXPECT_EQ(h.id(), 0);
    EXPECT_FALSE(h.IsValid());
    EXPECT_EQ(Tween::ActiveCount(), 0);
    EXPECT_TRUE(TestWorld::LogContains("Tween::Move: no target object"));
}

TEST_F(TweenTest, WorldResetForgetsEveryTween) {
    Tween::Value(nullptr, 0.f, 1.f, 1.f, [](float) {}).SetLoop(LoopType::PingPong);
    EXPECT_EQ(Tween::ActiveCount(), 1);
    World::Get().Reset();
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

// ---------------------------------------------------------------------------------------------
// Shakes

TEST_F(TweenTest, ShakesMoveWithinTheirAmountAndEndAtTheStartPose) {
    auto* parent = GameObject::Create("rig");
    parent->transform()->SetPosition({3, 4, 5});
    auto* cam = GameObject::Create("cam");
    cam->transform()->SetParent(parent->transform(), false);
    cam->transform()->SetLocalPosition({0.5f, 1.5f, -2.f});
    cam->transform()->SetLocalEulerAngles({12, 30, 0});
    const Vector3 p0 = cam->transform()->localPosition();
    const Quaternion q0 = cam->transform()->localRotation();
    const Vector3 amount{1, 1.25f, 1};
    Tween::ShakePosition(cam, amount, 0.5f);
    // InBack leaves the 0 to 1 range, which must not keep the rotation from ending exactly at q0.
    Tween::ShakeRotation(cam, {2.25f, 0.15f, 2.25f}, 0.5f).SetEase(Ease::InBack);
    float maxOffset = 0.f, maxAngle = 0.f;
    // 31 frames are just short of 0.5 s, which is 32, so each sample is taken during the shake.
    // The two steps after the loop pass the end.
    for (int i = 0; i < 31; ++i) {
        w.Step(1, kDt);
        const Vector3 off = cam->transform()->localPosition() - p0;
        EXPECT_LE(std::abs(off.x), amount.x + 1e-4f);
        EXPECT_LE(std::abs(off.y), amount.y + 1e-4f);
        maxOffset = std::max(maxOffset, glm::length(off));
        maxAngle = std::max(maxAngle, Quat::Angle(q0, cam->transform()->localRotation()));
    }
    EXPECT_GT(maxOffset, 0.3f);  // it really shook
    EXPECT_GT(maxAngle, 0.3f);
    w.Step(2, kDt);
    EXPECT_EQ(cam->transform()->localPosition(), p0);
    EXPECT_EQ(cam->transform()->localRotation(), q0);
}

TEST_F(TweenTest, AShakeAfterADelayStartsFromThePoseAtThatMoment) {
    auto* cam = GameObject::Create("cam");
    Tween::ShakeRotation(cam, {0.25f, 1, 3}, 0.35f).SetDelay(0.5f);
    StepSeconds(0.25f);
    EXPECT_EQ(cam->transform()->localRotation(), Quat::identity);
    cam->transform()->SetLocalEulerAngles({0, 45, 0});
    const Quaternion q = cam->transform()->localRotation();
    StepSeconds(0.4f);
    EXPECT_NE(cam->transform()->localRotation(), q);
    StepSeconds(0.5f);
    // Returns to the pose set during the delay, not to the identity the object had when the tween
    // was created.
    EXPECT_EQ(cam->transform()->localRotation(), q);
}

TEST_F(TweenTest, ShakesRepeatExactlyBetweenRuns) {
    std::vector<Vector3> first, second;
    for (auto* out : {&first, &second}) {
        TestWorld fresh;
        auto* go = GameObject::Create("go");
        Tween::ShakePosition(go, {1, 1, 1}, 0.3f, Space::World);
        // 20 frames are 0.3125 s, so the samples cover the whole shake and its end.
        for (int i = 0; i < 20; ++i) {
            fresh.Step(1, kDt);
            out->push_back(go->transform()->position());
        }
    }
    // Exact equality means the shake may not draw on the clock, an unseeded random source or state
    // left from an earlier world.
    EXPECT_EQ(first, second);
}
