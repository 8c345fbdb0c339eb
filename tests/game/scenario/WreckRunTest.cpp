// Wrecks on the shipped endless run, driven as a player drives: a wreck at the seventh corner, a
// crash into two walls at once with the crash view on the rider, and the cone of the last life.
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/audio/SoundManager.h"
#include "game/camera/SmoothLookAt.h"
#include "game/themes/UpgradeScore_Manager.h"
#include "tests/game/scenario/RunPlayer.h"
#include "tests/support/EffectLog.h"

namespace {
bool OnMainScreen() { return SceneManager::GetActiveScene().name == ConstantVariables::MainScene_Name; }
}  // namespace

// Six good corners, then the player holds on through the seventh: the car slides into the outer
// wall and on out of the cell. That corner is not passed: the run ends, the stage does not.
TEST(WreckRun, AWreckAtTheSeventhCornerEndsTheRunAndNotTheStage) {
    ShippedRun w;
    ShippedRun::ReturningPlayer(3);
    Random::InitState(31);
    w.StartEndless();
    RunPlayer p(w);
    for (int k = 0; k < 6; ++k) ASSERT_TRUE(p.TakeCorner()) << "corner " << k;
    EXPECT_FALSE(p.Drift(20.f)) << "held on past the cell";
    ASSERT_TRUE(RunPlayer::Wrecked());
    ASSERT_TRUE(w.StepUntil([] { return OnMainScreen(); }, 600)) << "the game over";
    EXPECT_TRUE(TestWorld::LogContains("GameOver Endless"));
    EXPECT_FALSE(TestWorld::LogContains("LevelComplete"));
    EXPECT_FALSE(TestWorld::LogContains("UPGRADE"));
    EXPECT_EQ(UpgradeScore_Manager::stage_Index, 3);
    EXPECT_EQ(PlayerPrefs::GetInt("stage_Index", 0), 3) << "the stored stage stays";
    EXPECT_EQ(CarController::totalTurns, 6);
}

// A release on the straight right over a joint of two tiles turns the car across the road into
// both tiles' walls at once. One wreck: the death sound once, the crash state held, and the crash
// view following the rider until the game over, the rider in the picture all the way.
TEST(WreckRun, ACrashIntoTwoWallsIsOneWreckAndTheCrashViewFollowsTheRider) {
    EffectLog sound;
    AudioSource::SetDevice(&sound);
    {
        ShippedRun w;
        ShippedRun::ReturningPlayer(2);
        Random::InitState(8);
        w.StartEndless();
        RunPlayer p(w);
        RunPlayer::Log();
        ASSERT_TRUE(p.TakeCorner());
        // Tiles join every 10.5 along the road; this joint is one tile short of the cell.
        p.Drift(-15.75f, RunPlayer::Press::AsSoonAsAllowed);
        ASSERT_NEAR(p.releasedAt, -15.75f, 0.15f);
        ASSERT_TRUE(w.StepUntil([] { return VessaBridge::isCrashed == 1; }, 120));
        ContactLog* log = RunPlayer::Log();
        ASSERT_NE(log, nullptr);
        EXPECT_GE(log->Count("Wall"), 2) << "both tiles' walls";

        Camera* cam = Camera::main();
        ASSERT_NE(cam, nullptr);
        ASSERT_TRUE(SmoothLookAt::target);
        const Vector3 rigAt = cam->transform()->root()->position();
        int frames = 0, heldState = 0, inView = 0;
        while (!OnMainScreen() && frames < 400) {
            w.Step();
            if (OnMainScreen()) break;
            ++frames;
            heldState += VessaBridge::isCrashed == 1 ? 1 : 0;
            const Vector3 v = Camera::main()->WorldToViewportPoint(SmoothLookAt::target->position());
            inView += (v.z > 0.f && v.x > 0.f && v.x < 1.f && v.y > 0.f && v.y < 1.f) ? 1 : 0;
            if (frames == 100) {
                EXPECT_GT(Vec3::Distance(Camera::main()->transform()->root()->position(), rigAt), 1.f)
                    << "the view moves on after the rider";
            }
        }
        ASSERT_TRUE(OnMainScreen());
        EXPECT_GT(frames, 100);
        EXPECT_EQ(heldState, frames) << "the crash state stays until the game over";
        EXPECT_EQ(inView, frames) << "the rider stays in the picture";
        EXPECT_EQ(sound.Count(SoundManager::SOUND_PlayerDead), 1);
    }
    AudioSource::SetDevice(nullptr);
}

// The player lands beside the centre line where the stage's cones stand, one corner after
// another, and loses the three lives. The cones hit with the last life are not kicked away: they
// fall and stay on the road by the thrown car (pushed along by it at most) instead of floating off
// above it, up to the game over.
TEST(WreckRun, TheConesOfTheLastLifeStayOnTheRoad) {
    ShippedRun w;
    ShippedRun::ReturningPlayer(2);
    Random::InitState(3);
    w.StartEndless();
    RunPlayer p(w);
    for (int k = 0; k < 6 && ShippedRun::Car() && ShippedRun::Car()->totalHitCount < 3; ++k) {
        RunPlayer::Log();
        p.Drift(2.9f);
    }
    CarController* car = ShippedRun::Car();
    ASSERT_NE(car, nullptr);
    ASSERT_EQ(car->totalHitCount, 3) << "three cones, three lives";
    EXPECT_TRUE(car->no_LifeDead);
    struct Cone {
        Ref<GameObject> go;
        Vector3 at;
    };
    std::vector<Cone> last;
    for (const ContactLog::Entry& e : RunPlayer::Log()->entered)
        if (e.tag == "RoadBlocker" && e.hitsAfter == 3 && e.what)
            last.push_back({e.what, e.what->transform()->position()});
    ASSERT_FALSE(last.empty());
    for (int step = 1; step <= 19; ++step) {
        w.StepSeconds(0.1f);
        ASSERT_FALSE(OnMainScreen());
        for (const Cone& c : last) {
            ASSERT_TRUE(c.go) << "not destroyed";
            const Rigidbody* body = c.go->GetComponent<Rigidbody>();
            ASSERT_NE(body, nullptr) << "hit";
            EXPECT_TRUE(body->useGravity);
            const float rise = c.go->transform()->position().y - c.at.y;
            EXPECT_LT(rise, 1.f) << 0.1f * static_cast<float>(step) << " s after the last life";
            EXPECT_GT(rise, -1.f) << "on the road's slab";
        }
    }
}
