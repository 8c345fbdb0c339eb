#pragma once
// A hidden offscreen window with a GL context and the renderer, plus small scene builders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <memory>
#include <vector>

#include "engine/render/MeshBuilder.h"
#include "engine/render/RenderFrame.h"
#include "platform/gl/GlRenderer.h"
#include "platform/sdl/SdlWindow.h"
#include "tests/support/OffscreenWindow.h"

namespace gltest {

struct Rgb {
    int r = 0, g = 0, b = 0;
    int Sum() const { return r + g + b; }
};

inline bool Near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

inline std::ostream& operator<<(std::ostream& o, const Rgb& c) {
    return o << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Read-back pixels, row 0 at the top as ReadPixels gives them.
struct Picture {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    Rgb At(int x, int yFromTop) const {
        const uint8_t* p = &rgba[(static_cast<std::size_t>(yFromTop) * width + x) * 4];
        return {p[0], p[1], p[2]};
    }
};

// One face-per-quad box centred on the origin, wound clockwise seen from outside.
inline std::shared_ptr<Mesh> Box(Vector3 size, Color color = Color::White()) { return MeshBuilder::Box(size, color); }

// A square in the xy plane facing -z (towards a camera behind it on -z), clockwise from there;
// reversed = the same square wound the other way.
inline std::unique_ptr<Mesh> Square(float size, bool reversed = false, Color color = Color::White()) {
    auto m = std::make_unique<Mesh>("square");
    const float h = size * 0.5f;
    const Vector3 p[4] = {{-h, -h, 0}, {-h, h, 0}, {h, h, 0}, {h, -h, 0}};  // cw seen from -z
    const Vector2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int i = 0; i < 4; ++i) {
        Vertex v;
        v.position = p[i];
        v.normal = Vector3(0, 0, -1);
        v.uv = uv[i];
        v.color = color;
        m->vertices.push_back(v);
    }
    if (reversed)
        m->indices = {0, 2, 1, 0, 3, 2};
    else
        m->indices = {0, 1, 2, 0, 2, 3};
    m->RecalculateBounds();
    return m;
}

inline CameraView LookAt(Vector3 eye, Vector3 target, float aspect = 1.f, float fov = 60.f) {
    CameraView c;
    c.view = glm::lookAtLH(eye, target, Vector3(0, 1, 0));
    c.projection = glm::perspectiveLH_NO(glm::radians(fov), aspect, 0.1f, 200.f);
    c.position = eye;
    c.clearColor = Color(0.f, 0.f, 0.f);
    return c;
}

inline Matrix4x4 At(Vector3 p, Vector3 scale = Vector3(1.f), float yawDegrees = 0.f) {
    Matrix4x4 m = glm::translate(Matrix4x4(1.f), p);
    m = glm::rotate(m, glm::radians(yawDegrees), Vector3(0, 1, 0));
    return glm::scale(m, scale);
}

// The GL tests run on desktop GL 3.3 core and on OpenGL ES 3.0, both through Mesa's offscreen EGL.
class GlFixture : public ::testing::TestWithParam<bool> {
public:
    static constexpr int kSize = 128;
    static constexpr int kMid = kSize / 2;

protected:
    void SetUp() override {
        if (!testsupport::OpenOffscreenWindow(window, {.width = kSize, .height = kSize, .gles = GetParam()}))
            GTEST_SKIP() << "no GL context could be made here (Mesa missing?): " << window.LastError();
        renderer = std::make_unique<GlRenderer>();
        ASSERT_TRUE(renderer->Init()) << renderer->LastError();
        ASSERT_EQ(renderer->IsGles(), GetParam());
        frame.width = window.DrawableWidth();
        frame.height = window.DrawableHeight();
        frame.environment = EnvironmentData{};
    }

    void TearDown() override {
        renderer.reset();
        window.Destroy();
    }

    Picture Draw() {
        renderer->Render(frame);
        Picture p;
        p.rgba = renderer->ReadPixels(p.width, p.height);
        EXPECT_EQ(p.width, frame.width);
        EXPECT_EQ(p.height, frame.height);
        return p;
    }

    // A camera on -z looking at the origin, a light travelling along +z, flat grey ambient.
    void SimpleScene(Color clear = Color(0.f, 0.f, 0.f)) {
        CameraView cam = LookAt(Vector3(0, 0, -6), Vector3(0, 0, 0));
        cam.clearColor = clear;
        frame.cameras.push_back(cam);
        LightData sun;
        sun.direction = Vector3(0, 0, 1);
        sun.intensity = 0.6f;
        frame.lights.push_back(sun);
        frame.environment.ambientSky = frame.environment.ambientEquator = frame.environment.ambientGround =
            Color(0.3f, 0.3f, 0.3f);
    }

    void Add(const Mesh& mesh, const Material& mat, const Matrix4x4& model, int layer = 0) {
        DrawItem d{&mesh, &mat, model, layer};
        if (mat.blend == BlendMode::Opaque)
            frame.opaque.push_back(d);
        else
            frame.transparent.push_back(d);
    }

    SdlWindow window;
    std::unique_ptr<GlRenderer> renderer;
    RenderFrame frame;
};

inline std::string ApiName(const ::testing::TestParamInfo<bool>& info) { return info.param ? "Gles30" : "Gl33Core"; }

}  // namespace gltest
