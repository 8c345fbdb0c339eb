/*
 * Derives pixels per canvas unit from screen and reference sizes, raising sizes below 1 to 1 so no
 * division or logarithm meets zero.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

float CanvasScaler::ComputeScaleFactor(int screenWidth, int screenHeight) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return std::max(1e-4f, scaleFactor);
    const float rw = std::max(1.f, referenceResolution.x), rh = std::max(1.f, referenceResolution.y);
    const float kx = std::max(1, screenWidth) / rw, ky = std::max(1, screenHeight) / rh;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand:
            return std::min(kx, ky);
        case ScreenMatchMode::Shrink:
            return std::max(kx, ky);
        case ScreenMatchMode::MatchWidthOrHeight:
        default: {
            // Blending the logarithms keeps a half-way match symmetric for wide and tall screens.
            const float t = std::clamp(matchWidthOrHeight, 0.f, 1.f);
            // Equals kx^(1-t) * ky^t: with kx 2, ky 0.5 and t 0.5 the logarithms 1 and -1 cancel
            // and give 1, where a plain average would give 1.25.
            return std::exp2(std::log2(kx) * (1.f - t) + std::log2(ky) * t);
        }
    }
}

void CanvasScaler::OnDisable() {
    if (Canvas* canvas = GetComponent<Canvas>()) canvas->scaleFactor = 1.f;
}
