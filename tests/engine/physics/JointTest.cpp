#include <gtest/gtest.h>

#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsTestKit.h"
#include "tests/support/TestWorld.h"

using namespace physics_test;

namespace {
class BreakListener : public Component, public JointBreakReceiver {
public:
    std::vector<float> forces;
    void OnJointBreak(float force) override { forces.push_back(force); }
};

struct Lamp {
    Rigidbody* rb;
    HingeJoint* hinge;
    BreakListener* listener;
};

// Hangs one unit below a pivot at (0, 5, 0), turning about z.
Lamp MakeLamp(float breakForce) {
    Rigidbody* rb = MakeBall("Lamp", {0, 4, 0}, 0.25f);
    auto* hinge = rb->gameObject()->AddComponent<HingeJoint>();
    hinge->anchor = {0, 1, 0};
    hinge->axis = {0, 0, 1};
    hinge->breakForce = breakForce;
    auto* listener = rb->gameObject()->AddComponent<BreakListener>();
    return {rb, hinge, listener};
}
}  // namespace

TEST(HingeJoint, HoldsUnderGravityAndBreaksUnderAHeavyImpulse) {
    TestWorld w;
    Lamp lamp = MakeLamp(50.f);  // holds its weight (9.81 N), not a 100 N s jolt
    w.StepSeconds(1.f);
    EXPECT_FALSE(lamp.hinge->IsBroken());
    EXPECT_NEAR(glm::length(lamp.rb->transform()->position() - Vector3(0, 4, 0)), 0.f, 0.02f);
    EXPECT_TRUE(lamp.listener->forces.empty());

    lamp.rb->AddForce({0, -100, 0}, ForceMode::Impulse);
    w.Step(2);
    EXPECT_TRUE(lamp.hinge->IsBroken());
    ASSERT_EQ(lamp.listener->forces.size(), 1u);
    // The solver caps the joint's impulse at the threshold, so it breaks at the limit itself.
    EXPECT_GE(lamp.listener->forces[0], 49.9f);

    // Free now: it falls away from the pivot and is heard no more.
    w.StepSeconds(1.f);
    EXPECT_LT(lamp.rb->transform()->position().y, 0.f);
    EXPECT_EQ(lamp.listener->forces.size(), 1u);
}

TEST(HingeJoint, UnbreakableHingeKeepsItsLengthAndSwings) {
    TestWorld w;
    Lamp lamp = MakeLamp(INFINITY);
    lamp.rb->AddForce({-100, -100, 0}, ForceMode::Impulse);
    w.StepSeconds(1.f);
    EXPECT_FALSE(lamp.hinge->IsBroken());
    EXPECT_TRUE(lamp.listener->forces.empty());
    const Vector3 p = lamp.rb->transform()->position();
    EXPECT_NEAR(glm::length(p - Vector3(0, 5, 0)), 1.f, 0.05f);
    EXPECT_NEAR(p.z, 0.f, 1e-3f);  // only turns about the hinge axis
}

TEST(ConfigurableJoint, LockedAxesHoldAndAFreeAxisSlides) {
    TestWorld w;
    Rigidbody* base = MakeBall("Base", {0, 10, 0}, 0.5f);
    base->isKinematic = true;
    Rigidbody* slider = MakeBall("Slider", {0, 8, 0}, 0.25f);
    auto* joint = slider->gameObject()->AddComponent<ConfigurableJoint>();
    joint->connectedBody = base;
    joint->xMotion = ConfigurableJointMotion::Free;
    joint->yMotion = ConfigurableJointMotion::Locked;
    joint->zMotion = ConfigurableJointMotion::Locked;
    joint->angularXMotion = joint->angularYMotion = joint->angularZMotion = ConfigurableJointMotion::Locked;
    slider->AddForce({3, 0, 0}, ForceMode::VelocityChange);
    w.StepSeconds(1.f);
    const Vector3 p = slider->transform()->position();
    EXPECT_NEAR(p.y, 8.f, 0.02f);  // gravity cannot pull it down
    EXPECT_NEAR(p.z, 0.f, 0.02f);
    EXPECT_GT(p.x, 2.f);  // it keeps sliding along x
    EXPECT_NEAR(base->transform()->position().y, 10.f, 1e-5f);
}
