// A new player on the real first corner: hold through the corner as the help says and the car
// freezes at the cell centre, at any frame rate; lifting the finger then lands it on the new
// centre line, in the perfect lane.
#include <gtest/gtest.h>

#include <cmath>

#include "content/scenes/Scenes.h"
#include "game/core/ConstantVariables.h"
#include "game/track/TrackGenerator.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/TapHelper.h"
#include "tests/support/GameTestWorld.h"

class FirstRunHelpAt : public ::testing::TestWithParam<int> {};

TEST_P(FirstRunHelpAt, HoldingThroughTheFirstCornerFreezesTheCarAtTheCellCentre) {
    const float dt = 1.f / static_cast<float>(GetParam());
    GameTestWorld w;
    RegisterScenes();
    w.LoadScene(ConstantVariables::EndlessScene_Name);
    w.Step(1, dt);  // the generator lays its first rows before its first frame

    auto* gen = dynamic_cast<TrackGenerator*>(CarController::track.get());
    ASSERT_NE(gen, nullptr);
    ASSERT_GE(gen->rows.size(), 2u);
    const Vector3 corner = gen->rows[1].cornerPart->transform()->position();  // the first real corner
    CarController* car = CarController::instance.get();
    ASSERT_NE(car, nullptr);
    const Vector3 heading = car->currDirection;

    // Press as the help asks, on the approach, and keep holding.
    ASSERT_TRUE(
        w.StepUntil([&] { return glm::dot(corner - car->transform()->position(), heading) < 12.f; }, 20000, dt));
    w.Press(0.5f, 0.2f);
    ASSERT_TRUE(w.StepUntil([&] { return car->stopFlag == 1; }, 20000, dt)) << "the help freezes the held car";
    const float along = glm::dot(car->transform()->position() - corner, heading);
    EXPECT_NEAR(along, 0.f, 0.05f) << "frozen where a release lands on the new centre line";
    EXPECT_EQ(TapHelper::holdFlag, HoldState::AtReleasePoint);

    w.Release();
    w.Step(1, dt);
    EXPECT_NE(car->currDirection, heading) << "lifting the finger completes the turn";
    const Vector3 across(car->currDirection.z, 0.f, -car->currDirection.x);
    EXPECT_LT(std::fabs(glm::dot(car->transform()->position() - corner, across)), 0.05f);
    EXPECT_TRUE(w.StepUntil([&] { return car->PerfectlaneFlag != 0; }, 240, dt)) << "a perfect drift";
}

INSTANTIATE_TEST_SUITE_P(FramesPerSecond, FirstRunHelpAt, ::testing::Values(60, 30, 20),
                         [](const ::testing::TestParamInfo<int>& p) { return std::to_string(p.param) + "fps"; });
