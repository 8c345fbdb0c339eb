/*
 * Checks what the render side takes from the scene: the lists gathered for a frame, the camera's
 * projection, particles and trails. Scenes are built from real components, and gathering reads
 * their state at the moment of the call. Particles and trails change only as frames pass, so those
 * tests step the world before they look.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderGather.h"
#include "engine/render/TrailRenderer.h"
#include "tests/support/TestWorld.h"

namespace {
// A fresh mesh on each call, so no two objects share one. Only positions are given; the other
// vertex fields keep their defaults.
std::shared_ptr<Mesh> Triangle() {
    auto m = std::make_shared<Mesh>("tri");
    m->vertices = {{{0, 0, 0}}, {{0, 1, 0}}, {{1, 0, 0}}};
    m->indices = {0, 1, 2};
    return m;
}

// Gives the object both parts a drawable needs, the mesh on the filter and the material on the
// renderer. Callers may pass the same material to several objects.
GameObject* Drawn(const char* name, std::shared_ptr<Material> mat) {
    auto* go = GameObject::Create(name);
    go->AddComponent<MeshFilter>()->mesh = Triangle();
    go->AddComponent<MeshRenderer>()->sharedMaterial = std::move(mat);
    return go;
}
}  // namespace

TEST(RenderGather, CollectsWhatIsActiveIntoTheRightPasses) {
    TestWorld w;
    auto opaque = std::make_shared<Material>("o");
    auto glass = std::make_shared<Material>("g");
    glass->blend = BlendMode::Transparent;
    auto* a = Drawn("a", opaque);
    a->layer = 8;
    a->transform()->SetPosition({1, 2, 3});
    Drawn("b", glass);
    // Two different ways to be left out: here the whole object is inactive, on the next line only
    // its renderer is disabled.
    Drawn("hidden", opaque)->SetActive(false);
    Drawn("off", opaque)->GetComponent<MeshRenderer>()->SetEnabled(false);

    // The camera with the greater depth is created first, so creation order alone would fail the
    // check. The culling mask serves to recognise the other one.
    auto* late = GameObject::Create("late")->AddComponent<Camera>();
    late->depth = 5;
    auto* first = GameObject::Create("first")->AddComponent<Camera>();
    first->depth = -1;
    first->cullingMask = 1u << 8;
    GameObject::Create("sun")->AddComponent<Light>();
    RenderSettings::fog = true;

    RenderFrame f;
    RenderGather::Gather(f, 540, 960);
    ASSERT_EQ(f.opaque.size(), 1u);
    EXPECT_EQ(f.opaque[0].layer, 8);
    // Column 3 of the model matrix holds the translation, so its z is the object's z.
    EXPECT_FLOAT_EQ(f.opaque[0].model[3].z, 3.f);
    EXPECT_EQ(f.transparent.size(), 1u);
    ASSERT_EQ(f.cameras.size(), 2u);
    EXPECT_EQ(f.cameras[0].cullingMask, 1u << 8) << "cameras are sorted by depth";
    EXPECT_EQ(f.lights.size(), 1u);
    EXPECT_TRUE(f.environment.fog);
    // The settings are global; without this reset the fog would carry over into later tests.
    RenderSettings::Reset();

    // Destroyed objects leave the frame.
    Object::Destroy(a);
    w.Step();
    // The same frame object is used again, so gathering must drop the old entries and not append
    // to them.
    RenderGather::Gather(f, 540, 960);
    EXPECT_TRUE(f.opaque.empty());
}

TEST(RenderGather, CameraProjectsAheadToTheScreenCentre) {
    TestWorld w;
    auto* cam = GameObject::Create("cam")->AddComponent<Camera>();
    cam->transform()->SetPosition({0, 0, -10});
    // The screen is 540 by 960, so a point straight ahead lands on (270, 480); z is its distance
    // in front of the camera, from -10 to 0.
    Vector3 p = cam->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(p.x, 270.f, 1e-2f);
    EXPECT_NEAR(p.y, 480.f, 1e-2f);
    EXPECT_NEAR(p.z, 10.f, 1e-3f);
    // Left-handed: +x is to the right on screen, +y up.
    EXPECT_GT(cam->WorldToScreenPoint({1, 0, 0}).x, 270.f);
    EXPECT_GT(cam->WorldToScreenPoint({0, 1, 0}).y, 480.f);
    cam->transform()->SetRotation(Quat::Euler(0, 90, 0));  // now looking along +x
    // From (0, 0, -10) this point lies ten units along the new view direction, so it is central
    // again.
    EXPECT_NEAR(cam->WorldToScreenPoint({10, 0, -10}).x, 270.f, 1e-2f);
    Ray r = cam->ScreenPointToRay({270, 480, 0});
    EXPECT_NEAR(r.direction.x, 1.f, 1e-4f);
}

TEST(Particles, DeterministicEmissionAgingAndBursts) {
    // Each run has a world of its own, so the second repeats the first from the same starting
    // state.
    auto run = [] {
        TestWorld w;
        auto* go = GameObject::Create("fx");
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->rateOverTime = 20.f;
        ps->startLifetime = 0.5f;
        ps->bursts = {{0.25f, 7}};
        ps->looping = false;
        ps->duration = 1.f;
        w.StepSeconds(0.3f);
        const int mid = ps->particleCount();
        const Vector3 firstPos = ps->Particles().empty() ? Vector3(0.f) : ps->Particles()[0].position;
        w.StepSeconds(2.f);
        return std::make_tuple(mid, firstPos, ps->particleCount(), ps->isPlaying());
    };
    auto [mid, pos, end, playing] = run();
    // With a lifetime of 0.5 s nothing has died after 0.3 s. Emission stops at 1 s, so the last
    // particles are gone by about 1.5 s, well before the second look at 2.3 s.
    EXPECT_EQ(mid, 6 + 7) << "20 a second for 0.3 s, plus the burst";
    EXPECT_EQ(end, 0) << "a finished system's particles die out";
    EXPECT_FALSE(playing);
    auto [mid2, pos2, end2, playing2] = run();
    EXPECT_EQ(mid2, mid);
    EXPECT_EQ(pos2, pos) << "the same run makes the same particles";
}

TEST(Trails, PointsFollowTheObjectAndFade) {
    TestWorld w;
    auto* go = GameObject::Create("wheel");
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->time = 1.f;
    trail->minVertexDistance = 0.5f;
    // Moves 0.2 a frame and needs 0.5 between points, so one is laid every third frame: about ten
    // over 5.8 units, plus perhaps one at the moving end. The 30 frames last half a second, so
    // none has faded yet.
    for (int i = 0; i < 30; ++i) {
        go->transform()->SetPosition({0, 0, i * 0.2f});
        w.Step();
    }
    EXPECT_GE(trail->Points().size(), 10u);
    EXPECT_LE(trail->Points().size(), 13u);
    EXPECT_NEAR(std::abs(trail->Points().back().side.x), trail->width * 0.5f, 1e-4f) << "width lies across the road";
    // One frame without emission closes the strip; the next point starts a new one instead of
    // drawing a band across the jump.
    trail->emitting = false;
    w.Step();
    trail->emitting = true;
    go->transform()->SetPosition({5, 0, 0});
    w.Step();
    RenderFrame f;
    RenderGather::Gather(f, 100, 100);
    EXPECT_EQ(f.trailBatches.size(), 1u) << "the one-point strip after the gap is too short to draw";
    w.StepSeconds(1.5f);
    EXPECT_LE(trail->Points().size(), 1u) << "old points are dropped";
}
