#pragma once
#include "engine/render/RenderFrame.h"

// Collects what the scene's cameras, renderers, lights, particles and trails show this frame.
// The interface list (RenderFrame::ui) is left to the UI module.
class RenderGather {
public:
    static void Gather(RenderFrame& frame, int width, int height);
};
