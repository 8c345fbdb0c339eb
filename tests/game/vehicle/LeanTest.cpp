// The driver's lean in a drift, at the same pace at two frame rates.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/vehicle/DriverLean.h"
#include "engine/animation/Animation.h"
#include "engine/input/Input.h"
#include "game/vehicle/AnimationPlaying.h"
#include "game/vehicle/Monitor.h"
#include "tests/support/TestWorld.h"

namespace {

// Drives a seated figure through a drift to the right and then along a straight with the left
// arrow held, once at each rate in this table. Input comes from the static Monitor::direction or
// the arrow key, AnimationPlaying smooths it into inputSteer, and the resulting pose is read back
// from the hips and their parent. The same bounds hold at both rates, so the smoothing has to
// follow elapsed time and not the number of frames.
constexpr float kRates[] = {30.f, 144.f};

class DriverLean : public ::testing::TestWithParam<float> {
protected:
    float Dt() const { return 1.f / GetParam(); }
    void Run(float seconds) { w.StepSeconds(seconds, Dt()); }
    // Measured from a recorded time, so frames already run since then are taken off the wait.
    void RunTo(float from, float seconds) { Run(from + seconds - Time::time); }
    // The direction is static and outlives the fixture; left at 1 it would still steer the next
    // test's figure.
    ~DriverLean() override { Monitor::direction = 0; }
    TestWorld w;
};

INSTANTIATE_TEST_SUITE_P(FrameRates, DriverLean, ::testing::ValuesIn(kRates),
                         [](const auto& tp) { return std::to_string(static_cast<int>(tp.param)) + "fps"; });

// ---------------------------------------------------------------------------------------------
// AnimationPlaying

// A seated figure with its hips under it, leaning 20 degrees either way.
AnimationPlaying* LeaningFigure(GameObject*& hips) {
    GameObject* figure = GameObject::Create("Driver");
    figure->SetActive(false);
    hips = GameObject::Create("Hips");
    hips->transform()->SetParent(figure->transform(), false);
    AnimationPlaying* lean = AttachFigureLean(*figure, 20.f);
    figure->SetActive(true);
    return lean;
}

TEST_P(DriverLean, TheDriverLeansIntoTheDriftAtTheSamePaceAtAnyFrameRate) {
    GameObject* hips = nullptr;
    AnimationPlaying* lean = LeaningFigure(hips);
    const auto figureRoll = [&] { return hips->transform()->parent()->localEulerAngles().z; };
    // Leaning right puts the head to the right.
    const auto headX = [&] { return hips->transform()->TransformPoint({0.f, 1.f, 0.f}).x; };
    Run(Dt());
    ASSERT_NE(lean->leanRight, nullptr);
    EXPECT_EQ(lean->leanRight->layer, AnimationPlaying::kLeanLayer);
    EXPECT_EQ(lean->leanRight->blendMode, AnimationBlendMode::Additive);

    Monitor::direction = 1;
    const float t0 = Time::time;
    RunTo(t0, 0.1f);
    // 0.1 s is 3 frames at 30 fps but 14.4 at 144, so the curve is checked against the time that
    // really passed. At exactly 0.1 s it gives 1 - e^-2, about 0.865.
    const float elapsed = Time::time - t0;
    EXPECT_NEAR(lean->inputSteer, 1.f - std::exp(-20.f * elapsed), 1e-3f);
    Run(1.f);
    EXPECT_NEAR(lean->inputSteer, 1.f, 1e-3f);
    Run(Dt());
    // The angle reads from 0 to 360, so 20 degrees to the right, a roll of -20, shows as 340.
    EXPECT_NEAR(figureRoll(), 340.f, 0.5f) << "the right pose, fully";
    EXPECT_GT(headX(), 0.3f);

    // Straight again: it follows half the tilt (the horizontal axis on a desktop).
    Monitor::direction = 0;
    Input::FeedKey(KeyCode::LeftArrow, true);
    Run(1.f);
    EXPECT_NEAR(lean->animValue, Input::GetAxis("Horizontal") * 0.5f, 1e-5f);
    EXPECT_NEAR(lean->inputSteer, -0.5f, 0.02f);
    Run(Dt());
    EXPECT_NEAR(figureRoll(), 10.f, 0.6f) << "half the left pose";
    Input::FeedKey(KeyCode::LeftArrow, false);
}

}  // namespace
