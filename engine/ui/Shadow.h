#pragma once
// A drop shadow under the object's graphic, offset by effectDistance (canvas units).
#include "engine/core/MathTypes.h"
#include "engine/ui/UIBehaviour.h"

class Shadow : public UIBehaviour {
public:
    Color effectColor{0.f, 0.f, 0.f, 0.5f};
    Vector2 effectDistance{1.f, -1.f};
    bool useGraphicAlpha = true;  // the effect fades with its graphic
};
