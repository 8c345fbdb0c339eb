#pragma once
// The OpenGL back end: draws a RenderFrame with OpenGL 3.3 core or OpenGL ES 3.0 (the shaders are
// written once for both). Needs the window's GL context to be current when it is made, when it
// renders and when it is destroyed.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/RenderFrame.h"

class GlRenderer final : public RenderBackend {
public:
    GlRenderer();
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Compiles the shaders and makes the shared buffers. False with LastError() when the context
    // cannot run them; Render() then does nothing.
    bool Init();
    const std::string& LastError() const;
    bool IsGles() const;

    void Render(const RenderFrame& frame) override;
    // Prepares one more shader variant for one draw state no frame has used yet, so that a later
    // frame (the first of a run, say) does not wait for the driver's compiler; a call costs at most
    // one compile. False once there is nothing left to prepare. Between frames; draws nothing.
    bool WarmUpStep();
    // The draw states frames have drawn with (and those planned), as a few lines of text for the
    // game to keep until its next launch, where PlanWarmUp takes them.
    std::string WarmUpNotes() const;
    // Limits WarmUpStep to the draw states in notes WarmUpNotes wrote: a launch prepares what the
    // earlier ones drew, not every variant the shaders have (each costs the driver memory). Notes
    // that are not such text (damaged, cut short, from another build's variants) plan nothing and
    // give false. Without a call, WarmUpStep prepares everything.
    bool PlanWarmUp(std::string_view notes);
    // Reads the back buffer, so call it after Render() and before the window's Swap().
    std::vector<uint8_t> ReadPixels(int& width, int& height) override;

    // GPU copies of meshes and textures no frame has used for this long are dropped (default 5 s).
    void SetCacheLifetime(double seconds);

    struct Stats {
        int drawCalls = 0;      // every glDraw* of the last frame, interface included
        int meshDrawCalls = 0;  // opaque and transparent meshes only
        int meshItems = 0;      // mesh items drawn (instances)
        int uiDrawCalls = 0;
        int cachedMeshes = 0;
        int cachedTextures = 0;
    };
    const Stats& LastStats() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
