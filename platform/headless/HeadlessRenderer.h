#pragma once
// A renderer that draws nothing and remembers what the last frame held, for tests and the
// --headless summary. Its storage is reused, so a steady frame allocates nothing.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/RenderFrame.h"

struct FrameCounts {
    int width = 0;
    int height = 0;
    int cameras = 0;
    int lights = 0;
    int opaque = 0;
    int transparent = 0;
    int particles = 0;  // particle quads
    int particleBatches = 0;
    int trailPoints = 0;
    int trailBatches = 0;
    int uiCommands = 0;  // quads, texts and model steps
    int texts = 0;
    int interfaceMeshes = 0;  // mesh draws of models shown in the interface
};

class HeadlessRenderer final : public RenderBackend {
public:
    void Render(const RenderFrame& frame) override;

    const FrameCounts& LastFrame() const { return last_; }
    // The strings of the last frame's text commands, in draw order.
    std::span<const std::string> Texts() const { return {texts_.data(), static_cast<std::size_t>(last_.texts)}; }
    // Whether a text of the last frame contains the fragment.
    bool ShowsText(std::string_view fragment) const;
    uint64_t FramesRendered() const { return frames_; }
    // One line for logs: "frame 120: 540x960, 1 camera, 230 opaque, ...".
    std::string Summary() const;

private:
    FrameCounts last_;
    std::vector<std::string> texts_;  // never shrinks; only the first last_.texts are current
    uint64_t frames_ = 0;
};
