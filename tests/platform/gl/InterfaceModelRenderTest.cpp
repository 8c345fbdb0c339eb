// Models shown inside the interface (a vehicle on a card): drawn at their place in the interface's
// order, in screen pixels, over the world whatever its depth, with their own light and no fog.
#include "GlTestSupport.h"
#include "engine/core/Mathf.h"

using namespace gltest;

namespace {

class InterfaceModelRenderTest : public GlFixture {
protected:
    void SetUp() override {
        GlFixture::SetUp();
        if (IsSkipped()) return;
        // A world camera with a wall right in front of it: its depth must not hide the interface.
        CameraView cam = LookAt(Vector3(0, 0, -5), Vector3(0.f));
        cam.clearColor = Color(0.f, 0.f, 0.5f);
        frame.cameras.push_back(cam);
        wall = Box(Vector3(50.f, 50.f, 0.1f), Color(0.5f, 0.5f, 0.5f));
        Add(*wall, flat, At(Vector3(0, 0, -4.f)));
        flat.shading = Shading::Unlit;
    }

    void Quad(RectF r, Color c) {
        UiCommand q;
        q.rect = r;
        q.color = c;
        frame.ui.push_back(q);
    }
    // A cube of `size` pixels centred at (x, y, z) in screen pixels, as one interface step.
    void Model(const Mesh& mesh, const Material& mat, Vector3 at, float size) {
        const auto first = static_cast<uint32_t>(frame.interfaceMeshes.size());
        frame.interfaceMeshes.push_back({&mesh, &mat, At(at, Vector3(size)), 0});
        UiCommand m;
        m.kind = UiCommand::Kind::Meshes;
        m.meshFirst = first;
        m.meshCount = 1;
        frame.ui.push_back(m);
    }

    std::shared_ptr<Mesh> wall;
    Material flat{"flat"};
};

TEST_P(InterfaceModelRenderTest, AModelDrawsOverTheElementsBeforeItAndUnderTheOnesAfter) {
    const auto green = Box(Vector3(1.f), Color(0.f, 1.f, 0.f));
    Quad({0, 0, 128, 128}, Color(1.f, 0.f, 0.f));
    Model(*green, flat, {64.f, 64.f, 0.f}, 40.f);  // x 44 ... 84
    Quad({74, 0, 54, 128}, Color(0.f, 0.f, 1.f));  // covers the model's right edge
    const Picture p = Draw();
    const int row = kSize - 1 - 64;
    EXPECT_TRUE(Near(p.At(60, row), {0, 255, 0}, 2)) << p.At(60, row) << ": the model over the red quad";
    EXPECT_TRUE(Near(p.At(80, row), {0, 0, 255}, 2)) << p.At(80, row) << ": the later quad over the model";
    EXPECT_TRUE(Near(p.At(20, row), {255, 0, 0}, 2)) << p.At(20, row);
    EXPECT_TRUE(Near(p.At(60, 10), {255, 0, 0}, 2)) << p.At(60, 10) << ": nothing of the model above it";
    // All of it that the blue quad leaves, to its edges: the red quad under it is opaque, and no
    // depth from before the model may hide any part of it.
    int greenPixels = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) greenPixels += p.At(x, y).g > 200 && p.At(x, y).r < 60;
    EXPECT_NEAR(greenPixels, 30 * 40, 60);
}

TEST_P(InterfaceModelRenderTest, NearerPartsHideFartherOnesWithinOneModel) {
    const auto near = Box(Vector3(1.f), Color(1.f, 1.f, 0.f));
    const auto far = Box(Vector3(1.f), Color(0.f, 1.f, 1.f));
    // One step with two parts: the far one listed last, and bigger, so only depth keeps it behind.
    frame.interfaceMeshes.push_back({near.get(), &flat, At({64.f, 64.f, -60.f}, Vector3(30.f)), 0});
    frame.interfaceMeshes.push_back({far.get(), &flat, At({64.f, 64.f, 60.f}, Vector3(60.f)), 0});
    UiCommand m;
    m.kind = UiCommand::Kind::Meshes;
    m.meshCount = 2;
    frame.ui.push_back(m);
    const Picture p = Draw();
    const int row = kSize - 1 - 64;
    EXPECT_TRUE(Near(p.At(64, row), {255, 255, 0}, 2)) << p.At(64, row) << ": the nearer cube in front";
    EXPECT_TRUE(Near(p.At(40, row), {0, 255, 255}, 2)) << p.At(40, row) << ": the farther cube around it";
}

TEST_P(InterfaceModelRenderTest, ModelsHaveTheirOwnLightAndNoFog) {
    // The world's fog would turn everything magenta at this distance and the world has no light.
    frame.environment.fog = true;
    frame.environment.fogStart = 0.f;
    frame.environment.fogEnd = 0.01f;
    frame.environment.fogColor = Color(1.f, 0.f, 1.f);
    frame.lights.clear();
    Material lit{"lit"};
    const auto white = Box(Vector3(1.f), Color(1.f, 1.f, 1.f));
    // Turned so the viewer sees its top and front: two faces, lit differently.
    frame.interfaceMeshes.push_back(
        {white.get(), &lit, At({64.f, 64.f, 0.f}, Vector3(60.f)) * glm::mat4_cast(Quat::Euler(-35.f, 0.f, 0.f)), 0});
    UiCommand m;
    m.kind = UiCommand::Kind::Meshes;
    m.meshCount = 1;
    frame.ui.push_back(m);
    const Picture p = Draw();
    const Rgb top = p.At(64, kSize - 1 - 84), front = p.At(64, kSize - 1 - 50);
    for (const Rgb& c : {top, front}) {
        EXPECT_FALSE(Near(c, {255, 0, 255}, 40)) << c << ": no fog on an interface model";
        EXPECT_GT(c.Sum(), 150) << c << ": lit without any light of the world";
    }
    EXPECT_GT(std::abs(top.Sum() - front.Sum()), 20) << top << " vs " << front << ": the faces are shaded";
}

INSTANTIATE_TEST_SUITE_P(Api, InterfaceModelRenderTest, ::testing::Bool(), ApiName);

}  // namespace
