#pragma once
#include "engine/render/RenderFrame.h"

// Collects what the scene's cameras, renderers, lights, particles and trails show this frame.
// The interface lists (RenderFrame::ui, interfaceMeshes) are left to the UI module; gather the
// interface first (Canvas::BuildDrawList), so the models it takes stay out of the world.
class RenderGather {
public:
    static void Gather(RenderFrame& frame, int width, int height);
};
