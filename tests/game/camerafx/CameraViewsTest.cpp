/*
 * Drives the camera components frame by frame in a small world and checks where each one leaves
 * its transform. A test places its objects, sets the component's fields or the static crash state,
 * feeds pointer or touch input where needed, then steps and reads position and rotation back. The
 * expected poses are worked out from the fixtures' placements, so moving a fixture object means
 * reworking the numbers in its tests.
 */
#include <gtest/gtest.h>

#include "game/camera/FollowTarget.h"
#include "game/camera/RotateCamera.h"
#include "game/camera/RotateCamera_Mobile.h"
#include "tests/game/camerafx/CamFxWorld.h"

namespace {

// Camera and car stand apart and away from the origin, so following the car and looking at the
// origin give clearly different poses. The camera is placed before its component is added, so the
// component starts from (7, 5, -12).
struct ChaseWorld : GameTestWorld {
    GameObject* camObj = GameObject::Create("Chase");
    ChaseCamera* chase = nullptr;
    GameObject* car = GameObject::Create("Car");

    ChaseWorld() {
        camObj->transform()->SetPosition({7.f, 5.f, -12.f});
        chase = camObj->AddComponent<ChaseCamera>();
        car->transform()->SetPosition({3.f, 0.f, 10.f});
    }
    Transform* cam() const { return camObj->transform(); }
};

TEST(ChaseCamera, NotChasingAndNoPointGivenItLooksAtTheOrigin) {
    ChaseWorld w;
    w.chase->chase = false;
    w.chase->target = w.car->transform();
    w.Step();
    const Vector3 toOrigin = glm::normalize(-w.cam()->position());
    EXPECT_GT(glm::dot(w.cam()->forward(), toOrigin), 0.99999f);
    EXPECT_EQ(w.cam()->position(), Vector3(7.f, 5.f, -12.f)) << "it does not follow the target";

    // Seen from (7, 5, -12), this point lies in the direction (0, -5, 12). Once given, it takes
    // the place of the origin.
    w.chase->LookAtThisPos({7.f, 0.f, 0.f});
    w.Step();
    EXPECT_GT(glm::dot(w.cam()->forward(), glm::normalize(Vector3(0.f, -5.f, 12.f))), 0.99999f);
}

// Perpendicular headings: the view looks diagonally between them, pitched down angleX, from
// distance x sqrt(2) behind the car horizontally (plus the forward offset along the car).
TEST(ChaseCamera, RotateCamLooksDiagonallyFromDistanceTimesRootTwo) {
    struct Case {
        Vector3 curr, next;
        float yaw;
    };
    // The yaw is that of curr + next, measured from +z towards +x: (1, 0, 1) gives 45, (-1, 0, 1)
    // gives -45 and (1, 0, -1) gives 135.
    const Case cases[] = {{{0, 0, 1}, {1, 0, 0}, 45.f}, {{0, 0, 1}, {-1, 0, 0}, -45.f}, {{1, 0, 0}, {0, 0, -1}, 135.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaw);
        ChaseWorld w;
        w.car->transform()->SetForward(c.curr);
        w.chase->target = w.car->transform();
        w.chase->RotateCam(c.curr, c.next);
        w.Step();
        // Here offset is a world position, not a displacement from the car. In the first case the
        // car at (3, 0, 10) gives the point (3, 4, 12); less the offset (-17, 4, -8) that is (20,
        // 0, 20), of length 28.28.
        const Vector3 back = w.car->transform()->position() + c.curr * 2.f + Vector3(0, 4, 0) - w.chase->offset;
        EXPECT_NEAR(back.y, 0.f, 1e-4f);
        EXPECT_NEAR(glm::length(back), 20.f * std::sqrt(2.f), 1e-3f);
        EXPECT_GT(glm::dot(glm::normalize(back), glm::normalize(c.curr + c.next)), 0.99999f);
        EXPECT_EQ(w.cam()->position(), w.chase->offset) << "placed, not smoothed, by default";

        w.StepSeconds(2.f);
        const Vector3 e = w.cam()->eulerAngles();
        EXPECT_NEAR(Signed(e.x), 9.4f, 0.01f);
        EXPECT_NEAR(Mathf::DeltaAngle(c.yaw, e.y), 0.f, 0.01f);
        EXPECT_NEAR(Signed(e.z), 0.f, 0.01f);
    }
}

TEST(ChaseCamera, ChasesWithoutAViewItKeepsItsRotation) {
    ChaseWorld w;
    w.cam()->SetRotation(Quat::Euler(5.f, 20.f, 0.f));
    w.chase->target = w.car->transform();
    w.chase->lerpPos = true;
    w.chase->chaseSpeed = 30.f;  // half way per 1/60 s frame
    w.Step();
    const Vector3 desired = Vector3(3.f, 4.f, 12.f);  // no dir yet: forward offset and height only
    EXPECT_LT(Vec3::Distance(w.chase->offset, desired), 1e-4f);
    // Half way from (7, 5, -12) to (3, 4, 12) is (5, 4.5, 0). offset already holds the full goal;
    // the smoothing applies to the camera's move towards it.
    EXPECT_LT(Vec3::Distance(w.cam()->position(), (Vector3(7.f, 5.f, -12.f) + desired) * 0.5f), 1e-3f);
    EXPECT_LT(Quat::Angle(w.cam()->rotation(), Quat::Euler(5.f, 20.f, 0.f)), 1e-3f);
}

TEST(ChaseCamera, ShakeEffectMovesNothingAndEnds) {
    ChaseWorld w;
    // One frame before the snapshot lets the camera take its pose without a target, so that what
    // follows shows the effect of Shake alone.
    w.Step();
    const Vector3 p = w.cam()->position();
    const Quaternion q = w.cam()->rotation();
    w.chase->Shake(3.f, 0.6f);
    w.Step(3);
    EXPECT_EQ(w.cam()->position(), p);
    EXPECT_LT(Quat::Angle(w.cam()->rotation(), q), 1e-4f);
}

struct CrashViewWorld : GameTestWorld {
    GameObject* pivot = GameObject::Create("CrashPivot");
    GameObject* hips = GameObject::Create("Hips");
    SmoothLookAt* view = nullptr;
    const Vector3 start{0.f, 6.f, -10.f};

    CrashViewWorld() {
        pivot->transform()->SetPosition(start);
        hips->transform()->SetPosition({2.f, 1.f, 5.f});
        view = GameObject::Create("CrashView")->AddComponent<SmoothLookAt>();
        view->pivot = pivot->transform();
        SmoothLookAt::target = hips->transform();
    }
};

TEST(SmoothLookAt, MovesOnlyWhileTheCrashIsShown) {
    // None of these moves the pivot, so neither a non-zero nor a positive state is enough: it has
    // to be 1.
    for (int state : {0, -1, 2}) {
        SCOPED_TRACE(state);
        CrashViewWorld w;
        VessaBridge::isCrashed = state;
        w.StepSeconds(1.f);
        EXPECT_EQ(w.pivot->transform()->position(), w.start);
        EXPECT_LT(Quat::Angle(w.pivot->transform()->rotation(), Quat::identity), 1e-4f);
    }
    CrashViewWorld w;
    VessaBridge::isCrashed = 1;
    w.Step();
    // One unit short of the hips along z, and 15 units from the start. Each frame covers a share
    // of what is left, so the pivot slows as it nears; twelve seconds bring the rest well below
    // the 1e-3 tolerance.
    const Vector3 goal{2.f, 1.f, 4.f};
    EXPECT_LT(Vec3::Distance(w.pivot->transform()->position(), Vec3::Lerp(w.start, goal, TestWorld::kFrame)), 1e-5f)
        << "a frame-time share of the way to just behind the target";
    w.StepSeconds(12.f);
    EXPECT_LT(Vec3::Distance(w.pivot->transform()->position(), goal), 1e-3f);
    EXPECT_GT(w.pivot->transform()->forward().z, 0.999f) << "from just behind, it looks along +z at the hips";

    VessaBridge::isCrashed = 2;
    // A jump of 18 units along x would visibly pull the pivot away if state 2 still followed.
    w.hips->transform()->SetPosition({20.f, 1.f, 5.f});
    w.StepSeconds(1.f);
    EXPECT_LT(Vec3::Distance(w.pivot->transform()->position(), goal), 1e-3f) << "still once the crash is handled";
}

TEST(SmoothLookAt, WaitsForATarget) {
    CrashViewWorld w;
    SmoothLookAt::target = nullptr;
    VessaBridge::isCrashed = 1;
    w.StepSeconds(0.5f);
    EXPECT_EQ(w.pivot->transform()->position(), w.start);
}

TEST(FollowTarget, CopiesTheTargetsLocalPlacement) {
    TestWorld w;
    GameObject* parent = GameObject::Create("Parent");
    // The parent's shift of 100 separates the two readings: the source is at (101, 2, 3) in the
    // world but at (1, 2, 3) locally, and the follower takes the local values.
    parent->transform()->SetPosition({100.f, 0.f, 0.f});
    GameObject* src = GameObject::Create("Source");
    src->transform()->SetParent(parent->transform(), false);
    src->transform()->SetLocalPosition({1.f, 2.f, 3.f});
    src->transform()->SetLocalEulerAngles({10.f, 20.f, 30.f});
    auto* follow = GameObject::Create("Follower")->AddComponent<FollowTarget>();
    w.Step();
    EXPECT_EQ(follow->transform()->localPosition(), Vector3(0.f)) << "no target, no move";
    follow->target = src->transform();
    w.Step();
    EXPECT_EQ(follow->transform()->localPosition(), Vector3(1.f, 2.f, 3.f));
    EXPECT_LT(Quat::Angle(follow->transform()->localRotation(), Quat::Euler(10.f, 20.f, 30.f)), 1e-3f);
}

TEST(RotateCamera, DragsOrbitTheViewAboutTheWorldOrigin) {
    TestWorld w;
    GameObject* go = GameObject::Create("Orbit");
    go->transform()->SetPosition({0.f, 3.f, -10.f});
    auto* orbit = go->AddComponent<RotateCamera>();
    orbit->speed = 0.5f;
    Input::FeedPointerMove({100.f, 300.f});
    w.Step();
    EXPECT_EQ(go->transform()->position(), Vector3(0.f, 3.f, -10.f)) << "a hovering pointer turns nothing";
    Input::FeedPointerDown({100.f, 300.f});
    w.Step();
    Input::FeedPointerMove({160.f, 320.f});
    w.Step();
    // 60 pixels x 0.5 = 30 degrees of yaw about the origin.
    const Vector3 expected = Quat::AngleAxis(30.f, Vec3::up) * Vector3(0.f, 3.f, -10.f);
    EXPECT_LT(Vec3::Distance(go->transform()->position(), expected), 1e-4f);
    // Position and yaw turn by the same 30 degrees, from (0, 3, -10) to about (-5, 3, -8.66), so
    // the origin keeps its place in the view. The 20 pixels of vertical movement change nothing.
    EXPECT_NEAR(Signed(go->transform()->eulerAngles().y), 30.f, 1e-3f);
    EXPECT_EQ(orbit->angle, 0.f);

    orbit->freeze = true;
    Input::FeedPointerMove({220.f, 320.f});
    w.Step();
    EXPECT_LT(Vec3::Distance(go->transform()->position(), expected), 1e-4f) << "frozen";
    orbit->freeze = false;
    Input::FeedPointerUp({220.f, 320.f});
    w.Step();
    Input::FeedPointerMove({400.f, 320.f});
    w.Step();
    EXPECT_LT(Vec3::Distance(go->transform()->position(), expected), 1e-4f) << "released";
}

TEST(RotateCameraMobile, AMovingFirstTouchTurnsTheObject) {
    TestWorld w;
    GameObject* go = GameObject::Create("Turntable");
    go->transform()->SetPosition({5.f, 0.f, 0.f});
    go->AddComponent<RotateCamera_Mobile>();  // 5 degrees per pixel
    Input::FeedTouch(0, TouchPhase::Began, {200.f, 400.f});
    w.Step();
    EXPECT_LT(Quat::Angle(go->transform()->rotation(), Quat::identity), 1e-4f);
    // 4 pixels x 5 = 20 degrees about y; the 20 pixels of vertical travel are ignored.
    Input::FeedTouch(0, TouchPhase::Moved, {204.f, 380.f});
    w.Step();
    EXPECT_NEAR(Signed(go->transform()->eulerAngles().y), 20.f, 1e-3f);
    EXPECT_EQ(go->transform()->position(), Vector3(5.f, 0.f, 0.f)) << "turns in place";
    w.Step();
    EXPECT_NEAR(Signed(go->transform()->eulerAngles().y), 20.f, 1e-3f) << "a resting finger turns nothing";
}

}  // namespace
