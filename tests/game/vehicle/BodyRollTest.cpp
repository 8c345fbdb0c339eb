// The shipped vehicle templates lean in a drift: a car's body rolls toward the outside.
#include <gtest/gtest.h>

#include <cmath>

#include "content/track/TrackPrefabs.h"
#include "content/vehicle/DriverLean.h"
#include "game/vehicle/AnimationPlaying.h"
#include "game/vehicle/Monitor.h"
#include "tests/support/GameTestWorld.h"

namespace {

// A car's body rolls toward the outside of the turn; the model's lean is on the shipped template.
TEST(BodyRoll, ACarBodyRollsOutwardInADrift) {
    GameTestWorld w;
    const auto Run = [&](float s) { w.StepSeconds(s); };
    const Prefab car = VehiclePrefab(1);
    GameObject* model = Object::Instantiate(car);
    Transform* body = model->transform()->FindDeep("Body");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->gameObject()->GetComponent<AnimationPlaying>(), nullptr);
    Run(0.5f);
    EXPECT_NEAR(body->localEulerAngles().z, 0.f, 1e-3f) << "upright while it runs straight";
    Monitor::direction = 1;
    Run(1.f);
    const Vector3 up = body->TransformDirection({0.f, 1.f, 0.f});
    EXPECT_LT(up.x, -0.03f) << "a right-hand drift rolls the roof to the left";
    EXPECT_NEAR(std::abs(std::asin(up.x)) * 57.2958f, std::abs(kBodyRoll), 0.3f);
    Monitor::direction = 0;
    Run(1.f);
    EXPECT_NEAR(body->TransformDirection({0.f, 1.f, 0.f}).x, 0.f, 1e-3f);
}

}  // namespace
