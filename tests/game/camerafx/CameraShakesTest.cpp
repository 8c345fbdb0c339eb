/*
 * Checks the main camera's shakes: their exact motion, when they refuse to start, and what happens
 * when they end. The motion test runs each shake beside a plain tween on a twin object and
 * compares the two poses frame by frame. The others look at the returned handle, where an id of 0
 * means nothing started, and at the number of tweens on the camera. A shake ends either in the
 * camera's recorded rest rotation or in the caller's own callback, and both endings are covered.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/camera/CameraShakes.h"
#include "tests/game/camerafx/CamFxWorld.h"

namespace {

// Selects the reference tween for the twin and also which part of the camera's pose is measured;
// the other part must stay still.
enum class Kind { Rotation, Position };

// The start function goes through CameraShakes, while the remaining fields describe the reference
// tween on the twin. The two sides share no values, so a change on one side alone makes them part.
struct ShakeCase {
    std::string name;
    std::function<TweenHandle()> start;
    Kind kind;
    Vector3 amount;
    float time;
    Ease ease;
    // Counted before the shake's own time: the wheelie row waits 0.5 s, shakes for 0.35 s and is
    // over at 0.85 s.
    float delay;
};

// The table of the main camera's shakes, each checked against a plain shake of the same
// amount, time, ease and delay on a twin of the camera under the same turned pivot: any wrong
// value, ease, space or delay makes the camera leave its twin's path.
std::vector<ShakeCase> Table() {
    // A changed shake needs its row changed too. The trigger's delay appears twice, as the
    // argument and as the last field, and the two must agree.
    return {
        {"crash",
         [] { return CameraShakes::CrashShake(); },
         Kind::Rotation,
         {2.25f, 1.25f, 2.25f},
         1.f,
         Ease::Linear,
         0.f},
        {"wheelie",
         [] { return CameraShakes::WheelieShake(nullptr, {}); },
         Kind::Rotation,
         {0.25f, 1.f, 3.f},
         0.35f,
         Ease::Linear,
         0.5f},
        {"trigger",
         [] { return CameraShakes::TriggerShake(0.3f); },
         Kind::Position,
         {1.f, 1.25f, 1.f},
         0.5f,
         Ease::Linear,
         0.3f},
        {"gate",
         [] { return CameraShakes::GateShake(); },
         Kind::Rotation,
         {2.25f, 0.15f, 2.25f},
         0.5f,
         Ease::InBack,
         0.f},
    };
}

TEST(CameraShakes, EachFollowsItsAmountTimeEaseAndDelay) {
    for (const ShakeCase& c : Table()) {
        SCOPED_TRACE(c.name);
        CamFxWorld w;
        GameObject* twin = GameObject::Create("Twin");
        // Parented without keeping the world pose, then given the camera's local pose, so both
        // objects start alike under the same turned pivot.
        twin->transform()->SetParent(w.pivot->transform(), false);
        twin->transform()->SetLocalPosition(w.cam->transform()->localPosition());
        twin->transform()->SetLocalRotation(w.CamLocal());
        const Vector3 restPos = w.cam->transform()->localPosition();

        // Both tweens are created between the same two frames, so they run in step; a frame
        // stepped in between would shift one path against the other.
        ASSERT_NE(c.start().id(), 0);
        TweenHandle ref = c.kind == Kind::Rotation ? Tween::ShakeRotation(twin, c.amount, c.time, Space::Self)
                                                   : Tween::ShakePosition(twin, c.amount, c.time, Space::Self);
        ref.SetEase(c.ease).SetDelay(c.delay);

        // Delay and time together, in frames: 51 for the wheelie row. The loop runs two more, so
        // the end of the tween falls inside the compared stretch.
        const int frames = static_cast<int>(std::lround((c.delay + c.time) / TestWorld::kFrame));
        float largest = 0.f;
        for (int i = 1; i <= frames + 2; ++i) {
            w.Step();
            const float t = i * TestWorld::kFrame;
            const Quaternion q = w.CamLocal();
            const Vector3 p = w.cam->transform()->localPosition();
            ASSERT_LT(AngleBetween(q, twin->transform()->localRotation()), 1e-3f) << "frame " << i;
            ASSERT_LT(Vec3::Distance(p, twin->transform()->localPosition()), 1e-4f) << "frame " << i;
            const float moved =
                c.kind == Kind::Rotation ? AngleBetween(q, w.RestRotation()) : Vec3::Distance(p, restPos);
            // The small margin leaves out the frame that lands on the delay itself, where movement
            // may already begin.
            if (t < c.delay - 1e-4f) {
                EXPECT_LT(moved, 1e-4f) << "still before the delay, frame " << i;
            }
            largest = std::max(largest, moved);
            // The tween must count as running from the first frame, its delay included. The skip
            // rule for gate shakes relies on that.
            if (t < c.delay + c.time - 1e-3f) {
                EXPECT_GT(Tween::CountOf(w.cam), 0) << "frame " << i;
            }
        }
        EXPECT_EQ(Tween::CountOf(w.cam), 0) << "over after delay + time";
        // Two objects that both stood still would match perfectly, so some real movement is
        // required, in degrees or in units depending on the kind.
        EXPECT_GT(largest, 0.1f) << "it did shake";
        // The other kind of movement stays untouched.
        if (c.kind == Kind::Rotation) {
            EXPECT_LT(Vec3::Distance(w.cam->transform()->localPosition(), restPos), 1e-5f);
        } else {
            EXPECT_LT(AngleBetween(w.CamLocal(), w.RestRotation()), 1e-3f);
        }
    }
}

TEST(CameraShakes, WithoutAMainCameraNothingStarts) {
    GameTestWorld w;
    EXPECT_EQ(CameraShakes::CrashShake().id(), 0);
    EXPECT_EQ(CameraShakes::GateShake().id(), 0);
    EXPECT_EQ(CameraShakes::TriggerShake().id(), 0);
    EXPECT_EQ(CameraShakes::WheelieShake(nullptr, {}).id(), 0);
    // Counts tweens on all objects, so a shake started on something other than a camera would show
    // too.
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST(GateShake, SkippedWhileAnyTweenRunsOnTheCamera) {
    const std::vector<std::pair<std::string, std::function<void(CamFxWorld&)>>> busy = {
        {"crash shake", [](CamFxWorld&) { CameraShakes::CrashShake(); }},
        {"another gate", [](CamFxWorld&) { CameraShakes::GateShake(); }},
        {"wheelie shake still waiting out its delay", [](CamFxWorld&) { CameraShakes::WheelieShake(nullptr, {}); }},
        {"a plain move",
         [](CamFxWorld& w) {
             // Lasts 2 s, so it is still running when the gate is tried two frames later.
             Tween::MoveLocal(w.cam, {0, 1, -12}, 2.f);
         }},
    };
    for (const auto& [name, makeBusy] : busy) {
        SCOPED_TRACE(name);
        CamFxWorld w;
        makeBusy(w);
        // Two frames are far less than the wheelie shake's 0.5 s delay, so that row really tests a
        // tween that has not begun to move.
        w.Step(2);
        const int before = Tween::CountOf(w.cam);
        ASSERT_GT(before, 0);
        EXPECT_EQ(CameraShakes::GateShake().id(), 0);
        EXPECT_EQ(Tween::CountOf(w.cam), before) << "no second shake stacked";
    }
    // The counterpart on a free camera: without it, a gate shake that never started at all would
    // pass every row above.
    CamFxWorld w;
    EXPECT_NE(CameraShakes::GateShake().id(), 0) << "a free camera shakes";
}

TEST(GateShake, TheCallerCompletionRunsInPlaceOfTheRestore) {
    CamFxWorld w;
    int calls = 0;
    GameObject* gate = GameObject::Create("Gate");
    auto* owner = gate->AddComponent<CameraValues>();  // any component stands for the gate's script
    // Turned well away from rest, so a restore that ran despite the callback would bring the angle
    // under the 10 degrees checked below.
    w.cam->transform()->SetLocalEulerAngles({3.f, 50.f, 0.f});
    ASSERT_NE(CameraShakes::GateShake(owner, [&] { ++calls; }).id(), 0);
    // A little more than the gate's 0.5 s, so the shake has ended and the camera is free for the
    // second one.
    w.StepScaled(0.6f);
    EXPECT_EQ(calls, 1);
    EXPECT_GT(AngleBetween(w.CamLocal(), w.RestRotation()), 10.f) << "the caller's callback decides";

    // A gate gone before the end: its callback is skipped.
    ASSERT_NE(CameraShakes::GateShake(owner, [&] { ++calls; }).id(), 0);
    // The owner goes while the shake is still running. The count staying at 1 shows that the
    // callback depends on its owner being alive at the end.
    Object::Destroy(gate);
    w.StepScaled(0.6f);
    EXPECT_EQ(calls, 1);
}

// Whatever pose a rotation shake starts from and leaves, the ones that name the restore end at
// the rest rotation recorded before the camera's first frame.
TEST(RestRotation, RestoredAfterTheRotationShakesThatNameIt) {
    // Seconds must outlast the whole shake: 0.6 against the gate's 0.5, and 1 against the
    // wheelie's 0.85 with its delay.
    struct Case {
        const char* name;
        float seconds;
        std::function<void(CamFxWorld&)> start;
    };
    const Case cases[] = {
        {"gate", 0.6f, [](CamFxWorld&) { ASSERT_NE(CameraShakes::GateShake().id(), 0); }},
        {"wheelie", 1.f,
         [](CamFxWorld&) {
             // Started through DoWheelie because that path supplies the restore; a direct
             // WheelieShake call with an empty callback names none.
             GameObject* model = GameObject::Create("Model");
             model->AddComponent<CameraMove>();
             model->GetComponent<CameraMove>()->DoWheelie();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CamFxWorld w;
        EXPECT_NEAR(CameraValues::actualRotaion.x, CamFxWorld::kRest.x, 1e-3f);
        // Something else turned the camera away from its rest before the shake began.
        w.cam->transform()->SetLocalEulerAngles({40.f, -30.f, 8.f});
        c.start(w);
        w.StepScaled(c.seconds);
        EXPECT_EQ(Tween::CountOf(w.cam), 0);
        EXPECT_LT(AngleBetween(w.CamLocal(), w.RestRotation()), 1e-3f);
    }
}

TEST(RestRotation, IsTheCameraLocalRotationBeforeItsFirstFrame) {
    GameTestWorld w;
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    // Inactive before CameraValues is added, so nothing is recorded until the object is switched
    // on, and the angles set meanwhile are the ones it must pick up.
    cam->SetActive(false);
    cam->AddComponent<CameraValues>();
    cam->transform()->SetLocalEulerAngles({12.f, 200.f, 0.f});
    w.Step();
    EXPECT_EQ(CameraValues::actualRotaion, Vector3(0.f)) << "not before it wakes";
    cam->SetActive(true);
    w.Step();
    EXPECT_NEAR(Signed(CameraValues::actualRotaion.x), 12.f, 1e-3f);
    // A yaw of 200 degrees is the same heading as -160, and the signed form avoids depending on
    // which of the two is stored.
    EXPECT_NEAR(Signed(CameraValues::actualRotaion.y), -160.f, 1e-3f);
    // Turned back to zero after the recording, so a value taken afresh each frame would now read 0
    // instead of 12.
    cam->transform()->SetLocalEulerAngles({0.f, 0.f, 0.f});
    w.Step();
    EXPECT_NEAR(Signed(CameraValues::actualRotaion.x), 12.f, 1e-3f) << "recorded once";
}

}  // namespace
