#pragma once
// The meshes of a camera: what lies outside its view is skipped; opaque ones are grouped by shader
// variant, material and mesh so repeats become one instanced draw, each group nearest first; then
// blended ones far to near. Lit by the frame's first directional light and up to four point lights,
// each reaching only the layers in its mask.
#include <epoxy/gl.h>

#include <array>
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

    // Has the driver prepare one more (variant, draw state) pair that no frame has drawn with yet, so
    // the frame that first needs it does not wait for a compiler: links the variant and draws with it
    // a triangle of no area. False once every pair has been met. Call between frames.
    bool WarmUpStep();
    // Limits WarmUpStep to these draw states of each variant (DrawState bits); without a plan it
    // prepares every state of every variant.
    void PlanWarmUp(const std::array<uint8_t, glshaders::kMeshVariantCount>& states);
    // The draw states frames have drawn each variant with, with the planned ones once there is a plan.
    std::array<uint8_t, glshaders::kMeshVariantCount> StatesToRemember() const;

    // Once a frame, before the cameras.
    void ChooseLights(const RenderFrame& f);
    void DrawOpaque(const RenderFrame& f, const CameraView& cam);
    void DrawTransparent(const RenderFrame& f, const CameraView& cam);
    // The interface models [first, first + count) of f.interfaceMeshes, over what is drawn: seen
    // straight on in screen pixels, with their own depth, a fixed light and no fog.
    void DrawInterface(const RenderFrame& f, uint32_t first, uint32_t count, int width, int height);

private:
    static constexpr int kMaxPointLights = 4;

    // The draw states a variant meets, a bit each in Program::met.
    enum DrawState : uint8_t { kOpaqueState = 1, kBlendedState = 2, kAdditiveState = 4 };
    static constexpr uint8_t kAllStates = kOpaqueState | kBlendedState | kAdditiveState;

    // Which of the frame's lists a draw comes from (also the tie order of blended draws).
    enum List : uint8_t { kTransparentList = 0, kOpaqueList = 1, kInterfaceList = 2 };

    // What makes two mesh draws one instanced draw, and the order they are drawn in.
    struct DrawKey {
        uint64_t materialId;
        uint64_t meshId;
        const Material* material;
        const Mesh* mesh;
        const GpuMesh* gpu;
        uint32_t index;  // into the list named by `list`
        List list;
        uint8_t layer;
        uint8_t pointLights;  // which of points_ reach the item, a bit each
        uint8_t variant;
        bool mirrored;
        float distance;  // from the camera to the middle of the item's bounds
    };

    // A linked variant of the mesh program and what of the frame it was last given.
    struct Program {
        GLuint id = 0;
        glshaders::Uniforms u;
        uint32_t cameraStamp = 0;           // the camera (and ambient) last set
        uint32_t lightLayer = 0xFFFFFFFFu;  // the layer and point lights last set
        bool failed = false;                // did not link; its draws are skipped
        uint8_t met = 0;                    // the draw states it has drawn with
        uint8_t drawn = 0;                  // those of them a frame drew, not the warm-up
    };

    Program* Use(uint8_t variant);
    uint8_t PointLightsReaching(uint32_t layer, const Vector3& centre, const Vector3& half) const;
    uint8_t VariantFor(const Material& m, uint8_t pointMask, const EnvironmentData& env) const;
    void BindCamera(const CameraView& cam, const EnvironmentData& env);
    void SetCamera(Program& p);
    void BindLights(Program& p, int layer, uint8_t pointMask);
    void BindMaterial(Program& p, const Material& m, const EnvironmentData& env);
    void CollectDraws(const std::vector<DrawItem>& items, const CameraView& cam, bool transparentPass, List list,
                      const EnvironmentData& env, uint32_t first = 0, uint32_t count = UINT32_MAX);
    void DrawKeys(const RenderFrame& f, bool transparentPass, const EnvironmentData& env);

    GlResourceCache& cache_;
    GlRenderer::Stats& stats_;
    bool gles_ = false;
    std::string error_;                                               // the first variant that failed to link, why
    unsigned warmUpNext_ = 0;                                         // where WarmUpStep looks first, in its own order
    std::array<uint8_t, glshaders::kMeshVariantCount> warmUpPlan_{};  // the states to prepare
    bool planned_ = false;                                            // PlanWarmUp was called
    std::array<Program, glshaders::kMeshVariantCount> programs_;
    GlStreamBuffer instanceBuffer_;

    // A run of keys drawn as one instanced draw.
    struct Batch {
        uint32_t first, end;
        float nearest;
    };

    // Reused every frame so a steady frame allocates nothing.
    std::vector<DrawKey> keys_;
    std::vector<Batch> batches_;
    std::vector<Matrix4x4> instances_;

    // The camera the programs are given when next used.
    Matrix4x4 view_{1.f}, projection_{1.f};
    Vector3 ambient_[3];
    uint32_t cameraStamp_ = 0;

    const LightData* directional_ = nullptr;
    const LightData* points_[kMaxPointLights] = {};
    int pointCount_ = 0;
    bool interfaceLight_ = false;  // the fixed light of interface models instead of the frame's
};
