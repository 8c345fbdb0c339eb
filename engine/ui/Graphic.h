#pragma once
// Something an interface element draws. One graphic per object.
#include "engine/core/MathTypes.h"
#include "engine/render/RenderFrame.h"
#include "engine/ui/UIBehaviour.h"

class Graphic : public UIBehaviour {
public:
    Color color = Color::White();
    // Takes the pointer (blocks what is behind it and sends it events).
    bool raycastTarget = true;

    // ---- set by selectables and toggles, multiplied into the drawn colour ----
    Color stateTint = Color::White();
    float stateAlpha = 1.f;

    // Fills the kind-specific fields of a command whose rect, colour and rotation are set.
    // False skips the element (nothing to draw).
    virtual bool Describe(UiCommand& cmd, float pixelsPerUnit) const = 0;
};
