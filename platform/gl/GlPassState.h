#pragma once
// The fixed-function state a pass of the renderer draws with. Each pass writes its state out in
// full where it begins (designated fields, so the call reads as the list of what holds), and no
// pass relies on what the one before it left behind. The blend function is the material's, set
// per draw with SetBlendFunc; the program is the pass's own.
#include "engine/render/Material.h"

struct GlPassState {
    bool depthTest = true;  // against what is already drawn, nearer or equal passes
    bool depthWrite = true;
    bool blend = false;
    bool cullBackFaces = true;  // faces wound clockwise on screen are the front ones
    bool pullForward = false;   // polygon offset towards the camera, for marks lying on a surface

    void Apply() const;
};

// Additive adds light and leaves the destination alpha alone; anything else is drawn over.
void SetBlendFunc(BlendMode mode);
