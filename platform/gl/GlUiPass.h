#pragma once
// The interface, drawn last over every camera in screen pixels: plain, textured and glyph
// triangles from UiGeometry, with the font atlas texture kept in step with the glyph cache. The
// models inside interface elements are handed to the mesh pass at their place in the order.
#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "platform/gl/GlRenderer.h"
#include "platform/gl/GlResourceCache.h"
#include "platform/gl/GlShaders.h"
#include "platform/gl/GlStreamBuffer.h"
#include "platform/gl/UiGeometry.h"

class GlMeshPass;

class GlUiPass {
public:
    GlUiPass(GlResourceCache& cache, GlRenderer::Stats& stats, GlMeshPass& meshes)
        : cache_(cache), stats_(stats), meshes_(meshes) {}

    bool Init(bool gles, std::string& error);
    void Destroy();

    // Before the cameras: the frame's triangles, built and uploaded.
    void Prepare(const RenderFrame& frame, int width, int height);
    // After a camera's depth clear: the depth under the opaque quads the interface will draw goes
    // to the near end, so the world does not shade pixels they hide. Leaves the viewport full-screen.
    void HideWorldUnderCovers(int width, int height);
    // Last: the interface over everything, as prepared.
    void Draw(const RenderFrame& frame, int width, int height);

private:
    // The program for what a batch needs (UiBatch::Needs bits), linked when first needed; the one
    // that does everything when a variant does not link.
    struct Program {
        GLuint id = 0;
        glshaders::Uniforms u;
        bool failed = false;
        bool placed = false;  // given this frame's screen and atlas sizes
    };
    Program& Use(uint8_t needs);

    void UploadAtlas();
    void BeginTriangles(int width, int height);

    GlResourceCache& cache_;
    GlRenderer::Stats& stats_;
    GlMeshPass& meshes_;
    bool gles_ = false;
    bool prepared_ = false;  // this frame's triangles are in the buffer
    Program programs_[4];    // by needs; the last does everything
    int screenWidth_ = 0, screenHeight_ = 0;
    GLuint vao_ = 0;
    GlStreamBuffer buffer_;
    GLuint atlas_ = 0;  // on texture unit 1; unit 0 holds the quads' textures
    int atlasSize_ = 0;
    UiGeometry geometry_;  // reused every frame
};
