/*
 * Emits a textured quad command and never skips the element.
 */
#include "engine/ui/RawImage.h"

bool RawImage::Describe(UiCommand& cmd, float) const {
    cmd.kind = UiCommand::Kind::Quad;
    cmd.texture = texture.get();
    cmd.uv = uvRect;
    return true;
}
