/*
 * Covers the transform hierarchy, the lookup of objects by name, tag and layer, and the seeded
 * random numbers. The tests never step the world, so a change to a parent, tag or active state has
 * to show in the very next read. Results that pass through rotation and scale are compared within
 * a tolerance, while values that must survive untouched are compared exactly.
 */
#include <gtest/gtest.h>

#include "tests/support/TestWorld.h"

namespace {
void ExpectVec(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
}  // namespace

TEST(Transforms, WorldValuesFollowTheParents) {
    TestWorld w;
    auto* p = GameObject::Create("p")->transform();
    auto* c = GameObject::Create("c")->transform();
    p->SetPosition({10, 0, 0});
    p->SetEulerAngles({0, 90, 0});
    p->SetLocalScale({2, 2, 2});
    c->SetParent(p, false);  // keep the local values
    c->SetLocalPosition({0, 0, 1});
    // The child's (0, 0, 1) is scaled to (0, 0, 2), turned by the 90 degree yaw to (2, 0, 0) and
    // moved by the parent to (12, 0, 0).
    ExpectVec(c->position(), {12, 0, 0});
    ExpectVec(c->forward(), Vec3::right);
    ExpectVec(c->lossyScale(), {2, 2, 2});

    // Moving the parent moves the child; the cache must notice.
    p->SetPosition({0, 5, 0});
    ExpectVec(c->position(), {2, 5, 0});
    // The version covers the whole chain above the child: turning the parent changes it although
    // no local value of the child did. The yaw is now 180 degrees, so the offset points to -z.
    const uint64_t v = c->Version();
    p->Rotate({0, 90, 0});
    EXPECT_NE(c->Version(), v);
    ExpectVec(c->position(), {0, 5, -2});
    ExpectVec(p->InverseTransformPoint(c->position()), {0, 0, 1});

    // World setters on a child must undo the parent's yaw, scale and offset to find the local
    // values; reading the world position back proves the round trip.
    c->SetPosition({1, 1, 1});
    ExpectVec(c->position(), {1, 1, 1});
    c->SetRotation(Quat::identity);
    ExpectVec(c->forward(), Vec3::forward);
}

TEST(Transforms, ReparentingKeepsWorldPlacementWhenAsked) {
    TestWorld w;
    auto* a = GameObject::Create("a")->transform();
    auto* b = GameObject::Create("b")->transform();
    auto* c = GameObject::Create("c")->transform();
    a->SetPosition({3, 0, 0});
    b->SetPosition({0, 0, 7});
    b->SetEulerAngles({0, 180, 0});
    c->SetPosition({1, 2, 3});
    c->SetParent(a, true);
    ExpectVec(c->position(), {1, 2, 3});
    // World (1, 2, 3) less the parent's (3, 0, 0); the parent has no rotation or scale to undo.
    ExpectVec(c->localPosition(), {-2, 2, 3});
    c->SetParent(b, true);
    ExpectVec(c->position(), {1, 2, 3});
    ExpectVec(c->forward(), Vec3::forward);
    // Setting the same parent again must be harmless. Leaving it without keeping the placement
    // turns the local values into world values, so the object jumps instead of staying where it
    // was.
    c->SetParent(b, true);
    c->SetParent(nullptr, false);
    ExpectVec(c->position(), c->localPosition());

    // No cycles.
    c->SetParent(a);
    // The parent would become a child of its own child, and walks up the chain would never end;
    // the call is refused and the old parent, none, stays.
    a->SetParent(c);
    EXPECT_EQ(a->parent(), nullptr);
}

// Without keeping the world placement, a new parent takes the local values exactly as they were,
// and a child that leaves its parent stays in the scene of its former root.
TEST(Transforms, ReparentingWithoutKeepingPlacementKeepsLocalValuesAndTheScene) {
    TestWorld w;
    auto* a = GameObject::Create("a")->transform();
    auto* b = GameObject::Create("b")->transform();
    auto* c = GameObject::Create("c")->transform();
    a->SetPosition({3, 1, 0});
    a->SetEulerAngles({0, 90, 0});
    // An uneven, mirrored scale together with rotations makes a detour through world space lose
    // precision or signs, which the exact comparisons below would catch.
    a->SetLocalScale({2, 1, -1});
    b->SetPosition({0, 0, 7});
    b->SetEulerAngles({10, 33, 0});
    c->SetParent(a, false);
    c->SetLocalPosition({1.25f, 2, 3});
    c->SetLocalEulerAngles({0, 45, 0});
    c->SetLocalScale({0.5f, 1, 1});
    const Vector3 p = c->localPosition(), s = c->localScale();
    const Quaternion q = c->localRotation();
    // The cast gives the braced list a single element type; a bare nullptr beside Transform
    // pointers would not compile here.
    for (Transform* to : {b, a, static_cast<Transform*>(nullptr)}) {
        c->SetParent(to, false);
        EXPECT_EQ(c->localPosition(), p);
        EXPECT_EQ(c->localRotation(), q);
        EXPECT_EQ(c->localScale(), s);
        ExpectVec(c->position(), to ? to->TransformPoint(p) : p);
    }
    Object::DontDestroyOnLoad(a->gameObject());
    // Joining a parent also moves the child into that parent's scene, so after the detour it no
    // longer belongs to the scene it was created in.
    c->SetParent(a, false);
    c->SetParent(nullptr, false);
    EXPECT_EQ(c->gameObject()->scene().name, "DontDestroyOnLoad");
}

TEST(Transforms, FindByNameAndPath) {
    TestWorld w;
    auto* car = GameObject::Create("Car")->transform();
    auto* body = GameObject::Create("Body")->transform();
    auto* wheel = GameObject::Create("FLWheel")->transform();
    body->SetParent(car);
    wheel->SetParent(body);
    EXPECT_EQ(car->Find("Body"), body);
    // Each part of the path goes down one level, while FindDeep searches at any depth.
    EXPECT_EQ(car->Find("Body/FLWheel"), wheel);
    EXPECT_EQ(car->Find("FLWheel"), nullptr) << "Find looks at direct children";
    EXPECT_EQ(car->FindDeep("FLWheel"), wheel);
    EXPECT_EQ(car->Find("Body/Nothing"), nullptr);
    EXPECT_TRUE(wheel->IsChildOf(car));
    EXPECT_EQ(wheel->root(), car);
    EXPECT_EQ(GameObject::Find("FLWheel"), wheel->gameObject());
    // Only the root is switched off, yet the wheel two levels down is no longer found: inactivity
    // passes down the hierarchy.
    car->gameObject()->SetActive(false);
    EXPECT_EQ(GameObject::Find("FLWheel"), nullptr) << "inactive objects are not found";
}

TEST(Transforms, TagsAndLayers) {
    TestWorld w;
    auto* cone = GameObject::Create("cone");
    cone->tag = "RoadBlocker";
    EXPECT_EQ(GameObject::FindWithTag("RoadBlocker"), cone);
    cone->tag = "Untagged";
    EXPECT_EQ(GameObject::FindWithTag("RoadBlocker"), nullptr);
    EXPECT_EQ(LayerMask::NameToLayer("Vehicle"), Layers::Vehicle);
    EXPECT_EQ(LayerMask::LayerToName(2), "Ignore Raycast");
    // One bit per named layer, joined with or.
    EXPECT_EQ(LayerMask::GetMask({"Default", "Ragdoll"}), (1u << 0) | (1u << Layers::Ragdoll));
    // An unknown name gives -1, so check the result before using it as a shift count.
    EXPECT_EQ(LayerMask::NameToLayer("nope"), -1);
}

TEST(RandomNumbers, SeededAndRangesHold) {
    Random::InitState(7);
    const float a = Random::value();
    const int b = Random::Range(0, 10);
    // Seeding again restarts the sequence, so the same calls in the same order must give equal
    // values, floats and integers alike.
    Random::InitState(7);
    EXPECT_EQ(Random::value(), a);
    EXPECT_EQ(Random::Range(0, 10), b);
    int counts[3] = {0, 0, 0};
    for (int i = 0; i < 3000; ++i) {
        // Integer ranges leave out the upper bound, so this gives -1, 0 or 1; the float range
        // below may include it. The asserts leave the test before a bad value could index outside
        // counts.
        const int r = Random::Range(-1, 2);
        ASSERT_GE(r, -1);
        ASSERT_LT(r, 2);
        ++counts[r + 1];
        const float f = Random::Range(2.f, 3.f);
        ASSERT_GE(f, 2.f);
        ASSERT_LE(f, 3.f);
    }
    // About 1000 of the 3000 draws are expected per value; 850 leaves room for chance but catches
    // a lopsided spread.
    for (int c : counts) EXPECT_GT(c, 850);
    EXPECT_EQ(Random::Range(5, 5), 5);
}
