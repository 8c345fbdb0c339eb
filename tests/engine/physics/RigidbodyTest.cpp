/*
 * Steps small worlds of balls and compares velocity, position and rotation with values worked out
 * by hand. The fall test checks gravity and the pose written back to the transform, a table of
 * cases checks the force modes over a single step, and the last tests cover torque, frozen
 * rotation and coming to rest on a floor. Most expectations depend on the step length, so the
 * tests either pass it explicitly or derive the number of steps from the fixed clock.
 */
#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsTestKit.h"
#include "tests/support/TestWorld.h"

using namespace physics_test;

namespace {
constexpr float kStep = 0.02f;
}

TEST(RigidbodyMotion, FallsUnderGravityAndWritesItsPoseBack) {
    TestWorld w;
    Rigidbody* ball = MakeBall("Ball", {1, 100, 2}, 0.5f);
    Rigidbody* floating = MakeBall("Floating", {10, 100, 0}, 0.5f);
    floating->useGravity = false;
    Rigidbody* held = MakeBall("Held", {20, 100, 0}, 0.5f);
    held->isKinematic = true;

    w.StepSeconds(1.f);
    // The count comes from the clock because one second may take a step more or less than 50, and
    // the exact checks below depend on it.
    const int steps = static_cast<int>(std::lround(Time::fixedTime / kStep));
    ASSERT_NEAR(steps, 50, 1);
    const Vector3 p = ball->transform()->position();
    const float drop = 100.f - p.y;
    // The wide margin allows for stepping: 50 steps give 9.81 * 0.0004 * 1275 = 5.003, not the 4.9
    // of a continuous fall.
    EXPECT_NEAR(drop, 4.9f, 0.2f);
    // Bullet integrates velocity first: the drop after n steps is g dt^2 n(n+1)/2.
    EXPECT_NEAR(drop, 9.81f * kStep * kStep * steps * (steps + 1) / 2.f, 1e-2f);
    EXPECT_NEAR(ball->velocity().y, -9.81f * kStep * steps, 1e-3f);
    EXPECT_FLOAT_EQ(p.x, 1.f);
    EXPECT_FLOAT_EQ(p.z, 2.f);
    EXPECT_NEAR(floating->transform()->position().y, 100.f, 1e-5f);
    EXPECT_NEAR(held->transform()->position().y, 100.f, 1e-5f);

    // Moving a dynamic body's transform places it; it falls on from there.
    ball->transform()->SetPosition({1, 50, 2});
    // Placing the body is not enough: it still carries about -9.81 from the fall. From rest, one
    // step drops it 9.81 * 0.0004 = 0.0039.
    ball->SetVelocity(Vector3(0.f));
    w.Step(1, kStep);
    EXPECT_NEAR(ball->transform()->position().y, 50.f - 9.81f * kStep * kStep, 1e-4f);
}

// One call of AddForce and the velocity it must leave after a single step of kStep, starting from
// rest without gravity.
struct ForceCase {
    const char* name;
    ForceMode mode;
    Vector3 force;
    float mass;
    RigidbodyConstraints constraints;
    Vector3 expected;
};

class AddForceModes : public ::testing::TestWithParam<ForceCase> {};

TEST_P(AddForceModes, GiveExactVelocityChangeOverOneStep) {
    const ForceCase& c = GetParam();
    TestWorld w;
    Rigidbody* rb = MakeBall("Body", {0, 0, 0}, 0.5f);
    rb->useGravity = false;
    rb->mass = c.mass;
    rb->constraints = c.constraints;
    rb->AddForce(c.force, c.mode);
    w.Step(1, kStep);
    // Guards the numbers below: they hold only if exactly one step has run.
    ASSERT_NEAR(Time::fixedTime, kStep, 1e-6f);
    const Vector3 v = rb->velocity();
    EXPECT_NEAR(v.x, c.expected.x, 1e-5f);
    EXPECT_NEAR(v.y, c.expected.y, 1e-5f);
    EXPECT_NEAR(v.z, c.expected.z, 1e-5f);
    // A force lasts one step; nothing more is added afterwards.
    w.Step(3, kStep);
    EXPECT_NEAR(rb->velocity().x, c.expected.x, 1e-5f);
    // Four steps in all, and the first already moves at the new velocity. For the Force row that
    // is 0.1 * 4 * 0.02 = 0.008.
    EXPECT_NEAR(rb->transform()->position().x, c.expected.x * 4 * kStep, 1e-4f);
}

// Force gives force / mass * dt: 10 / 2 * 0.02 = 0.1. Acceleration leaves out the mass (0.2),
// Impulse leaves out the time (10 / 2 = 5), and VelocityChange leaves out both. The frozen axis
// loses its 10 while y keeps its 4.
INSTANTIATE_TEST_SUITE_P(
    Modes, AddForceModes,
    ::testing::Values(
        ForceCase{"Force", ForceMode::Force, {10, 0, 0}, 2.f, RigidbodyConstraints::None, {0.1f, 0, 0}},
        ForceCase{"ForceHeavy", ForceMode::Force, {10, 0, 0}, 5.f, RigidbodyConstraints::None, {0.04f, 0, 0}},
        ForceCase{"Acceleration", ForceMode::Acceleration, {10, 0, 0}, 2.f, RigidbodyConstraints::None, {0.2f, 0, 0}},
        ForceCase{"Impulse", ForceMode::Impulse, {10, 0, 0}, 2.f, RigidbodyConstraints::None, {5.f, 0, 0}},
        ForceCase{
            "VelocityChange", ForceMode::VelocityChange, {10, 0, 0}, 2.f, RigidbodyConstraints::None, {10.f, 0, 0}},
        ForceCase{"FrozenAxis",
                  ForceMode::VelocityChange,
                  {10, 4, 0},
                  2.f,
                  RigidbodyConstraints::FreezePositionX,
                  {0, 4.f, 0}}),
    [](const ::testing::TestParamInfo<ForceCase>& tp) { return std::string(tp.param.name); });

TEST(RigidbodyMotion, TorqueSpinsAndFrozenRotationHolds) {
    TestWorld w;
    Rigidbody* free = MakeBall("Free", {0, 0, 0}, 0.5f);
    Rigidbody* frozen = MakeBall("Frozen", {5, 0, 0}, 0.5f);
    for (Rigidbody* rb : {free, frozen}) {
        rb->useGravity = false;
        rb->angularDrag = 0.f;
        rb->AddTorque({0, 3, 0}, ForceMode::VelocityChange);
    }
    // Set after the torque was added but before the step, so the constraint has to win over a spin
    // already asked for.
    frozen->constraints = RigidbodyConstraints::FreezeRotation;
    w.Step(1, kStep);
    EXPECT_NEAR(free->angularVelocity().y, 3.f, 1e-4f);
    EXPECT_NEAR(frozen->angularVelocity().y, 0.f, 1e-6f);
    w.Step(10, kStep);
    // Eleven steps at 3 radians per second turn it 11 * 0.02 * 3 = 0.66 radians, about 38 degrees.
    EXPECT_GT(Quat::Angle(free->transform()->rotation(), Quat::identity), 30.f);
    EXPECT_NEAR(Quat::Angle(frozen->transform()->rotation(), Quat::identity), 0.f, 1e-3f);
}

TEST(RigidbodyMotion, DynamicBallComesToRestOnStaticFloor) {
    TestWorld w;
    Log log;
    MakeBox("Floor", {0, -0.5f, 0}, {20, 1, 20}, false, &log);
    Rigidbody* ball = MakeBall("Ball", {0, 3, 0}, 0.5f, &log);
    w.StepSeconds(3.f);
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.03f);
    // Once for the whole contact: the ball lies on the floor for many steps, and these must not
    // add further events.
    EXPECT_EQ(log.Count("Ball", "collision", "Floor"), 1);
    EXPECT_EQ(log.Count("Floor", "collision", "Ball"), 1);
    EXPECT_EQ(log.Count("enter"), 0);
}
