#pragma once
#include <memory>

#include "engine/render/Texture2D.h"
#include "engine/ui/Graphic.h"

// A texture drawn over the element's rectangle (white when it has none).
class RawImage : public Graphic {
public:
    std::shared_ptr<Texture2D> texture;
    RectF uvRect{0.f, 0.f, 1.f, 1.f};

    bool Describe(UiCommand& cmd, float pixelsPerUnit) const override;
};
