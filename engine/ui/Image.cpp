/*
 * Turns the image settings into a quad command, limiting the fill amount to 0..1 and, when asked,
 * shrinking the rectangle to the sprite's shape.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

bool Image::Describe(UiCommand& cmd, float) const {
    cmd.kind = UiCommand::Kind::Quad;
    cmd.texture = sprite.get();
    cmd.uv = spriteRect;
    if (type == Type::Filled && fillMethod != FillMethod::None) {
        cmd.fill = fillMethod;
        cmd.fillAmount = std::clamp(fillAmount, 0.f, 1.f);
        cmd.fillOrigin = fillOrigin;
        if (cmd.fillAmount <= 0.f) return false;
    }
    if (preserveAspect && sprite && sprite->height() > 0 && spriteRect.height != 0.f && cmd.rect.height > 0.f) {
        const float aspect =
            (sprite->width() * std::abs(spriteRect.width)) / (sprite->height() * std::abs(spriteRect.height));
        RectF& r = cmd.rect;
        // Too wide: a 200 by 100 rectangle with aspect 1 and pivot 0.5 becomes 100 wide and moves
        // right by (200 - 100) * 0.5 = 50.
        if (r.width / r.height > aspect) {
            const float w = r.height * aspect;
            r.x += (r.width - w) * cmd.pivot.x;
            r.width = w;
        } else {
            const float h = r.width / aspect;
            r.y += (r.height - h) * cmd.pivot.y;
            r.height = h;
        }
    }
    return true;
}
