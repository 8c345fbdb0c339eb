// A player who never holds drives the shipped endless run's car into the first corner's outer
// wall: the car the run gave them (the sports car) comes apart there, and its pieces and its
// driver stay on the corner's ground until the run hands over to the main screen.
#include <gtest/gtest.h>

#include <set>

#include "content/models/Models.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/services/VessaBridge.h"
#include "game/vehicle/BreakVehicle.h"
#include "game/vehicle/TapHelper.h"
#include "tests/support/ShippedRun.h"

TEST(CrashRun, TheSportsCarComesApartAtTheWallAndStaysOnTheRoad) {
    ShippedRun w;
    ShippedRun::ReturningPlayer(1);
    w.StartEndless();
    ASSERT_NE(ShippedRun::Car(), nullptr);
    ASSERT_TRUE(w.StepUntil([] { return VessaBridge::isCrashed == 1; }, 60 * 30));
    BreakVehicle* wreck = FindObjectOfType<BreakVehicle>();
    ASSERT_NE(wreck, nullptr);
    ASSERT_TRUE(wreck->body && wreck->ragdoll);
    const MeshFilter* body = wreck->body->GetComponentInChildren<MeshFilter>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->mesh, GetModel("SportsCar").FindPart("Body")->mesh) << "the sports car's own body";
    EXPECT_EQ(wreck->panels.size(), 3u);
    EXPECT_EQ(wreck->wheels.size(), 4u);

    std::vector<Ref<Rigidbody>> parts, limbs;
    for (Rigidbody* rb : wreck->GetComponentsInChildren<Rigidbody>(true)) parts.emplace_back(rb);
    for (Rigidbody* rb : wreck->ragdoll->gameObject()->GetComponentsInChildren<Rigidbody>(true)) limbs.emplace_back(rb);
    w.StepSeconds(1.9f);  // the main screen comes at 2 s
    for (const auto* group : {&parts, &limbs})
        for (const Ref<Rigidbody>& rb : *group) {
            ASSERT_TRUE(rb);
            EXPECT_GT(rb->position().y, -0.1f) << rb->gameObject()->name << " on the ground, not off its edge";
        }
    for (const Ref<Rigidbody>& rb : parts)
        EXPECT_LT(glm::length(rb->velocity()), 0.3f) << rb->gameObject()->name << " has come to rest";
}

// The help's hints go with the wreck: a player holding through the corner into its wall is left
// with no "Keep Finger Pressed To Turn" blinking over the crash scene.
TEST(CrashRun, TheHelpsHintsGoWhenTheCarIsWrecked) {
    ShippedRun w;
    ShippedRun::ReturningPlayer(1);
    w.StartEndless();
    const TapHelper* help = FindObjectOfType<TapHelper>();
    ASSERT_NE(help, nullptr);
    const auto anyShown = [help] {
        for (const Ref<Transform>* m : {&help->holdHelp_LeftCorner, &help->holdHelp_RightCorner,
                                        &help->releaseHelp_LeftCorner, &help->releaseHelp_RightCorner})
            if (*m && (*m)->gameObject()->activeSelf()) return true;
        return false;
    };
    ASSERT_TRUE(w.StepUntil(anyShown, 60 * 10)) << "a returning player on stage 1 sees the hints";
    w.Press();
    ASSERT_TRUE(w.StepUntil([] { return VessaBridge::isCrashed != 0; }, 60 * 30));
    w.StepSeconds(0.5f);
    EXPECT_FALSE(anyShown());
}
