/*
 * Checks how a follow rig finds its parts and its target, moves and turns after the target, and
 * holds still during a crash. RigWorld builds the root, pivot and camera chain and a tagged
 * player. The tests move the player's transform by hand, step frames and read the root's pose.
 * Since the rig trails smoothly, most expectations are ranges or before-and-after comparisons, and
 * settling time comes before the turn checks.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/camera/AutoCam.h"
#include "game/services/VessaBridge.h"
#include "tests/support/GameTestWorld.h"

namespace {
// Heading in degrees about the up axis: facing +z gives 0 and facing +x gives 90. The result wraps
// at 180, so two headings must be compared through DeltaAngle, not subtracted.
float Yaw(const Transform* t) { return std::atan2(t->forward().x, t->forward().z) * Mathf::Rad2Deg; }

// A rig (root) with a pivot and the camera below it, and a player to follow.
struct RigWorld : GameTestWorld {
    GameObject* rigObject = GameObject::Create("Rig");
    GameObject* pivot = GameObject::Create("Pivot");
    GameObject* cam = GameObject::Create("MainCamera");
    GameObject* player = GameObject::Create("Player");
    AutoCam* rig = nullptr;

    explicit RigWorld(AbstractTargetFollower::UpdateType type = AbstractTargetFollower::UpdateType::FixedUpdate) {
        // The whole chain has to stand before AutoCam is added, because the rig looks up its
        // camera and pivot as soon as it is added, ahead of the first frame.
        pivot->transform()->SetParent(rigObject->transform(), false);
        cam->transform()->SetParent(pivot->transform(), false);
        cam->transform()->SetLocalPosition({0, 4, -20});
        cam->AddComponent<Camera>();
        player->tag = "Player";
        // Kinematic, so physics does not move the body and the player stays where a test puts it.
        player->AddComponent<Rigidbody>()->isKinematic = true;
        rig = rigObject->AddComponent<AutoCam>();
        rig->m_UpdateType = type;
    }

    // Turns the player a little before each step, so the rig meets a moving heading rather than
    // one jump. Adding 0.5 rounds the frame count to the nearest whole number.
    void SpinPlayer(float seconds, float degreesPerSecond) {
        const int frames = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i) {
            player->transform()->Rotate(Vec3::up, degreesPerSecond * kFrame, Space::World);
            Step();
        }
    }
};
}  // namespace

TEST(FollowRig, FindsItsCameraAndThePlayer) {
    RigWorld w;
    EXPECT_EQ(w.rig->m_Cam.get(), w.cam->transform());
    EXPECT_EQ(w.rig->m_Pivot.get(), w.pivot->transform());
    // The target, unlike the camera and pivot, is looked for during an update, so one step is
    // needed first.
    w.Step();
    EXPECT_EQ(w.rig->Target(), w.player->transform());
    EXPECT_EQ(w.rig->targetRigidbody.get(), w.player->GetComponent<Rigidbody>());
}

TEST(FollowRig, MovesTowardTheTargetAtTheChosenUpdate) {
    using UT = AbstractTargetFollower::UpdateType;
    for (UT type : {UT::FixedUpdate, UT::LateUpdate, UT::ManualUpdate}) {
        SCOPED_TRACE(static_cast<int>(type));
        RigWorld w(type);
        w.player->transform()->SetPosition({0, 0, 50});
        w.StepSeconds(0.5f);
        const float half = w.rigObject->transform()->position().z;
        w.StepSeconds(2.5f);
        const float later = w.rigObject->transform()->position().z;
        if (type == UT::ManualUpdate) {
            // Exactly zero after three seconds: in this mode stepping alone must not move the rig
            // at all, and one direct call then must.
            EXPECT_EQ(later, 0.f) << "only when asked";
            w.rig->ManualUpdate();
            EXPECT_GT(w.rigObject->transform()->position().z, 0.f);
            continue;
        }
        // The two bounds catch opposite errors: a rig that hardly moves stays under 10, and one
        // that snaps to its target reads 50.
        EXPECT_GT(half, 10.f);
        EXPECT_LT(half, 45.f) << "smoothly, not at once";
        EXPECT_NEAR(later, 50.f, 0.5f);
    }
}

TEST(FollowRig, TurnsWithASteadyTurnButNearlyStopsDuringAFastSpin) {
    RigWorld w;
    w.StepSeconds(3.f);  // settle: turn amount up to full
    ASSERT_GT(w.rig->m_CurrentTurnAmount, 0.9f);

    // The player turns 30 degrees in all. The rig may lag, so more than 10 is enough.
    w.SpinPlayer(1.f, 30.f);  // well below three quarters of the spin limit
    const float slowFollow = Yaw(w.rigObject->transform());
    EXPECT_GT(slowFollow, 10.f) << "a steady turn is followed";
    EXPECT_GT(w.rig->m_CurrentTurnAmount, 0.9f);

    // One full circle, so the player ends on the heading it began with.
    w.SpinPlayer(1.f, 360.f);  // a drift swing
    EXPECT_LT(w.rig->m_CurrentTurnAmount, 0.05f);
    const float afterSpin = Yaw(w.rigObject->transform());
    EXPECT_LT(std::fabs(Mathf::DeltaAngle(slowFollow, afterSpin)), 5.f) << "the rig nearly stops turning";

    // Once the spin calms, it catches up slowly toward the new heading.
    const float target = Yaw(w.player->transform());
    // Measured twice against the same fixed heading: the rig must still be over 5 degrees further
    // off after 0.3 s than it is 6 s later, which rules out a snap back.
    w.StepSeconds(0.3f);
    const float soon = std::fabs(Mathf::DeltaAngle(Yaw(w.rigObject->transform()), target));
    w.StepSeconds(6.f);
    const float late = std::fabs(Mathf::DeltaAngle(Yaw(w.rigObject->transform()), target));
    EXPECT_LT(late, 3.f);
    EXPECT_GT(soon, late + 5.f);
}

TEST(FollowRig, StandsStillWhileACrashIsHandled) {
    // Positive and negative states must all hold the rig; it moves again at 0.
    for (int crash : {-1, 1, 2}) {
        SCOPED_TRACE(crash);
        RigWorld w;
        w.Step();
        VessaBridge::isCrashed = crash;
        // Both place and heading change, so a rig that still followed in either way would show.
        // The step before this lets it take its target first.
        w.player->transform()->SetPositionAndRotation({20, 0, 40}, Quat::Euler(0, 90, 0));
        w.StepSeconds(1.f);
        EXPECT_EQ(w.rigObject->transform()->position(), Vector3(0.f));
        EXPECT_EQ(w.rigObject->transform()->rotation(), Quat::identity);
        VessaBridge::isCrashed = 0;
        w.StepSeconds(0.5f);
        EXPECT_GT(w.rigObject->transform()->position().z, 5.f);
    }
}

TEST(FollowRig, FindsThePlayerAgainWhenTheTargetGoes) {
    RigWorld w;
    w.Step();
    GameObject* next = GameObject::Create("NextCar");
    next->tag = "Player";
    w.player->SetActive(false);
    w.Step();
    EXPECT_EQ(w.rig->Target(), next->transform());

    // Switched off before the target is cleared, since the next update would otherwise pick up
    // NextCar again by its tag.
    w.rig->m_AutoTargetPlayer = false;
    w.rig->SetTarget(nullptr);
    w.Step(3);
    EXPECT_EQ(w.rig->Target(), nullptr) << "a cleared target stays cleared without auto targeting";
}
