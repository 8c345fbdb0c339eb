#pragma once
#include <memory>

#include "engine/render/Texture2D.h"
#include "engine/ui/Graphic.h"

// A coloured rectangle, optionally textured, optionally drawn partly (a fill amount).
class Image : public Graphic {
public:
    enum class Type { Simple, Filled };

    std::shared_ptr<Texture2D> sprite;     // null draws the plain colour
    RectF spriteRect{0.f, 0.f, 1.f, 1.f};  // the part of the texture used, normalised
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1.f;  // 0..1, for Filled
    int fillOrigin = 0;      // 0 left / bottom, 1 right / top
    // Shrinks the drawn rectangle to the sprite's proportions, kept at the pivot.
    bool preserveAspect = false;

    bool Describe(UiCommand& cmd, float pixelsPerUnit) const override;
};
