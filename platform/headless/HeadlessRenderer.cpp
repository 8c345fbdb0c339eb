/*
 * Reduces each frame to counts and a copy of its interface texts. Render overwrites both, and
 * ShowsText and Summary read only what the latest Render left. The copies are needed because the
 * frame is only borrowed for the call.
 */
#include "platform/headless/HeadlessRenderer.h"

namespace {
int Count(std::size_t n) { return static_cast<int>(n); }
}  // namespace

void HeadlessRenderer::Render(const RenderFrame& frame) {
    FrameCounts c;
    c.width = frame.width;
    c.height = frame.height;
    c.cameras = Count(frame.cameras.size());
    c.lights = Count(frame.lights.size());
    c.opaque = Count(frame.opaque.size());
    c.transparent = Count(frame.transparent.size());
    c.particles = Count(frame.particles.size());
    c.particleBatches = Count(frame.particleBatches.size());
    c.trailPoints = Count(frame.trailPoints.size());
    c.trailBatches = Count(frame.trailBatches.size());
    c.uiCommands = Count(frame.ui.size());
    c.interfaceMeshes = Count(frame.interfaceMeshes.size());
    std::size_t texts = 0;
    for (const UiCommand& cmd : frame.ui) {
        if (cmd.kind != UiCommand::Kind::Text) continue;
        // Grows only when a frame has more texts than there are strings so far. Strings beyond
        // this frame's count stay as spares with old contents, so readers must go through Texts.
        if (texts == texts_.size()) texts_.emplace_back();
        // assign keeps the string's capacity, so the same texts frame after frame cost nothing
        if (cmd.text)
            texts_[texts].assign(*cmd.text);
        else
            texts_[texts].clear();
        ++texts;
    }
    c.texts = Count(texts);
    last_ = c;
    ++frames_;
}

bool HeadlessRenderer::ShowsText(std::string_view fragment) const {
    // Before the first Render there are no texts, so nothing matches. An empty fragment matches as
    // soon as there is one text.
    for (const std::string& t : Texts())
        if (t.find(fragment) != std::string::npos) return true;
    return false;
}

std::string HeadlessRenderer::Summary() const {
    const FrameCounts& c = last_;
    auto plural = [](int n, const char* word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); };
    return "frame " + std::to_string(frames_) + ": " + std::to_string(c.width) + "x" + std::to_string(c.height) + ", " +
           plural(c.cameras, "camera") + ", " + plural(c.lights, "light") + ", " + std::to_string(c.opaque) +
           " opaque, " + std::to_string(c.transparent) + " transparent, " + plural(c.particles, "particle") + ", " +
           plural(c.trailPoints, "trail point") + ", " + plural(c.uiCommands, "ui command") + ", " +
           plural(c.texts, "text");
}
