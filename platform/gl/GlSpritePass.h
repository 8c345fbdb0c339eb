#pragma once
// What the frame draws as loose vertices rather than meshes, with the sprite program: trails
// (ribbons of left/right point pairs lying on the ground) and particles (quads facing the camera).
#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "platform/gl/GlPassState.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/GlResourceCache.h"
#include "platform/gl/GlShaders.h"
#include "platform/gl/GlStreamBuffer.h"

class GlSpritePass {
public:
    GlSpritePass(GlResourceCache& cache, GlRenderer::Stats& stats) : cache_(cache), stats_(stats) {}

    bool Init(bool gles, std::string& error);
    void Destroy();

    // After the opaque meshes, so transparent ones are drawn over the marks.
    void DrawTrails(const RenderFrame& f, const CameraView& cam);
    // Last of a camera: smoke and sparks over everything else.
    void DrawParticles(const RenderFrame& f, const CameraView& cam);

private:
    struct SpriteVertex {
        Vector3 position;
        Vector2 uv;
        Vector4 color;
    };

    // Uploads the vertices and binds the program, the camera and the state for the pass.
    void Begin(const CameraView& cam, const GlPassState& state);
    void DrawBatch(const Material* m, const EnvironmentData& env, GLenum mode, GLsizei vertices, bool softDot);

    GlResourceCache& cache_;
    GlRenderer::Stats& stats_;
    GLuint program_ = 0;
    glshaders::Uniforms u_;
    GLuint vao_ = 0;
    GlStreamBuffer buffer_;
    GLint next_ = 0;  // the next batch's first vertex

    std::vector<SpriteVertex> vertices_;  // reused every frame
};
