// The shipped run's scripted pieces drawn by the real renderer at the game's 540x960, each at the
// moment it acts: a lane sinking behind the car, a power cube's burst, a container falling, and
// the theme lamp of a night theme on and off. Set CL_UI_SHOTS_DIR to keep the PNG files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "game/core/GameStatistics.h"
#include "game/themes/EnvironmentHandler.h"
#include "game/themes/ThemeManager.h"
#include "game/track/DroppingCubeTrigger.h"
#include "game/track/FlashingLight1.h"
#include "game/track/Highlight_Lane.h"
#include "tests/game/ShotKit.h"
#include "tests/support/ShippedRun.h"

namespace {

using shots::Picture;

class TriggerShots : public ::testing::Test {
protected:
    void SetUp() override {
        if (!camera_.Open(540, 960)) GTEST_SKIP() << "no GL context here: " << camera_.Why();
    }
    void TearDown() override { camera_.Close(); }
    Picture Draw(const char* shotName) { return camera_.Draw(shotName); }
    // Drives the good line until `moment` holds (checked after every frame).
    static bool DriveUntil(ShippedRun& w, const std::function<bool()>& moment, int frames = 6000) {
        ScriptedFinger finger;
        for (int i = 0; i < frames; ++i) {
            finger.Feed();
            w.Step();
            if (moment()) return true;
        }
        return false;
    }

    shots::Camera camera_;
};

}  // namespace

TEST_F(TriggerShots, ALaneSinksBehindTheCar) {
    ShippedRun w;
    ShippedRun::ReturningPlayer(6);
    Random::InitState(6);
    w.StartEndless();
    // A tile just behind the car on its way down, still above the water.
    const bool sinking = DriveUntil(w, [] {
        const TrackGenerator* gen = ShippedRun::Track();
        int going = 0;
        for (const Row& row : gen->rows)
            for (const Ref<GameObject>& tile : row.activeParts)
                if (const auto* d = tile ? tile->GetComponent<DroppingCubeTrigger>() : nullptr) {
                    const float y = d->droppingParentCube->localPosition().y;
                    going += y < -0.3f && y > -1.2f ? 1 : 0;
                }
        return going >= 1;
    });
    ASSERT_TRUE(sinking);
    const Picture p = Draw("trigger_dropping_lane");
    EXPECT_GT(p.Brightness(), 40.0) << "a lit scene";
}

TEST_F(TriggerShots, APowerCubeBursts) {
    ShippedRun w;
    ShippedRun::ReturningPlayer(2);
    Random::InitState(21);
    w.StartEndless();
    const int before = GameStatistics::Collect_PowerCube_X_Times;
    const Picture calm = [&] {
        EXPECT_TRUE(DriveUntil(
            w, [] { return GameObject::Find("AddScoreBlast_Effect") == nullptr; }, 2));
        return Draw("trigger_power_cube_before");
    }();
    ASSERT_TRUE(DriveUntil(w, [&] { return GameStatistics::Collect_PowerCube_X_Times != before; }));
    w.Step(8);  // the cube itself has gone

    ASSERT_NE(GameObject::Find("AddScoreBlast_Effect"), nullptr);
    const Picture burst = Draw("trigger_power_cube_burst");
    const auto cyan = [](int r, int g, int b) { return b > 200 && g > 200 && r < 200; };
    EXPECT_GT(burst.Count(cyan), calm.Count(cyan) + 200) << "bright cyan sparks round the car";
}

TEST_F(TriggerShots, AContainerFallsBesideTheRoad) {
    ShippedRun w;
    ShippedRun::ReturningPlayer(8);
    Random::InitState(1);  // a stage with a container falling beside the road into the corner
    w.StartEndless();
    Ref<GameObject> falling;
    ASSERT_TRUE(DriveUntil(w, [&] {
        // In mid-air, ahead of the car within the camera's view.
        const CarController* car = ShippedRun::Car();
        for (GameObject* c : GameObject::FindGameObjectsWithTag("FallingContainer")) {
            const Vector3 to = c->transform()->position() - car->transform()->position();
            const float y = c->transform()->position().y;
            const float along = glm::dot(to, car->currDirection);
            const float across = std::fabs(glm::dot(to, Vector3(car->currDirection.z, 0.f, -car->currDirection.x)));
            if (c->GetComponent<Rigidbody>() && y < 1.8f && y > 0.6f && along > 3.f && along < 20.f && across < 7.f)
                falling = c;
        }
        return falling.get() != nullptr;
    }));
    Draw("trigger_container_falling");
    EXPECT_TRUE(DriveUntil(
        w, [&] { return falling && falling->transform()->position().y < 0.3f; }, 90))
        << "down on the ground";
    EXPECT_FALSE(ShippedRun::Car()->Wrecked()) << "beside the good line";
    Draw("trigger_container_down");
}

TEST_F(TriggerShots, TheThemeLampFlashesInANightTheme) {
    ShippedRun w;
    ShippedRun::ReturningPlayer(9);
    ThemeManager::currentTheme = 8;
    CarController::levelCompleted_Flag = true;  // the next stage of a run keeps its theme
    w.StartEndless();
    const EnvironmentHandler* env = ThemeManager::themeManager->environmentHandler_ref.get();
    ASSERT_TRUE(env && env->flashLight && env->flashLight->enabled());
    const Light* lamp = env->flashLightSource.get();
    w.Step(30);
    Picture on, off;
    bool gotOn = false, gotOff = false;
    for (int i = 0; i < 200 && !(gotOn && gotOff); ++i) {
        w.Step();
        if (lamp->enabled() && !gotOn) on = Draw("trigger_flash_on"), gotOn = true;
        if (!lamp->enabled() && !gotOff && gotOn) off = Draw("trigger_flash_off"), gotOff = true;
    }
    ASSERT_TRUE(gotOn && gotOff);
    EXPECT_GT(on.Brightness(), off.Brightness() + 1.0) << "the lamp lights the road round the car";
}

TEST_F(TriggerShots, ThePerfectLaneLightsUnderTheCar) {
    ShippedRun w;
    ShippedRun::ReturningPlayer(3);
    Random::InitState(3);
    w.StartEndless();
    Highlight_Lane* litMarker = nullptr;
    ASSERT_TRUE(DriveUntil(w, [&] {
        for (Highlight_Lane* m : FindObjectsOfType<Highlight_Lane>())
            if (m->IsLit()) litMarker = m;
        return litMarker != nullptr;
    }));
    const Picture on = Draw("trigger_lane_lit");
    // The same view with the marker dark: what its light adds.
    auto* glow = litMarker->GetComponent<MeshRenderer>();
    glow->SetEnabled(false);
    const Picture off = Draw("trigger_lane_dark");
    glow->SetEnabled(true);
    const auto pale = [](int r, int g, int b) { return g > 235 && r > 170 && b > 160; };
    EXPECT_GT(on.Count(pale), off.Count(pale) + 300) << "the strip glows pale under the car";
}
