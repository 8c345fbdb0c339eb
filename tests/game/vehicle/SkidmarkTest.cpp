/*
 * Drives an emitter along +x frame by frame and checks that the trail of sections and the mesh
 * built from it agree. Distance moved while emitting adds sections at the front, scaled time drops
 * them from the back, and a trail of two or more gives two strip vertices per section in the
 * object's local space. Mesh checks come after a step, since stepping is what brings the strip up
 * to date. The ring that holds the sections is also run on its own against a standard deque.
 */
#include <gtest/gtest.h>

#include <deque>

#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "game/vehicle/Skidmark.h"
#include "tests/support/TestWorld.h"

namespace {
// Member order matters: the object is created before the component is added to it. With a spacing
// of 0.5, a drive of 1 per frame leaves a section every frame, and a duration of 1 makes age in
// seconds equal to the u coordinate.
struct SkidWorld : TestWorld {
    GameObject* go = GameObject::Create("Skid");
    Skidmark* skid = go->AddComponent<Skidmark>();
    SkidWorld() {
        skid->minDist = 0.5f;
        skid->duration = 1.f;
        skid->width = 0.3f;
        skid->startColor = Color(0, 0, 0, 0.8f);
        skid->endColor = Color(0, 0, 0, 0);
    }
    // Moves the emitter along +x by `dx` each frame.
    void Drive(int frames, float dx) {
        for (int i = 0; i < frames; ++i) {
            // The move comes before the step, so the component sees the new position in that same
            // frame.
            go->transform()->SetPosition(go->transform()->position() + Vector3(dx, 0, 0));
            Step();
        }
    }
};
}  // namespace

TEST(Skidmark, MakesItsOwnSeeThroughStripRenderer) {
    SkidWorld w;
    // Only a Skidmark was added to the object, so a filter and renderer found here must have come
    // with it.
    auto* filter = w.go->GetComponent<MeshFilter>();
    auto* renderer = w.go->GetComponent<MeshRenderer>();
    ASSERT_TRUE(filter && renderer);
    EXPECT_EQ(filter->mesh.get(), w.skid->mesh());
    ASSERT_TRUE(renderer->sharedMaterial);
    EXPECT_EQ(renderer->sharedMaterial->blend, BlendMode::Transparent);
    EXPECT_LT(renderer->sharedMaterial->color.r, 0.2f) << "dark marks";
}

TEST(Skidmark, SectionsComeWhenMovedFarEnoughWhileEmitting) {
    SkidWorld w;
    w.Drive(10, 1.f);
    EXPECT_TRUE(w.skid->sections.empty()) << "nothing while emit is off";
    w.skid->emit = true;
    w.Step();
    ASSERT_EQ(w.skid->sections.size(), 1u) << "the first section comes at once";
    // Starting from the section at x = 10, the stops are 10.2, 10.4, 10.6 and 10.8. The third is
    // the first at least 0.5 away, and the fourth is only 0.2 past the new section.
    w.Drive(4, 0.2f);  // 0.8 in all: one more section after 0.6
    ASSERT_EQ(w.skid->sections.size(), 2u);
    EXPECT_NEAR(w.skid->sections.front().point.x, 10.6f, 1e-4f) << "newest first";
    EXPECT_EQ(w.skid->sections.front().upDir, Vec3::forward);
    w.skid->emit = false;
    w.Drive(10, 1.f);
    EXPECT_EQ(w.skid->sections.size(), 2u);
}

TEST(Skidmark, OldSectionsFadeAndAreDropped) {
    SkidWorld w;
    w.skid->emit = true;
    w.Drive(30, 1.f);  // half a second, a section per frame
    w.skid->emit = false;
    const size_t before = w.skid->sections.size();
    EXPECT_EQ(before, 30u);
    // The newest section is now about 0.75 s old and the oldest about 1.23 s, so a duration of 1 s
    // cuts the trail partway. Another 0.5 s takes even the newest past its end.
    w.StepSeconds(0.75f);
    EXPECT_LT(w.skid->sections.size(), before);
    EXPECT_GT(w.skid->sections.size(), 0u);
    for (const auto& s : w.skid->sections) EXPECT_GE(s.time + w.skid->duration, Time::time);
    w.StepSeconds(0.5f);
    EXPECT_TRUE(w.skid->sections.empty());
    EXPECT_TRUE(w.skid->mesh()->vertices.empty());
}

TEST(Skidmark, MeshIsAStripInLocalSpaceWithAgeInColourAndU) {
    SkidWorld w;
    w.go->transform()->SetPosition({5, 0, 0});
    w.skid->emit = true;
    // Sections land at x = 6, 7 and 8. Three of them give 3 * 2 = 6 vertices, and the two quads
    // between them 2 * 6 = 12 indices.
    w.Drive(3, 1.f);
    w.skid->emit = false;
    Mesh* mesh = w.skid->mesh();
    const uint64_t version = mesh->Version();
    w.Step();
    EXPECT_GT(mesh->Version(), version) << "rebuilt every frame";
    ASSERT_EQ(w.skid->sections.size(), 3u);
    ASSERT_EQ(mesh->vertices.size(), 6u);
    EXPECT_EQ(mesh->indices.size(), 12u);
    for (uint32_t i : mesh->indices) EXPECT_LT(i, 6u);

    // The object sits at the newest section now (x = 8); points are relative to it.
    const Transform* t = w.go->transform();
    for (size_t i = 0; i < 3; ++i) {
        const auto& s = w.skid->sections[i];
        const Vertex& a = mesh->vertices[2 * i];
        const Vertex& b = mesh->vertices[2 * i + 1];
        EXPECT_LT(Vec3::Distance(t->TransformPoint(a.position), s.point), 1e-4f);
        EXPECT_LT(Vec3::Distance(t->TransformPoint(b.position), s.point + s.upDir * 0.3f), 1e-4f);
        const float age = Time::time - s.time;
        EXPECT_NEAR(a.uv.x, age / w.skid->duration, 1e-4f);
        // Alpha falls linearly from the start colour's 0.8 to the end colour's 0: at an age of
        // 0.25 s, u is 0.25 and alpha 0.6.
        EXPECT_NEAR(a.color.a, 0.8f * (1.f - age / w.skid->duration), 1e-4f);
    }
    EXPECT_LT(mesh->vertices[0].uv.x, mesh->vertices[4].uv.x) << "the newest section is youngest";

    // Fewer than two sections: nothing drawn.
    w.StepSeconds(1.f);
    EXPECT_TRUE(mesh->indices.empty());
}

// The strip kept up to date frame by frame is the one built from scratch from the sections: while
// it grows, while old sections drop off the end, and when it empties.
TEST(Skidmark, StripMatchesTheSectionsAsItGrowsAndShrinks) {
    SkidWorld w;
    const auto expectStrip = [&](const char* when) {
        SCOPED_TRACE(when);
        const Mesh& mesh = *w.skid->mesh();
        // A lone section draws nothing, so it counts as zero here. That also keeps the unsigned n
        // - 1 below from wrapping.
        const std::size_t n = w.skid->sections.size() >= 2 ? w.skid->sections.size() : 0;
        ASSERT_EQ(mesh.vertices.size(), 2 * n);
        ASSERT_EQ(mesh.indices.size(), n ? 6 * (n - 1) : 0);
        for (uint32_t q = 0; q + 1 < n; ++q) {
            const uint32_t v = 2 * q;
            // Even vertices lie on the section points and odd ones across the width, so quad 1
            // starts at v = 2 and reads 2, 4, 3 and 3, 4, 5.
            const uint32_t want[6] = {v, v + 2, v + 1, v + 1, v + 2, v + 3};
            for (int k = 0; k < 6; ++k) ASSERT_EQ(mesh.indices[6 * q + k], want[k]) << "quad " << q;
        }
        const Transform* t = w.go->transform();
        for (std::size_t i = 0; i < n; ++i) {
            const auto& s = w.skid->sections[i];
            EXPECT_LT(Vec3::Distance(t->TransformPoint(mesh.vertices[2 * i].position), s.point), 1e-4f);
            EXPECT_NEAR(mesh.vertices[2 * i].uv.x, (Time::time - s.time) / w.skid->duration, 1e-4f);
        }
    };
    w.skid->emit = true;
    w.Drive(20, 1.f);
    expectStrip("grown");
    w.skid->emit = false;
    // The oldest section is only about half a second old after this, so all 20 remain. Their world
    // points stay put while the object moves on, so the local positions must be worked out anew.
    w.Drive(12, 0.5f);
    expectStrip("growing no more, still moving");
    w.StepSeconds(0.6f);
    EXPECT_LT(w.skid->sections.size(), 20u);
    expectStrip("oldest dropped");
    w.skid->emit = true;
    w.Drive(5, 1.f);
    expectStrip("grown again at the front");
    w.skid->emit = false;
    w.StepSeconds(1.2f);
    expectStrip("all gone");
}

TEST(Skidmark, PausedGameLeavesTheStripAsBuilt) {
    SkidWorld w;
    w.skid->emit = true;
    w.Drive(5, 1.f);
    Mesh* mesh = w.skid->mesh();
    const uint64_t version = mesh->Version();
    Time::timeScale = 0.f;
    w.Step(3);
    // The time scale is global, so it has to be put back before the last step, which needs the
    // clock to advance.
    Time::timeScale = 1.f;
    EXPECT_EQ(mesh->Version(), version) << "nothing moved, nothing rebuilt or sent again";
    w.Step();
    EXPECT_GT(mesh->Version(), version) << "the clock runs again: the marks age";
}

// The ring of sections against a plain double-ended queue: newest first through growing past its
// room and wrapping around its end many times over.
TEST(Skidmark, SectionRingKeepsNewestFirstThroughGrowthAndWrap) {
    Skidmark::Sections ring;
    // Times alone identify the sections, since each push uses the next whole number. These stay
    // small enough for a float to hold exactly, so plain equality is enough.
    std::deque<float> model;
    const auto expectSame = [&](int step) {
        ASSERT_EQ(ring.size(), model.size()) << "step " << step;
        ASSERT_EQ(ring.empty(), model.empty());
        std::size_t i = 0;
        for (const Skidmark::Section& s : ring) {
            ASSERT_EQ(s.time, model[i]) << "step " << step << " at " << i;
            EXPECT_EQ(ring[i].time, model[i]);
            ++i;
        }
        EXPECT_EQ(i, model.size());
        if (!model.empty()) {
            EXPECT_EQ(ring.front().time, model.front());
            EXPECT_EQ(ring.back().time, model.back());
        }
    };
    ring.reserve(16);
    const std::size_t room = ring.capacity();
    float t = 0.f;
    for (int step = 0; step < 600; ++step) {
        // Bursts longer than the room grow it; then as many come as go, so the newest goes round
        // the ring's end again and again.
        const int add = step < 300 ? (step % 7 == 0 ? 30 : 2) : 3;
        for (int k = 0; k < add; ++k) {
            ring.push_front({Vector3(t), Vector3(0.f), t});
            model.push_front(t);
            t += 1.f;
        }
        for (int k = 0; k < 3 && !model.empty(); ++k) {
            ring.pop_back();
            model.pop_back();
        }
        expectSame(step);
    }
    EXPECT_GT(ring.capacity(), room) << "grew past its first room";
    const std::size_t grown = ring.capacity();
    ring.clear();
    EXPECT_TRUE(ring.empty());
    EXPECT_EQ(ring.capacity(), grown) << "cleared, the room is kept";
}
