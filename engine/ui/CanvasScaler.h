#pragma once
// Adapts a canvas designed at a reference resolution to the real screen by setting the
// canvas's scale factor at each layout.
#include "engine/core/MathTypes.h"
#include "engine/ui/UIBehaviour.h"

class CanvasScaler : public UIBehaviour {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080.f, 1920.f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.f;  // 0 follows the width, 1 the height, between blends in log space
    float scaleFactor = 1.f;         // for ConstantPixelSize

    float ComputeScaleFactor(int screenWidth, int screenHeight) const;

    // Switched off, the canvas goes back to one pixel per unit.
    void OnDisable() override;
};
