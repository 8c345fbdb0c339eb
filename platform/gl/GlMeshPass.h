#pragma once
// The meshes of a camera: opaque ones grouped by material and mesh so repeats become one
// instanced draw, then blended ones far to near. Lit by the frame's first directional light and
// up to four point lights, each reaching only the layers in its mask.
#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "platform/gl/GlRenderer.h"
#include "platform/gl/GlResourceCache.h"
#include "platform/gl/GlShaders.h"
#include "platform/gl/GlStreamBuffer.h"

class GlMeshPass {
public:
    GlMeshPass(GlResourceCache& cache, GlRenderer::Stats& stats) : cache_(cache), stats_(stats) {}

    bool Init(bool gles, std::string& error);
    void Destroy();

    // Once a frame, before the cameras.
    void ChooseLights(const RenderFrame& f);
    void DrawOpaque(const RenderFrame& f, const CameraView& cam);
    void DrawTransparent(const RenderFrame& f, const CameraView& cam);
    // The interface models [first, first + count) of f.interfaceMeshes, over what is drawn: seen
    // straight on in screen pixels, with their own depth, a fixed light and no fog.
    void DrawInterface(const RenderFrame& f, uint32_t first, uint32_t count, int width, int height);

private:
    static constexpr int kMaxPointLights = 4;

    // Which of the frame's lists a draw comes from (also the tie order of blended draws).
    enum List : uint8_t { kTransparentList = 0, kOpaqueList = 1, kInterfaceList = 2 };

    // What makes two mesh draws one instanced draw.
    struct DrawKey {
        const Material* material;
        const Mesh* mesh;
        uint32_t index;  // into the list named by `list`
        List list;
        uint8_t layer;
        bool mirrored;
        float distance;  // transparent pass only
    };

    void BindCamera(const CameraView& cam, const EnvironmentData& env);
    void BindLightsForLayer(int layer);
    void BindMaterial(const Material& m, const EnvironmentData& env);
    void CollectDraws(const std::vector<DrawItem>& items, const CameraView& cam, bool transparentPass, List list,
                      uint32_t first = 0, uint32_t count = UINT32_MAX);
    void DrawKeys(const RenderFrame& f, bool transparentPass, const EnvironmentData& env);

    GlResourceCache& cache_;
    GlRenderer::Stats& stats_;
    GLuint program_ = 0;
    glshaders::Uniforms u_;
    GlStreamBuffer instanceBuffer_;

    // Reused every frame so a steady frame allocates nothing.
    std::vector<DrawKey> keys_;
    std::vector<Matrix4x4> instances_;

    const LightData* directional_ = nullptr;
    const LightData* points_[kMaxPointLights] = {};
    int pointCount_ = 0;
    uint32_t boundLightLayer_ = 0xFFFFFFFFu;
    bool interfaceLight_ = false;  // the fixed light of interface models instead of the frame's
};
