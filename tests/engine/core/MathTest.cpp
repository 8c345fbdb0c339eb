/*
 * Pins down the conventions of the math helpers: which way rotations turn the axes, the order in
 * which Euler turns combine, and how angles wrap. Each case compares a helper's result with a
 * value worked out by hand, within a tolerance, except the one that compares quaternions bit by
 * bit. Angles are in degrees, and no world is needed.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "engine/core/Mathf.h"

namespace {
void ExpectVec(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
}  // namespace

TEST(WorldConventions, EulerRotationsTurnAxesAsTheWorldExpects) {
    struct Case {
        Vector3 euler;
        Vector3 in;
        Vector3 out;
    };
    // Take {90, 0, 90} on +x: roll lifts it to +y, then pitch turns +y to +z, so forward comes
    // out. Pitch first would leave +x alone, and roll would then end at +y.
    const Case cases[] = {
        {{0, 90, 0}, Vec3::forward, Vec3::right},  // yaw +90: +z becomes +x
        {{0, -90, 0}, Vec3::forward, Vec3::left},
        {{0, 180, 0}, Vec3::forward, Vec3::back},
        {{90, 0, 0}, Vec3::forward, Vec3::down},  // pitch +90 looks down
        {{0, 0, 90}, Vec3::right, Vec3::up},      // roll +90 lifts +x
        // z first, then x, then y: roll lifts +x to +y, pitch leaves it... then yaw keeps y.
        {{90, 90, 0}, Vec3::forward, Vec3::down},
        {{0, 90, 90}, Vec3::right, Vec3::up},
        {{90, 0, 90}, Vec3::right, Vec3::forward},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        ExpectVec(Quat::Euler(c.euler) * c.in, c.out);
    }
}

// Right angles are common enough to be looked up; the result must be the very bits the three
// turns give when worked out, or placements would differ from one build of a piece to the next.
TEST(WorldConventions, EulerGivesTheBitsOfItsThreeTurnsAtEveryAngle) {
    // Zero is listed with both signs because the two compare equal but differ in their bits. All
    // triples are tried, 10 * 10 * 10 = 1000.
    const float angles[] = {0.f, -0.f, 90.f, 180.f, 270.f, -90.f, 45.f, 360.f, -180.f, 12.5f};
    for (float x : angles)
        for (float y : angles)
            for (float z : angles) {
                SCOPED_TRACE(testing::Message() << x << "," << y << "," << z);
                // In a quaternion product the rightmost factor turns first, so this reads z, then
                // x, then y.
                const Quaternion worked =
                    Quat::AngleAxis(y, Vec3::up) * Quat::AngleAxis(x, Vec3::right) * Quat::AngleAxis(z, Vec3::forward);
                const Quaternion got = Quat::Euler(x, y, z);
                for (int i = 0; i < 4; ++i)
                    EXPECT_EQ(std::bit_cast<uint32_t>(got[i]), std::bit_cast<uint32_t>(worked[i]));
            }
}

TEST(WorldConventions, EulerAnglesRoundTrip) {
    // Angles come back between 0 and 360, so 350 must not return as -10. Pitch stays clear of 90
    // and 270, where yaw and roll can no longer be told apart.
    const Vector3 angles[] = {{10, 20, 30}, {0, 270, 0}, {350, 45, 5}, {80, 190, 300}, {0, 0, 0}};
    for (const auto& e : angles) {
        const Vector3 back = Quat::EulerAngles(Quat::Euler(e));
        ExpectVec(back, e, 2e-3f);
    }
}

TEST(WorldConventions, LookRotationAndRotateTowards) {
    ExpectVec(Quat::LookRotation(Vec3::right) * Vec3::forward, Vec3::right);
    ExpectVec(Quat::LookRotation(Vec3::right) * Vec3::up, Vec3::up);
    // The direction need not have unit length; this one is about 1.41 long.
    ExpectVec(Quat::EulerAngles(Quat::LookRotation({1, 0, 1})), {0, 45, 0}, 1e-3f);
    const Quaternion from = Quat::identity, to = Quat::Euler(0, 90, 0);
    EXPECT_NEAR(Quat::Angle(from, to), 90.f, 1e-3f);
    EXPECT_NEAR(Quat::Angle(Quat::RotateTowards(from, to, 30.f), from), 30.f, 1e-2f);
    // The step of 200 is larger than the 90 between the two, so it must stop at the target and not
    // turn past it.
    EXPECT_NEAR(Quat::Angle(Quat::RotateTowards(from, to, 200.f), to), 0.f, 1e-3f);
    ExpectVec(Quat::Slerp(from, to, 0.5f) * Vec3::forward, Vec3::Normalized({1, 0, 1}));
    ExpectVec(Quat::FromToRotation(Vec3::forward, Vec3::left) * Vec3::forward, Vec3::left);
}

TEST(WorldConventions, AnglesInterpolateTheShortWay) {
    // From 350 to 10 the short way is +20, across the wrap, and not -340.
    EXPECT_NEAR(Mathf::DeltaAngle(350.f, 10.f), 20.f, 1e-4f);
    EXPECT_NEAR(Mathf::DeltaAngle(10.f, 350.f), -20.f, 1e-4f);
    // Half of the +20 is added to 350, and the result is left at 360 rather than wrapped to 0.
    EXPECT_NEAR(Mathf::LerpAngle(350.f, 10.f, 0.5f), 360.f, 1e-4f);
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350.f, 10.f, 5.f), 355.f, 1e-4f);
    EXPECT_NEAR(Mathf::Repeat(-1.f, 360.f), 359.f, 1e-4f);
    // The value climbs to 2 and then comes back, so 3 gives 2 - 1 = 1.
    EXPECT_NEAR(Mathf::PingPong(3.f, 2.f), 1.f, 1e-5f);
    EXPECT_NEAR(Vec3::SignedAngle(Vec3::forward, Vec3::right, Vec3::up), 90.f, 1e-3f);
}
