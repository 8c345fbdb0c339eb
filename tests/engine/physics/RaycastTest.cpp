/*
 * Puts boxes into a fresh TestWorld and checks what rays and spheres sent from known points report
 * about them. A table of rays shares one scene of five boxes: rows vary direction, reach, mask or
 * trigger choice, so that a different box, or none, becomes the nearest one allowed. Separate
 * tests query after a collider is moved, scaled or disabled, after a simulated fall, and with a
 * sphere. Neither the box helper nor the queries take a world, so a TestWorld is in place before
 * the first object is made.
 */
#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsTestKit.h"
#include "tests/support/TestWorld.h"

using namespace physics_test;

namespace {
// The name becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores. distance is read only when a hit is expected; rows for a miss fill in 0.
struct RayCase {
    const char* name;
    Vector3 direction;
    float maxDistance;
    uint32_t mask;
    bool hitTriggers;
    const char* expected;  // "" for no hit
    float distance;
};

class RaycastScene : public ::testing::TestWithParam<RayCase> {
protected:
    // Along +z the front faces lie at 2.5 (Volume), 4 (Hidden), 9 (Near) and 19 (Far), so lifting
    // a filter uncovers a nearer box. Side stands alone on +x.
    void SetUp() override {
        MakeBox("Near", {0, 0, 10}, {2, 2, 2}, false);
        MakeBox("Far", {0, 0, 20}, {2, 2, 2}, false);
        MakeBox("Hidden", {0, 0, 5}, {2, 2, 2}, false)->layer = Layers::IgnoreRaycast;
        MakeBox("Volume", {0, 0, 3}, {1, 1, 1}, true);
        MakeBox("Side", {10, 0, 0}, {2, 2, 2}, false)->layer = Layers::Vehicle;
    }
    TestWorld w;
};
}  // namespace

TEST_P(RaycastScene, HitsTheNearestColliderTheMaskAllows) {
    const RayCase& c = GetParam();
    RaycastHit hit;
    const bool any = Physics::Raycast(Vector3(0.f), c.direction, hit, c.maxDistance, c.mask, c.hitTriggers);
    if (std::string(c.expected).empty()) {
        EXPECT_FALSE(any);
        EXPECT_EQ(hit.collider, nullptr);
        return;
    }
    ASSERT_TRUE(any);
    ASSERT_NE(hit.collider, nullptr);
    EXPECT_EQ(hit.collider->gameObject()->name, c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-2f);
    // Distance counts world units whatever the length of the direction: {0, 0, 7} normalises to
    // {0, 0, 1}, and the point must be (0, 0, 9).
    const Vector3 dir = glm::normalize(c.direction);
    EXPECT_NEAR(glm::length(hit.point - dir * c.distance), 0.f, 1e-2f);
    // Holds because the rows that hit meet a box face head-on; a slanted ray would give less than
    // 1.
    EXPECT_NEAR(glm::dot(hit.normal, -dir), 1.f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RaycastScene,
    ::testing::Values(
        RayCase{"DefaultSkipsIgnoreRaycastAndTriggers",
                {0, 0, 1},
                INFINITY,
                LayerMask::DefaultRaycastLayers,
                false,
                "Near",
                9},
        RayCase{"UnnormalisedDirection", {0, 0, 7}, INFINITY, LayerMask::DefaultRaycastLayers, false, "Near", 9},
        RayCase{"EverythingSeesLayerTwo", {0, 0, 1}, INFINITY, LayerMask::Everything, false, "Hidden", 4},
        RayCase{"TriggersWhenAsked", {0, 0, 1}, INFINITY, LayerMask::Everything, true, "Volume", 2.5f},
        RayCase{"TooShort", {0, 0, 1}, 8.f, LayerMask::DefaultRaycastLayers, false, "", 0},
        RayCase{"MaskWithoutDefault", {0, 0, 1}, INFINITY, 1u << Layers::Vehicle, false, "", 0},
        RayCase{"MaskOfItsLayer", {1, 0, 0}, INFINITY, 1u << Layers::Vehicle, false, "Side", 9},
        RayCase{"MaskExcludesItsLayer", {1, 0, 0}, INFINITY, 1u << Layers::Default, false, "", 0},
        RayCase{"NothingBehind", {0, 0, -1}, INFINITY, LayerMask::Everything, true, "", 0}),
    [](const ::testing::TestParamInfo<RayCase>& tp) { return std::string(tp.param.name); });

TEST(Raycast, SeesMovedAndScaledStaticCollidersWithoutAStep) {
    TestWorld w;
    GameObject* wall = MakeBox("Wall", {0, 0, 10}, {2, 2, 2}, false);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0.f), {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 9.f, 1e-2f);
    wall->transform()->SetPosition({0, 0, 7});
    ASSERT_TRUE(Physics::Raycast(Vector3(0.f), {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 6.f, 1e-2f);
    // The depth of 2 scaled by 3 is 6, so the front face comes to 7 - 3 = 4. No step runs in
    // between, so the query itself has to see the change.
    wall->transform()->SetLocalScale({1, 1, 3});
    ASSERT_TRUE(Physics::Raycast(Vector3(0.f), {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 4.f, 1e-2f);
    wall->GetComponent<Collider>()->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(Vector3(0.f), {0, 0, 1}));
}

TEST(Raycast, FindsTheBodyOfAChildColliderAfterItFell) {
    TestWorld w;
    MakeBox("Floor", {0, -0.5f, 0}, {20, 1, 20}, false);
    GameObject* crate = GameObject::Create("Crate");
    crate->transform()->SetPosition({0, 2, 0});
    Rigidbody* rb = crate->AddComponent<Rigidbody>();
    GameObject* lid = GameObject::Create("Lid");
    lid->transform()->SetParent(crate->transform(), false);
    lid->transform()->SetLocalPosition({0, 0, 0});
    lid->AddComponent<BoxCollider>()->size = {1, 1, 1};
    w.StepSeconds(2.f);
    // The floor's top is at y = 0 and the lid's half height is 0.5. The crate has no collider of
    // its own, so only the child's box can hold it up.
    EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.03f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject(), lid);
    EXPECT_EQ(hit.rigidbody(), rb);
    EXPECT_NEAR(hit.point.y, 1.f, 0.03f);
}

TEST(OverlapSphere, ListsTouchingCollidersByMaskAndTriggerChoice) {
    TestWorld w;
    Collider* a = MakeBox("A", {0, 0, 0}, {1, 1, 1}, false)->GetComponent<Collider>();
    Collider* t = MakeBox("T", {1.5f, 0, 0}, {1, 1, 1}, true)->GetComponent<Collider>();
    GameObject* v = MakeBox("V", {-1.5f, 0, 0}, {1, 1, 1}, false);
    v->layer = Layers::Vehicle;
    MakeBox("Away", {10, 0, 0}, {1, 1, 1}, false);
    // Vectors compare element by element, so the order, here the order of creation, is part of the
    // expectation. T and V have their near faces 1.0 away, inside the radius of 1.2.
    EXPECT_EQ(Physics::OverlapSphere(Vector3(0.f), 1.2f), (std::vector<Collider*>{a, t, v->GetComponent<Collider>()}));
    EXPECT_EQ(Physics::OverlapSphere(Vector3(0.f), 1.2f, LayerMask::Everything, false),
              (std::vector<Collider*>{a, v->GetComponent<Collider>()}));
    EXPECT_EQ(Physics::OverlapSphere(Vector3(0.f), 1.2f, 1u << Layers::Default), (std::vector<Collider*>{a, t}));
    // This sphere lies wholly inside A and touches none of its faces, yet A still counts as
    // overlapped.
    EXPECT_EQ(Physics::OverlapSphere(Vector3(0.f), 0.2f), (std::vector<Collider*>{a}));
}
